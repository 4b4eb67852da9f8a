// The in-place sort of an element's element children, shared by the script method and the
// embedding's sort.
#include "vks/bindings/element_sort.h"

#include "html/dom/element.h"
#include "html/dom/layout_data.h"
#include "html/view/view.h"
#include "tool/array.h"
#include "tool/handle.h"
#include "vks/classes/index_sort.h"

namespace vks {

bool sort_elements(html::element* parent, html::view* v, size_t first, size_t end, const element_order& before) {
  if (!parent) return false;
  tool::handle<html::element> hold(parent);
  // Every child as it stands before any order test, and the places of the element children.
  html::node_list before_tests(parent->children.begin(), parent->children.size());  // an own block
  tool::array<tool::handle<html::element>> items;
  tool::array<int> places;
  for (int i = 0, n = parent->child_count(); i < n; ++i)
    if (html::node* c = parent->child(i); c && c->is_element()) {
      items.push(tool::handle<html::element>(static_cast<html::element*>(c)));
      places.push(i);
    }
  if (end > items.size()) end = items.size();
  if (first >= end) return false;

  size_t base = first;
  index_sort(
      int64_t(end - first),
      [&](int64_t i, int64_t j) { return before(items[base + size_t(i)], items[base + size_t(j)]); },
      [&](int64_t i, int64_t j) { std::swap(items[base + size_t(i)], items[base + size_t(j)]); });

  // The order tests may have run script: a child list that changed meanwhile is left alone.
  if (parent->children.size() != before_tests.size()) return false;
  for (size_t i = 0; i < before_tests.size(); ++i)
    if (parent->children[i].ptr() != before_tests[i].ptr()) return false;

  bool position_dependent = false;
  for (size_t k = first; k < end; ++k) {
    html::element* e = items[k];
    int at = places[k];
    parent->children[size_t(at)] = tool::handle<html::node>(e);
    e->set_node_index(at);
    if (e->flags & html::flag_sibling_position) position_dependent = true;
  }
  parent->flags &= ~html::flag_indexes_valid;
  if (!v) return true;
  if (position_dependent) parent->restyle(v);
  parent->reset_layout(v);
  parent->ensure_measured(v);
  v->refresh_element(parent, gool::geom::rect_t<int>{0, 0, -1, -1});
  return true;
}

}  // namespace vks
