// Scroll bars: position clamping and mirroring, the layout of the parts, the element's bars made
// and dropped by the content, their placement, and the scroll and transform state of an element.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "html/dom/element.h"
#include "html/layout/element_scrollbars.h"
#include "html/layout/scrollbar.h"
#include "tests/html/layout/layout_fixture.h"

namespace {

using html::scrollbar;
namespace bars = html::element_scrollbars;

// One last position for clamping, range changes and mirroring: max - page, so that the last page
// of content shows.
TEST(Scrollbar, PositionClampingAndMirroring) {
  tool::handle<scrollbar> b(new scrollbar(true));
  EXPECT_EQ(b->value(), 0);  // a new bar reads min
  EXPECT_EQ(b->set_pos(nullptr, nullptr, 95, false), 0);
  EXPECT_EQ(b->value(), 90);  // max - page
  EXPECT_EQ(b->set_pos(nullptr, nullptr, -20, false), 90);
  EXPECT_EQ(b->value(), 0);
  b->set_pos(nullptr, nullptr, 95, true);  // unclamped
  EXPECT_EQ(b->value(), 95);
  // Shrinking the range moves the position back into it.
  b->set_range(nullptr, nullptr, 0, 50, 10, 1);
  EXPECT_EQ(b->value(), 40);
  // A range shorter than a page pins the position to min.
  b->set_range(nullptr, nullptr, 5, 12, 10, 1);
  EXPECT_EQ(b->value(), 5);
  tool::handle<scrollbar> r(new scrollbar(true));
  r->reversed = true;
  EXPECT_EQ(r->value(), 90);  // unset: max - page
  r->set_pos(nullptr, nullptr, 20, false);
  EXPECT_EQ(r->position, 70);  // stored mirrored: max - page - p
  EXPECT_EQ(r->value(), 20);
  r->set_pos(nullptr, nullptr, 1000, false);
  EXPECT_EQ(r->value(), 90);
  EXPECT_EQ(r->position, 0);
}

// Offsets and positions convert both ways with half-up rounding, in 64 bits.
TEST(Scrollbar, OffsetsAndPositionsRoundTrip) {
  tool::handle<scrollbar> b(new scrollbar(true));
  b->set_rect({0, 0, 16, 199});
  b->layout(nullptr, nullptr);  // T 17, slider 16, free track 200 - 34 - 16 = 150
  ASSERT_EQ(b->slider_length, std::max((200 - 34) * 10 / 100, std::max(4, 17 / 2)));
  // 150 pixels over 90 positions: each position is 5/3 pixel.
  EXPECT_EQ(b->offset_of_pos(0, 17, 200), 17);
  EXPECT_EQ(b->offset_of_pos(90, 17, 200), 17 + 150);
  EXPECT_EQ(b->offset_of_pos(1, 17, 200), 17 + 2);  // 1.67 rounds up
  EXPECT_EQ(b->offset_of_pos(3, 17, 200), 17 + 5);
  // Back from offsets over 91 positions (the end one past the last page): 75 * 91 / 150 is exactly
  // 45.5 and rounds up; the track's end reaches 91.
  const std::pair<int32_t, int32_t> back_cases[] = {{17, 0}, {19, 1}, {20, 2}, {92, 46}, {91, 45}, {167, 91}};
  for (auto [offset, pos] : back_cases) EXPECT_EQ(b->pos_of_offset(offset, 17, 200), pos) << offset;
  // Offsets before the track or past it clamp to [min, max].
  EXPECT_EQ(b->pos_of_offset(-500, 17, 200), 0);
  EXPECT_EQ(b->pos_of_offset(5000, 17, 200), 100);
  // A range beyond what 32 bits multiply: no overflow.
  b->set_range(nullptr, nullptr, 0, 2000000000, 1000, 1);
  b->layout(nullptr, nullptr);
  int32_t mid = b->offset_of_pos(1000000000, 17, 200);
  EXPECT_GT(mid, 17);
  EXPECT_LT(mid, 200 - 17);
  int32_t back = b->pos_of_offset(mid, 17, 200);
  EXPECT_NEAR(double(back), 1e9, 2e9 / 150);
}

// Hit test, states and theme states of the parts.
TEST(Scrollbar, PartsUnderThePointAndTheirStates) {
  tool::handle<scrollbar> b(new scrollbar(true));
  b->set_rect({0, 0, 16, 199});
  b->layout(nullptr, nullptr);
  b->set_pos(nullptr, nullptr, 45, false);
  b->layout(nullptr, nullptr);
  const int32_t s0 = b->slider_offset, s1 = b->slider_offset + b->slider_length;
  const std::pair<int, int32_t> cases[] = {
      {0, scrollbar::part_prev},           {16, scrollbar::part_prev},      {17, scrollbar::part_prev_page},
      {s0 - 1, scrollbar::part_prev_page}, {s0, scrollbar::part_slider},    {s1 - 1, scrollbar::part_slider},
      {s1, scrollbar::part_next_page},     {182, scrollbar::part_next_page}, {183, scrollbar::part_next},
      {199, scrollbar::part_next},
  };
  for (auto [y, part] : cases) EXPECT_EQ(b->hit_test({8, y}), part) << y;
  EXPECT_EQ(b->part_state_bits(scrollbar::part_next), 0u);
  EXPECT_EQ(b->part_theme_state(scrollbar::part_next), 1);
  EXPECT_EQ(b->part_state_bits(scrollbar::part_base), 0u) << "no part active";
  b->active_part = scrollbar::part_next;
  EXPECT_EQ(b->part_state_bits(scrollbar::part_next), 2u);
  EXPECT_EQ(b->part_theme_state(scrollbar::part_next), 2);
  b->pressed = true;
  EXPECT_EQ(b->part_state_bits(scrollbar::part_next), 6u);
  EXPECT_EQ(b->part_theme_state(scrollbar::part_next), 3);
  EXPECT_EQ(b->part_state_bits(scrollbar::part_prev), 0u);
  b->set_range(nullptr, nullptr, 0, 5, 10, 1);  // disabled: every part but the corner
  EXPECT_EQ(b->part_state_bits(scrollbar::part_next), 0x80u);
  EXPECT_EQ(b->part_theme_state(scrollbar::part_slider), 4);
  EXPECT_EQ(b->part_theme_state(scrollbar::part_corner), 1);
}

// The indicator's fade: shown by timer 9 only while a part is active, ten steps up on timer 3,
// and down from 9 to 0 after timer 8.
TEST(ScrollbarIndicator, FadesInAndOutOnItsTimers) {
  tool::handle<html::scrollbar_indicator> i(new html::scrollbar_indicator(true));
  EXPECT_FALSE(i->on_timer(nullptr, nullptr, scrollbar::timer_show));
  EXPECT_EQ(i->fade_step, 0) << "nothing under the pointer, nothing shown";
  i->active_part = scrollbar::part_slider;
  EXPECT_FALSE(i->on_timer(nullptr, nullptr, scrollbar::timer_show));  // fires once
  EXPECT_EQ(i->fade_step, 1);
  int steps = 0;
  while (i->on_timer(nullptr, nullptr, scrollbar::timer_fade)) ++steps;
  EXPECT_EQ(steps, 9);
  EXPECT_EQ(i->fade_step, 10);
  EXPECT_EQ(i->fade_direction, 0);
  EXPECT_FALSE(i->on_timer(nullptr, nullptr, scrollbar::timer_hide));
  std::vector<int> down{i->fade_step};
  while (i->on_timer(nullptr, nullptr, scrollbar::timer_fade)) down.push_back(i->fade_step);
  EXPECT_EQ(down, (std::vector<int>{9, 8, 7, 6, 5, 4, 3, 2, 1, 0}));
  EXPECT_FALSE(i->on_timer(nullptr, nullptr, scrollbar::timer_hide)) << "invisible: nothing to hide";
  EXPECT_EQ(i->fade_direction, 0);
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
  // Content rows 0..999 in a 300-row view: the bar's end shows row 999 as the last row.
  d->content_offset_y = 0;
  bars::update_vertical(pg.view(), pg.e, 0, 999, 300, bars::mode_from_style);
  pg.e->set_scroll_position(pg.view(), {0, 5000}, false);
  EXPECT_EQ(pg.e->scroll_position().y, 700);
  // A behaviour that scrolls the axis itself: the stored value, though a bar exists.
  d->content_offset_y = 5;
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
