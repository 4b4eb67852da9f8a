// Element geometry: relative shifts, containing blocks and positioning containers, registration,
// the matrix to the view, hit tests and the deepest element at a point, and a 100,000-level chain.
#include <gtest/gtest.h>

#include <string>

#include "html/css/style.h"
#include "html/dom/element_geometry.h"
#include "html/layout/positioned_list.h"
#include "tests/html/layout/layout_fixture.h"
#include "tests/html/layout/recording_block.h"
#include "tests/html/layout/text_block_fixture.h"

namespace {

using layout_test::page;
using point = gool::geom::point_t<int>;

TEST(ElementGeometry, RelativeOffsets) {
  struct row {
    const char* style;
    point shift;
  } rows[] = {
      {"position:relative; left:10px; right:20px", {10, 0}},
      {"position:relative; right:20px", {-20, 0}},
      {"position:relative; top:3px; bottom:7px", {0, 3}},
      {"position:relative; bottom:7px", {0, -7}},
      {"position:relative", {0, 0}},
      {"left:10px; top:5px", {0, 0}},  // not relative: nothing
  };
  for (const row& r : rows) {
    page pg(std::string("<div id=t style=\"") + r.style + "\"></div>");
    pg.lay_out();
    EXPECT_EQ(pg.find("t")->relative_offset(pg.view(), nullptr), r.shift) << r.style;
  }
  // The shifts of relative ancestors add up through a static element, up to the stop element.
  page pg(R"(<div id=top style="position:relative; left:100px"><div id=mid style="position:relative; top:4px">
    <div id=plain><div id=t></div></div></div></div>)");
  pg.lay_out();
  html::element* t = pg.find("t");
  EXPECT_EQ(t->relative_offset(pg.view(), nullptr), (point{100, 4}));
  EXPECT_EQ(t->relative_offset(pg.view(), pg.find("top")), (point{0, 4}));
  EXPECT_EQ(t->relative_offset(pg.view(), t), (point{0, 0}));
}

TEST(ElementGeometry, ContainingBlocksAndPositioningContainers) {
  page pg(R"(<div id=scroller style="overflow:scroll"><div id=wrap><div id=f style="float:left"></div>
    <div id=abs style="position:absolute"></div></div></div><div id=plain><div id=deep style="position:absolute"></div></div>)");
  pg.lay_out();
  html::view* v = pg.view();
  html::element *f = pg.find("f"), *abs = pg.find("abs"), *deep = pg.find("deep");
  EXPECT_EQ(f->containing_block(v), f->bfc_ancestor(v));
  EXPECT_EQ(f->bfc_ancestor(v), pg.find("scroller"));  // overflow starts a formatting context
  EXPECT_EQ(pg.find("wrap")->containing_block(v), pg.find("scroller"));
  // Static, untransformed, unscrolled ancestors all the way: the document.
  EXPECT_EQ(deep->positioning_container(v), static_cast<html::element*>(pg.doc()));
  // A scrolling ancestor stops the walk.
  EXPECT_EQ(abs->positioning_container(v), pg.find("scroller"));
  EXPECT_EQ(abs->containing_block(v), pg.find("scroller"));
  EXPECT_EQ(abs->offset_parent(v), pg.find("scroller"));
  tool::handle<html::element> loose(new html::element(uint32_t(html::tag::t_div)));
  EXPECT_EQ(loose->containing_block(v), nullptr);
}

TEST(ElementGeometry, RegistrationListsOnceAndUnlistedChildrenSitAtTheOrigin) {
  page pg(R"(<div id=c style="position:relative"><div id=a style="position:absolute"></div>
    <div id=b style="position:absolute"></div></div>)");
  pg.lay_out();
  html::view* v = pg.view();
  html::element *c = pg.find("c"), *a = pg.find("a"), *b = pg.find("b");
  EXPECT_EQ(html::register_positioned(v, a), c);
  EXPECT_EQ(html::register_positioned(v, a), c);
  ASSERT_EQ(html::positioned_list::of(c)->entries.size(), 1u);
  html::positioned_list::of(c)->entries[0].x = 7;
  html::positioned_list::of(c)->entries[0].y = 9;
  EXPECT_EQ(c->positioned_child_position(v, a), (point{7, 9}));
  EXPECT_EQ(c->positioned_child_position(v, b), (point{0, 0}));
  // A positioned element's document position comes from its container's list.
  EXPECT_EQ(a->document_position(v), (c->document_position(v) + point{7, 9}));
  EXPECT_EQ(a->offset_from(v, a), (point{0, 0}));
  tool::handle<html::element> loose(new html::element(uint32_t(html::tag::t_div)));
  EXPECT_EQ(loose->offset_from(v, loose), (point{0, 0}));
}

TEST(ElementGeometry, TransformsMapPointsToTheViewAndBack) {
  page pg(R"html(<div style="transform:scale(2); transform-origin:0 0"><div id=t></div></div>
    <div id=flat style="transform:scale(0)"></div>)html");
  pg.lay_out();
  html::view* v = pg.view();
  html::element* t = pg.find("t");
  EXPECT_EQ(t->local_to_view(v, {10, 5}), (point{20, 10}));
  EXPECT_EQ(t->view_to_local(v, {20, 10}), (point{10, 5}));
  // A singular matrix maps no point back: the point comes back unchanged.
  EXPECT_EQ(pg.find("flat")->view_to_local(v, {13, 17}), (point{13, 17}));
}

TEST(ElementGeometry, HitTestStrictAndLoose) {
  page pg(R"(<div id=t></div>)");
  pg.lay_out();
  html::element* t = pg.find("t");
  t->retype(recording_block::instance());
  t->ldata->width = 30, t->ldata->height = 20;
  html::view* v = pg.view();
  EXPECT_TRUE(t->hit_test(v, {5, 5}, true));
  EXPECT_TRUE(t->hit_test(v, {50, 5}, false));  // loose: the element answers anyway
  EXPECT_FALSE(t->hit_test(v, {50, 5}, true));
  EXPECT_EQ(t->element_at(v, {50, 5}, true), nullptr);
  EXPECT_EQ(t->element_at(v, {5, 5}, true), t);
}

TEST(ElementGeometry, ElementAtPrefersPositionedDescendants) {
  page pg(R"(<div id=c style="position:relative"><div id=a style="position:absolute"></div></div>)");
  pg.lay_out();
  html::view* v = pg.view();
  html::element *c = pg.find("c"), *a = pg.find("a");
  for (html::element* e : {c, a}) {
    e->retype(recording_block::instance());
    e->ldata->width = 100, e->ldata->height = 100;
  }
  a->ldata->width = 10;
  html::register_positioned(v, a);
  html::positioned_list::of(c)->entries[0].x = 40;
  EXPECT_EQ(c->element_at(v, {45, 5}, true), a);
  EXPECT_EQ(c->element_at(v, {5, 5}, true), c);
  // A negative z-index is never hit through the list.
  tool::handle<html::style> st = html::style::make_private(a->current_style());
  st->z_index = -1;
  a->set_used_style(st);
  EXPECT_EQ(c->element_at(v, {45, 5}, true), c);
}

TEST(ElementGeometry, AHundredThousandLevelsDeep) {
  constexpr int depth = 100000;
  std::string markup;
  markup.reserve(depth * 12);
  for (int i = 0; i < depth; ++i) markup += "<div>";
  markup += "<div id=deepest style=\"position:relative; left:1px\"></div><div id=plain></div>";
  page pg(markup);
  pg.lay_out();
  html::view* v = pg.view();
  html::element* deepest = pg.find("deepest");
  ASSERT_NE(deepest, nullptr);
  EXPECT_EQ(deepest->document_position(v), (point{0, 0}));
  EXPECT_EQ(deepest->view_position(v), (point{0, 0}));
  // A static element climbs every level to the document (once: the document is found per call).
  html::element* plain = pg.find("plain");
  EXPECT_EQ(plain->document_position(v), (point{0, 0}));
  EXPECT_EQ(plain->view_position(v), (point{0, 0}));
  EXPECT_EQ(deepest->local_to_view(v, {3, 4}), (point{3, 4}));
  EXPECT_EQ(deepest->relative_offset(v, nullptr), (point{1, 0}));
  EXPECT_EQ(deepest->positioning_container(v), static_cast<html::element*>(pg.doc()));
  EXPECT_NE(deepest->containing_block(v), nullptr);
  // Hit tests from the top reach no deeper than the layout does; the deepest answers for itself.
  EXPECT_NE(pg.doc()->element_at(v, {0, 0}, false), nullptr);
  EXPECT_TRUE(deepest->hit_test(v, {0, 0}, false));
  deepest->relayout_with_scrollbars(v);
}

}  // namespace

