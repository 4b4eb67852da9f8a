// The "htmlarea" behaviour: selection over the element's content, the fading caret, mouse and key
// selection, the navigation and copy commands, dragging the selection out.
#include "html/behaviors/htmlarea_ctl.h"

#include <algorithm>
#include <cmath>

#include "gool/argb.h"
#include "gool/bitmap.h"
#include "gool/graphics.h"
#include "gool/rect_ops.h"
#include "html/behaviors/drag_scopes.h"
#include "html/css/color_value.h"
#include "html/css/style.h"
#include "html/dom/attribute_names.h"
#include "html/dom/element.h"
#include "html/dom/range_bounds.h"
#include "html/dom/state_bits.h"
#include "html/dom/tags.h"
#include "html/layout/block_pass_access.h"
#include "html/layout/caret_box.h"
#include "html/layout/caret_metrics.h"
#include "html/layout/element_extents.h"
#include "html/view/behavior_makers.h"
#include "html/view/clipboard_data.h"
#include "html/view/desktop_services.h"
#include "html/view/event.h"
#include "html/view/event_classes.h"
#include "html/view/view.h"

namespace html::behavior {

using html::block_pass::used;

namespace {

using point = gool::geom::point_t<int>;
using rect = gool::geom::rect_t<int>;

constexpr uint32_t main_button = 1, right_button = 2;
constexpr uint32_t key_control = 0x1, key_shift = 0x2, key_alt = 0x4, key_right_shift = 0x8, key_win = 0x10,
                   key_extended = 0x20;
constexpr uint32_t focus_by_mouse = 1;
constexpr int32_t command_enabled = 0, command_disabled = 2;
enum : uint32_t { vk_end = 35, vk_home = 36, vk_left = 37, vk_up = 38, vk_right = 39, vk_down = 40 };
const rect whole_element{0, 0, -1, -1};

bool is_live(const html::bookmark& b) { return b.valid() && b.node->document(); }

void refresh(html::view* v, html::element* e) {
  if (v && e) v->refresh_area(e, whole_element);
}

// The element of a position: the node itself, else its parent.
html::element* element_of(const html::bookmark& b) {
  if (!b.valid()) return nullptr;
  if (b.node->is_element()) return static_cast<html::element*>(b.node.ptr());
  return b.node->parent();
}

// INPUT, SELECT, TEXTAREA and IMG are selected whole.
bool is_whole_selected_tag(html::element* e) {
  if (!e) return false;
  int t = e->tag_id();
  return t == tag::t_input || t == tag::t_select || t == tag::t_textarea || t == tag::t_img;
}

html::element* whole_selected_ancestor(html::element* from, html::element* stop) {
  for (html::element* at = from; at && at != stop; at = at->parent())
    if (is_whole_selected_tag(at)) return at;
  return nullptr;
}

uint32_t style_pixel(html::element* e, const gool::color_v& c, uint32_t fallback) {
  return c.is_set() ? c.to_pixel(e) : fallback;
}

}  // namespace

// The navigation command names, interned once.
namespace {
struct nav_names {
  tool::wstring backward{u"navigate:backward"}, forward{u"navigate:forward"}, up{u"navigate:up"},
      down{u"navigate:down"}, word_start{u"navigate:word-start"}, word_end{u"navigate:word-end"},
      line_start{u"navigate:line-start"}, line_end{u"navigate:line-end"}, start{u"navigate:start"},
      end{u"navigate:end"};
};
const nav_names& names() {
  static const nav_names n;
  return n;
}
}  // namespace

// ---- Attaching

bool htmlarea_ctl::attached(html::view*, html::element* e) {
  element_ = e;
  return true;
}

void htmlarea_ctl::detached(html::view* v, html::element* e) {
  if (v && e) v->kill_timer(e, caret_fade_timer_id, caret_fade_timer_kind);
  element_ = nullptr;
  caret() = html::bookmark();
  anchor() = html::bookmark();
  kind_cache = not_computed;
}

bool htmlarea_ctl::is_focusable(html::element* e) { return e && !e->attributes.has(html::attribute_name_to_id(tool::chars("disabled"))); }

bool htmlarea_ctl::draw_content(html::view* v, html::element* e, gool::graphics* g, point at) {
  if (!v || !e) return false;
  tool::handle<html::view_selection> previous = v->current_selection;
  v->current_selection = static_cast<html::view_selection*>(this);
  v->draw_children(e, g, at);
  v->current_selection = previous;
  return true;
}

bool htmlarea_ctl::is_inside_element(const html::bookmark& pos) const {
  return element_ && is_live(pos) && (pos.node.ptr() == element_ || pos.node->is_inside(element_, false));
}

bool htmlarea_ctl::get_caret_rect(html::view* v, html::element* e, rect& out) {
  if (!e || e != element_ || !is_inside_element(caret())) return false;
  rect r = caret().caret_rect(v);
  if (r.empty()) return false;
  point origin = e->view_position(v);
  out = rect(r.left - origin.x, r.top - origin.y, r.right - origin.x, r.bottom - origin.y);
  return true;
}

bool htmlarea_ctl::caret_refresh_rect(html::view* v, const html::bookmark& pos, rect& out) {
  if (!v || !is_inside_element(pos)) return false;
  rect r = pos.caret_rect(v);
  if (r.empty()) return false;
  point origin = element_->view_position(v);
  out = rect(r.left - origin.x - caret_refresh_margin, r.top - origin.y - caret_refresh_margin,
             r.right - origin.x + caret_refresh_margin, r.bottom - origin.y + caret_refresh_margin);
  return true;
}

// ---- Selecting

bool htmlarea_ctl::has_selection() const {
  return (is_live(caret()) || is_live(anchor())) && !anchor().same_as(caret());
}

bool htmlarea_ctl::set_selection(html::view* v, const html::bookmark& caret_pos, const html::bookmark& anchor_pos) {
  if (!v || !element_) return false;
  html::element* e = element_;
  tool::handle<html::element> hold(e);
  // Positions need boxes: run the pending layout, without painting.
  v->flush_updates_now();
  refresh_caret(v);
  if (is_live(anchor_pos) && !anchor_pos.same_as(caret_pos)) {
    set_caret(v, anchor_pos, false);
    set_caret(v, caret_pos, true);
  } else if (is_live(caret_pos)) {
    set_caret(v, caret_pos, false);
  } else {
    set_caret(v, html::bookmark(), false);
  }
  if (is_live(caret()) && scroll_to_caret(v)) show_caret(v, true);
  refresh_caret(v);
  html::event_behavior evt(e, e, html::UI_STATE_CHANGED, 0);
  v->queue_event(evt, true);
  return true;
}

bool htmlarea_ctl::select_all(html::view* v) {
  if (!element_) return false;
  html::bookmark first = element_->first_caret_position();
  html::bookmark last = element_->last_caret_position();
  if (is_live(first) && is_live(last)) set_selection(v, last, first);
  return true;
}

void htmlarea_ctl::select_element(html::view* v, html::element* e) {
  set_selection(v, e->end_position(), e->start_position());
}

bool htmlarea_ctl::step(html::view* v, html::bookmark& pos, int unit, point pt) {
  if (!element_ || !is_inside_element(pos)) return false;
  html::bookmark moved = pos;
  if (!element_->move_caret(v, moved, unit, pt)) return false;
  if (!is_inside_element(moved)) return false;
  pos = moved;
  return true;
}

bool htmlarea_ctl::move_caret(html::view* v, int unit, bool extend) {
  html::bookmark p = caret();
  if (!step(v, p, unit, point{caret_x, caret_y})) return false;
  set_selection(v, p, extend ? anchor() : html::bookmark());
  return true;
}

bool htmlarea_ctl::scroll_to_caret(html::view* v) {
  rect r;
  if (!v || !element_ || !caret_refresh_rect(v, caret(), r)) return false;
  html::element* container = element_->scroll_container(v, true);
  if (!container) return true;
  // The caret box in the container's content coordinates, kept inside its client area.
  point origin = element_->view_position(v), at = container->view_position(v);
  point scroll = container->scroll_position();
  rect client = container->client_rect(v);
  int32_t left = r.left + origin.x - at.x + scroll.x, right = r.right + origin.x - at.x + scroll.x;
  int32_t top = r.top + origin.y - at.y + scroll.y, bottom = r.bottom + origin.y - at.y + scroll.y;
  point to = scroll;
  if (left < client.left + scroll.x) to.x = left - client.left;
  else if (right > client.right + scroll.x) to.x = right - client.right;
  if (top < client.top + scroll.y) to.y = top - client.top;
  else if (bottom > client.bottom + scroll.y) to.y = bottom - client.bottom;
  to.x = std::max(0, to.x);
  to.y = std::max(0, to.y);
  if (to.x != scroll.x || to.y != scroll.y) container->set_scroll_position(v, to, false);
  return true;
}

// ---- The caret

void htmlarea_ctl::show_caret(html::view* v, bool on) {
  if (!v || !element_) return;
  if (!on) {
    caret_alpha = 0;
    v->kill_timer(element_, caret_fade_timer_id, caret_fade_timer_kind);
    return;
  }
  if (!is_live(caret()) || caret_alpha == caret_opaque) return;
  caret_alpha = caret_opaque;
  v->set_timer(element_, caret_fade_period_ms, caret_fade_timer_id, caret_fade_timer_kind);
}

bool htmlarea_ctl::on_timer_of_kind(html::view* v, html::element* e, uint64_t id, uint32_t kind) {
  if (!v || !e || e != element_ || kind != caret_fade_timer_kind) return false;
  // A negative opacity counts as large: only 0 to 10 end the fade.
  if (uint32_t(caret_alpha) <= uint32_t(caret_fade_floor) || id != caret_fade_timer_id) {
    caret_alpha = 0;
    refresh_caret(v);
    return false;
  }
  caret_alpha -= caret_fade_step;
  refresh_caret(v);
  return true;
}

void htmlarea_ctl::refresh_caret(html::view* v) {
  if (!v || !element_) return;
  v->refresh_area(element_, whole_element);
  rect r;
  if (!has_selection()) {
    if (caret_refresh_rect(v, caret(), r) && !r.empty()) v->refresh_area(element_, r);
    return;
  }
  html::element* common = html::node::common_parent(anchor().node.ptr(), caret().node.ptr());
  if (!common) return;
  r = html::ink_box(v, common, 0);
  if (r.empty()) return;
  point from = common->view_position(v), origin = element_->view_position(v);
  r = rect(r.left + from.x - origin.x, r.top + from.y - origin.y, r.right + from.x - origin.x,
           r.bottom + from.y - origin.y);
  v->refresh_area(element_, r);
}

bool htmlarea_ctl::draw_caret(html::view* v, gool::graphics* g, const html::bookmark& pos) {
  if (!v || !g || !pos.valid()) return true;
  uint32_t color = caret_color();
  if (gool::pixel_alpha(color) == 0) return true;
  const rect box = pos.caret_rect(v);
  if (!box.empty()) g->fill_rect(color, box);
  return true;
}

void htmlarea_ctl::draw_caret(html::view* v, gool::graphics* g, const html::caret_metrics& c) {
  if (!v || !g) return;
  uint32_t color = caret_color();
  if (gool::pixel_alpha(color) != 0) g->fill_rect(color, html::caret_box(c));
}

// ---- Colours

uint32_t htmlarea_ctl::selection_back_color() {
  if (!element_) return selection_ctx::selection_back_color();
  return style_pixel(element_, used(element_, element_->view()).text_selection_background_color, 0xFF000000u);
}

uint32_t htmlarea_ctl::selection_back_color_dimmed() {
  return (selection_back_color() & 0x00FFFFFFu) | (127u << 24);
}

uint32_t htmlarea_ctl::selection_text_color() {
  if (!element_) return selection_ctx::selection_text_color();
  return style_pixel(element_, used(element_, element_->view()).text_selection_color, 0xFF000000u);
}

uint32_t htmlarea_ctl::caret_color() {
  uint32_t base = 0xFF000000u;
  if (element_) {
    const html::style& s = used(element_, element_->view());
    base = s.text_selection_caret_color.is_set() ? s.text_selection_caret_color.to_pixel(element_)
                                                 : style_pixel(element_, s.text_selection_background_color, base);
  }
  return (base & 0x00FFFFFFu) | (uint32_t(std::clamp(caret_alpha, 0, caret_opaque)) << 24);
}

uint32_t htmlarea_ctl::background_color(html::view*) const {
  return gool::argb_from_bytes(const_cast<htmlarea_ctl*>(this)->selection_back_color());
}
uint32_t htmlarea_ctl::overlay_color(html::view*) const {
  return gool::argb_from_bytes(const_cast<htmlarea_ctl*>(this)->selection_back_color_dimmed());
}
uint32_t htmlarea_ctl::text_color(html::view*) const {
  return gool::argb_from_bytes(const_cast<htmlarea_ctl*>(this)->selection_text_color());
}

bool htmlarea_ctl::is_selectable_node(html::node* n) {
  for (html::node* at = n; at; at = at->parent()) {
    if (at == element_) return true;
    if (at->is_element() && (static_cast<html::element*>(at)->extra_flags & html::extra_flag_no_selection)) return false;
  }
  return true;
}

// ---- Copying

bool htmlarea_ctl::copy_selection(html::view* v) {
  if (!v || !is_live(caret()) || anchor().same_as(caret())) return false;
  // A clipboard that could not be written is a failed copy: a cut must not follow it.
  return html::replace_clipboard_selection(v, *this);
}

// ---- Dragging the selection out

bool htmlarea_ctl::start_drag(html::view* v, html::element* e, html::event_mouse& evt) {
  if (!v || !e || e != element_ || !has_selection()) return false;
  tool::handle<html::view> hold_view(v);
  tool::handle<html::element> hold(e);
  tool::handle<html::clipboard::data> data = html::selection_drag_data(v, *this);
  if (!data) return false;
  const rect r = html::range::bounding_rect(v, anchor(), caret());
  if (r.empty()) return false;
  tool::handle<gool::bitmap> picture;
  {
    drag_paint_scope painting(v, this);
    picture = v->paint_drag_picture(e, r);
  }
  if (!picture) return false;
  uint32_t effects = is_editable(e) ? drop_effect_copy | drop_effect_move : drop_effect_copy;
  const point pt = evt.view_position();
  const point offset{gool::geom::saturate_i32(int64_t(pt.x) - r.left), gool::geom::saturate_i32(int64_t(pt.y) - r.top)};
  // The drag loop owns the pointer now: drops must find the elements under it, not the capture.
  v->release_capture_of(e);
  bool done;
  {
    dragging_scope dragging(v);
    done = v->do_drag(data, effects, e, picture, offset);
  }
  // The loop took the release: the press is over.
  press_mode = press_idle;
  drag_ended = true;
  return done && effects == drop_effect_move;
}

// ---- Focus and content changes

bool htmlarea_ctl::on_focus(html::view* v, html::element* e, html::event_focus& evt) {
  if (!v || !e || e != element_ || evt.target.ptr() != e) return false;
  tool::handle<html::element> hold(e);
  uint32_t code = evt.code_word & 0xFFF;
  if ((code == html::FOCUS_IN || code == html::GOT_FOCUS) && !evt.is_sinking()) {
    if (is_live(caret())) {
      show_caret(v, true);
    } else if (evt.cause != focus_by_mouse) {
      html::bookmark start(e, 0, false);
      point none{0, 0};
      if (e->move_caret(v, start, nav_content_start, none) && is_inside_element(start))
        set_selection(v, start, html::bookmark());
      show_caret(v, true);
    }
  } else if (code == html::FOCUS_OUT) {
    show_caret(v, false);
  }
  refresh(v, e);
  return false;
}

bool htmlarea_ctl::on_behavior_event(html::view* v, html::element* e, html::event_behavior& evt) {
  if (!e || e != element_ || evt.is_sinking() || (evt.code_word & 0xFFF) != html::CONTENT_CHANGED) return false;
  // An end moved out of the element (but still in the document) drops the selection.
  auto outside = [&](const html::bookmark& b) { return is_live(b) && !b.node->is_inside(e, true); };
  for (bool anchor_end : {false, true}) {
    if (outside(anchor_end ? anchor() : caret())) {
      caret() = html::bookmark();
      anchor() = html::bookmark();
      kind_cache = not_computed;
      refresh(v, e);
    }
  }
  return false;
}

// ---- Keys

bool htmlarea_ctl::on_key(html::view* v, html::element* e, html::event_key& evt) {
  html::element* target = evt.target.ptr();
  if (!e || !target || !(target == e || target->is_inside(e, false))) return false;
  switch (evt.code_word) {
    case html::KEY_DOWN: return on_shortcut_key(v, e, evt);
    case html::KEY_CHAR: return on_char(v, e, evt);
    case html::KEY_COMPOSITION: return on_ime_composition(v, e, evt);
    case html::KEY_COMPOSITION_END: return on_ime_result(v, e, evt);
    default: return false;
  }
}

bool htmlarea_ctl::on_shortcut_key(html::view* v, html::element* e, html::event_key& evt) {
  if (!v || !e || evt.code_word != html::KEY_DOWN || !is_inside_element(caret())) return false;
  const uint32_t state = evt.keyboard_state();
  const bool control = state & key_control, win = state & key_win;
  // Only ALT alone (or on the extended key) moves by words; ALT with SHIFT does not.
  const bool by_word = control || state == key_alt || state == (key_alt | key_extended);
  const nav_names& n = names();
  const tool::wstring* name = nullptr;
  switch (evt.key) {
    case vk_end: name = control ? &n.end : &n.line_end; break;
    case vk_home: name = control ? &n.start : &n.line_start; break;
    case vk_left: name = by_word ? &n.word_start : win ? &n.line_start : &n.backward; break;
    case vk_right: name = by_word ? &n.word_end : win ? &n.line_end : &n.forward; break;
    case vk_up: name = win ? &n.start : &n.up; break;
    case vk_down: name = win ? &n.end : &n.down; break;
    default: return false;
  }
  (void)key_right_shift;
  html::element* to = element_of(caret());
  if (!to) return false;
  tool::handle<html::element> hold(to);
  return v->exec_command(to, evt.target.ptr(), name->view(), tool::value((state & key_shift) != 0));
}

// ---- Commands

bool htmlarea_ctl::execute_navigation(html::view* v, const tool::wstring& name, bool extend, bool& known) {
  const nav_names& n = names();
  known = true;
  const point none{0, 0};
  html::bookmark p = caret();
  bool backward = name == n.backward;
  if (backward || name == n.forward) {
    if (!extend && has_selection()) {
      bool caret_first = caret() < anchor();
      html::bookmark to = backward == caret_first ? caret() : anchor();
      set_selection(v, to, html::bookmark());
      return true;
    }
    if (!step(v, p, backward ? nav_left : nav_right, none)) return false;
  } else if (name == n.up || name == n.down) {
    const int32_t keep_x = caret_x;
    if (!step(v, p, name == n.up ? nav_line_up : nav_line_down, point{caret_x, caret_y})) return false;
    set_selection(v, p, extend ? anchor() : html::bookmark());
    caret_x = keep_x;  // a series of vertical moves keeps its column
    return true;
  } else if (name == n.word_start || name == n.word_end) {
    bool start = name == n.word_start;
    if (!step(v, p, start ? nav_left : nav_right, none) || !step(v, p, start ? nav_word_start : nav_word_end, none))
      return false;
  } else if (name == n.line_start) {
    if (!step(v, p, nav_line_start, none)) return false;
  } else if (name == n.line_end) {
    if (!step(v, p, nav_line_end, none)) return false;
  } else if (name == n.start) {
    if (!step(v, p, nav_content_start, none)) return false;
  } else if (name == n.end) {
    if (!step(v, p, nav_content_end, none)) return false;
  } else {
    known = false;
    return false;
  }
  set_selection(v, p, extend ? anchor() : html::bookmark());
  return true;
}

bool htmlarea_ctl::on_command(html::view* v, html::element* e, html::event_command& evt) {
  if (!e || e != element_ || (!evt.is_query() && !evt.is_exec())) return false;
  const tool::wstring name = evt.command();
  auto answer = [&evt](bool enabled) {
    evt.set_result(tool::value(enabled ? command_enabled : command_disabled));
    return true;
  };
  if (name == html::commands::edit_copy()) return evt.is_query() ? answer(has_selection()) : copy_selection(v);
  if (name == html::commands::edit_selectall()) return evt.is_query() ? answer(!e->is_empty()) : select_all(v);
  if (evt.is_query()) return answer(is_inside_element(caret()));
  tool::value data = evt.data();
  const bool extend = data.get_bool(false);
  bool known = false;
  return execute_navigation(v, name, extend, known);
}

// ---- Mouse

bool htmlarea_ctl::on_mouse(html::view* v, html::element* e, html::event_mouse& evt) {
  if (!v || !e || e != element_ || evt.is_sinking()) return false;
  tool::handle<html::element> hold(e);
  const point at = e->view_to_local(v, evt.view_position());
  const html::bookmark hit = e->position_at_point(v, at);
  const bool hit_ok = is_inside_element(hit);
  const bool main = evt.button_word == main_button;
  const bool shift = (evt.keyboard_state() & key_shift) != 0;
  auto edge = [&](const html::bookmark& b) { return b.at_start() || b.at_end(); };
  switch (evt.code_word & 0xFFF) {
    case html::MOUSE_LEAVE:
      e->state &= ~html::state_pressed;
      return false;
    case html::MOUSE_MOVE:
      if ((evt.button_word & main_button) && (e->state & html::state_focus) && press_mode != press_inside &&
          !drag_ended && is_live(hit))
        set_selection(v, hit, anchor());
      return false;
    case html::MOUSE_DOWN: {
      if (!hit_ok) return false;
      if (evt.button_word == right_button) {
        refresh(v, e);
        v->set_focus_element(e, focus_by_mouse);
        if (!is_selected(v, hit)) {
          html::element* whole = edge(hit) ? whole_selected_ancestor(element_of(hit), e) : nullptr;
          if (whole)
            select_element(v, whole);
          else
            set_selection(v, hit, shift ? anchor() : html::bookmark());
        }
        return true;
      }
      if (!main) return false;
      drag_ended = false;
      refresh(v, e);
      v->set_focus_element(e, focus_by_mouse);
      v->set_capture(e);
      html::selection_range r = ordered_range();
      press_mode = is_live(caret()) && is_live(anchor()) && hit.is_in_range(r.caret, r.anchor) ? press_inside
                                                                                                 : press_outside;
      if (press_mode == press_outside) {
        html::element* node = hit.node->is_element() ? static_cast<html::element*>(hit.node.ptr()) : nullptr;
        if (node && node != e && edge(hit) && node->is_atomic(v))
          select_element(v, node);
        else if (node && node != e && edge(hit) && node->is_block_level(v))
          select_element(v, node);
        else
          set_selection(v, hit, shift ? anchor() : html::bookmark());
      }
      return true;
    }
    case html::MOUSE_UP: {
      if (!main) return false;
      drag_ended = false;
      refresh(v, e);
      v->release_capture_of(e);
      const bool clicked = (e->state & html::state_pressed) && (e->state & html::state_hover);
      html::element* pressed = v->pressed_element.ptr();
      html::element* hover = v->hover_element.ptr();
      if (pressed && hover) {
        if (!pressed->is_inside(e, true)) return false;
        html::element* common = html::element::common_parent(pressed, hover);
        if (press_mode == press_inside) {
          if (is_live(hit)) set_selection(v, hit, html::bookmark());
        } else if (is_whole_selected_tag(common) && common != e) {
          select_element(v, common);
        }
      }
      kind_cache = not_computed;
      selection_kind(v);
      press_mode = press_idle;
      e->state &= ~html::state_pressed;
      return clicked;
    }
    case html::MOUSE_DCLICK: {
      if (!main || !hit_ok) return false;
      html::bookmark start = hit, end = hit;
      const point none{0, 0};
      bool ok;
      if (evt.keyboard_state() & key_control) {
        ok = step(v, start, nav_line_start, none) && step(v, end, nav_line_end, none);
      } else {
        ok = step(v, start, nav_word_start, none);
        end = start;
        ok = ok && step(v, end, nav_word_end, none);
      }
      if (ok) set_selection(v, start, end);
      return true;
    }
    case html::MOUSE_TCLICK: {
      if (!main || !hit_ok) return false;
      html::element* block = hit.node->block_level_ancestor(v);
      if (!block || !(block == e || block->is_inside(e, false))) return false;
      set_selection(v, block->first_caret_position(), block->last_caret_position());
      return true;
    }
    case html::MOUSE_DRAG_REQUEST:
      if (press_mode == press_inside && selection_kind(v) == kind_text) start_drag(v, e, evt);
      return false;
    default:
      return false;
  }
}

// ---- Maker

tool::handle<html::ctl> make_htmlarea(html::element*) { return tool::handle<html::ctl>(new htmlarea_ctl()); }

void register_htmlarea_maker() {
  html::set_behavior_maker(tool::chars("htmlarea"), make_htmlarea);
  html::ensure_maker_factory(tool::chars("htmlarea"));
}

}  // namespace html::behavior
