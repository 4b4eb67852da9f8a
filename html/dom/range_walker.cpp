// html::range_walker: the caret steps (unit 2, "next") of the positions' own nodes from the start,
// checked against the end by document order.
#include "html/dom/range_walker.h"

#include <utility>

#include "html/dom/node.h"

namespace html {

namespace {
constexpr int next_unit = 2;
}

range_walker::range_walker(html::view* v, bookmark a, bookmark b) : view_(v), start_(std::move(a)), end_(std::move(b)) {
  if (start_ > end_) bookmark::swap(start_, end_);
  start_ = start_.normalized();
  end_ = end_.normalized();
}

bool range_walker::check(bookmark& out) {
  if (current.is_live() && current <= end_) {
    out = current;
    state_ = walk::walking;
    return true;
  }
  state_ = walk::start;
  return false;
}

bool range_walker::next(bookmark& out) {
  if (state_ == walk::start) {
    current = start_;
    return check(out);
  }
  // A step that leaves the position where it was, or moves it back, would answer the same
  // positions for ever: it ends the walk.
  index_path before;
  current.path_from(before, nullptr);
  current.move_collect(view_, next_unit, text_);
  index_path here;
  current.path_from(here, nullptr);
  if (!path_greater(here, before)) {
    state_ = walk::start;
    return false;
  }
  return check(out);
}

}  // namespace html
