// Ranges written as HTML and as plain text. The expected strings follow the writer's steps by hand:
// the opening tags and marker, the walk's characters and tags, the closing tags and marker.
#include "html/dom/range_writer.h"

#include <gtest/gtest.h>

#include <string>

#include "dom_fixture.h"
#include "html/dom/text.h"
#include "tests/html/layout/layout_fixture.h"

using namespace dom_test;

namespace {

std::u16string str(const html::ostream_w& out) { return std::u16string(out.data.head(), out.data.size()); }

std::u16string html_of(const html::bookmark& a, const html::bookmark& b, html::element* root) {
  html::ostream_w out;
  html::range_to_html(out, a, b, root);
  return str(out);
}

html::bookmark at(html::node* n, int32_t pos, bool after = false) { return html::bookmark(n, pos, after); }

// root > body > [p "abc", ul > [li "de", li "fg"]], and a holder above root so that every node is
// live.
struct list_page {
  eh holder = make("div");
  html::element* root = add(holder, make("div"));
  html::element* body = add(root, make("body"));
  html::element* p = add(body, make("p"));
  html::element* ul = add(body, make("ul"));
  html::element* li1 = add(ul, make("li"));
  html::element* li2 = add(ul, make("li"));
  list_page() {
    p->append(text(u"abc"), nullptr);
    li1->append(text(u"de"), nullptr);
    li2->append(text(u"fg"), nullptr);
  }
};

TEST(RangeToHtml, InsideOneTextNode) {
  eh holder = make("div");
  html::element* p = add(holder, make("p"));
  p->append(text(u"x<b&\"c"), nullptr);
  html::node* t = p->child(0);
  EXPECT_EQ(html_of(at(t, 1), at(t, 5), holder), u"<!--StartFragment-->&lt;b&amp;&quot;<!--EndFragment-->");
  EXPECT_EQ(html_of(at(t, 1), at(t, 5), nullptr), u"&lt;b&amp;&quot;");
  // The ends in either order.
  EXPECT_EQ(html_of(at(t, 5), at(t, 1), nullptr), u"&lt;b&amp;&quot;");
}

TEST(RangeToHtml, FromMidParagraphIntoAListItem) {
  list_page pg;
  html::node* abc = pg.p->child(0);
  html::node* de = pg.li1->child(0);
  // The common ancestor is body; with the root above it, body's own tags are written.
  EXPECT_EQ(html_of(at(abc, 1), at(de, 1), pg.root),
            u"<body><p><!--StartFragment-->bc</p><ul><li>d<!--EndFragment--></li></ul></body>");
  EXPECT_EQ(html_of(at(abc, 1), at(de, 1), nullptr), u"<p>bc</p><ul><li>d</li></ul>");
  // A root that is the common ancestor itself keeps its tags out.
  EXPECT_EQ(html_of(at(abc, 1), at(de, 1), pg.body),
            u"<p><!--StartFragment-->bc</p><ul><li>d<!--EndFragment--></li></ul>");
}

TEST(RangeToHtml, WholeTextsAndWholeElements) {
  list_page pg;
  html::node* abc = pg.p->child(0);
  html::node* fg = pg.li2->child(0);
  // A text from its first character: the marker before the ancestors; to its last: after them.
  EXPECT_EQ(html_of(at(abc, 0), at(fg, 1, true), pg.root),
            u"<body><!--StartFragment--><p>abc</p><ul><li>de</li><li>fg</li></ul><!--EndFragment--></body>");
  // The whole of an element: its tags come from the walk, the markers around them.
  EXPECT_EQ(html_of(pg.ul->start_position(), pg.ul->end_position(), pg.root),
            u"<!--StartFragment--><ul><li>de</li><li>fg</li></ul><!--EndFragment-->");
  // Starting at an element below the common ancestor writes its start tag once.
  EXPECT_EQ(html_of(pg.li1->start_position(), at(fg, 2), nullptr), u"<li>de</li><li>fg</li>");
}

TEST(RangeToHtml, RawTextCommentsAndEmptyElements) {
  eh holder = make("div");
  html::element* d = add(holder, make("div"));
  html::element* s = add(d, make("script"));
  s->append(text(u"a<b"), nullptr);
  d->append(nh(new html::comment(u"c&d")), nullptr);
  add(d, make("br"));
  d->append(text(u"<"), nullptr);
  EXPECT_EQ(html_of(d->start_position(), d->end_position(), nullptr),
            u"<div><script>a<b</script><!--c&d--><br/>&lt;</div>");
  // A range that ends inside a comment still closes it.
  html::node* c = d->child(1);
  EXPECT_EQ(html_of(d->start_position(), at(c, 1), nullptr), u"<div><script>a<b</script><!--c--></div>");
}

TEST(RangeToHtml, EndsNotLiveOrInTwoTreesWriteNothing) {
  list_page pg;
  eh other = make("div");
  html::element* q = add(other, make("p"));
  q->append(text(u"zz"), nullptr);
  html::node* abc = pg.p->child(0);
  EXPECT_EQ(html_of(at(abc, 0), at(q->child(0), 1), pg.root), u"");
  EXPECT_EQ(html_of(html::bookmark(), at(abc, 1), pg.root), u"");
  // A node removed from the tree (no parent) is no live end.
  nh loose = text(u"loose");
  EXPECT_EQ(html_of(at(loose, 0), at(loose, 3), nullptr), u"");
  html::ostream_w out;
  html::range_to_text(nullptr, out, at(abc, 0), at(q->child(0), 1));
  EXPECT_TRUE(out.data.is_empty());
}

TEST(RangeToHtml, AncestorTags) {
  list_page pg;
  html::ostream_w out;
  html::emit_ancestor_start_tags(pg.li1, pg.body, out);
  html::emit_ancestor_end_tags(pg.li1, pg.body, out);
  html::emit_ancestor_start_tags(pg.li1, pg.li1, out);
  html::emit_ancestor_start_tags(nullptr, pg.li1, out);
  EXPECT_EQ(str(out), u"<ul><li></li></ul>");
  EXPECT_EQ(html::element_or_parent(pg.p->child(0)), pg.p);
  EXPECT_EQ(html::element_or_parent(pg.p), pg.p);
}

// ---- Plain text over laid-out pages

struct text_of_range {
  layout_test::page pg;
  explicit text_of_range(const std::string& markup) : pg(markup) { pg.lay_out(); }
  std::u16string of(const html::bookmark& a, const html::bookmark& b) {
    html::ostream_w out;
    out.escape = true;
    html::range_to_text(pg.view(), out, a, b);
    EXPECT_TRUE(out.escape);  // restored
    return str(out);
  }
  std::u16string whole(const char* id) {
    html::element* e = pg.find(id);
    return of(e->start_position(), e->end_position());
  }
};

TEST(RangeToText, ParagraphsBreaksAndWhiteSpace) {
  text_of_range t(
      "<div id=d><p id=p1>a&lt;b</p><p id=p2>cd</p></div>"
      "<p id=n>a  b</p><pre id=pre>a  b\nc</pre><p id=br>x<br>y</p>"
      "<div id=hid>k<span style='visibility:hidden'>zz</span>m</div>");
  html::node* ab = t.pg.find("p1")->child(0);
  html::node* cd = t.pg.find("p2")->child(0);
  EXPECT_EQ(t.of(at(ab, 0), at(cd, 2)), u"a<b\r\ncd");
  // A whole block ends with the break its end leaves pending.
  EXPECT_EQ(t.whole("n"), u"a b\r\n");
  EXPECT_EQ(t.whole("pre"), u"a  b\r\nc\r\n");
  EXPECT_EQ(t.whole("br"), u"x\r\ny\r\n");
  EXPECT_EQ(t.whole("hid"), u"km\r\n");
}

TEST(RangeToText, CellsInOrder) {
  text_of_range t("<table id=t><tr><td id=a>1</td><td id=b>2</td></tr><tr><td id=c>3</td></tr></table>");
  html::element_list cells;
  for (const char* id : {"a", "b", "c"}) cells.push(eh(t.pg.find(id)));
  html::ostream_w out;
  html::cells_to_text(t.pg.view(), out, eh(t.pg.find("t")), cells);
  std::u16string expected;
  for (const char* id : {"a", "b", "c"}) expected += t.whole(id);
  EXPECT_EQ(str(out), expected);
  EXPECT_NE(expected.find(u'1'), std::u16string::npos);
  EXPECT_LT(expected.find(u'1'), expected.find(u'3'));
}

}  // namespace
