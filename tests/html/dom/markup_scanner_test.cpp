// The markup tokenizer: token sequences for tags, shorthand attributes, text, references,
// comments, declarations, raw text and selection marks, and hostile inputs.
#include "html/dom/markup_scanner.h"

#include <gtest/gtest.h>

#include <string>

#include "tool/utf8.h"

namespace {

// UTF-16 units handed out one by one, 0 at the end.
class wide_source : public tool::instream<char16_t> {
 public:
  explicit wide_source(std::u16string s) : text(std::move(s)) {}
  char16_t get() override { return at < text.size() ? text[at++] : 0; }
  std::u16string text;
  size_t at = 0;
};

std::string utf8(tool::wchars w) {
  tool::string s = tool::to_utf8(w);
  return std::string(s.c_str(), s.length());
}

struct dump_options {
  bool word_mode = false;
  bool with_entities = false;
};

// Every token as "code", "code:name", "code:name=value" or "code'text'", blank-separated, up to
// the end of input (at most 200 tokens).
std::string dump(const std::u16string& markup, dump_options opt = {}) {
  wide_source src(markup);
  html::markup_scanner::entity_resolver resolver;
  html::markup_scanner::entity_declaration_sink sink;
  struct table {
    std::string name;
    std::u16string value;
  };
  std::vector<table> defined;
  if (opt.with_entities) {
    resolver = [&defined](tool::chars name, const html::markup_scanner::value_sink& out) {
      for (const table& t : defined)
        if (t.name == std::string(name.start, name.length)) {
          out(tool::wchars(t.value.data(), t.value.size()));
          return true;
        }
      return false;
    };
    sink = [&defined](tool::chars name, tool::wchars value) {
      defined.push_back({std::string(name.start, name.length), std::u16string(value.start, value.length)});
    };
  }
  html::markup_scanner sc(&src, resolver, sink);
  sc.word_mode = opt.word_mode;
  std::string out;
  for (int i = 0; i < 200; ++i) {
    int t = sc.next();
    if (!out.empty()) out += ' ';
    out += std::to_string(t);
    switch (t) {
      case html::markup_scanner::TT_TAG_START:
      case html::markup_scanner::TT_TAG_END:
        out += ':' + std::string(sc.tag_name().start, sc.tag_name().length);
        break;
      case html::markup_scanner::TT_ATTR:
        out += ':' + std::string(sc.attr_name().start, sc.attr_name().length) + '=' + utf8(sc.value_text());
        break;
      case 6: case 7: case 8: case 9: case 10: case 11: case 12:
        out += '\'' + utf8(sc.value_text()) + '\'';
        break;
      default: break;
    }
    if (t == 0) break;
  }
  return out;
}

}  // namespace

struct scan_case {
  const char16_t* markup;
  const char* expected;
};

TEST(MarkupScanner, TokenSequences) {
  const scan_case cases[] = {
      // shorthand attributes
      {u"<div#main.big.red>", "1:div 5:id=main 5:class=big 5:class=red 3 0"},
      {u"<input|text><input!text>", "1:input 5:type=text 3 1:input 5:type=text 3 0"},
      {u"<(user.name)>", "1:output 5:name=user.name 3 0"},
      {u"<b (a(b)c)>", "1:b 5:name=a(b)c 3 0"},
      // text and a lone "<"
      {u"a < b", "6'a ' 6'<' 6' b' 0"},
      {u"a <1", "6'a ' 6'<' 6'1' 0"},
      // attribute forms
      {u"<a href=x/y>", "1:a 5:href=x -1 5:y= 3 0"},
      {u"<a b c=1>", "1:a 5:b= 5:c=1 3 0"},
      {u"<a b = 'q\"r' c=\"s'\">", "1:a 5:b=q\"r 5:c=s' 3 0"},
      {u"<a href=&amp;x>", "1:a 5:href=&amp;x 3 0"},
      {u"<a href=/p/q>", "1:a 5:href=/p -1 5:q= 3 0"},
      {u"<a =v>", "1:a 5:=v 3 0"},
      {u"<br/>", "1:br 4 0"},
      {u"<br / x>", "1:br -1 5:x= 3 0"},
      {u"<a <b>", "1:a -1 5:b= 3 0"},
      {u"<a x=\"open", "1:a -1 0"},
      // end tags
      {u"</div>x", "2:div 6'x' 0"},
      {u"</div >", "-1 6' >' 0"},
      {u"</a<b>", "-1 1:b 3 0"},
      // comments, CDATA, PI, DOCTYPE
      {u"<!--a<b-->c", "7'a<b' 6'c' 0"},
      {u"<!---->", "7'' 0"},
      {u"<![CDATA[<x>]]>", "8'<x>' 0"},
      {u"<?xml v?>t", "9'xml v' 6't' 0"},
      {u"<!doctype html>", "12' html' 0"},
      {u"<!--open", "0"},
      // white space is 9, 10, 12, 13 and 32 but not 11
      {u"<a\tb\nc\fd\re\x0B>", "1:a 5:b= 5:c= 5:d= 5:e\x0B= 3 0"},
      // the end of input inside a name
      {u"<abc", "-1 0"},
      // "<!ENTITY" without a declaration sink is an ordinary tag name
      {u"<!ENTITY co 'x'>", "1:!ENTITY 5:co= 5:'x'= 3 0"},
  };
  for (const scan_case& c : cases) EXPECT_EQ(dump(c.markup), c.expected) << utf8(tool::wchars(c.markup));
}

