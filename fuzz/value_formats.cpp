// Fuzz target: the calendar's day texts and steps, the output field's formatters and a calendar
// on a laid-out page. Day texts from the input are parsed and stepped by months, years and days;
// a parsed day that claims success is a real date, and every step that is taken keeps a real date
// real, its month within 1..12 and its year within the calendar's years. Date and time texts are
// parsed as the date and time inputs read them, and group values from the input are stepped
// through the masks built for a locale: a mask has its groups, a stepped date group stays within
// its bounds (years 0..9999), a time read back from a step is in range, and an in-range time
// shown and read back is itself. Formatter runs take a
// "type", a "-format" text (a record's map body or a date picture), a "timezone" text, a locale
// name and a value (a text, an int, a float, a date) from the input: the result stays within a
// bound and the flags are 0, 1 or "leave". A calendar page made from input attributes ("value",
// "mode", "timezone", "firstdayofweek", "lang") is driven by keys, wheel turns, clicks on cells,
// texts, date values, mode names and script steps; after each, at most one cell is current, a
// real cursor stays within the calendar's years, and the grid has its 42 or 12 cells.
//
// Input: byte 0 picks the part (modulo 4): 0 day texts, 1 formatters, 2 the calendar page, 3 date
// and time texts and masks.
//   0: repeated: a text, then step bytes (kind, signed count) until a zero kind byte.
//   1: repeated: type byte, format text, timezone text, locale byte (or text), value kind byte and
//      the value (a text, an i32, a double or an i64 of ticks with a flag byte).
//   2: attribute texts (value, mode, timezone, firstdayofweek) and a locale byte, then operations,
//      each an opcode byte (modulo 7): 0 key (code and state bytes), 1 wheel (i16 delta, target
//      byte), 2 click on a cell (index byte), 3 set_text (a text), 4 a date value (i64, flag
//      byte), 5 a mode name (table byte or a text), 6 a script step (i16).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_controls.h"
#include "fuzz/input_reader.h"
#include "gool/d2d/application.h"
#include "html/behaviors/calendar_ctl.h"
#include "html/behaviors/date_ctl.h"
#include "html/behaviors/output_ctl.h"
#include "html/behaviors/time_ctl.h"
#include "html/css/selector_queries.h"
#include "html/css/tag_default_styles.h"
#include "html/dom/attribute_names.h"
#include "html/dom/document.h"
#include "html/dom/element.h"
#include "html/dom/tags.h"
#include "html/view/event.h"
#include "html/view/offscreen_view.h"
#include "tool/date_time.h"

namespace {

using html::behavior::calendar_ctl;
using html::behavior::calendar_date;

constexpr const char* types[] = {"", "text", "enum", "integer", "decimal", "currency", "date", "date-local", "time",
                                 "time-local", "other"};
constexpr const char16_t* locales[] = {u"", u"en-US", u"de-DE", u"fr-FR", u"ja-JP", u"ar-EG", u"xx-YY", u"he",
                                       u"zh-Hans-CN", u"en-GB"};
constexpr const char* modes[] = {"days", "months", "years", "century", "weeks", ""};
constexpr uint32_t keys[] = {13, 33, 34, 35, 36, 37, 38, 39, 40, 9, 65};
constexpr size_t result_bound = 1024;
constexpr int operation_count = 7;

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "value_formats: %s\n", what);
  std::abort();
}

tool::wstring text_of(fuzz_input::reader& in) {
  std::vector<char16_t> units = in.text();
  return tool::wstring(tool::wchars(units.data(), units.size()));
}

std::string narrow(const tool::wstring& w) {
  std::string out;
  for (char16_t c : w.view()) out += (c > 0x20 && c < 0x7F && c != '\'' && c != '"' && c != '<' && c != '>') ? char(c) : '_';
  return out;
}

tool::wstring locale_of(fuzz_input::reader& in) {
  uint8_t b = in.byte();
  return b < std::size(locales) ? tool::wstring(tool::wchars(locales[b])) : text_of(in);
}

void check_real(const calendar_date& d, const char* what) {
  if (!d.is_valid()) fail(what);
  if (d.month < 1 || d.month > 12 || d.year < calendar_date::first_year || d.year > calendar_date::last_year) fail(what);
}

