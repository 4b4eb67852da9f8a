// html::view::update_guard: a scope after which the view brings its pending updates in line
// (the queued element updates flushed and the root measured, without a repaint). Unarmed, or
// without a view, it does nothing.
#pragma once

#include "html/view/view.h"
#include "tool/handle.h"

namespace html {

class view::update_guard {
 public:
  update_guard(html::view* v, bool armed) : view_(v), armed_(armed) {}
  ~update_guard() {
    if (armed_ && view_) view_->update_layout_now(false);
  }
  update_guard(const update_guard&) = delete;
  update_guard& operator=(const update_guard&) = delete;
  // Leaves the updates to whoever runs them next.
  void disarm() { armed_ = false; }

 private:
  tool::handle<html::view> view_;
  bool armed_;
};

}  // namespace html
