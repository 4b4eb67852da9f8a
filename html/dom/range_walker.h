// html::range_walker: walks the caret positions of a range, min(a, b) to max(a, b) with both ends
// included, one "next" caret step at a time, collecting the characters the steps pass over. The
// end is answered when a step lands on it; a step that does not move forward ends the walk.
#pragma once

#include <cstdint>

#include "html/dom/bookmark.h"
#include "html/dom/dom_types.h"

namespace html {

class range_walker {
 public:
  range_walker(html::view* v, bookmark a, bookmark b);

  // The next caret position of the range; false at its end (the walker then starts over).
  bool next(bookmark& out);

  // The characters passed over by every step so far.
  const text_buffer& text() const { return text_; }
  const bookmark& range_start() const { return start_; }
  const bookmark& range_end() const { return end_; }

  // The position last answered.
  bookmark current;

 private:
  enum class walk : int32_t { start, walking };
  bool check(bookmark& out);

  walk state_ = walk::start;
  html::view* view_;
  bookmark start_, end_;
  text_buffer text_;
};

}  // namespace html
