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
int32_t text_run_cursor::split_run(int32_t run, int32_t index) {
  text_run_link tail = runs_[size_t(run)];
  int32_t d = index - tail.span.start;
  tail.span.start = index;
  tail.span.node_offset += d;
  tail.span.length -= d;
  int32_t t = int32_t(runs_.push(std::move(tail)));
  text_run_link& head = runs_[size_t(run)];  // after the push: the array may have moved
  head.span.length = index - head.span.start;
  head.next = t;
  if (last_ == run) last_ = t;
  return t;
}

int32_t text_run_cursor::split(int32_t index) {
  if (!valid(current_)) return current_;
  const text_run_link& r = runs_[size_t(current_)];
  if (index <= r.span.start || index >= r.span.end()) return current_;
  int32_t next = r.next;
  current_ = split_run(current_, index);
  return next;
}

tflow::text_span* text_run_cursor::advance(int32_t& count) {
  if (!valid(current_)) return nullptr;
  int32_t run = current_;
  if (count <= 0) return current_run();
  if (count < runs_[size_t(run)].span.length) split_run(run, runs_[size_t(run)].span.start + count);
  count -= runs_[size_t(run)].span.length;
  current_ = runs_[size_t(run)].next;
  return &runs_[size_t(run)].span;
}

}  // namespace html
