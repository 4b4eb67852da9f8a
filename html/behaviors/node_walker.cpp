// The resumable node walk: a start or resume step, then the pruning loop and the filter.
#include "html/behaviors/node_walker.h"

#include "html/behaviors/rich_positions.h"
#include "html/dom/element.h"

namespace html::behavior {

bool node_walker::accepts(html::node* n) const {
  if (!accept) return true;
  return n->is_element() && accept(view, static_cast<html::element*>(n));
}

bool node_walker::prunes(html::node* n) const {
  return prune && n->is_element() && prune(view, static_cast<html::element*>(n));
}

// The node after (before) current in document order, children included.
void node_walker::step_into() {
  html::node* r = root.ptr();
  if (forward)
    current = current ? next_node_after(current, r) : (r ? r->first_child() : nullptr);
  else
    current = current ? prev_node_before(current, r) : (r ? r->last_child() : nullptr);
}

// The node past current's subtree.
void node_walker::step_past() {
  html::node* r = root.ptr();
  current = forward ? html::node::next_after(current, r) : prev_sibling_or_ancestor_sibling(current, r);
}

bool node_walker::next(tool::handle<html::node>& out) {
  // Not started: from the node after a given current, else from the root's end child.
  if (state == walk_state::idle) {
    step_into();
  } else if (skip_children_of_yielded) {
    step_past();
  } else {
    step_into();
  }
  for (;;) {
    while (current && prunes(current)) step_past();
    if (!current) {
      state = walk_state::idle;
      return false;
    }
    if (accepts(current)) {
      state = forward ? walk_state::after_forward_yield : walk_state::after_backward_yield;
      out = current;
      return true;
    }
    step_into();
  }
}

}  // namespace html::behavior
