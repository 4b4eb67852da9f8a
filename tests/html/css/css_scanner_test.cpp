// The style-sheet scanner: token codes, token texts and line numbers of the value, statement and
// selector readers, comment skipping, raw text up to a delimiter, and line counting over a sheet.
#include "html/css/css_parser.h"

#include <gtest/gtest.h>

#include <string>

namespace {

enum reader { value_reader, statement_reader, selector_reader, words_reader };

std::string narrow(tool::wchars s) {
  std::string r;
  for (char16_t c : s) {
    if (c < 0x80 && c != u'\n')
      r += char(c);
    else if (c == u'\n')
      r += "\\n";
    else
      r += "\\u" + std::to_string(unsigned(c));
  }
  return r;
}

int next(html::css_parser& p, reader r) {
  switch (r) {
    case value_reader: return p.next_token();
    case statement_reader: return p.next_char_token();
    case selector_reader: return p.next_selector_token(false, false);
    case words_reader: return p.next_selector_token(false, true);
  }
  return 0;
}

// Every token up to the end as: `code"text"` for codes from 256 (the attribute operators without
// text), ERR for -1, "_" for a white-space run, the character for the others; "@n" follows a token read on a line other than 1. Each call must advance or end.
std::string scan(const char16_t* text, reader r) {
  tool::wchars src(text);
  html::css_parser p(src, tool::string("test.css"), 1);
  std::string out;
  for (int guard = 0; guard < 500; ++guard) {
    const char16_t* before = p.cur;
    int t = next(p, r);
    if (t == html::css_end) {
      EXPECT_EQ(p.cur, p.end) << narrow(src);
      return out;
    }
    EXPECT_GT(p.cur, before) << narrow(src);
    if (!out.empty()) out += ' ';
    if (t >= html::css_includes && t <= html::css_exact_match)
      out += std::to_string(t);  // operators leave the text as it was
    else if (t >= 256)
      out += std::to_string(t) + '"' + narrow(p.token_text()) + '"';
    else if (t == html::css_space)
      out += '_';
    else if (t == html::css_error)
      out += "ERR";
    else
      out += char(t);
    if (p.line != 1) out += '@' + std::to_string(p.line);
  }
  ADD_FAILURE() << "no end: " << narrow(src);
  return out;
}

struct row {
  reader r;
  const char16_t* text;
  const char* tokens;
};

TEST(CssScanner, ValueTokens) {
  const row rows[] = {
      // numbers: second dot, exponents, units exact and case-sensitive with nothing required after
      {value_reader, u"1.5.3", R"~(265"1.5" 265".3")~"},
      {value_reader, u"1e5 1e+5 1em 1eq 2E-1", R"~(263"1e5" 263"1e+5" 264"1em" 263"1" 256"eq" 263"2E-1")~"},
      {value_reader, u"10PX 10pxx 10pxa", R"~(263"10" 256"PX" 264"10px" 256"x" 264"10px" 256"a")~"},
      {value_reader, u"* 2* 50%% 3% -a +4", R"~(264"*" 264"2*" 264"50%%" 264"3%" 256"-a" 263"+4")~"},
      // "-" before "-", a letter or "_" begins a name; before anything else a number
      {value_reader, u"var(--x) -_a -1px -.5 - x", R"~(278"var" 256"--x" ) 256"-_a" 264"-1px" 265"-.5" 263"-" 256"x")~"},
      {value_reader, u"1s 5ms 90deg .5turn 2grad 2dpi 3dip 1ppx", R"~(266"1s" 266"5ms" 267"90deg" 267".5turn" 267"2grad" 268"2dpi" 264"3dip" 264"1ppx")~"},
      {value_reader, u". x", R"~(ERR 256"x")~"},
      // hex colours: three to eight digits
      {value_reader, u"#abc #ab #abcdefabc", R"~(279"#abc" ERR ERR 256"c")~"},
      {value_reader, u"#12345678;", R"~(279"#12345678" ;)~"},
      // !important exactly
      {value_reader, u"!important ! important !IMPORTANT", R"~(281"important" ERR 256"important" ERR)~"},
      // url() in both forms, calc() balanced, selector() up to the first ")"
      {value_reader, u"url( 'a b.png' ) url( a.png )", R"~(276"a b.png" 276"a.png ")~"},
      {value_reader, u"url('a' x)", R"~(ERR 256"x" ))~"},
      {value_reader, u"calc(1px + (2px * 3)) selector(a(b))", R"~(277"1px + (2px * 3)" 280"a(b" ))~"},
      {value_reader, u"rgb(1,2) f()", R"~(278"rgb" 263"1" , 263"2" ) 278"f" ))~"},  // a call even at the end
      {value_reader, u"f(", R"~(278"f")~"},
      {value_reader, u"calc(1px", R"~(ERR)~"},
      // names, at-names, "~", punctuation
      {value_reader, u"~ a.b @media @ x", R"~(256"~" 256"a.b" 261"media" @ 256"x")~"},
      {value_reader, u"a/b;{}", R"~(256"a" / 256"b" ; { })~"},
      // comments
      {value_reader, u"1px /* a */ /* b */ 2px", R"~(264"1px" 264"2px")~"},
      {value_reader, u"1px//x", R"~(264"1px")~"},
      {value_reader, u"a/**/", R"~(256"a")~"},
      {value_reader, u"/**/", ""},
      {value_reader, u"a /* open", R"~(256"a" / 264"*" 256"open")~"},
      // strings and escapes
      {value_reader, u"'a\\'b' \"c\\\"d\"", R"~(262"a'b" 262"c"d")~"},
      {value_reader, u"\"\\0000411\" x\\41y", R"~(262"A1" 256"xAy")~"},
      {value_reader, u"ab\\a 'x\\Ay'", R"~(256"ab" 256"a" 262"x\ny")~"},
      {value_reader, u"'abc", R"~(ERR)~"},
      {value_reader, u"a\\", R"~(256"a")~"},
      {value_reader, u"1px\n2px", R"~(264"1px" 264"2px"@2)~"},
  };
  for (const row& r : rows) EXPECT_EQ(scan(r.text, r.r), r.tokens) << narrow(r.text);
}

TEST(CssScanner, StatementTokens) {
  const row rows[] = {
      {statement_reader, u"a{b:c;}", R"~(256"a" { 256"b" : 256"c" ; })~"},
      {statement_reader, u"click! hover-on!(x)", R"~(256"click!" 256"hover-on!" ( 256"x" ))~"},
      {statement_reader, u"var(--x) var( --x )", R"~(282"--x" ERR 256"--x" ))~"},
      {statement_reader, u"var(x", R"~(ERR)~"},
      {statement_reader, u"@const x @", R"~(261"const" 256"x" @)~"},
      {statement_reader, u"a/b /* c */ d // e", R"~(256"a" / 256"b" 256"d")~"},
      {statement_reader, u"1px", R"~(ERR 256"px")~"},
      {statement_reader, u"a\n/* \n */ b", R"~(256"a" 256"b"@3)~"},
  };
  for (const row& r : rows) EXPECT_EQ(scan(r.text, r.r), r.tokens) << narrow(r.text);
}

TEST(CssScanner, SelectorTokens) {
  const row rows[] = {
      {selector_reader, u"a.b#c:hover::before", R"~(256"a" 260"b" 257"c" 258"hover" 259"before")~"},
      {selector_reader, u"~= %= |= ^= $= *= == = ~ *",
       "269 _ 270 _ 271 _ 272 _ 273 _ 274 _ 275 _ = _ ~ _ *"},
      {selector_reader, u"[x=y] > b + c, d", R"~([ 256"x" = 256"y" ] _ > _ 256"b" _ + _ 256"c" , _ 256"d")~"},
      {selector_reader, u"<!-- a -->", R"~(_ 256"a" _)~"},
      {selector_reader, u"/* c */a/b", R"~(256"a" / 256"b")~"},
      {selector_reader, u"'q' 12.5 :1 @x", R"~(262"q" _ 263"12" 260"5" _ : 263"1" _ 261"x")~"},
      {selector_reader, u"n-1 -x", R"~(256"n-1" _ - 256"x")~"},
      {words_reader, u"2n+1", R"~(263"2" 256"n" + 263"1")~"},
      {words_reader, u"n-1 odd", R"~(256"n" - 263"1" _ 256"odd")~"},
      {selector_reader, u"a\n b", R"~(256"a" _@2 256"b"@2)~"},
      {selector_reader, u"!", R"~(ERR)~"},
  };
  for (const row& r : rows) EXPECT_EQ(scan(r.text, r.r), r.tokens) << narrow(r.text);
}

TEST(CssScanner, SkipToReturnsTextUpToADelimiter) {
  const char16_t* text = u"screen and\n(x), rest";
  html::css_parser p(tool::wchars(text), tool::string("t.css"), 1);
  EXPECT_EQ(narrow(p.skip_to(u",;")), "screen and\\n(x)");
  EXPECT_EQ(p.line, 2);
  EXPECT_EQ(p.cur, text + 15);
  tool::wchars none = p.skip_to(u";");
  EXPECT_EQ(none.start, nullptr);
  EXPECT_EQ(none.length, 0u);
  EXPECT_EQ(p.cur, p.end);
}

TEST(CssScanner, TokenTextIsNulTerminated) {
  html::css_parser p(tool::wchars(u"longname x"), tool::string("t.css"), 1);
  ASSERT_EQ(p.next_token(), html::css_name);
  ASSERT_EQ(p.next_token(), html::css_name);
  tool::wchars t = p.token_text();
  ASSERT_EQ(t.length, 1u);
  EXPECT_EQ(t.start[1], u'\0');
}

// Line feeds count outside strings and outside url(), calc() and selector() bodies; comments
// count theirs.
TEST(CssScanner, LineCounterOverASheet) {
  const char16_t* sheet =
      u"// heading\n"
      u"a { width: 10px; }\n"
      u"/* two\n"
      u" lines */\n"
      u"b { content: \"x\ny\";\n"
      u"  background: url(\n a.png);\n"
      u"  width: calc(1px\n + 2px) selector(a\n b);\n"
      u"}\n";
  html::css_parser p(tool::wchars(sheet), tool::string("t.css"), 1);
  int b_line = 0, tokens = 0;
  for (int t; (t = p.next_token()) != html::css_end; ++tokens) {
    ASSERT_LT(tokens, 200);
    if (t == html::css_name && p.token_text() == tool::wchars(u"b")) b_line = p.line;
    if (t == html::css_url) {
      EXPECT_EQ(narrow(p.token_text()), "a.png");
    }
  }
  EXPECT_EQ(b_line, 5);
  EXPECT_EQ(p.line, 9);
}

}  // namespace
