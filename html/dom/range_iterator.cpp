// html::range_iterator: the walk over [start, end) by the nodes' own character steps, ordered
// against its ends where the chains meet (linear in the walk's length, whatever the depth). Each
// step reads a position its node no longer has clamped to the node, and must move the position in
// the walk's direction: a node whose stepping is stuck (or turns back) ends the walk instead of
// answering the same positions for ever.
#include "html/dom/range_iterator.h"

#include <utility>

#include "html/dom/node.h"
#include "html/dom/place_check.h"

namespace html {

namespace {

bookmark ordered_end(bookmark b, const bookmark& other, bool first) {
  if (first ? other < b : b < other) return other;
  return b;
}

// Copies a position, touching the node's reference count only when the node changes: most steps
// of a walk stay inside one text.
void assign(bookmark& to, const bookmark& from) {
  if (to.node.ptr() != from.node.ptr()) to.node = from.node;
  to.pos = from.pos;
  to.after = from.after;
}

// Reads a position its node no longer has clamped to the node, in place.
void clamp(bookmark& b) {
  if (names_missing_place(b)) b.node->clamp_position(b);
}

bookmark normalized_live(bookmark b) {
  if (b.is_live()) b.node->normalize_position(b);
  return b;
}

}  // namespace

range_iterator::range_iterator(bookmark start, bookmark end, bool forward)
    : start_(normalized_live(ordered_end(start, end, true))),
      end_(normalized_live(ordered_end(end, start, false))),
      to_start_(start_),
      to_end_(end_),
      forward_(forward) {}

void range_iterator::caller_moved() {
  to_start_.forget();
  to_end_.forget();
}

bool range_iterator::skip_within_node(const bookmark& later) {
  if (state_ != walk::forward || later.node.ptr() != current.node.ptr()) return false;
  assign(current, later);
  assign(last_, later);
  return true;
}

bool range_iterator::forward_check(bookmark& out) {
  if (current.is_live() && to_end_.compare(current) < 0) {
    assign(last_, current);
    state_ = walk::forward;
    assign(out, current);
    return true;
  }
  state_ = walk::start;
  return false;
}

bool range_iterator::forward_step(bookmark& out) {
  // The place the step starts from. Its node stays alive without a reference of ours: the
  // position is live, so the node's parent holds it, and a step does not change the tree.
  html::node* n = current.node.ptr();
  const int32_t pos = current.pos;
  const bool after = current.after;
  clamp(current);
  n->next_char(current, last_char_);
  if (!current.is_live() || !position_order::follows(n, pos, after, current)) {
    state_ = walk::start;
    return false;
  }
  return forward_check(out);
}

bool range_iterator::backward_step(bookmark& out) {
  if (current.is_live()) {
    // As forward: the live position's parent keeps its node.
    html::node* n = current.node.ptr();
    const int32_t pos = current.pos;
    const bool after = current.after;
    clamp(current);
    if (n->previous_char(current, last_char_) && current.is_live()) {
      // Only backwards, and never below the start (an empty range ends here as well).
      if (position_order::precedes(current, n, pos, after) && to_start_.compare(current) >= 0) {
        assign(last_, current);
        state_ = walk::backward;
        assign(out, current);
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
      return forward_check(out);
    case walk::forward:
      // A caller that moved the position to the end or past it ends the walk.
      if (!current.same_as(last_)) {
        if (current >= end_) break;
        caller_moved();
      }
      if (!current.is_live()) break;
      return forward_step(out);
    case walk::backward:
      if (current.same_as(start_)) break;
      // The last answer, or a position the caller moved that is still inside the range.
      if (current.same_as(last_)) return backward_step(out);
      if (!(current < start_)) {
        caller_moved();
        return backward_step(out);
      }
      break;
  }
  state_ = walk::start;
  return false;
}

}  // namespace html
