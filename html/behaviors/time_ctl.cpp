// The time input: the mask for the locale's clock, the time shown in and read from the caption,
// group steps that carry between the fields, the plus and minus buttons as step keys, the default
// group on focus and the named call "now".
#include "html/behaviors/time_ctl.h"

#include "html/behaviors/calendar_date.h"
#include "html/behaviors/element_param.h"
#include "html/behaviors/numeric_caption.h"
#include "html/css/selector_queries.h"
#include "html/dom/attribute_names.h"
#include "html/dom/element.h"
#include "html/dom/state_bits.h"
#include "html/dom/tags.h"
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
constexpr uint32_t focus_by_pointer = 1;
constexpr uint32_t vk_up = 38, vk_down = 40;
constexpr int max_digits = 9;  // a longer field does not convert
// Steps compose the time on this day, so that fields carry into each other and nowhere else.
constexpr int step_year = 2000;

tool::value text_value(const char16_t* s) { return tool::value(tool::wstring(s)); }

tool::value integer_group(const char16_t* cls, int32_t min, int32_t max, bool leading_zero) {
  tool::value g;
  g.set_item(text_value(u"type"), text_value(u"integer"));
  g.set_item(text_value(u"class"), text_value(cls));
  g.set_item(text_value(u"min"), tool::value(min));
  g.set_item(text_value(u"max"), tool::value(max));
  g.set_item(text_value(u"width"), tool::value(2));
  g.set_item(text_value(u"leading-zero"), tool::value(leading_zero));
  return g;
}

bool is_space(char16_t c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Scans "%d:%d:%d" as the C scanner does; answers how many numbers converted.
int scan_clock(tool::wchars text, int32_t (&fields)[3]) {
  size_t i = 0, n = text.size();
  int converted = 0;
  while (converted < 3) {
    if (converted > 0) {
      if (i >= n || text[i] != u':') break;
      ++i;
    }
    while (i < n && is_space(text[i])) ++i;
    bool negative = false;
    if (i < n && (text[i] == u'-' || text[i] == u'+')) negative = text[i++] == u'-';
    size_t start = i;
    int32_t number = 0;
    while (i < n && text[i] >= u'0' && text[i] <= u'9' && i - start < size_t(max_digits)) number = number * 10 + (text[i++] - u'0');
    if (i == start || (i < n && text[i] >= u'0' && text[i] <= u'9')) break;
    fields[converted++] = negative ? -number : number;
  }
  return converted;
}

// The hour of a 12-hour group value and its marker: 12 counts as 0, the PM mark adds 12.
int32_t hour_of_marker(int32_t hour12, const tool::value& mark, const time_layout& l) {
  if (!mark.is_string()) return hour12;
  int32_t h = hour12 == 12 ? 0 : hour12;
  return mark.to_string() == l.pm ? h + 12 : h;
}

}  // namespace

// ---- Parsing

bool parse_time(tool::wchars text, clock_time& t) {
  if (text == tool::wchars(u"now")) {
    tool::date_time::parts p = tool::date_time::to_parts(tool::date_time::now() + t.tz);
    t.hour = p.hour, t.minute = p.minute, t.second = p.second;
    return true;
  }
  int32_t fields[3] = {t.hour, t.minute, 0};
  int n = scan_clock(text, fields);
  if (n < 2) return false;
  t.hour = fields[0], t.minute = fields[1], t.second = n == 3 ? fields[2] : 0;
  return true;
}

// ---- The layout

time_layout time_layout::of(tool::wchars locale, bool seconds) {
  time_layout l;
  int clock_24 = 1, mark_first = 0;
  tool::locale_time_format_info(locale, clock_24, mark_first, l.am, l.pm);
  l.clock_24 = clock_24 != 0;
  l.mark_position = mark_first;
  l.seconds = seconds;
  if (l.am.is_empty()) l.am = tool::wstring(u"AM");
  if (l.pm.is_empty()) l.pm = tool::wstring(u"PM");
  return l;
}

