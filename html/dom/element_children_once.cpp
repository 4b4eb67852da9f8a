// Applying one operation to every element child of an element exactly once: first the children
// the layout-order visit offers, then the rest of the child array. Duplicates are told apart by a
// list below 8 element children and by a 32-bucket set from 8 on.
#include <memory>
#include <vector>

#include "html/dom/element.h"
#include "html/dom/tree_walk.h"
#include "tool/hash_table.h"

namespace html {

void element::for_each_child_once(const std::function<void(html::element*)>& op) {
  tool::handle<html::element> self(this);
  int elements = 0;
  for (int i = 0, n = child_count(); i < n; ++i)
    if (as_element(child(i))) ++elements;
  std::vector<html::element*> seen_list;
  std::unique_ptr<tool::hash_table<html::element*, bool>> seen_set;
  if (elements >= 8)
    seen_set = std::make_unique<tool::hash_table<html::element*, bool>>(32);
  else
    seen_list.reserve(size_t(elements));
  // True the first time an element is met.
  auto first_time = [&](html::element* e) {
    if (seen_set) {
      if (seen_set->exists(e)) return false;
      seen_set->get_index(e, true);
      return true;
    }
    for (html::element* s : seen_list)
      if (s == e) return false;
    seen_list.push_back(e);
    return true;
  };
  std::vector<tool::handle<html::element>> offered;
  visit_layout_children([&offered](html::element* c) {
    offered.emplace_back(c);
    return false;
  });
  for (tool::handle<html::element>& c : offered)
    if (first_time(c.ptr())) op(c.ptr());
  // The child array as it is after the layout-order offers.
  std::vector<tool::handle<html::element>> rest;
  for (int i = 0, n = child_count(); i < n; ++i)
    if (html::element* c = as_element(child(i))) rest.emplace_back(c);
  for (tool::handle<html::element>& c : rest)
    if (first_time(c.ptr())) op(c.ptr());
}

}  // namespace html
