// The UTF-8 "ANSI"/"OEM" code pages: replacement of ill-formed input without swallowing bytes,
// lone surrogates on the way out, and text that arrives in pieces split inside a sequence.
#include "tool/codepage.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::u16string text(const tool::wstring& s) { return std::u16string(s.c_str(), s.length()); }

TEST(CodePage, AnsiAndOemAreUtf8WithReplacement) {
  struct row { std::string in; std::u16string out; };
  const row rows[] = {
      {"plain", u"plain"},
      {"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", u"\u00e9\u20ac\xD83D\xDE00"},
      {"\xEF\xBB\xBF" "a", u"\uFEFFa"},          // a byte-order mark is text here
      {"a\xC3" "b", u"a\uFFFDb"},                 // the byte after a broken lead is kept
      {"\xE2\x82" "x\x80\xFF", u"\uFFFDx\uFFFD\uFFFD"},
      {"\xC0\xAF", u"\uFFFD"},
      {"\xED\xA0\x80", u"\xD800"},
      {"", u""},
  };
  for (const row& r : rows) {
    tool::chars in(r.in.data(), r.in.size());
    EXPECT_EQ(text(tool::ansi_to_wide(in)), r.out) << testing::PrintToString(r.in);
    EXPECT_EQ(text(tool::from_oem(in)), r.out) << testing::PrintToString(r.in);
  }
  EXPECT_EQ(std::string(tool::wide_to_ansi(u"\u00e9\xD800!").c_str()), "\xC3\xA9\xEF\xBF\xBD!");
  EXPECT_EQ(std::string(tool::to_oem(u"\xD83D\xDE00").c_str()), "\xF0\x9F\x98\x80");
  EXPECT_FALSE(tool::wide_to_ansi(u"").is_defined());
}

TEST(CodePage, PiecesSplitInsideASequence) {
  const std::string whole = "a\xE2\x82\xAC" "b\xF0\x9F\x98\x80" "c\xC3\xA9";
  const std::u16string expected = u"a\u20acb\xD83D\xDE00" u"c\u00e9";
  // Every way of cutting the bytes into three pieces gives the same text.
  for (size_t i = 0; i <= whole.size(); ++i) {
    for (size_t j = i; j <= whole.size(); ++j) {
      tool::codepage_piece_decoder d;
      std::u16string got = text(d.decode(tool::chars(whole.data(), i)));
      got += text(d.decode(tool::chars(whole.data() + i, j - i)));
      got += text(d.decode(tool::chars(whole.data() + j, whole.size() - j)));
      got += text(d.finish());
      EXPECT_EQ(got, expected) << "cut at " << i << " and " << j;
    }
  }
}

TEST(CodePage, PiecesWithBrokenSequences) {
  tool::codepage_piece_decoder d;
  EXPECT_EQ(text(d.decode(tool::chars("x\xE2\x82"))), u"x");
  EXPECT_EQ(text(d.decode(tool::chars("y"))), u"\uFFFDy");  // the held bytes never completed
  EXPECT_EQ(text(d.decode(tool::chars("\xF0\x9F"))), u"");
  EXPECT_EQ(text(d.finish()), u"\uFFFD");
  EXPECT_EQ(text(d.finish()), u"");
  EXPECT_EQ(text(d.decode(tool::chars("\x80z"))), u"\uFFFDz");
}

}  // namespace
