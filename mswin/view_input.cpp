// The window's input seam: mouse, wheel, key, touch, timer, size, activation and capture messages
// of a view's window turned into the view's entries, with the button words, wheel words and key state
// words the view reads.
#include "mswin/view_input.h"

#include "html/view/event.h"
#include "html/view/view.h"
#include "mswin/raw_input.h"
#include "mswin/window.h"
#include "mswin/window_services.h"
#include "pal/window/focus.h"
#include "pal/window/input.h"
#include "pal/window/messages.h"
#include "pal/window/window_constants.h"
#include "pal/window/window_geometry.h"

namespace mswin {

namespace {

bool held(int vk) { return (pal::key_state(vk) & 0x8000) != 0; }

uint32_t keys_held() {
  uint32_t s = 0;
  if (held(pal::VK_CONTROL)) s |= key_control;
  if (held(pal::VK_SHIFT)) s |= key_shift;
  if (held(pal::VK_MENU)) s |= key_alt;
  if (held(pal::VK_RSHIFT)) s |= key_right_shift;
  if (held(pal::VK_LWIN) || held(pal::VK_RWIN)) s |= key_win;
  return s;
}

constexpr uint32_t mouse_move = 2, mouse_up = 3, mouse_down = 4, mouse_dclick = 5, mouse_wheel = 6;

}  // namespace

uint32_t key_state(intptr_t lparam) {
  uint32_t s = keys_held();
  if (uint64_t(lparam) & (uint64_t(1) << 24)) s |= key_extended;
  uint32_t device = input_message_source();
  if (device == pal::input_device_touch || device == pal::input_device_pen) s |= key_touch;
  return s;
}

uint32_t key_state_now() { return keys_held(); }

bool mouse_call_of(pal::window_handle window, uint32_t message, uintptr_t wparam, intptr_t lparam, bool touch_hover,
                   mouse_call& out) {
  out = {};
  out.x = pal::lparam_x(lparam);
  out.y = pal::lparam_y(lparam);
  out.key_state = key_state_now() | (touch_hover ? key_touch : 0);
  bool button = true;
  switch (message) {
    case pal::WM_MOUSEMOVE:
      out.code = mouse_move;
      out.buttons = uint32_t(wparam & 3);
      return true;
    case pal::WM_LBUTTONDOWN: out.code = mouse_down, out.buttons = 1; break;
    case pal::WM_LBUTTONUP: out.code = mouse_up, out.buttons = 1; break;
    case pal::WM_LBUTTONDBLCLK: out.code = mouse_dclick, out.buttons = 1; break;
    case pal::WM_RBUTTONDOWN: out.code = mouse_down, out.buttons = 2; break;
    case pal::WM_RBUTTONUP: out.code = mouse_up, out.buttons = 2; break;
    case pal::WM_RBUTTONDBLCLK: out.code = mouse_dclick, out.buttons = 2; break;
    case pal::WM_MBUTTONDOWN: out.code = mouse_down, out.buttons = 4; break;
    case pal::WM_MBUTTONUP: out.code = mouse_up, out.buttons = 4; break;
    case pal::WM_MBUTTONDBLCLK: out.code = mouse_dclick, out.buttons = 4; break;
    case pal::WM_XBUTTONDOWN: out.code = mouse_down, out.buttons = uint32_t(pal::hiword(wparam)) * 8; break;
    case pal::WM_XBUTTONUP: out.code = mouse_up, out.buttons = uint32_t(pal::hiword(wparam)) * 8; break;
    case pal::WM_XBUTTONDBLCLK: out.code = mouse_dclick, out.buttons = uint32_t(pal::hiword(wparam)) * 8; break;
    case pal::WM_MOUSEWHEEL:
    case pal::WM_MOUSEHWHEEL: {
      // The point is a screen point; the vertical delta goes in the low half, the horizontal one
      // negated in the high half.
      pal::screen_to_client(window, out.x, out.y);
      out.code = mouse_wheel;
      uint16_t delta = pal::hiword(wparam);
      out.buttons = message == pal::WM_MOUSEWHEEL ? uint32_t(delta) : uint32_t(uint16_t(-delta)) << 16;
      button = false;
      break;
    }
    default: return false;
  }
  if (button) out.x = mirror_x(window, out.x);
  return true;
}

bool key_call_of(uint32_t message, uintptr_t wparam, intptr_t lparam, key_call& out) {
  out = {};
  out.code = uint32_t(wparam);
  out.key_state = key_state(lparam);
  switch (message) {
    case pal::WM_KEYDOWN: out.kind = 0; return true;
    case pal::WM_KEYUP: out.kind = 1; return true;
    case pal::WM_CHAR:
    case pal::WM_UNICHAR: out.kind = 2; return true;
    case pal::WM_SYSKEYDOWN:
    case pal::WM_SYSKEYUP:
      out.kind = message == pal::WM_SYSKEYDOWN ? 0 : 1;
      if (wparam != uintptr_t(pal::VK_F10)) out.key_state |= key_alt;
      return true;
    case pal::WM_SYSCHAR:
      out.kind = 2;
      out.key_state |= key_alt;
      return true;
    default: return false;
  }
}

bool dispatch_view_input(html::view* v, pal::window_handle window, uint32_t message, uintptr_t wparam, intptr_t lparam,
                         bool& handled) {
  handled = false;
  if (!v) return false;
  tool::handle<html::view> hold(v);
  html::current_view_scope current(v);

  mouse_call m;
  if (mouse_call_of(window, message, wparam, lparam, v->touch_active == 1, m)) {
    // The view's mouse events take the device of the message from here.
    html::set_current_input_device(input_message_source());
    if (m.code != mouse_wheel) v->last_mouse_point = {m.x, m.y};
    // A press gives the window the keyboard focus unless it is minimised or hidden.
    if (m.code == mouse_down && pal::focus_window() != window && !pal::is_iconic(window) &&
        pal::is_window_visible(window))
      pal::set_focus(window);
    handled = v->on_mouse_raw(m.code, m.buttons, m.key_state, {m.x, m.y});
    return true;
  }
  key_call k;
  if (key_call_of(message, wparam, lparam, k)) {
    handled = v->on_key(k.kind, k.code, k.key_state);
    return true;
  }
  switch (message) {
    case pal::WM_TIMER: handled = v->on_timer(uint64_t(wparam)); return true;
    case pal::WM_INPUT: on_raw_input(lparam, v); return true;
    case pal::WM_SIZE: {
      if (wparam == uintptr_t(pal::SIZE_MINIMIZED)) {
        v->on_size({0, 0});
        return true;
      }
      if (wparam != uintptr_t(pal::SIZE_RESTORED) && wparam != uintptr_t(pal::SIZE_MAXIMIZED)) return true;
      int w = pal::loword(uint64_t(lparam)), h = pal::hiword(uint64_t(lparam));
      if (!w || !h) {
        pal::window_rect client;
        if (pal::client_rect(window, client)) w = client.width(), h = client.height();
      }
      if (w > 0 && h > 0) v->on_size({w, h});
      return true;
    }
    case pal::WM_ACTIVATE:
      // A minimised window's activation carries a high word: it counts as inactive.
      v->on_window_activate(wparam == uintptr_t(pal::WA_ACTIVE) || wparam == uintptr_t(pal::WA_CLICKACTIVE));
      return true;
    case pal::WM_CAPTURECHANGED:
      if (pal::window_handle(lparam) != window) v->set_capture(nullptr);
      handled = true;
      return true;
    default: return false;
  }
}

}  // namespace mswin
