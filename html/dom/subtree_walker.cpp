// The depth-first walk below a root, ending when the current element has left the root's subtree.
#include "html/dom/subtree_walker.h"

#include "html/dom/element.h"

namespace html {

namespace {

bool lies_below(const html::element* e, const html::element* root) {
  for (const html::element* p = e->parent(); p; p = p->parent())
    if (p == root) return true;
  return false;
}

}  // namespace

subtree_walker::subtree_walker(html::element* r) : root(r) {}

html::element* subtree_walker::finish() {
  state = state_start;
  current = nullptr;
  skip = false;
  return nullptr;
}

html::element* subtree_walker::next() {
  if (!root) return finish();
  if (state == state_start) {
    state = state_walking;
    skip = false;
    current = root->first_element_child();
    return current ? current.ptr() : finish();
  }
  if (!current || !lies_below(current, root)) return finish();
  if (!skip) {
    if (html::element* child = current->first_element_child()) {
      current = child;
      return child;
    }
  }
  skip = false;
  for (html::element* e = current; e && e != root; e = e->parent()) {
    if (html::element* sibling = e->next_element_sibling()) {
      current = sibling;
      return sibling;
    }
  }
  return finish();
}

}  // namespace html