tool::value time_layout::mask() const {
  tool::value m = tool::value::make_array();
  tool::value marker;
  if (!clock_24) {
    tool::value items = tool::value::make_array();
    items.push(tool::value(am));
    items.push(tool::value(pm));
    marker.set_item(text_value(u"type"), text_value(u"enum"));
    marker.set_item(text_value(u"class"), text_value(u"ampm"));
    marker.set_item(text_value(u"items"), items);
  }
  if (!clock_24 && mark_position == 1) {
    m.push(marker);
    m.push(text_value(u" "));
  }
  m.push(clock_24 ? integer_group(u"hour", 0, 23, false) : integer_group(u"hour", 1, 12, false));
  m.push(text_value(u":"));
  m.push(integer_group(u"minute", 0, 59, true));
  if (seconds) {
    m.push(text_value(u":"));
    m.push(integer_group(u"second", 0, 59, true));
  }
  if (!clock_24 && mark_position != 1) {
    m.push(text_value(u" "));
    m.push(marker);
  }
  return m;
}

tool::value time_layout::groups_of(const clock_time& t) const {
  tool::value a = tool::value::make_array();
  if (clock_24) {
    a.push(tool::value(t.hour));
    a.push(tool::value(t.minute));
    if (seconds) a.push(tool::value(t.second));
    return a;
  }
  if (mark_position != 0 && mark_position != 1) return tool::value();
  int32_t hour12 = t.hour % 12 == 0 ? 12 : t.hour % 12;
  tool::value mark(t.hour < 12 ? am : pm);
  if (mark_position == 1) a.push(mark);
  a.push(tool::value(hour12));
  a.push(tool::value(t.minute));
  if (seconds) a.push(tool::value(t.second));
  if (mark_position == 0) a.push(mark);
  return a;
}

clock_time time_layout::parse_groups(const tool::value& groups, int* indices) const {
  clock_time t;
  if (!groups.is_array()) return t;
  size_t fields = seconds ? 3 : 2;
  size_t first = !clock_24 && mark_position == 1 ? 1 : 0;
  size_t count = fields + (clock_24 ? 0 : 1);
  if (groups.size() != count) return t;
  if (indices)
    for (int i = 0; i < 3; ++i) indices[i] = int(first) + i;
  tool::value h = groups.get_item(first), m = groups.get_item(first + 1);
  tool::value s = seconds ? groups.get_item(first + 2) : tool::value(0);
  if (h.is_undefined()) return t;
  t.hour = h.get_int();
  if (!clock_24) t.hour = hour_of_marker(t.hour, groups.get_item(mark_position == 1 ? 0 : count - 1), *this);
  if (m.is_undefined()) return t;
  t.minute = m.get_int();
  if (s.is_undefined()) return t;
  t.second = s.get_int();
  return t;
}

bool time_layout::step(tool::value& groups, int group, int kind) const {
  int indices[3] = {-1, -1, -1};
  clock_time t = parse_groups(groups, indices);
  int field = group == indices[0] ? 0 : group == indices[1] ? 1 : group == indices[2] && seconds ? 2 : -1;
  if (field < 0) return false;
  // Unset fields (-1) carry backwards like any other value.
  tool::date_time wd(step_year, 1, 1);
  wd.set_hour(t.hour);
  wd.set_minute(t.minute);
  wd.set_second(t.second);
  tool::date_time::parts p = wd.to_parts();
  int32_t now = field == 0 ? p.hour : field == 1 ? p.minute : p.second;
  int32_t last = field == 0 ? 23 : 59;
  int32_t target = kind == -2 ? 0 : kind == 2 ? last : now + kind;
  if (field == 0) wd.set_hour(target);
  else if (field == 1) wd.set_minute(target);
  else wd.set_second(target);
  p = wd.to_parts();
  clock_time out;
  out.hour = p.hour, out.minute = p.minute, out.second = p.second;
  tool::value written = groups_of(out);
  if (written.is_undefined()) return false;
  groups = written;
  return true;
}

// ---- Attach and content

time_layout time_ctl::layout_of(html::element* e) const {
  static const int32_t no_seconds_id = html::attribute_name_to_id(tool::chars("no-seconds"));
  // Presence counts, whatever the value: an empty attribute too.
  bool no_seconds = e->attributes.has(no_seconds_id) || !html::get_element_param(e, tool::chars("-no-seconds")).is_empty();
  return time_layout::of(e->lang().view(), !no_seconds);
}

