// The markup input stream: encodings, NUL and CR handling, lines, code pages, includes, rewind.
#include "html/dom/istream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using bytes_t = std::vector<tool::byte>;

tool::bytes as_bytes(const bytes_t& b) { return tool::bytes(b.data(), b.size()); }

std::u16string read_all(html::istream& s) {
  std::u16string out;
  while (char16_t u = s.get()) out.push_back(u);
  return out;
}

tool::array<tool::byte> owned(const std::string& text) {
  return tool::array<tool::byte>(reinterpret_cast<const tool::byte*>(text.data()), text.size());
}

TEST(Istream, DetectsEncodingAndMendsZeros) {
  struct row {
    bytes_t in;
    int32_t code_page;
    std::u16string units;
  } rows[] = {
      {{0xEF, 0xBB, 0xBF, 0x3C, 0x61, 0x3E}, 65001, u"<a>"},
      {{0xFF, 0xFE, 0x3C, 0x00, 0x61, 0x00}, 65002, u"<a"},
      {{0x00, 0x3C}, 65002, u"\x3C00"},
      // An unmarked NUL no longer ends the text; only zeros at the very end do.
      {{0x3C, 0x00, 0x61, 0x00}, 0, u"<\xFFFD" u"a"},
      {{0x61, 0x00, 0x00, 0x00}, 0, u"a"},
      {{0x00, 0x00, 0x61}, 0, u"\xFFFD\xFFFD" u"a"},
      // FE FF is no mark: its bytes read as their own values, like any stray byte.
      {{0xFE, 0xFF, 0x3C}, 0, u"\xFE\xFF<"},
      {{0xEF, 0xBB}, 0, u"\xEF\xBB"},
      {{0xF0, 0x9F, 0x98, 0x80}, 0, u"\xD83D\xDE00"},
      {{0x63, 0x61, 0x66, 0xE9}, 0, u"caf\xE9"},
      {{0xC3, 0xA9}, 0, u"\xE9"},
      {{0xEF, 0xBB, 0xBF, 0xF0, 0x9F, 0x98, 0x80}, 65001, u"\xD83D\xDE00"},
      // UTF-16: a pair is joined and split again, a NUL unit inside reads as U+FFFD, an odd byte goes.
      {{0xFF, 0xFE, 0x3D, 0xD8, 0x00, 0xDE, 0x00, 0x00, 0x62, 0x00, 0x63}, 65002, u"\xD83D\xDE00\xFFFD" u"b"},
      {{}, 0, u""},
  };
  for (const row& r : rows) {
    html::istream s(as_bytes(r.in), "t.htm");
    EXPECT_EQ(s.code_page, r.code_page) << r.units.size();
    EXPECT_EQ(read_all(s), r.units) << r.units.size();
    EXPECT_EQ(s.read_char(), 0);
  }
}

TEST(Istream, FoldsCrLfAndCountsLines) {
  struct row {
    std::string in;
    std::u16string units;
    int32_t line;
  } rows[] = {
      {"a\r\nb", u"a\nb", 2},
      {"a\rb", u"a\rb", 1},
      {"a\r\rb", u"a\r\rb", 1},
      {"a\r\r\nb", u"a\r\nb", 2},
      {"a\n\nb\r", u"a\n\nb\r", 3},
      {"\r\xF0\x9F\x98\x80", u"\r\xD83D\xDE00", 1},
      {std::string("\r\0x", 3), u"\r\xFFFDx", 1},
  };
  for (const row& r : rows) {
    bytes_t b(r.in.begin(), r.in.end());
    html::istream s(as_bytes(b), "t.htm");
    EXPECT_EQ(read_all(s), r.units) << r.in;
    EXPECT_EQ(s.line, r.line) << r.in;
  }
  bytes_t utf16 = {0xFF, 0xFE, 'a', 0, '\r', 0, '\n', 0, 'b', 0};
  html::istream s(as_bytes(utf16), "t.htm");
  EXPECT_EQ(read_all(s), u"a\nb");
  EXPECT_EQ(s.line, 2);
}

TEST(Istream, LongRunsReadWhole) {
  bytes_t crs(1000000, '\r');
  html::istream cr(as_bytes(crs), "t.htm");
  size_t n = 0;
  while (char16_t u = cr.get()) {
    ASSERT_EQ(u, u'\r');
    ++n;
  }
  EXPECT_EQ(n, crs.size());
  EXPECT_EQ(cr.line, 1);

  bytes_t nuls(100000, 0);
  nuls.push_back('a');
  html::istream z(as_bytes(nuls), "t.htm");
  std::u16string all = read_all(z);
  ASSERT_EQ(all.size(), nuls.size());
  EXPECT_EQ(all.find_first_not_of(u'\xFFFD'), nuls.size() - 1);
  EXPECT_EQ(all.back(), u'a');
}

