// The backtracking matcher. A thread of the match is (instruction, position, registers), where
// the registers are the program's capture pairs followed by its counted-loop counters; SPLIT
// saves a copy of a thread on an explicit stack and a failure resumes the newest saved one.
// Steps, saved threads and their memory are bounded, so no pattern runs away with the process.
// The search loop the program's first three instructions describe (try here, else step over one
// character that is not NUL) runs natively, skipping positions no first test can accept.
#include <algorithm>
#include <cstdio>
#include <new>
#include <vector>

#include "tool/unicode.h"
#include "vks/regexp/re_case.h"
#include "vks/regexp/re_program.h"

namespace vks {

bool re_is_word(uint32_t c) { return c == '_' || re_class_test(cls_word, c); }

namespace {

uint64_t budget_of(const re_limits& limits, uint32_t length) {
  return limits.steps + uint64_t(limits.steps_per_unit) * length;
}

bool is_line_end(uint32_t c) { return c == 0x0A || c == 0x0D || c == 0x2028 || c == 0x2029; }

constexpr uint32_t body_start = 3;  // SAVE_START 0, after the search loop

class matcher {
 public:
  matcher(const re_program& program, const char16_t* begin, const char16_t* end,
          const re_limits& limits)
      : p(program),
        text(begin),
        length(uint32_t(end - begin)),
        icase(program.flags & re_ignore_case),
        multiline(program.flags & re_multiline),
        regs_count(size_t(program.group_count) * 2 + size_t(program.counters) * 2),
        stride(2 + regs_count),
        steps_left(budget_of(limits, uint32_t(end - begin))) {
    uint64_t by_memory = limits.state_bytes / (stride * sizeof(uint32_t));
    max_words = size_t(std::min<uint64_t>(limits.states, by_memory)) * stride;
  }

  int outcome = re_no_match;
  uint64_t steps_spent(uint64_t budget) const { return steps_left > budget ? budget : budget - steps_left; }

  int search(re_result& result) {
    std::vector<uint32_t> fresh(regs_count, 0);
    for (int g = 0; g < p.group_count * 2; ++g) fresh[size_t(g)] = re_unset;
    std::vector<uint32_t> regs(regs_count);
    uint32_t pos = 0;
    for (;;) {
      pos = next_candidate(pos);
      if (pos == stop) return steps_left ? re_no_match : re_limit;
      if (!steps_left--) return re_limit;
      std::copy(fresh.begin(), fresh.end(), regs.begin());
      if (run(body_start, pos, regs.data())) {
        result.count = p.group_count;
        for (int g = 0; g < p.group_count; ++g)
          result.groups[g] = {regs[size_t(g) * 2], regs[size_t(g) * 2 + 1]};
        return re_matched;
      }
      if (outcome != re_no_match) return outcome;
      if (pos >= length || text[pos] == 0) break;
      pos += code_length(pos);
    }
    return re_no_match;
  }

 private:
  static constexpr uint32_t stop = 0xFFFFFFFF;
  const re_program& p;
  const char16_t* text;
  uint32_t length;
  bool icase;
  bool multiline;
  size_t regs_count;
  size_t stride;
  uint64_t steps_left;
  size_t max_words = 0;
  std::vector<uint32_t> stack;

  uint32_t code_length(uint32_t pos) const {
    char16_t u = text[pos];
    return u >= 0xD800 && u < 0xDC00 && pos + 1 < length && text[pos + 1] >= 0xDC00 &&
                   text[pos + 1] < 0xE000
               ? 2
               : 1;
  }
  uint32_t code_at(uint32_t pos, uint32_t& next) const {
    uint32_t u = text[pos];
    if (code_length(pos) == 2) {
      next = pos + 2;
      return 0x10000 + ((u - 0xD800) << 10) + (text[pos + 1] - 0xDC00u);
    }
    next = pos + 1;
    return u;
  }
  uint32_t code_before(uint32_t pos) const {
    uint32_t u = text[pos - 1];
    if (u >= 0xDC00 && u < 0xE000 && pos >= 2 && text[pos - 2] >= 0xD800 && text[pos - 2] < 0xDC00)
      return 0x10000 + ((text[pos - 2] - 0xD800u) << 10) + (u - 0xDC00);
    return u;
  }

