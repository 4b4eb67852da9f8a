// html::bookmark: a position in a document: a node, a character (or child) index and the after
// flag, which places the position after the character at the index rather than before it. Also
// the index path that names a position by numbers alone, and the document order built on it.
#pragma once

#include <cstdint>

#include "gool/geom.h"
#include "tool/array.h"
#include "tool/handle.h"

namespace html {

class node;
class element;
class view;
struct caret_metrics;

// A position by numbers: each node's index in its parent times 2 from the top of the tree (or
// below a root element) down to the position's node, then pos × 2 + after.
using index_path = tool::array<int32_t>;

// Document order of index paths; a missing entry orders between -1 and 0.
bool path_greater(const index_path& a, const index_path& b);
bool path_greater_equal(const index_path& a, const index_path& b);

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
  // Exact: the same node, the same stored index and the same after flag.
  bool operator==(const bookmark& o) const { return node.ptr() == o.node.ptr() && pos == o.pos && after == o.after; }
  // Not the same node, index (the two lowest values read as 0) and after flag: deliberately not
  // the negation of ==, so an unset index and 0x80000001 are not different from index 0 here.
  bool operator!=(const bookmark& o) const { return !same_as(o); }

  // A set node with a set index whose node has a parent.
  bool is_live() const;
  // The same node, index (the two lowest values read as 0) and after flag.
  bool same_as(const bookmark& o) const;

  // The path of a live position below `root` (null: from the top of the tree); empty otherwise.
  void path_from(index_path& out, const html::element* root) const;
  void append_path(index_path& out, const html::element* root) const;
  // The position a path names under `root`; where an index no longer exists, the place before
  // the deepest node reached. An empty path gives the empty position.
  static bookmark from_path(const index_path& path, html::element* root);

  // Document order through the index paths.
  bool operator<(const bookmark& o) const;
  bool operator>(const bookmark& o) const;
  bool operator<=(const bookmark& o) const;
  bool operator>=(const bookmark& o) const;
  // a <= this < b, with a and b ordered first; false unless all three are live.
  bool is_in_range(const bookmark& a, const bookmark& b) const;
  // Live, and the node is `n` or lies inside it.
  bool is_within_node(const html::node* n) const;
  // The end of a node against the start of its next sibling, in either order, or equal positions.
  bool is_same_place(const bookmark& o) const;

  // Live positions on elements only: before the first child, after the last.
  bool at_start() const;
  bool at_end() const;
  // As at_start (at_end), for an element the view lays out as a block (display block, list-item,
  // table or table-cell); at_inline_box_start for an inline box.
  bool at_block_start(html::view* v) const;
  bool at_block_end(html::view* v) const;
  bool at_inline_box_start(html::view* v) const;
  // Exchanges the nodes, indexes and after flags of two positions.
  static void swap(bookmark& a, bookmark& b);
  // A copy whose index, when its node no longer has it (a position kept across an edit), is
  // clamped to the node by the node's clamp_position; other positions are copied as they are.
  bookmark clamped() const;
  // A copy with the after form folded into the next place by the node's own rule.
  bookmark normalized() const;

  // One step of the node's stepping operation inside its block; true when it moved. The
  // collecting form appends the characters passed over.
  bool move(html::view* v, int unit);
  bool move_collect(html::view* v, int unit, tool::array<char16_t>& text);

  // The caret geometry of a live position from its block container (measured first): a text block
  // answers through its flow, any other element with its border box. With `text_block_only`
  // another element answers false.
  bool caret_metrics(html::view* v, html::caret_metrics& out, bool text_block_only) const;
  // The caret box of the position in view coordinates; the empty rectangle when there is none.
  gool::geom::rect_t<int> caret_rect(html::view* v) const;
};

}  // namespace html
