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

class menus_on_display : public ::testing::TestWithParam<int32_t> {
 protected:
  void SetUp() override {
    ASSERT_STREQ(pal::window_driver_name(), "gtk") << "needs a display: run through scripts/with-display";
    app = backend.start(GetParam());
    ASSERT_TRUE(app);
  }
  void TearDown() override {
    if (auto* w = dynamic_cast<mswin::window*>(view.ptr()); w && w->hwnd()) pal::destroy_window(w->hwnd());
    view = nullptr;
    pump_until([] { return false; }, 50);
    backend.stop();
    app = nullptr;
  }
  mswin::window* frame() {
    html::window_params p(html::window_frame);
    p.x = 100, p.y = 100, p.width = 320, p.height = 240;
    p.client = 1;
    std::string page = menu_page;
    p.html = tool::bytes(reinterpret_cast<const tool::byte*>(page.data()), page.size());
    p.url = tool::string("about:menu-display");
    app->create_frame(view, p);
    auto* w = dynamic_cast<mswin::window*>(view.ptr());
    if (!w || !w->hwnd()) return nullptr;
    pal::show_window(w->hwnd(), pal::SW_SHOW);
    const bool mapped = pump_until([&] {
      GtkWidget* top = pal::gtk_widget_of(w->hwnd());
      return top && gtk_widget_get_mapped(top) && w->frame_margins().top > 0;
    });
    return mapped ? w : nullptr;
  }
  static html::element* el(mswin::window* w, const char* id) {
    tool::wstring s;
    for (const char* c = id; *c; ++c) s += char16_t(*c);
    return w->current_document()->element_by_id(s.view());
  }
  // The middle of the element on the screen: inside a popup through the popup's window.
  static point screen_middle(mswin::window* w, html::element* e) {
    point at = e->view_position(w);
    gool::geom::rect_t<int> box = e->border_box(w, 0);
    int x = at.x + (box.left + box.right) / 2, y = at.y + (box.top + box.bottom) / 2;
    pal::client_to_screen(w->hwnd(), x, y);
    return {x, y};
  }
  static void move_to(point at) {
    display_test::fake_motion(at.x, at.y);
    pump_until([] { return false; }, 60);
  }
  static void click(point at) {
    move_to(at);
    display_test::fake_button(1, true);
    display_test::fake_button(1, false);
  }
  static bool shown(html::element* e) { return (e->state & html::state_popup) != 0; }

  mswin::application* app = nullptr;
  mswin_test::backend_application backend;
  tool::handle<html::view> view;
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