TEST(Istream, CodePagesNamedLater) {
  struct row {
    const char* charset;
    bytes_t in;
    int32_t code_page;
    std::u16string units;
  } rows[] = {
      {"windows-1251", {0xC0, 0xE1}, 1251, u"\x410\x431"},
      {"iso-2022-jp", {0x1B, 0x24, 0x42, 0x30, 0x21, 0x30, 0x22, 0x1B, 0x28, 0x42}, 50222, u"\x4E9C\x5516"},
      {"shift_jis", {0x82, 0xA0, 0x41}, 932, u"\x3042" u"A"},
      {"utf-16", {0x41, 0x00, 0x42, 0x00}, 65002, u"AB"},
      {"UTF-8", {0xD0, 0x90}, 65001, u"\x410"},
      // A byte a multi-byte page cannot read keeps its own value and the page resumes after it.
      {"shift_jis", {0x82, 0xFF, 0x41}, 932, u"\x82\xFF" u"A"},
      {"no-such-charset", {0xC0}, 0, u"\xC0"},
  };
  for (const row& r : rows) {
    html::istream s(as_bytes(r.in), "t.htm");
    s.set_code_page(r.charset);
    EXPECT_EQ(s.code_page, r.code_page) << r.charset;
    EXPECT_EQ(read_all(s), r.units) << r.charset;
  }
}

TEST(Istream, FirstDecisionWins) {
  bytes_t marked = {0xEF, 0xBB, 0xBF, 0xC0};
  html::istream m(as_bytes(marked), "t.htm");
  m.set_code_page("windows-1251");
  EXPECT_EQ(m.code_page, 65001);

  bytes_t plain = {'x', 0xC0, 0xC0};
  html::istream s(as_bytes(plain), "t.htm");
  EXPECT_EQ(s.get(), u'x');
  s.set_code_page("bogus");
  EXPECT_EQ(s.code_page, 0);
  s.set_code_page("windows-1251");
  s.set_code_page("windows-1252");
  EXPECT_EQ(s.code_page, 1251);
  EXPECT_EQ(read_all(s), u"\x410\x410");
}

// Runs taken in one step answer exactly what get() answers one unit at a time: units, lines and
// the recording, through well-formed and malformed UTF-8, C1 controls, NUL, CR and stop characters.
TEST(Istream, RunsReadAsGetDoes) {
  const bytes_t inputs[] = {
      {'a', 'b', '\n', 'c', '<', 'd', '&', 'e'},
      {'x', '\r', '\n', 'y', '\r', '\r', 'z', 0, 'w'},
      {0xD0, 0x90, 0xE4, 0xB8, 0xAD, 0xF0, 0x9F, 0x98, 0x80, '<', 0xC3, 0xA9},
      {'a', 0xC2, 0x86, 'b', 0xC2, 0x87, 0xC2, 0xA0, 0xC2, 0x9F, 'c'},     // marks and other C1 controls
      {'a', 0xE9, 'b', 0xC0, 0xAF, 0xE0, 0x80, 0x80, 0xED, 0xA0, 0x80, 'c'},  // stray, overlong, surrogate
      {'a', 0xF4, 0x90, 0x80, 0x80, 0xF5, 0x80, 'b', 0xE2, 0x82},         // above U+10FFFF, cut short
      {'a', 'b', 0, 0},
  };
  const tool::ascii_set stops{'<', '&'};
  for (const char* charset : {"", "utf-8", "windows-1251", "utf-16"}) {
    for (const bytes_t& in : inputs) {
      html::istream one(as_bytes(in), "t.htm", true), runs(as_bytes(in), "t.htm", true);
      if (*charset) {
        one.set_code_page(charset);
        runs.set_code_page(charset);
      }
      std::u16string expected = read_all(one);
      tool::array<char16_t> got;
      size_t taken = 0;
      for (;;) {
        taken += runs.take_run(got, stops);
        char16_t u = runs.get();
        if (!u) break;
        got.push(u);
      }
      std::string where = std::string(charset) + " #" + std::to_string(&in - inputs);
      EXPECT_EQ(std::u16string(got.head(), got.size()), expected) << where;
      EXPECT_EQ(runs.line, one.line) << where;
      EXPECT_EQ(std::u16string(runs.recording().head(), runs.recording().size()),
                std::u16string(one.recording().head(), one.recording().size())) << where;
      if (std::string(charset) == "" || std::string(charset) == "utf-8") {
        EXPECT_GT(taken, 0u) << where;  // UTF-8 and undecided texts take runs
      }
    }
  }
}

TEST(Istream, RecordsWhatGetAnswers) {
  std::string text = "ab\r\nc";
  html::istream s(tool::bytes(reinterpret_cast<const tool::byte*>(text.data()), text.size()), "t.htm", true);
  read_all(s);
  EXPECT_EQ(std::u16string(s.recording().head(), s.recording().size()), u"ab\nc");
}

