// Input translation: event records to window messages, the tracked key and button state, double
// clicks and wheel remainders. Runs on the main thread; messages are queued with post_input.
#include "pal/window/input.h"

#include <gdk/gdkkeysyms.h>
#include <glib.h>

#include <atomic>
#include <cmath>
#include <cstdlib>

#include "pal/window/focus.h"
#include "pal/window/gesture_recognizer.h"
#include "pal/window/message_queue.h"
#include "pal/window/messages.h"
#include "pal/window/raw_input.h"
#include "pal/window/window_constants.h"
#include "pal/window/window_drag.h"
#include "pal/window/window_geometry.h"
#include "pal/window/window_state.h"

namespace pal {

namespace {

// The key table is read from any thread (async_key_state); everything else is the main thread's.
struct input_state {
  std::atomic<uint8_t> keys[256] = {};  // 0x80 down, 0x01 toggled
  struct {
    int button = 0;
    uint32_t time = 0;
    int x = 0, y = 0;  // screen point
    window_handle window = 0;
  } last_press;
  double wheel_rest_x = 0, wheel_rest_y = 0;
  // Where the last pointer event put the pointer (screen) and the window it was over.
  int pointer_x = 0, pointer_y = 0;
  window_handle pointer_window = 0;
};

input_state& input() {
  static auto* s = new input_state;
  return *s;
}

bool down(int vk) { return input().keys[vk & 0xFF].load(std::memory_order_relaxed) & 0x80; }

void set_down(int vk, bool is_down) {
  auto& k = input().keys[vk & 0xFF];
  if (is_down)
    k.fetch_or(0x80, std::memory_order_relaxed);
  else
    k.fetch_and(uint8_t(~0x80), std::memory_order_relaxed);
}

// The MK_ word of the tracked buttons and the event's Shift and Ctrl.
uintptr_t mouse_keys(uint32_t modifiers) {
  uintptr_t mk = 0;
  if (down(VK_LBUTTON)) mk |= MK_LBUTTON;
  if (down(VK_RBUTTON)) mk |= MK_RBUTTON;
  if (modifiers & input_shift) mk |= MK_SHIFT;
  if (modifiers & input_control) mk |= MK_CONTROL;
  if (down(VK_MBUTTON)) mk |= MK_MBUTTON;
  if (down(VK_XBUTTON1)) mk |= MK_XBUTTON1;
  if (down(VK_XBUTTON2)) mk |= MK_XBUTTON2;
  return mk;
}

struct button_codes {
  int vk;
  uint32_t down, up, dblclk;
  uint32_t xbutton;  // HIWORD(wParam) of the X buttons
};

bool button_codes_of(int button, button_codes& out) {
  switch (button) {
    case 1: out = {VK_LBUTTON, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, 0}; return true;
    case 2: out = {VK_MBUTTON, WM_MBUTTONDOWN, WM_MBUTTONUP, WM_MBUTTONDBLCLK, 0}; return true;
    case 3: out = {VK_RBUTTON, WM_RBUTTONDOWN, WM_RBUTTONUP, WM_RBUTTONDBLCLK, 0}; return true;
    case 8: out = {VK_XBUTTON1, WM_XBUTTONDOWN, WM_XBUTTONUP, WM_XBUTTONDBLCLK, XBUTTON1}; return true;
    case 9: out = {VK_XBUTTON2, WM_XBUTTONDOWN, WM_XBUTTONUP, WM_XBUTTONDBLCLK, XBUTTON2}; return true;
    default: return false;
  }
}

bool wants_double_clicks(window_handle window) {
  auto& s = window_detail::state();
  std::lock_guard guard(s.lock);
  auto* w = window_detail::find_locked(s, window);
  return w && (w->cls.style & CS_DBLCLKS);
}

void queue(window_handle window, uint32_t code, uintptr_t wparam, intptr_t lparam, uint32_t time,
           uint32_t device) {
  message m;
  m.window = window, m.code = code, m.wparam = wparam, m.lparam = lparam;
  m.time = time ? time : message_clock();
  m.device = device;
  post_input(m);
}

// Whole 120ths out of a running sum; the fraction stays for the next event.
int take_wheel(double& rest, double notches) {
  rest += notches * WHEEL_DELTA;
  double whole = std::trunc(rest);
  rest -= whole;
  return int(std::clamp(whole, -32768.0, 32767.0));
}

// Keys named by their X key code: the OEM punctuation positions of a US layout.
int oem_key_of(uint16_t keycode) {
  switch (keycode) {
    case 20: return VK_OEM_MINUS;
    case 21: return VK_OEM_PLUS;
    case 34: return VK_OEM_4;
    case 35: return VK_OEM_6;
    case 47: return VK_OEM_1;
    case 48: return VK_OEM_7;
    case 49: return VK_OEM_3;
    case 51: return VK_OEM_5;
    case 59: return VK_OEM_COMMA;
    case 60: return VK_OEM_PERIOD;
    case 61: return VK_OEM_2;
    case 94: return VK_OEM_102;
    default: return 0;
  }
}

}  // namespace

int virtual_key(const key_event& e, bool& extended) {
  extended = false;
  uint32_t base = e.base_keyval;
  if (base >= GDK_KEY_a && base <= GDK_KEY_z) return int(base - GDK_KEY_a) + 'A';
  if (base >= GDK_KEY_A && base <= GDK_KEY_Z) return int(base - GDK_KEY_A) + 'A';
  if (base >= GDK_KEY_0 && base <= GDK_KEY_9) return int(base - GDK_KEY_0) + '0';
  if (int oem = oem_key_of(e.keycode)) return oem;
  uint32_t k = e.keyval;
  if (k >= GDK_KEY_F1 && k <= GDK_KEY_F24) return VK_F1 + int(k - GDK_KEY_F1);
  if (k >= GDK_KEY_KP_0 && k <= GDK_KEY_KP_9) return VK_NUMPAD0 + int(k - GDK_KEY_KP_0);
  if (k >= GDK_KEY_a && k <= GDK_KEY_z) return int(k - GDK_KEY_a) + 'A';
  if (k >= GDK_KEY_A && k <= GDK_KEY_Z) return int(k - GDK_KEY_A) + 'A';
  if (k >= GDK_KEY_0 && k <= GDK_KEY_9) return int(k - GDK_KEY_0) + '0';
  struct row {
    uint32_t keyval;
    int vk;
    bool extended;
  };
  static const row rows[] = {
      {GDK_KEY_BackSpace, VK_BACK, false},     {GDK_KEY_Tab, VK_TAB, false},
      {GDK_KEY_ISO_Left_Tab, VK_TAB, false},   {GDK_KEY_Return, VK_RETURN, false},
      {GDK_KEY_Escape, VK_ESCAPE, false},      {GDK_KEY_space, VK_SPACE, false},
      {GDK_KEY_Pause, VK_PAUSE, false},        {GDK_KEY_Caps_Lock, VK_CAPITAL, false},
      {GDK_KEY_Scroll_Lock, VK_SCROLL, false}, {GDK_KEY_Num_Lock, VK_NUMLOCK, true},
      {GDK_KEY_Print, VK_SNAPSHOT, true},      {GDK_KEY_Menu, VK_APPS, true},
      {GDK_KEY_Super_L, VK_LWIN, true},        {GDK_KEY_Super_R, VK_RWIN, true},
      {GDK_KEY_Shift_L, VK_SHIFT, false},      {GDK_KEY_Shift_R, VK_SHIFT, false},
      {GDK_KEY_Control_L, VK_CONTROL, false},  {GDK_KEY_Control_R, VK_CONTROL, true},
      {GDK_KEY_Alt_L, VK_MENU, false},         {GDK_KEY_Alt_R, VK_MENU, true},
      {GDK_KEY_ISO_Level3_Shift, VK_MENU, true},
      // The navigation block off the keypad is extended; the keypad's own keys are not.
      {GDK_KEY_Insert, VK_INSERT, true},       {GDK_KEY_Delete, VK_DELETE, true},
      {GDK_KEY_Home, VK_HOME, true},           {GDK_KEY_End, VK_END, true},
      {GDK_KEY_Page_Up, VK_PRIOR, true},       {GDK_KEY_Page_Down, VK_NEXT, true},
      {GDK_KEY_Left, VK_LEFT, true},           {GDK_KEY_Up, VK_UP, true},
      {GDK_KEY_Right, VK_RIGHT, true},         {GDK_KEY_Down, VK_DOWN, true},
      {GDK_KEY_KP_Insert, VK_INSERT, false},   {GDK_KEY_KP_Delete, VK_DELETE, false},
      {GDK_KEY_KP_Home, VK_HOME, false},       {GDK_KEY_KP_End, VK_END, false},
      {GDK_KEY_KP_Page_Up, VK_PRIOR, false},   {GDK_KEY_KP_Page_Down, VK_NEXT, false},
      {GDK_KEY_KP_Left, VK_LEFT, false},       {GDK_KEY_KP_Up, VK_UP, false},
      {GDK_KEY_KP_Right, VK_RIGHT, false},     {GDK_KEY_KP_Down, VK_DOWN, false},
      {GDK_KEY_KP_Begin, VK_CLEAR, false},     {GDK_KEY_KP_Enter, VK_RETURN, true},
      {GDK_KEY_KP_Divide, VK_DIVIDE, true},    {GDK_KEY_KP_Multiply, VK_MULTIPLY, false},
      {GDK_KEY_KP_Add, VK_ADD, false},         {GDK_KEY_KP_Subtract, VK_SUBTRACT, false},
      {GDK_KEY_KP_Decimal, VK_DECIMAL, false}, {GDK_KEY_KP_Separator, VK_SEPARATOR, false},
  };
  for (const row& r : rows)
    if (r.keyval == k) {
      extended = r.extended;
      return r.vk;
    }
  return 0;
}

void translate_pointer(const pointer_event& e) {
  if (!on_main_thread() || !is_window(e.window)) return;
  int sx = e.x, sy = e.y;
  client_to_screen(e.window, sx, sy);
  window_handle captured = capture_window();
  window_handle target = captured ? captured : e.window;
  // A window inside a disabled one gets no input.
  for (window_handle p = target; p; p = parent_window(p))
    if (!is_window_enabled(p)) return;
  int cx = sx, cy = sy;
  screen_to_client(target, cx, cy);
  input_state& in = input();
  in.pointer_x = sx, in.pointer_y = sy, in.pointer_window = e.window;

  // A drag of the window's frame takes every pointer event until it ends; a button released
  // meanwhile is up all the same.
  if (button_codes released; e.kind == pointer_event::release && button_codes_of(e.button, released))
    set_down(released.vk, false);
  if (window_detail::drag_pointer(e, sx, sy)) return;
  // A window drawing its own frame tells what lies under the pointer; the platform's frame lies
  // outside every other window, whose area is all client.
  auto hit_test = [&]() -> intptr_t {
    if (captured || !window_detail::self_framed(target)) return HTCLIENT;
    return send_message(target, WM_NCHITTEST, 0, point_lparam(sx, sy));
  };

  switch (e.kind) {
    case pointer_event::motion: {
      intptr_t hit = hit_test();
      if (!captured) {
        if (!is_window(target)) return;
        send_message(target, WM_SETCURSOR, uintptr_t(target), intptr_t(make_long(int(hit), int(WM_MOUSEMOVE))));
      }
      if (hit != HTCLIENT)
        queue(target, WM_NCMOUSEMOVE, uintptr_t(hit), point_lparam(sx, sy), e.time, e.device);
      else
        queue(target, WM_MOUSEMOVE, mouse_keys(e.modifiers), point_lparam(cx, cy), e.time, e.device);
      return;
    }
    case pointer_event::press:
    case pointer_event::release: {
      button_codes b;
      if (!button_codes_of(e.button, b)) return;
      bool press = e.kind == pointer_event::press;
      intptr_t hit = HTCLIENT;
      if (press) {
        hit = hit_test();
        if (!is_window(target)) return;
      } else {
        set_down(b.vk, false);
        queue(target, b.up, mouse_keys(e.modifiers) | (uintptr_t(b.xbutton) << 16), point_lparam(cx, cy), e.time,
              e.device);
        return;
      }
      window_handle top = top_level_window(target);
      if (active_window() != top && !(window_long(top, GWL_EXSTYLE) & WS_EX_NOACTIVATE))
        set_active_window(top, WA_CLICKACTIVE);
      if (!is_window(target)) return;
      // A press on the caption or a sizing border of a self-framed window drags it.
      if (hit != HTCLIENT && window_detail::begin_drag(target, int(hit), e, sx, sy)) return;
      set_down(b.vk, true);
      uintptr_t wparam = mouse_keys(e.modifiers) | (uintptr_t(b.xbutton) << 16);
      uint32_t now = e.time ? e.time : message_clock();
      auto& last = in.last_press;
      int distance = window_detail::driver().double_click_distance();
      bool dbl = wants_double_clicks(target) && last.button == e.button && last.window == target &&
                 now - last.time <= double_click_time() && std::abs(sx - last.x) <= distance &&
                 std::abs(sy - last.y) <= distance;
      if (dbl)
        last = {};  // a third press starts over
      else
        last = {e.button, now, sx, sy, target};
      queue(target, dbl ? b.dblclk : b.down, wparam, point_lparam(cx, cy), e.time, e.device);
      return;
    }
    case pointer_event::wheel: {
      uintptr_t mk = mouse_keys(e.modifiers);
      if (int dy = take_wheel(in.wheel_rest_y, -e.wheel_y))
        queue(target, WM_MOUSEWHEEL, mk | (uintptr_t(uint16_t(dy)) << 16), point_lparam(sx, sy), e.time, e.device);
      if (int dx = take_wheel(in.wheel_rest_x, e.wheel_x))
        queue(target, WM_MOUSEHWHEEL, mk | (uintptr_t(uint16_t(dx)) << 16), point_lparam(sx, sy), e.time, e.device);
      return;
    }
  }
}

void translate_key(const key_event& e) {
  if (!on_main_thread()) return;
  window_handle target = e.window ? e.window : active_window();
  if (!is_window(target)) return;
  for (window_handle p = target; p; p = parent_window(p))
    if (!is_window_enabled(p)) return;
  bool extended = false;
  int vk = virtual_key(e, extended);
  input_state& in = input();
  // Lock keys' toggles follow the event's own state.
  in.keys[VK_NUMLOCK] = uint8_t((in.keys[VK_NUMLOCK].load() & 0x80) | ((e.modifiers & input_num_lock) ? 1 : 0));
  in.keys[VK_CAPITAL] = uint8_t((in.keys[VK_CAPITAL].load() & 0x80) | ((e.modifiers & input_caps_lock) ? 1 : 0));
  uint32_t scan = e.keycode >= 8 ? uint32_t(e.keycode - 8) & 0xFF : 0;

  if (vk) {
    bool alt = down(VK_MENU) || (e.press && vk == VK_MENU);
    bool ctrl = down(VK_CONTROL);
    bool sys = (alt && !ctrl) || vk == VK_F10;
    bool was_down = down(vk);
    uint32_t lparam = 1 | (scan << 16) | (extended ? 1u << 24 : 0) | (sys && alt ? 1u << 29 : 0);
    if (e.press) {
      if (was_down) lparam |= 1u << 30;
      set_down(vk, true);
      if (vk == VK_SHIFT) set_down(e.keyval == GDK_KEY_Shift_R ? VK_RSHIFT : VK_LSHIFT, true);
      if (vk == VK_CONTROL) set_down(extended ? VK_RCONTROL : VK_LCONTROL, true);
      if (vk == VK_MENU) set_down(extended ? VK_RMENU : VK_LMENU, true);
      if (!was_down && (vk == VK_SCROLL)) in.keys[vk] ^= 1;
      uintptr_t key = uintptr_t(e.composing ? VK_PROCESSKEY : vk);
      queue(target, sys ? WM_SYSKEYDOWN : WM_KEYDOWN, key, intptr_t(lparam), e.time, input_device_keyboard);
    } else {
      lparam |= (1u << 30) | (1u << 31);
      if (vk == VK_SHIFT) set_down(e.keyval == GDK_KEY_Shift_R ? VK_RSHIFT : VK_LSHIFT, false);
      if (vk == VK_CONTROL) set_down(extended ? VK_RCONTROL : VK_LCONTROL, false);
      if (vk == VK_MENU) set_down(extended ? VK_RMENU : VK_LMENU, false);
      // A modifier stays down while its other side is held.
      bool other_side = (vk == VK_SHIFT && (down(VK_LSHIFT) || down(VK_RSHIFT))) ||
                        (vk == VK_CONTROL && (down(VK_LCONTROL) || down(VK_RCONTROL))) ||
                        (vk == VK_MENU && (down(VK_LMENU) || down(VK_RMENU)));
      set_down(vk, other_side);
      queue(target, sys ? WM_SYSKEYUP : WM_KEYUP, uintptr_t(vk), intptr_t(lparam), e.time, input_device_keyboard);
      return;
    }
  } else if (!e.press) {
    return;
  }

  // Characters of a press; a press for a composition has none.
  if (e.composing) return;
  uint32_t char_lparam = 1 | (scan << 16) | (extended ? 1u << 24 : 0);
  if (!e.text.empty()) {
    glong units = 0;
    gunichar2* u = g_utf8_to_utf16(e.text.c_str(), glong(e.text.size()), nullptr, &units, nullptr);
    for (glong i = 0; u && i < units; ++i)
      queue(target, WM_CHAR, u[i], intptr_t(char_lparam), e.time, input_device_keyboard);
    g_free(u);
    return;
  }
  bool ctrl = down(VK_CONTROL), alt = down(VK_MENU);
  int c = 0;
  switch (vk) {
    case VK_BACK: c = 8; break;
    case VK_TAB: c = 9; break;
    case VK_RETURN: c = 13; break;
    case VK_ESCAPE: c = 27; break;
    default:
      if (ctrl && !alt && vk >= 'A' && vk <= 'Z') c = vk - 'A' + 1;
  }
  if (c) queue(target, WM_CHAR, uintptr_t(c), intptr_t(char_lparam), e.time, input_device_keyboard);
}

void translate_touch(const touch_event& e) {
  if (!on_main_thread() || !is_window(e.window) || e.device != input_device_touch) return;
  for (window_handle p = e.window; p; p = parent_window(p))
    if (!is_window_enabled(p)) return;
  window_detail::recognise_gestures(e);
}

int16_t key_state(int vk) {
  uint8_t k = input().keys[vk & 0xFF].load(std::memory_order_relaxed);
  return int16_t(((k & 0x80) ? 0x8000 : 0) | (k & 1));
}

int16_t async_key_state(int vk) { return key_state(vk); }

void reset_input_state() {
  input_state& in = input();
  for (auto& k : in.keys) k.store(0, std::memory_order_relaxed);
  in.last_press = {};
  in.pointer_x = in.pointer_y = 0;
  in.pointer_window = 0;
  in.wheel_rest_x = in.wheel_rest_y = 0;
  reset_raw_input();
  window_detail::forget_drag();
}

uint32_t double_click_time() { return window_detail::driver().double_click_time(); }

uint32_t current_input_device() {
  auto& s = window_detail::state();
  std::lock_guard guard(s.lock);
  return s.current_device;
}

window_handle cursor_position(int& x, int& y) {
  input_state& in = input();
  x = in.pointer_x, y = in.pointer_y;
  return is_window(in.pointer_window) ? in.pointer_window : 0;
}

void note_pointer_outside(int x, int y) {
  if (!on_main_thread()) return;
  input_state& in = input();
  in.pointer_x = x, in.pointer_y = y;
  in.pointer_window = 0;
}

}  // namespace pal
