// The window's input seam to its view: mouse, wheel and key messages turned into the view's input
// calls (code, button word, key state word, client point), the key state words, touch contact
// frames, and the timer, size, activation and capture messages handed on as the view's entries.
#pragma once

#include <cstdint>

#include "pal/window/window.h"

namespace html {
class view;
}

namespace mswin {

// Bits of the key state word.
inline constexpr uint32_t key_control = 0x01;
inline constexpr uint32_t key_shift = 0x02;
inline constexpr uint32_t key_alt = 0x04;
inline constexpr uint32_t key_right_shift = 0x08;
inline constexpr uint32_t key_win = 0x10;
inline constexpr uint32_t key_extended = 0x20;
inline constexpr uint32_t key_touch = 0x40;

// The key state word of a key message: the keys held, the extended bit of its lParam and the
// touch bit when the message came from touch or pen.
uint32_t key_state(intptr_t lparam);
// The key state word of mouse and wheel messages: the keys held only.
uint32_t key_state_now();

// A call of the view's mouse entry.
struct mouse_call {
  uint32_t code = 0;     // MOUSE_MOVE 2, MOUSE_UP 3, MOUSE_DOWN 4, MOUSE_DCLICK 5, MOUSE_WHEEL 6
  uint32_t buttons = 0;  // 1 left, 2 right, 4 middle, 8 and 16 the X buttons; the wheel word for 6
  uint32_t key_state = 0;
  int x = 0, y = 0;  // client point
};
// The mouse call of a mouse or wheel message to the window; false for any other message. Presses,
// releases and double clicks of a right-to-left window mirror x; `touch_hover` adds the touch bit.
bool mouse_call_of(pal::window_handle window, uint32_t message, uintptr_t wparam, intptr_t lparam,
                   bool touch_hover, mouse_call& out);

// A call of the view's key entry.
struct key_call {
  uint32_t kind = 0;  // 0 KEY_DOWN, 1 KEY_UP, 2 KEY_CHAR
  uint32_t code = 0;  // a virtual-key code, or a UTF-16 unit for KEY_CHAR
  uint32_t key_state = 0;
};
// The key call of a key or character message; false for any other message.
bool key_call_of(uint32_t message, uintptr_t wparam, intptr_t lparam, key_call& out);

// Hands the input, touch, timer, size, activation and capture messages of the view's window to the view:
// true when the message was one of them, `handled` then telling what the view answered.
bool dispatch_view_input(html::view* v, pal::window_handle window, uint32_t message, uintptr_t wparam,
                         intptr_t lparam, bool& handled);

}  // namespace mswin
