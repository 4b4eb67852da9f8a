// html::text_run_cursor: a paragraph's run list — runs kept in an array, each linked to the next
// one in text order — with a cursor on the current run. Analysis results split runs where they
// change, so runs appended later still read in text order through the links.
#pragma once

#include <cstdint>

#include "html/layout/text_span.h"
#include "tool/array.h"

namespace html {

struct text_run_link {
  tflow::text_span span;
  int32_t next = -1;  // index of the next run in text order; -1 ends the list
};

class text_run_cursor {
 public:
  // Appends a run after the last one in text order; answers its index.
  int32_t append(const tflow::text_span& span);
  size_t size() const { return runs_.size(); }
  // Index of the run that follows `i` in text order, or -1.
  int32_t next_of(int32_t i) const { return runs_.at(i).next; }
  // The run at an index; out of range gives a shared empty run.
  const tflow::text_span& at(int32_t i) const { return runs_.at(i).span; }
  // The run at an index for writing; null out of range.
  tflow::text_span* run(int32_t i) { return valid(i) ? &runs_[size_t(i)].span : nullptr; }
  // The cursor: a run index, -1 once advance has used up the last run.
  int32_t current() const { return current_; }
  tflow::text_span* current_run() { return valid(current_) ? &runs_[size_t(current_)].span : nullptr; }

  // Moves the cursor to the run that holds the character index (run 0 when none does).
  void seek(int32_t index);
  // Puts the cursor on a run by its index (ignored out of range), so that seeking a character
  // at or after that run's start walks on from there.
  void move_to(int32_t run) {
    if (valid(run)) current_ = run;
  }
  // Splits the current run at a character inside it: the tail (start and node offset moved on)
  // is appended, linked after the head, and becomes current. Answers the index the head's link
  // held before (the run after the tail), or the current run when nothing was split.
  int32_t split(int32_t index);
  // Answers the cursor's run, first cutting it to `count` characters when it is longer; a
  // positive count then uses the run up: `count` drops by its length and the cursor moves to
  // the next run. Null when no run is left.
  tflow::text_span* advance(int32_t& count);

 private:
  bool valid(int32_t i) const { return i >= 0 && size_t(i) < runs_.size(); }
  int32_t split_run(int32_t run, int32_t index);

  tool::array<text_run_link> runs_;  // run 0 starts the text
  int32_t current_ = 0;
  int32_t last_ = -1;  // the run that ends the text
};

}  // namespace html
