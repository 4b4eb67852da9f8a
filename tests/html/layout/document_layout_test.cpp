// The block classes' identity and layout order, and the document's layout list: runs of its
// children wrapped or taken as they are, a single run as one synthetic TEXT text block.
#include <gtest/gtest.h>

#include <string>

#include "html/css/css_content.h"
#include "html/dom/block.h"
#include "html/dom/document.h"
#include "html/dom/svg_document.h"
#include "html/layout/text_block.h"
#include "html/view/view.h"
#include "tests/html/layout/layout_fixture.h"

namespace {

using layout_test::class_of;
using layout_test::layout_list;
using layout_test::name_of;
using layout_test::page;

// The elements a visit offers, by name, until the predicate accepts `stop`.
std::string visited(html::element* e, bool reverse, const char* stop = nullptr) {
  std::string out;
  auto pred = [&](html::element* c) {
    std::string n = name_of(c);
    out += (out.empty() ? "" : " ") + n;
    return stop && n == stop;
  };
  if (reverse)
    e->visit_layout_children_reverse(pred);
  else
    e->visit_layout_children(pred);
  return out;
}

TEST(BlockClasses, NamesAndKinds) {
  html::svg_document svg(tool::chars("file:///t/pic.svg"));
  html::document doc(tool::chars("file:///t/index.htm"), html::tag::t_html);
  const html::element_class* classes[] = {&html::block_class::instance(), &html::block_vertical_class::instance(),
                                          &html::document_class::instance(), &html::svg_document_class::instance()};
  const char* names[] = {"block", "block_vertical", "document", "svg_document"};
  for (size_t i = 0; i < 4; ++i) {
    tool::chars n = classes[i]->type_name(&doc);
    EXPECT_EQ(std::string(n.start, n.length), names[i]);
    // Each class is its bases and itself, and no class derived from it.
    for (size_t j = 0; j < 4; ++j)
      EXPECT_EQ(classes[i]->is_kind(&doc, classes[j]->type_tag(&doc)), j <= i) << names[i] << " is " << names[j];
  }
  EXPECT_TRUE(html::is_svg_document(&svg));
  EXPECT_FALSE(html::is_svg_document(&doc));
  EXPECT_EQ(svg.layout_kind(), html::kind_svg);
  EXPECT_EQ(doc.layout_kind(), html::kind_vertical);
  EXPECT_TRUE(svg.is_svg_root());
  EXPECT_FALSE(doc.is_svg_root());
}

TEST(BlockClasses, AClonedSvgDocumentIsAPlainDocument) {
  tool::handle<html::svg_document> svg(new html::svg_document(tool::chars("file:///t/pic.svg")));
  svg->append(tool::handle<html::element>(new html::element(html::tag::t_rect)), nullptr);
  tool::handle<html::node> copy = svg->clone();
  ASSERT_TRUE(copy);
  EXPECT_EQ(class_of(static_cast<html::element*>(copy.ptr())), "document");
  EXPECT_FALSE(html::is_svg_document(copy));
  EXPECT_EQ(static_cast<html::element*>(copy.ptr())->child_count(), 1);
}

// ---- The document's layout list

struct doc_case {
  const char* markup;
  const char* list;
};

class DocumentLayoutList : public ::testing::TestWithParam<doc_case> {};

TEST_P(DocumentLayoutList, RunsOfTheChildren) {
  page pg(GetParam().markup);
  pg.lay_out();
  html::document* d = pg.doc();
  EXPECT_EQ(class_of(d), "document");
  EXPECT_EQ(layout_list(d), GetParam().list);
  EXPECT_TRUE(d->ldata->is_valid());
  // Every wrapper is the document's own child: its parent and layout parent.
  for (const tool::handle<html::element>& c : *d->ldata->layout_children()) {
    EXPECT_EQ(c->owner_or_parent(), d);
    if (c->flags & html::flag_generated) {
      EXPECT_EQ(class_of(c), "text_block");
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Markup, DocumentLayoutList,
    ::testing::Values(
        // Blocks among inline runs: each run one wrapper, whitespace between blocks dropped.
        doc_case{"<p id=a>x</p>tail <b id=b>y</b>", "a TEXT(\"tail \" b)"},
        doc_case{"lead <p id=a>x</p> <p id=c>y</p>", "TEXT(\"lead \") a c"},
        doc_case{"<html><head><title>t</title></head><body id=body>x</body></html>", "body"},
        // A single run, whitespace only, or nothing at all: one synthetic TEXT.
        doc_case{"some <b id=b>bold</b> text", "TEXT(\"some \" b \" text\")"},
        doc_case{"", "TEXT()"}));

TEST(DocumentLayout, ASingleRunIsOneTextBlockHoldingIt) {
  page pg("some <b id=b>bold</b> text");
  pg.lay_out();
  html::document* d = pg.doc();
  const auto* list = d->ldata->layout_children();
  ASSERT_EQ(list->size(), 1u);
  html::element* text = (*list)[0];
  EXPECT_EQ(text->tag_id(), html::tag::t_text);
  EXPECT_TRUE(text->flags & html::flag_generated);
  EXPECT_EQ(text->parent(), d);
  html::text_block::layout_data* td = html::text_block::data_of(text);
  ASSERT_NE(td, nullptr);
  EXPECT_TRUE(td->content_set);
  EXPECT_EQ(td->nodes.size(), 3u);
  EXPECT_EQ(pg.find("b")->owner_or_parent(), text);
  // Laid out again, the list is rebuilt with a new wrapper; the nodes go back to the document.
  d->reset_layout(pg.view());
  EXPECT_EQ(pg.find("b")->owner_or_parent(), d);
  pg.lay_out();
  EXPECT_EQ(layout_list(d), "TEXT(\"some \" b \" text\")");
}

TEST(DocumentLayout, TheViewsElementInLayoutIsRestored) {
  page pg("<p id=a>x</p>");
  html::view* v = pg.view();
  html::current_view_scope scope(v);
  tool::handle<html::element> outer(pg.find("a"));
  v->element_in_layout = outer;
  pg.doc()->reset_layout(v);
  pg.doc()->create_layout(v);
  EXPECT_EQ(v->element_in_layout.ptr(), outer.ptr());
  EXPECT_EQ(layout_list(pg.doc()), "a");
}

// ---- Layout order of blocks

TEST(BlockVisits, LayoutListBetweenTheGeneratedParts) {
  page pg("<div id=c>text<b id=b>x</b><p id=p>y</p></div>");
  html::element* c = pg.find("c");
  // Not laid out yet: the DOM children.
  EXPECT_EQ(visited(c, false), "b p");
  pg.lay_out();
  ASSERT_EQ(class_of(c), "block");
  EXPECT_EQ(visited(c, false), "text p");
  EXPECT_EQ(visited(c, true), "p text");
  // The first accepted element ends the visit.
  EXPECT_EQ(visited(c, false, "text"), "text");
  EXPECT_EQ(visited(c, true, "p"), "p");
  // After a reset the list is not built: the DOM children again.
  c->reset_layout(pg.view());
  EXPECT_EQ(visited(c, false), "b p");
  EXPECT_EQ(visited(c, true), "p b");
}

// The parts come first and last. A block-level part is an entry of the list and is offered once;
// an inline one sits in a wrapper of its own, which is offered in its place in the list.
TEST(BlockVisits, GeneratedPartsAtTheEnds) {
  const struct {
    const char* display;
    const char* forward;
    const char* reverse;
  } rows[] = {{"block", "_before p _after", "_after p _before"},
              {"inline", "_before text p text _after", "_after text p text _before"}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.display);
    page pg(std::string("<style>#c::before, #c::after { content: 'g'; display: ") + r.display +
            " }</style><div id=c><p id=p>y</p></div>");
    pg.lay_out();
    html::element* c = pg.find("c");
    html::css_content* gc = c->css_content();
    ASSERT_TRUE(gc && gc->before && gc->after);
    EXPECT_EQ(visited(c, false), r.forward) << layout_list(c);
    EXPECT_EQ(visited(c, true), r.reverse);
  }
}

TEST(BlockVisits, APredicateThatDropsTheListSeesEveryEntry) {
  page pg("<div id=c><p id=a>x</p><p id=b>y</p><p id=z>z</p></div>");
  pg.lay_out();
  html::element* c = pg.find("c");
  ASSERT_EQ(layout_list(c), "a b z");
  std::string seen;
  c->visit_layout_children([&](html::element* e) {
    // The first child lays the block out anew: the list the visit walks is emptied.
    if (seen.empty()) c->reset_layout(pg.view());
    seen += name_of(e);
    return false;
  });
  EXPECT_EQ(seen, "abz");
  EXPECT_EQ(layout_list(c), "");
}

}  // namespace
