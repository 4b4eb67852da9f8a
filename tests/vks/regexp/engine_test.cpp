// The pattern compiler and matcher: error codes, the program's search loop, leftmost-first
// choice, classes and case, line ends, NUL, counted loops kept in the matcher's state and the
// limits that end runaway matches.
#include <gtest/gtest.h>

#include <string>

#include "vks/regexp/re_program.h"

namespace vks {
namespace {

std::u16string wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }

// "error N", "no", "limit", or the group ranges "s-e" (unset "-") separated by spaces.
std::string describe(int outcome, const re_result& r) {
  if (outcome == re_limit) return "limit";
  if (outcome != re_matched) return "no";
  std::string out;
  for (int g = 0; g < r.count; ++g) {
    if (g) out += ' ';
    if (r.groups[g].start == re_unset) out += '-';
    else out += std::to_string(r.groups[g].start) + "-" + std::to_string(r.groups[g].end);
  }
  return out;
}

std::string run(const std::u16string& pattern, const std::u16string& text, int flags = 0,
                const re_limits& limits = re_limits()) {
  std::unique_ptr<re_program> p;
  int code = re_compile(pattern.data(), pattern.size(), flags, p);
  if (code) return "error " + std::to_string(code);
  re_result r;
  return describe(p->match(text.data(), text.data() + text.size(), r, limits), r);
}
std::string run(const std::string& pattern, const std::string& text, int flags = 0) {
  return run(wide(pattern), wide(text), flags);
}

int compile_code(const std::u16string& pattern) {
  std::unique_ptr<re_program> p;
  int code = re_compile(pattern.data(), pattern.size(), 0, p);
  EXPECT_EQ(code == 0, p != nullptr);
  return code;
}

struct error_row {
  const char* pattern;
  int code;
};

TEST(RegexpCompile, ErrorCodesAndTexts) {
  const error_row rows[] = {
      {"a{1x}", 1},    {"a{", 1},       {"a{}", 1},        {"\\xZZ", 2},   {"\\x4", 2},
      {"\\u12g4", 2},  {"ab\\", 4},     {"\\c", 4},        {"*a", 5},      {"a**", 5},
      {"a*??", 5},     {"^*", 5},       {"a$+", 5},        {"\\b?", 5},    {"\\0*", 5},
      {"(?<n>a)", 5},  {"a|{", 5},      {"(ab", 6},        {"((a)", 6},    {"ab)", 7},
      {"a{65535}", 8}, {"a{1,70000}", 8}, {"(a*)*", 9},    {"(a*)+?", 9},  {"(?:a?)+", 9},
      {"(\\b)*", 9},   {"[z-a]", 10},   {"[abc", 11},      {"[a\\", 11},   {"(a\\1)", 12},
      {"\\1(a)", 12},  {"(a)\\2", 12},  {"a{3,2}", 14},    {"(a*){2}", 0}, {"a{2,0}", 0},
      {"a{,2}", 0},    {"[]", 0},       {"a{65534}", 0},   {"]}-,", 0},
  };
  for (const error_row& r : rows) EXPECT_EQ(compile_code(wide(r.pattern)), r.code) << r.pattern;
  EXPECT_STREQ(re_error_text(0), "no error");
  EXPECT_STREQ(re_error_text(9), "infinite loop empty string");
  EXPECT_STREQ(re_error_text(15), "bad character after $");
  EXPECT_STREQ(re_error_text(16), "invalid error code");
}

TEST(RegexpCompile, GroupAndNestingLimits) {
  std::string groups;
  for (int i = 0; i < 63; ++i) groups += "(a)";
  EXPECT_EQ(compile_code(wide(groups)), 0);
  EXPECT_EQ(compile_code(wide(groups + "(a)")), 13);
  // Parsing and lookahead matching recurse per level: past 256 levels compilation refuses.
  for (const char* open : {"(?:", "(?=", "(?!"}) {
    std::string deep, too_deep;
    for (int i = 0; i < 256; ++i) deep = open + deep + ")";
    too_deep = std::string(open) + deep + ")";
    EXPECT_EQ(compile_code(wide(deep)), 0) << open;
    EXPECT_EQ(compile_code(wide(too_deep)), 5) << open;
  }
  std::string huge;
  for (int i = 0; i < 100000; ++i) huge += "(?:";
  EXPECT_EQ(compile_code(wide(huge)), 5);
}

TEST(RegexpCompile, ProgramBeginsWithTheSearchLoop) {
  std::unique_ptr<re_program> p;
  std::u16string pattern = u"a(b)";
  ASSERT_EQ(re_compile(pattern.data(), pattern.size(), 0, p), 0);
  EXPECT_EQ(re_listing(*p),
            "0 SPLIT 3 1\n1 ANYCHAR\n2 JMP 0\n3 SAVE_START 0\n4 CHAR 97\n5 SAVE_START 1\n"
            "6 CHAR 98\n7 SAVE_END 1\n8 SAVE_END 0\n9 MATCH\n");
  EXPECT_EQ(p->group_count, 2);
  pattern = u"x{2,3}?";
  ASSERT_EQ(re_compile(pattern.data(), pattern.size(), 0, p), 0);
  EXPECT_EQ(re_listing(*p),
            "0 SPLIT 3 1\n1 ANYCHAR\n2 JMP 0\n3 SAVE_START 0\n4 COUNT_INIT 2 1\n5 COUNT 9\n"
            "6 SPLIT 9 7\n7 CHAR 120\n8 JMP 5\n9 SAVE_END 0\n10 MATCH\n");
}

struct match_row {
  const char* pattern;
  const char* text;
  const char* found;
  int flags = 0;
};

TEST(RegexpMatch, Quantifiers) {
  const match_row rows[] = {
      {"a{2,0}", "aaaa", "0-4"},   {"a{2,0}", "a", "no"},          {"a{,2}", "aaa", "0-2"},
      {"ba{,2}", "b", "0-1"},      {"a{2}", "aaa", "0-2"},         {"a{2,3}?", "aaaa", "0-2"},
      {"a{0}b", "ab", "1-2"},      {"(a*){2}", "aaa", "0-3 3-3"},  {"a+?", "aaa", "0-1"},
      {"a*?b", "aab", "0-3"},      {"(?:ab){2,}", "abababx", "0-6"}, {"(?:ab){2,}?", "ababab", "0-4"},
      {"x(?:a|b){1,2}?y", "xaby", "0-4"},
  };
  for (const match_row& r : rows) EXPECT_EQ(run(r.pattern, r.text, r.flags), r.found) << r.pattern;
}

// Loop counters belong to the thread being run: a backtrack restores them with the rest.
TEST(RegexpMatch, CountersAreRestoredOnBacktracking) {
  EXPECT_EQ(run("^(?:ab|a){2}b$", "ab"), "no");
  EXPECT_EQ(run("^(?:ab|a){2}b$", "aab"), "0-3");
  EXPECT_EQ(run("^(?:ab|a){2}b$", "abb"), "no");
  EXPECT_EQ(run("^(?:ab|a){2}b$", "abab" "b"), "0-5");
  // Nested counted loops each keep their own pair.
  EXPECT_EQ(run("^(?:(?:x){2}y){3}$", "xxyxxyxxy"), "0-9");
  EXPECT_EQ(run("^(?:(?:x){2}y){3}$", "xxyxxyxy"), "no");
  // One program serves matches in turn: nothing of the first run is left for the second.
  std::unique_ptr<re_program> p;
  std::u16string pat = u"^(?:a|b){3}$";
  ASSERT_EQ(re_compile(pat.data(), pat.size(), 0, p), 0);
  re_result r;
  std::u16string t1 = u"ab", t2 = u"abb";
  EXPECT_NE(p->match(t1.data(), t1.data() + t1.size(), r), re_matched);
  EXPECT_EQ(p->match(t2.data(), t2.data() + t2.size(), r), re_matched);
}

TEST(RegexpMatch, LeftmostFirstByBranchPriority) {
  const match_row rows[] = {
      {"a|ab", "ab", "0-1"},          {"ab|a", "ab", "0-2"},         {"(a|ab)(c|bcd)", "abcd", "0-4 0-1 1-4"},
      {"x*", "ab", "0-0"},            {"b", "abcb", "1-2"},          {"(a)|(b)", "b", "0-1 - 0-1"},
      {"(?:(a)|b)+", "ab", "0-2 0-1"}, {"(a)\\1", "aa", "0-2 0-1"},  {"(a)\\1", "ab", "no"},
      {"(a)?\\1b", "b", "0-1 -"},     {"(?=(a))a", "a", "0-1 0-1"},  {"(?!(a)b)a", "ac", "0-1 -"},
      {"a(?=b)", "acab", "2-3"},      {"a(?!b)", "abac", "2-3"},
  };
  for (const match_row& r : rows) EXPECT_EQ(run(r.pattern, r.text, r.flags), r.found) << r.pattern;
}

TEST(RegexpMatch, ClassesByGeneralCategory) {
  const match_row rows[] = {
      {"\\s", "a\tb c", "3-4"},
      {"\\w+", "_ab_", "1-3"},             {"\\W", "ab_", "2-3"},      {"[\\a]+", "ab12", "0-2"},
      {"[\\A]+", "ab12", "2-4"},           {"\\a", "1a", "1-2"},       {"\\d+", "x42y", "1-3"},
      {"[^\\d]", "12x", "2-3"},            {"[\\D]", "12x", "2-3"},    {"\\bcat", "cat", "0-3"},
      {"\\Bat", "at cat", "4-6"},          {"a\\b", "a_", "no"},        {"[a\\d-]+", "a1-b", "0-3"},
      {"[a-]", "-", "0-1"},                {"[a-]", "a", "0-1"},       {"[]", "abc", "no"},
      {"[^]", "abc", "0-1"},               {"[\\b]", "a\bb", "1-2"},
  };
  for (const match_row& r : rows) EXPECT_EQ(run(r.pattern, r.text, r.flags), r.found) << r.pattern;
  // Outside ASCII: Arabic-Indic digits are \d, a no-break space \s, accented letters \w and \a.
  EXPECT_EQ(run(u"\\d", u"x\u0663"), "1-2");
  EXPECT_EQ(run(u"\\s", u"\t\u00a0"), "1-2");
  EXPECT_EQ(run(u"\\w", u"_\u00e9"), "1-2");
  EXPECT_EQ(run(u"[\\a]", u"1\u00e9"), "1-2");
  EXPECT_EQ(run(u"\\b\u00e9", u"\u00e9"), "0-1");
}

TEST(RegexpMatch, IgnoreCaseThroughLowerCaseMapping) {
  const match_row rows[] = {
      {"ABC", "xabc", "1-4", re_ignore_case},   {"abc", "ABC", "0-3", re_ignore_case},
      {"[A-C]+", "xcBa", "1-4", re_ignore_case}, {"[^a-c]", "ABCd", "3-4", re_ignore_case},
      {"(a)\\1", "aA", "0-2 0-1", re_ignore_case}, {"abc", "ABC", "no"},
  };
  for (const match_row& r : rows) EXPECT_EQ(run(r.pattern, r.text, r.flags), r.found) << r.pattern;
  // The Kelvin sign lower-cases to k: a range holding K or k matches it, and k matches it.
  EXPECT_EQ(run(u"k", u"\u212a", re_ignore_case), "0-1");
  EXPECT_EQ(run(u"[j-l]", u"\u212a", re_ignore_case), "0-1");
  EXPECT_EQ(run(u"[\u212a]", u"K", re_ignore_case), "0-1");
  EXPECT_EQ(run(u"[\u00c0-\u00de]+", u"\u00e9\u00c9", re_ignore_case), "0-2");
  EXPECT_EQ(run(u"[j-l]", u"\u212a"), "no");
}

TEST(RegexpMatch, LineEndsNulAndSurrogates) {
  const match_row rows[] = {
      {"a.c", "a\nc", "no"},        {"a.c", "a\rc", "no"},        {"^b", "a\nb", "no"},
      {"^b", "a\nb", "2-3", re_multiline}, {"a$", "a\nb", "no"},  {"a$", "a\rb", "0-1", re_multiline},
      {"^b", "a\rb", "2-3", re_multiline}, {"b\\0", "b\n", "no"}, {"b\\0", "ab", "1-2"},
  };
  for (const match_row& r : rows) EXPECT_EQ(run(r.pattern, r.text, r.flags), r.found) << r.pattern;
  EXPECT_EQ(run(u"a.c", u"a\u2028c"), "no");
  EXPECT_EQ(run(u"a.c", u"a\u2029c"), "no");
  EXPECT_EQ(run(u"^b", u"a\u2028b", re_multiline), "2-3");
  // No match is looked for past a NUL, and . does not match one; \x00 does.
  std::u16string nul_c(u"a\0c", 3);
  EXPECT_EQ(run(u"a.c", nul_c), "no");
  EXPECT_EQ(run(u"c", nul_c), "no");
  EXPECT_EQ(run(u"[c]", nul_c), "no");
  EXPECT_EQ(run(u"a\\x00c", nul_c), "0-3");
  EXPECT_EQ(run(u"a\\u0000", nul_c), "0-2");
  // A surrogate pair is one character to ., to sets and to the search loop.
  EXPECT_EQ(run(u"^.$", u"\U0001F600"), "0-2");
  EXPECT_EQ(run(u"[\U0001F600-\U0001F64F]", u"a\U0001F610"), "1-3");
  EXPECT_EQ(run(u"\U0001F600+", u"\U0001F600\U0001F600"), "0-4");
  EXPECT_EQ(run(u"\\uDE00", u"\U0001F600"), "no");  // never inside a pair
}

TEST(RegexpMatch, EscapedValuesAreAlwaysLiterals) {
  const match_row rows[] = {
      {"a\\x2A", "aaa a*", "4-6"}, {"\\x28a\\x29", "(a)", "0-3"}, {"\\u005B", "[", "0-1"},
      {"\\cJ", "a\nb", "1-2"},     {"\\q\\.", "q.", "0-2"},        {"[\\x5d]", "]", "0-1"},
      {"\\x7C", "a|b", "1-2"},     {"a\\x7Bb", "a{b", "0-3"},
  };
  for (const match_row& r : rows) EXPECT_EQ(run(r.pattern, r.text, r.flags), r.found) << r.pattern;
}

TEST(RegexpMatch, TextStartIsTheSearchStart) {
  std::u16string text = u"ab\nab";
  std::unique_ptr<re_program> p;
  std::u16string pat = u"^a";
  ASSERT_EQ(re_compile(pat.data(), pat.size(), 0, p), 0);
  re_result r;
  ASSERT_EQ(p->match(text.data() + 3, text.data() + text.size(), r), re_matched);
  EXPECT_EQ(r.groups[0].start, 0u);
  pat = u"\\bb";
  ASSERT_EQ(re_compile(pat.data(), pat.size(), 0, p), 0);
  ASSERT_EQ(p->match(text.data() + 1, text.data() + text.size(), r), re_matched);
  EXPECT_EQ(r.groups[0].start, 0u);
}

// Exponential backtracking ends at the step bound; deep saved-thread stacks at the state bound.
TEST(RegexpMatch, LimitsEndRunawayMatches) {
  std::u16string as(40, u'a');
  EXPECT_EQ(run(u"(a|aa)*c", as), "limit");
  EXPECT_EQ(run(u"(a|aa)*c", u"aaaaac"), "0-6 4-5");
  re_limits few;
  few.states = 100;
  std::u16string long_run(500, u'a');
  EXPECT_EQ(run(u"a*b", long_run, 0, few), "limit");
  EXPECT_EQ(run(u"a*", long_run, 0, few), "limit");
  few.states = 1000;
  EXPECT_EQ(run(u"a*", long_run, 0, few), "0-500");
  re_limits steps;
  steps.steps = 50;
  steps.steps_per_unit = 0;
  EXPECT_EQ(run(u"b", std::u16string(100, u'a') + u"b", 0, steps), "100-101");
  EXPECT_EQ(run(u"a*b", std::u16string(100, u'a'), 0, steps), "limit");
  // Nested lookaheads count their steps against the same bound.
  EXPECT_EQ(run(u"(?=(a|aa)*c)", as), "limit");
}

// The answers a set keeps for ASCII must be those of walking its items.
TEST(RegexpMatch, AsciiAnswersOfSetsAgreeWithTheItemWalk) {
  const char16_t* sets[] = {u"[a-z]", u"[A-Z0-9_]", u"[^k]", u"[\\d\\a]", u"[\\W\\S]",
                            u"[\u212a]", u"[\u0130]", u"[\u00c0-\u024f]", u"[ -~]", u"[\\D-z]"};
  for (const char16_t* set : sets)
    for (int flags : {0, re_ignore_case}) {
      std::unique_ptr<re_program> p;
      std::u16string pattern = set;
      ASSERT_EQ(re_compile(pattern.data(), pattern.size(), flags, p), 0);
      ASSERT_EQ(p->sets.size(), 1u);
      for (uint32_t c = 1; c < 128; ++c)
        EXPECT_EQ(p->set_test(0, c), p->set_test_slow(0, c))
            << std::string(pattern.begin(), pattern.end()) << " flags " << flags << " code " << c;
    }
}

// A set test that walks a long item list costs steps for that work, so a huge set cannot make
// each step arbitrarily slow.
TEST(RegexpMatch, LongSetWalksCountAgainstTheBudget) {
  std::u16string pattern = u"[" + std::u16string(20000, u'\u00ff') + u"]x";
  re_limits limits;
  limits.steps = 100000;
  limits.steps_per_unit = 0;
  EXPECT_EQ(run(pattern, std::u16string(1000, u'\u00e9'), re_ignore_case, limits), "limit");
  EXPECT_EQ(run(pattern, u"\u00e9\u00ffx", re_ignore_case, limits), "1-3");
}

}  // namespace
}  // namespace vks
