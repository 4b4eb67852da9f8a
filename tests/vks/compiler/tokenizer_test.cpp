// The tokenizer: token codes and values, numbers with units, strings and escapes, names,
// source openings, raw texts and the token-name table.
#include <cmath>

#include "compiler_fixture.h"
#include "vks/compiler/tokens.h"

namespace vks::testing {
namespace {

class Tokens : public Compiler {
 protected:
  // Every token of a text as "code:text@line", joined by spaces; numbers show their value.
  std::string scan(const std::u16string& text, bool name_mode = false) {
    cc->open_source(open(text));
    std::string out;
    for (int t; (t = cc->next_token(name_mode)) != tk_eof;) {
      if (!out.empty()) out += ' ';
      out += std::to_string(t) + ":" + shown(t) + "@" + std::to_string(cc->line_no);
    }
    return out;
  }
  std::string shown(int t) {
    switch (t) {
      case tk_string: return utf8(cc->text);
      case tk_integer: return std::to_string(cc->token_value.get_int());
      case tk_float: {
        char buf[40];
        std::snprintf(buf, sizeof buf, "%g", cc->token_value.get_double());
        return buf;
      }
      case tk_length:
        return std::to_string(cc->token_value.get_length_thousandths()) + "u" +
               std::to_string(cc->token_value.units());
      case tk_angle:
      case tk_duration: {
        char buf[40];
        std::snprintf(buf, sizeof buf, "%.6gu%u", cc->token_value.get_double(), cc->token_value.units());
        return buf;
      }
      default: return cc->ident;
    }
  }
};

TEST_F(Tokens, CodesValuesAndLines) {
  struct row {
    const char16_t* text;
    const char* tokens;
  } rows[] = {
      {u"1..5", "258:1@1 298:..@1 258:5@1"},
      {u"1...5", "258:1@1 342:...@1 258:5@1"},
      {u".5 017", "259:0.5@1 258:17@1"},
      {u"4294967295 4294967296", "258:-1@1 259:4.29497e+09@1"},
      {u"2147483648 00000000004", "258:-2147483648@1 258:4@1"},
      {u"0x1F 0b102 0o17 0xff", "258:31@1 258:2@1 258:2@1 258:15@1 258:255@1"},
      {u"0xFFpx", "332:255000u7@1"},
      {u"10ms 2s 90deg", "334:0.01u1@1 334:2u0@1 333:1.5708u1@1"},
      {u"2cm 1.5em 2ex 3pr 1fx", "332:2000u9@1 332:1500u1@1 332:2000u2@1 332:3000u3@1 332:1000u4@1"},
      {u"1px 1in 1mm 1pt 1pc 1dip", "332:1000u7@1 332:1000u8@1 332:1000u10@1 332:1000u11@1 332:1000u12@1 332:1000u13@1"},
      {u"1vw 1vh 1vmin 1vmax", "332:1000u18@1 332:1000u19@1 332:1000u20@1 332:1000u21@1"},
      {u"1rad 100grad 0.5turn", "333:1u0@1 333:1.5708u2@1 333:3.14159u3@1"},
      {u"1e3 1e+3px 2E-1", "259:1000@1 332:1000000u7@1 259:0.2@1"},
      {u"1e400 1e-400 0e5000", "259:inf@1 259:0@1 259:0@1"},
      {u"a\n  b\n\nc", "257:a@1 257:b@2 257:c@4"},
      {u"if else null void static", "263:if@1 264:else@1 274:null@1 349:void@1 345:static@1"},
      {u"get set of as from extends library constructor",
       "257:get@1 257:set@1 257:of@1 257:as@1 257:from@1 257:extends@1 257:library@1 257:constructor@1"},
      {u"event( event click event \"x\" event ~", "257:event@1 40:(@1 338:event@1 257:click@1 338:event@1 256:x@1 338:event@1 126:~@1"},
      {u"#main-menu #a", "260:main-menu@1 260:a@1"},
      {u"<= == != >= << >> && || ++ -- += -= *= /= %= &= |= ^= <<= >>=",
       "275:@1 276:@1 277:@1 278:@1 279:@1 280:@1 281:@1 282:@1 283:@1 284:@1 "
       "285:@1 286:@1 287:@1 288:@1 289:@1 290:@1 291:@1 292:@1 293:@1 294:@1"},
      {u"=== !== <<< >>> <<<= >>>= ~/ ~% /~ %~ => ?. ?? </",
       "307:@1 308:@1 313:@1 314:@1 315:@1 316:@1 317:@1 318:@1 319:@1 320:@1 340:@1 346:@1 347:@1 348:@1"},
      {u"a /* x\ny */ b // c\nd", "257:a@1 257:b@2 257:d@3"},
      {u"x /* open", "257:x@1"},
      {u"'open", "256:open@1"},
  };
  for (const row& r : rows) EXPECT_EQ(scan(r.text), r.tokens) << utf8(r.text);
}

TEST_F(Tokens, NameModeTakesHyphensAndNegativeNumbers) {
  EXPECT_EQ(scan(u"main-menu -1 -2.5px - x", true),
            "260:main-menu@1 258:-1@1 332:-2500u7@1 45:-@1 260:x@1");
}

TEST_F(Tokens, StringsAndEscapes) {
  struct row {
    const char16_t* text;
    std::u16string value;
  } rows[] = {
      {u"\"\\x41\\u00e9\\101\"", u"A\u00e9A"},
      {u"'\\q\\'\\\\'", u"q'\\"},
      {u"`\\b\\f\\n\\r\\t\\\"\\``", u"\b\f\n\r\t\"`"},
      {u"'\\x\\u'", std::u16string(2, u'\0')},
      {u"'a\nb'", u"a\nb"},
      {u"'emoji \U0001F600'", u"emoji \U0001F600"},
      {u"'ends \\", u"ends \\"},
  };
  for (const row& r : rows) {
    cc->open_source(open(r.text));
    EXPECT_EQ(cc->next_token(), tk_string) << utf8(r.text);
    EXPECT_EQ(cc->text, r.value) << utf8(r.text);
  }
}

TEST_F(Tokens, IdentifiersKeepTheirWholeCharacters) {
  // Two names that differ only above the low byte of one character stay two names.
  EXPECT_EQ(scan(u"\u0101x \u0201x"), "257:\xC4\x81x@1 257:\xC8\x81x@1");
  std::u16string longest(255, u'a');
  EXPECT_EQ(scan(longest), "257:" + std::string(255, 'a') + "@1");
  EXPECT_EQ(message(longest + u"a"), "identifier too long");
  EXPECT_EQ(message(u"#" + longest + u"a"), "identifier is too long");
}

TEST_F(Tokens, UnknownUnitIsAnError) {
  EXPECT_EQ(message(u"3q"), "unrecognized unit <q>");
  EXPECT_EQ(message(u"1emx + 1"), "");  // only the letters of the table are compared
  EXPECT_EQ(message(u"1abcdefghijk"), "unrecognized unit <abcdefghij>");
}

TEST_F(Tokens, SourceOpeningsKeepLineNumbers) {
  EXPECT_EQ(scan(u"\uFEFF#!/usr/bin/vks\nx y\nz"), "257:x@2 257:y@2 257:z@3");
  EXPECT_EQ(scan(u"#a b"), "260:a@1 257:b@1");
  EXPECT_EQ(scan(u"\uFEFFq"), "257:q@1");
  EXPECT_EQ(scan(u"\nq"), "257:q@2");
  cc->open_source(open(u"a\nb"), 10);
  EXPECT_EQ(cc->next_token(), tk_identifier);
  EXPECT_EQ(cc->line_no, 10);
}

TEST_F(Tokens, RawTexts) {
  cc->open_source(open(u"%>\r\n<p>hi</p><% x"));
  EXPECT_EQ(cc->next_token(), tk_text_block);
  EXPECT_EQ(utf8(cc->text), "<p>hi</p>");
  EXPECT_EQ(cc->next_token(), tk_identifier);

  int open_count = 1;
  cc->open_source(open(u"div.item (a) {n} b)"));
  EXPECT_EQ(cc->scan_stringizer_text(open_count), '{');
  EXPECT_EQ(utf8(cc->text), "div.item (a) ");
  cc->open_source(open(u" (p (q)) r"));
  EXPECT_TRUE(cc->scan_stringizer_call());
  EXPECT_EQ(utf8(cc->text), "p (q)");
  cc->open_source(open(u"x"));
  EXPECT_FALSE(cc->scan_stringizer_call());

  cc->open_source(open(u"a &amp; b &unknown; &lt{x}"));
  EXPECT_EQ(cc->scan_markup_text(), '{');
  EXPECT_EQ(utf8(cc->text), "a & b &unknown; <");
  EXPECT_EQ(cc->next_char(), '{');

  int n = 1;
  cc->open_source(open(u"never closed"));
  EXPECT_EQ(error_of([&] { cc->scan_stringizer_text(n); }), 4096);
  cc->open_source(open(u"never closed"));
  EXPECT_EQ(error_of([&] { cc->scan_markup_text(); }), 4096);
}

TEST(TokenNames, TableAsWritten) {
  const char* expected[] = {
      "<string>", "<identifier>", "<integer>", "<float>", "<symbol>", "function", "var", "if",
      "else", "while", "return", "for", "break", "continue", "do", "switch", "case", "default",
      "null", "<=", "==", "!=", ">=", "<<", ">>", "&&", "||", "++", "--", "+=", "-=", "*=", "/=",
      "%=", "&=", "|=", "^=", "<<=", ">>=", "???", "super", "new", "..", "try", "catch",
      "finally", "throw", "typeof", "instanceof", "in", "%>...<%", "===", "!==", "property",
      "const", "include", "like", "<<<", ">>>", "<<<=", ">>>=", "~/", "~%", "/~", "%~", "class",
      "namespace", "assert", "this", "delete", "otherwise", "with", "__FILE__", "__FOLDER__",
      "__LINE__", "__TRACE__", "<length>", "<angle>", "<duration>", "debug", "yield", "await",
      "event", "async", "=>", "let", "...", "import", "export", "static", "?.", "??", "</",
      "void"};
  char buf[8];
  ASSERT_EQ(sizeof expected / sizeof expected[0], size_t(94));
  for (int code = 256; code <= 349; ++code)
    EXPECT_STREQ(token_name(code, buf), expected[code - 256]) << code;
  EXPECT_STREQ(token_name(0, buf), "<eof>");
  EXPECT_STREQ(token_name('(', buf), "(");
}

TEST(TokenNames, KeywordsInSearchOrder) {
  const keyword_entry expected[] = {
      {"function", 261}, {"var", 262}, {"if", 263}, {"else", 264}, {"while", 265},
      {"return", 266}, {"for", 267}, {"break", 268}, {"continue", 269}, {"do", 270},
      {"switch", 271}, {"case", 272}, {"default", 273}, {"null", 274}, {"super", 296},
      {"new", 297}, {"try", 299}, {"catch", 300}, {"finally", 301}, {"throw", 302},
      {"typeof", 303}, {"instanceof", 304}, {"in", 305}, {"property", 309}, {"const", 310},
      {"include", 311}, {"like", 312}, {"class", 321}, {"namespace", 322}, {"this", 324},
      {"assert", 323}, {"delete", 325}, {"otherwise", 326}, {"with", 327}, {"__FILE__", 328},
      {"__FOLDER__", 329}, {"__LINE__", 330}, {"__TRACE__", 331}, {"debug", 335},
      {"yield", 336}, {"await", 337}, {"event", 338}, {"async", 339}, {"let", 341},
      {"...", 342}, {"import", 343}, {"export", 344}, {"void", 349}, {"static", 345}};
  ASSERT_EQ(keyword_count, sizeof expected / sizeof expected[0]);
  for (size_t i = 0; i < keyword_count; ++i) {
    EXPECT_STREQ(keywords[i].word, expected[i].word);
    EXPECT_EQ(keywords[i].code, expected[i].code) << expected[i].word;
  }
}

}  // namespace
}  // namespace vks::testing