TEST(Istream, RecordsAcrossIncludesAndRewinds) {
  // Plain ASCII is recorded in runs: each run must be kept before the text it lies in is left
  // (an included text's bytes are freed when it ends) or read again from the start.
  std::string outer = "a\nb|c\u00e9d";
  html::istream s(tool::bytes(reinterpret_cast<const tool::byte*>(outer.data()), outer.size()), "doc.htm", true);
  std::u16string got;
  for (char16_t u; (u = s.get()) != u'|';) got.push_back(u);
  got.push_back(u'|');
  s.push_include("doc.htm", "inc.htm", owned("xy\r\nz"));
  got += read_all(s);
  s.rewind();
  got.push_back(s.get());
  got.push_back(s.get());
  EXPECT_EQ(got, u"a\nb|xy\nzc\u00e9da\n");
  EXPECT_EQ(std::u16string(s.recording().head(), s.recording().size()), got);
}

TEST(Istream, IncludesSpliceAndRestore) {
  std::string outer = "a\nb|c\nd";
  html::istream s(tool::bytes(reinterpret_cast<const tool::byte*>(outer.data()), outer.size()), "doc.htm");
  std::u16string got;
  for (char16_t u; (u = s.get()) != u'|';) got.push_back(u);
  EXPECT_EQ(s.line, 2);
  s.push_include("doc.htm", "inc.htm", owned("\xEF\xBB\xBF" "x\ny\xC3\xA9"));
  EXPECT_EQ(s.url, "inc.htm");
  EXPECT_EQ(s.line, 1);
  EXPECT_EQ(s.include_depth(), 1);
  for (int i = 0; i < 4; ++i) got.push_back(s.get());
  EXPECT_EQ(s.line, 2);
  got.push_back(s.get());  // pops back into the outer text
  EXPECT_EQ(s.url, "doc.htm");
  EXPECT_EQ(s.include_depth(), 0);
  got += read_all(s);
  EXPECT_EQ(got, u"a\nbx\ny\xE9" u"c\nd");
  EXPECT_EQ(s.line, 3);

  s.rewind();
  EXPECT_EQ(read_all(s), u"a\nb|c\nd");
}

TEST(Istream, IncludeKeepsOuterConverterState) {
  // The outer text is in the two-byte mode of a stateful page when the include is pushed.
  bytes_t outer = {0x1B, 0x24, 0x42, 0x30, 0x21, 0x30, 0x22, 0x1B, 0x28, 0x42};
  html::istream s(as_bytes(outer), "doc.htm");
  s.set_code_page("iso-2022-jp");
  EXPECT_EQ(s.get(), u'\x4E9C');
  s.push_include("doc.htm", "inc.htm", owned("ab"));
  EXPECT_EQ(read_all(s), u"ab\x5516");
}

TEST(Istream, CyclicIncludesBecomeEscapedParagraph) {
  const std::u16string para = u"<p style='color:red'>ERROR: cyclic INCLUDE of url ";
  // a includes b, b includes a: caught against the document's url.
  std::string a = "A";
  html::istream s(tool::bytes(reinterpret_cast<const tool::byte*>(a.data()), a.size()), "a.htm");
  s.push_include("a.htm", "b.htm", owned("B"));
  EXPECT_EQ(s.get(), u'B');
  s.push_include("a.htm", "a.htm", owned("A"));
  EXPECT_EQ(read_all(s), para + u"a.htm</p>A");

  // A text that includes itself is caught one level deeper, once its url is in a frame; the url
  // is escaped and loses its credentials.
  const char* self = "http://u:pw@h/x?a=<b>&c='\"";
  html::istream t(tool::bytes(reinterpret_cast<const tool::byte*>(a.data()), a.size()), "doc.htm");
  t.push_include("doc.htm", self, owned("1"));
  EXPECT_EQ(t.get(), u'1');
  t.push_include("doc.htm", self, owned("2"));
  EXPECT_EQ(t.get(), u'2');
  t.push_include("doc.htm", self, owned("3"));
  EXPECT_EQ(read_all(t), para + u"http://h/x?a=&lt;b&gt;&amp;c=&#39;&quot;</p>A");
}

TEST(Istream, UrlWithoutCredentials) {
  struct row {
    const char* in;
    const char* out;
  } rows[] = {
      {"http://user:pw@host/p@q", "http://host/p@q"},
      {"ftp://a@b@host", "ftp://host"},
      {"http://host/x", "http://host/x"},
      {"mailto:a@b", "mailto:a@b"},
      {"file.htm", "file.htm"},
  };
  for (const row& r : rows) EXPECT_EQ(html::url_without_credentials(r.in), r.out) << r.in;
}

}  // namespace