// The middle of an element's laid-out border box, taken from its view position, hits that element
// however it is nested: inline blocks in padded blocks in a list, in inline blocks and in spans, a
// cell in a horizontal row.
TEST(ElementGeometry, ViewPositionAndLaidOutBoxMeetTheHitTest) {
  struct row {
    const char* markup;
  } rows[] = {
      {R"(<ul><li>one</li><li><div style="padding:20px 0 0 40px">x <span id=t style="display:inline-block;
        width:30px;height:12px"></span></div></li></ul>)"},
      {R"(<p>text <span id=o style="display:inline-block;padding-left:40px">abc<span id=t
        style="display:inline-block;width:20px;height:12px"></span></span></p>)"},
      {R"(<p>abc <span style="padding-left:30px">def <b id=t style="display:inline-block;width:20px;
        height:12px"></b></span></p>)"},
      {R"(<div style="margin-top:30px">a</div><div style="flow:horizontal;padding-left:25px">
        <div style="width:40px;height:12px"></div><div id=t style="width:20px;height:12px"></div></div>)"},
      {R"(<p>some words <span style="display:inline-block">cap <span id=t style="display:inline-block;
        width:25px">in</span></span></p>)"},
  };
  for (const row& r : rows) {
    layout_test::text_page pg(std::string("<body style=\"margin:8px;font:10px x\">") + r.markup + "</body>");
    html::view* v = pg.view();
    html::current_view_scope scope(v);
    pg.doc()->layout_at_size(v, {400, 300});
    html::element* t = pg.find("t");
    ASSERT_NE(t, nullptr) << r.markup;
    gool::geom::rect_t<int> box = t->border_box(v, 0);
    point at = t->view_position(v);
    point mid{at.x + (box.right - box.left + 1) / 2, at.y + (box.bottom - box.top + 1) / 2};
    EXPECT_EQ(pg.doc()->element_at(v, mid, true), t) << r.markup << " at " << mid.x << "," << mid.y;
  }
}
