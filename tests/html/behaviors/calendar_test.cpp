// The calendar: its days (parsing, validity, steps that keep the day within the month), the
// markup of the four views, the first day of the week, the year switcher's span changes, and the
// control's keys, clicks, drag, wheel, modes and value on a page. The time zone is pinned to a
// fixed UTC+3 so that local and UTC paths differ.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "html/behaviors/calendar_ctl.h"
#include "html/css/selector_queries.h"
#include "html/dom/attribute_names.h"
#include "html/dom/state_bits.h"
#include "html/dom/tags.h"
#include "html/dom/tree_walk.h"
#include "tests/html/behaviors/editor_page.h"
#include "tests/html/behaviors/pinned_zone.h"
#include "tool/date_time.h"

namespace {

using namespace editor_test;
using html::behavior::calendar_ctl;
using html::behavior::calendar_date;

constexpr int64_t hour = 3600 * tool::date_time::ticks_per_second;

calendar_date ymd(int y, int m, int d) {
  calendar_date c;
  c.year = y, c.month = m, c.day = d;
  return c;
}

std::string text_of(const calendar_date& d) { return d.value_text(); }

// ---- Days

TEST(CalendarDate, ParseKeepsScannedFieldsAndChecksRanges) {
  struct row {
    const char16_t* text;
    bool ok;
    const char* fields;  // year-month-day after the parse
  } rows[] = {
      {u"2024-05-17", true, "2024-05-17"},
      {u" 2024-5-7", true, "2024-05-07"},
      {u"2024-05", true, "2024-05-00"},       // two fields: the day stays 0
      {u"2024-13", false, "2024-13-00"},      // the month is out of range, the fields stay
      {u"2024-02-30", false, "2024-02-30"},   // three fields need a real date
      {u"2023-02-29", false, "2023-02-29"},
      {u"2024-02-29", true, "2024-02-29"},
      {u"2024", false, "2024-00-00"},
      {u"", false, "0000-00-00"},
      {u"x", false, "0000-00-00"},
      {u"2024 -05-17", false, "2024-00-00"},  // the dash must follow the number
      {u"99999999999-01-01", false, "0000-00-00"},
  };
  for (const row& r : rows) {
    calendar_date d;
    EXPECT_EQ(d.parse(tool::wchars(r.text)), r.ok) << narrow(tool::wchars(r.text));
    EXPECT_EQ(text_of(d), r.fields) << narrow(tool::wchars(r.text));
  }
  calendar_date t;
  t.tz = 14 * hour;
  ASSERT_TRUE(t.parse(tool::wchars(u"today")));
  EXPECT_TRUE(t.same_day(calendar_date::from_utc_ticks(tool::date_time::now(), 14 * hour)));
  ASSERT_TRUE(t.parse(tool::wchars(u"now")));
  EXPECT_TRUE(t.is_valid());
}

TEST(CalendarDate, MonthAndYearStepsKeepTheDayInsideTheTargetMonth) {
  struct row {
    calendar_date from;
    int months, years;
    const char* to;
  } rows[] = {
      {ymd(2024, 1, 31), 1, 0, "2024-02-29"},
      {ymd(2023, 1, 31), 1, 0, "2023-02-28"},
      {ymd(2024, 3, 31), -1, 0, "2024-02-29"},
      {ymd(2024, 5, 31), 1, 0, "2024-06-30"},
      {ymd(2024, 12, 15), 1, 0, "2025-01-15"},
      {ymd(2024, 1, 15), -1, 0, "2023-12-15"},
      {ymd(2024, 1, 31), 25, 0, "2026-02-28"},
      {ymd(2024, 2, 29), 0, 1, "2025-02-28"},
      {ymd(2024, 2, 29), 0, -4, "2020-02-29"},
      {ymd(2024, 5, 0), 1, 0, "2024-06-00"},  // an unset day stays unset
  };
  for (const row& r : rows) {
    calendar_date d = r.from;
    EXPECT_TRUE(r.months ? d.add_months(r.months) : d.add_years(r.years)) << text_of(r.from);
    EXPECT_EQ(text_of(d), r.to) << text_of(r.from) << " by " << r.months << " months, " << r.years << " years";
  }
  calendar_date last = ymd(9999, 12, 31);
  EXPECT_FALSE(last.add_months(1));
  EXPECT_FALSE(last.add_days(1));
  EXPECT_FALSE(last.add_years(1));
  EXPECT_EQ(text_of(last), "9999-12-31") << "a refused step changes nothing";
  calendar_date d = ymd(2024, 2, 28);
  EXPECT_TRUE(d.add_days(2));
  EXPECT_EQ(text_of(d), "2024-03-01");
}

TEST(CalendarDate, TicksAreTheUtcInstantOfTheLocalMidnight) {
  calendar_date d = ymd(2024, 5, 17);
  d.tz = 3 * hour;
  EXPECT_EQ(d.to_ticks(), tool::date_time(2024, 5, 16, 21).ticks);
  EXPECT_FALSE(ymd(2024, 0, 1).is_valid());
  EXPECT_FALSE(ymd(0, 5, 1).is_valid());
  EXPECT_FALSE(ymd(2024, 4, 31).is_valid());
}

TEST(CalendarDate, EscapingWritesEntitiesAndWholeCodePoints) {
  std::string out;
  html::behavior::append_escaped(out, tool::wchars(u"a\"&'<>\u00e9\U0001F600"));
  EXPECT_EQ(out, "a&quot;&amp;&apos;&lt;&gt;\xC3\xA9\xF0\x9F\x98\x80");
}

TEST_F(pinned_zone, TimezoneAttributeOrTheLocalOffset) {
  struct row {
    const char* markup;
    int64_t offset;
  } rows[] = {
      {"<div id=c></div>", 3 * hour},
      {"<div id=c timezone=''></div>", 3 * hour},
      {"<div id=c timezone=local></div>", 3 * hour},
      {"<div id=c timezone='+05:30'></div>", 5 * hour + 30 * 60 * tool::date_time::ticks_per_second},
      {"<div id=c timezone='-02:00'></div>", -2 * hour},
      {"<div id=c timezone=utc></div>", 0},
  };
  for (const row& r : rows) {
    editor_page p(r.markup);
    EXPECT_EQ(html::behavior::read_timezone(p.el("c")), r.offset) << r.markup;
  }
}

// ---- On a page

// Writes the calendar's notifications as "value R" and "state R".
class calendar_log : public html::ctl {
 public:
  bool on_behavior_event(html::view*, html::element*, html::event_behavior& evt) override {
    if (evt.is_sinking()) return false;
    if (evt.code() == html::SELECT_VALUE_CHANGED) log += "value " + std::to_string(int(evt.reason())) + ";";
    if (evt.code() == html::UI_STATE_CHANGED) log += "state " + std::to_string(int(evt.reason())) + ";";
    return false;
  }
  std::string log;
};

constexpr const char* calendar_rules =
    "<style>widget { display: block; behavior: calendar; width: max-content }"
    " caption, footer { display: block } caption > div { display: inline-block; min-width: 10px; height: 10px }"
    " td, th { width: 30px; height: 16px }"
    " caption > .nav::before { display: block; content: \"<\" }</style>";

struct calendar_page : editor_page {
  tool::handle<calendar_log> events{new calendar_log()};
  explicit calendar_page(const std::string& body)
      : editor_page((html::behavior::register_calendar_maker(), std::string(calendar_rules) + body)) {
    events->subscriptions = html::HANDLE_BEHAVIOR_EVENT;
    view->attach_window_handler(events);
    lay();
    take();
  }
  ~calendar_page() { view->window_handlers = nullptr; }
  calendar_ctl* cal(const char* id = "c") {
    html::element* e = el(id);
    return e ? dynamic_cast<calendar_ctl*>(e->find_behavior(tool::chars("calendar"))) : nullptr;
  }
  std::string take() {
    view->do_idle_now();
    lay();
    std::string out = events->log;
    events->log.clear();
    return out;
  }
  std::string cursor(const char* id = "c") { return cal(id)->cursor.value_text(); }
  html::element* find(const char* selector, const char* id = "c") {
    return html::select_first(view, el(id), wide(selector).view(), false, false);
  }
  // The value of the cell marked current, or "none".
  std::string current(const char* id = "c") {
    html::element* cell = find("td:current", id);
    return cell ? narrow(cell->attributes.get(html::attribute_names::a_value).view()) : "none";
  }
  std::string value_at(const char* selector) {
    html::element* cell = find(selector);
    return cell ? narrow(cell->attributes.get(html::attribute_names::a_value).view()) : "missing";
  }
  std::string classes_at(const char* selector) {
    html::element* cell = find(selector);
    return cell ? narrow(cell->attributes.get(html::attribute_names::a_class).view()) : "missing";
  }
  gool::geom::point_t<int> middle(html::element* e) {
    gool::geom::rect_t<int> box = e->border_box(view, 4);
    return {(box.left + box.right) / 2, (box.top + box.bottom) / 2};
  }
  void click(const char* selector) {
    html::element* e = find(selector);
    ASSERT_NE(e, nullptr) << selector;
    gool::geom::point_t<int> at = middle(e);
    view->on_mouse_raw(html::MOUSE_MOVE, 0, 0, at);
    view->on_mouse_raw(html::MOUSE_DOWN, 1, 1, at);
    view->on_mouse_raw(html::MOUSE_UP, 1, 1, at);
    lay();
  }
  void wheel(const char* selector, int notches) {
    html::element* e = find(selector);
    ASSERT_NE(e, nullptr) << selector;
    view->on_mouse_raw(html::MOUSE_WHEEL, uint32_t(uint16_t(int16_t(notches * 16))), 0, middle(e));
    lay();
  }
};

enum : uint32_t { k_enter = 13, k_prior = 33, k_next = 34, k_end = 35, k_home = 36, k_left = 37, k_up = 38, k_right = 39, k_down = 40 };
constexpr uint32_t shift = 2;

std::string markup_of(calendar_page& p, html::behavior::time_view& view, const calendar_date& d) {
  std::string out;
  view.render(p.view, p.el("c"), d, out);
  return out;
}

bool clock_is_past_2024() { return calendar_date::today(0).year > 2024; }

TEST(CalendarViews, DayGridOfSeptember2024FromMonday) {
  if (!clock_is_past_2024()) GTEST_SKIP() << "the goldens mark every shown day as past";
  calendar_page p("<widget type=calendar id=c lang=en-US firstdayofweek=1 value=2024-09-15></widget>");
  ASSERT_NE(p.cal(), nullptr);
  html::behavior::day_view days(p.cal());
  std::string m = markup_of(p, days, ymd(2024, 9, 15));
  EXPECT_EQ(m.substr(0, m.find("</tr>") + 5),
            "<caption><div.prev.nav></div><div .month .button month=9 >September</div><div .year .button>2024</div>"
            "<div.next.nav></div></caption><table><tbody><tr><th .weekday>Mon</th><th .weekday>Tue</th>"
            "<th .weekday>Wed</th><th .weekday>Thu</th><th .weekday>Fri</th><th .weekday>Sat</th>"
            "<th .weekday>Sun</th></tr>");
  EXPECT_NE(m.find("<tr><td .day .past .other-month value=2024-08-26 >26</td>"), std::string::npos);
  EXPECT_NE(m.find("<td .day .off .past value=2024-09-01 >1</td></tr>"), std::string::npos);
  EXPECT_NE(m.find("<td .day .off .past .other-month value=2024-10-06 >6</td></tr></tbody></table><footer>"
                   "<label>Today:</label><div.today>"),
            std::string::npos);
  EXPECT_EQ(days.last_day, 30);
  // The page's grid: 42 cells, the value's day current.
  tool::array<tool::handle<html::element>> cells;
  html::select_all(p.view, cells, p.el("c"), wide("td").view());
  EXPECT_EQ(cells.size(), 42u);
  EXPECT_EQ(p.current(), "2024-09-15");
  EXPECT_EQ(p.classes_at("td"), "day past other-month");
}

TEST(CalendarViews, MonthYearAndCenturyMarkup) {
  calendar_page p("<widget type=calendar id=c lang=en-US value=2024-05-17></widget>");
  html::behavior::month_view months(p.cal());
  std::string m = markup_of(p, months, ymd(2024, 5, 17));
  EXPECT_EQ(m.substr(0, m.find("</tr>") + 5),
            "<caption><div.prev.nav></div><div .year .button>2024</div><div.next.nav></div></caption><table><tbody>"
            "<tr><td .month value=2024-01-01 >Jan</td><td .month value=2024-02-01 >Feb</td>"
            "<td .month value=2024-03-01 >Mar</td><td .month value=2024-04-01 >Apr</td></tr>");
  EXPECT_NE(m.find("<td .month value=2024-12-01 >Dec</td></tr></tbody></table><footer>"), std::string::npos);

  html::behavior::year_view years(p.cal());
  std::string y = markup_of(p, years, ymd(2024, 5, 17));
  EXPECT_NE(y.find("<div .decade .button>2019-2030</div>"), std::string::npos);
  EXPECT_NE(y.find("<tr><td .year .other-year value=2019-05-17 >2019</td><td .year value=2020-05-17 >2020</td>"),
            std::string::npos);
  EXPECT_NE(y.find("<td .year .other-year value=2030-05-17 >2030</td></tr></tbody>"), std::string::npos);

  html::behavior::century_view century(p.cal());
  std::string c = markup_of(p, century, ymd(2024, 5, 17));
  EXPECT_NE(c.find("<div .century .button>1990-2100</div>"), std::string::npos);
  EXPECT_NE(c.find("<tr><td .decade .other-decade value=1994-05-17 >1990-<br>1999</td>"), std::string::npos);
  EXPECT_NE(c.find("value=2024-05-17 >2020-<br>2029</td>"), std::string::npos);
  EXPECT_NE(c.find("<td .decade .other-decade value=2104-05-17 >2100-<br>2109</td></tr>"), std::string::npos);

  // A February 29 cursor: the other years' cells keep the day within their February.
  p.cal()->cursor = ymd(2024, 2, 29);
  std::string leap = markup_of(p, years, ymd(2024, 2, 29));
  EXPECT_NE(leap.find("value=2023-02-28 >2023<"), std::string::npos);
  EXPECT_NE(leap.find("value=2024-02-29 >2024<"), std::string::npos);
}

TEST(CalendarViews, RightToLeftSwapsTheNavigationCells) {
  calendar_page p("<widget type=calendar id=c dir=rtl value=2024-05-17></widget>");
  html::behavior::day_view days(p.cal());
  std::string m = markup_of(p, days, ymd(2024, 5, 17));
  EXPECT_EQ(m.rfind("<caption><div.next.nav></div>", 0), 0u) << m.substr(0, 60);
  EXPECT_NE(m.find("</div><div.prev.nav></div></caption>"), std::string::npos);
}

TEST(CalendarViews, FirstDayOfWeekFromTheParameterOrTheLocale) {
  struct row {
    const char* attrs;
    int first;
  } rows[] = {
      {"lang=en-US", 6}, {"lang=de-DE", 0}, {"lang=en-US firstdayofweek=1", 0}, {"lang=en-US firstdayofweek=7", 6},
      {"lang=de-DE firstdayofweek=3", 2}, {"lang=de-DE firstdayofweek=0", 0}, {"lang=en-US firstdayofweek=8", 6},
      {"lang=en-US firstdayofweek=x", 6}, {"lang=en-US firstdayofweek='2x'", 6},
  };
  for (const row& r : rows) {
    calendar_page p(std::string("<widget type=calendar id=c ") + r.attrs + "></widget>");
    EXPECT_EQ(html::behavior::first_day_of_week(p.el("c")), r.first) << r.attrs;
  }
  // A calendar widget in a popup of a date input asks the input.
  tool::handle<html::element> input(new html::element(uint32_t(html::tag::t_input)));
  tool::handle<html::element> popup(new html::element(uint32_t(html::tag::t_popup)));
  tool::handle<html::element> widget(new html::element(uint32_t(html::tag::t_widget)));
  input->attributes.set(html::attribute_name_to_id(tool::chars("firstdayofweek")), tool::wstring(u"4"));
  widget->attributes.set(html::attribute_name_to_id(tool::chars("firstdayofweek")), tool::wstring(u"2"));
  input->append(popup, nullptr);
  popup->append(widget, nullptr);
  EXPECT_EQ(html::behavior::first_day_of_week(widget), 3);
  popup->attributes.set(html::attribute_name_to_id(tool::chars("firstdayofweek")), tool::wstring(u"1"));
  EXPECT_EQ(html::behavior::first_day_of_week(popup), 0) << "any other element asks itself";
}

TEST(CalendarViews, YearSwitcherTurnsToTheNeighbouringSpan) {
  struct row {
    int from, n;
    const char *first, *last, *current;
  } rows[] = {
      {2027, 4, "2029-05-17", "2040-05-17", "2029-05-17"},
      {2022, -4, "2009-05-17", "2020-05-17", "2020-05-17"},
      {2030, 1, "2029-05-17", "2040-05-17", "2031-05-17"},
      {2024, 1, "2019-05-17", "2030-05-17", "2025-05-17"},  // inside the span: no new grid
      {2019, -1, "2009-05-17", "2020-05-17", "2018-05-17"},
  };
  for (const row& r : rows) {
    calendar_page p("<widget type=calendar id=c mode=years value=" + std::to_string(r.from) + "-05-17></widget>");
    ASSERT_EQ(p.cal()->mode, calendar_ctl::mode_years);
    EXPECT_EQ(p.current(), std::to_string(r.from) + "-05-17");
    p.cal()->current()->move_by(p.view, p.el("c"), r.n, 1);
    p.lay();
    EXPECT_EQ(p.value_at("tr:nth-child(1) > td:nth-child(1)"), r.first) << r.from << " by " << r.n;
    EXPECT_EQ(p.value_at("tr:nth-child(3) > td:nth-child(4)"), r.last) << r.from << " by " << r.n;
    EXPECT_EQ(p.current(), r.current) << r.from << " by " << r.n;
    EXPECT_EQ(p.take(), "value 1;");
  }
}

// ---- The control

TEST(Calendar, NavigationAndPageStepsKeepTheDayInTheMonth) {
  struct row {
    const char* value;
    std::function<void(calendar_page&)> act;
    const char *cursor, *events;
  } rows[] = {
      {"2024-01-31", [](calendar_page& p) { p.click("div.next.nav"); }, "2024-02-29", "value 2;"},
      {"2024-03-31", [](calendar_page& p) { p.click("div.prev.nav"); }, "2024-02-29", "value 2;"},
      {"2024-01-31", [](calendar_page& p) { p.key(k_next); }, "2024-02-29", "value 1;"},
      {"2024-02-29", [](calendar_page& p) { p.key(k_next, shift); }, "2025-02-28", "value 1;"},
      {"2024-02-29", [](calendar_page& p) { p.key(k_prior, shift); }, "2023-02-28", "value 1;"},
      {"2024-01-31", [](calendar_page& p) { p.wheel("div.month", 1); }, "2024-02-29", "value 2;"},
      {"2024-03-31", [](calendar_page& p) { p.wheel("div.month", -1); }, "2024-02-29", "value 2;"},
      {"2024-01-31", [](calendar_page& p) { p.wheel("div.year", 1); }, "2025-01-31", "value 2;"},
  };
  for (const row& r : rows) {
    calendar_page p(std::string("<widget type=calendar id=c lang=en-US value=") + r.value + "></widget>");
    p.focus("c");
    p.take();
    r.act(p);
    EXPECT_EQ(p.cursor(), r.cursor) << r.value;
    EXPECT_EQ(p.current(), r.cursor) << r.value << ": the cursor's cell is marked";
    bool empty = true;
    EXPECT_TRUE(p.cal()->is_empty(p.el("c"), empty));
    EXPECT_FALSE(empty);
    tool::value v;
    p.cal()->get_value(p.view, p.el("c"), v);
    EXPECT_EQ(v.get_int64(), p.cal()->cursor.to_ticks());
    EXPECT_EQ(p.take().find(r.events) != std::string::npos, true) << r.value;
  }
}

TEST(Calendar, KeysMoveByTheViewsCells) {
  struct row {
    const char* mode;
    uint32_t key, state;
    const char* cursor;
  } rows[] = {
      {"days", k_left, 0, "2024-05-16"},    {"days", k_right, 0, "2024-05-18"},  {"days", k_up, 0, "2024-05-10"},
      {"days", k_down, 0, "2024-05-24"},    {"days", k_next, 0, "2024-06-17"},   {"days", k_next, shift, "2025-05-17"},
      {"days", k_end, 0, "2024-05-31"},     {"days", k_home, 0, "2024-05-01"},   {"months", k_right, 0, "2024-06-17"},
      {"months", k_down, 0, "2024-09-17"},  {"months", k_next, 0, "2025-05-17"}, {"months", k_end, 0, "2024-12-01"},
      {"months", k_home, 0, "2024-01-01"},  {"years", k_next, 0, "2034-05-17"},  {"years", k_next, shift, "2034-05-17"},
      {"years", k_up, 0, "2020-05-17"},     {"years", k_end, 0, "2029-05-17"},   {"century", k_right, 0, "2034-05-17"},
      {"century", k_next, 0, "2124-05-17"}, {"century", k_home, 0, "2004-05-17"},
      {"century", k_end, 0, "2094-05-17"},
  };
  for (const row& r : rows) {
    calendar_page p(std::string("<widget type=calendar id=c lang=en-US mode=") + r.mode + " value=2024-05-17></widget>");
    p.focus("c");
    p.take();
    EXPECT_TRUE(p.key(r.key, r.state)) << r.mode << " key " << r.key;
    EXPECT_EQ(p.cursor(), r.cursor) << r.mode << " key " << r.key << " state " << r.state;
    // The day view's in-place update for a new month reports itself at once.
    std::string month_changed = std::string(r.mode) == "days" && std::string(r.cursor).substr(0, 7) != "2024-05" ? "state 0;" : "";
    EXPECT_EQ(p.take(), month_changed + "value 1;") << r.mode << " key " << r.key;
  }
}

TEST(Calendar, EnterAndCaptionClicksZoom) {
  calendar_page p("<widget type=calendar id=c lang=en-US value=2024-05-17></widget>");
  p.focus("c");
  EXPECT_FALSE(p.key(k_enter)) << "Enter in the days view goes on to the ancestors";
  p.click("div.year");
  EXPECT_EQ(p.take(), "state 0;");
  EXPECT_EQ(p.cal()->mode, calendar_ctl::mode_years) << "the year button zooms out two levels";
  EXPECT_EQ(p.current(), "2024-05-17");
  p.click("div.decade");
  EXPECT_EQ(p.take(), "state 0;");
  EXPECT_EQ(p.cal()->mode, calendar_ctl::mode_century);
  p.click("div.century");
  EXPECT_EQ(p.take(), "state 0;");
  EXPECT_EQ(p.cal()->mode, calendar_ctl::mode_century) << "the widest view stays";
  EXPECT_NE(p.find("div.century"), nullptr);
  p.click("td[value='2024-05-17']");
  EXPECT_EQ(p.take(), "state 0;") << "the cell itself selects without an event";
  EXPECT_EQ(p.cal()->mode, calendar_ctl::mode_years) << "a decade cell zooms in";
  p.key(k_enter);
  p.take();
  EXPECT_EQ(p.cal()->mode, calendar_ctl::mode_months);
  EXPECT_EQ(p.current(), "2024-05-01") << "the month view marks the cursor's month";
  p.click("td[value='2024-03-01']");
  EXPECT_EQ(p.take(), "state 0;");
  EXPECT_EQ(p.cal()->mode, calendar_ctl::mode_days);
  EXPECT_EQ(p.cursor(), "2024-03-01");
  EXPECT_EQ(p.current(), "2024-03-01");
}

TEST(Calendar, DragMovesTheMarkSilentlyAndTheReleaseSelects) {
  calendar_page p("<widget type=calendar id=c lang=en-US value=2024-05-17></widget>");
  html::element* from = p.find("td[value='2024-05-08']");
  html::element* over = p.find("td[value='2024-05-10']");
  html::element* to = p.find("td[value='2024-05-22']");
  ASSERT_TRUE(from && over && to);
  p.view->on_mouse_raw(html::MOUSE_MOVE, 0, 0, p.middle(from));
  p.view->on_mouse_raw(html::MOUSE_DOWN, 1, 1, p.middle(from));
  p.lay();
  EXPECT_EQ(p.current(), "2024-05-08");
  p.view->on_mouse_raw(html::MOUSE_MOVE, 1, 1, p.middle(over));
  p.lay();
  EXPECT_EQ(p.current(), "2024-05-10");
  EXPECT_EQ(p.take(), "");
  p.view->on_mouse_raw(html::MOUSE_MOVE, 1, 1, p.middle(to));
  p.view->on_mouse_raw(html::MOUSE_UP, 1, 1, p.middle(to));
  p.lay();
  EXPECT_EQ(p.current(), "2024-05-22");
  EXPECT_EQ(p.take(), "value 0;");
  EXPECT_NE(p.el("c")->state & html::state_focus, 0u) << "the press focuses the calendar";
  // Without a press, moves mark nothing.
  p.view->on_mouse_raw(html::MOUSE_MOVE, 1, 1, p.middle(from));
  p.lay();
  EXPECT_EQ(p.current(), "2024-05-22");
  // An other-month cell is marked in the grid that is shown.
  p.click("td[value='2024-06-01']");
  EXPECT_EQ(p.current(), "2024-06-01");
  EXPECT_NE(p.find("div.month"), nullptr);
  EXPECT_EQ(narrow(p.find("div.month")->text().view()), "May");
}

TEST(Calendar, WheelOverCellsMovesByARow) {
  calendar_page p("<widget type=calendar id=c lang=en-US value=2024-05-17></widget>");
  p.wheel("td[value='2024-05-17']", 1);
  EXPECT_EQ(p.cursor(), "2024-05-10");
  p.wheel("td[value='2024-05-10']", -1);
  EXPECT_EQ(p.cursor(), "2024-05-17");
  EXPECT_EQ(p.take(), "value 2;value 2;");
}

TEST(Calendar, ValueAttributeAndValues) {
  calendar_page today("<widget type=calendar id=c lang=en-US value=today></widget>");
  calendar_date now = calendar_date::today(today.cal()->tz);
  EXPECT_EQ(today.current(), now.value_text());

  calendar_page bad("<widget type=calendar id=c lang=en-US value=2024-02-30></widget>");
  EXPECT_EQ(bad.cursor(), "2024-02-30") << "an impossible day stays in the cursor";
  EXPECT_EQ(bad.current(), "none");
  bool empty = false;
  bad.cal()->is_empty(bad.el("c"), empty);
  EXPECT_TRUE(empty);
  tool::value v(1);
  bad.cal()->get_value(bad.view, bad.el("c"), v);
  EXPECT_TRUE(v.is_undefined()) << "no made-up instant for a cursor that is no date";
  EXPECT_NE(bad.find("td"), nullptr) << "today's grid is shown";

  calendar_page partial("<widget type=calendar id=c value=2024-05></widget>");
  EXPECT_EQ(partial.cursor(), calendar_date::today(partial.cal()->tz).value_text());

  calendar_page p("<widget type=calendar id=c lang=en-US value=2024-05-17></widget>");
  EXPECT_TRUE(p.cal()->set_text(p.view, p.el("c"), tool::wchars(u"2023-11-02")));
  EXPECT_EQ(p.current(), "2023-11-02");
  EXPECT_EQ(narrow(p.find("div.month")->text().view()), "November") << "the grid updated in place";
  EXPECT_FALSE(p.cal()->set_text(p.view, p.el("c"), tool::wchars(u"2023-02-29")));
  EXPECT_EQ(p.cursor(), "2023-11-02");
  EXPECT_EQ(p.take(), "state 0;") << "the in-place update reports itself, selections by value are silent";
}

TEST_F(pinned_zone, DateValuesAreLocalUnlessMarkedUtc) {
  calendar_page p("<widget type=calendar id=c lang=en-US value=2024-05-17></widget>");
  calendar_ctl* c = p.cal();
  ASSERT_EQ(c->tz, 3 * hour);
  // Local midnight of 2024-03-10 (no UTC flag) is that day.
  EXPECT_TRUE(c->set_value(p.view, p.el("c"), tool::value::make_date(tool::date_time(2024, 3, 10).ticks, tool::DT_HAS_DATE)));
  EXPECT_EQ(p.cursor(), "2024-03-10");
  // 22:00 UTC on the 10th is the 11th at UTC+3.
  EXPECT_TRUE(c->set_value(p.view, p.el("c"),
                           tool::value::make_date(tool::date_time(2024, 3, 10, 22).ticks, tool::DT_HAS_DATE | tool::DT_UTC)));
  EXPECT_EQ(p.cursor(), "2024-03-11");
  tool::value v;
  c->get_value(p.view, p.el("c"), v);
  EXPECT_EQ(v.units(), 0x11u);
  EXPECT_EQ(v.get_int64(), tool::date_time(2024, 3, 10, 21).ticks) << "the UTC instant of the local midnight";
  // A text value goes through set_text.
  EXPECT_TRUE(c->set_value(p.view, p.el("c"), tool::value(tool::wstring(u"2022-08-09"))));
  EXPECT_EQ(p.cursor(), "2022-08-09");

  // A calendar in a popup takes the zone of the popup's owner (the date input).
  calendar_page in_popup("<div timezone='+05:00'><popup id=pp style='display:block'><widget type=calendar id=c></widget></popup></div>");
  ASSERT_NE(in_popup.cal(), nullptr);
  EXPECT_EQ(in_popup.cal()->tz, 5 * hour);

  calendar_page zoned("<widget type=calendar id=c timezone='-05:00' value=2024-05-17></widget>");
  EXPECT_EQ(zoned.cal()->tz, -5 * hour);
  zoned.cal()->set_value(zoned.view, zoned.el("c"),
                         tool::value::make_date(tool::date_time(2024, 3, 10, 3).ticks, tool::DT_HAS_DATE | tool::DT_UTC));
  EXPECT_EQ(zoned.cursor(), "2024-03-09");
}

TEST(Calendar, ScriptStepsAndModes) {
  calendar_page p("<widget type=calendar id=c lang=en-US value=2024-05-17></widget>");
  calendar_ctl* c = p.cal();
  EXPECT_TRUE(c->step_cells(-3));
  EXPECT_EQ(p.cursor(), "2024-05-14");
  EXPECT_TRUE(c->step_cells(1));
  EXPECT_EQ(p.cursor(), "2024-05-15");
  EXPECT_EQ(p.take(), "value 2;value 2;");
  EXPECT_TRUE(c->set_mode_name(tool::wchars(u"years")));
  EXPECT_EQ(c->mode, calendar_ctl::mode_years);
  EXPECT_NE(p.find("div.decade"), nullptr);
  // An unknown name changes nothing: the years grid stays with its rules.
  EXPECT_FALSE(c->set_mode_name(tool::wchars(u"weeks")));
  EXPECT_EQ(c->mode, calendar_ctl::mode_years);
  EXPECT_NE(p.find("div.decade"), nullptr);
  EXPECT_TRUE(c->step_cells(1));
  EXPECT_EQ(p.cursor(), "2025-05-15");
  EXPECT_EQ(p.current(), "2025-05-15");
}

TEST(Calendar, ReattachKeepsTheModeAndLanguageChangesKeepTheCursor) {
  calendar_page p("<widget type=calendar id=c lang=en-US value=2024-05-17></widget>");
  calendar_ctl* c = p.cal();
  c->set_mode_name(tool::wchars(u"months"));
  c->current()->move_by(p.view, p.el("c"), 2, 1);
  EXPECT_EQ(p.cursor(), "2024-07-17");
  // A new language reaches the calendar through the element's language change.
  p.el("c")->set_attribute_in_view(p.view, html::attribute_names::a_lang, wide("de-DE"));
  p.lay();
  EXPECT_EQ(c->mode, calendar_ctl::mode_months);
  EXPECT_EQ(p.cursor(), "2024-07-17");
  EXPECT_EQ(narrow(p.find("td[value='2024-03-01']")->text().view()), "M\\u00E4r");
  EXPECT_TRUE(c->attached(p.view, p.el("c")));
  EXPECT_EQ(c->mode, calendar_ctl::mode_months);
  EXPECT_GT(c->recorded_width, 0);
  EXPECT_GT(c->recorded_height, 0);
}

}  // namespace

