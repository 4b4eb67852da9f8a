// The positioned-children list: z-index order, single registration, self-repair on layout, the
// two paint layers and the hit test through the list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "html/css/style.h"
#include "html/dom/block.h"
#include "html/dom/element_geometry.h"
#include "html/layout/positioned_list.h"
#include "tests/html/layout/layout_fixture.h"
#include "tests/html/layout/recording_block.h"

namespace {

using layout_test::name_of;
using layout_test::page;

std::string order(html::element* owner) {
  std::string out;
  html::positioned_list* list = html::positioned_list::of(owner);
  if (!list) return "-";
  for (const auto& en : list->entries) out += (out.empty() ? "" : " ") + name_of(en.element);
  return out;
}

TEST(PositionedList, AscendingZIndexThenRegistrationOrder) {
  page pg(R"(<div id=c style="position:relative">
    <div id=a style="position:absolute; z-index:5"></div><div id=b style="position:absolute; z-index:1"></div>
    <div id=d style="position:absolute; z-index:5"></div><div id=e style="position:absolute; z-index:0"></div>
    <div id=n style="position:absolute"></div><div id=m style="position:absolute; z-index:-2"></div></div>)");
  pg.lay_out();
  html::element* c = pg.find("c");
  for (const char* id : {"a", "b", "d", "e", "n", "m"}) html::positioned_list::add(pg.view(), c, pg.find(id));
  // An unset z-index counts as 0 and goes after the earlier 0.
  EXPECT_EQ(order(c), "m e n b a d");
  html::positioned_list::add(pg.view(), c, pg.find("a"));  // again: still one entry, moved last of its z
  EXPECT_EQ(order(c), "m e n b d a");
  EXPECT_EQ(pg.find("a")->rare().positioned_in.ptr(), c);
  html::positioned_list::of(c)->remove(pg.find("b"));
  EXPECT_EQ(order(c), "m e n d a");
  EXPECT_EQ(pg.find("b")->rare().positioned_in.ptr(), nullptr);
  EXPECT_EQ(html::positioned_list::of(c)->state, html::positioned_list::state_changed);
}

TEST(PositionedList, ANewListStartsUnlaidAndLayoutMarksItDone) {
  page pg(R"(<div id=c style="position:relative"><div id=a style="position:absolute"></div></div>)");
  pg.lay_out();
  html::element* c = pg.find("c");
  EXPECT_EQ(html::positioned_list::of(c), nullptr);
  html::positioned_list::add(pg.view(), c, pg.find("a"));
  ASSERT_NE(html::positioned_list::of(c), nullptr);
  EXPECT_EQ(html::positioned_list::of(c)->state, html::positioned_list::state_changed);
  html::positioned_list::layout(pg.view(), c);
  EXPECT_EQ(html::positioned_list::of(c)->state, html::positioned_list::state_laid_out);
}

TEST(PositionedList, LayoutHandsOverToANewContainerAndDropsLeavers) {
  page pg(R"(<div id=c1 style="position:relative"><div id=inner><div id=x style="position:absolute"></div></div>
    <div id=moved style="position:absolute"></div></div><div id=c2 style="position:relative"></div>)");
  pg.lay_out();
  html::element *c1 = pg.find("c1"), *c2 = pg.find("c2"), *x = pg.find("x"), *inner = pg.find("inner");
  tool::handle<html::element> moved(pg.find("moved"));
  html::register_positioned(pg.view(), x);
  html::register_positioned(pg.view(), moved);
  EXPECT_EQ(order(c1), "x moved");
  // inner becomes x's positioning container; "moved" leaves c1's subtree for c2's.
  tool::handle<html::style> st = html::style::make_private(inner->current_style());
  st->position = html::position_relative;
  inner->set_used_style(st);
  c2->append(moved, pg.view());
  pg.lay_out();
  html::positioned_list::layout(pg.view(), c1);
  EXPECT_EQ(order(c1), "");
  EXPECT_EQ(order(inner), "x");
  EXPECT_EQ(x->rare().positioned_in.ptr(), inner);
  EXPECT_EQ(moved->rare().positioned_in.ptr(), nullptr);
  // It registers with its new container the next time its position is asked for.
  moved->document_position(pg.view());
  EXPECT_EQ(order(c2), "moved");
}

TEST(PositionedList, PaintLayersAroundTheChildren) {
  page pg(R"(<div id=c style="position:relative"><div id=lo style="position:absolute; z-index:-1"></div>
    <div id=zero style="position:absolute; z-index:0"></div><div id=hi style="position:relative; z-index:3"></div>
    <div id=hidden style="position:absolute; visibility:hidden"></div></div>)");
  pg.lay_out();
  html::element* c = pg.find("c");
  recording_block::log.clear();
  for (const char* id : {"hi", "zero", "lo", "hidden"}) {
    html::element* e = pg.find(id);
    e->retype(recording_block::instance());
    html::register_positioned(pg.view(), e);
  }
  html::positioned_list::paint(pg.view(), nullptr, {100, 200}, c, false);
  recording_block::log.push_back("|");
  html::positioned_list::paint(pg.view(), nullptr, {100, 200}, c, true);
  EXPECT_EQ(recording_block::joined(), "lo@100,200 | zero@100,200 hi@100,200");
  // The first paint laid the list out.
  EXPECT_EQ(html::positioned_list::of(c)->state, html::positioned_list::state_laid_out);
}

TEST(PositionedList, PaintDropsAnElementThatIsNoLongerPositioned) {
  page pg(R"(<div id=c style="position:relative"><div id=a style="position:absolute"></div></div>)");
  pg.lay_out();
  html::element *c = pg.find("c"), *a = pg.find("a");
  html::positioned_list::add(pg.view(), c, a);
  tool::handle<html::style> st = html::style::make_private(a->current_style());
  st->position = html::position_static;
  a->set_used_style(st);
  html::positioned_list::paint(pg.view(), nullptr, {0, 0}, c, true);
  EXPECT_EQ(order(c), "");
}

TEST(PositionedList, HitTestSkipsNegativeZAndAClippingOwnerHidesOutsidePoints) {
  page pg(R"(<div id=c style="position:relative"><div id=lo style="position:absolute; z-index:-1"></div>
    <div id=a style="position:absolute"></div></div>
    <div id=h style="position:relative; overflow:hidden"><div id=b style="position:absolute"></div></div>)");
  pg.lay_out();
  html::element *c = pg.find("c"), *a = pg.find("a"), *lo = pg.find("lo");
  html::element *h = pg.find("h"), *b = pg.find("b");
  for (html::element* e : {lo, a, b}) {
    e->retype(recording_block::instance());
    e->ldata->width = e->ldata->height = 20;
    html::register_positioned(pg.view(), e);
  }
  // Only "a" answers through the list: "lo" is below the children.
  EXPECT_EQ(html::positioned_list::element_at(pg.view(), {1, 1}, {1, 1}, c), a);
  html::positioned_list::of(c)->remove(a);
  EXPECT_EQ(html::positioned_list::element_at(pg.view(), {1, 1}, {1, 1}, c), nullptr);
  // A point outside the child's hit box misses it.
  html::positioned_list::add(pg.view(), c, a);
  EXPECT_EQ(html::positioned_list::element_at(pg.view(), {30, 1}, {30, 1}, c), nullptr);
  // The clipping owner: a point outside its client box hits nothing; inside it reaches b.
  h->ldata->width = 50, h->ldata->height = 40;
  EXPECT_EQ(html::positioned_list::element_at(pg.view(), {60, 10}, {60, 10}, h), nullptr);
  EXPECT_EQ(html::positioned_list::element_at(pg.view(), {10, 10}, {10, 10}, h), b);
}

}  // namespace