void day_texts(fuzz_input::reader& in) {
  while (in.more()) {
    calendar_date d;
    d.tz = int64_t(in.number<int16_t>()) * tool::date_time::ticks_per_minute;
    tool::wstring text = text_of(in);
    bool ok = d.parse(text.view());
    if (ok && d.day != 0 && !d.is_valid()) fail("a parse that succeeded gave no real date");
    if (ok && (d.month < 1 || d.month > 12)) fail("a parse that succeeded gave a month outside 1..12");
    if (d.is_valid() && (d.to_ticks() != d.midnight() - d.tz)) fail("ticks are not midnight less the zone");
    while (uint8_t kind = in.byte()) {
      int n = in.number<int16_t>();
      bool was_real = d.is_valid() && d.year >= calendar_date::first_year && d.year <= calendar_date::last_year;
      calendar_date before = d;
      bool moved = kind % 3 == 0 ? d.add_months(n) : kind % 3 == 1 ? d.add_years(n) : d.add_days(n);
      if (!moved && !d.same_day(before)) fail("a refused step changed the day");
      if (moved && was_real) check_real(d, "a step left a real date unreal or out of range");
    }
  }
}

void formatters(fuzz_input::reader& in) {
  while (in.more()) {
    const char* type = types[in.byte() % std::size(types)];
    html::behavior::format_context ctx;
    ctx.format = text_of(in);
    tool::wstring zone = text_of(in);
    ctx.lang = locale_of(in);
    ctx.placeholder = tool::wstring(u"none");
    tool::handle<html::element> e(new html::element(uint32_t(html::tag::t_output)));
    if (!zone.is_empty()) e->attributes.set(html::attribute_name_to_id(tool::chars("timezone")), zone);
    tool::value val;
    switch (in.byte() % 5) {
      case 0: val = tool::value(text_of(in)); break;
      case 1: val = tool::value(in.number<int32_t>()); break;
      case 2: val = tool::value(in.number<double>()); break;
      case 3: {
        int64_t ticks = in.number<int64_t>();
        val = tool::value::make_date(ticks, in.byte());
        break;
      }
      default: break;
    }
    tool::wstring out = html::behavior::format_output_value(e, tool::wstring(tool::chars(type)).view(), val, ctx);
    if (out.size() > result_bound) fail("a formatted value past its bound");
    for (int32_t flag : {ctx.invalid, ctx.negative})
      if (flag != 0 && flag != 1 && flag != html::behavior::format_context::leave) fail("a flag outside 0, 1, leave");
  }
}

void check_calendar(html::view* v, html::element* e, calendar_ctl* c) {
  tool::array<tool::handle<html::element>> cells, marked;
  html::select_all(v, cells, e, tool::wchars(u"td"));
  html::select_all(v, marked, e, tool::wchars(u"td:current"));
  if (marked.size() > 1) fail("more than one current cell");
  size_t want = c->mode == calendar_ctl::mode_days ? 42 : 12;
  if (cells.size() != want) fail("the grid lost cells");
  if (c->cursor.is_valid() && (c->cursor.year < calendar_date::first_year || c->cursor.year > calendar_date::last_year))
    fail("a real cursor outside the calendar's years");
  if (c->mode < 0 || c->mode >= calendar_ctl::mode_count) fail("mode out of range");
}

void calendar_page(fuzz_input::reader& in) {
  html::behavior::register_calendar_maker();
  std::string value = narrow(text_of(in)), mode = narrow(text_of(in)), zone = narrow(text_of(in)),
              first = narrow(text_of(in)), lang = narrow(locale_of(in));
  std::string page =
      "<html><head><style>widget { behavior: calendar; display: block; width: max-content }"
      " caption, footer { display: block } caption > div { display: inline-block; min-width: 10px; height: 10px }"
      " td, th { width: 24px; height: 14px }</style></head><body style='margin:0'><widget type=calendar id=c value='" +
      value + "' mode='" + mode + "' timezone='" + zone + "' firstdayofweek='" + first + "' lang='" + lang +
      "'></widget></body></html>";
  tool::handle<html::offscreen_view> view = fuzz_controls::new_view();
  html::current_view_scope scope(view);
  if (!view->load_html(tool::bytes(reinterpret_cast<const tool::byte*>(page.data()), page.size()),
                       tool::chars("file:///fuzz/calendar.htm")))
    return;
  auto lay = [&] {
    view->do_idle_now();
    view->flush_updates_now();
    view->current_document()->layout_at_size(view, {400, 300});
  };
  lay();
  tool::handle<html::element> e(view->current_document()->element_by_id(tool::wchars(u"c")));
  auto* c = e ? dynamic_cast<calendar_ctl*>(e->find_behavior(tool::chars("calendar"))) : nullptr;
  if (!c) fail("no calendar");
  tool::handle<html::ctl> hold(c);
  view->set_focus_element(e, 0);
  check_calendar(view, e, c);
  auto cell_point = [&](uint8_t index) {
    tool::array<tool::handle<html::element>> all;
    html::select_all(view, all, e, tool::wchars(u"td, th, caption > div, div.today"));
    if (all.is_empty()) return gool::geom::point_t<int>{2, 2};
    return fuzz_controls::inside(view, all[index % all.size()], 2);
  };
  while (in.more()) {
    switch (in.byte() % operation_count) {
      case 0: {
        uint32_t code = keys[in.byte() % std::size(keys)];
        uint32_t state = in.byte() & 0x23;
        fuzz_controls::press_key(view, code, state);
        break;
      }
      case 1: {
        int16_t delta = in.number<int16_t>();
        gool::geom::point_t<int> at = cell_point(in.byte());
        view->on_mouse_raw(html::MOUSE_MOVE, 0, 0, at);
        view->on_mouse_raw(html::MOUSE_WHEEL, uint32_t(uint16_t(delta)), 0, at);
        break;
      }
      case 2: {
        gool::geom::point_t<int> at = cell_point(in.byte());
        view->on_mouse_raw(html::MOUSE_MOVE, 0, 0, at);
        view->on_mouse_raw(html::MOUSE_DOWN, 1, 1, at);
        view->on_mouse_raw(html::MOUSE_UP, 1, 1, at);
        break;
      }
      case 3: c->set_text(view, e, text_of(in).view()); break;
      case 4: {
        int64_t ticks = in.number<int64_t>();
        c->set_value(view, e, tool::value::make_date(ticks, in.byte()));
        break;
      }
      case 5: {
        uint8_t b = in.byte();
        tool::wstring name = b < std::size(modes) ? tool::wstring(tool::chars(modes[b])) : text_of(in);
        c->set_mode_name(name.view());
        break;
      }
      default: c->step_cells(in.number<int16_t>()); break;
    }
    lay();
    check_calendar(view, e, c);
  }
}

