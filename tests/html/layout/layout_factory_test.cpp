// The layout factory: the class and kind each element gets, the grouping of children into
// layout children with anonymous TEXT wrappers, re-entry, and the cap on nested layout levels.
#include <gtest/gtest.h>

#include "html/css/style.h"
#include "html/dom/block.h"
#include "html/dom/state_bits.h"
#include "html/layout/block_layout_data.h"
#include "html/layout/null_layout.h"
#include "tests/html/layout/layout_fixture.h"

namespace {

using layout_test::class_of;
using layout_test::layout_list;
using layout_test::name_of;
using layout_test::page;

struct factory_case {
  const char* markup;
  const char* id;
  const char* klass;  // the class the element is re-typed into
  const char* list;   // its layout list
};

class FactoryTable : public ::testing::TestWithParam<factory_case> {};

TEST_P(FactoryTable, ClassAndLayoutChildren) {
  const factory_case& c = GetParam();
  page pg(c.markup);
  pg.lay_out();
  html::element* e = pg.find(c.id);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(class_of(e), c.klass);
  EXPECT_EQ(layout_list(e), c.list);
  EXPECT_TRUE(e->flags & html::flag_layout_in_place);
  EXPECT_TRUE(e->ldata->is_valid());
}

INSTANTIATE_TEST_SUITE_P(
    Markup, FactoryTable,
    ::testing::Values(
        // Text, a lone inline-block and a block under "vertical": wrapper, direct child, block.
        factory_case{"<div id=c style='flow:vertical'>text<span id=ib style='display:inline-block'>x</span>"
                     "<div id=d>y</div></div>",
                     "c", "block_vertical", "TEXT(\"text\") ib d"},
        // Under the default flow an inline run with an inline-block is one wrapper.
        factory_case{"<div id=c>a<span id=ib style='display:inline-block'>x</span><div id=d>y</div></div>", "c",
                     "block", "TEXT(\"a\" ib) d"},
        // A lone inline-block between blocks is appended directly.
        factory_case{"<div id=c><p id=p1>a</p><span id=ib style='display:inline-block'>x</span><p id=p2>b</p></div>",
                     "c", "block", "p1 ib p2"},
        // Whitespace between blocks is dropped, and the first run's leading whitespace; later runs
        // keep theirs.
        factory_case{"<div id=c style='flow:vertical'> <p id=p1>a</p>\n <p id=p2>b</p> </div>", "c",
                     "block_vertical", "p1 p2"},
        factory_case{"<div id=c><p id=p1>a</p> <b id=b>x</b></div>", "c", "block", "p1 TEXT(\" \" b)"},
        // "contents" children are laid out as children of the grandparent.
        factory_case{"<div id=g style='flow:vertical'><div style='display:contents'><p id=a>x</p><p id=b>y</p></div>"
                     "<p id=z>z</p></div>",
                     "g", "block_vertical", "a b z"},
        // A stray row is a vertical block, a plain block when empty or only whitespace.
        factory_case{"<div id=r style='display:table-row'><div id=a>x</div></div>", "r", "block_vertical", "a"},
        factory_case{"<div id=r style='display:table-row'></div>", "r", "block", ""},
        factory_case{"<div id=r style='display:table-row'>  </div>", "r", "block", ""},
        // Only whitespace under "vertical": a block with no layout children.
        factory_case{"<div id=c style='flow:vertical'>   </div>", "c", "block", ""},
        // Hidden children take no part.
        factory_case{"<div id=c style='flow:vertical'><p id=a>x</p><p id=h style='display:none'>y</p></div>", "c",
                     "block_vertical", "a"},
        // Inline content only, and text-flow elements: text blocks, whose nodes are no layout
        // children.
        factory_case{"<div id=c>some <b>bold</b> text</div>", "c", "text_block", "-"},
        factory_case{"<div id=c style='flow:text'><p>x</p></div>", "c", "text_block", "-"}));

TEST(Factory, EffectiveDisplay) {
  page pg("<div id=h style='flow:horizontal'><span id=in_h>x</span></div>"
          "<div id=v><span id=float style='float:left'>x</span><span id=abs style='position:absolute'>y</span>"
          "<span id=plain>z</span><span id=contents style='display:contents'>w</span>"
          "<span id=gone style='visibility:none'>q</span></div>");
  html::current_view_scope scope(pg.view());
  html::view* v = pg.view();
  EXPECT_EQ(html::effective_display(v, pg.find("float")), html::display_inline_block);
  EXPECT_EQ(html::effective_display(v, pg.find("abs")), html::display_inline_block);
  EXPECT_EQ(html::effective_display(v, pg.find("in_h")), html::display_block);
  EXPECT_EQ(html::effective_display(v, pg.find("plain")), -1);
  EXPECT_EQ(html::effective_display(v, pg.find("contents")), -1);
  EXPECT_EQ(html::effective_display(v, pg.find("gone")), -1);
  // A popup gets a box whatever its display.
  pg.find("gone")->state |= html::state_popup;
  EXPECT_EQ(html::effective_display(v, pg.find("gone")), html::display_block);
  pg.find("plain")->state |= html::state_popup;
  EXPECT_EQ(html::effective_display(v, pg.find("plain")), html::display_block);
}

TEST(Factory, KindsFromFlowAndDisplay) {
  page pg("<table id=t fixedlayout><tr><td>a</td></tr></table><table id=u><tr><td>a</td></tr></table>"
          "<div id=row style='display:table-row'>x</div><div id=grid style='flow:grid'></div>"
          "<div id=stack style='flow:stack'></div>");
  pg.lay_out();
  html::current_view_scope scope(pg.view());
  html::view* v = pg.view();
  auto kind = [&](const char* id) {
    html::element* e = pg.find(id);
    return html::choose_layout_kind(v, e, html::effective_display(v, e));
  };
  EXPECT_EQ(kind("t"), html::kind_table_fixed);
  EXPECT_EQ(kind("u"), html::kind_table);
  EXPECT_EQ(kind("row"), html::kind_vertical);
  EXPECT_EQ(kind("grid"), html::kind_grid);
  EXPECT_EQ(kind("stack"), html::kind_stack);
  // Tables get their own classes; classes not built yet are laid out as blocks.
  EXPECT_EQ(class_of(pg.find("t")), "block_table_fixed");
  EXPECT_EQ(class_of(pg.find("u")), "block_table");
  EXPECT_EQ(class_of(pg.find("grid")), "block");
  EXPECT_NE(layout_list(pg.find("t")), "");
}

TEST(Factory, FlowValuesWithoutAClassOfTheirOwnAreBlocks) {
  // "columns" and values outside the table (set on the style directly) get the block class.
  for (int32_t flow : {13, 6, 18, 99, 1000000, -5}) {
    page pg("<div id=c><p id=a>x</p></div>");
    html::current_view_scope scope(pg.view());
    html::element* c = pg.find("c");
    tool::handle<html::style> s = html::style::make_private(c->style(pg.view(), nullptr, 1));
    s->flow = flow;
    c->set_used_style(s);
    c->flags |= html::flag_layout_styled | html::flag_layout_in_place;
    c->create_layout(pg.view());
    EXPECT_EQ(class_of(c), "block") << flow;
    EXPECT_EQ(layout_list(c), "a") << flow;
  }
}

TEST(Factory, ReentryDuringTheFactoryDoesNothing) {
  // The stray row asks for its parent's layout while the parent's factory runs.
  page pg("<div id=c style='flow:vertical'><div id=r style='display:table-row'><p>x</p></div></div>");
  pg.lay_out();
  html::element* c = pg.find("c");
  html::element* r = pg.find("r");
  EXPECT_EQ(layout_list(c), "r");
  EXPECT_EQ(r->owner_or_parent(), c);
  EXPECT_EQ(r->layout_index, 0);
  EXPECT_FALSE(c->flags & html::flag_layout_creating);
  // Marked as running, the factory leaves the element as it is.
  html::layout_data* before = c->ldata.ptr();
  c->flags |= html::flag_layout_creating;
  c->flags &= ~html::flag_layout_in_place;
  html::ensure_styled(c, pg.view());
  c->create_layout(pg.view());
  EXPECT_EQ(c->ldata.ptr(), before);
  c->flags &= ~html::flag_layout_creating;
}

TEST(Factory, EnsureLayoutKindWaitsWhileATableMeasures) {
  page pg("<div id=c><p id=a>x</p></div>");
  html::element* c = pg.find("c");
  c->flags |= html::flag_table_measuring;
  EXPECT_EQ(html::ensure_layout_kind(c, pg.view()), 0);
  EXPECT_FALSE(c->flags & html::flag_layout_in_place);
  c->flags &= ~html::flag_table_measuring;
  EXPECT_EQ(html::ensure_layout_kind(c, pg.view()), html::kind_block);
  EXPECT_TRUE(c->flags & html::flag_layout_styled);
}

TEST(Factory, ResetGivesWrappedNodesTheirParentBack) {
  page pg("<div id=c>text<b id=b>x</b><p id=p>y</p></div>");
  pg.lay_out();
  html::element* c = pg.find("c");
  html::element* b = pg.find("b");
  ASSERT_EQ(layout_list(c), "TEXT(\"text\" b) p");
  tool::handle<html::element> wrapper = (*c->ldata->layout_children())[0];
  EXPECT_EQ(b->owner_or_parent(), wrapper);
  EXPECT_EQ(b->parent(), c);
  // In a wrapper the next node in layout order is the next one inside it.
  EXPECT_EQ(wrapper->ldata->next_layout_sibling(b), nullptr);
  EXPECT_EQ(c->ldata->next_layout_sibling(wrapper), pg.find("p"));
  EXPECT_EQ(c->ldata->next_layout_sibling(pg.find("p")), nullptr);
  EXPECT_EQ(c->ldata->previous_layout_sibling(pg.find("p")), wrapper);
  c->reset_layout(pg.view());
  EXPECT_EQ(layout_list(c), "");
  EXPECT_EQ(b->owner_or_parent(), c);
  EXPECT_EQ(wrapper->child_count(), 0);
  EXPECT_FALSE(c->ldata->is_valid());
  // The next measurement builds the list again.
  html::ensure_styled(c, pg.view());
  EXPECT_EQ(layout_list(c), "TEXT(\"text\" b) p");
}

// An editable block with nothing laid out gets a text node for the caret: empty when it has no
// children, one space in front when its children are all hidden. Other elements are left alone.
TEST(Factory, EditableBlocksGetACaretTextNode) {
  struct row {
    const char* markup;
    bool editable;
    const char* children;  // after layout_nodes, each child by name
  };
  const row rows[] = {
      {"<div id=c></div>", true, "\"\""},
      {"<div id=c><i id=h style='display:none'>x</i></div>", true, "\" \" h"},
      {"<div id=c>text</div>", true, "\"text\""},
      {"<div id=c></div>", false, ""},
      {"<p id=c></p>", true, "\"\""},       // inline content model
      {"<ul id=c></ul>", true, ""},         // neither the model nor a listed tag
      {"<table><tr><td id=c></td></tr></table>", true, "\"\""},
  };
  for (const row& r : rows) {
    page pg(r.markup);
    html::element* c = pg.find("c");
    ASSERT_NE(c, nullptr) << r.markup;
    if (r.editable) c->state |= html::state_content_editable;
    html::node_list out;
    {
      html::current_view_scope scope(pg.view());
      c->layout_nodes(pg.view(), out);
    }
    std::string names;
    for (int i = 0; i < c->child_count(); ++i) names += (i ? " " : "") + name_of(c->child(i));
    EXPECT_EQ(names, r.children) << r.markup << " editable " << r.editable;
    EXPECT_EQ(out.size(), size_t(c->child_count())) << r.markup;
  }
}

// Generated ::before and ::after elements come first and last, adopted by the element.
TEST(Factory, LayoutNodesAdoptGeneratedParts) {
  page pg("<div id=c><p id=a>x</p></div>");
  html::element* c = pg.find("c");
  c->style(pg.view(), nullptr, 1);  // styled first: a style without parts would drop them
  html::css_content* gc = c->css_content();
  gc->before = new html::element(uint32_t(html::tag::t_before));
  gc->after = new html::element(uint32_t(html::tag::t_after));
  html::node_list out;
  html::current_view_scope scope(pg.view());
  c->layout_nodes(pg.view(), out);
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out[0].ptr(), gc->before.ptr());
  EXPECT_EQ(out[1].ptr(), pg.find("a"));
  EXPECT_EQ(out[2].ptr(), gc->after.ptr());
  EXPECT_EQ(gc->before->parent(), c);
  EXPECT_EQ(gc->after->owner_or_parent(), c);
}

