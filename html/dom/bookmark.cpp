// html::bookmark operations: liveness, index paths and the document order they give, the start
// and end tests, the clamped and normalized copies, stepping, and caret geometry from the
// position's block.
#include "html/dom/bookmark.h"

#include <vector>

#include "gool/rect_ops.h"
#include "html/dom/element.h"
#include "html/dom/place_check.h"
#include "html/layout/caret_box.h"
#include "html/layout/caret_metrics.h"
#include "html/layout/text_block.h"
#include "tool/mul_div.h"

namespace html {

namespace {

// Indexes read with the two lowest values as 0 (unset and the value one above it).
int32_t read_index(int32_t pos) { return pos == bookmark::unset || pos == bookmark::unset + 1 ? 0 : pos; }

// Path entries are computed in 64 bits and saturated: a script may name any index.
int32_t twice(int32_t v) { return tool::saturate_i32(int64_t(v) * 2); }

// Orders two paths: 1 when a > b, 0 when equal, -1 when a < b.
int path_order(const index_path& a, const index_path& b) {
  const size_t na = a.size(), nb = b.size(), n = na < nb ? na : nb;
  for (size_t i = 0; i < n; ++i)
    if (a[i] != b[i]) return a[i] > b[i] ? 1 : -1;
  if (na == nb) return 0;
  // A missing entry orders between -1 and 0.
  if (nb > na) return b[na] < 0 ? 1 : -1;
  return a[nb] >= 0 ? 1 : -1;
}

index_path path_of(const bookmark& b) {
  index_path p;
  b.path_from(p, nullptr);
  return p;
}

}  // namespace

void node::append_ancestor_indexes(index_path& out, const html::element* root) const {
  // Bottom up into a buffer, then top first into the path: no call per level of the tree.
  std::vector<int32_t> chain;
  for (const html::node* at = this; at && at != root; at = at->parent()) {
    chain.push_back(twice(at->node_index()));
    if (!at->parent()) break;
  }
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) out.push(*it);
}

bool path_greater(const index_path& a, const index_path& b) { return path_order(a, b) > 0; }
bool path_greater_equal(const index_path& a, const index_path& b) { return path_order(a, b) >= 0; }

bool bookmark::is_live() const { return node && pos != unset && node->parent() != nullptr; }

bool bookmark::same_as(const bookmark& o) const {
  return node.ptr() == o.node.ptr() && read_index(pos) == read_index(o.pos) && after == o.after;
}

void bookmark::append_path(index_path& out, const html::element* root) const {
  if (!is_live()) return;
  node->append_ancestor_indexes(out, root);
  out.push(tool::saturate_i32(int64_t(read_index(pos)) * 2 + (after ? 1 : 0)));
}

void bookmark::path_from(index_path& out, const html::element* root) const {
  out.clear();
  append_path(out, root);
}

bookmark bookmark::from_path(const index_path& path, html::element* root) {
  if (path.is_empty()) return {};
  html::node* o = root;
  const size_t last = path.size() - 1;
  for (size_t i = 0; i < last; ++i) {
    if (!o || !o->is_element()) return {};
    auto* e = static_cast<html::element*>(o);
    int32_t v = path[i];
    // An index that no longer exists: the place before the deepest node reached.
    if (v < 0 || (v >> 1) >= e->child_count()) return o->position_in_parent(false);
    o = e->child(v >> 1);
  }
  if (!o) return {};
  return bookmark(o, path[last] >> 1, (path[last] & 1) != 0);
}

bool bookmark::operator<(const bookmark& o) const { return !path_greater_equal(path_of(*this), path_of(o)); }
bool bookmark::operator>(const bookmark& o) const { return path_greater(path_of(*this), path_of(o)); }
bool bookmark::operator<=(const bookmark& o) const { return !path_greater(path_of(*this), path_of(o)); }
bool bookmark::operator>=(const bookmark& o) const { return path_greater_equal(path_of(*this), path_of(o)); }

