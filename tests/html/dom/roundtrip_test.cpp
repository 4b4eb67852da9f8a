// Trees written and read again: what the writer puts out reads back as the same tree, and writing
// that tree again gives the same markup.
#include <gtest/gtest.h>

#include <string>

#include "html/dom/serializer.h"
#include "parser_fixture.h"

using namespace parse_test;

namespace {

std::string write_children(html::element* e) {
  html::ostream_8 out;
  html::emit_children(e, out);
  return std::string(reinterpret_cast<const char*>(out.data.head()), out.data.size());
}

html::element* first_element(html::element* e) {
  for (int i = 0; i < e->child_count(); ++i)
    if (e->child(i)->is_element()) return static_cast<html::element*>(e->child(i));
  return nullptr;
}

TEST(RoundTrip, CommentsStableOverThreeRounds) {
  parsed a;
  a.run("<p>x<!--a<b--></p>");
  ASSERT_EQ(a.tree(), "p(\"x\" <!--a<b-->)");
  // A script can make a comment holding "-->".
  html::element* p = first_element(a.doc);
  ASSERT_NE(p, nullptr);
  p->append(tool::handle<html::node>(new html::comment(tool::wchars(u"x-->y"))), nullptr);
  std::string s = write_children(a.doc);
  EXPECT_EQ(s, "<p>x<!--a<b--><!--x--&gt;y--></p>");
  for (int round = 0; round < 3; ++round) {
    parsed b;
    b.run(s);
    EXPECT_EQ(b.tree(), "p(\"x\" <!--a<b--> <!--x--&gt;y-->)") << round;
    EXPECT_EQ(write_children(b.doc), s) << round;
  }
}

TEST(RoundTrip, RawTextReadsBackUnchanged) {
  struct row {
    const char* tag;
    const char16_t* content;
    const char* outline;
  } rows[] = {
      {"textarea", u"</textarea><b>x</b>", "div(textarea(\"</textarea><b>x</b>\") \"after\")"},
      {"script", u"a]]>b</script>", "div(script(\"a]]>b</script>\") \"after\")"},
      {"style", u"p > a { content: \"</style>\" }", "div(style(\"p > a { content: \\\"</style>\\\" }\") \"after\")"},
  };
  for (const row& r : rows) {
    parsed a;
    a.run("<div></div>");
    html::element* div = first_element(a.doc);
    ASSERT_NE(div, nullptr);
    tool::handle<html::element> raw(new html::element(uint32_t(html::tag::id_of(tool::chars(r.tag)))));
    raw->append(tool::handle<html::node>(new html::text(tool::wchars(r.content))), nullptr);
    div->append(raw, nullptr);
    div->append(tool::handle<html::node>(new html::text(tool::wchars(u"after"))), nullptr);
    std::string s1 = write_children(a.doc);
    parsed b;
    b.run(s1);
    EXPECT_EQ(b.tree(), a.tree()) << s1;
    parsed c;
    c.run(write_children(b.doc));
    EXPECT_EQ(c.tree(), a.tree()) << r.tag;
  }
}

TEST(RoundTrip, PlaintextLinesStayLines) {
  parsed a;
  a.run("<plaintext>\none <b>\ntwo &amp;\nthree</plaintext>");
  const std::string want = "plaintext(text(\"one <b>\") text(\"two &amp;\") text(\"three\"))";
  ASSERT_EQ(a.tree(), want);
  std::string s = write_children(a.doc);
  parsed b;
  b.run(s);
  EXPECT_EQ(b.tree(), want) << s;
  EXPECT_EQ(write_children(b.doc), s);
}

TEST(RoundTrip, DeepNestingParsedWrittenComparedReleased) {
  constexpr int depth = 100000;
  std::string markup;
  markup.reserve(depth * 11 + 1);
  for (int i = 0; i < depth; ++i) markup += "<div>";
  markup += "x";
  for (int i = 0; i < depth; ++i) markup += "</div>";
  parsed a;
  a.run(markup);
  std::string s = write_children(a.doc);
  EXPECT_EQ(s, markup);
  parsed b;
  b.run(s);
  EXPECT_TRUE(html::node_deep_equal(a.doc, b.doc));
  a.doc->clear_children(nullptr);
  b.doc->clear_children(nullptr);
}

}  // namespace

namespace {

// A CR kept before an LF and a U+FEFF first in the output would be folded away or taken for a
// byte-order mark by the next reading; the writer's references keep them.
TEST(RoundTrip, CarriageReturnsAndLeadingNoBreakSpacesSurvive) {
  const std::string inputs[] = {"<p>a\r\r\r\nb", "\xEF\xBB\xBF\xEF\xBB\xBF\xEF\xBB\xBF" "a",
                                "<p title=\"x\r\ny\">z</p>"};
  for (const std::string& input : inputs) {
    parsed a;
    a.run(input);
    std::string s1 = write_children(a.doc);
    parsed b;
    b.run(s1);
    std::string s2 = write_children(b.doc);
    parsed c;
    c.run(s2);
    EXPECT_EQ(b.tree(), c.tree()) << input;
    EXPECT_EQ(s1, s2) << input;
    EXPECT_EQ(a.tree(), b.tree()) << input;
  }
}


// A synthetic row group is written without its tags, except when a row group follows it among its
// siblings: left out there, its rows and the following group would read back as one nested shape.
TEST(RoundTrip, SyntheticRowGroupBeforeAnotherGroupKeepsItsTags) {
  struct row {
    const char* input;
    const char* tree;
    const char* written;
  } rows[] = {
      {"<!doctype html><table><tr></tbody><tfoot>", "table(tbody*(tr) tfoot)",
       "<table><tbody><tr></tr></tbody><tfoot></tfoot></table>"},
      {"<!doctype html><table><tr></tbody><thead>", "table(tbody*(tr) thead)",
       "<table><tbody><tr></tr></tbody><thead></thead></table>"},
      // The second synthetic group has no group after it and stays without tags.
      {"<table><tr></tbody><tr>", "table(tbody*(tr) tbody*(tr))",
       "<table><tbody><tr></tr></tbody><tr></tr></table>"},
      {"<table><tr><td>x</table>", "table(tbody*(tr(td(\"x\"))))", "<table><tr><td>x</td></tr></table>"},
  };
  for (const row& r : rows) {
    parsed a;
    a.run(r.input);
    ASSERT_EQ(a.tree(), r.tree) << r.input;
    std::string s1 = write_children(a.doc);
    EXPECT_EQ(s1, r.written) << r.input;
    parsed b;
    b.run(s1);
    EXPECT_EQ(write_children(b.doc), s1) << r.input;
  }
}

}  // namespace
