// html::range_iterator: the walk over [start, end) by the nodes' own character steps, compared
// with the end by index path. Each step reads a position its node no longer has clamped to the
// node, and must move the position in the walk's direction: a node whose stepping is stuck (or
// turns back) ends the walk instead of answering the same positions for ever.
#include "html/dom/range_iterator.h"

#include <utility>

#include "html/dom/node.h"

namespace html {

namespace {

index_path path_of(const bookmark& b) {
  index_path p;
  b.path_from(p, nullptr);
  return p;
}

}  // namespace

range_iterator::range_iterator(bookmark start, bookmark end, bool forward)
    : start_(std::move(start)), end_(std::move(end)), forward_(forward) {
  if (start_ > end_) bookmark::swap(start_, end_);
  if (start_.is_live()) start_.node->normalize_position(start_);
  if (end_.is_live()) end_.node->normalize_position(end_);
  start_.path_from(start_path_, nullptr);
  end_.path_from(end_path_, nullptr);
}

bool range_iterator::forward_check(bookmark& out, const index_path& here) {
  if (current.is_live() && !path_greater_equal(here, end_path_)) {
    last_ = current;
    last_path_ = here;
    state_ = walk::forward;
    out = current;
    return true;
  }
  state_ = walk::start;
  return false;
}

bool range_iterator::forward_step(bookmark& out) {
  // The path of the position the step starts from: the last answer's unless the caller moved it.
  const index_path before = current.same_as(last_) ? last_path_ : path_of(current);
  tool::handle<html::node> n = current.node;
  current = current.clamped();
  n->next_char(current, last_char_);
  index_path here = path_of(current);
  if (!current.is_live() || !path_greater(here, before)) {
    state_ = walk::start;
    return false;
  }
  return forward_check(out, here);
}

bool range_iterator::backward_step(bookmark& out) {
  if (current.is_live()) {
    const index_path before = path_of(current);
    tool::handle<html::node> n = current.node;
    current = current.clamped();
    if (n->previous_char(current, last_char_) && current.is_live()) {
      const index_path here = path_of(current);
      // Only backwards, and never below the start (an empty range ends here as well).
      if (path_greater(before, here) && !path_greater(start_path_, here)) {
        last_ = current;
        state_ = walk::backward;
        out = current;
        return true;
      }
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
      return forward_check(out, path_of(current));
    case walk::forward:
      // A caller that moved the position to the end or past it ends the walk.
      if (!current.same_as(last_) && current >= end_) break;
      if (!current.is_live()) break;
      return forward_step(out);
    case walk::backward:
      if (current.same_as(start_)) break;
      // The last answer, or a position the caller moved that is still inside the range.
      if (current.same_as(last_) || !(current < start_)) return backward_step(out);
      break;
  }
  state_ = walk::start;
  return false;
}

}  // namespace html
