// Scroll bars of an engine frame on a real X server (run through scripts/with-display), pressed
// with XTest: a press held on the lower arrow scrolls the block again on the view's mouse ticks,
// and a dragged slider moves the content with the pointer.
#include <gtest/gtest.h>

#include <string>

#include "html/dom/document.h"
#include "html/dom/element.h"
#include "html/layout/scrollbar.h"
#include "html/view/window_params.h"
#include "mswin/application.h"
#include "mswin/window.h"
#include "pal/window/gtk_widgets.h"
#include "pal/window/monitors.h"
#include "pal/window/window.h"
#include "pal/window/window_constants.h"
#include "pal/window/window_geometry.h"
#include "tests/mswin/backend_application.h"
#include "tests/mswin/display/engine_frame_fixture.h"
#include "tests/pal/display/display_pump.h"

namespace {

using display_test::pump_until;
using point = gool::geom::point_t<int>;

const char* bars_page =
    "<html style='background:#fff'><body style='margin:0'>"
    "<div id=box style='width:200px; height:150px; overflow:auto scroll-manner(animation:false)'>"
    "<div style='height:3000px'></div></div></body></html>";

class bars_on_display : public display_test::engine_frame_on_display {
 protected:
  mswin::window* frame() { return open_frame(bars_page, "about:bars-display"); }
  static html::element* box(mswin::window* w) { return el(w, "box"); }
};

TEST_P(bars_on_display, AHeldArrowScrollsAgainAndADraggedSliderFollowsThePointer) {
  mswin::window* w = frame();
  ASSERT_TRUE(w);
  html::element* b = box(w);
  ASSERT_TRUE(b);
  ASSERT_TRUE(pump_until([&] { return b->vertical_scrollbar() != nullptr; }));
  html::scrollbar* bar = b->vertical_scrollbar();
  b->client_rect(w);  // places the bars
  gool::geom::rect_t<int> r = bar->get_rect();
  const int mid_x = (r.left + r.right) / 2;

  // Held on the lower arrow: the press steps once, then the ticks step again and again.
  move_to(on_screen(w, b, {mid_x, r.bottom - bar->next_length / 2}));
  display_test::fake_button(1, true);
  ASSERT_TRUE(pump_until([&] { return b->scroll_position().y > 0; })) << "the press did not scroll";
  const int first = b->scroll_position().y;
  EXPECT_TRUE(pump_until([&] { return b->scroll_position().y >= 3 * first; }, 3000))
      << "holding the arrow did not scroll on: at " << b->scroll_position().y << " after " << first;
  display_test::fake_button(1, false);
  pump_until([] { return false; }, 100);
  const int held = b->scroll_position().y;
  pump_until([] { return false; }, 300);
  EXPECT_EQ(b->scroll_position().y, held) << "released: no more steps";

  // The slider pressed and dragged down by 40 pixels: the content follows, a bar's pixel worth
  // range / track pixels of content.
  b->client_rect(w);
  const int start = bar->slider_offset;
  const int grab = start + bar->slider_length / 2;
  const int before = b->scroll_position().y;
  move_to(on_screen(w, b, {mid_x, r.top + grab}));
  display_test::fake_button(1, true);
  pump_until([] { return false; }, 60);
  move_to(on_screen(w, b, {mid_x, r.top + grab + 20}));
  move_to(on_screen(w, b, {mid_x, r.top + grab + 40}));
  ASSERT_TRUE(pump_until([&] { return b->scroll_position().y > before; })) << "the drag did not scroll";
  display_test::fake_button(1, false);
  pump_until([] { return false; }, 100);
  const int moved = b->scroll_position().y - before;
  const int per_pixel = 3000 / (r.bottom - r.top + 1);  // at least the content over the bar's length
  EXPECT_GE(moved, 40 * per_pixel) << "the slider did not follow the pointer";
  b->client_rect(w);
  EXPECT_NEAR(bar->slider_offset, start + 40, 1) << "the slider is not under the pointer";
}

INSTANTIATE_TEST_SUITE_P(backends, bars_on_display, ::testing::Values(1, 3),
                         [](const auto& info) { return mswin_test::backend_name(info.param); });

}  // namespace
