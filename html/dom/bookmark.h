// html::bookmark: a position in a document: a node, a character (or child) index and the after
// flag, which places the position after the character at the index rather than before it.
#pragma once

#include <cstdint>

#include "tool/handle.h"

namespace html {

class node;

struct bookmark {
  static constexpr int32_t unset = int32_t(0x80000000u);

  tool::handle<html::node> node;
  int32_t pos = unset;
  bool after = false;

  bookmark() = default;
  bookmark(html::node* n, int32_t p, bool a) : node(n), pos(p), after(a) {}

  bool valid() const { return !node.is_null(); }
  // The index with "not set" read as 0.
  int32_t index() const { return pos == unset ? 0 : pos; }
  bool operator==(const bookmark& o) const { return node.ptr() == o.node.ptr() && pos == o.pos && after == o.after; }
};

}  // namespace html