TEST(MarkupScanner, CharacterReferences) {
  const scan_case cases[] = {
      {u"AT&T", "6'AT&T' 0"},
      {u"&amp;", "6'&' 0"},
      {u"&#65;&#x41;", "6'AA' 0"},
      {u"&#X41;", "6'&#X41;' 0"},
      {u"&a;", "6'?' 0"},
      {u"&nosuch;", "6'&nosuch;' 0"},
      {u"&#150;", "6'\u2013' 0"},
      {u"&#x1F600;", "6'\U0001F600' 0"},
      // above U+10FFFF: the replacement character
      {u"&#x110000;", "6'\uFFFD' 0"},
      {u"&#99999999999;", "6'\uFFFD' 0"},
      // an unresolved reference puts back exactly what was read
      {u"&\u0436\u0443\u043A", "6'&\u0436\u0443\u043A' 0"},
      {u"&\u0436\u0443\u043A;", "6'&\u0436\u0443\u043A;' 0"},
      {u"a&\u4E2D\u6587 b", "6'a&\u4E2D\u6587 b' 0"},
      {u"x&amp<b>", "6'x&amp' 1:b 3 0"},
      {u"&&amp;", "6'&&' 0"},
      {u"<a t='&q\"'>", "1:a 5:t=&q\" 3 0"},
  };
  for (const scan_case& c : cases) EXPECT_EQ(dump(c.markup), c.expected) << utf8(tool::wchars(c.markup));
}

TEST(MarkupScanner, LongReferenceIsNotAReference) {
  // 600 letters and a ";": the name hits the cap, so nothing is decoded or added.
  std::u16string letters(600, u'q');
  std::u16string in = u"&" + letters + u";z";
  EXPECT_EQ(dump(in), "6'&" + std::string(600, 'q') + ";z' 0");
  // A 511-letter name still is one (an unknown one, written back as read).
  std::u16string fits = u"&" + std::u16string(511, u'q') + u";";
  EXPECT_EQ(dump(fits), "6'&" + std::string(511, 'q') + ";' 0");
}

TEST(MarkupScanner, NamesKeepWholeCharacters) {
  // Letters outside ASCII are kept whole; their low bytes would spell "script".
  EXPECT_EQ(dump(u"<\u0173\u0163\u0172\u0169\u0170\u0174>"), "1:\u0173\u0163\u0172\u0169\u0170\u0174 3 0");
  EXPECT_EQ(dump(u"<p \u0434\u0430=1>"), "1:p 5:\u0434\u0430=1 3 0");
  EXPECT_EQ(dump(u"<x\U0001D400>"), "1:x\U0001D400 3 0");
  // 300 letters keep the first 255; 200 two-byte letters keep 127 whole ones (254 bytes).
  std::u16string long_ascii = u"<" + std::u16string(300, u'a') + u">";
  EXPECT_EQ(dump(long_ascii), "1:" + std::string(255, 'a') + " 3 0");
  std::string two_byte;
  for (int i = 0; i < 127; ++i) two_byte += "\u0436";
  EXPECT_EQ(dump(u"<" + std::u16string(200, u'\u0436') + u">"), "1:" + two_byte + " 3 0");
}