  // Whether one of the first tests accepts the character at pos.
  bool first_test(uint32_t pos) {
    if (pos >= length) return false;
    uint32_t u = text[pos];
    if (u < 128) return (p.first_ascii[u >> 6] >> (u & 63)) & 1;
    if (!p.first_non_ascii) return false;
    uint32_t next;
    uint32_t c = code_at(pos, next);
    for (const re_instr& t : p.first_tests) {
      switch (t.op) {
        case op_CHAR:
          if ((icase ? uint32_t(tool::to_lower(char32_t(c))) : c) == t.x) return true;
          break;
        case op_ANY:
          if (!is_line_end(c)) return true;
          break;
        case op_SET:
          charge(p.sets[t.x].items.size());
          if (p.set_test(t.x, c)) return true;
          break;
        case op_NSET:
          charge(p.sets[t.x].items.size());
          if (!p.set_test(t.x, c)) return true;
          break;
        default: return true;
      }
    }
    return false;
  }

  // The next start position from pos at which a match may begin, or `stop`. Positions follow
  // character boundaries and end after a NUL, as the search loop steps.
  uint32_t next_candidate(uint32_t pos) {
    if (p.first_tests.empty()) return pos;
    if (p.scan_char) {
      char16_t want = char16_t(p.scan_char);
      while (pos < length && text[pos] != want && text[pos] != 0) ++pos;
      return pos < length && text[pos] == want ? pos : stop;
    }
    for (;;) {
      if (pos >= length || !steps_left) return stop;
      if (first_test(pos)) return pos;
      if (text[pos] == 0) return stop;
      pos += code_length(pos);
    }
  }

  bool push(uint32_t pc, uint32_t pos, const uint32_t* regs) {
    if (stack.size() + stride > max_words) {
      outcome = re_limit;
      return false;
    }
    try {
      stack.push_back(pc);
      stack.push_back(pos);
      stack.insert(stack.end(), regs, regs + regs_count);
    } catch (const std::bad_alloc&) {
      std::fputs("re_match: no memory for thread!\n", stderr);
      outcome = re_no_memory;
      return false;
    }
    return true;
  }

  bool set_char(uint32_t set, uint32_t pos, uint32_t& next, bool negated) {
    if (pos >= length) return false;
    uint32_t c = code_at(pos, next);
    if (c == 0) return false;
    if (c >= 128) charge(p.sets[set].items.size());
    return p.set_test(set, c) != negated;
  }

  // Work beyond one step: the budget only shrinks (a later check reports the limit).
  void charge(uint64_t extra) { steps_left = extra < steps_left ? steps_left - extra : 0; }

  bool backref(uint32_t g, uint32_t& pos, const uint32_t* regs) {
    uint32_t from = regs[g * 2], to = regs[g * 2 + 1];
    if (from == re_unset || to == re_unset || to <= from) return true;
    charge((to - from) / 16);
    if (!icase) {
      uint32_t n = 0;
      while (from + n < to && text[from + n] != 0) ++n;
      if (n > length - pos) return false;
      for (uint32_t i = 0; i < n; ++i)
        if (text[from + i] != text[pos + i]) return false;
      pos += n;
      return true;
    }
    uint32_t at = pos;
    while (from < to && text[from] != 0) {
      if (at >= length) return false;
      uint32_t next_from, next_at;
      uint32_t a = code_at(from, next_from), b = code_at(at, next_at);
      if (tool::to_lower(char32_t(a)) != tool::to_lower(char32_t(b))) return false;
      from = next_from;
      at = next_at;
    }
    pos = at;
    return true;
  }

  bool word_before(uint32_t pos) const { return pos > 0 && re_is_word(code_before(pos)); }
  bool word_at(uint32_t pos) const {
    uint32_t next;
    return pos < length && re_is_word(code_at(pos, next));
  }