void time_ctl::build_content(html::view* v, html::element* e) {
  if (has_element_children(e, 3) && walk_starts_with(e, {html::tag::t_caption, html::tag::t_button, html::tag::t_button}))
    return;
  e->clear_children(v);
  tool::handle<html::element> caption(new html::element(uint32_t(html::tag::t_caption)));
  mark_inner_part(caption);
  e->append(caption, v);
  caption->attach_behaviors_now(v);
  tool::value mask = layout_of(e).mask();
  call_named(v, caption, "mask", 1, &mask);
  for (const char16_t* cls : {u"plus", u"minus"}) {
    tool::handle<html::element> b(new html::element(uint32_t(html::tag::t_button)));
    b->attributes.set(html::attribute_names::a_class, tool::wstring(cls));
    mark_inner_part(b);
    e->append(b, v);
  }
}

bool time_ctl::attached(html::view* v, html::element* e) {
  if (!e) return false;
  tool::handle<html::element> hold(e);
  tz = read_timezone(e);
  time.tz = tz;
  build_content(v, e);
  tool::wstring text = e->attributes.get(html::attribute_names::a_value);
  // A value that does not read leaves the control empty rather than holding a time nobody sees.
  clock_time t;
  t.tz = tz;
  if (!text.is_empty() && parse_time(text.view(), t)) show_time(v, e, t);
  html::view::update(v, e, html::update_remeasure);
  return true;
}

void time_ctl::on_lang_changed(html::view* v, html::element* e) {
  if (!e) return;
  tool::handle<html::element> hold(e);
  clock_time kept = time;
  e->clear_children(v);
  build_content(v, e);
  show_time(v, e, kept);
  html::view::update(v, e, html::update_relayout);
}

// ---- The time

void time_ctl::show_time(html::view* v, html::element* e, const clock_time& t) {
  html::element* caption = find_caption(e);
  if (!caption) return;
  tool::handle<html::element> hold(caption);
  time = t;
  time.tz = tz;
  html::set_element_value(v, caption, t.in_range() ? layout_of(e).groups_of(t) : tool::value(), 0);
}

void time_ctl::set_time(html::view* v, html::element* e, const clock_time& t) {
  show_time(v, e, t);
  time = t;
  time.tz = tz;
  if (!v) return;
  v->refresh_area(e, whole_element);
  e->reset_layout(v);
  e->ensure_measured(v);
  v->refresh_area(e, whole_element);
}

bool time_ctl::read_caption(html::view* v, html::element* e, clock_time& rec) const {
  html::element* caption = find_caption(e);
  if (!caption) return false;
  tool::value groups;
  html::get_element_value(v, caption, groups, 0);
  if (!groups.is_array()) return false;
  clock_time read = layout_of(e).parse_groups(groups);
  read.tz = rec.tz;
  rec = read;
  return rec.in_range();
}

bool time_ctl::set_value(html::view* v, html::element* e, const tool::value& val) {
  if (!e) return false;
  tool::handle<html::element> hold(e);
  clock_time t;
  t.tz = tz;
  if (val.is_date()) {
    int64_t ticks = val.get_int64();
    if (!(val.units() & tool::DT_UTC)) ticks = tool::date_time::local_to_utc(ticks);
    tool::date_time::parts p = tool::date_time::to_parts(ticks + tz);
    t.hour = p.hour, t.minute = p.minute, t.second = p.second;
  }
  set_time(v, e, t);
  return true;
}

bool time_ctl::get_value(html::view*, html::element* e, tool::value& out) {
  // An empty control has no time of day to answer.
  if (!time.in_range() || !e) {
    out = tool::value();
    return true;
  }
  calendar_date today = calendar_date::today(tz);
  int64_t local = tool::date_time(today.year, today.month, today.day, time.hour, time.minute, time.second).ticks;
  unsigned units = tool::DT_HAS_TIME | tool::DT_UTC | (layout_of(e).seconds ? tool::DT_HAS_SECONDS : 0u);
  out = tool::value::make_date(local - tz, units);
  return true;
}

bool time_ctl::is_empty(html::element*, bool& out) {
  out = !time.in_range();
  return true;
}

bool time_ctl::on_script_call(html::view* v, html::element* e, tool::chars name, int argc, const tool::value*,
                              tool::value& result) {
  if (!e || argc != 0 || name != tool::chars("now")) return false;
  tool::handle<html::element> hold(e);
  clock_time t;
  t.tz = tz;
  parse_time(tool::wchars(u"now"), t);
  set_time(v, e, t);
  result = tool::value(true);
  return true;
}

// ---- Events

