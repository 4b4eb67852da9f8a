// html::update_scope: brackets input handling, idle passes, timers and focus changes. The
// outermost scope (or one opened with `force`) flushes the view's queued updates when it closes,
// unless opened with `no_flush`; nested scopes leave the flush to the outermost. The view is the
// thread's current view while the scope is open.
#pragma once

#include <cstdint>

#include "html/view/view.h"
#include "tool/handle.h"

namespace html {

class update_scope {
 public:
  update_scope(html::view* v, html::element* e = nullptr, bool no_flush = false, bool force = false);
  ~update_scope();
  update_scope(const update_scope&) = delete;
  update_scope& operator=(const update_scope&) = delete;

 private:
  tool::handle<html::view> view_;
  current_view_scope current_;
  tool::handle<html::element> element_;
  uint32_t saved_depth_;
  bool no_flush_;
  bool force_;
};

}  // namespace html
