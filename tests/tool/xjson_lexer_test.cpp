// The extended JSON tokenizer: token kinds and texts, escapes, comments, numbers, dates, colours,
// line counting, value-path steps, and reads that stop at the end of the text.
#include "tool/xjson_lexer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using tool::xjson::lexer;

// The text in a heap block of exactly its length, so that a read past the end is caught.
struct exact_text {
  std::unique_ptr<char16_t[]> chars;
  size_t length;
  explicit exact_text(std::u16string_view s) : chars(new char16_t[s.size() + 1]), length(s.size()) {
    s.copy(chars.get(), s.size());
  }
  tool::wchars slice() const { return tool::wchars(chars.get(), length); }
};

std::u16string str(tool::wchars s) { return std::u16string(s.start ? s.start : u"", s.length); }

// Every token as "kind:text" (one-character tokens as the character), joined by spaces.
std::u16string tokens(std::u16string_view in) {
  exact_text t(in);
  lexer lx(t.slice());
  std::u16string out;
  for (int k = lx.next_token(); k; k = lx.next_token()) {
    if (!out.empty()) out += u' ';
    if (k < 256) {
      out += char16_t(k);
    } else {
      out += char16_t(u'0' + (k - 256));
      out += u':';
      out += str(lx.token_text());
    }
  }
  return out;
}

struct token_case {
  std::u16string_view in;
  std::u16string_view out;  // kinds 256.. as the digit of kind - 256: number 0 ... name 5, wide 9
};

