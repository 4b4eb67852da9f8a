// Scroll bars: position clamping and mirroring, the layout of the parts, the element's bars made
// and dropped by the content, their placement, and the scroll and transform state of an element.
#include <gtest/gtest.h>

#include <utility>

#include "html/dom/element.h"
#include "html/layout/element_scrollbars.h"
#include "html/layout/scrollbar.h"
#include "tests/html/layout/layout_fixture.h"

namespace {

using html::scrollbar;
namespace bars = html::element_scrollbars;

TEST(Scrollbar, PositionClampingAndMirroring) {
  tool::handle<scrollbar> b(new scrollbar(true));
  EXPECT_EQ(b->value(), 0);  // a new bar reads min
  EXPECT_EQ(b->set_pos(nullptr, nullptr, 95, false), 0);
  EXPECT_EQ(b->value(), 89);  // max - page - 1
  EXPECT_EQ(b->set_pos(nullptr, nullptr, -20, false), 89);
  EXPECT_EQ(b->value(), 0);
  b->set_pos(nullptr, nullptr, 95, true);  // unclamped
  EXPECT_EQ(b->value(), 95);
  // Shrinking the range moves the position back into it.
  b->set_range(nullptr, nullptr, 0, 50, 10, 1);
  EXPECT_EQ(b->value(), 39);
  // A range shorter than a page pins the position to min.
  b->set_range(nullptr, nullptr, 5, 12, 10, 1);
  EXPECT_EQ(b->value(), 5);
  tool::handle<scrollbar> r(new scrollbar(true));
  r->reversed = true;
  EXPECT_EQ(r->value(), 91);  // max - 0 - page + 1
  r->set_pos(nullptr, nullptr, 20, false);
  EXPECT_EQ(r->position, 71);  // stored mirrored: max - page - p + 1
  EXPECT_EQ(r->value(), 20);
}

struct layout_case {
  int32_t length, min, max, page;
  int32_t prev, next, slider, offset;
};

TEST(Scrollbar, PartsAlongTheBar) {
  const layout_case cases[] = {
      {200, 0, 100, 10, 10, 10, 18, 10},  // (L - 2T) * page / range
      {200, 0, 1000, 1, 10, 10, 5, 10},   // at least T / 2 (and 4)
      {15, 0, 100, 10, 7, 8, 0, 0},       // shorter than its arrows: two halves, no slider
      {200, 5, 5, 10, 10, 10, 0, 0},      // an empty range: no slider
      {24, 0, 100, 90, 10, 10, 0, 10},    // the slider does not fit the track
  };
  for (const layout_case& c : cases) {
    tool::handle<scrollbar> b(new scrollbar(true));
    b->set_range(nullptr, nullptr, c.min, c.max, c.page, 1);
    b->set_rect({0, 0, 9, c.length - 1});
    b->layout(nullptr, nullptr);
    EXPECT_EQ(b->prev_length, c.prev) << c.length;
    EXPECT_EQ(b->next_length, c.next) << c.length;
    EXPECT_EQ(b->slider_length, c.slider) << c.length;
    EXPECT_EQ(b->slider_offset, c.offset) << c.length;
  }
  // The slider moves with the position, rounded half up.
  tool::handle<scrollbar> b(new scrollbar(false));
  b->set_rect({0, 0, 199, 9});
  b->set_pos(nullptr, nullptr, 45, false);
  b->layout(nullptr, nullptr);
  EXPECT_EQ(b->slider_offset, 10 + (45 * (200 - 18 - 20) + 45) / 90);
  // An indicator has no arrows.
  tool::handle<scrollbar> i(new html::scrollbar_indicator(true));
  i->set_rect({0, 0, 5, 99});
  i->layout(nullptr, nullptr);
  EXPECT_EQ(i->prev_length, 0);
  EXPECT_EQ(i->slider_length, 10);
  EXPECT_TRUE(i->is_overlay());
}

struct scroll_page : layout_test::page {
  html::element* e;
  explicit scroll_page(const char* style) : page(std::string("<div id=c style='") + style + "'><p>x</p></div>") {
    lay_out();
    e = find("c");
    e->ldata->width = 100;
    e->ldata->height = 50;
  }
};

TEST(ElementScrollbars, MadeAndDroppedByTheContent) {
  scroll_page pg("overflow:auto");
  html::layout_data* d = pg.e->ldata.ptr();
  EXPECT_TRUE(bars::update_vertical(pg.view(), pg.e, 0, 199, 100, bars::mode_from_style));
  ASSERT_NE(d->vbar, nullptr);
  EXPECT_FALSE(d->vbar->is_overlay());
  EXPECT_EQ(d->vbar->max, 200);
  EXPECT_EQ(d->vbar->page, 100);  // min(max + 2, page)
  EXPECT_EQ(d->vbar->step, 10);   // min(page, max(page / 12, 10))
  EXPECT_TRUE(pg.e->has_vscrollbar());
  EXPECT_FALSE(bars::update_vertical(pg.view(), pg.e, 0, 299, 100, bars::mode_from_style));  // kept
  d->vbar->set_pos(pg.view(), pg.e, 150, false);
  d->vpos = 7;
  // The content fits: the bar is dropped and the position returns to min.
  EXPECT_TRUE(bars::update_vertical(pg.view(), pg.e, 0, 50, 100, bars::mode_from_style));
  EXPECT_EQ(d->vbar, nullptr);
  EXPECT_EQ(d->vpos, 0);
  EXPECT_FALSE(bars::update_vertical(pg.view(), pg.e, 0, 50, 100, bars::mode_from_style));
  // Always: the bar stays though the content fits.
  EXPECT_TRUE(bars::update_horizontal(pg.view(), pg.e, 0, 10, 100, bars::mode_always));
  EXPECT_NE(d->hbar, nullptr);
  EXPECT_EQ(d->hbar->page, 100);
}

TEST(ElementScrollbars, HiddenOverflowHasNoBar) {
  scroll_page pg("overflow:hidden");
  EXPECT_FALSE(bars::update_vertical(pg.view(), pg.e, 0, 999, 100, bars::mode_from_style));
  EXPECT_EQ(pg.e->ldata->vbar, nullptr);
}

TEST(ElementScrollbars, AnIndicatorTakesNoRoom) {
  scroll_page pg("overflow:scroll-indicator");
  EXPECT_FALSE(bars::update_vertical(pg.view(), pg.e, 0, 199, 40, bars::mode_from_style));
  ASSERT_NE(pg.e->ldata->vbar, nullptr);
  EXPECT_TRUE(pg.e->ldata->vbar->is_overlay());
  EXPECT_EQ(pg.e->client_rect(pg.view()), (gool::geom::rect_t<int>{0, 0, 99, 49}));
}

TEST(ElementScrollbars, PlacedInsideThePaddingEdge) {
  scroll_page pg("overflow:scroll");
  html::layout_data* d = pg.e->ldata.ptr();
  bars::update_vertical(pg.view(), pg.e, 0, 10, 100, bars::mode_from_style);
  bars::update_horizontal(pg.view(), pg.e, 0, 10, 100, bars::mode_from_style);
  bars::layout(pg.view(), pg.e);
  // Thickness 10 (a view without a window); the bars share the corner row.
  EXPECT_EQ(d->vbar->get_rect(), (gool::geom::rect_t<int>{90, 0, 99, 40}));
  EXPECT_EQ(d->hbar->get_rect(), (gool::geom::rect_t<int>{0, 40, 90, 49}));
  EXPECT_EQ(pg.e->client_rect(pg.view()), (gool::geom::rect_t<int>{0, 0, 89, 39}));
  // Borders and paddings outside the used size move the padding edge.
  d->outer_border[0] = d->outer_border[1] = 2;
  d->outer_padding[2] = 3;
  bars::layout(pg.view(), pg.e);
  EXPECT_EQ(d->vbar->get_rect(), (gool::geom::rect_t<int>{95, 2, 104, 42}));
}

// The getters report only bars that are shown; the hit test takes either bar, edges included.
TEST(ElementScrollbars, GettersAndHitTest) {
  scroll_page pg("overflow:scroll");
  EXPECT_EQ(pg.e->vertical_scrollbar(), nullptr);
  EXPECT_FALSE(pg.e->scrollbar_hit({95, 10}));
  bars::update_vertical(pg.view(), pg.e, 0, 10, 100, bars::mode_from_style);
  bars::update_horizontal(pg.view(), pg.e, 0, 10, 100, bars::mode_from_style);
  bars::layout(pg.view(), pg.e);  // vertical {90, 0, 99, 40}, horizontal {0, 40, 90, 49}
  EXPECT_EQ(pg.e->vertical_scrollbar(), pg.e->ldata->vbar.ptr());
  EXPECT_EQ(pg.e->horizontal_scrollbar(), pg.e->ldata->hbar.ptr());
  const std::pair<gool::geom::point_t<int>, bool> points[] = {
      {{90, 0}, true}, {{99, 40}, true}, {{89, 10}, false}, {{100, 10}, false},
      {{0, 40}, true}, {{0, 49}, true},  {{0, 39}, false},  {{50, 50}, false},
  };
  for (const auto& [pt, hit] : points) EXPECT_EQ(pg.e->scrollbar_hit(pt), hit) << pt.x << "," << pt.y;
  // A faded-out indicator is hidden: not reported and not hit.
  scroll_page ind("overflow:scroll-indicator");
  bars::update_vertical(ind.view(), ind.e, 0, 199, 40, bars::mode_from_style);
  bars::layout(ind.view(), ind.e);
  auto* bar = static_cast<html::scrollbar_indicator*>(ind.e->ldata->vbar.ptr());
  gool::geom::point_t<int> on = bar->get_rect().origin();
  EXPECT_EQ(ind.e->vertical_scrollbar(), nullptr);
  EXPECT_FALSE(ind.e->scrollbar_hit(on));
  bar->fade_step = 10;
  EXPECT_EQ(ind.e->vertical_scrollbar(), bar);
  EXPECT_TRUE(ind.e->scrollbar_hit(on));
}

TEST(ElementScrollbars, RightToLeftPutsTheVerticalBarLeft) {
  scroll_page pg("overflow-y:scroll; direction:rtl");
  bars::update_vertical(pg.view(), pg.e, 0, 10, 100, bars::mode_from_style);
  EXPECT_EQ(pg.e->client_rect(pg.view()), (gool::geom::rect_t<int>{10, 0, 99, 49}));
  EXPECT_EQ(pg.e->ldata->vbar->get_rect(), (gool::geom::rect_t<int>{0, 0, 9, 49}));
}

TEST(ElementScroll, PositionThroughBarsOrStored) {
  scroll_page pg("overflow:auto");
  html::layout_data* d = pg.e->ldata.ptr();
  EXPECT_EQ(pg.e->scroll_position(), (gool::geom::point_t<int>{0, 0}));
  d->extent_width = 300;
  d->client_width = 100;
  bars::update_vertical(pg.view(), pg.e, 0, 199, 50, bars::mode_from_style);
  pg.e->set_scroll_position(pg.view(), {500, 60}, true);
  // Horizontal: stored, clamped to the content's last page; vertical: through the bar.
  EXPECT_EQ(pg.e->scroll_position(), (gool::geom::point_t<int>{200, 60}));
  d->content_offset_y = 5;
  EXPECT_EQ(pg.e->scroll_position().y, 65);
  EXPECT_EQ(pg.e->to_content_point(pg.view(), {300, 100}), (gool::geom::point_t<int>{100, 35}));
  // A behaviour that scrolls the axis itself: the stored value, though a bar exists.
  d->vpos = 3;
  pg.e->flags |= html::flag_vscroll_managed;
  EXPECT_EQ(pg.e->scroll_position().y, 8);
  // Nothing without layout data.
  tool::handle<html::element> plain(new html::element(uint32_t(html::tag::t_div)));
  plain->set_scroll_position(nullptr, {5, 5}, false);
  EXPECT_EQ(plain->scroll_position(), (gool::geom::point_t<int>{0, 0}));
}

TEST(ElementTransform, PointsThroughTheMatrix) {
  layout_test::page pg("<div id=t style='transform:translate(10px,20px) scale(2)'>x</div>"
                       "<div id=z style='transform:scale(0)'>x</div><div id=n>x</div>"
                       "<div id=big style='transform:translate(10px,0) scale(1000)'>x</div>");
  pg.lay_out();
  html::current_view_scope scope(pg.view());
  html::view* v = pg.view();
  // translate then scale, the last function first: p * 2 + (10, 20).
  gool::geom::point_t<int> p{5, 5};
  EXPECT_TRUE(pg.find("t")->transform_point(v, p));
  EXPECT_EQ(p, (gool::geom::point_t<int>{20, 30}));
  EXPECT_TRUE(pg.find("t")->untransform_point(v, p));
  EXPECT_EQ(p, (gool::geom::point_t<int>{5, 5}));
  gool::affine m;
  EXPECT_TRUE(pg.find("t")->transform_matrix(v, m));
  EXPECT_NE(pg.find("t")->ldata->transform, nullptr);  // cached
  // scale(0) maps no point back: hit tests through it find nothing.
  p = {7, 7};
  EXPECT_FALSE(pg.find("z")->untransform_point(v, p));
  EXPECT_EQ(p, (gool::geom::point_t<int>{7, 7}));
  // Without transforms points pass unchanged; huge results saturate.
  p = {3, 4};
  EXPECT_TRUE(pg.find("n")->untransform_point(v, p));
  EXPECT_EQ(p, (gool::geom::point_t<int>{3, 4}));
  p = {2000000000, -2000000000};
  EXPECT_TRUE(pg.find("big")->transform_point(v, p));
  EXPECT_EQ(p, (gool::geom::point_t<int>{INT32_MAX, INT32_MIN}));
}

}  // namespace
