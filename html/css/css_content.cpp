// The generated-content holder: its slots by generated tag and its release order.
#include "html/css/css_content.h"

#include "html/dom/element.h"
#include "html/dom/tags.h"
#include "html/dom/text.h"

namespace html {

css_content::css_content() = default;

css_content::~css_content() {
  text = nullptr;
  shade = nullptr;
  marker = nullptr;
  after = nullptr;
  before = nullptr;
}

tool::handle<html::element>* css_content::slot_of_tag(int tag_id) {
  switch (tag_id) {
    case tag::t_before: return &before;
    case tag::t_after: return &after;
    case tag::t_marker: return &marker;
    case tag::t_shade: return &shade;
    default: return nullptr;
  }
}

html::element* css_content::part(int tag_id) const {
  tool::handle<html::element>* slot = const_cast<css_content*>(this)->slot_of_tag(tag_id);
  return slot ? slot->ptr() : nullptr;
}

int generated_tag_of_pseudo(uint32_t pseudo_flag) {
  switch (pseudo_flag) {
    case 0x10000: return tag::t_before;
    case 0x20000: return tag::t_after;
    case 0x40000: return tag::t_marker;
    case 0x80000: return tag::t_shade;
    default: return 0;
  }
}

}  // namespace html
