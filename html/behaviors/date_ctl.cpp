// The date input: the mask in the locale's order, the date shown in and read from the caption,
// group steps through the calendar, the popup calendar opened by the button and by keys, focus
// shown in the caption, and the named calls "now", "today" and "showPopup".
#include "html/behaviors/date_ctl.h"

#include <algorithm>

#include "html/behaviors/numeric_caption.h"
#include "html/css/selector_queries.h"
#include "html/dom/attribute_names.h"
#include "html/dom/element.h"
#include "html/dom/element_states.h"
#include "html/dom/state_bits.h"
#include "html/dom/tags.h"
#include "html/dom/tree_walk.h"
#include "html/view/behavior_delivery.h"
#include "html/view/behavior_makers.h"
#include "html/view/event_classes.h"
#include "html/view/update_queue.h"
#include "html/view/view.h"
#include "tool/async/locale_info.h"
#include "tool/date_time.h"

namespace html::behavior {

namespace {

const gool::geom::rect_t<int> whole_element{0, 0, -1, -1};

constexpr uint32_t step_request_code = 20;
constexpr uint32_t focus_by_code = 0, focus_by_pointer = 1, focus_forward = 2;
constexpr uint32_t vk_tab = 9, vk_return = 13, vk_escape = 27, vk_down = 40;
constexpr uint32_t key_ctrl = 1;
constexpr uint32_t edited_reason = 1;
// The view's popup below the anchor, above it without room; an ordinary popup window.
constexpr int popup_mode = 2;
constexpr uint32_t popup_placement = 18;
constexpr int popup_kind = 1;

tool::value text_value(const char16_t* s) { return tool::value(tool::wstring(s)); }

tool::value integer_group(const char16_t* cls, int32_t min, int32_t max, int32_t width) {
  tool::value g;
  g.set_item(text_value(u"type"), text_value(u"integer"));
  if (min <= max) {
    g.set_item(text_value(u"min"), tool::value(min));
    g.set_item(text_value(u"max"), tool::value(max));
  }
  g.set_item(text_value(u"width"), tool::value(width));
  g.set_item(text_value(u"leading-zero"), tool::value(true));
  g.set_item(text_value(u"class"), text_value(cls));
  return g;
}

html::element* child_with_tag(html::element* e, int tag) {
  for (html::element* c = e->first_element_child(); c; c = c->next_element_sibling())
    if (c->tag_id() == tag) return c;
  return nullptr;
}

bool in_or_at(html::element* target, html::element* e) { return target && e && target->is_inside(e, true); }

// A copy of the list with one item replaced.
tool::value with_item(const tool::value& list, size_t index, const tool::value& item) {
  tool::value out = tool::value::make_array();
  for (size_t i = 0; i < list.size(); ++i) out.push(i == index ? item : list.get_item(i));
  return out;
}

}  // namespace

// ---- The locale order

date_order date_order::of_locale(tool::wchars locale) {
  date_order o;
  char16_t sep = u'/';
  tool::locale_date_order(locale, o.order, sep);
  o.separator = sep ? sep : u'/';
  return o;
}

tool::value date_order::mask() const {
  tool::value day = integer_group(u"day", 1, 31, 2);
  tool::value month = integer_group(u"month", 1, 12, 2);
  tool::value year = integer_group(u"year", 1, 0, 4);  // no bounds: years 0..9999 all fit
  tool::value sep(tool::wstring(tool::wchars(&separator, 1)));
  tool::value m = tool::value::make_array();
  const tool::value* items[3];
  if (order == 0) items[0] = &month, items[1] = &day, items[2] = &year;
  else if (order == 2) items[0] = &year, items[1] = &month, items[2] = &day;
  else items[0] = &day, items[1] = &month, items[2] = &year;
  for (int i = 0; i < 3; ++i) {
    if (i) m.push(sep);
    m.push(*items[i]);
  }
  return m;
}

tool::value date_order::groups_of(const calendar_date& d) const {
  if (!known()) return tool::value();
  int32_t items[3];
  items[year_index()] = d.year;
  items[month_index()] = d.month;
  items[day_index()] = d.day;
  tool::value a = tool::value::make_array();
  for (int32_t n : items) a.push(tool::value(n));
  return a;
}

bool date_order::read(const tool::value& groups, calendar_date& d, bool& complete) const {
  complete = false;
  if (!known() || !groups.is_array() || groups.size() != 3) return false;
  tool::value y = groups.get_item(size_t(year_index())), m = groups.get_item(size_t(month_index())),
              dd = groups.get_item(size_t(day_index()));
  d.year = y.is_undefined() ? 0 : y.get_int();
  d.month = m.is_undefined() ? 0 : m.get_int();
  d.day = dd.is_undefined() ? 0 : dd.get_int();
  complete = !y.is_undefined() && !m.is_undefined() && !dd.is_undefined();
  return true;
}

bool date_order::step(tool::value& groups, int group, int kind) const {
  if (!groups.is_array() || groups.size() != 3) return false;
  int yi = year_index(), mi = month_index(), di = day_index();
  if (group != yi && group != mi && group != di) return false;
  tool::value yv = groups.get_item(size_t(yi)), mv = groups.get_item(size_t(mi)), dv = groups.get_item(size_t(di));
  int32_t year = yv.is_undefined() ? tool::date_time::to_parts(tool::date_time::now()).year : yv.get_int();
  int32_t month = mv.is_undefined() ? 1 : mv.get_int();
  int32_t day = dv.is_undefined() ? 1 : dv.get_int();
  year = std::clamp(year, 0, date_ctl::max_year);
  month = std::clamp(month, 1, 12);
  int32_t out = 0;
  if (group == yi) {
    if (kind == -2) out = 0;
    else if (kind == -1) out = std::max(year - 1, 0);
    else if (kind == 1) out = std::min(year + 1, date_ctl::max_year);
    else out = date_ctl::max_year;
  } else if (group == mi) {
    int32_t target = kind == -2 ? 1 : kind == 2 ? 12 : mv.is_undefined() ? (kind < 0 ? 1 : 12) : month + kind;
    // Months carry through the working date: 0 is December, 13 January.
    tool::date_time wd(year, 1, 1);
    wd.set_month(unsigned(target));
    out = wd.to_parts().month;
  } else {
    int32_t last = tool::days_in_month(year, month);
    int32_t target = kind == -2 ? 1 : kind == 2 ? last : dv.is_undefined() ? (kind < 0 ? 1 : last) : day + kind;
    // Days carry through the working month: 0 is the previous month's last day, last + 1 is 1.
    tool::date_time wd(year, month, 1);
    wd.set_day(target);
    out = wd.to_parts().day;
  }
  groups = with_item(groups, size_t(group), tool::value(out));
  return true;
}

// ---- Attach and content

calendar_date date_ctl::blank() const {
  calendar_date d;
  d.tz = tz;
  return d;
}

void date_ctl::hand_mask(html::view* v, html::element* e, html::element* caption) {
  caption->attach_behaviors_now(v);
  tool::value mask = date_order::of_locale(e->lang().view()).mask();
  call_named(v, caption, "mask", 1, &mask);
}

void date_ctl::build_content(html::view* v, html::element* e) {
  html::element* caption = child_with_tag(e, html::tag::t_caption);
  html::element* button = child_with_tag(e, html::tag::t_button);
  int captions = 0;
  for (html::element* c = e->first_element_child(); c; c = c->next_element_sibling())
    captions += c->tag_id() == html::tag::t_caption;
  if (has_element_children(e, 2) && captions == 1 && button) {
    mark_inner_part(caption);
    mark_inner_part(button);
    hand_mask(v, e, caption);
    return;
  }
  e->clear_children(v);
  tool::handle<html::element> made(new html::element(uint32_t(html::tag::t_caption)));
  mark_inner_part(made);
  e->append(made, v);
  hand_mask(v, e, made);
  tool::handle<html::element> b(new html::element(uint32_t(html::tag::t_button)));
  mark_inner_part(b);
  e->append(b, v);
  made->attach_behaviors_now(v);
  html::view::update(v, e, html::update_remeasure);
}

bool date_ctl::attached(html::view* v, html::element* e) {
  if (!e) return false;
  tool::handle<html::element> hold(e);
  tz = read_timezone(e);
  date = saved_date = blank();
  build_content(v, e);
  e->state |= html::state_invalid;
  tool::wstring text;
  calendar_date d = blank();
  if (e->attributes.get_to(html::attribute_names::a_value, text) && d.parse(text.view())) show_date(v, e, d);
  return true;
}

void date_ctl::on_lang_changed(html::view* v, html::element* e) {
  if (!e) return;
  tool::handle<html::element> hold(e);
  calendar_date kept = date;
  e->clear_children(v);
  build_content(v, e);
  show_date(v, e, kept);
  html::view::update(v, e, html::update_relayout);
}

// ---- The date

void date_ctl::set_invalid_bit(html::view* v, html::element* e, bool invalid) {
  uint64_t before = e->state;
  if (invalid)
    e->state |= html::state_invalid;
  else
    e->state &= ~html::state_invalid;
  if (e->state != before && v) {
    e->restyle_now(v);
    v->refresh_area(e, whole_element);
  }
}

void date_ctl::show_date(html::view* v, html::element* e, const calendar_date& d) {
  html::element* caption = find_caption(e);
  if (!caption) return;
  tool::handle<html::element> hold(caption);
  date = d;
  date.tz = tz;
  date_order o = date_order::of_locale(e->lang().view());
  if (date.is_valid()) {
    if (!o.known()) return;
    set_invalid_bit(v, e, false);
    html::set_element_value(v, caption, o.groups_of(date), 0);
  } else {
    set_invalid_bit(v, e, true);
    html::set_element_value(v, caption, tool::value(), 0);
  }
}

bool date_ctl::read_date(html::view* v, html::element* e, calendar_date& rec) {
  html::element* caption = find_caption(e);
  if (!caption) return false;
  tool::value groups;
  html::get_element_value(v, caption, groups, 0);
  bool complete = false;
  if (!date_order::of_locale(e->lang().view()).read(groups, rec, complete) || !complete) return false;
  date = rec;
  return rec.is_valid();
}

bool date_ctl::set_value(html::view* v, html::element* e, const tool::value& val) {
  if (!e) return false;
  tool::handle<html::element> hold(e);
  calendar_date d = blank();
  if (val.is_date()) {
    int64_t ticks = val.get_int64();
    if (!(val.units() & tool::DT_UTC)) ticks = tool::date_time::local_to_utc(ticks);
    d = calendar_date::from_utc_ticks(ticks, tz);
  }
  show_date(v, e, d);
  return true;
}

bool date_ctl::get_value(html::view*, html::element*, tool::value& out) {
  // An empty date has no instant: undefined rather than the ticks of year 0, month 0, day 0.
  bool empty = false;
  is_empty(nullptr, empty);
  out = empty ? tool::value() : tool::value::make_date(date.to_ticks(), tool::DT_UTC);
  return true;
}

bool date_ctl::is_empty(html::element*, bool& out) {
  out = !date.year || !date.month || !date.day;
  return true;
}

bool date_ctl::on_script_call(html::view* v, html::element* e, tool::chars name, int argc, const tool::value*,
                              tool::value& result) {
  if (!e || argc != 0) return false;
  tool::handle<html::element> hold(e);
  if (name == tool::chars("now") || name == tool::chars("today")) {
    show_date(v, e, calendar_date::today(tz));
    result = tool::value(true);
    return true;
  }
  if (name == tool::chars("showPopup")) {
    result = tool::value(open_popup(v, e));
    return true;
  }
  return false;
}

// ---- The popup

html::element* date_ctl::find_popup(html::element* e) {
  if (!e) return nullptr;
  return html::search_below(e, nullptr, true, [](html::element* c) { return c->tag_id() == html::tag::t_popup; });
}

void date_ctl::show_popup(html::view* v, html::element* e) {
  if (!v || !e) return;
  tool::handle<html::element> hold(e);
  tool::handle<html::element> popup(find_popup(e));
  if (!popup) {
    calendar_date known = blank();
    read_date(v, e, known);
    popup = new html::element(uint32_t(html::tag::t_popup));
    e->append(popup, v);
    tool::handle<html::element> widget(new html::element(uint32_t(html::tag::t_widget)));
    widget->attributes.set(html::attribute_names::a_type, tool::wstring(u"calendar"));
    if (known.year) {
      std::string text = known.value_text();
      tool::wstring w;
      for (char c : text) w += char16_t(c);
      widget->attributes.set(html::attribute_names::a_value, w);
    }
    popup->append(widget, v);
  }
  saved_date = blank();
  read_date(v, e, saved_date);
  forward_focus(v, e, false, focus_by_code);
  if (popup->state & html::state_popup) return;
  v->show_popup(popup, e, popup_mode, popup_placement, {0, 0}, popup_kind);
  html::element* widget = popup->first_element_child();
  if (!widget) return;
  tool::handle<html::element> held(widget);
  if (saved_date.is_valid())
    html::set_element_value(v, widget, tool::value::make_date(saved_date.to_ticks(), tool::DT_UTC), 0);
  v->set_focus_element(widget, focus_by_code);
}

void date_ctl::hide_popup(html::view* v, html::element* e) {
  html::element* popup = find_popup(e);
  if (!v || !popup || !(popup->state & html::state_popup)) return;
  tool::handle<html::element> hold(popup);
  v->close_popup(popup, false);
  // Hidden at once, so that a Tab on its way leaves the calendar out of the tab order.
  popup->restyle_now(v);
}

// ---- Events

void date_ctl::forward_focus(html::view* v, html::element* e, bool gained, uint32_t cause) {
  forward_focus_to_masked_caption(v, find_caption(e), gained, cause);
}

bool date_ctl::on_behavior_event(html::view* v, html::element* e, html::event_behavior& evt) {
  if (!e) return false;
  html::element* target = evt.target.ptr();
  if (!target) return false;
  tool::handle<html::element> hold(e);
  html::element* caption = find_caption(e);
  if (evt.code_word == step_request_code && target == caption) {
    tool::value groups = evt.data();
    int group = int(evt.reason() & 0xFFFF);
    int kind = int(int16_t(evt.reason() >> 16));
    if (!date_order::of_locale(e->lang().view()).step(groups, group, kind)) return true;
    evt.set_data(groups);
    return true;
  }
  if (evt.code_word == html::EDIT_VALUE_CHANGED && target == caption) {
    bool empty = false;
    is_empty(e, empty);
    if (empty) {
      date = blank();
      return false;
    }
    calendar_date rec = blank();
    bool valid = read_date(v, e, rec);
    date = rec;
    if (valid)
      html::clear_state(e, v, html::state_invalid);
    else
      html::set_state(e, v, html::state_invalid);
    if (v) {
      html::event_behavior changed(e, e, html::SELECT_VALUE_CHANGED, edited_reason);
      v->queue_event(changed, false);
    }
    return true;
  }
  html::element* popup = find_popup(e);
  if (evt.code_word == (html::SELECT_VALUE_CHANGED | html::SINKING) && popup && target == popup->first_element_child()) {
    tool::handle<html::element> calendar(target);
    evt.target = e;
    if (!is_readonly(e)) {
      if (html::element* cell = html::select_first(v, calendar, tool::wchars(u"td:current"), false, false)) {
        calendar_date d = blank();
        if (d.parse(cell->attributes.get(html::attribute_names::a_value).view())) show_date(v, e, d);
      }
    }
    if (evt.reason() != 0) return false;
    if (v) {
      html::event_behavior close(popup, popup, html::CLOSE_POPUP, 0);
      v->queue_event(close, false);
      v->set_focus_element(e, focus_by_code);
    }
    forward_focus(v, e, true, focus_by_code);
    return false;
  }
  return false;
}

bool date_ctl::on_command(html::view* v, html::element* e, html::event_command& evt) {
  return forward_command_to_caption(v, e, evt);
}

bool date_ctl::on_focus(html::view* v, html::element* e, html::event_focus& evt) {
  if (!e) return false;
  tool::handle<html::element> hold(e);
  if (evt.code_word == html::FOCUS_IN) {
    forward_focus(v, e, true, evt.cause);
    return true;
  }
  if (evt.code_word == html::FOCUS_OUT) {
    if (!in_or_at(evt.target.ptr(), e)) hide_popup(v, e);
    forward_focus(v, e, false, evt.cause);
    return true;
  }
  return false;
}

bool date_ctl::on_key(html::view* v, html::element* e, html::event_key& evt) {
  if (!v || !e || evt.is_sinking()) return false;
  tool::handle<html::element> hold(e);
  html::element* popup = find_popup(e);
  bool down = evt.code_word == html::KEY_DOWN;
  if (popup && (popup->state & html::state_popup) && popup->first_element_child()) {
    tool::handle<html::element> calendar(popup->first_element_child());
    if (down && (evt.key_code() == vk_return || evt.key_code() == vk_tab)) {
      hide_popup(v, e);
      forward_focus(v, e, true, focus_by_code);
      v->set_focus_element(e, focus_forward);
      return evt.key_code() == vk_return;
    }
    if (down && evt.key_code() == vk_escape) {
      hide_popup(v, e);
      show_date(v, e, saved_date);
      forward_focus(v, e, true, focus_by_code);
      return true;
    }
    // A key that came through the calendar has been there already.
    if (in_or_at(evt.target.ptr(), calendar)) return false;
    return html::deliver_key(v, calendar, evt);
  }
  if (down && (evt.key_code() == vk_return || (evt.key_code() == vk_down && (evt.keyboard_state() & key_ctrl)))) {
    show_popup(v, e);
    return true;
  }
  tool::handle<html::element> caption(find_caption(e));
  if (!caption || !html::deliver_key(v, caption, evt)) return false;
  calendar_date rec = blank();
  read_date(v, e, rec);
  date = rec;
  return true;
}

bool date_ctl::on_mouse(html::view* v, html::element* e, html::event_mouse& evt) {
  if (!v || !e) return false;
  uint32_t code = evt.code_word & ~html::HANDLED;
  html::element* target = evt.target.ptr();
  if ((code == html::MOUSE_DOWN || code == html::MOUSE_DCLICK) && !(e->state & html::state_owns_popup)) {
    html::element* button = child_with_tag(e, html::tag::t_button);
    if (button && in_or_at(target, button)) {
      tool::handle<html::element> hold(e);
      show_popup(v, e);
      return true;
    }
  }
  html::element* caption = find_caption(e);
  if (evt.code_word == (html::MOUSE_DOWN | html::SINKING) && caption && in_or_at(target, caption)) {
    tool::handle<html::element> hold(e);
    v->set_focus_element(e, focus_by_pointer);
    forward_focus(v, e, true, focus_by_pointer);
  }
  return false;
}

// ---- Maker

tool::handle<html::ctl> make_date(html::element*) { return tool::handle<html::ctl>(new date_ctl()); }

void register_date_maker() {
  html::set_behavior_maker(tool::chars("date"), make_date);
  html::ensure_maker_factory(tool::chars("date"));
}

}  // namespace html::behavior
