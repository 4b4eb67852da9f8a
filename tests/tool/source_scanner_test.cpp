// Source scanner: token shapes, comments, strings cut by a line feed, hyphenated names, islands
// and the token-start hook.
#include "tool/source_scanner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Every token of a text as "NAME:text", joined by single spaces; an unknown character is
// written as "UNKNOWN(code)".
std::string scan(const std::u16string& text, bool hyphenated = false) {
  tool::text_char_source src(tool::wchars(text.data(), text.size()));
  tool::source_scanner s(src, hyphenated);
  std::string out;
  for (int k; (k = s.next_token()) != tool::source_scanner::tok_end;) {
    if (!out.empty()) out += ' ';
    out += tool::source_scanner::kind_name(k);
    if (std::string(tool::source_scanner::kind_name(k)) == "UNKNOWN") out += "(" + std::to_string(k) + ")";
    out += ':';
    out += tool::string(s.token_text().view()).c_str();
  }
  return out;
}

TEST(SourceScanner, TokenShapes) {
  struct row {
    const char16_t* text;
    bool hyphenated;
    const char* tokens;
  } rows[] = {
      {u"10px 1em 1e+5 1ex", false, "NUMBER-UNIT:10px NUMBER-UNIT:1em NUMBER:1e+5 NUMBER-UNIT:1ex"},
      {u"0x1F 0.5 0X", false, "NUMBER:0x1F NUMBER:0.5 NUMBER:0X"},
      {u"1.2.3", false, "NUMBER:1.2 OPERATOR:. NUMBER:3"},
      {u"a+=b", false, "NAME:a OPERATOR:+= NAME:b"},
      {u"#main-menu", false, "NAME:#main-menu"},
      {u"#main-menu", true, "NAME:#main-menu"},
      {u"main-menu", true, "NAME:main-menu"},
      {u"main-menu", false, "NAME:main OPERATOR:- NAME:menu"},
      {u"a < b", false, "NAME:a UNKNOWN(60): NAME:b"},
      {u"a /", false, "NAME:a OPERATOR:/"},
      {u"f(x, $y_1@!)", false,
       "NAME:f O-PAREN: NAME:x UNKNOWN(44): NAME:$y_1 NAME:@ UNKNOWN(33): C-PAREN:"},
      {u"@media _u \u00E9t\u00E9", false, "NAME:@media NAME:_u NAME:\xC3\xA9t\xC3\xA9"},
      // Comments only where a token starts: inside a run the slash belongs to the run.
      {u"a // note\nb /* x * y */ c", false, "NAME:a COMMENT: NAME:b COMMENT: NAME:c"},
      {u"=/* not a comment", false, "OPERATOR:=/* NAME:not NAME:a NAME:comment"},
      {u"/* open", false, "COMMENT:"},
      {u"x\uFFFFy", false, "NAME:x END-OF-ISLAND: NAME:y"},
      {u"  \t\n ", false, ""},
  };
  for (const row& r : rows)
    EXPECT_EQ(scan(r.text, r.hyphenated), r.tokens) << tool::string(tool::wchars(r.text)).c_str();
}

TEST(SourceScanner, Strings) {
  struct row {
    const char16_t* text;
    const char* tokens;
  } rows[] = {
      {u"'it\\'s' \"a\\tb\"", "STRING:it's STRING:a\tb"},
      {u"\"\\\\ \\q \\b\\f\\n\\r\"", "STRING:\\ q \b\f\n\r"},
      // A line feed before the closing quote: an error with what was read, then the next line.
      {u"\"broken\nnext", "ERROR:broken NAME:next"},
      {u"'a\\\nb'", "STRING:a\nb"},
      {u"'unclosed", "STRING:unclosed"},
      {u"'ends with \\", "STRING:ends with "},
  };
  for (const row& r : rows) EXPECT_EQ(scan(r.text), r.tokens) << tool::string(tool::wchars(r.text)).c_str();
}

TEST(SourceScanner, TokenStartHookAndNames) {
  const std::u16string text = u"  ab (";
  tool::text_char_source src(tool::wchars(text.data(), text.size()));
  tool::source_scanner s(src, false);
  std::vector<int> calls;
  s.token_start = [&](int offset) { calls.push_back(offset); };
  EXPECT_EQ(s.next_token(), tool::source_scanner::tok_name);
  EXPECT_EQ(s.next_token(), tool::source_scanner::tok_open_paren);
  EXPECT_EQ(s.next_token(), tool::source_scanner::tok_end);
  EXPECT_EQ(calls, (std::vector<int>{-1, -1}));

  EXPECT_STREQ(tool::source_scanner::kind_name(258), "COLOR");
  EXPECT_STREQ(tool::source_scanner::kind_name(0), "UNKNOWN");
  EXPECT_STREQ(tool::source_scanner::kind_name('<'), "UNKNOWN");
}

// A source whose text stops at an island end: from there on it answers 0xFFFF every time
// without moving, as an embedded island does until its host moves on. After 64 such answers it
// ends the text, so a scanner that swallows island ends fails instead of running forever.
class island_source : public tool::char_source {
 public:
  explicit island_source(std::u16string t) : text(std::move(t)) {}
  char16_t get_char() override {
    if (at < text.size()) return text[at++];
    return ++island_answers > 64 ? char16_t(0) : char16_t(0xFFFF);
  }

 private:
  std::u16string text;
  size_t at = 0;
  int island_answers = 0;
};

TEST(SourceScanner, IslandEndClosesOpenStringsAndComments) {
  struct row {
    const char16_t* text;
    int kind;
    const char* token_text;
  } rows[] = {
      {u"'open string", tool::source_scanner::tok_string, "open string"},
      {u"\"esc \\", tool::source_scanner::tok_string, "esc "},
      {u"// line comment", tool::source_scanner::tok_comment, ""},
      {u"/* block *", tool::source_scanner::tok_comment, ""},
  };
  for (const row& r : rows) {
    island_source src(r.text);
    tool::source_scanner s(src, false);
    EXPECT_EQ(s.next_token(), r.kind) << tool::string(tool::wchars(r.text)).c_str();
    EXPECT_EQ(tool::string(s.token_text().view()), tool::string(r.token_text));
    EXPECT_TRUE(s.has_pending());
    for (int i = 0; i < 3; ++i) EXPECT_EQ(s.next_token(), tool::source_scanner::tok_end_of_island);
  }
}

TEST(SourceScanner, HeldBackCharacterIsVisible) {
  const std::u16string text = u"ab(";
  tool::text_char_source src(tool::wchars(text.data(), text.size()));
  tool::source_scanner s(src, false);
  EXPECT_FALSE(s.has_pending());
  EXPECT_EQ(s.next_token(), tool::source_scanner::tok_name);
  EXPECT_TRUE(s.has_pending());  // the "(" that ended the name
  EXPECT_EQ(s.next_token(), tool::source_scanner::tok_open_paren);
  EXPECT_FALSE(s.has_pending());
}

}  // namespace
