// html::name_table: case-insensitive interning of narrow names in a ternary search tree. Each
// name gets a dense 1-based number in order of first use and keeps the form it was first
// registered in; ASCII letters compare lowered, other bytes as they are. The tree's links are 32
// bits wide, so that names that documents bring stay distinct at any count memory holds.
#pragma once

#include <cstddef>
#include <cstdint>

#include "tool/array.h"
#include "tool/slice.h"
#include "tool/string.h"
#include "tool/tst.h"

namespace html {

class name_table {
 public:
  // Room for `expected` names is made up front.
  explicit name_table(size_t expected = 0) : tree(true) {
    if (expected) names.reserve(expected);
  }
  name_table(const name_table&) = delete;
  name_table& operator=(const name_table&) = delete;

  // The 1-based number of the name (up to its first NUL), which is added when absent; 0 only when
  // the tree cannot grow.
  uint32_t find_or_insert(tool::chars name);
  // The 1-based number of the name, or 0 when it was never added.
  uint32_t find(tool::chars name) const { return tree.find(name); }
  // The name with the 1-based number n as first registered; empty when there is none.
  tool::string name_of(uint32_t n) const;
  size_t size() const { return names.size(); }
  size_t node_count() const { return tree.node_count(); }

 private:
  tool::basic_tst<int8_t, uint32_t, char> tree;
  tool::array<tool::string> names;  // number n is names[n - 1]
};

}  // namespace html
