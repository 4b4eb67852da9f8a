// tool::basic_tst: a ternary search tree, one node per character in one array of nodes, giving
// each name the 1-based number stored at its terminal node. The unit and link types are
// parameters: tool::tst is the tree over 8-bit names with 16-bit links (the property registry
// keys it exactly; the name-atom table with ASCII letters lowered); the script symbol table uses
// the same tree over UTF-16 units with signed 32-bit links.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>

#include "tool/array.h"
#include "tool/slice.h"

namespace tool {

// Unit: a node's character as compared (its signedness decides the order); Link: node indexes,
// whose all-ones value means none; Char: the characters of the names given.
template <typename Unit, typename Link, typename Char>
class basic_tst {
 public:
  using chars = slice<Char>;
  struct node {
    Unit c;   // the character (lowered in a folding tree); 0 on a name's terminal node
    Link lo;  // names whose character here is smaller
    Link eq;  // the next character's node; on a terminal node the name's number
    Link hi;  // names whose character here is larger
  };
  static constexpr Link none = Link(-1);
  // Links reach nodes 0 to the link type's largest value less one; a name whose path would not
  // fit is refused.
  static constexpr size_t max_nodes = size_t(std::numeric_limits<Link>::max());

  explicit basic_tst(bool fold_ascii = false) : fold(fold_ascii) {}

  // The number of the name (up to its first NUL), or 0 when it was never given one.
  uint32_t find(chars name) const;
  // The number of the name, inserting its path when absent: `number()` is called once, after the
  // path is built, to give a new name its number (1 to the largest link less one). 0 when the
  // tree cannot hold the path; the tree is then unchanged.
  template <typename F>
  uint32_t find_or_insert(chars name, F&& number);

  size_t node_count() const { return nodes.size(); }
  const node* node_at(size_t i) const { return i < nodes.size() ? nodes.head() + i : nullptr; }

 private:
  static Char lower(Char c) { return c >= 'A' && c <= 'Z' ? Char(c - 'A' + 'a') : c; }
  Unit key(const chars& name, size_t i) const {
    Char c = i < name.length ? name[i] : Char(0);
    return Unit(fold ? lower(c) : c);
  }
  static chars up_to_nul(chars name) {
    for (size_t i = 0; i < name.length; ++i)
      if (!name[i]) return chars(name.start, i);
    return name;
  }

  array<node> nodes;
  bool fold;
};

using tst = basic_tst<int8_t, uint16_t, char>;

template <typename Unit, typename Link, typename Char>
uint32_t basic_tst<Unit, Link, Char>::find(chars name) const {
  name = up_to_nul(name);
  const node* n = nodes.head();
  size_t count = nodes.size(), i = 0;
  for (size_t at = 0; at < count;) {
    Unit c = key(name, i);
    const node& x = n[at];
    if (c < x.c) {
      at = x.lo;
    } else if (c > x.c) {
      at = x.hi;
    } else if (c == 0) {
      return x.eq == none ? 0 : uint32_t(x.eq);
    } else {
      at = x.eq;
      ++i;
    }
  }
  return 0;
}

template <typename Unit, typename Link, typename Char>
template <typename F>
uint32_t basic_tst<Unit, Link, Char>::find_or_insert(chars name, F&& number) {
  name = up_to_nul(name);
  size_t i = 0;
  // The link that leads off the tree: its node and which of the three links it is.
  size_t from = SIZE_MAX;
  Link node::*which = nullptr;
  for (size_t at = 0; at < nodes.size();) {
    Unit c = key(name, i);
    node& x = nodes.head()[at];
    if (c < x.c) {
      which = &node::lo;
    } else if (c > x.c) {
      which = &node::hi;
    } else if (c == 0) {
      if (x.eq == none) x.eq = Link(number());  // a number that could not be made earlier
      return uint32_t(x.eq);
    } else {
      which = &node::eq;
      ++i;
    }
    from = at;
    at = size_t(x.*which);
    if (x.*which == none) break;
  }
  // Off the tree: one node for each remaining character and one for the NUL.
  size_t first = nodes.size(), needed = name.length - i + 1;
  if (first + needed > max_nodes) return 0;
  if (first + needed > nodes.capacity())  // room first, so that the pushes below cannot fail
    nodes.reserve(std::max(first + needed, nodes.capacity() / 2 * 3));
  if (which) nodes.head()[from].*which = Link(first);
  for (size_t k = 0; k < needed; ++k) {
    bool last = k + 1 == needed;
    nodes.push(node{key(name, i + k), none, last ? none : Link(first + k + 1), none});
  }
  uint32_t n = uint32_t(number());
  nodes.head()[first + needed - 1].eq = Link(n);
  return n;
}

}  // namespace tool
