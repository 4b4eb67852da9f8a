// The child class, the icon, the coordinate conversions of right-to-left windows, the window face
// over a handle, the non-client size of frame kind 4, and finding the element under the pointer in
// this or another engine window.
#include <gtest/gtest.h>

#include "gool/bitmap.h"
#include "html/dom/element.h"
#include "mswin/window_face.h"
#include "pal/window/icons.h"
#include "pal/window/input.h"
#include "tests/mswin/window_fixture.h"

namespace {

using namespace window_test;

TEST_F(engine_window, TheChildClassAndItsMessagesAreRegisteredOnce) {
  uint32_t whois = mswin::whois_message(), idle = mswin::idle_message(), tray = mswin::tray_callback_message();
  EXPECT_GE(whois, pal::first_registered_message);
  EXPECT_NE(whois, idle);
  EXPECT_NE(idle, tray);
  EXPECT_EQ(whois, pal::register_message(u"VelkinWhois"));
  EXPECT_EQ(tray, pal::register_message(u"VelkinTrayCallback"));
  EXPECT_TRUE(mswin::register_child_class());
  EXPECT_EQ(mswin::idle_message(), idle);

  pal::create_window_params c;
  c.class_name = mswin::child_class_name;
  c.width = c.height = 10;
  pal::window_handle h = pal::create_window(c);
  ASSERT_NE(h, 0u);
  made.push_back(h);
  EXPECT_EQ(pal::class_style(h) & (pal::CS_HREDRAW | pal::CS_VREDRAW), pal::CS_HREDRAW | pal::CS_VREDRAW);
}

TEST_F(engine_window, TheIconIsSetSmallAt48AndBigAt256) {
  recording_window* w = make(html::WINDOW_TYPE_FRAME, pal::WS_OVERLAPPEDWINDOW);
  pal::window_handle h = w->hwnd();
  // A 4 x 4 picture: the left half opaque red, the right half opaque blue.
  tool::handle<gool::bitmap> b(new gool::bitmap({4, 4}, true));
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) b->pixels()[y * 4 + x] = x < 2 ? 0xFFFF0000u : 0xFF0000FFu;
  w->set_icon(b);
  EXPECT_EQ(w->icon(), b.ptr());
  pal::pixel_image small, big;
  ASSERT_TRUE(pal::window_icon(h, pal::ICON_SMALL, small));
  ASSERT_TRUE(pal::window_icon(h, pal::ICON_BIG, big));
  EXPECT_EQ(small.width, 48);
  EXPECT_EQ(small.height, 48);
  EXPECT_EQ(big.width, 256);
  EXPECT_EQ(small.at(0, 0), 0xFFFF0000u);
  EXPECT_EQ(small.at(47, 47), 0xFF0000FFu);
  EXPECT_EQ(big.at(255, 0), 0xFF0000FFu);

  w->set_icon(nullptr);
  EXPECT_FALSE(pal::window_icon(h, pal::ICON_SMALL, small));
  EXPECT_FALSE(pal::window_icon(h, pal::ICON_BIG, big));
  EXPECT_EQ(w->icon(), nullptr);
}

TEST_F(engine_window, ConversionsMirrorRightToLeftWindows) {
  recording_window* ltr = make(html::WINDOW_TYPE_FRAME, pal::WS_POPUP, "<html/>", {100, 50, 299, 149});
  recording_window* rtl = make(html::WINDOW_TYPE_FRAME, pal::WS_POPUP, "<html/>", {100, 50, 299, 149},
                               pal::WS_EX_LAYOUTRTL);
  pal::show_window(ltr->hwnd(), pal::SW_SHOW);
  pal::show_window(rtl->hwnd(), pal::SW_SHOW);
  struct row {
    point screen;
    point ltr, rtl;
  };
  const row rows[] = {
      // Mirrored inside the client area: the first column is the last one, both ways.
      {{100, 50}, {0, 0}, {199, 0}},
      {{299, 149}, {199, 99}, {0, 99}},
      {{150, 60}, {50, 10}, {149, 10}},
  };
  for (const row& r : rows) {
    for (bool client : {true, false}) {
      EXPECT_EQ(mswin::screen_to_window(ltr->hwnd(), r.screen, client), r.ltr);
      EXPECT_EQ(mswin::screen_to_window(rtl->hwnd(), r.screen, client), r.rtl);
      EXPECT_EQ(mswin::window_to_screen(rtl->hwnd(), r.rtl, client), r.screen);
      EXPECT_EQ(mswin::window_to_screen(ltr->hwnd(), r.ltr, client), r.screen);
    }
  }
  EXPECT_EQ(mswin::mirror_x(rtl->hwnd(), 0), 199);
  EXPECT_EQ(mswin::mirror_x(rtl->hwnd(), 199), 0);
  EXPECT_EQ(mswin::mirror_x(ltr->hwnd(), 0), 0);
}

