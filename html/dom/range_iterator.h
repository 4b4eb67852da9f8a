// html::range_iterator: walks every position between two bookmarks, one node step at a time
// (each character of a text twice, before and after it; each element boundary), forward from the
// start or backward from the end. The walk is resumable: a caller that edits the document may set
// `current` and the next call goes on from there, or ends when it lies at or past the end.
#pragma once

#include <cstdint>

#include "html/dom/bookmark.h"
#include "html/dom/position_order.h"

namespace html {

class range_iterator {
 public:
  // An iterator over [start, end) (the two are ordered first and normalized when live).
  range_iterator(bookmark start, bookmark end, bool forward = true);

  // The next position of the range; false at its end (the iterator then starts over).
  bool next(bookmark& out);

  // The character the last step passed over (0 over element boundaries).
  char16_t last_char() const { return last_char_; }
  const bookmark& range_start() const { return start_; }
  const bookmark& range_end() const { return end_; }

  // Moves a forward walk to a later place of the node it is in, the tree unchanged, as if the
  // steps up to it had been answered: the walk goes on from there without ordering anew. False,
  // and nothing moved, for a walk that is not going forward or another node.
  bool skip_within_node(const bookmark& later);

  // The position last answered; a caller may move it.
  bookmark current;

 private:
  enum class walk : int32_t { start, forward, backward };
  bool forward_check(bookmark& out);
  bool forward_step(bookmark& out);
  bool backward_step(bookmark& out);
  // Before the next step: a caller that moved `current` may have moved nodes as well.
  void caller_moved();

  walk state_ = walk::start;
  bookmark start_, end_;
  position_order to_start_, to_end_;
  bookmark last_;
  bool forward_ = true;
  char16_t last_char_ = 0;
};

}  // namespace html
