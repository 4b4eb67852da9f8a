// Small helpers of the tree code: checked downcasts and the walk over a child array that runs
// from the last item to the first and, when the array shrinks during the walk, goes on from its
// current end.
#pragma once

#include <vector>

#include "html/dom/element.h"

namespace html {

inline element* as_element(node* n) { return n && n->is_element() ? static_cast<element*>(n) : nullptr; }

// A counted handle of the element's child at the index; null for a null node, a node that is not
// an element, or an index outside the child list.
inline tool::handle<node> child_handle_at(node* n, int index) {
  element* e = as_element(n);
  if (!e || index < 0 || index >= e->child_count()) return tool::handle<node>();
  return tool::handle<node>(e->child(index));
}

// Calls fn for each item from the last to the first; fn answers true to stop. Answers whether
// fn stopped the walk.
template <typename T, typename F>
bool for_each_reverse(const tool::array<tool::handle<T>>& items, F&& fn) {
  tool::array<tool::handle<T>> pin(items);  // keeps the block alive while fn changes the tree
  size_t i = pin.size();
  while (i > 0) {
    size_t n = pin.size();
    if (i > n) i = n;
    if (i == 0) break;
    --i;
    tool::handle<T> item = pin.at(ptrdiff_t(i));
    if (item && fn(item.ptr())) return true;
  }
  return false;
}

// Depth-first search below `root` in document order (root itself excluded), skipping the subtree
// of `except` and, when asked, child documents. Answers the first element passing the test.
template <typename Test>
element* search_below(element* root, const element* except, bool skip_documents, Test&& test) {
  std::vector<element*> stack;
  auto push_children = [&stack](element* e) {
    for (int i = e->child_count(); i-- > 0;)
      if (element* c = as_element(e->child(i))) stack.push_back(c);
  };
  push_children(root);
  while (!stack.empty()) {
    element* e = stack.back();
    stack.pop_back();
    if (e == except || (skip_documents && e->is_document())) continue;
    if (test(e)) return e;
    push_children(e);
  }
  return nullptr;
}

}  // namespace html
