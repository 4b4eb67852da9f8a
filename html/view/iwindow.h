// html::iwindow: the window face shared by views and popups. It holds what the window layer keeps
// for any window of the engine: the window type (2 popup, 3 tool, 4 child, 5 frame, 6 dialog,
// 7 print view; 1 is a second popup kind), the accumulated dirty rectangle, placement and state
// tri-states (255: not set), the blur-behind mode and the update-nesting count. The platform window
// fills in the rest through the view's window virtuals.
#pragma once

#include <cstdint>

#include "gool/geom.h"

namespace html {

class element;

inline constexpr int32_t WINDOW_TYPE_POPUP = 2;
inline constexpr int32_t WINDOW_TYPE_TOOL = 3;
inline constexpr int32_t WINDOW_TYPE_CHILD = 4;
inline constexpr int32_t WINDOW_TYPE_FRAME = 5;
inline constexpr int32_t WINDOW_TYPE_DIALOG = 6;
inline constexpr int32_t WINDOW_TYPE_PRINT = 7;

class iwindow {
 public:
  virtual ~iwindow() = default;

  // Whether the window is a child window (type 4).
  bool is_child_window() const { return window_type == WINDOW_TYPE_CHILD; }
  // Whether the window is a popup: a popup, a tool window or the second popup kind, asked in
  // that order; a derived window may answer each test otherwise.
  bool is_popup_window() { return is_popup_kind() || is_tool_kind() || is_second_popup_kind(); }
  virtual bool is_popup_kind() { return window_type == WINDOW_TYPE_POPUP; }
  virtual bool is_tool_kind() { return window_type == WINDOW_TYPE_TOOL; }
  virtual bool is_second_popup_kind() { return window_type == 1; }
  // The element a popup window shows, the element it was opened for and the element that gets the
  // focus back when it closes. A popup keeps them; any other window keeps none (a view answers its
  // document as the root).
  virtual void set_root(html::element*) {}
  virtual html::element* root() const { return nullptr; }
  virtual void set_anchor(html::element*) {}
  virtual html::element* anchor() const { return nullptr; }
  virtual void set_return_focus(html::element*) {}
  virtual html::element* return_focus() const { return nullptr; }

  // 0 none, 1 to 5 the blur-behind modes of the media variables.
  int32_t blur_behind_mode() const { return blur_behind; }

  int32_t window_type = 0;
  gool::geom::rect_t<int> dirty_area{0, 0, -1, -1};  // empty
  int32_t placement_state = 255;
  int32_t window_state_request = 255;
  int32_t first_paint = 255;
  int32_t blur_behind = 0;
  int32_t resizable = 255;
  int32_t update_nesting = 0;
};

}  // namespace html
