// tool::array_value: the counted item array of an array value (type 9). Copies of the value share
// it; its last release clears the items.
#pragma once

#include "tool/array.h"
#include "tool/resource.h"
#include "tool/value.h"

namespace tool {

// Final: the release of values deletes a solely held one directly (value.cpp).
class array_value final : public resource, public heap::block_allocated {
 public:
  array_value() = default;
  explicit array_value(size_t n) { items.size(ptrdiff_t(n)); }
  explicit array_value(slice<value> s) : items(s) {}

  chars type_name() const override { return chars("array_value"); }

  array<value> items;
};

}  // namespace tool
