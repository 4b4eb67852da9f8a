// The calendar views' shared parts (the parent's events, cells found by selectors, the caption and
// footer, rendering and selecting) and the day view: the month grid from the first day of the
// week, its in-place update when only the month changes, clicks, moves and month and year steps.
#include "html/behaviors/calendar_views.h"

#include <cstdio>

#include "html/behaviors/element_param.h"
#include "html/css/selector_queries.h"
#include "html/dom/attribute_names.h"
#include "html/dom/element.h"
#include "html/dom/element_states.h"
#include "html/dom/state_bits.h"
#include "html/dom/tags.h"
#include "html/dom/tree_walk.h"
#include "html/view/event.h"
#include "html/view/event_classes.h"
#include "html/view/view.h"
#include "html/view/view_markup.h"
#include "tool/async/date_format.h"
#include "tool/async/locale_info.h"
#include "tool/date_time.h"
#include "tool/utf8.h"

namespace html::behavior {

namespace {

constexpr int week_days = 7;
constexpr int grid_rows = 6;
constexpr int max_steps_back = 35;
constexpr int reason_navigation = 2;
constexpr int zoom_one = 1, zoom_two = 2;
constexpr size_t weekday_name_limit = 3;
constexpr int saturday = 5, sunday = 6;
// 2024-01-01 was a Monday: its week gives the weekday names.
constexpr int monday_year = 2024;

// No system string table holds the caption here.
constexpr char16_t today_caption[] = u"Today";

tool::wstring wide(const char* s) { return tool::from_utf8(tool::chars(s)); }

html::element* query(html::view* v, html::element* e, const std::string& selector) {
  tool::wstring w = wide(selector.c_str());
  return html::select_first(v, e, w.view(), false, false);
}

bool has_class(html::element* e, const char16_t* name) { return e && e->attributes.has_class(tool::wchars(name)); }

void append_number(std::string& out, int64_t n) { out += std::to_string(n); }

int weekday_of(const calendar_date& d) { return tool::date_time::to_parts(d.midnight()).day_of_week; }

tool::wstring weekday_name(int day, tool::wchars locale) {
  int64_t ticks = tool::date_time(monday_year, 1, 1 + day).ticks;
  tool::wstring name = tool::date_time_format(ticks, tool::wchars(u"ddd"), locale);
  size_t keep = name.size() < weekday_name_limit ? name.size() : weekday_name_limit;
  // Never keep the first half of a surrogate pair alone.
  if (keep == weekday_name_limit && name.view()[keep - 1] >= 0xD800 && name.view()[keep - 1] <= 0xDBFF) --keep;
  return tool::wstring(tool::wchars(name.view().start, keep));
}

// The latest day on or before the first of the date's month that starts a week.
calendar_date grid_start(const calendar_date& d, int first_day) {
  calendar_date c = d;
  c.day = 1;
  for (int i = 0; i < max_steps_back && weekday_of(c) != first_day; ++i) c.add_days(-1);
  return c;
}

// The day cell's classes, as the markup writes them and the in-place update compares them.
std::string day_classes(const calendar_date& cell, const calendar_date& shown, const calendar_date& today) {
  std::string c = "day";
  int wd = weekday_of(cell);
  if (wd == saturday || wd == sunday) c += " off";
  if (cell.same_day(today)) c += " today";
  else if (cell.before(today)) c += " past";
  if (cell.month != shown.month || cell.year != shown.year) c += " other-month";
  return c;
}

// "day off today" as the markup's class shorthand " .day .off .today".
std::string as_shorthand(const std::string& classes) {
  std::string out;
  size_t i = 0;
  while (i < classes.size()) {
    size_t j = classes.find(' ', i);
    if (j == std::string::npos) j = classes.size();
    out += " .";
    out.append(classes, i, j - i);
    i = j + 1;
  }
  return out;
}

bool is_rtl(html::element* e) {
  if (e->state & html::state_rtl) return true;
  tool::wstring dir;
  return e->attributes.get_to(attribute_names::a_dir, dir) && dir == tool::wstring(u"rtl");
}

}  // namespace

// ---- The parent

void view_parent::zoom(html::view* v, html::element* e, int reason) {
  if (!v || !e) return;
  html::event_behavior evt(e, e, ACTIVATE_CHILD, uint32_t(reason));
  v->queue_event(evt, false);
}

void view_parent::notify_changed(html::view* v, html::element* e, int reason) {
  if (!v || !e) return;
  html::event_behavior evt(e, e, SELECT_VALUE_CHANGED, uint32_t(reason));
  v->queue_event(evt, false);
}

html::element* view_parent::find_cell(html::element* calendar, html::element* target) {
  for (html::element* t = target; t && t != calendar; t = t->parent()) {
    int tag = t->tag_id();
    if (tag == tag::t_td || tag == tag::t_th || tag == tag::t_caption) return t;
  }
  return nullptr;
}

int first_day_of_week(html::element* calendar) {
  html::element* e = calendar;
  html::element* popup = e ? e->parent() : nullptr;
  html::element* owner = popup ? popup->parent() : nullptr;
  if (e && e->tag_id() == tag::t_widget && popup && popup->tag_id() == tag::t_popup && owner &&
      owner->tag_id() == tag::t_input)
    e = owner;
  if (!e) return 0;
  tool::wstring text = html::get_element_param(e, tool::chars("-firstdayofweek"));
  int n = 0;
  bool digits = !text.is_empty() && text.size() <= 2;
  for (char16_t c : text.view()) {
    if (c < u'0' || c > u'9') digits = false;
    else n = n * 10 + (c - u'0');
  }
  if (digits && n >= 1 && n <= 7) return n - 1;
  return tool::locale_first_day_of_week(e->lang().view());
}

// ---- Shared operations

void time_view::activate_cell(html::view* v, html::element* e, html::element* cell, int reason) {
  if (!cell || !cell->attributes.has_class(wide(cell_class()).view())) return;
  select(v, e, cell_date(cell), reason);
}

calendar_date time_view::cell_date(html::element* cell) const {
  calendar_date d;
  d.tz = parent->cursor.tz;
  tool::wstring value;
  if (cell) cell->attributes.get_to(attribute_names::a_value, value);
  d.parse(value.view());
  return d;
}

void time_view::select(html::view* v, html::element* e, const calendar_date& d, int reason) {
  if (!e) return;
  if (html::element* was = query(v, e, "td:current")) html::clear_state(was, v, html::state_current);
  parent->cursor = d;
  std::string selector = "td[value='" + cell_key(d) + "']";
  html::element* cell = query(v, e, selector);
  if (!cell) return;
  html::set_state(cell, v, html::state_current);
  if (reason != reason_silent) parent->notify_changed(v, e, reason);
}

void time_view::rerender(html::view* v, html::element* e, const calendar_date& d) {
  if (!e) return;
  calendar_date shown = d.is_valid() ? d : calendar_date::today(d.tz);
  shown.tz = d.tz;
  std::string markup;
  render(v, e, shown, markup);
  tool::handle<html::element> hold(e);
  html::set_element_html(v, hold, tool::bytes(reinterpret_cast<const tool::byte*>(markup.data()), markup.size()), 0,
                         tool::chars());
}

void time_view::render_caption(html::element* e, std::string& out, const calendar_date& d) {
  const char* prev = "<div.prev.nav></div>";
  const char* next = "<div.next.nav></div>";
  bool rtl = is_rtl(e);
  out += "<caption>";
  out += rtl ? next : prev;
  render_title(e, out, d);
  out += rtl ? prev : next;
  out += "</caption>";
}

void time_view::render_footer(html::element* e, std::string& out) {
  calendar_date today = calendar_date::today(parent->cursor.tz);
  tool::wstring shown = tool::date_time_format_locale(today.midnight(), 0, tool::DT_HAS_DATE, e->lang().view());
  out += "<footer><label>";
  append_escaped(out, tool::wchars(today_caption));
  out += ":</label><div.today>";
  append_escaped(out, shown.view());
  out += "</div></footer>";
}

// ---- The day view

void day_view::render_title(html::element* e, std::string& out, const calendar_date& d) {
  out += "<div .month .button month=";
  append_number(out, d.month);
  out += " >";
  append_escaped(out, d.month_name(e->lang().view()).view());
  out += "</div><div .year .button>";
  append_number(out, d.year);
  out += "</div>";
}

void day_view::render(html::view*, html::element* e, const calendar_date& d, std::string& out) {
  tool::wstring lang = e->lang();
  int first = first_day_of_week(e);
  calendar_date today = calendar_date::today(d.tz);
  render_caption(e, out, d);
  out += "<table><tbody><tr>";
  for (int i = 0; i < week_days; ++i) {
    out += "<th .weekday>";
    append_escaped(out, weekday_name((first + i) % week_days, lang.view()).view());
    out += "</th>";
  }
  out += "</tr>";
  calendar_date cell = grid_start(d, first);
  for (int row = 0; row < grid_rows; ++row) {
    out += "<tr>";
    for (int col = 0; col < week_days; ++col) {
      out += "<td";
      out += as_shorthand(day_classes(cell, d, today));
      out += " value=";
      out += cell.value_text();
      out += " >";
      append_number(out, cell.day);
      out += "</td>";
      if (cell.month == d.month && cell.year == d.year) last_day = cell.day;
      cell.add_days(1);
    }
    out += "</tr>";
  }
  out += "</tbody></table>";
  render_footer(e, out);
}

void day_view::update(html::view* v, html::element* e, const calendar_date& given) {
  if (!e) return;
  calendar_date d = given.is_valid() ? given : calendar_date::today(given.tz);
  calendar_date cell = grid_start(d, first_day_of_week(e));
  calendar_date today = calendar_date::today(d.tz);
  tool::handle<html::element> hold(e);
  if (html::element* m = query(v, e, "div.button.month")) m->set_text(d.month_name(e->lang().view()).view(), v);
  if (html::element* y = query(v, e, "div.button.year")) y->set_text(tool::wstring::format(u"%d", d.year).view(), v);
  for (int i = 0; i < grid_rows; ++i) {
    html::element* row = query(v, e, "tr:nth-child(" + std::to_string(i + 2) + ")");
    if (!row || row->element_child_count() < grid_rows) return;
    for (int c = 0; c < row->child_count(); ++c) {
      html::element* td = as_element(row->child(c));
      if (!td) continue;
      td->set_attribute_in_view(v, attribute_names::a_value, wide(cell.value_text().c_str()));
      td->set_text(tool::wstring::format(u"%d", cell.day).view(), v);
      tool::wstring classes = wide(day_classes(cell, d, today).c_str());
      if (td->attributes.get(attribute_names::a_class) != classes) td->set_attribute_in_view(v, attribute_names::a_class, classes);
      if (cell.month == d.month && cell.year == d.year) last_day = cell.day;
      cell.add_days(1);
    }
  }
  html::event_behavior evt(e, e, UI_STATE_CHANGED, 0);
  if (v) v->send_event(evt);
}

void day_view::move_by(html::view* v, html::element* e, int n, int reason) {
  calendar_date d = parent->cursor;
  if (!d.add_days(n)) return;
  if (d.month != parent->cursor.month || d.year != parent->cursor.year) update(v, e, d);
  select(v, e, d, reason);
}

void day_view::step_months(html::view* v, html::element* e, int months, int reason) {
  calendar_date d = parent->cursor;
  if (!d.is_valid()) d = calendar_date::today(d.tz);
  if (!d.add_months(months)) return;
  update(v, e, d);
  select(v, e, d, reason);
}

void day_view::step_small(html::view* v, html::element* e, int sign, int reason) {
  step_months(v, e, sign < 0 ? -1 : 1, reason);
}

void day_view::step_big(html::view* v, html::element* e, int sign, int reason) {
  step_months(v, e, sign < 0 ? -12 : 12, reason);
}

void day_view::select_last(html::view* v, html::element* e, int reason) {
  calendar_date d = parent->cursor;
  d.day = last_day;
  select(v, e, d, reason);
}

void day_view::select_first(html::view* v, html::element* e, int reason) {
  calendar_date d = parent->cursor;
  d.day = 1;
  select(v, e, d, reason);
}

void day_view::on_click(html::view* v, html::element* e, html::element* cell, html::element* target, int reason) {
  if (has_class(target, u"prev") && has_class(target, u"nav")) return step_months(v, e, -1, reason_navigation);
  if (has_class(target, u"next") && has_class(target, u"nav")) return step_months(v, e, 1, reason_navigation);
  if (!cell) return;
  if (cell->attributes.has_class(tool::wchars(u"day"))) return select(v, e, cell_date(cell), reason);
  if (cell->tag_id() == tag::t_caption) {
    bool on_year = has_class(target, u"year") || (target && has_class(target->parent(), u"year"));
    parent->zoom(v, e, on_year ? zoom_two : zoom_one);
  }
}

}  // namespace html::behavior
