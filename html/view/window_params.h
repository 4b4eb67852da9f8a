// html::window_params: the plain record a window or print view is created from. The producer
// fills it on its own stack and hands it to a factory of the application; nothing keeps it past
// that call. Style words are the window layer's WS_* / WS_EX_* numbers.
#pragma once

#include <cstdint>

#include "tool/handle.h"
#include "tool/slice.h"
#include "tool/string.h"
#include "tool/value.h"

namespace html {

class view;

// Window types and the style pair each gets (apply_type_styles).
enum window_type : int32_t {
  window_popup = 2,
  window_tool = 3,
  window_child = 4,
  window_frame = 5,
  window_dialog = 6,
  window_print_view = 7,  // no native window
};

// A window procedure of the host, called after the engine's for a frame or dialog message.
using host_window_proc = intptr_t (*)(uint64_t window, uint32_t message, uintptr_t wparam,
                                      intptr_t lparam, void* param, bool* handled);

// Tristates: 255 not given, 0 no; any other value except -1 is yes.
constexpr bool tristate_yes(int64_t v) { return v != 255 && v != 0 && v != -1; }

struct window_params {
  static constexpr int32_t not_set = int32_t(0x80000000);

  tool::handle<view> parent;  // parent or owner view; its machine is shared unless own_vm
  uint32_t own_vm = 255;
  int32_t debug = 255;
  uint32_t rtl = 255;
  tool::value parameters;  // handed to the new window's script
  int32_t type = 0;
  uint32_t state = 0;  // 0 none, 1 shown, 2 minimized, 3 maximized, 4 hidden, 5 full screen
  int32_t direct = 255;
  uint8_t unowned = 0;  // 1: owned by parent_hwnd rather than the parent view's window
  tool::wstring caption;
  tool::string url;
  tool::bytes html;  // borrowed from the producer for the creation call, never owned
  int32_t x = not_set, y = not_set, width = not_set, height = not_set;
  int32_t alignment = 0;  // 1..9 on the monitor's work area, -1..-9 relative to the owner
  int32_t screen = not_set;
  uint8_t client = 0;  // geometry describes the client area
  uint8_t layered = 0;
  uint8_t main_window = 0;  // destroying it ends the message loop
  uint64_t parent_hwnd = 0;
  host_window_proc host_proc = nullptr;
  void* host_proc_param = nullptr;
  uint32_t style = 0;
  uint32_t ex_style = 0;

  explicit window_params(int32_t window_type);
  // Members go in reverse order: url, caption, parameters, then the parent reference.
  ~window_params() = default;
  window_params(const window_params&) = delete;
  window_params& operator=(const window_params&) = delete;

  // Sets style and ex_style from type; a type without a row gives 0, 0.
  void apply_type_styles();
};

}  // namespace html
