// html::window_update_scope: brackets changes to a window's frame, blur and root style. When the
// outermost scope of a window that is not a child window closes, the window is switched to
// per-pixel transparency (or back) as its frame kind, blur-behind mode and root background ask,
// and its frame is refreshed.
#pragma once

#include "html/view/view.h"
#include "tool/handle.h"

namespace html {

class window_update_scope {
 public:
  explicit window_update_scope(html::view* v);
  ~window_update_scope();
  window_update_scope(const window_update_scope&) = delete;
  window_update_scope& operator=(const window_update_scope&) = delete;

  // Whether the view's window must be drawn transparent: frame kind 1, a blur-behind mode, or a
  // root style without an opaque background.
  static bool wants_transparency(html::view* v);

 private:
  tool::handle<html::view> view_;
};

}  // namespace html
