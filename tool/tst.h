// tool::tst: a ternary search tree over 8-bit names, one node per character in one array of
// nodes with 16-bit links, giving each name the 1-based number stored at its terminal node. The
// property registry keys it exactly; the name-atom table with ASCII letters lowered.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "tool/array.h"
#include "tool/slice.h"

namespace tool {

class tst {
 public:
  struct node {
    int8_t c;     // the character (lowered in a folding tree); 0 on a name's terminal node
    uint16_t lo;  // names whose character here is smaller (compared as signed 8-bit values)
    uint16_t eq;  // the next character's node; on a terminal node the name's number
    uint16_t hi;  // names whose character here is larger
  };
  static constexpr uint16_t none = 0xFFFF;
  // 16-bit links reach nodes 0 to 65534; a name whose path would not fit is refused.
  static constexpr size_t max_nodes = 65535;

  explicit tst(bool fold_ascii = false) : fold(fold_ascii) {}

  // The number of the name (up to its first NUL), or 0 when it was never given one.
  uint32_t find(chars name) const;
  // The number of the name, inserting its path when absent: `number()` is called once, after the
  // path is built, to give a new name its number (1 to 65534). 0 when the tree cannot hold the
  // path; the tree is then unchanged.
  template <typename F>
  uint32_t find_or_insert(chars name, F&& number);

  size_t node_count() const { return nodes.size(); }
  const node* node_at(size_t i) const { return i < nodes.size() ? nodes.head() + i : nullptr; }

 private:
  static char lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }
  int8_t key(const chars& name, size_t i) const {
    char c = i < name.length ? name[i] : 0;
    return int8_t(fold ? lower(c) : c);
  }
  static chars up_to_nul(chars name) {
    for (size_t i = 0; i < name.length; ++i)
      if (!name[i]) return chars(name.start, i);
    return name;
  }

  array<node> nodes;
  bool fold;
};

inline uint32_t tst::find(chars name) const {
  name = up_to_nul(name);
  const node* n = nodes.head();
  size_t count = nodes.size(), i = 0;
  for (size_t at = 0; at < count;) {
    int8_t c = key(name, i);
    const node& x = n[at];
    if (c < x.c) {
      at = x.lo;
    } else if (c > x.c) {
      at = x.hi;
    } else if (c == 0) {
      return x.eq == none ? 0 : x.eq;
    } else {
      at = x.eq;
      ++i;
    }
  }
  return 0;
}

template <typename F>
uint32_t tst::find_or_insert(chars name, F&& number) {
  name = up_to_nul(name);
  size_t i = 0;
  // The link that leads off the tree: its node and which of the three links it is.
  size_t from = SIZE_MAX;
  uint16_t node::*which = nullptr;
  for (size_t at = 0; at < nodes.size();) {
    int8_t c = key(name, i);
    node& x = nodes.head()[at];
    if (c < x.c) {
      which = &node::lo;
    } else if (c > x.c) {
      which = &node::hi;
    } else if (c == 0) {
      if (x.eq == none) x.eq = uint16_t(number());  // a number that could not be made earlier
      return x.eq;
    } else {
      which = &node::eq;
      ++i;
    }
    from = at;
    at = x.*which;
  }
  // Off the tree: one node for each remaining character and one for the NUL.
  size_t first = nodes.size(), needed = name.length - i + 1;
  if (first + needed > max_nodes) return 0;
  if (first + needed > nodes.capacity())  // room first, so that the pushes below cannot fail
    nodes.reserve(std::max(first + needed, nodes.capacity() / 2 * 3));
  if (which) nodes.head()[from].*which = uint16_t(first);
  for (size_t k = 0; k < needed; ++k) {
    bool last = k + 1 == needed;
    nodes.push(node{key(name, i + k), none, last ? none : uint16_t(first + k + 1), none});
  }
  uint32_t n = uint32_t(number());
  nodes.head()[first + needed - 1].eq = uint16_t(n);
  return n;
}

}  // namespace tool
