// Position steps and backward node walks; every walk is a loop.
#include "html/behaviors/rich_positions.h"

#include "html/dom/element.h"
#include "html/dom/node.h"

namespace html::behavior {

namespace {

// One step of the node's character hook; the node is held while it moves the position off itself.
bool step(html::bookmark& pos, bool forward) {
  tool::handle<html::node> keep = pos.node;
  char16_t c = 0;
  if (!(forward ? keep->next_char(pos, c) : keep->previous_char(pos, c))) return false;
  return pos.is_live();
}

}  // namespace

bool move_by(html::bookmark& pos, int count) {
  if (!pos.is_live()) return false;
  const bool forward = count >= 1;
  for (int64_t n = forward ? count : -int64_t(count); n > 0; --n)
    if (!step(pos, forward)) return false;
  return pos.is_live();
}

int steps_between(const html::bookmark& a, const html::bookmark& b) {
  html::bookmark from = a, to = b;
  int unit = 1;
  if (a > b) {
    html::bookmark::swap(from, to);
    unit = -1;
  }
  int count = 0;
  while (!from.same_as(to)) {
    if (!from.is_live() || !step(from, true)) break;
    count += unit;
    // A later position that no step lands on would otherwise run the walk to the document's end.
    if (!from.same_as(to) && from > to) break;
  }
  return count;
}

html::bookmark normalized_copy(const html::bookmark& pos) {
  html::bookmark copy = pos;
  if (copy.is_live()) copy.node->clamp_position(copy);
  return copy;
}

html::node* prev_sibling_or_ancestor_sibling(html::node* n, const html::node* root) {
  return html::node::previous_before(n, const_cast<html::node*>(root));
}

html::node* last_descendant(html::node* n) {
  while (n)
    if (html::node* c = n->last_child())
      n = c;
    else
      break;
  return n;
}

html::node* prev_node_before(html::node* n, const html::node* root) {
  if (!n || n == root) return nullptr;
  if (html::node* s = n->previous_sibling()) return last_descendant(s);
  html::element* p = n->parent();
  if (!p || p == root || p->is_document()) return nullptr;
  return p;
}

html::node* next_node_after(html::node* n, html::node* root) {
  if (!n) return nullptr;
  if (html::node* c = n->first_child()) return c;
  return html::node::next_after(n, root);
}

}  // namespace html::behavior
