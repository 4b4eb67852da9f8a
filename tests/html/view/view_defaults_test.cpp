// The defaults of the view's services for a view without a real window, as one table, and the
// graphics failure that climbs to a parent view when there is no host to tell.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "gool/bitmap.h"
#include "gool/image.h"
#include "html/dom/state_bits.h"
#include "html/view/forwarded_object.h"
#include "html/view/view_callback.h"
#include "tests/html/view/test_window.h"

namespace {

using namespace view_test;

// Hears notifications and answers the touch keyboard.
class recording_host : public html::view_callback {
 public:
  std::vector<std::string> heard;
  bool keyboard = true;
  void on_notification(html::view*, uint32_t code, int64_t param) override {
    heard.push_back(std::to_string(code) + " " + std::to_string(param));
  }
  bool toggle_touch_keyboard(html::view*, bool) override { return keyboard; }
};

TEST(ViewDefaults, EachDefaultAsGiven) {
  struct row {
    const char* name;
    std::function<bool(test_window&)> holds;
  };
  const row rows[] = {
      {"view_name", [](test_window& v) { return v.view_name() == tool::string("{unknown}"); }},
      {"caption", [](test_window& v) { return v.caption().is_empty(); }},
      {"do_event", [](test_window& v) {
         v.modal_step = 3;
         return !v.do_event() && v.modal_step == 0;
       }},
      {"scroll_pos", [](test_window& v) { return v.scroll_pos() == gool::geom::point_t<int>{0, 0}; }},
      {"timer_clock", [](test_window& v) {
         v.set_clock(12345);
         return v.timer_clock() == 12345u;
       }},
      {"double_click_time", [](test_window& v) { return v.double_click_time() == 400u; }},
      {"open_file_dialog", [](test_window& v) { return v.open_file_dialog().is_undefined(); }},
      {"toggle_touch_keyboard without host", [](test_window& v) { return !v.toggle_touch_keyboard(true); }},
      {"toggle_touch_keyboard asks the host", [](test_window& v) {
         tool::handle<recording_host> h(new recording_host());
         v.set_host_callback(h);
         return v.toggle_touch_keyboard(true);
       }},
      {"aspect_ratio", [](test_window& v) { return std::isinf(v.aspect_ratio()) && v.aspect_ratio() > 0; }},
      {"frame_margins and grow_by_frame", [](test_window& v) {
         gool::geom::rect_t<int> r{1, 2, 3, 4};
         v.grow_by_frame(r);
         return v.frame_margins() == gool::geom::rect_t<int>{0, 0, 0, 0} && r == gool::geom::rect_t<int>{1, 2, 3, 4};
       }},
      {"minimizable and maximizable", [](test_window& v) {
         v.set_minimizable(true);
         v.set_maximizable(true);
         return !v.is_minimizable() && !v.is_maximizable();
       }},
      {"resizable", [](test_window& v) {
         bool unset = !v.is_resizable();
         v.set_resizable(1);
         return unset && v.is_resizable();
       }},
      {"is_popup_window: popup, tool, second popup kind", [](test_window& v) {
         bool ok = true;
         for (int t : {1, 2, 3}) {
           v.window_type = t;
           ok &= v.is_popup_window();
         }
         for (int t : {0, 4, 5, 6, 7}) {
           v.window_type = t;
           ok &= !v.is_popup_window();
         }
         return ok;
       }},
      {"move_to only marks the placement", [](test_window& v) {
         v.html::view::move_to({0, 0, 9, 9}, false);
         return v.explicitly_placed;
       }},
      {"window_state without a window", [](test_window& v) {
         v.has_window = false;
         return v.html::view::window_state() == 0;
       }},
      {"window_state minimized", [](test_window& v) {
         v.minimized = true;
         return v.html::view::window_state() == 2;
       }},
      {"is_popup_of", [](test_window& v) {
         tool::handle<test_window> owner(new test_window());
         tool::handle<html::element> e(new html::element(html::tag::t_div));
         owner->root_element = v.root_element;
         bool plain = v.is_popup_of(owner, e);
         e->state |= html::state_popup;
         bool popup = v.is_popup_of(owner, e);
         owner->root_element = nullptr;
         return !plain && popup;
       }},
      {"forward_to_object hands the call on and answers its answer", [](test_window& v) {
         struct taker : html::forwarded_object {
           std::string got;
           bool on_forwarded(int code, const gool::geom::rect_t<int>& rc, const tool::value& val) override {
             got = std::to_string(code) + " " + std::to_string(rc.right) + " " + std::to_string(val.get_int());
             return code == 7;
           }
         };
         tool::handle<taker> t(new taker());
         bool yes = v.forward_to_object(t, tool::value(5), {0, 0, 9, 9}, 7);
         std::string first = t->got;
         bool no = v.forward_to_object(t, tool::value(6), {0, 0, 3, 3}, 8);
         return yes && !no && first == "7 9 5" && t->got == "8 3 6" && !v.forward_to_object(nullptr, {}, {}, 7);
       }},
      {"element script objects: none", [](test_window& v) {
         tool::handle<html::element> e(new html::element(html::tag::t_div));
         tool::value out;
         bool none = !v.element_script_object(e, out);
         v.release_element_script_object(e);
         return none && out.is_undefined() && e->ref_count() == 1;
       }},
      {"element values through the element", [](test_window& v) {
         tool::handle<html::element> e(new html::element(html::tag::t_div));
         e->attributes.set(30, tool::wstring(u"12"));  // "value"
         e->attributes.set(122, tool::wstring(u"integer"));  // "as"
         tool::value out;
         bool got = v.get_element_value(e, out, 0);
         return got && out.get_int() == 12 && !v.get_element_value(nullptr, out, 0) &&
                !v.set_element_value(nullptr, tool::value(1), 0);
       }},
      {"media_vars_of is the view's dictionary", [](test_window& v) {
         v.variables[tool::string("x-test")] = tool::value(3);
         return &v.media_vars_of() == &v.variables && v.media_vars_of()[tool::string("x-test")].get_int() == 3;
       }},
      {"debug_print_w goes out as UTF-8", [](test_window& v) {
         v.messages.clear();
         v.debug_print_w(2, 1, tool::wchars(u"caf\u00e9 \u20ac \U0001F600"));
         return v.messages.size() == 1 && v.messages[0].text == tool::wstring(u"caf\u00e9 \u20ac \U0001F600") &&
                v.messages[0].subsystem == 2 && v.messages[0].severity == 1;
       }},
  };
  for (const row& r : rows) {
    shown_page p;
    EXPECT_TRUE(r.holds(*p.window)) << r.name;
  }
}

TEST(ViewDefaults, GraphicsFailureGoesToTheHostElseUpTheParents) {
  tool::handle<test_window> top(new test_window());
  tool::handle<test_window> middle(new test_window());
  tool::handle<test_window> leaf(new test_window());
  middle->set_parent_view(top);
  leaf->set_parent_view(middle);
  tool::handle<recording_host> host(new recording_host());
  top->set_host_callback(host);
  leaf->report_graphics_failure(-5);
  EXPECT_EQ(host->heard, (std::vector<std::string>{"7 -5"}));

  top->set_host_callback(nullptr);  // nobody to tell: nothing happens
  leaf->report_graphics_failure(3);
  EXPECT_EQ(host->heard.size(), 1u);
  EXPECT_EQ(host->ref_count(), 1);  // the view let go of the host it was given
}

}  // namespace
