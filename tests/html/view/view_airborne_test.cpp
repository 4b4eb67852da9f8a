// Airborne elements on the test window: the requested size and point (negative sizes measured
// from the right or bottom, tiny sizes defaulted, script values kept in range), the context modes
// and positions, the window an element gets when it leaves the view or overlaps a popup (and loses
// when it comes back), the parent's update on the first take-off only, landing, and the cached
// index of airborne_position; painted and hit at the airborne place only, and at the old place
// again once landed.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "html/css/tag_default_styles.h"
#include "html/dom/document.h"
#include "html/dom/element.h"
#include "html/dom/state_bits.h"
#include "html/dom/tags.h"
#include "html/view/popup.h"
#include "tests/gool/recording_graphics.h"
#include "tests/html/view/test_window.h"

namespace {

using point = gool::geom::point_t<int>;

const char* page =
    "<html><body style='margin:0'>"
    "<div id=holder style='width:200px; height:100px'>"
    "<div id=flyer style='width:40px; height:20px; padding:2px; border:1px solid red'></div>"
    "<div id=other style='width:40px; height:20px'></div></div>"
    "<div id=menu style='width:60px; height:60px'></div>"
    "</body></html>";

struct air_page {
  tool::handle<view_test::test_window> window{new view_test::test_window()};
  html::element *holder, *flyer, *other, *menu;

