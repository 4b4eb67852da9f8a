// The engine-window fixture of the window tests, headless: a recording mswin::window bound to a
// pal window of a test class whose procedure hands paint, idle, timer and close messages to it (the
// parts of the dispatcher these tests need), with a document loaded from markup.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "html/dom/document.h"
#include "html/view/window_params.h"
#include "mswin/window.h"
#include "pal/window/message_queue.h"
#include "pal/window/messages.h"
#include "pal/window/window.h"
#include "pal/window/window_constants.h"
#include "pal/window/window_geometry.h"

namespace window_test {

using strings = std::vector<std::string>;
using point = gool::geom::point_t<int>;
using rect = gool::geom::rect_t<int>;

inline std::string text_of(const rect& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
         std::to_string(r.bottom);
}

// An engine window that records the view calls these tests look for.
class recording_window : public mswin::window {
 public:
  explicit recording_window(const html::window_params& p) : mswin::window(p) {}
  strings calls;
  bool do_idle_now() override {
    calls.push_back("idle");
    return mswin::window::do_idle_now();
  }
  bool on_timer(uint64_t id) override {
    calls.push_back("timer " + std::to_string(id));
    return true;
  }
  void on_size(point size) override {
    calls.push_back("size " + std::to_string(size.x) + " " + std::to_string(size.y));
    mswin::window::on_size(size);
  }
  bool paint_dc(pal::paint_info& paint, rect area) override {
    calls.push_back("paint " + text_of(area));
    return mswin::window::paint_dc(paint, area);
  }
};

inline intptr_t test_procedure(pal::window_handle h, uint32_t code, uintptr_t wp, intptr_t lp) {
  mswin::window* w = mswin::window::from_handle(h);
  if (w && code == pal::WM_PAINT) {
    w->on_paint();
    return 0;
  }
  if (w && code == mswin::idle_message() && code) {
    w->do_idle_now();
    return 0;
  }
  return pal::default_window_procedure(h, code, wp, lp);
}

class engine_window : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(mswin::register_child_class());
    pal::window_class cls;
    cls.name = u"engine-window-test";
    cls.procedure = test_procedure;
    pal::register_class(cls);
    pump();
  }
  void TearDown() override {
    for (pal::window_handle h : made)
      if (pal::is_window(h)) {
        if (mswin::window* w = mswin::window::from_handle(h)) w->detach(), w->on_detach();
        pal::destroy_window(h);
      }
    views.clear();
    pump();
  }
  // A window of the type with a pal window of the style, attached and showing the markup.
  recording_window* make(int32_t type, uint32_t style, const char* markup = "<html><body>x</body></html>",
                         rect r = {100, 50, 299, 149}, uint32_t ex_style = 0, pal::window_handle parent = 0) {
    html::window_params p(type);
    tool::handle<recording_window> w(new recording_window(p));
    pal::create_window_params c;
    c.class_name = u"engine-window-test";
    c.style = style, c.ex_style = ex_style, c.parent = parent;
    c.x = r.left, c.y = r.top, c.width = r.width(), c.height = r.height();
    pal::window_handle h = pal::create_window(c);
    EXPECT_NE(h, 0u);
    made.push_back(h);
    w->on_attach(h);
    if (markup) {
      std::string m(markup);
      p.html = tool::bytes(reinterpret_cast<const tool::byte*>(m.data()), m.size());
      p.url = tool::string("about:test");
      EXPECT_TRUE(w->setup(p));
    }
    views.push_back(w);
    w->calls.clear();
    return w;
  }
  static void pump() {
    pal::message m;
    while (pal::peek_message(m, 0, 0, 0, pal::PM_REMOVE)) pal::dispatch_message(m);
  }
  // Takes the queued messages of the window with the code off the queue; answers them.
  static std::vector<pal::message> take(pal::window_handle h, uint32_t code) {
    std::vector<pal::message> out;
    pal::message m;
    while (pal::peek_message(m, h, code, code, pal::PM_REMOVE)) out.push_back(m);
    return out;
  }
  std::vector<pal::window_handle> made;
  std::vector<tool::handle<recording_window>> views;
};

}  // namespace window_test
