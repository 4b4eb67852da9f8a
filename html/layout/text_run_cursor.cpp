// Seeking, splitting and walking a paragraph's run list.
#include "html/layout/text_run_cursor.h"

namespace html {

int32_t text_run_cursor::append(const tflow::text_span& span) {
  int32_t i = int32_t(runs_.push(text_run_link{span, -1}));
  if (last_ >= 0) runs_[size_t(last_)].next = i;
  last_ = i;
  return i;
}

void text_run_cursor::seek(int32_t index) {
  // Walks runs from k until `stop`, placing the cursor on the one holding the index.
  auto walk = [&](int32_t k, int32_t stop) {
    for (; k >= 0 && k != stop; k = runs_[size_t(k)].next) {
      if (runs_[size_t(k)].span.contains(index)) {
        current_ = k;
        return true;
      }
    }
    return false;
  };
  if (runs_.is_empty()) {
    current_ = 0;
    return;
  }
  // Runs are in text order, so a cursor at or before the index walks on from where it is.
  int32_t from = valid(current_) && runs_[size_t(current_)].span.start <= index ? current_ : 0;
  if (walk(from, -1) || (from > 0 && walk(0, from))) return;
  current_ = 0;
}

// Cuts a run at a character inside it; the tail is appended, linked after the head, and takes
// the head's old link. Answers the tail's index.
int32_t text_run_cursor::split(int32_t run, int32_t index) {
  text_run_link tail = runs_[size_t(run)];
  tail.span.start = index;
  tail.span.length = tail.span.length - (index - runs_[size_t(run)].span.start);
  int32_t t = int32_t(runs_.push(std::move(tail)));
  text_run_link& head = runs_[size_t(run)];  // after the push: the array may have moved
  head.span.length = index - head.span.start;
  head.next = t;
  if (last_ == run) last_ = t;
  return t;
}

tflow::text_span* text_run_cursor::find(int32_t index) {
  if (!valid(current_)) return nullptr;
  const tflow::text_span& r = runs_[size_t(current_)].span;
  if (index > r.start && index < r.end()) current_ = split(current_, index);
  return current_run();
}

tflow::text_span* text_run_cursor::advance(int32_t& count) {
  if (!valid(current_)) return nullptr;
  int32_t run = current_;
  if (count <= 0) return current_run();
  if (count < runs_[size_t(run)].span.length) split(run, runs_[size_t(run)].span.start + count);
  count -= runs_[size_t(run)].span.length;
  current_ = runs_[size_t(run)].next;
  return &runs_[size_t(run)].span;
}

}  // namespace html
