// The HTML writer over hand-built trees: escapes, empty and raw-text elements, synthetic and
// engine-made elements, comments, plaintext lines, names that would not read back, marks, depth;
// and the two output streams.
#include "html/dom/serializer.h"

#include <gtest/gtest.h>

#include <string>

#include "dom_fixture.h"
#include "html/dom/state_bits.h"

using namespace dom_test;

namespace {

std::u16string written(html::node* n, bool children_only = false, const html::serialize_marks* m = nullptr) {
  html::ostream_w out;
  if (children_only)
    html::emit_children(static_cast<html::element*>(n), out, m);
  else
    html::serialize(n, out, m);
  return std::u16string(out.data.head(), out.data.size());
}

// An element of a name the tag table does not know yet (as scripts and the parser add them).
eh named(const char* tag) { return eh(new html::element(uint32_t(html::tag::intern(tool::chars(tag))))); }

nh comment(const char16_t* s) { return nh(new html::comment(tool::wchars(s))); }

TEST(Serializer, TextEscapesExactlyFive) {
  eh p = make("p");
  p->append(text(u"a < b & \"c\"\xA0'd' >\x01"), nullptr);
  EXPECT_EQ(written(p), u"<p>a &lt; b &amp; &quot;c&quot;&nbsp;'d' &gt;\x01</p>");
  // The node operation writes the same.
  html::ostream_w out;
  p->serialize(out, 0);
  EXPECT_EQ(std::u16string(out.data.head(), out.data.size()), written(p));
}

TEST(Serializer, TagsAttributesAndEmptyElements) {
  eh div = make("div");
  html::element* in = add(div, make("input"));
  set_attr(in, html::attribute_names::a_disabled, u"");
  set_attr(in, html::attribute_names::a_title, u"x \"y\" <z>");
  add(div, make("br"));
  html::element* img = add(div, make("img"));
  img->append(text(u"never written"), nullptr);
  // A name the parser added to the tag table (a type-0 row) always gets an end tag.
  add(div, named("custom-thing"));
  EXPECT_EQ(written(div), u"<div><input disabled title=\"x &quot;y&quot; &lt;z&gt;\"/><br/><img/>"
                          u"<custom-thing></custom-thing></div>");
}

TEST(Serializer, SyntheticAndGeneratedElementsWriteContentOnly) {
  eh table = make("table");
  html::element* tbody = add(table, make("tbody"));
  tbody->state |= html::state_synthetic;
  html::element* tr = add(tbody, make("tr"));
  add(tr, make("td"))->append(text(u"1"), nullptr);
  eh frag = make("div");
  frag->flags |= html::flag_generated;
  add(frag, make("b"))->append(text(u"x"), nullptr);
  EXPECT_EQ(written(table), u"<table><tr><td>1</td></tr></table>");
  EXPECT_EQ(written(frag), u"<b>x</b>");
}

// Cells from two rows, given out of their rows' order: a row is opened wherever the row changes.
TEST(Serializer, CellsToHtmlOneRowPerRunOfCells) {
  eh table = make("table");
  html::element* r0 = add(table, make("tr"));
  html::element* r1 = add(table, make("tr"));
  html::element* a = add(r0, make("td"));
  a->append(text(u"a<"), nullptr);
  html::element* b = add(r0, make("td"));
  html::element* c = add(r1, make("th"));
  c->append(text(u"c"), nullptr);
  html::element_list cells;
  for (html::element* e : {a, b, c, a}) cells.push(eh(e));
  html::ostream_w out;
  html::cells_to_html(table, out, cells);
  EXPECT_EQ(std::u16string(out.data.head(), out.data.size()),
            u"<table><!--StartFragment--><tr><td>a&lt;</td><td></td></tr><tr><th>c</th></tr>"
            u"<tr><td>a&lt;</td></tr><!--EndFragment--></table>");
  html::ostream_w none;
  html::cells_to_html(table, none, html::element_list());
  EXPECT_EQ(std::u16string(none.data.head(), none.data.size()),
            u"<table><!--StartFragment--><!--EndFragment--></table>");
}

TEST(Serializer, RawTextAndEscapeRestored) {
  eh div = make("div");
  add(div, make("script"))->append(text(u"if (a < b && c > d) x = \"&\";"), nullptr);
  div->append(text(u"<&>"), nullptr);
  add(div, make("style"))->append(text(u"p > a { }"), nullptr);
  html::ostream_w out;
  out.escape = false;
  html::serialize(div, out);
  EXPECT_FALSE(out.escape);
  EXPECT_EQ(std::u16string(out.data.head(), out.data.size()),
            u"<div><script>if (a < b && c > d) x = \"&\";</script>&lt;&amp;&gt;<style>p > a { }</style></div>");
}

TEST(Serializer, RawTextHoldingEndTagsGoesInCdata) {
  struct row {
    const char* tag;
    const char16_t* content;
    const char16_t* out;
  } rows[] = {
      {"textarea", u"</textarea><b>x</b>",
       u"<textarea><![CDATA[<]]><![CDATA[/textarea><b>x<]]><![CDATA[/b>]]></textarea>"},
      {"script", u"a]]>b</script>", u"<script><![CDATA[a]]]]>><![CDATA[b<]]><![CDATA[/script>]]></script>"},
      {"style", u"x<![CDATA[y", u"<style><![CDATA[x<![CDATA[y]]></style>"},
      {"script", u"a]]>b", u"<script>a]]>b</script>"},
  };
  for (const row& r : rows) {
    eh e = make(r.tag);
    e->append(text(r.content), nullptr);
    EXPECT_EQ(written(e), r.out) << r.tag;
  }
  // Inner HTML of a raw-text element is protected the same way.
  eh ta = make("textarea");
  ta->append(text(u"</textarea><img src=x>"), nullptr);
  EXPECT_EQ(written(ta, true), u"<![CDATA[<]]><![CDATA[/textarea><img src=x>]]>");
}

TEST(Serializer, CommentsUnchangedExceptTheirEnd) {
  struct row {
    const char16_t* content;
    const char16_t* out;
  } rows[] = {
      {u"a<b & \"c\"", u"<!--a<b & \"c\"-->"},
      {u"x-->y-->", u"<!--x--&gt;y--&gt;-->"},
      {u"a--", u"<!--a---->"},
      {u"", u"<!---->"},
  };
  for (const row& r : rows) {
    eh div = make("div");
    div->append(comment(r.content), nullptr);
    EXPECT_EQ(written(div, true), r.out);
  }
}

TEST(Serializer, PlaintextLines) {
  eh pt = make("plaintext");
  for (const char16_t* line : {u"one <b>", u"", u"three & four"}) {
    html::element* t = add(pt, make("text"));
    t->append(text(line), nullptr);
  }
  EXPECT_EQ(written(pt), u"<plaintext>\none <b>\n\nthree & four</plaintext>");
  html::element* t = add(pt, make("text"));
  t->append(text(u"</plaintext>"), nullptr);
  EXPECT_EQ(written(pt, true), u"<![CDATA[\none <b>\n\nthree & four\n<]]><![CDATA[/plaintext>]]>");
}

TEST(Serializer, NamesThatWouldNotReadBackAreLeftOut) {
  eh div = make("div");
  set_attr(div, html::attribute_name_to_id("x onload"), u"alert(1)");
  set_attr(div, html::attribute_name_to_id("a><b"), u"1");
  set_attr(div, html::attribute_name_to_id("data-\xD0\xB8\xD0\xBC\xD1\x8F"), u"v");
  set_attr(div, html::attribute_name_to_id("xml:lang"), u"en");
  html::element* bad = add(div, named("a><b"));
  bad->append(text(u"kept"), nullptr);
  html::element* spaced = add(bad, named("x onload"));
  spaced->append(text(u"!"), nullptr);
  add(div, named("\xC5\xB3\xC5\xA3"))->append(text(u"u"), nullptr);
  EXPECT_EQ(written(div), u"<div data-\x438\x43C\x44F=\"v\" xml:lang=\"en\">kept!<\x173\x163>u</\x173\x163></div>");

  // A name that starts with U+FEFF keeps it: the parser reads it as the name's first character.
  eh marked = make("p");
  set_attr(marked, html::attribute_name_to_id("\xEF\xBB\xBF\xEF\xBB\xBFx"), u"");
  EXPECT_EQ(written(marked), u"<p \xFEFF\xFEFFx></p>");

  struct row {
    const char* name;
    bool tag, attribute;
  } names[] = {
      {"div", true, true},       {"h1", true, true},        {"my-el_2:x", true, true},
      {"1a", false, true},       {"-a", false, true},       {"_a", false, true},
      {"a.b", false, false},     {"a=b", false, false},     {"a\"b", false, false},
      {"", false, false},        {"a\tb", false, false},    {"\xC3", false, false},
      {"!--", false, false},     {"a\xC2\x86", false, false},
  };
  for (const row& r : names) {
    EXPECT_EQ(html::is_writable_tag_name(r.name), r.tag) << r.name;
    EXPECT_EQ(html::is_writable_attribute_name(r.name), r.attribute) << r.name;
  }
  std::string long_name(256, 'a');
  EXPECT_FALSE(html::is_writable_tag_name(long_name.c_str()));
  long_name.pop_back();
  EXPECT_TRUE(html::is_writable_tag_name(long_name.c_str()));
}

TEST(Serializer, MarksCalledAtTheirPositions) {
  eh p = make("p");
  nh t = text(u"abc");
  p->append(t, nullptr);
  html::element* b = add(p, make("b"));
  std::u16string log;
  html::ostream_w out;
  html::serialize_marks m;
  m.start = html::bookmark(t, 1, false);
  m.end = html::bookmark(t, 2, true);
  m.on_start = [&] { out.write(u"[S]"); };
  m.on_end = [&] { out.write(u"[E]"); };
  html::serialize(p, out, &m);
  EXPECT_EQ(std::u16string(out.data.head(), out.data.size()), u"<p>a[S]bc[E]<b></b></p>");

  html::ostream_w out2;
  m.start = b->start_position();
  m.end = b->end_position();
  m.on_start = [&] { out2.write(u"[S]"); };
  m.on_end = [&] { out2.write(u"[E]"); };
  html::serialize(p, out2, &m);
  EXPECT_EQ(std::u16string(out2.data.head(), out2.data.size()), u"<p>abc[S]<b></b>[E]</p>");
}

TEST(Serializer, DeepTreesWithoutRecursion) {
  constexpr int depth = 100000;
  eh root = make("div");
  html::element* at = root;
  for (int i = 1; i < depth; ++i) at = add(at, make("div"));
  at->append(text(u"x"), nullptr);
  html::ostream_8 out;
  html::serialize(root, out);
  std::string s(reinterpret_cast<const char*>(out.data.head()), out.data.size());
  EXPECT_EQ(s.size(), size_t(depth) * 11 + 1);
  EXPECT_EQ(s.substr(0, 10), "<div><div>");
  EXPECT_EQ(s.substr(depth * 5 - 5, 11), "<div>x</div");
}

TEST(OutputStreams, Utf8AndUtf16) {
  struct row {
    std::u16string writes[2];
    std::string bytes;
  } rows[] = {
      {{u"\xD83D\xDE00", u""}, "\xF0\x9F\x98\x80"},
      {{u"a\xD83D", u"\xDE00z"}, "a\xF0\x9F\x98\x80z"},
      {{u"\xD800", u""}, "\xEF\xBF\xBD"},
      {{u"\xD800", u"x"}, "\xEF\xBF\xBDx"},
      {{u"\xDE00\xD83D", u"a"}, "\xEF\xBF\xBD\xEF\xBF\xBD" "a"},
      {{u"\xE9\x418\x4E9C", u""}, "\xC3\xA9\xD0\x98\xE4\xBA\x9C"},
  };
  for (const row& r : rows) {
    html::ostream_8 out;
    for (const std::u16string& w : r.writes) out.write(tool::wchars(w.data(), w.size()));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(out.data.head()), out.data.size()), r.bytes);
  }
  html::ostream_8 split;
  split.write(u"\xD83D");
  split.write_ascii("<");
  split.write(u"\xDE00");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(split.data.head()), split.data.size()),
            "\xEF\xBF\xBD<\xEF\xBF\xBD");

  html::ostream_w w;
  w.write(u"\xD83D");
  w.write_ascii("<a>");
  w.write_escaped(u"\xDE00&");
  EXPECT_EQ(std::u16string(w.data.head(), w.data.size()), u"\xD83D<a>\xDE00&amp;");
}

}  // namespace
