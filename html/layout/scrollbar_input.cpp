// Pointer input of a scroll bar: arrows, track paging, slider dragging and the repeat timer.
#include "html/layout/scrollbar_input.h"

#include <algorithm>

#include "html/dom/element.h"
#include "html/dom/layout_data.h"
#include "html/layout/scrollbar.h"
#include "html/view/event_classes.h"
#include "html/view/view.h"

namespace html::scrollbar_input {

namespace {

using point = gool::geom::point_t<int>;

int32_t clamp_i32(int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

int64_t length_of(const html::scrollbar& bar) {
  const auto& r = bar.get_rect();
  return bar.vertical ? int64_t(r.bottom) - r.top + 1 : int64_t(r.right) - r.left + 1;
}

// Moves the element's scroll position on the bar's axis by `delta`; true when it moved.
bool scroll_by(html::scrollbar* bar, html::view* v, html::element* e, int64_t delta) {
  point before = e->scroll_position();
  point to = before;
  if (bar->vertical)
    to.y = clamp_i32(int64_t(to.y) + delta);
  else
    to.x = clamp_i32(int64_t(to.x) + delta);
  v->scroll_to(to, e, 2);
  return e->scroll_position() != before;
}

// The step or page of a part, signed; 0 for the slider and outside.
int64_t move_of(const html::scrollbar& bar, int32_t part) {
  switch (part) {
    case part_minus: return -int64_t(std::max(bar.step, 1));
    case part_plus: return std::max(bar.step, 1);
    case part_page_minus: return -int64_t(std::max(bar.page, 1));
    case part_page_plus: return std::max(bar.page, 1);
    default: return 0;
  }
}

uint32_t timer_of(int32_t part) {
  if (part == part_page_minus) return timer_page_minus;
  if (part == part_page_plus) return timer_page_plus;
  return timer_arrow;
}

// The slider dragged so that the grab point lies under the pointer at `along`.
bool drag_slider(html::scrollbar* bar, html::view* v, html::element* e, int64_t along) {
  int64_t track = length_of(*bar) - bar->prev_length - bar->next_length - bar->slider_length;
  int64_t range = int64_t(bar->max) - bar->page - bar->min;
  if (track <= 0 || range <= 0) return false;
  int64_t offset = std::clamp<int64_t>(along - bar->grab_offset - bar->prev_length, 0, track);
  int64_t pos = bar->min + offset * range / track;
  point to = e->scroll_position();
  point before = to;
  (bar->vertical ? to.y : to.x) = clamp_i32(pos);
  v->scroll_to(to, e, 2);
  return e->scroll_position() != before;
}

void repaint(html::scrollbar* bar, html::view* v, html::element* e) {
  bar->layout(v, e);
  v->refresh_element(e, bar->get_rect());
}

}  // namespace

int32_t part_at(const html::scrollbar& bar, int32_t x, int32_t y) {
  const auto& r = bar.get_rect();
  if (x < r.left || x > r.right || y < r.top || y > r.bottom) return part_none;
  int64_t along = bar.vertical ? int64_t(y) - r.top : int64_t(x) - r.left;
  int64_t length = length_of(bar);
  if (along < bar.prev_length) return part_minus;
  if (along >= length - bar.next_length) return part_plus;
  if (bar.slider_length > 0) {
    if (along < bar.slider_offset) return part_page_minus;
    if (along < int64_t(bar.slider_offset) + bar.slider_length) return part_slider;
    return part_page_plus;
  }
  return part_none;
}

void enter(html::scrollbar* bar, html::view* v, html::element* e) {
  if (bar->is_overlay()) static_cast<html::scrollbar_indicator*>(bar)->hovered = true;
  repaint(bar, v, e);
}

void leave(html::scrollbar* bar, html::view* v, html::element* e) {
  if (bar->is_overlay()) static_cast<html::scrollbar_indicator*>(bar)->hovered = false;
  if (!bar->pressed) bar->active_part = part_none;
  repaint(bar, v, e);
}

bool mouse(html::scrollbar* bar, html::view* v, html::element* e, html::event_mouse& evt) {
  if (!bar || !v || !e || evt.is_sinking() || evt.target.ptr() != e) return false;
  point pt = evt.position();
  switch (evt.code()) {
    case MOUSE_DOWN:
    case MOUSE_DCLICK: {
      if (evt.buttons() != 1) return false;
      if (!(bar->get_rect().contains(pt))) return false;
      if (!(e->ldata->scroll_state & layout_data::scroll_laid_out)) e->client_rect(v);
      int32_t part = part_at(*bar, pt.x, pt.y);
      if (part == part_none) return true;  // on the bar, between parts
      bar->pressed = true;
      bar->active_part = part;
      int64_t along = bar->vertical ? int64_t(pt.y) - bar->get_rect().top : int64_t(pt.x) - bar->get_rect().left;
      if (part == part_slider) {
        bar->grab_offset = clamp_i32(along - bar->slider_offset);
      } else {
        scroll_by(bar, v, e, move_of(*bar, part));
        v->set_timer(e, repeat_ms, timer_of(part), timer_kind);
      }
      repaint(bar, v, e);
      return true;
    }
    case MOUSE_MOVE:
      if (!bar->pressed) return false;
      if (bar->active_part == part_slider) {
        int64_t along = bar->vertical ? int64_t(pt.y) - bar->get_rect().top : int64_t(pt.x) - bar->get_rect().left;
        drag_slider(bar, v, e, along);
        repaint(bar, v, e);
      }
      return true;
    case MOUSE_UP:
      if (!bar->pressed) return false;
      bar->pressed = false;
      v->kill_timer(e, timer_of(bar->active_part), timer_kind);
      bar->active_part = part_none;
      repaint(bar, v, e);
      return true;
    default: return false;
  }
}

bool timer(html::scrollbar* bar, html::view* v, html::element* e, uint32_t id) {
  if (!bar || !v || !e || !bar->pressed || bar->active_part == part_slider) return false;
  if (timer_of(bar->active_part) != id) return false;
  bool moved = scroll_by(bar, v, e, move_of(*bar, bar->active_part));
  repaint(bar, v, e);
  return moved;
}

}  // namespace html::scrollbar_input
