// html::css_content: an element's generated boxes (::before, ::after, ::marker, ::shade) and the
// text node that shows its own generated content, kept in one counted holder made on first use.
#pragma once

#include <cstdint>

#include "tool/handle.h"
#include "tool/resource.h"

namespace html {

class element;
class text;

class css_content : public tool::resource {
 public:
  css_content();
  css_content(const css_content&) = delete;
  css_content& operator=(const css_content&) = delete;
  // Releases text, shade, marker, after and before, in that order.
  ~css_content() override;

  tool::chars type_name() const override { return tool::chars("html::css_content"); }

  // The slot of a generated tag (_before, _after, _marker, _shade), null for any other tag.
  tool::handle<html::element>* slot_of_tag(int tag_id);
  // The element in the slot of a generated tag, null when the slot is empty or the tag is none.
  html::element* part(int tag_id) const;

  tool::handle<html::element> before;
  tool::handle<html::element> after;
  tool::handle<html::element> marker;
  tool::handle<html::element> shade;
  tool::handle<html::text> text;
};

// The generated tag of a pseudo-element flag (0x10000 ::before ... 0x80000 ::shade), 0 for others.
int generated_tag_of_pseudo(uint32_t pseudo_flag);

}  // namespace html