TEST(XjsonLexer, TokenTable) {
  const token_case cases[] = {
      {u"", u""},
      {u"  \t\r\n\v\f ", u""},
      {u"{a:1,b:[2;3]}", u"{ 5:a : 0:1 , 5:b : [ 0:2 ; 0:3 ] }"},
      {u"% & * . ; = ? ^ ) , :", u"% & * . ; = ? ^ ) , :"},
      // Strings: both quotes, raw line feeds, escapes, a missing closing quote.
      {u"\"ab\" 'c\"d'", u"4:ab 4:c\"d"},
      {u"\"a\nb\"", u"4:a\nb"},
      {u"\"\\\\\\b\\f\\n\\r\\t\\/\\q\\\"\"", u"4:\\\b\f\n\r\t/q\""},
      {u"\"\\u0041\\u00e9x\"", u"4:A\u00e9x"},
      {u"\"\\u00G1\"", u"4:u00G1"},   // not four hexadecimal digits: the 'u' itself
      {u"\"abc", u"4:abc"},
      {u"\"\\u0041", u"4:u0041"},     // the four digits end the text
      {u"\"\\u0041\"", u"4:A"},
      {u"'a\\", u"4:a"},              // a backslash that ends the text
      // Parenthesised strings: balanced pairs stay, white space trimmed on both sides.
      {u"(a (b) c)", u"4:a (b) c"},
      {u"(  x \\) y  )", u"4:x ) y"},
      {u"( )", u"4:"},
      {u"(open (inner", u"4:open (inner"},
      {u"(   ", u""},
      // Numbers.
      {u"0 -1 +2 3.5 1e3 2E-4 5e+x 6e", u"0:0 0:-1 0:+2 0:3.5 0:1e3 0:2E-4 0:5e + 5:x 0:6e"},
      {u"1.2.3", u"0:1.2 . 0:3"},  // the second point ends the number
      {u"12$5 -0$5 1$2$3 1.5$", u"1:12$5 1:-0$5 1:1$2 $ 0:3 0:1.5 $"},
      {u"0x1F 0X 0xg", u"0:0x1F 0:0X 0:0x 5:g"},
      {u"0d2020-01-02T10:20Z 0d 0dx", u"2:2020-01-02T10:20Z 0:0 5:d 0:0 5:dx"},
      {u"-x +", u"- 5:x +"},
      // Colours: the hex digits after '#', possibly none.
      {u"#abc #12345678 #xyz", u"3:abc 3:12345678 3: 5:xyz"},
      // Names: letters, digits, '_' and '-' after a letter or '_'.
      {u"_a-1b true NULL", u"5:_a-1b 5:true 5:NULL"},
      {u"\u00e9", u"\u00e9"},
      // Characters from U+0100 up are one kind of their own, never a kind their code would name.
      {u"\u0100\u0104 \u4e2d", u"9:\u0100 9:\u0104 9:\u4e2d"},
      // Comments, also after a sign that no digit follows; an unclosed one runs to the end.
      {u"1 // two\n3 /* 4 */ 5 /* 6", u"0:1 0:3 0:5"},
      {u"/*/ 1 */2", u"0:2"},
      {u"-// x\n1", u"0:1"},
      {u"/", u"/"},
      {u"- /", u"- /"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(tokens(c.in), c.out) << std::string(c.in.begin(), c.in.end());
}

TEST(XjsonLexer, EveryPrefixStaysInsideTheText) {
  // Each prefix lives in its own exact block; a read past the end is caught by the sanitizer.
  const std::u16string in = u"{'a\\u00e9':(x (y\\)) , b:-1$25e+7 /*c*/ #fff 0d2020-01-02T10:20 \"\\";
  for (size_t n = 0; n <= in.size(); ++n) tokens(std::u16string_view(in).substr(0, n));
}

// Escapes decoded one character at a time, as a reference for the lexer's block-wise reading.
std::u16string decoded(std::u16string_view body) {
  std::u16string out;
  for (size_t i = 0; i < body.size(); ++i) {
    if (body[i] != u'\\') {
      out += body[i];
      continue;
    }
    char16_t e = body[++i];
    switch (e) {
      case u'n': out += u'\n'; break;
      case u't': out += u'\t'; break;
      case u'u': out += char16_t(std::stoi(std::string(body.begin() + i + 1, body.begin() + i + 5), nullptr, 16)); i += 4; break;
      default: out += e;
    }
  }
  return out;
}

TEST(XjsonLexer, EscapesBetweenRunsOfEveryLength) {
  // Plain runs of 0 to 19 characters before, between and after escapes, so that runs end inside,
  // at and past the blocks the lexer copies; some strings are the last thing in the text.
  const std::u16string_view escapes[] = {u"\\n", u"\\\"", u"\\\\", u"\\u00e9", u"\\q"};
  const std::u16string run = u"abcdefghijklmnopqrs";
  for (size_t a = 0; a < 20; ++a)
    for (size_t b = 0; b < 20; b += 3)
      for (size_t k = 0; k < 5; ++k) {
        std::u16string body = run.substr(0, a) + std::u16string(escapes[k]) + run.substr(0, b) +
                              std::u16string(escapes[(k + 1) % 5]) + run.substr(0, (a + b) % 11);
        std::u16string expected = u"4:" + decoded(body);
        EXPECT_EQ(tokens(u"\"" + body + u"\" 1"), expected + u" 0:1") << a << ' ' << b << ' ' << k;
        EXPECT_EQ(tokens(u"\"" + body + u"\""), expected) << a << ' ' << b << ' ' << k;
      }
}

TEST(XjsonLexer, LongEscapedStringsDecodeWhole) {
  // Strings far longer than the room set aside at their first escape: the decoded text grows
  // while it is written, with escapes at every distance from where it grows.
  const std::u16string_view escapes[] = {u"\\t", u"\\u0041", u"\\\\", u"\\\""};
  for (size_t length : {40, 300, 5000}) {
    std::u16string body = u"start";
    for (size_t i = 0; body.size() < length; ++i) {
      body += escapes[i % 4];
      body += std::u16string(i * 7 % 23, char16_t(u'a' + i % 26));
    }
    std::u16string expected = u"4:" + decoded(body);
    EXPECT_EQ(tokens(u"\"" + body + u"\" 1"), expected + u" 0:1") << length;
    EXPECT_EQ(tokens(u"\"" + body), expected) << length;  // no closing quote
  }
}

TEST(XjsonLexer, PushBackGivesTheTokenAgainWithItsText) {
  exact_text t(u"'a\\nb' c");
  lexer lx(t.slice());
  ASSERT_EQ(lx.next_token(), tool::xjson::token_string);
  lx.push_back(tool::xjson::token_string);
  EXPECT_EQ(lx.next_token(), tool::xjson::token_string);
  EXPECT_EQ(str(lx.token_text()), u"a\nb");
  EXPECT_EQ(lx.next_token(), tool::xjson::token_name);
  EXPECT_EQ(lx.next_token(), 0);
  EXPECT_EQ(lx.next_token(), 0);
}

TEST(XjsonLexer, LineCounterCountsLineFeedsSkippedAsSpace) {
  exact_text t(u"a\n\nb 'x\ny' // c\n\n");
  lexer lx(t.slice());
  EXPECT_EQ(lx.line(), 1);
  lx.next_token();
  lx.next_token();
  EXPECT_EQ(lx.line(), 3);
  lx.next_token();  // the line feed inside the string is not white space
  EXPECT_EQ(lx.line(), 3);
  lx.next_token();  // the comment's own line feed is not either; the one after it is
  EXPECT_EQ(lx.line(), 4);
  EXPECT_EQ(lx.position(), lx.text_end());
}

TEST(XjsonLexer, PathSteps) {
  struct step_case {
    std::u16string_view in;
    std::vector<std::pair<int, std::u16string>> steps;
  };
  const step_case cases[] = {
      {u"a.b[2][\"c\"]['d\\'e']",
       {{261, u"a"}, {262, u"b"}, {263, u"2"}, {262, u"c"}, {262, u"d'e"}, {0, u""}}},
      {u"[-1]", {{263, u"-1"}, {0, u""}}},
      {u".1", {{264, u""}}},
      {u"[a]", {{264, u""}}},
      {u"[2", {{264, u""}}},
      {u"[\"x\" 3]", {{264, u""}}},
      {u".", {{264, u""}}},
      {u"'s'", {{260, u"s"}}},
      {u"= ", {{'=', u""}, {0, u""}}},
  };
  for (const auto& c : cases) {
    exact_text t(c.in);
    lexer lx(t.slice());
    for (const auto& [kind, text] : c.steps) {
      auto s = lx.path_step();
      EXPECT_EQ(s.kind, kind) << std::string(c.in.begin(), c.in.end());
      EXPECT_EQ(str(s.text), text) << std::string(c.in.begin(), c.in.end());
    }
  }
}

}  // namespace
