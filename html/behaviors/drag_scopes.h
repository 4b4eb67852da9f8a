// The view state an editor swaps while it drags its selection out: the selection and text filter
// its drag image is painted with, and the drag-in-progress flag around the window's drag loop.
// Each scope puts back what it found, on every way out.
#pragma once

#include <cstdint>

#include "html/layout/view_selection.h"
#include "html/view/view.h"
#include "tool/handle.h"

namespace html::behavior {

// The drop effects a drag allows and chooses.
inline constexpr uint32_t drop_effect_copy = 1, drop_effect_move = 2;

// Text painting while the drag image of a selection is drawn.
inline constexpr int32_t paint_drag_text = 1;

struct drag_paint_scope {
  html::view* v;
  tool::handle<html::view_selection> selection;
  int32_t filter;
  drag_paint_scope(html::view* view, html::view_selection* s)
      : v(view), selection(view->current_selection), filter(view->text_paint_filter) {
    v->current_selection = s;
    v->text_paint_filter = paint_drag_text;
  }
  ~drag_paint_scope() {
    v->text_paint_filter = filter;
    v->current_selection = selection;
  }
  drag_paint_scope(const drag_paint_scope&) = delete;
  drag_paint_scope& operator=(const drag_paint_scope&) = delete;
};

struct dragging_scope {
  html::view* v;
  bool was;
  explicit dragging_scope(html::view* view) : v(view), was(view->drag_in_progress) { v->drag_in_progress = true; }
  ~dragging_scope() { v->drag_in_progress = was; }
  dragging_scope(const dragging_scope&) = delete;
  dragging_scope& operator=(const dragging_scope&) = delete;
};

}  // namespace html::behavior