TEST(Factory, IndexInPairsFindsTheFirstPairOfTheElement) {
  page pg("<div id=a></div><div id=b></div>");
  struct pair {
    html::element* element;
    int value;
  };
  tool::array<pair> pairs;
  pairs.push(pair{pg.find("a"), 1});
  pairs.push(pair{pg.find("b"), 2});
  pairs.push(pair{pg.find("b"), 3});
  EXPECT_EQ(html::element::index_in_pairs(pairs, pg.find("b")), 1);
  EXPECT_EQ(html::element::index_in_pairs(pairs, pg.doc()), -1);
}

TEST(Factory, NullLayoutKeepsItsWidthAndLaysOutNoChild) {
  page pg("<div id=c style='flow:null'><p id=a>x</p></div>");
  pg.lay_out();
  html::element* c = pg.find("c");
  EXPECT_EQ(class_of(c), "null_layout");
  EXPECT_EQ(c->layout_kind(), html::kind_null);
  EXPECT_TRUE(c->ops()->is_kind(c, html::block_class::instance().type_tag(c)));
  EXPECT_EQ(c->layout_width(pg.view(), 200), 0);
  EXPECT_EQ(c->ldata->width, 200);
  EXPECT_EQ(c->ldata->height, 0);
  EXPECT_EQ(c->ldata->min_content_width, 0);
  EXPECT_EQ(c->layout_height(pg.view(), 30), 200);
  EXPECT_EQ(layout_list(c), "");
  EXPECT_FALSE(pg.find("a")->flags & html::flag_layout_in_place);
  // Morphing again keeps the record.
  html::layout_data* d = c->ldata.ptr();
  EXPECT_EQ(html::make_null_layout(pg.view(), c), d);
}