TEST(MarkupScanner, WordMode) {
  dump_options words;
  words.word_mode = true;
  EXPECT_EQ(dump(u"ab  c&amp;d<i>", words), "10'ab' 11'  ' 10'c&d' 1:i 3 0");
}

TEST(MarkupScanner, EntityDeclarations) {
  dump_options ents;
  ents.with_entities = true;
  EXPECT_EQ(dump(u"<!ENTITY co \"Acme\">&co;", ents), "13 6'Acme' 0");
  EXPECT_EQ(dump(u"<!entity \u0436 'v'>&\u0436;", ents), "13 6'v' 0");
  EXPECT_EQ(dump(u"<!ENTITY >", ents), "6'<!ENTITY >' 0");
  EXPECT_EQ(dump(u"<!ENTITY co x>", ents), "6'<!ENTITY cox' 6'>' 0");
  EXPECT_EQ(dump(u"<!ENTITY co 'a>b'", ents), "6'<!ENTITY co 'a>' 6'b'' 0");
  EXPECT_EQ(dump(u"&co;", ents), "6'&co;' 0");
}

TEST(MarkupScanner, RawText) {
  wide_source src(u"x<![CDATA[</script>]]>y</SCRIPT>rest");
  html::markup_scanner sc(&src);
  ASSERT_EQ(sc.read_raw_text(u"</script>"), html::markup_scanner::TT_CDATA);
  EXPECT_EQ(utf8(sc.value_text()), "x</script>y");
  EXPECT_EQ(sc.next(), html::markup_scanner::TT_TEXT);
  EXPECT_EQ(utf8(sc.value_text()), "rest");

  wide_source open(u"a<b>c");
  html::markup_scanner sc2(&open);
  EXPECT_EQ(sc2.read_raw_text(u"</style>"), html::markup_scanner::TT_EOF);
}

TEST(MarkupScanner, SelectionMarks) {
  wide_source src(u"ab\u0086cd\u0087<b>");
  html::markup_scanner sc(&src);
  ASSERT_EQ(sc.next(), html::markup_scanner::TT_TEXT);
  EXPECT_EQ(utf8(sc.value_text()), "abcd");
  EXPECT_EQ(sc.start_mark_at, 2);
  EXPECT_EQ(sc.end_mark_at, 4);
  EXPECT_FALSE(sc.start_mark_seen);
  EXPECT_FALSE(sc.end_mark_seen);

  // A mark before a tag stays "seen" for the driver.
  wide_source before_tag(u"\u0086<i>");
  html::markup_scanner sc2(&before_tag);
  EXPECT_EQ(sc2.next(), html::markup_scanner::TT_TAG_START);
  EXPECT_TRUE(sc2.start_mark_seen);
}

TEST(MarkupScanner, HooksAndLookahead) {
  wide_source src(u"<a b=1></a>z");
  html::markup_scanner sc(&src);
  int starts = 0;
  sc.on_token_start = [&starts](int v) {
    EXPECT_EQ(v, -1);
    ++starts;
  };
  EXPECT_EQ(sc.next(), 1);
  EXPECT_EQ(sc.next(), 5);
  EXPECT_EQ(sc.next(), 3);
  EXPECT_EQ(sc.next(), 2);
  EXPECT_TRUE(sc.has_lookahead());  // the "z" after the end tag
  EXPECT_EQ(starts, 4);             // <a, b, >, </a
}

TEST(MarkupScanner, HostileInputsEnd) {
  // Every input ends in a bounded number of tokens: each token takes at least one character.
  const std::u16string hostile[] = {
      std::u16string(100000, u'<'),
      u"<a" + std::u16string(50000, u'/'),
      u"<a " + std::u16string(50000, u'<'),
      std::u16string(50000, u'&'),
      u"<(" + std::u16string(50000, u'('),
      u"<a " + std::u16string(20000, u'\xD800'),
      std::u16string(30000, u'\xDC00') + u"<\xD835",
  };
  for (const std::u16string& h : hostile) {
    wide_source src(h);
    html::markup_scanner sc(&src);
    size_t n = 0;
    while (sc.next() != 0 && n < 10 * h.size() + 10) ++n;
    EXPECT_LT(n, 10 * h.size() + 10);
  }
}