TEST_F(engine_window, TheWindowFaceOverAHandle) {
  recording_window* w = make(html::WINDOW_TYPE_POPUP, pal::WS_POPUP, "<html/>", {100, 50, 299, 149});
  pal::window_handle h = w->hwnd();
  EXPECT_FALSE(mswin::face::is_shown(h));
  EXPECT_TRUE(mswin::face::animate(h, 0, 200));  // shown at once
  EXPECT_TRUE(mswin::face::is_shown(h));
  EXPECT_EQ(mswin::face::position(h), (point{100, 50}));
  EXPECT_EQ(mswin::face::client_origin_on_screen(h), (point{100, 50}));
  EXPECT_EQ(mswin::face::client_size(h), (point{200, 100}));
  EXPECT_EQ(mswin::face::window_size(h), (point{200, 100}));
  pump();
  mswin::face::invalidate(h, {5, 6, 14, 15});
  pal::window_rect update;
  ASSERT_TRUE(pal::get_update_rect(h, update));
  EXPECT_EQ(update, (pal::window_rect{5, 6, 15, 16}));
  pump();

  pal::pointer_event e;
  e.kind = pal::pointer_event::motion, e.window = h, e.x = 30, e.y = 40;
  pal::translate_pointer(e);
  pump();
  EXPECT_EQ(mswin::face::cursor_position(h, true), (point{30, 40}));

  mswin::face::enable(h, false);
  EXPECT_FALSE(mswin::face::is_enabled(h));
  mswin::face::enable(h, true);
  pal::show_window(h, pal::SW_MINIMIZE);
  EXPECT_FALSE(mswin::face::is_shown(h));
  pal::show_window(h, pal::SW_RESTORE);
  EXPECT_TRUE(mswin::face::animate(h, mswin::face::AW_HIDE, 200));
  EXPECT_FALSE(pal::is_window_visible(h));

  // Without a window: defaults, and nothing happens.
  EXPECT_EQ(mswin::face::position(0), (point{0, 0}));
  EXPECT_EQ(mswin::face::window_size(0), (point{0, 0}));
  EXPECT_FALSE(mswin::face::animate(0, 0, 0));
  EXPECT_FALSE(mswin::face::is_shown(0));
  pal::reset_input_state();
}

TEST_F(engine_window, KindFourReportsAnEmptyNonClientArea) {
  recording_window* w = make(html::WINDOW_TYPE_FRAME, pal::WS_OVERLAPPEDWINDOW);
  bool handled = true;
  EXPECT_EQ(w->on_nc_calc_size(1, 0, handled), 0);
  EXPECT_FALSE(handled);
  ASSERT_TRUE(w->change_frame_kind(4));
  EXPECT_EQ(w->on_nc_calc_size(1, 0, handled), 0);
  EXPECT_TRUE(handled);
  ASSERT_TRUE(w->change_frame_kind(2));
  EXPECT_EQ(w->on_nc_calc_size(1, 0, handled), 0);
  EXPECT_FALSE(handled);
}

// A procedure that answers "VelkinWhois" for the window's view, as engine windows do.
intptr_t whois_procedure(pal::window_handle h, uint32_t code, uintptr_t wp, intptr_t lp) {
  if (code == mswin::whois_message()) {
    if (mswin::window* w = mswin::window::from_handle(h); w && lp)
      *reinterpret_cast<html::element**>(lp) = w->current_document();
    return mswin::whois_reply;
  }
  return test_procedure(h, code, wp, lp);
}

TEST_F(engine_window, TheElementUnderThePointer) {
  pal::window_class cls;
  cls.name = u"engine-window-whois";
  cls.procedure = whois_procedure;
  pal::register_class(cls);
  const char* markup =
      "<html><body style='margin:0'><div id=a style='height:50px'/><div id=b style='height:50px'/></body></html>";
  recording_window* w = make(html::WINDOW_TYPE_FRAME, pal::WS_POPUP, markup, {0, 0, 199, 99});
  recording_window* other = make(html::WINDOW_TYPE_FRAME, pal::WS_POPUP, markup, {300, 0, 499, 99});
  w->on_size({200, 100});
  pal::show_window(w->hwnd(), pal::SW_SHOW);
  pal::show_window(other->hwnd(), pal::SW_SHOW);

  // An engine window whose procedure answers "VelkinWhois".
  pal::create_window_params c;
  c.class_name = u"engine-window-whois";
  c.x = 600, c.width = c.height = 50;
  pal::window_handle engine_like = pal::create_window(c);
  made.push_back(engine_like);
  html::window_params p(html::WINDOW_TYPE_FRAME);
  tool::handle<recording_window> third(new recording_window(p));
  third->on_attach(engine_like);
  std::string m(markup);
  p.html = tool::bytes(reinterpret_cast<const tool::byte*>(m.data()), m.size());
  ASSERT_TRUE(third->setup(p));
  views.push_back(third);

  auto point_at = [](pal::window_handle h, int x, int y) {
    pal::pointer_event e;
    e.kind = pal::pointer_event::motion, e.window = h, e.x = x, e.y = y;
    pal::translate_pointer(e);
    pump();
  };
  point_at(w->hwnd(), 10, 70);
  html::element* under = w->element_under_cursor();
  ASSERT_TRUE(under);
  EXPECT_EQ(under->attributes.get(4), tool::wstring(u"b"));
  EXPECT_EQ(w->cursor_position(), (point{10, 70}));

  // Over another engine window: its root, asked with "VelkinWhois", is not this view's.
  EXPECT_EQ(mswin::element_of_window(engine_like), static_cast<html::element*>(third->current_document()));
  point_at(engine_like, 5, 5);
  EXPECT_EQ(w->element_under_cursor(), nullptr);
  EXPECT_NE(third->element_under_cursor(), nullptr);
  // A window that does not answer "VelkinWhois" has no element.
  EXPECT_EQ(mswin::element_of_window(other->hwnd()), nullptr);
  pal::reset_input_state();
}

}  // namespace
