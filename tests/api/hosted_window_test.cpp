// An application's child window hosted in an element through the table: attached, replaced and
// detached, the answers for bad elements, and the child window kept over the element's content box.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <thread>

#include "api/function_table.h"
#include "api/message_loop.h"
#include "api/ui_call.h"
#include "html/css/property_registry.h"
#include "html/dom/document.h"
#include "html/dom/element.h"
#include "html/dom/tags.h"
#include "html/view/view.h"
#include "mswin/application.h"
#include "mswin/window.h"
#include "mswin/windowed_behavior.h"
#include "pal/window/window.h"
#include "pal/window/window_constants.h"
#include "pal/window/window_geometry.h"

namespace {

intptr_t plain_procedure(pal::window_handle w, uint32_t code, uintptr_t wp, intptr_t lp) {
  return pal::default_window_procedure(w, code, wp, lp);
}

// A page with one block at (20, 30) in the view, border 2 and padding 5: its content box starts
// at (27, 37) and is 100 × 50.
class hosted_window : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(mswin::application::instance());
    t = api::function_table();
    hwnd = t->create_window(SW_TITLEBAR | SW_RESIZEABLE | SW_CONTROLS, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(hwnd, nullptr);
    static const char page[] =
        "<html><head><style>body { margin:0 } #host { position:absolute; left:20px; top:30px; width:100px; "
        "height:50px; padding:5px; border:2px solid black }</style></head><body><div id='host'></div></body></html>";
    ASSERT_TRUE(t->load_html(hwnd, reinterpret_cast<const uint8_t*>(page), sizeof page - 1, u"file:///t/hosted.htm"));
    pal::show_window(view_window(), pal::SW_SHOW);
    pump();
    view = api::find_view(hwnd);
    ASSERT_TRUE(view && view->current_document());
    element = view->current_document()->element_by_id(u"host");
    ASSERT_TRUE(element);
    host = reinterpret_cast<HELEMENT>(element.ptr());
    first = make_child();
    second = make_child();
  }
  void TearDown() override {
    element = nullptr;
    view = nullptr;
    for (pal::window_handle c : {first, second})
      if (c) pal::destroy_window(c);
    if (hwnd) t->proc(hwnd, 0x0010 /* WM_CLOSE */, 0, 0);
  }
  void pump() {
    for (int i = 0; i < 20; ++i) api::pump_messages(false);
  }
  mswin::window& window() { return *dynamic_cast<mswin::window*>(view.ptr()); }
  pal::window_handle view_window() const { return pal::window_handle(reinterpret_cast<uintptr_t>(hwnd)); }
  HWINDOW as_hwindow(pal::window_handle c) const { return reinterpret_cast<HWINDOW>(uintptr_t(c)); }
  // A hidden child window of the view's window, away from the block.
  pal::window_handle make_child() {
    static bool registered = false;
    if (!registered) {
      pal::window_class cls;
      cls.name = u"hosted-test-child";
      cls.procedure = &plain_procedure;
      registered = pal::register_class(cls);
    }
    pal::create_window_params c;
    c.class_name = u"hosted-test-child";
    c.style = pal::WS_CHILD;
    c.x = 1, c.y = 1, c.width = 3, c.height = 3;
    c.parent = view_window();
    return pal::create_window(c);
  }
  // The child's rectangle in the view's client area, as left, top, width, height.
  std::array<int, 4> place_of(pal::window_handle c) const {
    pal::window_rect r;
    EXPECT_TRUE(pal::window_bounds(c, r));
    int x = r.left, y = r.top;
    pal::screen_to_client(view_window(), x, y);
    return {x, y, r.width(), r.height()};
  }
  static bool shown(pal::window_handle c) {
    return (uint32_t(pal::window_long(c, pal::GWL_STYLE)) & pal::WS_VISIBLE) != 0;
  }
  void set_style(const char* name, const char16_t* value) {
    element->set_runtime_style_text(html::css_property_id(name), value);
    // The view runs its updates when it is idle: pump until they ran.
    for (int i = 0; i < 200; ++i) {
      pump();
      if (view->updates.is_empty()) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_TRUE(view->updates.is_empty());
  }

  const VelkinApi* t = nullptr;
  HWINDOW hwnd = nullptr;
  tool::handle<html::view> view;
  tool::handle<html::element> element;
  HELEMENT host = nullptr;
  pal::window_handle first = 0, second = 0;
};

using place = std::array<int, 4>;

TEST_F(hosted_window, bad_elements_answer_by_the_handle) {
  EXPECT_EQ(t->attach_hwnd_to_element(nullptr, as_hwindow(first)), 2);
  EXPECT_EQ(t->attach_hwnd_to_element(nullptr, nullptr), 2);
  tool::handle<html::element> unshown(new html::element(html::tag::t_div));
  auto loose = reinterpret_cast<HELEMENT>(unshown.ptr());
  EXPECT_EQ(t->attach_hwnd_to_element(loose, as_hwindow(first)), 3) << "no view, with a handle";
  EXPECT_EQ(t->attach_hwnd_to_element(loose, nullptr), 0) << "no view, without one";
  EXPECT_EQ(place_of(first), (place{1, 1, 3, 3}));
  EXPECT_EQ(t->attach_hwnd_to_element(host, nullptr), 0) << "nothing to detach";
}

TEST_F(hosted_window, attached_window_follows_the_content_box) {
  ASSERT_EQ(t->attach_hwnd_to_element(host, as_hwindow(first)), 0);
  EXPECT_EQ(place_of(first), (place{27, 37, 100, 50})) << "placed when attached";
  EXPECT_TRUE(shown(first));

  set_style("left", u"60px");
  set_style("width", u"80px");
  EXPECT_EQ(place_of(first), (place{67, 37, 80, 50})) << "moved and sized after the relayout";

  set_style("visibility", u"hidden");
  EXPECT_FALSE(shown(first)) << "hidden with its element";
  set_style("visibility", u"visible");
  EXPECT_TRUE(shown(first));
  EXPECT_EQ(place_of(first), (place{67, 37, 80, 50}));
}

TEST_F(hosted_window, replace_then_detach) {
  ASSERT_EQ(t->attach_hwnd_to_element(host, as_hwindow(first)), 0);
  ASSERT_EQ(t->attach_hwnd_to_element(host, as_hwindow(first)), 0) << "the same handle again";
  ASSERT_EQ(t->attach_hwnd_to_element(host, as_hwindow(second)), 0);
  EXPECT_EQ(place_of(second), (place{27, 37, 100, 50}));
  EXPECT_EQ(window().hosted_windows.size(), 1u) << "one behaviour for the element";
  EXPECT_NE(element->extra_flags & html::extra_flag_windowed, 0u);
  tool::array<tool::string> names;
  element->behavior_names(names);
  EXPECT_EQ(names.size(), 0u) << "the hosted window's behaviour is not listed";

  set_style("top", u"10px");
  EXPECT_EQ(place_of(second), (place{27, 17, 100, 50}));
  EXPECT_EQ(place_of(first), (place{27, 37, 100, 50})) << "the replaced window is no longer moved";

  ASSERT_EQ(t->attach_hwnd_to_element(host, nullptr), 0);
  EXPECT_EQ(window().hosted_windows.size(), 0u);
  EXPECT_EQ(element->extra_flags & html::extra_flag_windowed, 0u);
  set_style("top", u"70px");
  EXPECT_EQ(place_of(second), (place{27, 17, 100, 50})) << "a detached window is left where it was";
  EXPECT_TRUE(shown(second));

  // Attaching anew after the detach makes a new behaviour, placed at once.
  ASSERT_EQ(t->attach_hwnd_to_element(host, as_hwindow(first)), 0);
  EXPECT_EQ(place_of(first), (place{27, 77, 100, 50}));
}

TEST_F(hosted_window, removed_element_lets_the_window_go) {
  ASSERT_EQ(t->attach_hwnd_to_element(host, as_hwindow(first)), 0);
  element->detach(true, view.ptr());
  pump();
  EXPECT_EQ(window().hosted_windows.size(), 0u) << "unbinding detached the behaviour";
  EXPECT_EQ(place_of(first), (place{27, 37, 100, 50}));
  EXPECT_EQ(t->attach_hwnd_to_element(host, nullptr), 0) << "no view, without a handle";
  EXPECT_EQ(t->attach_hwnd_to_element(host, as_hwindow(second)), 3) << "no view, with one";
}

}  // namespace