  // Runs from pc until a MATCH (true, regs hold the winning thread) or until every thread saved
  // since this call failed (false; `outcome` tells a limit from a plain failure).
  bool run(uint32_t pc, uint32_t pos, uint32_t* regs) {
    const size_t base = stack.size();
    const uint32_t counters = uint32_t(p.group_count) * 2;
    for (;;) {
      if (!steps_left--) {
        outcome = re_limit;
        stack.resize(base);
        return false;
      }
      const re_instr& in = p.code[pc];
      bool ok = true;
      uint32_t next = pos;
      switch (in.op) {
        case op_MATCH: stack.resize(base); return true;
        case op_ANY:
          ok = pos < length && !is_line_end(code_at(pos, next)) && text[pos] != 0;
          break;
        case op_ANYCHAR: ok = pos < length && text[pos] != 0 && (code_at(pos, next), true); break;
        case op_BOL: ok = pos == 0 || (multiline && is_line_end(text[pos - 1])); break;
        case op_EOL: ok = pos == length || (multiline && is_line_end(text[pos])); break;
        case op_END: ok = pos == length; break;
        case op_CHAR:
          if (pos >= length) {
            ok = false;
          } else {
            uint32_t c = code_at(pos, next);
            ok = (icase ? uint32_t(tool::to_lower(char32_t(c))) : c) == in.x;
          }
          break;
        case op_JMP: pc = in.x; continue;
        case op_LOOKAHEAD:
          ok = run(in.x, pos, regs);
          if (outcome != re_no_match) return unwind(base);
          if (ok) {
            pc = in.y;
            continue;
          }
          break;
        case op_NLOOKAHEAD: {
          std::vector<uint32_t> scratch(regs, regs + regs_count);
          ok = !run(in.x, pos, scratch.data());
          if (outcome != re_no_match) return unwind(base);
          if (ok) {
            pc = in.y;
            continue;
          }
          break;
        }
        case op_SAVE_START: regs[in.x * 2] = pos; break;
        case op_SAVE_END: regs[in.x * 2 + 1] = pos; break;
        case op_BACKREF: ok = backref(in.x, next, regs); break;
        case op_COUNT_INIT:
          regs[counters + in.slot * 2] = in.x;
          regs[counters + in.slot * 2 + 1] = in.y;
          break;
        case op_COUNT: {
          uint32_t& minimum = regs[counters + in.slot * 2];
          uint32_t& optional = regs[counters + in.slot * 2 + 1];
          if (minimum > 0) {
            --minimum;
            pc += 2;
          } else if (optional > 0) {
            --optional;
            pc += 1;
          } else {
            pc = in.x;
          }
          continue;
        }
        case op_SET: ok = set_char(in.x, pos, next, false); break;
        case op_NSET: ok = set_char(in.x, pos, next, true); break;
        case op_SPLIT:
          if (!push(in.y, pos, regs)) return unwind(base);
          pc = in.x;
          continue;
        case op_WORDB: ok = word_before(pos) != word_at(pos); break;
        case op_NWORDB: ok = word_before(pos) == word_at(pos); break;
      }
      if (ok) {
        pos = next;
        ++pc;
        continue;
      }
      if (stack.size() == base) return false;
      const uint32_t* top = stack.data() + stack.size() - stride;
      pc = top[0];
      pos = top[1];
      std::copy(top + 2, top + stride, regs);
      stack.resize(stack.size() - stride);
    }
  }

  bool unwind(size_t base) {
    stack.resize(base);
    return false;
  }
};

}  // namespace

int re_program::match(const char16_t* start, const char16_t* end, re_result& result,
                      const re_limits& limits, uint64_t* steps_used) const {
  matcher m(*this, start, end, limits);
  int outcome = m.search(result);
  uint64_t budget = budget_of(limits, uint32_t(end - start));
  if (steps_used) *steps_used = outcome == re_limit ? budget : m.steps_spent(budget);
  return outcome;
}

void re_program::plan_first_scan() {
  scan_char = 0;
  first_ascii[0] = first_ascii[1] = ~uint64_t(0);
  first_non_ascii = true;
  if (first_tests.empty()) return;
  bool icase = flags & re_ignore_case;
  const re_instr& only = first_tests[0];
  if (first_tests.size() == 1 && only.op == op_CHAR && !icase && only.x != 0 && only.x < 0x10000 &&
      (only.x < 0xD800 || only.x >= 0xE000)) {
    scan_char = only.x;
    return;
  }
  first_ascii[0] = first_ascii[1] = 0;
  first_non_ascii = false;
  for (const re_instr& t : first_tests) {
    for (uint32_t c = 0; c < 128; ++c) {
      bool hit = false;
      switch (t.op) {
        case op_CHAR: hit = (icase ? uint32_t(tool::to_lower(char32_t(c))) : c) == t.x; break;
        case op_ANY: hit = c != 0 && !is_line_end(c); break;
        case op_SET: hit = c != 0 && set_test(t.x, c); break;
        case op_NSET: hit = c != 0 && !set_test(t.x, c); break;
        default: hit = true;
      }
      if (hit) first_ascii[c >> 6] |= uint64_t(1) << (c & 63);
    }
    if (t.op != op_CHAR || (icase ? re_has_non_ascii_preimage(t.x) : t.x >= 128))
      first_non_ascii = true;
  }
}

}  // namespace vks
