// Scope guards over a surface: gool::clip_guard pushes a clip rectangle (itself the clip record)
// and may switch ClearType on for its scope; gool::state_guard saves the drawing state and
// restores it to that depth when the scope ends.
#pragma once

#include "gool/graphics.h"

namespace gool {

class clip_guard : public graphics::clip_record {
 public:
  // Pushes the rectangle when `push` is set; switches ClearType on when the text-rendering value
  // is 0 or -1 (unset) and the surface does not already render ClearType.
  clip_guard(graphics& g, rect r, bool push, int text_rendering) : surface(g) {
    if (push) pushed = g.push_clip_rect(r, *this);
    if ((text_rendering == 0 || text_rendering == -1) && !g.is_cleartype()) {
      g.set_cleartype();
      cleartype_on = true;
    }
  }
  clip_guard(const clip_guard&) = delete;
  clip_guard& operator=(const clip_guard&) = delete;
  ~clip_guard() {
    if (cleartype_on) surface.reset_cleartype();
    if (pushed) surface.pop_clip();
  }

 private:
  graphics& surface;
  bool pushed = false;
  bool cleartype_on = false;
};

class state_guard {
 public:
  explicit state_guard(graphics& g) : surface(g), depth(g.save()) {}
  state_guard(const state_guard&) = delete;
  state_guard& operator=(const state_guard&) = delete;
  ~state_guard() { surface.restore_to(depth); }

 private:
  graphics& surface;
  int depth;
};

}  // namespace gool
