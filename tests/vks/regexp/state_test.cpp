// The match state of a RegExp: searches from lastIndex over a stored input, search-all with its
// empty-match rule, recorded ranges and replacement templates.
#include <gtest/gtest.h>

#include <string>

#include "vks/regexp/regexp_state.h"

namespace vks {
namespace {

std::string ranges_of(const regexp_state& s) {
  std::string out;
  for (const re_range& r : s.ranges) {
    if (!out.empty()) out += ' ';
    out += std::to_string(r.start) + "-" + std::to_string(r.end);
  }
  return out;
}

TEST(RegexpState, CompileStoresFlagsAndErrors) {
  regexp_state s;
  EXPECT_FALSE(s.compile(u"(a", false, false, false));
  EXPECT_EQ(s.error, u"unmatched left parenthesis");
  EXPECT_EQ(s.program, nullptr);
  EXPECT_FALSE(s.exec(u"a"));
  ASSERT_TRUE(s.compile(u"(a|b)", false, true, false));
  EXPECT_TRUE(s.whole_group);
  ASSERT_TRUE(s.compile(u"(a)(b)", false, true, false));
  EXPECT_FALSE(s.whole_group);
  ASSERT_TRUE(s.compile(u"(a)b", false, true, false));
  EXPECT_FALSE(s.whole_group);
}

TEST(RegexpState, GlobalExecContinuesFromLastIndex) {
  regexp_state s;
  ASSERT_TRUE(s.compile(u"a(n)?", false, true, false));
  std::u16string text = u"banana";
  ASSERT_TRUE(s.exec(text));
  EXPECT_EQ(ranges_of(s), "1-3 2-3");
  EXPECT_EQ(s.last_index, 3u);
  ASSERT_TRUE(s.exec(text));
  EXPECT_EQ(ranges_of(s), "3-5 4-5");
  ASSERT_TRUE(s.exec(text));
  EXPECT_EQ(ranges_of(s), "5-6 0-0");  // the unset group records an empty range
  EXPECT_EQ(s.range_text(1), u"");
  EXPECT_FALSE(s.exec(text));
  EXPECT_EQ(s.last_index, 6u);
  EXPECT_TRUE(s.ranges.empty());
  // Another text starts again from 0.
  ASSERT_TRUE(s.exec(u"an"));
  EXPECT_EQ(ranges_of(s), "0-2 1-2");
}

TEST(RegexpState, NonGlobalExecStartsAtZeroAndAnchorsAtTheSearchStart) {
  regexp_state s;
  ASSERT_TRUE(s.compile(u"a", false, false, false));
  ASSERT_TRUE(s.exec(u"xa"));
  ASSERT_TRUE(s.exec(u"xa"));
  EXPECT_EQ(ranges_of(s), "1-2");
  EXPECT_FALSE(s.exec(u"xyz"));
  EXPECT_EQ(s.last_index, 0u);
  // A global search that starts at 2 of "ab\nab" finds ^ there.
  ASSERT_TRUE(s.compile(u"^a", false, true, false));
  std::u16string text = u"ab\nab";
  ASSERT_TRUE(s.exec(text));
  s.last_index = 2;
  EXPECT_FALSE(s.exec(text));  // position 2 holds the line feed
  ASSERT_TRUE(s.compile(u"^\\n", false, true, false));
  EXPECT_FALSE(s.exec(text));
  s.last_index = 2;
  ASSERT_TRUE(s.exec(text));
  EXPECT_EQ(ranges_of(s), "2-3");
}

TEST(RegexpState, ExecAllRecordsEmptyMatchesOnePositionOn) {
  struct row {
    const char16_t* pattern;
    const char16_t* text;
    const char* ranges;
  };
  const row rows[] = {
      {u"x*", u"ab", "1-1"},
      {u"a", u"banana", "1-2 3-4 5-6"},
      {u"x*", u"aaa", "1-1 2-2"},
      {u"[0-9]", u"a1b2c", "1-2 3-4"},
      {u"z", u"abc", ""},
      {u"a", u"", ""},
  };
  for (const row& r : rows) {
    regexp_state s;
    ASSERT_TRUE(s.compile(r.pattern, false, false, false));
    EXPECT_EQ(s.exec_all(r.text), r.ranges[0] != 0);
    EXPECT_EQ(ranges_of(s), r.ranges);
    EXPECT_EQ(s.last_index, 0u);
  }
}

TEST(RegexpState, TemplatesAndRanges) {
  regexp_state s;
  ASSERT_TRUE(s.compile(u"(x)(y)?", false, false, false));
  EXPECT_EQ(s.expand_template(u"[$&]"), u"[]");  // nothing recorded yet
  ASSERT_TRUE(s.exec(u"axyb"));
  struct row {
    const char16_t* tmpl;
    const char16_t* out;
  };
  const row rows[] = {
      {u"$1$", u"x"}, {u"$x", u"x"},     {u"$5", u""},         {u"$$1", u"$1"},
      {u"<$&>", u"<xy>"}, {u"$0-$2", u"xy-y"}, {u"a$", u"a"}, {u"plain", u"plain"},
  };
  for (const row& r : rows) EXPECT_EQ(s.expand_template(r.tmpl), r.out);
  EXPECT_EQ(s.range_start(0), 1u);
  EXPECT_EQ(s.range_end(2), 3u);
  EXPECT_EQ(s.range_start(3), 0u);
  EXPECT_EQ(s.range_text(9), u"");
  ASSERT_TRUE(s.compile(u"(xy)", false, false, false));
  ASSERT_TRUE(s.exec(u"axyb"));
  EXPECT_EQ(s.expand_template(u"$1$"), u"xy");
}

TEST(RegexpState, LimitIsReportedApartFromNoMatch) {
  regexp_state s;
  ASSERT_TRUE(s.compile(u"(a|aa)*c", false, true, false));
  EXPECT_FALSE(s.exec(std::u16string(40, u'a')));
  EXPECT_TRUE(s.limit_hit);
  EXPECT_FALSE(s.exec(u"b"));
  EXPECT_FALSE(s.limit_hit);
  EXPECT_FALSE(s.exec_all(std::u16string(40, u'a')));
  EXPECT_TRUE(s.limit_hit);
}

// Searches made for one operation share one budget: many cheap matches still end at the bound.
TEST(RegexpState, OneBudgetForTheSearchesOfAnOperation) {
  regexp_state s;
  s.limits.steps = 1000;
  s.limits.steps_per_unit = 0;
  ASSERT_TRUE(s.compile(u"a", false, true, false));
  std::u16string many(5000, u'a');
  s.exec_all(many);
  EXPECT_TRUE(s.limit_hit);
  // Single searches each have their own budget.
  for (int i = 0; i < 500; ++i) ASSERT_TRUE(s.exec(many));
  EXPECT_FALSE(s.limit_hit);
  // An operation's budget runs until it is stopped; a nested start keeps the outer one.
  ASSERT_TRUE(s.share_budget(true));
  EXPECT_FALSE(s.share_budget(true));
  bool hit = false;
  for (int i = 0; i < 500 && !hit; ++i) {
    s.exec(many);
    hit = s.limit_hit;
  }
  EXPECT_TRUE(hit);
  EXPECT_TRUE(s.share_budget(false));
  s.last_index = 0;
  EXPECT_TRUE(s.exec(many));
}

}  // namespace
}  // namespace vks
