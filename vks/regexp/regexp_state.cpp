// Searches over a stored input: positions the matcher gives count from the search start and
// are recorded as positions in the whole input.
#include "vks/regexp/regexp_state.h"

namespace vks {

bool regexp_state::compile(const std::u16string& source_text, bool icase, bool is_global,
                           bool is_multiline) {
  source = source_text;
  ignore_case = icase;
  global = is_global;
  multiline = is_multiline;
  last_index = 0;
  start = 0;
  input.clear();
  ranges.clear();
  error.clear();
  whole_group = false;
  int flags = (icase ? re_ignore_case : 0) | (is_multiline ? re_multiline : 0);
  int code = re_compile(source.data(), source.size(), flags, program);
  if (code != re_ok) {
    for (const char* t = re_error_text(code); *t; ++t) error.push_back(char16_t(*t));
    return false;
  }
  whole_group = program->group_count == 2 && source.size() >= 2 && source.front() == u'(' &&
                source.back() == u')';
  return true;
}

bool regexp_state::share_budget(bool on, size_t units) {
  if (on == budget_shared) return false;
  budget_shared = on;
  budget_left = limits.steps + uint64_t(limits.steps_per_unit) * units;
  return true;
}

int regexp_state::match_from(uint32_t from, re_result& result) {
  if (!program) return re_no_match;
  const char16_t* base = input.data();
  re_limits bounds = limits;
  if (budget_shared) {
    bounds.steps = budget_left;
    bounds.steps_per_unit = 0;
  }
  uint64_t used = 0;
  int outcome = program->match(base + from, base + input.size(), result, bounds, &used);
  if (budget_shared) budget_left -= used < budget_left ? used : budget_left;
  if (outcome == re_limit) limit_hit = true;  // no memory for a saved state is "no match"
  return outcome;
}

bool regexp_state::exec(const std::u16string& text) {
  limit_hit = false;
  uint32_t from = 0;
  if (&text == &input || text == input) {
    from = global ? last_index : 0;
  } else {
    input = text;
    last_index = 0;
  }
  start = from;
  ranges.clear();
  re_result result;
  if (from < input.size() && match_from(from, result) == re_matched) {
    last_index = from + result.groups[0].end;
    for (int g = 0; g < result.count; ++g) {
      const re_capture& c = result.groups[g];
      if (c.start == re_unset || c.end == re_unset) ranges.push_back({0, 0});
      else ranges.push_back({from + c.start, from + c.end});
    }
    return true;
  }
  last_index = start = global ? uint32_t(input.size()) : 0;
  return false;
}

bool regexp_state::exec_all(const std::u16string& text) {
  limit_hit = false;
  if (&text != &input) input = text;
  last_index = 0;
  start = 0;
  ranges.clear();
  const uint32_t length = uint32_t(input.size());
  re_result result;
  bool own_budget = share_budget(true, length);  // one budget for all the searches
  while (last_index < length) {
    if (match_from(last_index, result) != re_matched) break;
    uint32_t s = last_index + result.groups[0].start, e = last_index + result.groups[0].end;
    if (e > s) {
      ranges.push_back({s, e});
      last_index = e;
    } else {
      if (s + 1 >= length) break;
      ranges.push_back({s + 1, s + 1});
      last_index = s + 1;
    }
  }
  if (own_budget) share_budget(false);
  last_index = 0;
  return !ranges.empty();
}

std::u16string regexp_state::range_text(size_t i) const {
  if (i >= ranges.size()) return {};
  const re_range& r = ranges[i];
  if (r.end <= r.start || r.end > input.size()) return {};
  return input.substr(r.start, r.end - r.start);
}

std::u16string regexp_state::expand_template(const std::u16string& tmpl) const {
  std::u16string out;
  for (size_t i = 0; i < tmpl.size(); ++i) {
    char16_t c = tmpl[i];
    if (c != u'$') {
      out.push_back(c);
      continue;
    }
    if (++i >= tmpl.size()) break;  // a "$" at the very end is dropped
    char16_t n = tmpl[i];
    if (n == u'$') out.push_back(u'$');
    else if (n == u'&') out += range_text(0);
    else if (n >= u'0' && n <= u'9') out += range_text(size_t(n - u'0'));
    else out.push_back(n);
  }
  return out;
}

}  // namespace vks
