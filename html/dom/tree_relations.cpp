// Tree relations: the deepest node holding two nodes (through parents, owners or the layout
// parents of a view), and the exchange of two elements' places in the tree.
#include <utility>

#include "html/dom/document.h"
#include "html/dom/element.h"
#include "html/dom/layout_data.h"
#include "html/dom/tags.h"
#include "html/layout/floats_ctx.h"
#include "html/view/view.h"

namespace html {

namespace {

// The chain from the topmost node down to `n` through `up`, held as plain pointers.
template <typename T, typename Up>
tool::array<T*> chain_of(T* n, Up up) {
  tool::array<T*> chain;
  for (T* at = n; at; at = up(at)) chain.push(at);
  // Built upwards, read from the top: reverse in place.
  for (size_t i = 0, j = chain.size(); i + 1 < j; ++i, --j) std::swap(chain[i], chain[j - 1]);
  return chain;
}

// The last equal entry of the two chains from their tops; null when already the tops differ.
template <typename T>
T* deepest_common(const tool::array<T*>& a, const tool::array<T*>& b) {
  T* common = nullptr;
  for (size_t i = 0, n = a.size() < b.size() ? a.size() : b.size(); i < n && a[i] == b[i]; ++i) common = a[i];
  return common;
}

html::element* as_element_or_document(html::node* n) {
  if (!n) return nullptr;
  if (n->is_element()) return static_cast<html::element*>(n);
  return n->document();
}

html::node* parent_of(html::node* n) { return n->parent(); }
html::node* owner_of(html::node* n) { return n->owner_or_parent(); }
html::element* element_parent_of(html::element* e) { return e->parent(); }

}  // namespace

html::element* node::common_parent(html::node* a, html::node* b) {
  if (!a || !b) return nullptr;
  if (a == b) return a->parent();
  return as_element_or_document(deepest_common(chain_of(a, parent_of), chain_of(b, parent_of)));
}

html::element* node::common_owner(html::node* a, html::node* b) {
  if (!a || !b) return nullptr;
  if (a == b) return a->owner_or_parent();
  return as_element_or_document(deepest_common(chain_of(a, owner_of), chain_of(b, owner_of)));
}

html::node* node::common_ancestor(html::node* a, html::node* b) {
  if (!a || !b) return nullptr;
  if (a == b) return a;
  return deepest_common(chain_of(a, parent_of), chain_of(b, parent_of));
}

html::element* element::common_parent(html::element* a, html::element* b) {
  if (!a || !b) return nullptr;
  if (a == b) return a->parent();
  return deepest_common(chain_of(a, element_parent_of), chain_of(b, element_parent_of));
}

html::element* element::common_ancestor(html::element* a, html::element* b) {
  if (!a || !b) return nullptr;
  if (a == b) return a;
  return deepest_common(chain_of(a, element_parent_of), chain_of(b, element_parent_of));
}

html::element* element::common_layout_parent(html::view* v, html::element* a, html::element* b) {
  if (!a || !b) return nullptr;
  if (a == b) return a->owner_or_parent();
  if (!v || a->view() != v || b->view() != v) return nullptr;
  // Counted chains: finding a layout parent may style elements of the view.
  auto counted_chain = [v](html::element* e) {
    tool::array<tool::handle<html::element>> chain;
    for (html::element* at = e; at; at = at->layout_parent(v)) chain.push(tool::handle<html::element>(at));
    for (size_t i = 0, j = chain.size(); i + 1 < j; ++i, --j) std::swap(chain[i], chain[j - 1]);
    return chain;
  };
  tool::array<tool::handle<html::element>> ca = counted_chain(a), cb = counted_chain(b);
  html::element* common = nullptr;
  for (size_t i = 0, n = ca.size() < cb.size() ? ca.size() : cb.size(); i < n && ca[i] == cb[i]; ++i)
    common = ca[i].ptr();
  return common;
}

namespace {

// Puts `e` into slot `index` of `parent` (counted), its parent link and index following.
void place(html::element* parent, int index, html::element* e) {
  parent->flags &= ~flag_indexes_valid;
  parent->children[size_t(index)] = tool::handle<html::node>(e);
  e->set_parent(parent);
  e->set_owner(parent);
  e->set_node_index(index);
}

void exchange_position(html::element* a, html::element* b) {
  std::swap(a->ldata->x, b->ldata->x);
  std::swap(a->ldata->y, b->ldata->y);
}

// The parent's layout list follows the exchange, so that a later pass over it places the two
// where they now stand in the tree.
void exchange_in_layout_list(html::element* parent, html::element* a, html::element* b) {
  auto* list = const_cast<tool::array<tool::handle<html::element>>*>(parent->ldata->layout_children());
  if (!list) return;
  size_t ia = list->size(), ib = list->size();
  for (size_t i = 0; i < list->size(); ++i) {
    if ((*list)[i].ptr() == a) ia = i;
    if ((*list)[i].ptr() == b) ib = i;
  }
  if (ia == list->size() || ib == list->size()) return;
  std::swap((*list)[ia], (*list)[ib]);
  std::swap(a->layout_index, b->layout_index);
}

// The next element child of the row from child i on (i moves past it); null when none is left.
html::element* element_child_after(html::element* row, int& i) {
  for (int n = row->child_count(); i < n; ++i)
    if (row->child(i)->is_element()) return static_cast<html::element*>(row->child(i++));
  return nullptr;
}

}  // namespace

bool element::swap_with(html::element* other, html::view* v) {
  if (!other || other == this) return false;
  const int ta = tag_id(), tb = other->tag_id();
  if ((ta == tag::t_tr) != (tb == tag::t_tr) || (ta == tag::t_td) != (tb == tag::t_td)) return false;
  tool::handle<html::element> self_hold(this), other_hold(other);
  tool::handle<html::element> pa(parent()), pb(other->parent());
  const int ia = node_index(), ib = other->node_index();
  // Both must sit where their parents list them, and neither may hold the other: a swap with an
  // ancestor would make an element its own ancestor.
  if (!pa || !pb || ia < 0 || ib < 0 || ia >= pa->child_count() || ib >= pb->child_count()) return false;
  if (pa->child(ia) != this || pb->child(ib) != other) return false;
  if (other->is_inside(this, false) || is_inside(other, false)) return false;

  place(pa, ia, other);
  place(pb, ib, this);
  if (!v) return true;

  const gool::geom::rect_t<int> whole{0, 0, -1, -1};
  if (pa == pb) {
    html::element* p = pa.ptr();
    bool fast = ldata->width == other->ldata->width && ldata->height == other->ldata->height && ta == tb &&
                computed_.ptr() == other->computed_.ptr() && ldata->is_valid() && other->ldata->is_valid() &&
                !html::floats_ctx::holds_floats(p);  // floats are placed anew by the full relayout
    if (fast) {
      if (parent()) v->refresh_area(this, whole);
      if (other->parent()) v->refresh_area(other, whole);
      exchange_position(this, other);
      if (is_table_row()) {
        int i = 0, j = 0;
        for (;;) {
          html::element* a = element_child_after(this, i);
          html::element* b = element_child_after(other, j);
          if (!a || !b) break;
          exchange_position(a, b);
        }
      }
      exchange_in_layout_list(p, this, other);
      p->ensure_measured(v);
      return true;
    }
    v->refresh_area(this, whole);
    v->refresh_area(other, whole);
    p->flags &= ~flag_indexes_valid;
    if ((flags & flag_sibling_position) || (other->flags & flag_sibling_position)) p->restyle_now(v);
    p->reset_layout(v);
    p->ensure_measured(v);
    return true;
  }
  const std::pair<html::element*, html::element*> moved[2] = {{pa.ptr(), this}, {pb.ptr(), other}};
  for (const auto& [p, e] : moved) {
    p->flags &= ~flag_indexes_valid;
    p->reset_layout(v);
    p->restyle(v);
    v->request_update(e, 3);
    v->children_changed(p, 3);
  }
  return true;
}

}  // namespace html
