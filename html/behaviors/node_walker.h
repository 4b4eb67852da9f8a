// html::behavior::node_walker: a resumable walk over the nodes of a subtree, forward or backward
// in document order, yielding the nodes a filter accepts and passing over the subtrees a pruning
// predicate names. The predicates see elements; other nodes are never pruned and are yielded only
// when there is no filter.
#pragma once

#include <functional>

#include "tool/handle.h"

namespace html {
class element;
class node;
class view;
}  // namespace html

namespace html::behavior {

struct node_walker {
  using predicate = std::function<bool(html::view*, html::element*)>;
  enum class walk_state { idle, after_forward_yield, after_backward_yield };

  walk_state state = walk_state::idle;
  html::view* view = nullptr;
  bool forward = true;
  tool::handle<html::element> root;
  tool::handle<html::node> current;
  predicate accept;
  predicate prune;
  bool skip_children_of_yielded = false;

  // The next node of the walk; false when the walk is over (current is then null and a next call
  // starts over). A walk not yet started begins after a current set by the caller.
  bool next(tool::handle<html::node>& out);

 private:
  bool accepts(html::node* n) const;
  bool prunes(html::node* n) const;
  void step_into();
  void step_past();
};

}  // namespace html::behavior
