// The input seam from the window layer to a view, headless: pointer and key records as the GTK
// driver hands them go through the layer's translation and the window procedure into the view's
// entries, whose arguments (button words, wheel words in 120ths, key state bits, virtual-key codes,
// UTF-16 character units) are recorded; touch contacts, timer, size, activation and capture messages
// likewise.
#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "html/view/event.h"
#include "html/view/offscreen_view.h"
#include "mswin/view_input.h"
#include "mswin/window_services.h"
#include "pal/window/focus.h"
#include "pal/window/input.h"
#include "pal/window/message_queue.h"
#include "pal/window/messages.h"
#include "pal/window/raw_input.h"
#include "pal/window/window.h"
#include "pal/window/window_constants.h"
#include "pal/window/window_geometry.h"
#include "tests/html/view/event_log.h"

namespace {

using strings = std::vector<std::string>;
using point = gool::geom::point_t<int>;

using test_log::hex;

// A view that records the calls its window makes.
class input_view : public html::offscreen_view {
 public:
  input_view() : html::offscreen_view(nullptr, {200, 100}, {96, 96}) {}
  strings calls;
  std::vector<uint32_t> devices;  // the input device current at each mouse call
  bool on_mouse_raw(uint32_t code, uint32_t buttons, uint32_t key_state, point pt) override {
    devices.push_back(html::current_input_device());
    calls.push_back("mouse " + std::to_string(code) + " " + hex(buttons) + " " + hex(key_state) + " " +
                    std::to_string(pt.x) + "," + std::to_string(pt.y));
    return code == 4;  // presses are handled
  }
  bool on_key(uint32_t kind, uint32_t code, uint32_t key_state) override {
    calls.push_back("key " + std::to_string(kind) + " " + hex(code) + " " + hex(key_state));
    return false;
  }
  bool on_timer(uint64_t id) override {
    calls.push_back("timer " + std::to_string(id));
    return true;
  }
  void on_size(point size) override { calls.push_back("size " + std::to_string(size.x) + " " + std::to_string(size.y)); }
  bool on_window_activate(bool active) override {
    calls.push_back(std::string("activate ") + (active ? "1" : "0"));
    return true;
  }
  void set_capture(html::element* e) override {
    calls.push_back(e ? "capture" : "capture released");
    html::offscreen_view::set_capture(e);
  }
};

input_view* the_view = nullptr;
std::vector<bool> handled_answers;

intptr_t view_procedure(pal::window_handle w, uint32_t code, uintptr_t wp, intptr_t lp) {
  bool handled = false;
  if (the_view && mswin::dispatch_view_input(the_view, w, code, wp, lp, handled)) {
    handled_answers.push_back(handled);
    return 0;
  }
  return pal::default_window_procedure(w, code, wp, lp);
}

class view_input : public ::testing::Test {
 protected:
  void SetUp() override {
    pal::window_class cls;
    cls.name = u"view-input-test";
    cls.style = pal::CS_DBLCLKS;
    cls.procedure = view_procedure;
    pal::register_class(cls);
    pal::reset_input_state();
    pump();
    view = new input_view();
    the_view = view;
    window = make(100, 50, 200, 100);
    pal::show_window(window, pal::SW_SHOW);
    pump();
    view->calls.clear();
    handled_answers.clear();
  }
  void TearDown() override {
    pal::release_capture();
    for (pal::window_handle w : made) pal::destroy_window(w);
    pump();
    the_view = nullptr;
    pal::reset_input_state();
  }
  pal::window_handle make(int x, int y, int w, int h, uint32_t ex_style = 0) {
    pal::create_window_params p;
    p.class_name = u"view-input-test";
    p.x = x, p.y = y, p.width = w, p.height = h, p.ex_style = ex_style;
    pal::window_handle handle = pal::create_window(p);
    made.push_back(handle);
    return handle;
  }
  static void pump() {
    pal::message m;
    while (pal::peek_message(m, 0, 0, 0, pal::PM_REMOVE)) pal::dispatch_message(m);
  }
  // The calls the records made, each record translated and its messages handled before the next.
  strings feed(const std::vector<pal::pointer_event>& pointer, const std::vector<pal::key_event>& keys = {}) {
    view->calls.clear();
    for (const pal::key_event& k : keys) {
      pal::translate_key(k);
      pump();
    }
    for (const pal::pointer_event& e : pointer) {
      pal::translate_pointer(e);
      pump();
    }
    strings out;
    for (const std::string& c : view->calls)
      if (c.rfind("mouse", 0) == 0 || c.rfind("key", 0) == 0) out.push_back(c);
    return out;
  }
  pal::pointer_event button(pal::pointer_event::kind_t kind, int b, int x, int y, uint32_t time = 1000) {
    pal::pointer_event e;
    e.kind = kind, e.window = window, e.button = b, e.x = x, e.y = y, e.time = time;
    return e;
  }
  pal::pointer_event wheel(double dx, double dy, int x = 5, int y = 6) {
    pal::pointer_event e;
    e.kind = pal::pointer_event::wheel, e.window = window, e.x = x, e.y = y, e.wheel_x = dx, e.wheel_y = dy;
    return e;
  }
  pal::key_event key(bool press, uint16_t keycode, uint32_t keyval, uint32_t base, const char* text = "") {
    pal::key_event k;
    k.press = press, k.window = window, k.keycode = keycode, k.keyval = keyval, k.base_keyval = base, k.text = text;
    return k;
  }

