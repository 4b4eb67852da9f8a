// Side records an element keeps in its holder list: the source line it was parsed from, a
// sequential id (the order key of a style sheet element) and a value set before the element
// could take it. The list is searched by type tag.
#pragma once

#include <cstdint>

#include "tool/resource.h"
#include "tool/string.h"
#include "tool/value.h"

namespace html {

class line_no_holder : public tool::resource {
 public:
  explicit line_no_holder(int32_t l) : line(l) {}
  static const void* tag();
  const void* type_tag() const override { return tag(); }
  tool::chars type_name() const override { return tool::chars("line_no_holder"); }

  int32_t line;
};

class sequential_id_holder : public tool::resource {
 public:
  explicit sequential_id_holder(tool::chars i) : id(i) {}
  static const void* tag();
  const void* type_tag() const override { return tag(); }
  tool::chars type_name() const override { return tool::chars("sequential_id_holder"); }

  tool::string id;
};

// A value set on an element that was not connected; delivered when the element is next styled.
class value_holder : public tool::resource {
 public:
  explicit value_holder(const tool::value& v) : value(v) {}
  static const void* tag();
  const void* type_tag() const override { return tag(); }
  tool::chars type_name() const override { return tool::chars("value_holder"); }

  tool::value value;
};

// The line an element reads as when it has no line holder.
constexpr int32_t no_line_number = int32_t(0x80000000u);

}  // namespace html
