// Menus of an engine frame on a real X server (run through scripts/with-display), pressed and
// hovered with XTest: a press on a menu bar item opens its drop-down as a popup window, resting on
// an item with a sub-menu opens that sub-menu, and a click on a leaf of the sub-menu posts one
// MENU_ITEM_CLICK and closes every popup of the chain.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "html/dom/document.h"
#include "html/dom/element.h"
#include "html/dom/state_bits.h"
#include "html/view/ctl.h"
#include "html/view/event.h"
#include "html/view/event_classes.h"
#include "html/view/window_params.h"
#include "mswin/application.h"
#include "mswin/popup.h"
#include "mswin/window.h"
#include "pal/window/gtk_widgets.h"
#include "pal/window/messages.h"
#include "pal/window/monitors.h"
#include "pal/window/window.h"
#include "pal/window/window_constants.h"
#include "pal/window/window_geometry.h"
#include "tests/mswin/backend_application.h"
#include "tests/mswin/display/engine_frame_fixture.h"
#include "tests/pal/display/display_pump.h"

#include <gdk/gdkx.h>

namespace {

using display_test::pump_until;
using strings = std::vector<std::string>;
using point = gool::geom::point_t<int>;

const char* menu_page =
    "<html style='background:#fff'><body style='margin:0; font: 14px sans-serif'>"
    "<style>li { display:block; height:20px } li > menu { display:none; margin:0; padding:0; width:100px;"
    " background:#eee; color:black } li > menu:popup { display:block }"
    " #bar { margin:0; padding:0; height:22px } #bar > li { display:inline-block; width:60px }</style>"
    "<menu id=bar style='behavior:menu-bar'>"
    "<li id=file>File<menu id=fm style='behavior:menu'><li id=fnew>New</li>"
    "<li id=recent>Recent<menu id=rm style='behavior:menu'><li id=r1>one</li><li id=r2>two</li></menu></li>"
    "</menu></li><li id=help>Help</li></menu></body></html>";

std::string id_of(html::element* e) {
  if (!e) return "-";
  tool::wstring id = e->attributes.get(4);
  std::string out;
  for (char16_t c : id) out += char(c);
  return out;
}

// Writes the menu clicks that reach the document: "click SOURCE TARGET REASON".
class click_log : public html::ctl {
 public:
  explicit click_log(strings& log) : out(log) {}
  tool::chars name() const override { return tool::chars(" click log"); }
  bool on_behavior_event(html::view*, html::element*, html::event_behavior& evt) override {
    if (evt.is_sinking() || evt.code() != html::MENU_ITEM_CLICK) return false;
    out.push_back("click " + id_of(evt.source()) + " " + id_of(evt.target.ptr()) + " " + std::to_string(evt.reason()));
    return false;
  }

 private:
  strings& out;
};

class menus_on_display : public display_test::engine_frame_on_display {
 protected:
  mswin::window* frame() { return open_frame(menu_page, "about:menu-display"); }
  static bool shown(html::element* e) { return (e->state & html::state_popup) != 0; }
};

TEST_P(menus_on_display, AClickOpensRestingOpensTheSubMenuAndALeafClickClosesTheChain) {
  mswin::window* w = frame();
  ASSERT_TRUE(w);
  strings clicks;
  w->attach_window_handler(new click_log(clicks));
  html::element *fm = el(w, "fm"), *rm = el(w, "rm");
  click(screen_middle(w, el(w, "file")));
  ASSERT_TRUE(pump_until([&] { return shown(fm); })) << "the press did not open the drop-down";
  auto* p = dynamic_cast<mswin::popup*>(w->popup_window_of(fm));
  ASSERT_TRUE(p && p->hwnd);
  ASSERT_TRUE(pump_until([&] {
    GtkWidget* top = pal::gtk_widget_of(p->hwnd);
    return top && gtk_widget_get_mapped(top);
  }));

  // Resting on Recent opens its sub-menu (50 ms after the pointer stopped there).
  move_to(screen_middle(w, el(w, "recent")));
  EXPECT_TRUE(pump_until([&] { return shown(rm); }, 3000)) << "resting on Recent opened nothing";
  ASSERT_TRUE(shown(rm));
  EXPECT_NE(el(w, "recent")->state & html::state_current, 0u);

  click(screen_middle(w, el(w, "r2")));
  ASSERT_TRUE(pump_until([&] { return !clicks.empty() && !shown(fm) && !shown(rm); }, 3000))
      << "the leaf click left popups open";
  pump_until([] { return false; }, 100);
  EXPECT_EQ(clicks, (strings{"click file r2 0"}));
  EXPECT_TRUE(w->child_popups.is_empty());
}

INSTANTIATE_TEST_SUITE_P(backends, menus_on_display, ::testing::Values(1, 3),
                         [](const auto& info) { return mswin_test::backend_name(info.param); });

}  // namespace
