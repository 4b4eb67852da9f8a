// What the writer puts out reads back through the input stream and the tokenizer as the same
// names, raw text and comments, with no end tag found early.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dom_fixture.h"
#include "html/dom/istream.h"
#include "html/dom/markup_scanner.h"
#include "html/dom/serializer.h"

using namespace dom_test;

namespace {

using scanner = html::markup_scanner;

struct token {
  int code;
  std::string name;
  std::u16string value;
  bool operator==(const token&) const = default;
};

void PrintTo(const token& t, std::ostream* os) {
  *os << "{" << t.code << " " << t.name << " \"";
  for (char16_t c : t.value) *os << (c < 0x80 ? char(c) : '?');
  *os << "\"}";
}

// Tokens of the markup, reading raw text after the start tags of raw-text elements.
std::vector<token> tokens(const tool::array<tool::byte>& markup) {
  html::istream in(markup.as_slice(), "t.htm");
  scanner s(&in);
  std::vector<token> out;
  std::string open;
  for (int n = 0; n < 1000; ++n) {
    int code = s.next();
    token t{code, std::string(s.tag_name().start, s.tag_name().length), {}};
    if (code == scanner::TT_ATTR) t.name.assign(s.attr_name().start, s.attr_name().length);
    if (code != scanner::TT_TAG_START && code != scanner::TT_TAG_END && code != scanner::TT_ATTR) t.name.clear();
    if (code == scanner::TT_ATTR || code == scanner::TT_TEXT || code == scanner::TT_COMMENT)
      t.value.assign(s.value_text().start, s.value_text().length);
    out.push_back(t);
    if (code == scanner::TT_EOF) break;
    if (code == scanner::TT_TAG_START) open = t.name;
    if (code == scanner::TT_TAG_HEAD_END && html::tag::parse_flags_of(html::tag::id_of(tool::chars(open.data(), open.size()))) ==
                                                 html::tag::parse_raw_text) {
      std::u16string end = u"</";
      for (char c : open) end += char16_t(c);
      end += u">";
      int raw = s.read_raw_text(tool::wchars(end.data(), end.size()));
      out.push_back({raw, "", std::u16string(s.value_text().start, s.value_text().length)});
    }
  }
  return out;
}

tool::array<tool::byte> write(html::node* n) {
  html::ostream_8 out;
  html::serialize(n, out);
  return out.data;
}

TEST(WriterReader, RawTextReadsBackWhole) {
  struct row {
    const char* tag;
    const char16_t* content;
  } rows[] = {
      {"textarea", u"</textarea><b>x</b>"},
      {"script", u"a]]>b</script>"},
      {"script", u"x</SCRIPT>y"},
      {"style", u"x<![CDATA[y</style>"},
      {"script", u"<![CDATA[</script>]]>"},
      {"script", u"ends with </script>"},
      {"textarea", u"a]]]>b<<//c"},
      {"script", u"if (a < b) x = \"&\";"},
  };
  for (const row& r : rows) {
    eh e = make(r.tag);
    e->append(text(r.content), nullptr);
    std::vector<token> got = tokens(write(e));
    std::vector<token> want = {{scanner::TT_TAG_START, r.tag, {}},
                               {scanner::TT_TAG_HEAD_END, "", {}},
                               {scanner::TT_CDATA, "", r.content},
                               {scanner::TT_EOF, "", {}}};
    EXPECT_EQ(got, want) << r.tag;
  }
}

TEST(WriterReader, CommentsAndNamesReadBack) {
  eh div = make("div");
  set_attr(div, html::attribute_name_to_id("data-\xD0\xB8\xD0\xBC\xD1\x8F"), u"v");
  set_attr(div, html::attribute_name_to_id("x onload"), u"alert(1)");
  div->append(nh(new html::comment(tool::wchars(u"a<b"))), nullptr);
  div->append(nh(new html::comment(tool::wchars(u"x-->y"))), nullptr);
  html::element* u = add(div, eh(new html::element(uint32_t(html::tag::intern("\xC5\xB3\xC5\xA3\xC5\xB2")))));
  u->append(text(u"&"), nullptr);
  std::vector<token> want = {
      {scanner::TT_TAG_START, "div", {}},
      {scanner::TT_ATTR, "data-\xD0\xB8\xD0\xBC\xD1\x8F", u"v"},
      {scanner::TT_TAG_HEAD_END, "", {}},
      {scanner::TT_COMMENT, "", u"a<b"},
      {scanner::TT_COMMENT, "", u"x--&gt;y"},
      {scanner::TT_TAG_START, "\xC5\xB3\xC5\xA3\xC5\xB2", {}},
      {scanner::TT_TAG_HEAD_END, "", {}},
      {scanner::TT_TEXT, "", u"&"},
      {scanner::TT_TAG_END, "\xC5\xB3\xC5\xA3\xC5\xB2", {}},
      {scanner::TT_TAG_END, "div", {}},
      {scanner::TT_EOF, "", {}},
  };
  EXPECT_EQ(tokens(write(div)), want);
}

}  // namespace
