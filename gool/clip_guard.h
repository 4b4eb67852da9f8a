// Scope guards over a surface: gool::clip_guard pushes a clip rectangle (itself the clip record,
// which collects the outlines found in its scope) and may switch ClearType on for its scope;
// gool::state_guard saves the drawing state and restores it to that depth when the scope ends;
// gool::antialiasing_guard sets antialiasing and puts the previous mode back.
#pragma once

#include "gool/graphics.h"
#include "tool/handle.h"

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

class antialiasing_guard {
 public:
  antialiasing_guard(graphics& g, bool on) : surface(&g), previous(g.set_antialias(on)) {}
  antialiasing_guard(const antialiasing_guard&) = delete;
  antialiasing_guard& operator=(const antialiasing_guard&) = delete;
  ~antialiasing_guard() { surface->set_antialias(previous); }

 private:
  tool::handle<graphics> surface;
  bool previous;
};

}  // namespace gool
