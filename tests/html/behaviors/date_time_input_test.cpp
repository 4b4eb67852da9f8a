// The date and time inputs: masks and group values by locale, group steps with their carries and
// bounds, time texts, and the inputs on a page: content, values, :invalid, keys, typing, change
// events, the popup calendar's picks, buttons, the default group and the named calls. The zone is
// pinned; locale texts are asserted by order, separator, clock and marker position only.
#include <gtest/gtest.h>

#include <string>

#include "html/behaviors/date_ctl.h"
#include "html/behaviors/numeric_caption.h"
#include "html/behaviors/time_ctl.h"
#include "html/css/master_style.h"
#include "html/css/selector_queries.h"
#include "html/dom/attribute_names.h"
#include "html/dom/state_bits.h"
#include "html/dom/tags.h"
#include "html/view/behavior_delivery.h"
#include "mswin/application.h"
#include "tests/html/behaviors/editor_page.h"
#include "tests/html/behaviors/pinned_zone.h"
#include "tool/date_time.h"

namespace {

using namespace editor_test;
using html::behavior::calendar_date;
using html::behavior::clock_time;
using html::behavior::date_ctl;
using html::behavior::date_order;
using html::behavior::time_ctl;
using html::behavior::time_layout;

constexpr uint32_t vk_home = 36, vk_end = 35, vk_up = 38, vk_down = 40, vk_delete = 46;

tool::value ints(std::initializer_list<int> items) {
  tool::value a = tool::value::make_array();
  for (int i : items) a.push(tool::value(i));
  return a;
}

// An array value as "a,b,c" with "_" for undefined items; "undefined" for no array.
std::string list(const tool::value& v) {
  if (!v.is_array()) return v.is_undefined() ? "undefined" : "not a list";
  std::string out;
  for (size_t i = 0; i < v.size(); ++i) {
    tool::value item = v.get_item(i);
    if (i) out += ",";
    out += item.is_undefined() ? "_" : narrow(item.to_string().view());
  }
  return out;
}

calendar_date ymd(int y, int m, int d) {
  calendar_date c;
  c.year = y, c.month = m, c.day = d;
  return c;
}

// The separator items and group classes of a mask, as "day . month . year".
std::string mask_shape(const tool::value& mask) {
  std::string out;
  for (size_t i = 0; i < mask.size(); ++i) {
    tool::value item = mask.get_item(i);
    if (i) out += " ";
    if (item.is_string()) out += narrow(item.to_string().view());
    else out += narrow(item.get_item(tool::value(tool::wstring(u"class"))).to_string().view());
  }
  return out;
}

// ---- The date's locale order and steps

TEST(DateOrder, MaskAndGroupsFollowTheLocale) {
  date_order us = date_order::of_locale(tool::wchars(u"en-US"));
  EXPECT_EQ(us.order, 0);
  EXPECT_EQ(mask_shape(us.mask()), "month / day / year");
  EXPECT_EQ(list(us.groups_of(ymd(2024, 5, 17))), "5,17,2024");
  date_order de = date_order::of_locale(tool::wchars(u"de-DE"));
  EXPECT_EQ(de.order, 1);
  EXPECT_EQ(mask_shape(de.mask()), "day . month . year");
  EXPECT_EQ(list(de.groups_of(ymd(2024, 5, 17))), "17,5,2024");
  date_order iso;
  iso.order = 2, iso.separator = u'-';
  EXPECT_EQ(mask_shape(iso.mask()), "year - month - day");
  EXPECT_EQ(list(iso.groups_of(ymd(2024, 5, 17))), "2024,5,17");
  date_order odd;
  odd.order = 7;
  EXPECT_EQ(list(odd.groups_of(ymd(2024, 5, 17))), "undefined") << "an unknown order shows nothing";
  EXPECT_EQ(mask_shape(odd.mask()), "day / month / year") << "and its mask falls back to day-month-year";

  // Reading back: group order, partial lists and wrong shapes.
  calendar_date d;
  bool complete = false;
  EXPECT_TRUE(us.read(ints({5, 17, 2024}), d, complete));
  EXPECT_TRUE(complete);
  EXPECT_EQ(d.value_text(), "2024-05-17");
  tool::value partial = ints({5, 17});
  partial.push(tool::value());
  EXPECT_TRUE(us.read(partial, d, complete));
  EXPECT_FALSE(complete);
  EXPECT_FALSE(us.read(ints({5, 17}), d, complete));
  EXPECT_FALSE(us.read(tool::value(tool::wstring(u"5/17/2024")), d, complete));
}

TEST(DateOrder, StepsCarryThroughTheCalendarAndKeepYearsInRange) {
  date_order de = date_order::of_locale(tool::wchars(u"de-DE"));  // day 0, month 1, year 2
  struct row {
    std::initializer_list<int> groups;
    int group, kind;
    const char* out;
  } rows[] = {
      {{31, 5, 2024}, 0, +1, "1,5,2024"},  // the month group is left as it was
      {{1, 3, 2024}, 0, -1, "29,3,2024"},
      {{1, 3, 2023}, 0, -1, "28,3,2023"},
      {{17, 2, 2024}, 0, +2, "29,2,2024"},
      {{17, 2, 2024}, 0, -2, "1,2,2024"},
      {{17, 12, 2024}, 1, +1, "17,1,2024"},
      {{17, 1, 2024}, 1, -1, "17,12,2024"},
      {{17, 5, 2024}, 1, +2, "17,12,2024"},
      {{17, 5, 0}, 2, -1, "17,5,0"},
      {{17, 5, 9999}, 2, +1, "17,5,9999"},
      {{17, 5, 2024}, 2, -2, "17,5,0"},
      {{17, 5, 2024}, 2, +2, "17,5,9999"},
      {{17, 5, 2024}, 2, +1, "17,5,2025"},
  };
  for (const row& r : rows) {
    tool::value g = ints(r.groups);
    EXPECT_TRUE(de.step(g, r.group, r.kind));
    EXPECT_EQ(list(g), r.out) << "group " << r.group << " kind " << r.kind;
  }
  // Undefined items: a day stepped up starts at the month's last day, a month stepped down at 1.
  tool::value g = tool::value::make_array();
  g.push(tool::value());
  g.push(tool::value(2));
  g.push(tool::value(2023));
  EXPECT_TRUE(de.step(g, 0, +1));
  EXPECT_EQ(list(g), "28,2,2023");
  g = tool::value::make_array(3);
  EXPECT_TRUE(de.step(g, 1, -1));
  EXPECT_EQ(list(g), "_,1,_");
  tool::value other = ints({1, 2, 3});
  EXPECT_FALSE(de.step(other, 3, +1));
  EXPECT_EQ(list(other), "1,2,3");
  tool::value shortlist = ints({1, 2});
  EXPECT_FALSE(de.step(shortlist, 0, +1));
}

// ---- The time's layouts, texts and steps

TEST(TimeLayout, GroupsFollowTheClockAndTheMarker) {
  time_layout us = time_layout::of(tool::wchars(u"en-US"), true);
  ASSERT_FALSE(us.clock_24);
  EXPECT_EQ(us.mark_position, 0) << "the marker follows the time";
  EXPECT_EQ(mask_shape(us.mask()), "hour : minute : second   ampm");
  clock_time t;
  t.hour = 13, t.minute = 5, t.second = 9;
  EXPECT_EQ(list(us.groups_of(t)), "1,5,9," + narrow(us.pm.view()));
  t.hour = 0, t.minute = 30, t.second = 0;
  EXPECT_EQ(list(us.groups_of(t)), "12,30,0," + narrow(us.am.view()));

  time_layout before = us;
  before.mark_position = 1;
  EXPECT_EQ(mask_shape(before.mask()), "ampm   hour : minute : second");
  EXPECT_EQ(list(before.groups_of(t)), narrow(us.am.view()) + ",12,30,0");
  before.mark_position = 5;
  EXPECT_EQ(list(before.groups_of(t)), "undefined");

  time_layout de = time_layout::of(tool::wchars(u"de-DE"), false);
  ASSERT_TRUE(de.clock_24);
  EXPECT_EQ(mask_shape(de.mask()), "hour : minute");
  t.hour = 13, t.minute = 5;
  EXPECT_EQ(list(de.groups_of(t)), "13,5");
}

TEST(TimeLayout, ParsingGroupsConvertsTheMarkerAndStopsAtTheFirstGap) {
  time_layout us = time_layout::of(tool::wchars(u"en-US"), true);
  auto parse = [&](const time_layout& l, const tool::value& g) {
    int idx[3] = {-9, -9, -9};
    clock_time t = l.parse_groups(g, idx);
    return std::to_string(t.hour) + ":" + std::to_string(t.minute) + ":" + std::to_string(t.second) + " @" +
           std::to_string(idx[0]) + std::to_string(idx[1]) + std::to_string(idx[2]);
  };
  tool::value pm(us.pm), am(us.am);
  tool::value g = ints({12, 5, 9});
  g.push(am);
  EXPECT_EQ(parse(us, g), "0:5:9 @012") << "12 AM is midnight";
  g = ints({1, 5, 9});
  g.push(pm);
  EXPECT_EQ(parse(us, g), "13:5:9 @012");
  g = ints({12, 5, 9});
  g.push(pm);
  EXPECT_EQ(parse(us, g), "12:5:9 @012");
  time_layout before = us;
  before.mark_position = 1;
  g = tool::value::make_array();
  g.push(pm);
  g.push(tool::value(1));
  g.push(tool::value(5));
  g.push(tool::value());
  EXPECT_EQ(parse(before, g), "13:5:-1 @123") << "an undefined second leaves hour and minute";
  g = tool::value::make_array(4);
  EXPECT_EQ(parse(us, g), "-1:-1:-1 @012");
  EXPECT_EQ(parse(us, ints({1, 5, 9})), "-1:-1:-1 @-9-9-9") << "a wrong count reads nothing";
  time_layout de = time_layout::of(tool::wchars(u"de-DE"), false);
  EXPECT_EQ(parse(de, ints({23, 59})), "23:59:0 @012");
  EXPECT_EQ(parse(de, tool::value(7)), "-1:-1:-1 @-9-9-9");
}

TEST(TimeLayout, StepsCarryOnAFixedDay) {
  time_layout de = time_layout::of(tool::wchars(u"de-DE"), true);
  struct row {
    std::initializer_list<int> groups;
    int group, kind;
    const char* out;
  } rows[] = {
      {{10, 59, 0}, 1, +1, "11,0,0"},
      {{0, 15, 0}, 0, -1, "23,15,0"},  // and no day is left behind: the date is fixed
      {{23, 15, 0}, 0, +1, "0,15,0"},
      {{10, 20, 0}, 1, +2, "10,59,0"},
      {{10, 20, 30}, 1, -2, "10,0,30"},
      {{10, 20, 0}, 2, -1, "10,19,59"},
      {{10, 20, 30}, 0, +2, "23,20,30"},
  };
  for (const row& r : rows) {
    tool::value g = ints(r.groups);
    EXPECT_TRUE(de.step(g, r.group, r.kind));
    EXPECT_EQ(list(g), r.out) << "group " << r.group << " kind " << r.kind;
  }
  time_layout us = time_layout::of(tool::wchars(u"en-US"), true);
  tool::value g = ints({11, 59, 0});
  g.push(tool::value(us.am));
  EXPECT_TRUE(us.step(g, 1, +1));
  EXPECT_EQ(list(g), "12,0,0," + narrow(us.pm.view())) << "11:59 AM plus a minute is noon";
  tool::value marker = g;
  EXPECT_FALSE(us.step(marker, 3, +1)) << "the marker group is the masked edit's own";
  time_layout no_seconds = time_layout::of(tool::wchars(u"de-DE"), false);
  tool::value two = ints({10, 20});
  EXPECT_FALSE(no_seconds.step(two, 2, +1));
}

TEST(TimeText, ParsesTwoOrThreeFieldsWithoutARangeCheck) {
  struct row {
    const char16_t* text;
    bool ok;
    const char* out;
  } rows[] = {
      {u"13:05:09", true, "13:5:9"}, {u"13:05", true, "13:5:0"}, {u"25:70", true, "25:70:0"},
      {u"7", false, "1:2:3"},        {u"x", false, "1:2:3"},      {u"", false, "1:2:3"},
  };
  for (const row& r : rows) {
    clock_time t;
    t.hour = 1, t.minute = 2, t.second = 3;
    EXPECT_EQ(html::behavior::parse_time(tool::wchars(r.text), t), r.ok) << narrow(tool::wchars(r.text));
    std::string got = std::to_string(t.hour) + ":" + std::to_string(t.minute) + ":" + std::to_string(t.second);
    EXPECT_EQ(got, r.out) << narrow(tool::wchars(r.text)) << ": a failure leaves the time as it was";
  }
  clock_time t;
  t.tz = 3 * 3600 * tool::date_time::ticks_per_second;
  ASSERT_TRUE(html::behavior::parse_time(tool::wchars(u"now"), t));
  tool::date_time::parts p = tool::date_time::to_parts(tool::date_time::now() + t.tz);
  EXPECT_TRUE(t.in_range());
  EXPECT_EQ(t.hour * 60 + t.minute, p.hour * 60 + p.minute) << "UTC now plus the zone";
  clock_time unset;
  EXPECT_FALSE(unset.in_range());
}

// ---- On a page

// Writes the change events of the inputs that reach the window unhandled as "CODE ID R".
class input_events : public html::ctl {
 public:
  bool on_behavior_event(html::view*, html::element*, html::event_behavior& evt) override {
    const char* name = evt.code_word == html::SELECT_VALUE_CHANGED ? "select"
                       : evt.code_word == html::EDIT_VALUE_CHANGED ? "edit"
                                                                     : nullptr;
    if (!name) return false;
    html::element* t = evt.target.ptr();
    if (!t || (t->tag_id() != html::tag::t_input)) return false;
    log.push_back(std::string(name) + " " + narrow(t->attributes.get(html::attribute_names::a_id).view()) + " " +
                  std::to_string(evt.reason()));
    return false;
  }
  strings log;
};

struct input_page : editor_page {
  tool::handle<input_events> events{new input_events()};
  explicit input_page(const std::string& body)
      : editor_page((mswin::application::instance(), html::master_style_bag(), body)) {
    events->subscriptions = html::HANDLE_BEHAVIOR_EVENT;
    view->attach_window_handler(events);
    take_events();
  }
  strings take_events() {
    view->do_idle_now();
    lay();
    view->do_idle_now();
    strings out = events->log;
    events->log.clear();
    return out;
  }
  template <typename T>
  T* input(const char* id) {
    html::element* e = el(id);
    return e ? dynamic_cast<T*>(e->rare().behaviors.ptr()) : nullptr;
  }
  html::element* caption(const char* id) { return html::behavior::find_caption(el(id)); }
  std::string groups(const char* id) {
    tool::value v;
    html::get_element_value(view, caption(id), v, 0);
    return list(v);
  }
  tool::value value(const char* id) {
    tool::value v;
    html::get_element_value(view, el(id), v, 0);
    return v;
  }
  void select_group(const char* id, int n) {
    tool::value index(n);
    html::behavior::call_named(view, caption(id), "selectGroup", 1, &index);
  }
  bool call(const char* id, const char* name, int argc = 0, const tool::value* argv = nullptr) {
    tool::value result;
    return html::behavior::call_named(view, el(id), name, argc, argv, &result);
  }
  bool has(const char* id, uint64_t bits) { return (el(id)->state & bits) == bits; }
  std::string current_group_class(const char* id) {
    html::element* s = html::select_first(view, caption(id), tool::wchars(u"span:current"), false, false);
    return s ? narrow(s->attributes.get(html::attribute_names::a_class).view()) : "none";
  }
};

class DateInput : public pinned_zone {};

TEST_F(DateInput, BuildsItsPartsAndShowsTheValueInLocaleOrder) {
  input_page p("<input id=us type=date lang=en-US value=2024-05-17>"
               "<input id=de type=date lang=de-DE value=2024-05-17>"
               "<input id=none type=date lang=en-US>"
               "<input id=bad type=date lang=en-US value=2024-02-30>");
  date_ctl* us = p.input<date_ctl>("us");
  ASSERT_NE(us, nullptr);
  EXPECT_EQ(us->control_kind(), 22);
  html::element* c = p.caption("us");
  ASSERT_NE(c, nullptr);
  ASSERT_NE(c->find_behavior(tool::chars("masked-edit")), nullptr) << "the caption's behaviour attached at once";
  EXPECT_EQ(c->next_element_sibling()->tag_id(), int(html::tag::t_button));
  EXPECT_EQ(p.groups("us"), "5,17,2024");
  EXPECT_EQ(p.groups("de"), "17,5,2024");
  EXPECT_FALSE(p.has("us", html::state_invalid));
  tool::value v = p.value("us");
  ASSERT_TRUE(v.is_date());
  EXPECT_EQ(v.get_int64(), ymd(2024, 5, 17).midnight() - 3 * 3600 * tool::date_time::ticks_per_second)
      << "the UTC instant of the local midnight";
  EXPECT_EQ(v.units(), unsigned(tool::DT_UTC));

  // Without a date, and with one that does not exist: empty, invalid and no made-up instant.
  for (const char* id : {"none", "bad"}) {
    EXPECT_TRUE(p.has(id, html::state_invalid)) << id;
    EXPECT_EQ(p.groups(id), "_,_,_") << id;
    EXPECT_TRUE(p.value(id).is_undefined()) << id;
  }

  // The kept caption and button are reused on a second attach, and the mask is handed again.
  html::element* kept = p.caption("us");
  p.el("us")->attributes.set(html::attribute_names::a_lang, tool::wstring(u"de-DE"));
  p.el("us")->lang_changed(p.view);
  p.lay();
  EXPECT_EQ(p.groups("us"), "17,5,2024") << "a language change shows the kept date in the new order";
  EXPECT_NE(p.caption("us"), kept);
}

TEST_F(DateInput, ScriptValuesAndNamedCalls) {
  input_page p("<input id=d type=date lang=en-US timezone='+00:00'>");
  tool::value in = tool::value::make_date(tool::date_time(2024, 3, 1, 12, 0).ticks, tool::DT_HAS_DATE | tool::DT_UTC);
  html::set_element_value(p.view, p.el("d"), in, 0);
  EXPECT_EQ(p.groups("d"), "3,1,2024");
  EXPECT_FALSE(p.has("d", html::state_invalid));
  html::set_element_value(p.view, p.el("d"), tool::value(5), 0);
  EXPECT_EQ(p.groups("d"), "_,_,_") << "any other value empties the date";
  EXPECT_TRUE(p.value("d").is_undefined());

  tool::value arg(true);
  EXPECT_FALSE(p.call("d", "today", 1, &arg)) << "no arguments taken";
  EXPECT_EQ(p.groups("d"), "_,_,_");
  EXPECT_FALSE(p.call("d", "tomorrow"));
  EXPECT_TRUE(p.call("d", "today"));
  calendar_date today = calendar_date::today(0);
  EXPECT_EQ(p.groups("d"), list(date_order::of_locale(tool::wchars(u"en-US")).groups_of(today)));
}

TEST_F(DateInput, KeysStepGroupsThroughTheCalendar) {
  input_page p("<input id=d type=date lang=en-US value=2024-05-31>");
  p.focus("d");
  EXPECT_TRUE(p.has("d", html::state_focus));
  EXPECT_TRUE(p.caption("d")->state & html::state_current) << "the caption shows the focus";
  p.select_group("d", 1);  // the day
  p.key(vk_up);
  EXPECT_EQ(p.groups("d"), "5,1,2024");
  EXPECT_EQ(p.take_events(), strings{"select d 1"});
  p.el("d")->attributes.set(html::attribute_names::a_value, tool::wstring());
  html::set_element_value(p.view, p.el("d"), tool::value::make_date(ymd(2024, 3, 1).midnight(), tool::DT_HAS_DATE), 0);
  p.select_group("d", 1);
  p.key(vk_down);
  EXPECT_EQ(p.groups("d"), "3,29,2024") << "down from the first of March 2024";
  p.select_group("d", 2);
  p.key(vk_home);
  EXPECT_EQ(p.groups("d"), "3,29,0");
  // Year 0 leaves the date empty: the queued caption change raises nothing.
  EXPECT_EQ(p.take_events(), strings{});
  EXPECT_TRUE(p.value("d").is_undefined());
  p.key(vk_down);
  EXPECT_EQ(p.groups("d"), "3,29,0");
  p.key(vk_end);
  EXPECT_EQ(p.groups("d"), "3,29,9999");
  // The changes of Down (year 0 kept) and End arrive once the date is whole again.
  EXPECT_EQ(p.take_events(), (strings{"select d 1", "select d 1"}));
  EXPECT_FALSE(p.has("d", html::state_invalid));
  tool::value v = p.value("d");
  ASSERT_TRUE(v.is_date());
  EXPECT_EQ(tool::date_time::to_parts(v.get_int64() + 3 * 3600 * tool::date_time::ticks_per_second).year, 9999);
  p.take_events();
}

TEST_F(DateInput, TypingACompleteDateRaisesTheChangeAndClearingDoesNot) {
  input_page p("<input id=d type=date lang=de-DE>");
  p.focus("d");
  p.type(u"1705");
  EXPECT_EQ(p.take_events(), strings{}) << "an incomplete date raises nothing";
  bool empty = false;
  p.input<date_ctl>("d")->is_empty(p.el("d"), empty);
  EXPECT_TRUE(empty);
  p.type(u"2024");
  EXPECT_EQ(p.groups("d"), "17,5,2024");
  // Each year digit leaves all three groups filled, so each raises the change.
  EXPECT_EQ(p.take_events(), (strings{"select d 1", "select d 1", "select d 1", "select d 1"}));
  EXPECT_FALSE(p.has("d", html::state_invalid));

  // Every group cleared: empty again, no event, and :invalid left alone.
  p.key(vk_delete);
  EXPECT_EQ(p.groups("d"), "_,_,_");
  EXPECT_EQ(p.take_events(), strings{});
  p.input<date_ctl>("d")->is_empty(p.el("d"), empty);
  EXPECT_TRUE(empty);
  EXPECT_FALSE(p.has("d", html::state_invalid));
  EXPECT_TRUE(p.value("d").is_undefined());
}

TEST_F(DateInput, ThePopupCalendarIsMadeOnceAndItsClickPicksTheDate) {
  input_page p("<input id=d type=date lang=en-US value=2024-05-17>");
  date_ctl* d = p.input<date_ctl>("d");
  ASSERT_NE(d, nullptr);
  EXPECT_TRUE(p.call("d", "showPopup"));
  html::element* popup = date_ctl::find_popup(p.el("d"));
  ASSERT_NE(popup, nullptr);
  html::element* widget = popup->first_element_child();
  ASSERT_NE(widget, nullptr);
  EXPECT_EQ(narrow(widget->attributes.get(html::attribute_names::a_type).view()), "calendar");
  EXPECT_EQ(narrow(widget->attributes.get(html::attribute_names::a_value).view()), "2024-05-17");
  EXPECT_EQ(d->saved_date.value_text(), "2024-05-17");
  p.lay();
  p.call("d", "showPopup");
  EXPECT_EQ(date_ctl::find_popup(p.el("d")), popup) << "made once";
  EXPECT_EQ(popup->next_element_sibling(), nullptr);

  // A click on a day in the calendar: the caption shows it and the change reaches the input's
  // subscribers as its own.
  ASSERT_NE(widget->find_behavior(tool::chars("calendar")), nullptr);
  html::set_element_value(p.view, widget, tool::value::make_date(ymd(2024, 5, 20).midnight(), tool::DT_HAS_DATE), 0);
  p.lay();
  html::event_behavior picked(widget, widget, html::SELECT_VALUE_CHANGED, 0);
  p.view->queue_event(picked, false);
  strings events = p.take_events();
  EXPECT_EQ(p.groups("d"), "5,20,2024");
  EXPECT_EQ(events, strings{"select d 0"});
  EXPECT_TRUE(p.has("d", html::state_focus)) << "the focus is back on the date input";
}

class TimeInput : public pinned_zone {};

TEST_F(TimeInput, ShowsTheValueByTheLocaleClock) {
  input_page p("<input id=us type=time lang=en-US value='13:05:09'>"
               "<input id=mid type=time lang=en-US value='00:30'>"
               "<input id=de type=time lang=de-DE no-seconds value='13:05'>"
               "<input id=bad type=time lang=de-DE value=abc>"
               "<input id=far type=time lang=de-DE value='25:70'>");
  time_ctl* us = p.input<time_ctl>("us");
  ASSERT_NE(us, nullptr);
  EXPECT_EQ(us->control_kind(), 23);
  time_layout l = time_layout::of(tool::wchars(u"en-US"), true);
  EXPECT_EQ(p.groups("us"), "1,5,9," + narrow(l.pm.view()));
  EXPECT_EQ(p.groups("mid"), "12,30,0," + narrow(l.am.view()));
  EXPECT_EQ(p.groups("de"), "13,5");
  std::string shown = narrow(p.caption("us")->text().view());
  EXPECT_EQ(shown.substr(0, 9), " 1:05:09 ") << "the hour without, minutes and seconds with leading zeros";

  tool::value v = p.value("de");
  ASSERT_TRUE(v.is_date());
  EXPECT_EQ(v.units(), unsigned(tool::DT_HAS_TIME | tool::DT_UTC));
  tool::date_time::parts local = tool::date_time::to_parts(v.get_int64() + 3 * 3600 * tool::date_time::ticks_per_second);
  EXPECT_EQ(local.hour * 100 + local.minute, 1305);
  EXPECT_EQ(p.value("us").units(), unsigned(tool::DT_HAS_TIME | tool::DT_HAS_SECONDS | tool::DT_UTC));

  // A value that does not read, and one out of range: empty, blank, no instant.
  for (const char* id : {"bad", "far"}) {
    bool empty = false;
    p.input<time_ctl>(id)->is_empty(p.el(id), empty);
    EXPECT_TRUE(empty) << id;
    EXPECT_TRUE(p.value(id).is_undefined()) << id;
    EXPECT_EQ(p.groups(id), "_,_,_") << id;
  }

  // Script values: a date value gives its local time of day; another value empties the control.
  html::set_element_value(p.view, p.el("de"), tool::value::make_date(tool::date_time(2024, 1, 1, 7, 45).ticks, tool::DT_HAS_TIME), 0);
  EXPECT_EQ(p.groups("de"), "7,45");
  html::set_element_value(p.view, p.el("de"), tool::value(), 0);
  EXPECT_EQ(p.groups("de"), "_,_");
  EXPECT_TRUE(p.call("de", "now"));
  EXPECT_FALSE(p.value("de").is_undefined());
}

TEST_F(TimeInput, ButtonsAndKeysStepTheCurrentGroupWithCarries) {
  input_page p("<input id=t type=time lang=de-DE value='10:59:00' default-group=minute>");
  p.focus("t");
  EXPECT_EQ(p.current_group_class("t"), "minute") << "the default group on focus";
  html::element* plus = p.el("t")->nth_element_child(1);
  html::element* minus = p.el("t")->nth_element_child(2);
  ASSERT_NE(minus, nullptr);
  html::event_behavior press(plus, plus, html::BUTTON_PRESS, 0);
  p.view->send_event(press);
  p.lay();
  EXPECT_EQ(p.groups("t"), "11,0,0");
  EXPECT_EQ(p.take_events(), strings{"edit t 0"});
  p.select_group("t", 0);
  html::set_element_value(p.view, p.el("t"), tool::value::make_date(tool::date_time(2024, 1, 1, 0, 15).ticks, tool::DT_HAS_TIME), 0);
  html::event_behavior down(minus, minus, html::BUTTON_PRESS, 0);
  p.view->send_event(down);
  p.lay();
  EXPECT_EQ(p.groups("t"), "23,15,0");
  p.select_group("t", 1);
  p.key(vk_end);
  EXPECT_EQ(p.groups("t"), "23,59,0");
  bool empty = true;
  p.input<time_ctl>("t")->is_empty(p.el("t"), empty);
  EXPECT_FALSE(empty);
  EXPECT_EQ(p.input<time_ctl>("t")->time.minute, 59) << "the kept time follows the keys";
  p.take_events();
}

}  // namespace
