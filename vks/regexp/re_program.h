// The regular-expression engine: compiled programs of small instructions over UTF-16 text and
// the backtracking matcher that runs them. All memory is native; nothing touches the script heap.
// A program is read-only once compiled (counted-loop counters live in the matcher's state), so
// one program may serve several matches in turn.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vks {

// Compile flags.
constexpr int re_ignore_case = 2;
constexpr int re_multiline = 4;

// Compile error codes 1-15 (0 is success); re_error_text gives their texts.
enum re_error : int {
  re_ok = 0,
  re_bad_decimal = 1,
  re_bad_hex = 2,
  re_bad_escape = 3,
  re_unterminated_escape = 4,
  re_syntax = 5,
  re_unmatched_left = 6,
  re_unmatched_right = 7,
  re_overflow = 8,
  re_empty_loop = 9,
  re_bad_range = 10,
  re_bad_set = 11,
  re_bad_backref = 12,
  re_too_many_groups = 13,
  re_bad_quantifier = 14,
  re_bad_dollar = 15,
};
const char* re_error_text(int code);  // "invalid error code" above 15

constexpr int re_max_groups = 64;    // group 0 and at most 63 capturing groups
constexpr int re_max_nesting = 256;  // groups and lookaheads inside each other
constexpr uint32_t re_unbounded = 65535;

enum re_opcode : uint8_t {
  op_MATCH,
  op_ANY,
  op_ANYCHAR,
  op_BOL,
  op_CHAR,
  op_EOL,
  op_END,
  op_JMP,
  op_LOOKAHEAD,
  op_NLOOKAHEAD,
  op_SAVE_START,
  op_BACKREF,
  op_COUNT,
  op_COUNT_INIT,
  op_SAVE_END,
  op_SET,
  op_NSET,
  op_SPLIT,
  op_WORDB,
  op_NWORDB,
};

// x and y are jump targets or values (character, group, set, counter minimum and optional
// count); a COUNT and the COUNT_INIT before it also name their counter pair in `slot`.
struct re_instr {
  re_opcode op;
  uint32_t x = 0;
  uint32_t y = 0;
  uint32_t slot = 0;
};

// Class codes of set items: above every code point, so no range can be mistaken for one.
enum re_class : uint32_t {
  cls_digit = 0x110000,
  cls_not_digit,
  cls_space,
  cls_not_space,
  cls_word,
  cls_not_word,
  cls_alpha,
  cls_not_alpha,
};

// One set item: a range first..last, or a class item (last < first, first a class code).
struct re_set_item {
  uint32_t first;
  uint32_t last;
};

struct re_set {
  std::vector<re_set_item> items;
  uint64_t ascii[2] = {0, 0};  // the answers for code points below 128, decided at compile time
};

// What the matcher may spend on one match before it gives up with re_limit.
struct re_limits {
  // Instructions executed, nested lookahead matches included; a set test walking a long item
  // list and a long back reference count extra steps for their work.
  uint64_t steps = 10'000'000;
  // and as many more per character searched, so that long texts with ordinary patterns fit
  // while the total stays proportional to the text
  uint32_t steps_per_unit = 64;
  uint32_t states = 1'000'000;   // alternatives saved at once
  uint64_t state_bytes = 256u << 20;  // and the memory they take
};

struct re_capture {
  uint32_t start;
  uint32_t end;
};
constexpr uint32_t re_unset = 0xFFFFFFFF;  // both ends of a group that took no part

struct re_result {
  int count = 0;  // the program's group count
  re_capture groups[re_max_groups];
};

// Outcomes of re_program::match.
enum re_outcome : int { re_matched = 0, re_no_match = 1, re_limit = 2, re_no_memory = 3 };

struct re_program {
  std::vector<re_instr> code;
  int group_count = 1;  // 1 + capturing groups
  int flags = 0;
  uint32_t counters = 0;  // counted loops, each with a pair of counters in the matcher's state
  std::vector<re_set> sets;
  // The tests one of which the first character of any match passes (empty: no such list).
  std::vector<re_instr> first_tests;

  // Tries each start position from `start` (also the text start for ^, \b and \B) to the end,
  // stopping after a NUL. Positions in the result count from `start`.
  // `steps_used`, when given, receives the steps the search took (all of them at a limit).
  // The step budget is limits.steps plus limits.steps_per_unit for each unit from start to end.
  int match(const char16_t* start, const char16_t* end, re_result& result,
            const re_limits& limits = re_limits(), uint64_t* steps_used = nullptr) const;

  // Whether code point c passes set s (the set's own answer, before a NSET negates it).
  bool set_test(uint32_t s, uint32_t c) const {
    if (c < 128) return (sets[s].ascii[c >> 6] >> (c & 63)) & 1;
    return set_test_slow(s, c);
  }
  // The same by walking the items: classes by general category, ranges with ignore case by the
  // lower-case mapping of every code they hold.
  bool set_test_slow(uint32_t s, uint32_t c) const;

  // Start-position scanning decided at compile time from first_tests: a single character to
  // look for (0: none), else the first code units below 128 that may begin a match and whether
  // any unit from 128 up may.
  uint32_t scan_char = 0;
  uint64_t first_ascii[2] = {~uint64_t(0), ~uint64_t(0)};
  bool first_non_ascii = true;
  void plan_first_scan();
};

// Compiles UTF-16 pattern text. 0 and the program, or an error code and no program.
int re_compile(const char16_t* pattern, size_t length, int flags,
               std::unique_ptr<re_program>& program);

// Whether a code point is a word character for \b and \B: "_" or a letter or decimal digit.
bool re_is_word(uint32_t c);

// The program as text, one instruction a line ("3 SAVE_START 0"), for tests and diagnostics.
std::string re_listing(const re_program& p);

}  // namespace vks
