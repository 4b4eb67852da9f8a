// The calendar control: attaching (views, mode, zone, first rendering, recorded sizes), the value
// as a date, language changes, zooming by ACTIVATE_CHILD, the keys, the mouse with its drag over
// cells, and the wheel.
#include "html/behaviors/calendar_ctl.h"

#include <algorithm>
#include <cmath>

#include "html/dom/attribute_names.h"
#include "html/dom/element.h"
#include "html/dom/tags.h"
#include "html/view/behavior_makers.h"
#include "html/view/event_classes.h"
#include "html/view/view.h"
#include "tool/date_time.h"
#include "tool/utf8.h"

namespace html::behavior {

namespace {

constexpr uint32_t main_button = 1;
constexpr uint32_t key_shift = 2;
constexpr int focus_by_pointer = 1;
constexpr int reason_mouse = 0, reason_keyboard = 1, reason_navigation = 2;
const gool::geom::rect_t<int> whole_element{0, 0, -1, -1};

enum vk : uint32_t { vk_return = 13, vk_prior = 33, vk_next = 34, vk_end = 35, vk_home = 36, vk_left = 37, vk_up = 38, vk_right = 39, vk_down = 40 };

constexpr const char* mode_names[calendar_ctl::mode_count] = {"days", "months", "years", "century"};

int mode_attribute() { return attribute_name_to_id(tool::chars("mode")); }

}  // namespace

calendar_ctl::~calendar_ctl() = default;

int calendar_ctl::mode_of(tool::wchars name) {
  for (int m = 0; m < mode_count; ++m)
    if (name == tool::from_utf8(tool::chars(mode_names[m])).view()) return m;
  return -1;
}

const char* calendar_ctl::mode_name(int m) { return mode_names[std::clamp(m, 0, mode_count - 1)]; }

// ---- Attaching

bool calendar_ctl::attached(html::view* v, html::element* e) {
  if (!e) return false;
  self_ = e;
  e->clear_children(v);
  build(v, e, has_views);
  return true;
}

void calendar_ctl::detached(html::view*, html::element*) { pressed = false; }

void calendar_ctl::build(html::view* v, html::element* e, bool keep_mode) {
  views[mode_days] = new day_view(this);
  views[mode_months] = new month_view(this);
  views[mode_years] = new year_view(this);
  views[mode_century] = new century_view(this);
  if (!keep_mode) mode = std::max(0, mode_of(e->attributes.get(mode_attribute()).view()));
  has_views = true;
  pressed = false;
  html::element* parent = e->parent();
  html::element* zone_source = parent && parent->tag_id() == tag::t_popup && parent->parent() ? parent->parent() : e;
  tz = read_timezone(zone_source);
  cursor.tz = tz;
  cursor.year = cursor.month = cursor.day = 0;
  cursor.parse(e->attributes.get(attribute_names::a_value).view());
  if (!cursor.year || !cursor.month || !cursor.day) cursor = calendar_date::today(tz);
  current()->rerender(v, e, cursor);
  current()->select(v, e, cursor, reason_silent);
  record_sizes(v, e);
}

void calendar_ctl::record_sizes(html::view* v, html::element* e) {
  if (!v) return;
  measuring_ = true;
  recorded_width = e->min_content_width(v);
  e->layout_width(v, recorded_width);
  recorded_height = e->min_content_height(v);
  measuring_ = false;
}

bool calendar_ctl::get_intrinsic_width(html::view*, html::element* e, int32_t& out) {
  if (measuring_ || e != element() || recorded_width <= 0) return false;
  out = recorded_width;
  return true;
}

bool calendar_ctl::get_intrinsic_height(html::view*, html::element* e, int32_t& out) {
  if (measuring_ || e != element() || recorded_height <= 0) return false;
  out = recorded_height;
  return true;
}

void calendar_ctl::on_lang_changed(html::view* v, html::element* e) {
  if (!e || e != element()) return;
  tool::handle<html::element> hold(e);
  calendar_date kept = cursor;
  e->clear_children(v);
  build(v, e, true);
  cursor = kept;
  show_cursor(v, e);
  if (v) v->request_update(e, html::update_relayout);
}

bool calendar_ctl::is_focusable(html::element* e) { return e && !e->attributes.has(attribute_names::a_disabled); }

// ---- The value

void calendar_ctl::show_cursor(html::view* v, html::element* e) {
  current()->update(v, e, cursor);
  current()->select(v, e, cursor, reason_silent);
}

bool calendar_ctl::set_value(html::view* v, html::element* e, const tool::value& val) {
  if (!val.is_date()) return set_text(v, e, val.to_string().view());
  if (!e || e != element() || !has_views) return false;
  int64_t ticks = val.get_int64();
  if (!(val.units() & tool::DT_UTC)) ticks = tool::date_time::local_to_utc(ticks);
  calendar_date d = calendar_date::from_utc_ticks(ticks, tz);
  if (d.year < calendar_date::first_year || d.year > calendar_date::last_year) return false;
  cursor = d;
  show_cursor(v, e);
  return true;
}

bool calendar_ctl::get_value(html::view*, html::element*, tool::value& out) {
  // A cursor that is no date has no instant to answer.
  out = cursor.is_valid() ? tool::value::make_date(cursor.to_ticks(), tool::DT_HAS_DATE | tool::DT_UTC) : tool::value();
  return true;
}

bool calendar_ctl::set_text(html::view* v, html::element* e, tool::wchars text) {
  if (!e || e != element() || !has_views) return false;
  calendar_date d;
  d.tz = tz;
  if (!d.parse(text) || !d.is_valid()) return false;
  cursor = d;
  show_cursor(v, e);
  return true;
}

bool calendar_ctl::is_empty(html::element*, bool& out) {
  out = !cursor.is_valid();
  return true;
}

// ---- Modes

void calendar_ctl::show_mode(html::view* v, html::element* e, int m) {
  mode = std::clamp(m, 0, mode_count - 1);
  current()->rerender(v, e, cursor);
  current()->select(v, e, cursor, reason_silent);
}

void calendar_ctl::notify_state(html::view* v, int reason) {
  html::element* e = element();
  if (!v || !e) return;
  html::event_behavior evt(e, e, UI_STATE_CHANGED, uint32_t(reason));
  v->queue_event(evt, true);
}

void calendar_ctl::refresh(html::view* v) {
  if (v && element()) v->refresh_area(element(), whole_element);
}

bool calendar_ctl::on_behavior_event(html::view* v, html::element* e, html::event_behavior& evt) {
  if (evt.code_word != ACTIVATE_CHILD || !has_views || !e || e != element()) return false;
  tool::handle<html::element> hold(e);
  int r = int(int32_t(evt.reason()));
  show_mode(v, e, r != 0 ? std::min(mode + r, int(mode_century)) : std::max(mode - 1, 0));
  notify_state(v, 0);
  return true;
}

bool calendar_ctl::set_mode_name(tool::wchars name) {
  html::element* e = element();
  int m = mode_of(name);
  html::view* v = e ? e->view() : nullptr;
  if (m < 0 || !v || !has_views) return false;
  tool::handle<html::element> hold(e);
  show_mode(v, e, m);
  return true;
}

bool calendar_ctl::step_cells(int n) {
  html::element* e = element();
  html::view* v = e ? e->view() : nullptr;
  if (!v || !has_views) return false;
  tool::handle<html::element> hold(e);
  current()->move_by(v, e, n, reason_navigation);
  return true;
}

// ---- Input

bool calendar_ctl::on_key(html::view* v, html::element* e, html::event_key& evt) {
  if (evt.code_word != KEY_DOWN || !has_views || !e || e != element()) return false;
  tool::handle<html::element> hold(e);
  time_view* view = current();
  bool shift = (evt.keyboard_state() & key_shift) != 0;
  switch (evt.key_code()) {
    case vk_return:
      if (mode == mode_days) return false;
      zoom_in(v, e);
      return true;
    case vk_prior:
    case vk_next: {
      int sign = evt.key_code() == vk_prior ? -1 : 1;
      if (shift) view->step_big(v, e, sign, reason_keyboard);
      else view->step_small(v, e, sign, reason_keyboard);
      return true;
    }
    case vk_end: view->select_last(v, e, reason_keyboard); return true;
    case vk_home: view->select_first(v, e, reason_keyboard); return true;
    case vk_left: view->move_by(v, e, -1, reason_keyboard); return true;
    case vk_right: view->move_by(v, e, 1, reason_keyboard); return true;
    case vk_up: view->move_by(v, e, -view->columns(), reason_keyboard); return true;
    case vk_down: view->move_by(v, e, view->columns(), reason_keyboard); return true;
    default: return false;
  }
}

bool calendar_ctl::on_mouse(html::view* v, html::element* e, html::event_mouse& evt) {
  if (!v || !has_views || !e || e != element()) return false;
  tool::handle<html::element> hold(e);
  html::element* target = evt.target.ptr();
  // A press on generated content (a nav cell's ::before glyph) counts as one on its owner.
  if (target && target != e && target->pseudo_kind()) target = target->parent();
  html::element* cell = find_cell(e, target);
  time_view* view = current();
  switch (evt.code_word) {
    case MOUSE_DOWN:
      if (evt.button_word != main_button) return false;
      v->set_focus_element(e, focus_by_pointer);
      pressed = true;
      [[fallthrough]];
    case MOUSE_MOVE:
      if (!cell || !(evt.button_word & main_button) || !pressed) return false;
      view->activate_cell(v, e, cell, reason_silent);
      return true;
    case MOUSE_UP:
    case MOUSE_DCLICK:
      if (evt.button_word != main_button) return false;
      if (evt.code_word == MOUSE_UP && !pressed) return false;
      pressed = false;
      if (cell) {
        view->on_click(v, e, cell, target, reason_mouse);
        return true;
      }
      if (target && target->attributes.has_class(tool::wchars(u"today"))) {
        cursor = calendar_date::today(tz);
        view->update(v, e, cursor);
        view->select(v, e, cursor, reason_navigation);
        return true;
      }
      return false;
    case MOUSE_WHEEL: {
      if (!cell) return false;
      float delta = evt.wheel_delta();
      if (cell->tag_id() != tag::t_caption) {
        view->move_by(v, e, delta >= 0 ? -view->columns() : view->columns(), reason_navigation);
        return true;
      }
      int amount = int(std::trunc(delta));
      int sign = amount < 0 ? -1 : 1;
      if (target && target->attributes.has_class(tool::wchars(u"month"))) view->step_small(v, e, sign, reason_navigation);
      else view->step_big(v, e, sign, reason_navigation);
      return true;
    }
    default:
      return false;
  }
}

// ---- Makers

tool::handle<html::ctl> make_calendar(html::element*) { return tool::handle<html::ctl>(new calendar_ctl()); }

void register_calendar_maker() {
  html::set_behavior_maker(tool::chars("calendar"), make_calendar);
  html::ensure_maker_factory(tool::chars("calendar"));
}

}  // namespace html::behavior