// An item of a group list: undefined, a number, or one of the two marker texts.
tool::value group_item(fuzz_input::reader& in, const html::behavior::time_layout& l) {
  uint8_t kind = in.byte();
  if (kind % 4 == 0) return tool::value();
  if (kind % 4 == 3) return tool::value(kind & 4 ? l.pm : l.am);
  return tool::value(int32_t(in.number<int16_t>()));
}

constexpr int step_kinds[] = {-2, -1, 1, 2};

void date_time_texts(fuzz_input::reader& in) {
  using html::behavior::clock_time;
  using html::behavior::date_order;
  using html::behavior::time_layout;
  tool::wstring locale = locale_of(in);
  date_order order = date_order::of_locale(locale.view());
  time_layout clock = time_layout::of(locale.view(), in.byte() & 1);
  if (order.mask().size() != 5) fail("a date mask without its five items");
  size_t time_groups = (clock.seconds ? 3 : 2) + (clock.clock_24 ? 0 : 1);
  size_t time_items = time_groups * 2 - 1;
  if (clock.mask().size() != time_items) fail("a time mask without its groups");
  while (in.more()) {
    calendar_date d;
    if (d.parse(text_of(in).view()) && d.day && !d.is_valid()) fail("a date text read as no real date");
    clock_time t;
    html::behavior::parse_time(text_of(in).view(), t);
    tool::value groups = tool::value::make_array();
    for (size_t i = 0; i < std::max<size_t>(3, time_groups); ++i) groups.push(group_item(in, clock));
    int group = in.byte() % 5;
    int kind = step_kinds[in.byte() % 4];

    // Date groups: three items; a step changes only its own group and keeps it in bounds.
    tool::value three = tool::value::make_array();
    for (size_t i = 0; i < 3; ++i) three.push(groups.get_item(i).is_string() ? tool::value() : groups.get_item(i));
    tool::value stepped = three;
    if (order.step(stepped, group, kind)) {
      if (stepped.size() != 3) fail("a date step changed the number of groups");
      int32_t n = stepped.get_item(size_t(group)).get_int(-1);
      int32_t hi = group == order.year_index() ? html::behavior::date_ctl::max_year : group == order.month_index() ? 12 : 31;
      int32_t lo = group == order.year_index() ? 0 : 1;
      if (n < lo || n > hi) fail("a date step left its group out of bounds");
      for (size_t i = 0; i < 3; ++i)
        if (int(i) != group && !tool::value::equal(stepped.get_item(i), three.get_item(i)))
          fail("a date step changed another group");
    }

    // Time groups: a step that is taken writes an in-range time; an in-range time shows and
    // reads back as itself.
    tool::value times = tool::value::make_array();
    for (size_t i = 0; i < time_groups; ++i) times.push(groups.get_item(i));
    if (clock.step(times, group, kind) && !clock.parse_groups(times).in_range()) fail("a time step left the range");
    if (t.in_range()) {
      clock_time back = clock.parse_groups(clock.groups_of(t));
      if (!clock.seconds) t.second = 0;
      if (back.hour != t.hour || back.minute != t.minute || back.second != t.second)
        fail("a time shown and read back changed");
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_input::reader in{data, size};
  switch (in.byte() % 4) {
    case 0: day_texts(in); break;
    case 1: formatters(in); break;
    case 2: calendar_page(in); break;
    default: date_time_texts(in); break;
  }
  return 0;
}