void time_ctl::select_default_group(html::view* v, html::element* e, html::element* caption) {
  static const int32_t default_group_id = html::attribute_name_to_id(tool::chars("default-group"));
  tool::wstring name = e->attributes.get(default_group_id);
  if (name.is_empty()) return;
  tool::wstring selector(u"span[class^='");
  for (char16_t c : name.view())
    if (c != u'\'' && c != u'\\') selector += c;  // the name stays one quoted string
  selector += u"']";
  html::element* span = html::select_first(v, caption, selector.view(), false, false);
  if (!span) return;
  tool::value index(span->element_index());
  call_named(v, caption, "selectGroup", 1, &index);
}

void time_ctl::forward_focus(html::view* v, html::element* e, bool gained, uint32_t cause) {
  tool::handle<html::element> caption(find_caption(e));
  if (!caption) return;
  // The default group goes in only where no group was current before the focus came.
  bool had_current = gained && html::select_first(v, caption, tool::wchars(u"span:current"), false, false);
  forward_focus_to_masked_caption(v, caption, gained, cause);
  if (gained && !had_current) select_default_group(v, e, caption);
}

bool time_ctl::on_behavior_event(html::view* v, html::element* e, html::event_behavior& evt) {
  if (!e) return false;
  html::element* target = evt.target.ptr();
  if (!target) return false;
  tool::handle<html::element> hold(e);
  html::element* caption = find_caption(e);
  if (evt.code_word == (html::EDIT_VALUE_CHANGED | html::SINKING) && target == caption) {
    clock_time rec;
    rec.tz = tz;
    read_caption(v, e, rec);
    time = rec;
    if (v) {
      html::event_behavior changed(e, e, html::EDIT_VALUE_CHANGED, evt.reason());
      v->queue_event(changed, false);
    }
    return true;
  }
  if (evt.code_word == step_request_code && target == caption) {
    tool::value groups = evt.data();
    int group = int(evt.reason() & 0xFFFF);
    int kind = int(int16_t(evt.reason() >> 16));
    if (!layout_of(e).step(groups, group, kind)) return false;
    evt.set_data(groups);
    return true;
  }
  if (evt.code_word == html::BUTTON_PRESS && caption) {
    bool minus = target == e->nth_element_child(2), plus = target == e->nth_element_child(1);
    if (!minus && !plus) return false;
    tool::handle<html::element> held(caption);
    html::event_key key(caption, html::KEY_DOWN, minus ? vk_down : vk_up, 0);
    return html::deliver_key(v, caption, key);
  }
  return false;
}

bool time_ctl::on_command(html::view* v, html::element* e, html::event_command& evt) {
  return forward_command_to_caption(v, e, evt);
}

bool time_ctl::on_focus(html::view* v, html::element* e, html::event_focus& evt) {
  if (!e) return false;
  tool::handle<html::element> hold(e);
  if (evt.code_word == html::FOCUS_IN || evt.code_word == html::FOCUS_OUT) {
    forward_focus(v, e, evt.code_word == html::FOCUS_IN, evt.cause);
    return true;
  }
  return false;
}

bool time_ctl::on_key(html::view* v, html::element* e, html::event_key& evt) {
  if (!e || evt.is_sinking()) return false;
  tool::handle<html::element> caption(find_caption(e));
  if (!caption) return false;
  tool::handle<html::element> hold(e);
  html::deliver_key(v, caption, evt);
  clock_time rec;
  rec.tz = tz;
  read_caption(v, e, rec);
  if (v) v->refresh_area(e, whole_element);
  html::view::update(v, e, html::update_remeasure);
  time = rec;
  if (v) v->refresh_area(e, whole_element);
  return false;
}

bool time_ctl::on_mouse(html::view* v, html::element* e, html::event_mouse& evt) {
  if (!v || !e) return false;
  uint32_t code = evt.code_word & ~html::HANDLED;
  if (code != html::MOUSE_DOWN && code != html::MOUSE_DCLICK) return false;
  html::element* target = evt.target.ptr();
  if (!target || !target->is_inside(e, true)) return false;
  tool::handle<html::element> hold(e);
  v->set_focus_element(e, focus_by_pointer);
  html::element* caption = find_caption(e);
  if (!caption || target != caption) return false;
  forward_focus_to_masked_caption(v, caption, true, focus_by_pointer);
  return true;
}

// ---- Maker

tool::handle<html::ctl> make_time(html::element*) { return tool::handle<html::ctl>(new time_ctl()); }

void register_time_maker() {
  html::set_behavior_maker(tool::chars("time"), make_time);
  html::ensure_maker_factory(tool::chars("time"));
}

}  // namespace html::behavior
