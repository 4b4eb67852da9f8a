// The XTest cases' engine frame, once per drawing backend (the case's parameter): the application
// started and stopped around each case, a 320 × 240 frame opened on a page and waited for until
// the window manager mapped and framed it, elements by id, points of them on the screen and
// pointer moves and clicks that let the toolkit deliver them.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "html/dom/document.h"
#include "html/dom/element.h"
#include "html/view/window_params.h"
#include "mswin/application.h"
#include "mswin/window.h"
#include "pal/window/gtk_widgets.h"
#include "pal/window/monitors.h"
#include "pal/window/window.h"
#include "pal/window/window_constants.h"
#include "pal/window/window_geometry.h"
#include "tests/mswin/backend_application.h"
#include "tests/pal/display/display_pump.h"

namespace display_test {

class engine_frame_on_display : public ::testing::TestWithParam<int32_t> {
 protected:
  using point = gool::geom::point_t<int>;

  void SetUp() override {
    ASSERT_STREQ(pal::window_driver_name(), "gtk") << "needs a display: run through scripts/with-display";
    app = backend.start(GetParam());
    ASSERT_TRUE(app);
  }
  void TearDown() override {
    fake_button(1, false);  // a case that failed while holding the button lets go of it
    if (auto* w = dynamic_cast<mswin::window*>(view.ptr()); w && w->hwnd()) pal::destroy_window(w->hwnd());
    view = nullptr;
    pump_until([] { return false; }, 50);
    backend.stop();
    app = nullptr;
  }

  // The frame showing the page at (100, 100); `before_show` runs on the window before it is shown.
  // Null when it could not be made or was not mapped in time.
  mswin::window* open_frame(const std::string& page, const char* url,
                            const std::function<void(mswin::window*)>& before_show = {}) {
    html::window_params p(html::window_frame);
    p.x = 100, p.y = 100, p.width = 320, p.height = 240;
    p.client = 1;
    p.html = tool::bytes(reinterpret_cast<const tool::byte*>(page.data()), page.size());
    p.url = tool::string(url);
    app->create_frame(view, p);
    auto* w = dynamic_cast<mswin::window*>(view.ptr());
    if (!w || !w->hwnd()) return nullptr;
    if (before_show) before_show(w);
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
  // A point in the element's own coordinates (its border box's corner at 0, 0) on the screen.
  static point on_screen(mswin::window* w, html::element* e, point local) {
    point at = e->view_position(w);
    int x = at.x + local.x, y = at.y + local.y;
    pal::client_to_screen(w->hwnd(), x, y);
    return {x, y};
  }
  // The point dx right of the element's border box's left edge, at its middle height, on the screen.
  static point screen_at(mswin::window* w, html::element* e, int dx) {
    gool::geom::rect_t<int> box = e->border_box(w, 0);
    return on_screen(w, e, {box.left + dx, (box.top + box.bottom) / 2});
  }
  // The middle of the element's border box on the screen: inside a popup through the popup's window.
  static point screen_middle(mswin::window* w, html::element* e) {
    gool::geom::rect_t<int> box = e->border_box(w, 0);
    return on_screen(w, e, {(box.left + box.right) / 2, (box.top + box.bottom) / 2});
  }
  static void move_to(point at) {
    fake_motion(at.x, at.y);
    pump_until([] { return false; }, 60);
  }
  static void click(point at) {
    move_to(at);
    fake_button(1, true);
    fake_button(1, false);
  }

  mswin::application* app = nullptr;
  mswin_test::backend_application backend;
  tool::handle<html::view> view;
};

}  // namespace display_test