  air_page() {
    if (!html::tag_default_style(html::tag::t_div)) html::build_tag_default_styles();
    std::string m = page;
    EXPECT_TRUE(window->load_html(tool::bytes(reinterpret_cast<const tool::byte*>(m.data()), m.size()),
                                  tool::chars("file:///t/air.htm")));
    window->flush_updates_now();
    window->current_document()->layout_at_size(window, {400, 300});
    window->origin = {100, 200};
    window->record_view = false;
    holder = el("holder");
    flyer = el("flyer");
    other = el("other");
    menu = el("menu");
  }
  html::element* el(const char* id) {
    tool::wstring w;
    for (const char* c = id; *c; ++c) w += char16_t(*c);
    return window->current_document()->element_by_id(w.view());
  }
  html::airborne_ctx* ctx() { return window->airborne_context(flyer); }
  int windows() const { return int(window->child_popups.size()); }
};

TEST(ViewAirborne, SizesAndPointsOfATakeOff) {
  struct row {
    point pt, size;
    point want_pt, want_size;
  };
  const row rows[] = {
      {{500, 50}, {-200, 100}, {301, 50}, {200, 100}},  // the point is the right edge
      {{500, 50}, {100, -40}, {500, 11}, {100, 40}},    // the point is the bottom edge
      {{10, 10}, {0, 0}, {10, 10}, {300, 150}},         // sizes below 1 take the defaults
      {{10, 10}, {-1, 1}, {10, 10}, {1, 1}},
      // Script values far out of range saturate before their arithmetic.
      {{INT_MAX, INT_MIN}, {INT_MIN, INT_MIN}, {1, -33554431}, {16777216, 16777216}},
  };
  for (const row& r : rows) {
    air_page p;
    point pt = r.pt;
    p.window->take_off(p.flyer, pt, &r.size, 2, 0);
    ASSERT_NE(p.ctx(), nullptr);
    EXPECT_EQ(pt.x, r.want_pt.x) << r.size.x;
    EXPECT_EQ(pt.y, r.want_pt.y) << r.size.y;
    EXPECT_EQ(p.ctx()->x, r.want_pt.x);
    EXPECT_EQ(p.ctx()->y, r.want_pt.y);
    EXPECT_EQ(p.ctx()->width, r.want_size.x);
    EXPECT_EQ(p.ctx()->height, r.want_size.y);
    EXPECT_EQ(p.flyer->rare().positioned_ctx, static_cast<html::airborn_ctx*>(p.ctx()));
  }
}

TEST(ViewAirborne, ModesGiveContextModesAndPositions) {
  struct row {
    int mode;
    int ctx_mode;
    point stored;
    int kind;  // the window's popup kind; 0 for none
  };
  const row rows[] = {
      {1, 0, {10, 20}, 0},
      {2, 1, {10, 20}, 2},
      {3, 2, {110, 220}, 3},  // detached windows keep screen coordinates
      {4, 2, {110, 220}, 4},
  };
  for (const row& r : rows) {
    air_page p;
    point pt{10, 20};
    p.window->take_off(p.flyer, pt, nullptr, r.mode, 0);
    ASSERT_NE(p.ctx(), nullptr) << r.mode;
    EXPECT_EQ(p.ctx()->mode, r.ctx_mode) << r.mode;
    EXPECT_EQ(p.ctx()->x, r.stored.x) << r.mode;
    EXPECT_EQ(p.ctx()->y, r.stored.y) << r.mode;
    EXPECT_EQ(p.ctx()->width, html::airborn_ctx::not_set);
    int32_t index = int32_t(0x80000000u);
    point at = p.window->airborne_position(p.flyer, index);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(at.x, 10) << r.mode;  // view coordinates whatever the mode
    EXPECT_EQ(at.y, 20) << r.mode;
    if (r.kind == 0) {
      EXPECT_EQ(p.windows(), 0);
      EXPECT_FALSE(p.flyer->state & html::state_popup);
    } else {
      ASSERT_EQ(p.windows(), 1) << r.mode;
      EXPECT_EQ(p.window->child_popups[0]->popup_kind, r.kind);
      EXPECT_EQ(p.window->child_popups[0]->window_type, 3);
      EXPECT_EQ(p.window->popup_rects[0].left, 110);  // its top-left corner at the point
      EXPECT_EQ(p.window->popup_rects[0].top, 220);
    }
  }
}

TEST(ViewAirborne, AnAnchorPointPlacesThatPointOfTheBorderBoxAtThePoint) {
  air_page p;
  point pt{200, 100};
  p.window->take_off(p.flyer, pt, nullptr, 1, 3);  // bottom-right corner at the point
  // Content 40 × 20 inside 1px borders and 2px paddings: the border box is 46 × 26.
  EXPECT_EQ(pt.x, 200 - 45 + 3);
  EXPECT_EQ(pt.y, 100 - 25 + 3);
}

TEST(ViewAirborne, InsideTheViewUntilItLeavesOrOverlapsAPopup) {
  air_page p;
  point size{40, 20};
  point pt{10, 150};
  p.window->take_off(p.flyer, pt, &size, 1, 0);
  EXPECT_EQ(p.windows(), 0);
  EXPECT_FALSE(p.window->needs_own_window(p.flyer));

  // Reaching past the root's right edge: a window of its own.
  pt = {380, 150};
  p.window->take_off(p.flyer, pt, &size, 1, 0);
  ASSERT_EQ(p.windows(), 1);
  EXPECT_TRUE(p.flyer->state & html::state_popup);

  // Moved again while it needs the window: the same window is placed at the new point.
  pt = {385, 160};
  p.window->take_off(p.flyer, pt, &size, 1, 0);
  ASSERT_EQ(p.windows(), 1);
  EXPECT_EQ(p.window->child_popups[0]->placed_rect.left, 100 + 385);
  EXPECT_EQ(p.window->child_popups[0]->placed_rect.top, 200 + 160);

  // Back inside: the window closes and the element is drawn in the view again.
  pt = {10, 150};
  p.window->take_off(p.flyer, pt, &size, 1, 0);
  EXPECT_EQ(p.windows(), 0);
  EXPECT_FALSE(p.flyer->state & html::state_popup);
  EXPECT_EQ(p.ctx()->mode, 0);

  // Over another shown popup: a window again.
  ASSERT_TRUE(p.window->show_popup(p.menu, nullptr, 2, 0xF0007, {0, 140}, 1));
  EXPECT_TRUE(p.window->needs_own_window(p.flyer));
  p.window->take_off(p.flyer, pt, &size, 1, 0);
  EXPECT_TRUE(p.flyer->state & html::state_popup);
}

TEST(ViewAirborne, OnlyTheFirstTakeOffAsksTheParentToCloseTheGap) {
  air_page p;
  point pt{10, 150};
  p.window->take_off(p.flyer, pt, nullptr, 1, 0);
  EXPECT_EQ(p.window->queued_kind(p.holder), 4u);
  p.window->flush_updates_now();
  p.window->take_off(p.flyer, pt, nullptr, 1, 0);
  EXPECT_EQ(p.window->queued_kind(p.holder), 0u);
  // The list keeps the order of the latest take-off.
  p.window->take_off(p.other, pt, nullptr, 1, 0);
  p.window->take_off(p.flyer, pt, nullptr, 1, 0);
  ASSERT_EQ(p.window->airborne.size(), 2u);
  EXPECT_EQ(p.window->airborne[0].element.ptr(), p.other);
  EXPECT_EQ(p.window->airborne[1].element.ptr(), p.flyer);
}

TEST(ViewAirborne, LandingClosesTheWindowAndReturnsToTheFlow) {
  air_page p;
  point pt{10, 20};
  p.window->take_off(p.flyer, pt, nullptr, 3, 0);
  ASSERT_EQ(p.windows(), 1);
  p.window->flush_updates_now();
  p.window->land(p.flyer);
  EXPECT_EQ(p.windows(), 0);
  EXPECT_FALSE(p.flyer->state & html::state_popup);
  EXPECT_EQ(p.ctx(), nullptr);
  EXPECT_EQ(p.flyer->rare().positioned_ctx, nullptr);
  EXPECT_TRUE(p.window->airborne.is_empty());
  EXPECT_EQ(p.window->queued_kind(p.flyer), 4u);

  // Absent elements: index -1 and the point (0, 0); a stale index is searched no more.
  int32_t index = int32_t(0x80000000u);
  point at = p.window->airborne_position(p.flyer, index);
  EXPECT_EQ(index, -1);
  EXPECT_EQ(at.x, 0);
  EXPECT_EQ(at.y, 0);
}

TEST(ViewAirborne, ClosingTheViewDropsTheContexts) {
  air_page p;
  point pt{10, 20};
  p.window->take_off(p.flyer, pt, nullptr, 1, 0);
  tool::handle<html::element> keep(p.flyer);
  p.window->close();
  EXPECT_EQ(keep->rare().positioned_ctx, nullptr);
  EXPECT_TRUE(p.window->airborne.is_empty());
}

// A test window drawing on a recording surface, cleared before each paint.
class surface_window : public view_test::test_window {
 public:
  gool_test::recording_graphics surface{400, 300};
  gool::graphics* drawing_surface() override { return &surface; }
  void paint_now(bool airborne = true) {
    surface.pixels.assign(surface.pixels.size(), 0);
    paint(nullptr, airborne);
  }
  bool red_at(int x, int y) const { return surface.pixel(x, y) == 0xFFFF0000u; }
};

TEST(ViewAirborne, PaintedAndHitWhereItFliesNotWhereItStood) {
  if (!html::tag_default_style(html::tag::t_div)) html::build_tag_default_styles();
  tool::handle<surface_window> w(new surface_window());
  std::string m =
      "<html><body style='margin:0'><div id=holder style='width:200px; height:100px'>"
      "<div id=flyer style='width:40px; height:20px; background:#ff0000'></div>"
      "<div id=after style='height:5px'></div></div></body></html>";
  ASSERT_TRUE(w->load_html(tool::bytes(reinterpret_cast<const tool::byte*>(m.data()), m.size()),
                           tool::chars("file:///t/fly.htm")));
  w->record_view = false;
  html::document* d = w->current_document();
  html::element* holder = d->element_by_id(tool::wchars(u"holder"));
  html::element* flyer = d->element_by_id(tool::wchars(u"flyer"));
  html::element* after = d->element_by_id(tool::wchars(u"after"));
  ASSERT_TRUE(holder && flyer && after);
  w->paint_now();
  ASSERT_TRUE(w->red_at(5, 5));
  EXPECT_EQ(w->element_at({5, 5}), flyer);
  EXPECT_EQ(after->position().y, 20);

  point pt{200, 150};
  w->take_off(flyer, pt, nullptr, 1, 0);
  ASSERT_EQ(w->child_popups.size(), 0u);  // drawn by the view itself
  w->paint_now();
  EXPECT_TRUE(w->red_at(210, 160));
  EXPECT_TRUE(w->red_at(239, 169));
  EXPECT_FALSE(w->red_at(240, 160));
  EXPECT_FALSE(w->red_at(5, 5)) << "painted at its old place as well";
  EXPECT_EQ(w->element_at({210, 160}), flyer);
  // The flow closed the gap; the old place hits what is there now.
  EXPECT_EQ(after->position().y, 0);
  EXPECT_EQ(w->element_at({5, 2}), after);
  EXPECT_EQ(w->element_at({5, 10}), holder) << "hit at its old place";

  // The document's paint alone leaves it out.
  w->paint_now(false);
  EXPECT_FALSE(w->red_at(210, 160));
  EXPECT_FALSE(w->red_at(5, 5));

  // A hidden airborne element is neither painted nor hit; a disabled one is not hit.
  w->airborne_context(flyer)->hidden = true;
  w->paint_now();
  EXPECT_FALSE(w->red_at(210, 160));
  EXPECT_NE(w->element_at({210, 160}), flyer);
  w->airborne_context(flyer)->hidden = false;
  holder->state |= html::state_disabled;
  EXPECT_NE(w->element_at({210, 160}), flyer);
  holder->state &= ~html::state_disabled;

  // A requested size is the size it is painted at.
  point size{60, 30};
  w->take_off(flyer, pt, &size, 1, 0);
  w->paint_now();
  EXPECT_TRUE(w->red_at(259, 179));
  EXPECT_FALSE(w->red_at(260, 179));
  EXPECT_FALSE(w->red_at(259, 180));
  EXPECT_EQ(flyer->size(), size);

  w->land(flyer);
  w->paint_now();
  EXPECT_TRUE(w->red_at(5, 5));
  EXPECT_FALSE(w->red_at(210, 160));
  EXPECT_EQ(w->element_at({5, 5}), flyer);
  EXPECT_NE(w->element_at({210, 160}), flyer);
  EXPECT_EQ(after->position().y, 20);
}

}  // namespace
