// pal input translation, standing in for the system's mouse and keyboard messages, TranslateMessage,
// GetKeyState/GetAsyncKeyState and GetDoubleClickTime. Both drivers hand plain event records to one
// translation step, which queues the window messages (tests hand it records of their own).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pal/window/window.h"

namespace pal {

// The device of an input message.
inline constexpr uint32_t input_device_keyboard = 1;
inline constexpr uint32_t input_device_mouse = 2;
inline constexpr uint32_t input_device_touch = 4;
inline constexpr uint32_t input_device_pen = 8;
inline constexpr uint32_t input_device_touchpad = 16;

// Modifier bits of an event record (the state before the event).
inline constexpr uint32_t input_shift = 1;
inline constexpr uint32_t input_control = 2;
inline constexpr uint32_t input_alt = 4;
inline constexpr uint32_t input_num_lock = 8;
inline constexpr uint32_t input_caps_lock = 16;

struct pointer_event {
  enum kind_t : uint8_t { press, release, motion, wheel } kind = motion;
  window_handle window = 0;  // the window the pointer is over
  int x = 0, y = 0;          // client point of that window, device pixels
  int button = 0;            // 1 left, 2 middle, 3 right, 8 back, 9 forward
  double wheel_x = 0, wheel_y = 0;  // notches, right and down positive; fractions for smooth scrolling
  uint32_t modifiers = 0, time = 0, device = input_device_mouse;
};

struct key_event {
  bool press = true;
  window_handle window = 0;  // the window with the focus (0: the active one)
  uint32_t keyval = 0;       // X key symbol of the event
  uint32_t base_keyval = 0;  // X key symbol of the key's unshifted level
  uint16_t keycode = 0;      // X key code (scan code + 8)
  uint32_t modifiers = 0, time = 0;
  std::string text;  // UTF-8 the input method committed for this key
  bool composing = false;  // the input method took the press for a composition
};

// One finger on a touch screen: its identifier and its client point in the window, device pixels.
struct touch_point {
  int id = 0;
  int x = 0, y = 0;
  friend bool operator==(const touch_point&, const touch_point&) = default;
};

// The fingers down after a touch change; an empty list when the last one left.
struct touch_event {
  window_handle window = 0;
  std::vector<touch_point> contacts;
  uint32_t modifiers = 0, time = 0, device = input_device_touch;
};

// Queues the messages of a pointer event: WM_SETCURSOR (sent) before each WM_MOUSEMOVE, button
// messages with double clicks by the layer's rule for CS_DBLCLKS classes, wheel messages in 120ths.
// A press activates an inactive top-level (WA_CLICKACTIVE). With capture every message goes to the
// capturing window; a disabled window gets none.
void translate_pointer(const pointer_event& event);
// Queues WM_KEYDOWN/UP (WM_SYSKEYDOWN/UP while Alt is down without Ctrl, and for F10), then the
// characters: the committed text as WM_CHAR per UTF-16 unit, else 8, 9, 13, 27 or Ctrl+letter. A
// press the input method took for a composition is WM_KEYDOWN with VK_PROCESSKEY and no characters
// (the key itself is down all the same), so that nothing but the composition sees it.
void translate_key(const key_event& event);

// Feeds the gesture recogniser (gestures.h) with a frame of touch-screen fingers (input_device_touch;
// other devices make no gestures). The contacts reach windows as raw input (raw_input.h).
void translate_touch(const touch_event& event);

// The virtual key of a key event, 0 when there is none; `extended` tells bit 24 of lParam.
int virtual_key(const key_event& event, bool& extended);

// The tracked key state: 0x8000 while down, bit 0 toggled (Caps Lock, Num Lock, Scroll Lock); the
// mouse buttons are VK_LBUTTON, VK_RBUTTON, VK_MBUTTON, VK_XBUTTON1 and VK_XBUTTON2.
int16_t key_state(int virtual_key);
int16_t async_key_state(int virtual_key);
// The pointer's screen position as the last pointer event told it, standing in for GetCursorPos,
// and the window it was over (0 when none or gone); (0, 0) before any event. Main thread only.
window_handle cursor_position(int& x, int& y);
// The pointer seen outside the layer's windows (a click on a tray icon) at a screen point: the
// position the cursor query answers from now on, over no window. Main thread only.
void note_pointer_outside(int x, int y);
// Forgets every pressed key and button, toggle, click and wheel remainder, the pointer and a drag
// of a window's frame under way.
void reset_input_state();

// The time between the two presses of a double click, in milliseconds.
uint32_t double_click_time();
// The device of the input message last taken off the queue (input_device_*), 0 for none.
uint32_t current_input_device();

}  // namespace pal
