// html::range_iterator: the walk over [start, end) by the nodes' own character steps, compared
// with the end by index path. A step that leaves the position where it was ends the walk, so a node
// whose stepping is stuck cannot hang the caller.
#include "html/dom/range_iterator.h"

#include <utility>

#include "html/dom/node.h"

namespace html {

range_iterator::range_iterator(bookmark start, bookmark end, bool forward)
    : start_(std::move(start)), end_(std::move(end)), forward_(forward) {
  if (start_ > end_) std::swap(start_, end_);
  if (start_.is_live()) start_.node->normalize_position(start_);
  if (end_.is_live()) end_.node->normalize_position(end_);
  end_.path_from(end_path_, nullptr);
}

bool range_iterator::forward_check(bookmark& out) {
  index_path here;
  current.path_from(here, nullptr);
  if (current.is_live() && !path_greater_equal(here, end_path_)) {
    last_ = current;
    state_ = walk::forward;
    out = current;
    return true;
  }
  state_ = walk::start;
  return false;
}

bool range_iterator::backward_step(bookmark& out) {
  if (current.is_live()) {
    tool::handle<html::node> n = current.node;
    const bookmark before = current;
    // A step below the start (an empty range) ends the walk as well.
    if (n->previous_char(current, last_char_) && current.is_live() && !current.same_as(before) &&
        !(current < start_)) {
      last_ = current;
      state_ = walk::backward;
      out = current;
      return true;
    }
  }
  state_ = walk::start;
  return false;
}

bool range_iterator::next(bookmark& out) {
  switch (state_) {
    case walk::start:
      last_char_ = 0;
      if (!forward_) {
        current = end_;
        return backward_step(out);
      }
      current = start_;
      return forward_check(out);
    case walk::forward: {
      if (!current.same_as(last_) && current >= end_) break;
      if (current.is_live()) {
        tool::handle<html::node> n = current.node;
        const bookmark before = current;
        n->next_char(current, last_char_);
        if (current.same_as(before)) break;
      }
      return forward_check(out);
    }
    case walk::backward:
      if (current.same_as(start_)) break;
      if (current.same_as(last_) || !(current < start_)) return backward_step(out);
      break;
  }
  state_ = walk::start;
  return false;
}

}  // namespace html