bool bookmark::is_in_range(const bookmark& a, const bookmark& b) const {
  if (!is_live() || !a.is_live() || !b.is_live()) return false;
  index_path pa = path_of(a), pb = path_of(b), here = path_of(*this);
  if (path_greater(pa, pb)) std::swap(pa, pb);
  return path_greater_equal(here, pa) && !path_greater_equal(here, pb);
}

bool bookmark::is_within_node(const html::node* n) const {
  return n && is_live() && (node.ptr() == n || node->is_inside(n, false));
}

bool bookmark::is_same_place(const bookmark& o) const {
  if (same_as(o)) return true;
  if (!is_live() || !o.is_live()) return false;
  if (node->is_at_end(*this) && o.node->is_at_start(o) && o.node.ptr() == node->next_sibling()) return true;
  return o.node->is_at_end(o) && node->is_at_start(*this) && node.ptr() == o.node->next_sibling();
}

bool bookmark::at_start() const { return is_live() && node->is_element() && node->is_at_start(*this); }
bool bookmark::at_end() const { return is_live() && node->is_element() && node->is_at_end(*this); }

bool bookmark::at_block_start(html::view* v) const {
  return at_start() && static_cast<html::element*>(node.ptr())->is_block_level(v);
}
bool bookmark::at_block_end(html::view* v) const {
  return at_end() && static_cast<html::element*>(node.ptr())->is_block_level(v);
}
bool bookmark::at_inline_box_start(html::view* v) const { return at_start() && node->is_inline_box(v); }

void bookmark::swap(bookmark& a, bookmark& b) {
  std::swap(a.node, b.node);
  std::swap(a.pos, b.pos);
  std::swap(a.after, b.after);
}

bool names_missing_place(const bookmark& b) {
  if (!b.node || b.pos == bookmark::unset) return false;
  const int64_t n = b.node->is_element() ? static_cast<html::element*>(b.node.ptr())->child_count()
                                         : int64_t(b.node->chars().length);
  const int64_t i = read_index(b.pos);
  // The places of a node with n items: before item i for 0 <= i <= n (i = n is the end in its
  // folded form) and after item i for i < n; an empty node has before and after item 0.
  return i < 0 || i > n || (b.after && i >= n && !(n == 0 && i == 0));
}

bookmark bookmark::clamped() const {
  bookmark copy = *this;
  if (names_missing_place(copy)) copy.node->clamp_position(copy);
  return copy;
}

bookmark bookmark::normalized() const {
  bookmark copy = *this;
  if (copy.is_live()) copy.node->normalize_position(copy);
  return copy;
}

bool bookmark::move(html::view* v, int unit) {
  if (!is_live()) return false;
  tool::handle<html::node> keep = node;
  html::element* c = node->block_container(true);
  if (!c) return false;
  c->ensure_measured(v);
  *this = clamped();
  return keep->move_position(v, *this, unit, nullptr);
}

bool bookmark::move_collect(html::view* v, int unit, tool::array<char16_t>& text) {
  if (!is_live()) return false;
  tool::handle<html::node> keep = node;
  html::element* c = node->block_container(true);
  if (!c) return false;
  c->ensure_measured(v);
  *this = clamped();
  return keep->move_position(v, *this, unit, &text);
}

bool bookmark::caret_metrics(html::view* v, html::caret_metrics& out, bool text_block_only) const {
  if (!is_live()) return false;
  tool::handle<html::element> c(node->block_container(true));
  if (!c) return false;
  c->ensure_measured(v);
  const bookmark at = clamped();
  if (c->is_text_block()) return text_block::caret_position_at(v, c.ptr(), at, out);
  if (text_block_only) return false;
  return text_block::base_caret(v, c.ptr(), at, out);
}

gool::geom::rect_t<int> bookmark::caret_rect(html::view* v) const {
  html::caret_metrics m;
  if (!caret_metrics(v, m, false) || !m.element) return {};
  // From the answering element's coordinates to the view's: its view position less its scroll.
  const gool::geom::point_t<int> at = m.element->view_position(v), scroll = m.element->scroll_position();
  return gool::geom::moved_saturated(caret_box(m), {tool::saturate_i32(int64_t(at.x) - scroll.x),
                                                    tool::saturate_i32(int64_t(at.y) - scroll.y)});
}

}  // namespace html
