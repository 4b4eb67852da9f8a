// A virtual list and a column resizer of an engine frame on a real X server (run through
// scripts/with-display), driven with XTest: wheel notches scroll a list over 10,000 items (a native
// source answers its requests) further into the data, and a header-cell edge pressed and dragged
// widens the column through the window's nested message step.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "html/behaviors/vlist_ctl.h"
#include "html/dom/document.h"
#include "html/dom/element.h"
#include "html/dom/tags.h"
#include "html/dom/text.h"
#include "html/view/ctl.h"
#include "html/view/event_classes.h"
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
#include "tests/html/behaviors/vlist_item_source.h"
#include "tests/pal/display/display_pump.h"

namespace {

using display_test::pump_until;
using point = gool::geom::point_t<int>;

constexpr int32_t item_total = 10000;

const char* lists_page =
    "<html style='background:#fff'><body style='margin:0; font: 14px sans-serif'>"
    "<style>#l > div { height: 20px } th { width: 80px; border: 1px solid; padding: 0 }"
    " table { border-spacing: 0; behavior: column-resizer }</style>"
    "<div id=l style='behavior:virtual-list; overflow-y:auto; width:200px; height:120px'></div>"
    "<table id=t><thead><tr><th id=a>a</th><th id=b>b</th></tr></thead></table></body></html>";

// Items "0" .. 9999 for the list's requests.
std::string item_label(int32_t i) { return std::to_string(i); }

class lists_on_display : public display_test::engine_frame_on_display {
 protected:
  mswin::window* frame() {
    // The source is there before the list's posted first fill runs.
    return open_frame(lists_page, "about:lists-display",
                      [](mswin::window* w) { el(w, "l")->attach_behavior(w, new vlist_fixture::item_source(item_total, item_label)); });
  }
};

TEST_P(lists_on_display, WheelNotchesScrollTheListIntoItsData) {
  mswin::window* w = frame();
  ASSERT_TRUE(w);
  html::element* l = el(w, "l");
  auto* list = dynamic_cast<html::behavior::vlist_ctl*>(l->find_behavior(tool::chars("virtual-list")));
  ASSERT_TRUE(list);
  ASSERT_TRUE(pump_until([&] { return list->child_count() > 0; })) << "the first fill never came";
  EXPECT_EQ(list->items_after, item_total - list->child_count());
  move_to(screen_at(w, l, 50));
  for (int i = 0; i < 40; ++i) {
    display_test::fake_button(5, true);  // the wheel down
    display_test::fake_button(5, false);
    pump_until([] { return false; }, 20);
  }
  pump_until([] { return false; }, 1500);
  int32_t top = list->items_before * 20 + l->scroll_position().y;
  EXPECT_GT(top, 0);
  EXPECT_LE(list->child_count(), html::behavior::vlist_ctl::buffer_limit);
  EXPECT_EQ(list->items_before + list->child_count() + list->items_after, item_total);
}

TEST_P(lists_on_display, AHeaderEdgeDraggedWidensTheColumn) {
  mswin::window* w = frame();
  ASSERT_TRUE(w);
  html::element* a = el(w, "a");
  int before = a->border_box(w, 0).right - a->border_box(w, 0).left + 1;
  gool::geom::rect_t<int> box = a->border_box(w, 0);
  point edge = screen_at(w, a, box.right - box.left - 1);
  move_to(edge);
  // The press runs the drag loop, which takes the window's messages itself until the release: the
  // whole gesture goes to the server before anything is pumped.
  display_test::fake_button(1, true);
  for (int dx = 10; dx <= 40; dx += 10) display_test::fake_motion(edge.x + dx, edge.y);
  display_test::fake_button(1, false);
  pump_until([] { return false; }, 500);
  int after = a->border_box(w, 0).right - a->border_box(w, 0).left + 1;
  EXPECT_EQ(after, before + 40);
}

INSTANTIATE_TEST_SUITE_P(backends, lists_on_display, ::testing::Values(1, 3),
                         [](const auto& info) { return mswin_test::backend_name(info.param); });

}  // namespace
