// The match state of one script RegExp: its compiled program, the last input and the ranges the
// last search recorded, with search, search-all and replacement templates over them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "vks/regexp/re_program.h"

namespace vks {

struct re_range {
  uint32_t start;
  uint32_t end;
};

class regexp_state {
 public:
  std::unique_ptr<re_program> program;  // none after a failed compile
  std::vector<re_range> ranges;
  std::u16string source;
  std::u16string input;
  uint32_t last_index = 0;  // where the next global search starts
  uint32_t start = 0;       // where the last search started
  std::u16string error;
  bool ignore_case = false;
  bool global = false;
  bool multiline = false;
  bool whole_group = false;  // one capturing group and a source "( ... )"
  re_limits limits;
  // Set when the last exec or exec_all stopped at a limit of `limits`: its "no match" is then
  // not an answer. (A saved state that cannot be allocated ends a search as "no match".)
  bool limit_hit = false;

  // Starts one budget of steps for every search until share_budget(false), so that an operation
  // made of many searches (a global replace) is bounded as a whole. False, changing nothing,
  // when a shared budget is already running (an operation inside another keeps the outer one).
  // The budget is limits.steps plus limits.steps_per_unit for each of `units` characters.
  bool share_budget(bool on, size_t units = 0);

  // Stores source and flags, resets the search and compiles; false (with `error`) on failure.
  bool compile(const std::u16string& source_text, bool icase, bool is_global, bool is_multiline);
  // One search: from last_index when text is the stored input and the state is global, else
  // from 0 over text as the new input. True when a match was recorded.
  bool exec(const std::u16string& text);
  // Records every match over text (an empty match at p as (p + 1, p + 1)).
  bool exec_all(const std::u16string& text);

  uint32_t range_start(size_t i) const { return i < ranges.size() ? ranges[i].start : 0; }
  uint32_t range_end(size_t i) const { return i < ranges.size() ? ranges[i].end : 0; }
  std::u16string range_text(size_t i) const;
  // The replacement text of a template for the last match: $$, $&, $0-$9.
  std::u16string expand_template(const std::u16string& tmpl) const;

 private:
  bool budget_shared = false;
  uint64_t budget_left = 0;

  // Matches the stored input from `from`; the group ranges in input positions on success.
  int match_from(uint32_t from, re_result& result);
};

}  // namespace vks