  tool::handle<input_view> view;
  pal::window_handle window = 0;
  std::vector<pal::window_handle> made;
};

using P = pal::pointer_event;

TEST_F(view_input, ButtonWordsAndCodes) {
  struct row {
    const char* name;
    int button;
    const char* press;
    const char* release;
  } rows[] = {
      {"left", 1, "mouse 4 1 0 10,20", "mouse 3 1 0 10,20"},
      {"right", 3, "mouse 4 2 0 10,20", "mouse 3 2 0 10,20"},
      {"middle", 2, "mouse 4 4 0 10,20", "mouse 3 4 0 10,20"},
      {"first X button", 8, "mouse 4 8 0 10,20", "mouse 3 8 0 10,20"},
      {"second X button", 9, "mouse 4 10 0 10,20", "mouse 3 10 0 10,20"},
  };
  for (const row& r : rows) {
    pal::reset_input_state();
    EXPECT_EQ(feed({button(P::press, r.button, 10, 20, 1000), button(P::release, r.button, 10, 20, 1010)}),
              (strings{r.press, r.release}))
        << r.name;
  }
  // The view's answer becomes the handled flag: true for the press, false for the release.
  pal::reset_input_state();
  feed({button(P::press, 1, 1, 1, 3000)});
  ASSERT_FALSE(handled_answers.empty());
  EXPECT_TRUE(handled_answers.back());
  feed({button(P::release, 1, 1, 1, 3005)});
  EXPECT_FALSE(handled_answers.back());
  // A second press within the double-click time is a double click.
  pal::reset_input_state();
  EXPECT_EQ(feed({button(P::press, 1, 10, 20, 5000), button(P::release, 1, 10, 20, 5010),
                  button(P::press, 1, 11, 20, 5100)}),
            (strings{"mouse 4 1 0 10,20", "mouse 3 1 0 10,20", "mouse 5 1 0 11,20"}));
  EXPECT_EQ(view->last_mouse_point.x, 11);
}

TEST_F(view_input, MovesCarryTheHeldButtonsAndTheTouchBit) {
  P move;
  move.kind = P::motion, move.window = window, move.x = 30, move.y = 40;
  EXPECT_EQ(feed({move}), (strings{"mouse 2 0 0 30,40"}));
  EXPECT_EQ(feed({button(P::press, 1, 30, 40), move}), (strings{"mouse 4 1 0 30,40", "mouse 2 1 0 30,40"}));
  view->touch_active = 1;
  EXPECT_EQ(feed({move}), (strings{"mouse 2 1 40 30,40"}));
}

TEST_F(view_input, MouseCallsSeeTheDeviceOfTheirMessage) {
  P pen = button(P::press, 1, 5, 5);
  pen.device = pal::input_device_pen;
  P pen_up = button(P::release, 1, 5, 5);
  pen_up.device = pal::input_device_pen;
  view->devices.clear();
  feed({pen, pen_up});
  EXPECT_EQ(mswin::input_message_source(), pal::input_device_pen);
  feed({button(P::press, 1, 7, 7, 3000)});
  EXPECT_EQ(mswin::input_message_source(), pal::input_device_mouse);
  EXPECT_EQ(view->devices, (std::vector<uint32_t>{pal::input_device_pen, pal::input_device_pen,
                                                   pal::input_device_mouse}));
}

TEST_F(view_input, WheelWordsInHundredTwentieths) {
  struct row {
    const char* name;
    double dx, dy;
    strings expected;
  } rows[] = {
      // The window sits at (100, 50): the wheel's screen point comes back as the client point.
      {"one notch up", 0, -1, {"mouse 6 78 0 5,6"}},
      {"one notch down", 0, 1, {"mouse 6 ff88 0 5,6"}},
      {"one notch right: the high half negated", 1, 0, {"mouse 6 ff880000 0 5,6"}},
      {"one notch left", -1, 0, {"mouse 6 780000 0 5,6"}},
      {"smooth scrolling: half a notch up", 0, -0.5, {"mouse 6 3c 0 5,6"}},
  };
  for (const row& r : rows) {
    pal::reset_input_state();
    EXPECT_EQ(feed({wheel(r.dx, r.dy)}), r.expected) << r.name;
  }
}

TEST_F(view_input, KeyStateBitsOfMouseAndWheelCalls) {
  struct row {
    const char* name;
    std::vector<pal::key_event> held;
    const char* state;
  } rows[] = {
      {"Control", {key(true, 37, GDK_KEY_Control_L, GDK_KEY_Control_L)}, "1"},
      {"Shift", {key(true, 50, GDK_KEY_Shift_L, GDK_KEY_Shift_L)}, "2"},
      {"Alt", {key(true, 64, GDK_KEY_Alt_L, GDK_KEY_Alt_L)}, "4"},
      {"right Shift", {key(true, 62, GDK_KEY_Shift_R, GDK_KEY_Shift_R)}, "a"},
      {"Windows key", {key(true, 133, GDK_KEY_Super_L, GDK_KEY_Super_L)}, "10"},
      {"Control and Shift",
       {key(true, 37, GDK_KEY_Control_L, GDK_KEY_Control_L), key(true, 50, GDK_KEY_Shift_L, GDK_KEY_Shift_L)},
       "3"},
  };
  for (const row& r : rows) {
    pal::reset_input_state();
    feed({}, r.held);
    EXPECT_EQ(feed({button(P::press, 1, 1, 2)}), (strings{std::string("mouse 4 1 ") + r.state + " 1,2"})) << r.name;
    EXPECT_EQ(feed({wheel(0, -1, 1, 2)}), (strings{std::string("mouse 6 78 ") + r.state + " 1,2"})) << r.name;
  }
}

TEST_F(view_input, KeysByTheKeyvalMapAndCharactersAsUtf16Units) {
  struct row {
    const char* name;
    std::vector<pal::key_event> keys;
    strings expected;
  } rows[] = {
      {"a letter and its character", {key(true, 38, GDK_KEY_a, GDK_KEY_a, "a")}, {"key 0 41 0", "key 2 61 0"}},
      {"a key release", {key(false, 38, GDK_KEY_a, GDK_KEY_a)}, {"key 1 41 0"}},
      {"F5", {key(true, 71, GDK_KEY_F5, GDK_KEY_F5)}, {"key 0 74 0"}},
      {"an arrow is extended", {key(true, 113, GDK_KEY_Left, GDK_KEY_Left)}, {"key 0 25 20"}},
      {"Shift then Home",
       {key(true, 50, GDK_KEY_Shift_L, GDK_KEY_Shift_L), key(true, 110, GDK_KEY_Home, GDK_KEY_Home)},
       {"key 0 10 2", "key 0 24 22"}},
      {"Alt+F4 sets ALT",
       {key(true, 64, GDK_KEY_Alt_L, GDK_KEY_Alt_L), key(true, 70, GDK_KEY_F4, GDK_KEY_F4)},
       {"key 0 12 4", "key 0 73 4"}},
      {"F10 alone has no ALT", {key(true, 76, GDK_KEY_F10, GDK_KEY_F10)}, {"key 0 79 0"}},
      {"Control+C is character 3",
       {key(true, 37, GDK_KEY_Control_L, GDK_KEY_Control_L), key(true, 54, GDK_KEY_c, GDK_KEY_c)},
       {"key 0 11 1", "key 0 43 1", "key 2 3 1"}},
      {"a character outside ASCII", {key(true, 38, GDK_KEY_eacute, GDK_KEY_a, "\xC3\xA9")}, {"key 0 41 0", "key 2 e9 0"}},
      {"a character outside the BMP is two units",
       {key(true, 38, GDK_KEY_a, GDK_KEY_a, "\xF0\x9F\x98\x80")},
       {"key 0 41 0", "key 2 d83d 0", "key 2 de00 0"}},
      {"Return", {key(true, 36, GDK_KEY_Return, GDK_KEY_Return)}, {"key 0 d 0", "key 2 d 0"}},
  };
  for (const row& r : rows) {
    pal::reset_input_state();
    EXPECT_EQ(feed({}, r.keys), r.expected) << r.name;
  }
}

TEST_F(view_input, PressesOfARightToLeftWindowAreMirrored) {
  view->calls.clear();
  window = make(0, 0, 200, 100, pal::WS_EX_LAYOUTRTL);
  P move;
  move.kind = P::motion, move.window = window, move.x = 30, move.y = 40;
  // Moves keep their point; presses count x from the right edge (the last column is 199).
  EXPECT_EQ(feed({move, button(P::press, 1, 30, 40)}), (strings{"mouse 2 0 0 30,40", "mouse 4 1 0 169,40"}));
}

TEST_F(view_input, TouchContactsComingAndGoing) {
  P move;
  move.kind = P::motion, move.window = window, move.x = 30, move.y = 40;
  feed({move});
  static intptr_t pad = 0x6000;
  pal::raw_device_info info;
  info.source = pal::input_device_touchpad;
  pal::set_raw_device(++pad, info);
  auto touch = [&](pal::touch_sequence_event::kind_t kind, uintptr_t sequence) {
    pal::touch_sequence_event t;
    t.kind = kind, t.window = window, t.device = pad, t.sequence = sequence, t.x = 500, t.y = 600;
    pal::translate_touch_sequence(t);
    pump();
  };
  view->calls.clear();
  touch(pal::touch_sequence_event::begin, 1);
  touch(pal::touch_sequence_event::begin, 2);
  touch(pal::touch_sequence_event::update, 1);  // fingers moving: nothing new
  touch(pal::touch_sequence_event::end, 1);
  touch(pal::touch_sequence_event::end, 2);
  touch(pal::touch_sequence_event::update, 2);  // none down: nothing
  touch(pal::touch_sequence_event::begin, 3);
  strings got;
  for (const std::string& c : view->calls)
    if (c.rfind("mouse", 0) == 0) got.push_back(c);
  // Down and up at the last mouse point, with the touch bit.
  EXPECT_EQ(got, (strings{"mouse 252 0 40 30,40", "mouse 253 0 40 30,40", "mouse 252 0 40 30,40"}));
}

TEST_F(view_input, TimerSizeActivationAndCapture) {
  // Each step's calls of the kind it causes, the list cleared before it.
  auto step = [&](const char* prefix, const std::function<void()>& act) {
    view->calls.clear();
    act();
    pump();
    strings got;
    for (const std::string& c : view->calls)
      if (c.rfind(prefix, 0) == 0) got.push_back(c);
    return got;
  };
  EXPECT_EQ(step("timer", [&] { pal::send_message(window, pal::WM_TIMER, 1005, 0); }), (strings{"timer 1005"}));
  EXPECT_EQ(step("size", [&] { pal::set_window_pos(window, 0, 0, 0, 300, 120, pal::SWP_NOMOVE | pal::SWP_NOZORDER); }),
            (strings{"size 300 120"}));
  EXPECT_EQ(step("size", [&] { pal::send_message(window, pal::WM_SIZE, pal::SIZE_MINIMIZED, 0); }),
            (strings{"size 0 0"}));
  EXPECT_EQ(step("size", [&] { pal::send_message(window, pal::WM_SIZE, pal::SIZE_MAXSHOW, 0); }), strings{});
  // A restore without a size in lParam takes the client size.
  EXPECT_EQ(step("size", [&] { pal::send_message(window, pal::WM_SIZE, pal::SIZE_RESTORED, 0); }),
            (strings{"size 300 120"}));
  EXPECT_EQ(step("activate", [&] { pal::send_message(window, pal::WM_ACTIVATE, pal::WA_CLICKACTIVE, 0); }),
            (strings{"activate 1"}));
  // A minimised window's activation carries the minimised flag in its high word.
  EXPECT_EQ(step("activate", [&] { pal::send_message(window, pal::WM_ACTIVATE, pal::WA_ACTIVE | 0x10000, 0); }),
            (strings{"activate 0"}));
  EXPECT_EQ(step("capture", [&] {
              pal::set_capture(window);
              pal::release_capture();
            }),
            (strings{"capture released"}));
  // Capture moving to the window itself clears nothing.
  EXPECT_EQ(step("capture", [&] { pal::send_message(window, pal::WM_CAPTURECHANGED, 0, intptr_t(window)); }),
            strings{});
}

}  // namespace
