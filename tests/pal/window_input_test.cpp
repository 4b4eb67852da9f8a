// Input translation: event records to messages, typed from the documented message and virtual-key
// values (never from the code under test); double clicks, the wheel, key state, capture and focus
// routing, disabled windows.
#include <gdk/gdkkeysyms.h>

#include "pal/window/focus.h"
#include "pal/window/input.h"
#include "pal/window/window_geometry.h"
#include "tests/pal/window_fixture.h"

namespace pal::testing {
namespace {

struct queued {
  window_handle window;
  uint32_t code;
  uintptr_t wparam;
  intptr_t lparam;
  friend bool operator==(const queued&, const queued&) = default;
};

std::ostream& operator<<(std::ostream& os, const queued& q) {
  return os << std::hex << "{code 0x" << q.code << ", w 0x" << q.wparam << ", l 0x" << q.lparam << "}";
}

class input : public window_test {
 protected:
  void SetUp() override {
    window_test::SetUp();
    reset_input_state();
  }
  void TearDown() override {
    release_capture();
    reset_input_state();
    window_test::TearDown();
  }
  // The input messages queued so far, taken off the queue (no other kind is kept).
  static std::vector<queued> taken() {
    std::vector<queued> out;
    message m;
    while (peek_message(m, 0, 0, 0, PM_REMOVE))
      if (m.code >= WM_KEYDOWN && m.code <= WM_MOUSEHWHEEL) out.push_back({m.window, m.code, m.wparam, m.lparam});
    return out;
  }
};

pointer_event button(window_handle w, pointer_event::kind_t kind, int b, int x, int y, uint32_t mods = 0,
                     uint32_t time = 1000) {
  pointer_event e;
  e.kind = kind, e.window = w, e.button = b, e.x = x, e.y = y, e.modifiers = mods, e.time = time;
  return e;
}

key_event key(bool press, uint16_t keycode, uint32_t keyval, uint32_t base, uint32_t mods = 0, const char* text = "") {
  key_event k;
  k.press = press, k.keycode = keycode, k.keyval = keyval, k.base_keyval = base, k.modifiers = mods, k.text = text;
  return k;
}

TEST_F(input, ButtonsCarryTheirKeysAndClientPoint) {
  window_handle w = make(100, 50, 200, 100);
  using P = pointer_event;
  struct row {
    std::vector<P> events;
    std::vector<queued> expected;  // codes, wParams and lParams from the documentation
  } rows[] = {
      {{button(w, P::press, 1, 10, 20)}, {{w, 0x0201, 0x0001, 0x0014000A}}},
      {{button(w, P::press, 3, 1, 2, input_shift | input_control)}, {{w, 0x0204, 0x000E, 0x00020001}}},
      {{button(w, P::press, 2, 0, 0), button(w, P::release, 2, 0, 0)},
       {{w, 0x0207, 0x0010, 0}, {w, 0x0208, 0x0000, 0}}},
      {{button(w, P::press, 8, 3, 4)}, {{w, 0x020B, 0x00010020, 0x00040003}}},
      {{button(w, P::press, 9, 3, 4), button(w, P::release, 9, 3, 4)},
       {{w, 0x020B, 0x00020040, 0x00040003}, {w, 0x020C, 0x00020000, 0x00040003}}},
      // The left button held while the right one goes down: both bits; a negative point keeps its sign.
      {{button(w, P::press, 1, 0, 0), button(w, P::press, 3, -5, -3)},
       {{w, 0x0201, 0x0001, 0}, {w, 0x0204, 0x0003, intptr_t(0xFFFDFFFB)}}},
  };
  for (auto& r : rows) {
    reset_input_state();
    for (auto& e : r.events) translate_pointer(e);
    EXPECT_EQ(taken(), r.expected);
  }
}

TEST_F(input, DoubleClicksByTheLayersRule) {
  window_class plain;
  plain.name = u"plain-input-window";
  plain.procedure = recording_procedure;
  register_class(plain);
  create_window_params p;
  p.class_name = plain.name;
  p.width = p.height = 50;
  window_handle no_dbl = create_window(p);
  made.push_back(no_dbl);
  window_handle w = make(0, 0, 50, 50);
  using P = pointer_event;
  uint32_t limit = double_click_time();
  EXPECT_EQ(limit, 400u);
  struct row {
    const char* name;
    window_handle window;
    int second_button, dx;
    uint32_t gap;
    uint32_t expected_second;
  } rows[] = {
      {"within time and distance", w, 1, 2, 100, 0x0203},
      {"at the time limit", w, 1, 0, limit, 0x0203},
      {"class without CS_DBLCLKS", no_dbl, 1, 0, 100, 0x0201},
      {"too slow", w, 1, 0, limit + 1, 0x0201},
      {"another button", w, 3, 0, 100, 0x0204},
      {"too far", w, 1, 6, 100, 0x0201},
  };
  for (auto& r : rows) {
    reset_input_state();
    translate_pointer(button(r.window, P::press, 1, 10, 10, 0, 5000));
    translate_pointer(button(r.window, P::release, 1, 10, 10, 0, 5010));
    translate_pointer(button(r.window, P::press, r.second_button, 10 + r.dx, 10, 0, 5000 + r.gap));
    translate_pointer(button(r.window, P::release, r.second_button, 10 + r.dx, 10, 0, 5000 + r.gap + 5));
    auto got = taken();
    ASSERT_EQ(got.size(), 4u) << r.name;
    EXPECT_EQ(got[0].code, 0x0201u) << r.name;
    EXPECT_EQ(got[1].code, 0x0202u) << r.name;
    EXPECT_EQ(got[2].code, r.expected_second) << r.name;
    EXPECT_EQ(got[3].code, r.second_button == 1 ? 0x0202u : 0x0205u) << r.name;
  }
  // A third quick press starts a new click.
  reset_input_state();
  for (uint32_t t : {100u, 200u, 300u}) {
    translate_pointer(button(w, P::press, 1, 5, 5, 0, t));
    translate_pointer(button(w, P::release, 1, 5, 5, 0, t + 10));
  }
  auto got = taken();
  ASSERT_EQ(got.size(), 6u);
  EXPECT_EQ(got[2].code, 0x0203u);
  EXPECT_EQ(got[4].code, 0x0201u);
}

TEST_F(input, WheelInHundredTwentiethsWithRemainders) {
  window_handle w = make(100, 200, 50, 50);
  auto wheel = [&](double x, double y) {
    pointer_event e;
    e.kind = pointer_event::wheel, e.window = w, e.x = 5, e.y = 6, e.wheel_x = x, e.wheel_y = y;
    translate_pointer(e);
  };
  intptr_t screen = 0x00CE0069;  // (105, 206)
  wheel(0, -1);
  wheel(0, 1);
  wheel(1, 0);
  wheel(-1, 0);
  EXPECT_EQ(taken(), (std::vector<queued>{{w, 0x020A, 0x00780000, screen},
                                          {w, 0x020A, 0xFF880000, screen},
                                          {w, 0x020E, 0x00780000, screen},
                                          {w, 0x020E, 0xFF880000, screen}}));
  // Smooth steps: 0.3 of a notch is 36; 0.005 (0.6) gives nothing until the remainders reach 1.
  wheel(0, 0.3);
  wheel(0, 0.005);
  wheel(0, 0.005);
  wheel(0, 0.005);
  EXPECT_EQ(taken(), (std::vector<queued>{{w, 0x020A, uintptr_t(uint16_t(-36)) << 16, screen},
                                          {w, 0x020A, uintptr_t(uint16_t(-1)) << 16, screen}}));
}

TEST_F(input, KeysAndTheirLParamBits) {
  window_handle w = make();
  set_focus(w);
  taken();
  struct row {
    const char* name;
    std::vector<key_event> keys;
    std::vector<queued> expected;
  } rows[] = {
      {"letter with its character", {key(true, 38, GDK_KEY_a, GDK_KEY_a, 0, "a")},
       {{w, 0x0100, 0x41, 0x001E0001}, {w, 0x0102, 'a', 0x001E0001}}},
      {"shifted digit names the digit", {key(true, 10, GDK_KEY_exclam, GDK_KEY_1, input_shift, "!")},
       {{w, 0x0100, 0x31, 0x00020001}, {w, 0x0102, '!', 0x00020001}}},
      {"auto-repeat then release",
       {key(true, 38, GDK_KEY_a, GDK_KEY_a), key(true, 38, GDK_KEY_a, GDK_KEY_a), key(false, 38, GDK_KEY_a, GDK_KEY_a)},
       {{w, 0x0100, 0x41, 0x001E0001}, {w, 0x0100, 0x41, 0x401E0001}, {w, 0x0101, 0x41, intptr_t(0xC01E0001)}}},
      {"F13", {key(true, 191, GDK_KEY_F13, GDK_KEY_F13)}, {{w, 0x0100, 0x7C, 0x00B70001}}},
      {"keypad 4 with Num Lock", {key(true, 83, GDK_KEY_KP_4, GDK_KEY_KP_4, input_num_lock, "4")},
       {{w, 0x0100, 0x64, 0x004B0001}, {w, 0x0102, '4', 0x004B0001}}},
      {"keypad 4 without Num Lock", {key(true, 83, GDK_KEY_KP_Left, GDK_KEY_KP_Left)}, {{w, 0x0100, 0x25, 0x004B0001}}},
      {"arrow off the keypad", {key(true, 114, GDK_KEY_Right, GDK_KEY_Right)}, {{w, 0x0100, 0x27, 0x016A0001}}},
      {"right Ctrl", {key(true, 105, GDK_KEY_Control_R, GDK_KEY_Control_R)}, {{w, 0x0100, 0x11, 0x01610001}}},
      {"keypad Enter", {key(true, 104, GDK_KEY_KP_Enter, GDK_KEY_KP_Enter)},
       {{w, 0x0100, 0x0D, 0x01600001}, {w, 0x0102, 13, 0x01600001}}},
      {"keypad Divide", {key(true, 106, GDK_KEY_KP_Divide, GDK_KEY_KP_Divide, 0, "/")},
       {{w, 0x0100, 0x6F, 0x01620001}, {w, 0x0102, '/', 0x01620001}}},
      {"Alt+F4",
       {key(true, 64, GDK_KEY_Alt_L, GDK_KEY_Alt_L), key(true, 70, GDK_KEY_F4, GDK_KEY_F4, input_alt)},
       {{w, 0x0104, 0x12, 0x20380001}, {w, 0x0104, 0x73, 0x203E0001}}},
      {"Alt released", {key(true, 64, GDK_KEY_Alt_L, GDK_KEY_Alt_L), key(false, 64, GDK_KEY_Alt_L, GDK_KEY_Alt_L, input_alt)},
       {{w, 0x0104, 0x12, 0x20380001}, {w, 0x0105, 0x12, intptr_t(0xE0380001)}}},
      {"Ctrl+Alt is not a system key",
       {key(true, 37, GDK_KEY_Control_L, GDK_KEY_Control_L), key(true, 64, GDK_KEY_Alt_L, GDK_KEY_Alt_L, input_control)},
       {{w, 0x0100, 0x11, 0x001D0001}, {w, 0x0100, 0x12, 0x00380001}}},
      {"F10", {key(true, 76, GDK_KEY_F10, GDK_KEY_F10)}, {{w, 0x0104, 0x79, 0x00440001}}},
      {"Ctrl+C",
       {key(true, 37, GDK_KEY_Control_L, GDK_KEY_Control_L), key(true, 54, GDK_KEY_c, GDK_KEY_c, input_control)},
       {{w, 0x0100, 0x11, 0x001D0001}, {w, 0x0100, 0x43, 0x002E0001}, {w, 0x0102, 3, 0x002E0001}}},
      {"Escape, Tab and Backspace",
       {key(true, 9, GDK_KEY_Escape, GDK_KEY_Escape), key(true, 23, GDK_KEY_Tab, GDK_KEY_Tab),
        key(true, 22, GDK_KEY_BackSpace, GDK_KEY_BackSpace)},
       {{w, 0x0100, 0x1B, 0x00010001}, {w, 0x0102, 27, 0x00010001}, {w, 0x0100, 0x09, 0x000F0001},
        {w, 0x0102, 9, 0x000F0001}, {w, 0x0100, 0x08, 0x000E0001}, {w, 0x0102, 8, 0x000E0001}}},
      {"e acute from the input method", {key(true, 0, 0, 0, 0, "\xC3\xA9")}, {{w, 0x0102, 0xE9, 0x00000001}}},
      {"a character outside the BMP as two units", {key(true, 0, 0, 0, 0, "\xF0\x9F\x98\x80")},
       {{w, 0x0102, 0xD83D, 0x00000001}, {w, 0x0102, 0xDE00, 0x00000001}}},
  };
  for (auto& r : rows) {
    reset_input_state();
    for (auto k : r.keys) translate_key(k);
    EXPECT_EQ(taken(), r.expected) << r.name;
  }
}

TEST_F(input, OemKeysByPosition) {
  window_handle w = make();
  set_focus(w);
  struct {
    uint16_t keycode;
    uint32_t keyval;
    uintptr_t vk;
  } rows[] = {{20, GDK_KEY_minus, 0xBD},       {21, GDK_KEY_equal, 0xBB},  {34, GDK_KEY_bracketleft, 0xDB},
              {35, GDK_KEY_bracketright, 0xDD}, {47, GDK_KEY_semicolon, 0xBA}, {48, GDK_KEY_apostrophe, 0xDE},
              {49, GDK_KEY_grave, 0xC0},        {51, GDK_KEY_backslash, 0xDC}, {59, GDK_KEY_comma, 0xBC},
              {60, GDK_KEY_period, 0xBE},       {61, GDK_KEY_slash, 0xBF},  {94, GDK_KEY_less, 0xE2}};
  for (auto& r : rows) {
    reset_input_state();
    taken();
    translate_key(key(true, r.keycode, r.keyval, r.keyval));
    auto got = taken();
    ASSERT_EQ(got.size(), 1u) << r.keycode;
    EXPECT_EQ(got[0].wparam, r.vk) << r.keycode;
    EXPECT_EQ(got[0].lparam, intptr_t(1 | ((r.keycode - 8) << 16))) << r.keycode;
  }
}

TEST_F(input, KeyStateTracksSidesTogglesAndButtons) {
  window_handle w = make();
  set_focus(w);
  translate_key(key(true, 50, GDK_KEY_Shift_L, GDK_KEY_Shift_L));
  translate_key(key(true, 62, GDK_KEY_Shift_R, GDK_KEY_Shift_R, input_shift));
  translate_key(key(false, 50, GDK_KEY_Shift_L, GDK_KEY_Shift_L, input_shift));
  // The right Shift still holds Shift down.
  EXPECT_LT(key_state(VK_SHIFT), 0);
  EXPECT_EQ(key_state(VK_LSHIFT), 0);
  EXPECT_LT(key_state(VK_RSHIFT), 0);
  translate_key(key(false, 62, GDK_KEY_Shift_R, GDK_KEY_Shift_R, input_shift));
  EXPECT_EQ(key_state(VK_SHIFT), 0);
  translate_key(key(true, 38, GDK_KEY_a, GDK_KEY_a, input_caps_lock | input_num_lock));
  EXPECT_EQ(key_state(VK_CAPITAL), 1);
  EXPECT_EQ(key_state(VK_NUMLOCK), 1);
  EXPECT_EQ(async_key_state('A'), int16_t(0x8000));
  translate_pointer(button(w, pointer_event::press, 3, 1, 1));
  EXPECT_LT(key_state(VK_RBUTTON), 0);
  taken();
}

TEST_F(input, MovesAskForTheCursorCaptureRedirectsDisabledDrops) {
  window_handle a = make(0, 0, 100, 100), b = make(300, 0, 100, 100);
  pointer_event move;
  move.kind = pointer_event::motion, move.window = a, move.x = 10, move.y = 20;
  heard.clear();
  translate_pointer(move);
  // WM_SETCURSOR with the client hit code and the mouse message, before the move; a captioned
  // window's whole area is client, so it is asked no WM_NCHITTEST.
  ASSERT_GE(heard.size(), 1u);
  EXPECT_EQ(heard[0], (recorded{a, WM_SETCURSOR, uintptr_t(a), intptr_t(0x02000001)}));
  EXPECT_EQ(current_cursor().theme_name, "pointer");
  EXPECT_EQ(taken(), (std::vector<queued>{{a, WM_MOUSEMOVE, 0, 0x0014000A}}));

  // Pressed in a, moved over b and released there: a holds the capture and hears all of it.
  set_capture(a);
  translate_pointer(button(a, pointer_event::press, 1, 50, 50));
  move.window = b, move.x = 5, move.y = 5;
  translate_pointer(move);
  translate_pointer(button(b, pointer_event::release, 1, 5, 5));
  EXPECT_EQ(taken(), (std::vector<queued>{{a, WM_LBUTTONDOWN, MK_LBUTTON, 0x00320032},
                                          {a, WM_MOUSEMOVE, MK_LBUTTON, 0x00050131},
                                          {a, WM_LBUTTONUP, 0, 0x00050131}}));
  release_capture();

  enable_window(b, false);
  translate_pointer(button(b, pointer_event::press, 1, 5, 5));
  translate_key(key(true, 38, GDK_KEY_a, GDK_KEY_a, 0, "a"));  // b is not focused: goes to a
  auto got = taken();
  for (auto& q : got) EXPECT_NE(q.window, b);
}

TEST_F(input, DeviceOfTheMessageBeingHandled) {
  window_handle w = make();
  set_focus(w);
  pointer_event pen = button(w, pointer_event::press, 1, 1, 1);
  pen.device = input_device_pen;
  translate_pointer(pen);
  translate_key(key(true, 38, GDK_KEY_a, GDK_KEY_a));
  message m;
  ASSERT_TRUE(get_message(m, w, WM_LBUTTONDOWN, WM_LBUTTONDOWN));
  EXPECT_EQ(current_input_device(), input_device_pen);
  ASSERT_TRUE(get_message(m, w, WM_KEYDOWN, WM_KEYDOWN));
  EXPECT_EQ(current_input_device(), input_device_keyboard);
}

}  // namespace
}  // namespace pal::testing
