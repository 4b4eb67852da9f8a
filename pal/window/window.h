// pal::window: window classes, handles and procedures, standing in for user32's windows. Handles
// are numbers from a counter, never reused, 0 null; all windows live on the process's main thread.
// Once a window is destroyed every call on its handle fails and no message reaches it again.
#pragma once

#include <cstdint>
#include <string>

#include "pal/cursor.h"

namespace pal {

using window_handle = uint64_t;

// A window procedure: (window, message, wParam, lParam) -> result.
using window_procedure = intptr_t (*)(window_handle, uint32_t, uintptr_t, intptr_t);

struct window_rect {
  int left = 0, top = 0, right = 0, bottom = 0;
  int width() const { return right - left; }
  int height() const { return bottom - top; }
  bool empty() const { return right <= left || bottom <= top; }
  bool contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
  friend bool operator==(const window_rect&, const window_rect&) = default;
};

struct window_class {
  std::u16string name;
  uint32_t style = 0;  // CS_* bits
  window_procedure procedure = nullptr;
  cursor_value cursor;
};

struct create_window_params {
  std::u16string class_name;
  std::u16string caption;
  uint32_t style = 0, ex_style = 0;
  int x = 0, y = 0, width = 0, height = 0;  // relative to the parent's client area for children
  window_handle parent = 0;
  void* create_param = nullptr;
};

// WM_STYLECHANGED's lParam points to this record; wParam is GWL_STYLE or GWL_EXSTYLE.
struct style_change {
  uint32_t old_style = 0, new_style = 0;
};

// WM_CREATE's lParam points to this record.
struct create_struct {
  const create_window_params* params = nullptr;
  window_handle window = 0;
};

// Registers a class; false for an empty name, a missing procedure or a name already registered.
bool register_class(const window_class& cls);
bool unregister_class(const std::u16string& name);
// The CS_* style of a window's class; setting it changes the class and every window of the class
// and answers the previous style. 0 for a dead handle.
uint32_t class_style(window_handle window);
uint32_t set_class_style(window_handle window, uint32_t style);

// The process-private number of a message name (the same for the same name), from 0xC000; 0 when
// the name is empty or the range is used up.
uint32_t register_message(const std::u16string& name);

// Makes a window on the main thread and sends it WM_CREATE (a result of -1 destroys it). 0 when the
// class is unknown, the parent is not a live window, WM_CREATE refused or the caller is not on the
// main thread; the reason is then last_window_error(). Sizes clamp to 1..32767, positions to
// -32767..32767; CW_USEDEFAULT as x puts the window at the primary work area's top-left, as width
// gives it 640 x 480.
inline constexpr int CW_USEDEFAULT = int(0x80000000u);
window_handle create_window(const create_window_params& params);

// Why the last create_window of this thread failed: 0 none, error_not_enough_memory,
// error_invalid_owner (the parent is not a live window) or error_class_not_found.
inline constexpr uint32_t error_not_enough_memory = 8;
inline constexpr uint32_t error_invalid_owner = 1400;
inline constexpr uint32_t error_class_not_found = 1407;
uint32_t last_window_error();
// The system's text of an error number ("Unknown error N." for another).
std::u16string window_error_text(uint32_t code);
// Tests: the next create_window of this thread fails with the code (0 cancels).
void fail_next_create_window(uint32_t code);

// Destroys the windows the window or its children own, then sends WM_DESTROY to the window, then
// to its children, then forgets them all: their posted and queued messages, timers and update
// regions are dropped. False for a dead handle or a window already being destroyed.
bool destroy_window(window_handle window);

bool is_window(window_handle window);
// The window a child lives in (0 for a top-level) and the window a top-level is owned by: a window
// made with a parent but without WS_CHILD is an owned top-level.
window_handle parent_window(window_handle window);
window_handle owner_window(window_handle window);

// The caption; setting it answers false for a dead handle.
bool set_window_text(window_handle window, const std::u16string& text);
std::u16string window_text(window_handle window);

// Calls the window's procedure directly. Answers 0 for a dead handle and for calls from threads
// other than the main one (they are refused: windows live on the main thread).
intptr_t send_message(window_handle window, uint32_t code, uintptr_t wparam, intptr_t lparam);

// The window slots GWL_STYLE, GWL_EXSTYLE and GWLP_USERDATA; 0 for a dead handle or another index.
// Setting answers the previous value; a changed style sends WM_STYLECHANGED. WS_VISIBLE,
// WS_MINIMIZE and WS_MAXIMIZE follow the shown state (show_window) and are kept when set here.
intptr_t window_long(window_handle window, int index);
intptr_t set_window_long(window_handle window, int index, intptr_t value);

inline constexpr uint32_t state_style_bits = 0x10000000 | 0x20000000 | 0x01000000;

// The window's rectangle (screen coordinates) and its client rectangle (origin 0, 0). Decorations
// lie outside the window's rectangle (see window_frame_extents).
bool window_bounds(window_handle window, window_rect& out);
bool client_rect(window_handle window, window_rect& out);

// What the default procedure does: WM_CLOSE destroys the window, WM_NCCALCSIZE keeps the platform's
// frame (a procedure answering it itself takes the whole window as its client area and so draws its
// own frame), WM_NCHITTEST answers HTCLIENT inside the window (lParam a screen point) and HTNOWHERE
// outside, WM_SETCURSOR for the window itself makes the class cursor current over the client area,
// a sizing arrow over a sizing border and the arrow over the rest of a frame, WM_PAINT validates
// the update region, WM_WINDOWPOSCHANGED sends WM_MOVE and WM_SIZE, WM_ACTIVATE gives the window
// the focus, WM_SETICON sets an icon (icons.h); everything else answers 0.
intptr_t default_window_procedure(window_handle window, uint32_t code, uintptr_t wparam,
                                  intptr_t lparam);

// The cursor the last WM_SETCURSOR (or set_cursor) made current.
cursor_value current_cursor();
// Shows the cursor while the pointer is over the application's windows (SetCursor).
void set_cursor(const cursor_value& cursor);

// True on the process's main thread, the only one that may own windows.
bool on_main_thread();

}  // namespace pal
