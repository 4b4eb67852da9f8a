// html::behavior::textarea_ctl: the mouse, focus, drag and drop and the blinking caret of the
// plain-text editors.
#include "html/behaviors/textarea_ctl.h"

#include "html/dom/element.h"
#include "html/view/event_classes.h"
#include "html/view/view.h"

namespace html::behavior {

// Pointer handling: mouse selection comes with the pointer work.
bool textarea_ctl::on_mouse(html::view*, html::element*, html::event_mouse&) { return false; }

// Focus handling: caret start and select-all on Tab come with the pointer work.
bool textarea_ctl::on_focus(html::view*, html::element*, html::event_focus&) { return false; }

// Drops: accepting dragged text comes with the pointer work.
bool textarea_ctl::on_exchange(html::view*, html::element*, html::event_exchange&) { return false; }

// Timers: the blink and spell-check ticks come with the pointer work.
bool textarea_ctl::on_timer_of_kind(html::view*, html::element*, uint64_t, uint32_t) { return false; }

// The caret phase without its timer; the blink timer comes with the pointer work.
void textarea_ctl::show_caret(html::view* v, bool on) {
  blink_phase = on ? (is_caret_active(v, element_) ? phase_shown : phase_hidden) : phase_none;
  if (v && element_) v->refresh_area(element_, gool::geom::rect_t<int>(0, 0, -1, -1));
}

// Caret drawing comes with the pointer work.
bool textarea_ctl::draw_caret(html::view*, gool::graphics*, const html::bookmark&) { return false; }
void textarea_ctl::draw_caret(html::view*, gool::graphics*, const html::caret_metrics&) {}

bool textarea_ctl::set_caret_from_point(html::view* v, gool::geom::point_t<int> pt, bool extend) {
  if (!element_) return false;
  return put_caret(v, element_->position_at_point(v, pt), extend);
}

// The drop caret comes with the pointer work.
bool textarea_ctl::set_drop_caret(html::view*, const html::bookmark&) { return false; }

// Dragging the selection out comes with the pointer work.
bool textarea_ctl::start_drag(html::view*, html::element*, html::event_mouse&) { return false; }

}  // namespace html::behavior
