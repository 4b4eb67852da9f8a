// The plain-text editor's pointer, focus, drag and drop and blinking caret: placing the caret and
// selecting with the mouse (word and line by double and triple click), dragging the selected text
// out through the window's drag loop, taking dropped text in at a drop caret, the caret shown while
// the editor owns the focus and its 500 ms blink timer.
#include <algorithm>

#include "gool/bitmap.h"
#include "gool/graphics.h"
#include "gool/rect_ops.h"
#include "html/behaviors/drag_scopes.h"
#include "html/behaviors/textarea_ctl.h"
#include "html/dom/element.h"
#include "html/dom/range_bounds.h"
#include "html/dom/state_bits.h"
#include "html/layout/caret_box.h"
#include "html/layout/caret_metrics.h"
#include "html/view/clipboard_data.h"
#include "html/view/event.h"
#include "html/view/event_classes.h"
#include "html/view/view.h"

namespace html::behavior {

namespace {

using point = gool::geom::point_t<int>;
using rect = gool::geom::rect_t<int>;

constexpr uint32_t main_button = 1;
constexpr uint32_t key_control = 1, key_shift = 2;
constexpr int focus_by_mouse = 1, focus_by_tab = 2, focus_by_back_tab = 3;
constexpr int32_t press_none = 255, press_outside = 0, press_inside = 1;
const rect whole_element{0, 0, -1, -1};

void refresh(html::view* v, html::element* e) { v->refresh_area(e, whole_element); }

bool is_live(const html::bookmark& b) { return b.node && b.node->document(); }

}  // namespace

// ---- Mouse

bool textarea_ctl::set_caret_from_point(html::view* v, point pt, bool extend) {
  if (!v || !element_) return false;
  // A point dragged past the edges selects up to the nearest edge of the text.
  rect box = element_->border_box(v, 0);
  if (box.empty()) return false;
  pt.x = std::clamp(pt.x, box.left, box.right);
  pt.y = std::clamp(pt.y, box.top, box.bottom);
  html::bookmark pos = element_->position_at_point(v, pt);
  if (!pos.valid()) return false;
  return put_caret(v, pos, extend);
}

bool textarea_ctl::on_mouse(html::view* v, html::element* e, html::event_mouse& evt) {
  if (!v || !e || e != element_) return false;
  tool::handle<html::element> hold(e);
  const point at = e->view_to_local(v, evt.view_position());
  const bool main = evt.button_word == main_button;
  auto under_point_selected = [&]() {
    html::bookmark pos = e->position_at_point(v, at);
    return pos.valid() && is_selected(v, pos);
  };
  switch (evt.code_word) {
    case MOUSE_LEAVE:
      e->state &= ~state_pressed;
      return false;
    case MOUSE_DOWN:
      if (!main) {
        if (!under_point_selected()) set_caret_from_point(v, at, false);
        return false;
      }
      refresh(v, e);
      v->set_focus_element(e, focus_by_mouse);
      v->set_capture(e);
      if (under_point_selected()) {
        press_state = press_inside;
      } else {
        press_state = press_outside;
        set_caret_from_point(v, at, (evt.keyboard_state() & key_shift) != 0);
      }
      return true;
    case MOUSE_MOVE:
      if (!main) return false;
      // A press inside the selection waits for the drag request instead.
      if (press_state != press_inside) set_caret_from_point(v, at, true);
      return true;
    case MOUSE_UP: {
      html::element* pressed = v->pressed_element.ptr();
      if (!main || !pressed || !pressed->is_inside(e, true)) return false;
      refresh(v, e);
      v->release_capture_of(e);
      // A press inside the selection that did not become a drag collapses it where released.
      if (press_state == press_inside) set_caret_from_point(v, at, false);
      const bool clicked = (e->state & state_pressed) && (e->state & state_hover);
      e->state &= ~state_pressed;
      if (clicked) return true;
      press_state = press_none;
      return false;
    }
    case MOUSE_DCLICK:
      if (!main) return false;
      refresh(v, e);
      v->set_focus_element(e, focus_by_mouse);
      if (evt.keyboard_state() & key_control) {
        move_caret(v, move_line_start, false);
        move_caret(v, move_line_end, true);
      } else {
        move_caret(v, move_word_start, false);
        move_caret(v, move_word_end, true);
      }
      return true;
    case MOUSE_TCLICK:
      if (!main) return false;
      refresh(v, e);
      v->set_focus_element(e, focus_by_mouse);
      move_caret(v, move_line_start, false);
      move_caret(v, move_line_end, true);
      return true;
    case MOUSE_DRAG_REQUEST:
      if (press_state == press_inside) start_drag(v, e, evt);
      return false;
    default:
      return false;
  }
}

// ---- Dragging the selection out

bool textarea_ctl::start_drag(html::view* v, html::element* e, html::event_mouse& evt) {
  if (!v || !e || e != element_) return false;
  tool::handle<html::view> hold_view(v);
  tool::handle<html::element> hold(e);
  int32_t lo = 0, hi = 0;
  selection_indices(lo, hi);
  tool::wchars all = text();
  if (hi <= lo || size_t(hi) > all.length) return false;
  tool::handle<html::clipboard::data> data(new html::clipboard::data());
  data->set_item(new html::clipboard::text_item(all.sub(size_t(lo), size_t(hi - lo))));

  const rect r = html::range::bounding_rect(v, anchor(), caret());
  if (r.empty()) return false;
  tool::handle<gool::bitmap> picture;
  {
    drag_paint_scope painting(v, this);
    picture = v->paint_drag_picture(e, r);
  }
  if (!picture) return false;

  uint32_t effects = is_readonly(e) ? drop_effect_copy : drop_effect_copy | drop_effect_move;
  const point pt = evt.view_position();
  const point offset{gool::geom::saturate_i32(int64_t(pt.x) - r.left), gool::geom::saturate_i32(int64_t(pt.y) - r.top)};
  // The drag loop owns the pointer now: drops must find the elements under it, not the capture.
  v->release_capture_of(e);
  bool done;
  {
    dragging_scope dragging(v);
    done = v->do_drag(data, effects, e, picture, offset);
  }
  // Moved elsewhere: the text leaves this editor (a move within it was already done by the drop).
  if (done && effects == drop_effect_move && element_ == e) delete_chars(v, 0);
  press_state = press_none;
  return true;
}

// ---- Dropping text in

bool textarea_ctl::set_drop_caret(html::view* v, const html::bookmark& pos) {
  if (!v || !element_) return false;
  refresh(v, element_);
  if (pos.valid() && pos.node->is_inside(element_, false))
    drop_caret = position_at(char_index(pos));
  else
    drop_caret = html::bookmark();
  refresh(v, element_);
  return true;
}

bool textarea_ctl::on_exchange(html::view* v, html::element* e, html::event_exchange& evt) {
  if (!v || !e || e != element_ || !is_editable(e)) return false;
  tool::handle<html::element> hold(e);
  const bool from_here = evt.source() == e;
  // A point over the editor where no character answers (an empty text, below the last line) drops
  // at the end of the text.
  auto drop_position = [&]() {
    html::bookmark pos = e->position_at_point(v, e->view_to_local(v, evt.view_position()));
    return pos.valid() ? pos : position_at(int32_t(text().length));
  };
  switch (evt.code_word) {
    case X_WILL_ACCEPT_DROP: {
      // Only text goes in.
      html::clipboard::data* d = evt.exchange_data.ptr();
      return d && d->get_text_item();
    }
    case X_DRAG_ENTER:
      return true;
    case X_DRAG_LEAVE:
      set_drop_caret(v, html::bookmark());
      return true;
    case X_DRAG: {
      html::bookmark pos = drop_position();
      // Text dragged onto its own selection would go back where it is.
      if (from_here && pos.valid() && is_selected(v, pos)) {
        set_drop_caret(v, html::bookmark());
        return false;
      }
      set_drop_caret(v, pos);
      return true;
    }
    case X_DROP: {
      html::clipboard::data* d = evt.exchange_data.ptr();
      html::clipboard::text_item* item = d ? d->get_text_item() : nullptr;
      html::bookmark pos = drop_position();
      set_drop_caret(v, html::bookmark());
      if (!item) return false;
      if (from_here && pos.valid() && is_selected(v, pos)) return false;
      const bool moved_here = from_here && evt.drag_mode == drop_effect_move;
      // A drop that put nothing in is refused, so that a move leaves the source's text alone.
      if (!insert_text(v, item->text.view(), pos, moved_here)) return false;
      v->set_focus_element(e, focus_by_mouse);
      return true;
    }
    default:
      return false;
  }
}

// ---- Focus

bool textarea_ctl::on_focus(html::view* v, html::element* e, html::event_focus& evt) {
  if (!v || !e || e != element_ || evt.target.ptr() != e) return false;
  tool::handle<html::element> hold(e);
  switch (evt.code_word) {
    case GOT_FOCUS:
      e->style(v);
      if ((evt.cause == focus_by_tab || evt.cause == focus_by_back_tab) && !is_multiline()) {
        move_caret(v, move_text_start, false);
        move_caret(v, move_text_end, true);
      } else if (is_live(caret())) {
        show_caret(v, true);
      } else {
        move_caret(v, move_text_start, false);
      }
      evt.wants_input_method = allows_ime(e) ? 1 : 0;
      refresh(v, e);
      break;
    case LOST_FOCUS:
      blink_phase = phase_none;
      v->kill_timer(e, blink_timer_id, editor_timer_kind);
      refresh(v, e);
      break;
    default:
      break;
  }
  return false;
}

// ---- The blinking caret

void textarea_ctl::show_caret(html::view* v, bool on) {
  if (!v || !element_) return;
  if (!on) {
    blink_phase = phase_none;
    v->kill_timer(element_, blink_timer_id, editor_timer_kind);
  } else if (is_caret_active(v, element_)) {
    blink_phase = phase_shown;
    v->set_timer(element_, blink_period_ms, blink_timer_id, editor_timer_kind);
  } else {
    blink_phase = phase_hidden;
  }
  refresh(v, element_);
}

bool textarea_ctl::on_timer_of_kind(html::view* v, html::element* e, uint64_t id, uint32_t kind) {
  if (!v || !e || kind != editor_timer_kind) return false;
  if (id == spellcheck_timer_id) {
    run_spellcheck(v);
    return false;
  }
  if (id != blink_timer_id) return false;
  bool keep = false;
  if (is_caret_active(v, e) && !has_selection() && is_editable(e)) {
    if (blink_phase == phase_shown)
      blink_phase = phase_hidden;
    else if (blink_phase == phase_hidden)
      blink_phase = phase_shown;
    keep = true;
  } else {
    blink_phase = phase_none;
  }
  refresh(v, e);
  return keep;
}

bool textarea_ctl::draw_caret(html::view* v, gool::graphics* g, const html::bookmark& pos) {
  if (!v || !g || !pos.valid()) return false;
  if (blink_phase != phase_shown && !is_live(drop_caret)) return false;
  const rect box = pos.caret_rect(v);
  return !box.empty() && g->fill_rect(caret_color(), box);
}

void textarea_ctl::draw_caret(html::view* v, gool::graphics* g, const html::caret_metrics& c) {
  if (!v || !g) return;
  if (blink_phase != phase_shown && !is_live(drop_caret)) return;
  g->fill_rect(caret_color(), html::caret_box(c));
}

}  // namespace html::behavior
