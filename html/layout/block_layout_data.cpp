// html::block_layout_data: the layout list of a block, its reset and the layout order it answers.
#include "html/layout/block_layout_data.h"

#include "html/dom/element.h"
#include "html/layout/layout_factory.h"

namespace html {

void restore_layout_parent(html::node* n) {
  if (!n) return;
  n->set_owner(n->parent());
  auto* e = n->is_element() ? static_cast<html::element*>(n) : nullptr;
  if (!e || !(e->flags & flag_generated)) return;
  // An anonymous wrapper only borrowed its nodes: each goes back to its DOM parent.
  tool::array<tool::handle<html::node>> wrapped;
  wrapped.swap(e->children);
  for (tool::handle<html::node>& c : wrapped)
    if (c && c->owner() == e) c->set_owner(c->parent());
}

void block_layout_data::drop_layout_children() {
  if (list.is_empty()) return;
  tool::array<tool::handle<html::element>> old;
  old.swap(list);
  for (tool::handle<html::element>& c : old) {
    if (!c) continue;
    c->layout_index = -1;
    restore_layout_parent(c);
  }
}

void block_layout_data::reset(html::view* v) {
  drop_layout_children();
  layout_data::reset(v);
}

void block_layout_data::let_go(html::element*) { drop_layout_children(); }

void block_layout_data::append_child(html::view* v, html::element* owner, html::element* child) {
  if (!child) return;
  child->layout_index = int32_t(list.size());
  list.push(tool::handle<html::element>(child));
  child->set_owner(owner);
  if (!child->parent()) child->set_parent(owner);
  child->style(v, nullptr, 1);
  ensure_styled(child, v);
  invalidate_sizes();
}

int block_layout_data::index_of(html::element* child) const {
  int i = child->layout_index;
  if (i >= 0 && size_t(i) < list.size() && list[size_t(i)].ptr() == child) return i;
  return -1;
}

namespace {
// The next (step 1) or previous (step -1) element beside the node among its layout parent's
// children.
html::element* beside_in_parent(html::element* child, int step) {
  html::element* p = child->owner_or_parent();
  if (!p) return nullptr;
  int n = p->child_count();
  int at = -1;
  for (int i = 0; i < n; ++i)
    if (p->child(i) == child) {
      at = i;
      break;
    }
  if (at < 0) return nullptr;
  for (int i = at + step; i >= 0 && i < n; i += step)
    if (html::node* c = p->child(i); c && c->is_element()) return static_cast<html::element*>(c);
  return nullptr;
}
}  // namespace

html::element* block_layout_data::next_layout_sibling(html::element* child) {
  if (!child) return nullptr;
  int i = index_of(child);
  if (i < 0) return beside_in_parent(child, 1);
  return size_t(i) + 1 < list.size() ? list[size_t(i) + 1].ptr() : nullptr;
}

html::element* block_layout_data::previous_layout_sibling(html::element* child) {
  if (!child) return nullptr;
  int i = index_of(child);
  if (i < 0) return beside_in_parent(child, -1);
  return i > 0 ? list[size_t(i) - 1].ptr() : nullptr;
}

}  // namespace html