TEST(Factory, ElementsNestedTooDeepAreNotLaidOut) {
  constexpr int depth = 100000;
  std::string markup;
  markup.reserve(depth * 11 + 64);
  for (int i = 0; i < depth; ++i) markup += "<div>";
  markup += "x";
  page pg(markup);
  pg.lay_out();
  // Levels below the document (itself the HTML element): BODY 1, the first DIV 2.
  html::element* at = pg.doc();
  int level = 0;
  int blocks = 0;
  while (at && level <= html::max_layout_depth + 2) {
    html::element* next = nullptr;
    for (int i = 0; i < at->child_count() && !next; ++i)
      if (at->child(i)->is_element()) next = static_cast<html::element*>(at->child(i));
    if (!next) break;
    at = next;
    ++level;
    if (level <= html::max_layout_depth) {
      blocks += class_of(at) == "block" || class_of(at) == "block_vertical";
    } else if (level == html::max_layout_depth + 1) {
      EXPECT_EQ(class_of(at), "null_layout");
      EXPECT_EQ(layout_list(at), "");
    } else {
      EXPECT_EQ(class_of(at), "html::element");
      EXPECT_FALSE(at->flags & html::flag_layout_in_place);
    }
  }
  EXPECT_EQ(blocks, html::max_layout_depth);
  const std::string message = "layout: elements nested deeper than 256 levels are not laid out\n";
  EXPECT_EQ(pg.printed(), message);
  // Laid out again, the document does not print it twice.
  pg.doc()->reset_layout(pg.view());
  pg.lay_out();
  EXPECT_EQ(pg.printed(), message);
}

}  // namespace
