// Line-breakpoint bytes, bidi levels and script runs of paragraphs.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include <unicode/uscript.h>

#include "pal/text/analysis.h"

namespace {

using namespace pal::text;

std::vector<uint8_t> breaks(const std::u16string& s, const char* locale = "en") {
  std::vector<uint8_t> b(s.size());
  EXPECT_TRUE(line_breakpoints(s.data(), s.size(), locale, b.data()));
  return b;
}

TEST(LineBreakpoints, BoundariesWhiteSpaceAndHardBreaks) {
  auto b = breaks(u"ab cd\ne\u00ADf");
  // Start may not break, end must.
  EXPECT_EQ(break_before(b[0]), may_not_break);
  EXPECT_EQ(break_after(b.back()), must_break);
  // Inside a word: may-not on both sides.
  EXPECT_EQ(break_after(b[0]), may_not_break);
  EXPECT_EQ(break_before(b[1]), may_not_break);
  // After "ab " the next word may start.
  EXPECT_EQ(break_after(b[2]), can_break);
  EXPECT_EQ(break_before(b[3]), can_break);
  EXPECT_EQ(b[2] & 16, 16);  // white space
  EXPECT_EQ(b[0] & 16, 0);
  // After the line feed: must break.
  EXPECT_EQ(break_after(b[5]), must_break);
  EXPECT_EQ(break_before(b[6]), must_break);
  EXPECT_EQ(b[7] & 32, 32);  // soft hyphen
  EXPECT_EQ(break_after(b[7]), can_break);
}

TEST(LineBreakpoints, EmptyAndOneCharacter) {
  EXPECT_TRUE(line_breakpoints(u"", 0, "en", nullptr));
  auto b = breaks(u"x", "");
  EXPECT_EQ(break_before(b[0]), may_not_break);
  EXPECT_EQ(break_after(b[0]), must_break);
}

TEST(LineBreakpoints, KeptIteratorsForgetTheLastText) {
  // Each thread keeps one iterator per locale: answers never depend on the text before.
  const std::u16string a = u"one two\nthree \u76F4\u9AA8\u3063\u3066", b = u"x";
  const char* locales[] = {"en", "ja-JP", "zh_TW", ""};
  std::vector<std::vector<uint8_t>> first;
  for (const char* l : locales) first.push_back(breaks(a, l));
  for (int round = 0; round < 2; ++round)
    for (size_t i = 0; i < 4; ++i) {
      breaks(b, locales[(i + 1) % 4]);
      EXPECT_EQ(breaks(a, locales[i]), first[i]) << locales[i];
    }
  std::vector<uint8_t> other;
  std::thread([&] { other = breaks(a, "en"); }).join();
  EXPECT_EQ(other, first[0]);
}

TEST(BidiLevels, RightToLeftTextGetsOddLevels) {
  std::u16string s = u"ab \u05D0\u05D1 12";
  std::vector<uint8_t> ltr(s.size()), rtl(s.size());
  ASSERT_TRUE(bidi_levels(s.data(), s.size(), false, ltr.data()));
  ASSERT_TRUE(bidi_levels(s.data(), s.size(), true, rtl.data()));
  EXPECT_EQ(ltr[0], 0);
  EXPECT_EQ(ltr[3] & 1, 1);
  EXPECT_EQ(rtl[0], 2);  // Latin inside a right-to-left paragraph
  EXPECT_EQ(rtl[3], 1);
  // Lone surrogates and bidi controls are resolved without failing.
  std::u16string odd = u"\xD800x\u202E\u05D0\u202C\xDC00";
  std::vector<uint8_t> l(odd.size());
  EXPECT_TRUE(bidi_levels(odd.data(), odd.size(), false, l.data()));
}

TEST(ScriptRuns, NeutralsJoinAndControlsStandApart) {
  std::u16string s = u"Hi, \u05E9\u05DC\u05D5\u05DD! \u76F4\U0001F600\nok";
  struct run {
    size_t start, length;
    uint16_t script;
    bool nv;
  };
  std::vector<run> runs;
  script_runs(s.data(), s.size(),
              [&](size_t a, size_t n, uint16_t sc, bool nv) { runs.push_back({a, n, sc, nv}); });
  ASSERT_EQ(runs.size(), 5u);
  EXPECT_EQ(runs[0].script, USCRIPT_LATIN);
  EXPECT_EQ(runs[0].length, 4u);  // "Hi, "
  EXPECT_EQ(runs[1].script, USCRIPT_HEBREW);
  EXPECT_EQ(runs[2].script, USCRIPT_HAN);  // the emoji joins the Han run
  EXPECT_TRUE(runs[3].nv);
  EXPECT_EQ(runs[3].length, 1u);
  EXPECT_EQ(runs[4].script, USCRIPT_LATIN);
  size_t total = 0;
  for (auto& r : runs) total += r.length;
  EXPECT_EQ(total, s.size());
}

}  // namespace
