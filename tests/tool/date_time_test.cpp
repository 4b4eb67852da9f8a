// Dates and times: composition with carries, breakdown, setters, the clock, local offsets by
// date, time-zone text and the ISO-8601 forms.
#include "tool/date_time.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>

#include <string>

#include "zone_scope.h"

namespace {

using tool::date_time;
constexpr int64_t day = date_time::ticks_per_day;
constexpr int64_t hour = 3600 * date_time::ticks_per_second;
constexpr int64_t minute = date_time::ticks_per_minute;

constexpr const char* central_europe = "CET-1CEST,M3.5.0,M10.5.0/3";

TEST(DateTime, CompositionTable) {
  struct row {
    int y, mo, d, h, mi, s, ms;
    int64_t ticks;
  } rows[] = {
      {1601, 1, 1, 0, 0, 0, 0, 0},
      {1970, 1, 1, 0, 0, 0, 0, date_time::unix_epoch},
      {1601, 1, 2, 0, 0, 1, 5, day + date_time::ticks_per_second + 50'000},
      // Carries: day 40 of January, minute 60, hour -1, day 0 is the last of the month before.
      {2024, 1, 40, 0, 0, 0, 0, date_time(2024, 2, 9).ticks},
      {2024, 3, 5, 6, 60, 0, 0, date_time(2024, 3, 5, 7).ticks},
      {2024, 3, 5, -1, 0, 0, 0, date_time(2024, 3, 4, 23).ticks},
      {2024, 3, 0, 0, 0, 0, 0, date_time(2024, 2, 29).ticks},
      {2024, 3, 1, 0, 0, 0, 1500, date_time(2024, 3, 1, 0, 0, 1, 500).ticks},
      // Year 0 is a leap year; the day before 0000-01-01 is -1-12-31.
      {0, 3, 1, 0, 0, 0, 0, date_time(0, 2, 29).ticks + day},
      {-1, 12, 31, 0, 0, 0, 0, date_time(0, 1, 1).ticks - day},
      // A time of day alone lies on the time-only day.
      {0, 0, 0, 6, 7, 0, 0, date_time::time_only_day * day + 6 * hour + 7 * minute},
  };
  for (const row& r : rows) {
    date_time::parts p;
    p.year = r.y, p.month = r.mo, p.day = r.d, p.hour = r.h, p.minute = r.mi, p.second = r.s;
    p.millisecond = r.ms;
    int64_t t = -1;
    ASSERT_TRUE(date_time::from_parts(p, t)) << r.y << "-" << r.mo << "-" << r.d;
    EXPECT_EQ(t, r.ticks) << r.y << "-" << r.mo << "-" << r.d << " " << r.h << ":" << r.mi;
  }
}

TEST(DateTime, SubSecondPartsRoundToHundredNanoseconds) {
  date_time::parts p;
  p.year = 1601, p.month = 1, p.day = 1;
  p.microsecond = 999, p.nanosecond = 950;  // 950 ns rounds up into the next millisecond
  int64_t t;
  ASSERT_TRUE(date_time::from_parts(p, t));
  EXPECT_EQ(t, 10'000);
  p.microsecond = 2, p.nanosecond = 349;
  ASSERT_TRUE(date_time::from_parts(p, t));
  EXPECT_EQ(t, 23);
}

TEST(DateTime, EpochMillisecondsAreTheTicksOf1970) {
  EXPECT_EQ(date_time::epoch_ms(), 11644473600000LL);
  EXPECT_EQ(date_time::epoch_ms() * 10000, date_time::unix_epoch);
}

TEST(DateTime, CompositionRefusesYearsAndResultsOutOfRange) {
  date_time::parts p;
  p.month = 1, p.day = 1;
  int64_t t = 42;
  for (int year : {29'001, -29'001, -29'000}) {  // -29,000 lies below the tick range
    p.year = year;
    EXPECT_FALSE(date_time::from_parts(p, t)) << year;
    EXPECT_EQ(t, 42);
  }
  p.year = 29'000;
  EXPECT_TRUE(date_time::from_parts(p, t));
  p.year = 2000, p.day = 2'000'000'000;  // a huge day count does not overflow
  EXPECT_FALSE(date_time::from_parts(p, t));
}

TEST(DateTime, BreakdownInvertsComposition) {
  auto p0 = date_time::to_parts(0);
  EXPECT_EQ(p0.day_of_week, 0);
  EXPECT_EQ(p0.day_of_year, 0);
  EXPECT_EQ(p0.year, 1601);

  // A walk over days across leap rules and negative ticks, with a time of day.
  for (int y : {-401, -400, -101, -4, -1, 0, 1, 99, 100, 400, 1600, 1601, 1900, 2000, 2024}) {
    for (int m = 1; m <= 12; ++m) {
      for (int d = 1; d <= tool::days_in_month(y, m); d += (m == 2 ? 1 : 9)) {
        int64_t t = date_time(y, m, d, 13, 14, 15, 167).ticks + 89;
        auto p = date_time::to_parts(t);
        ASSERT_EQ(p.year, y) << y << "-" << m << "-" << d;
        ASSERT_EQ(p.month, m) << y << "-" << m << "-" << d;
        ASSERT_EQ(p.day, d) << y << "-" << m << "-" << d;
        ASSERT_EQ(p.hour, 13);
        ASSERT_EQ(p.minute, 14);
        ASSERT_EQ(p.second, 15);
        ASSERT_EQ(p.millisecond, 167);
        ASSERT_EQ(p.microsecond, 8);
        ASSERT_EQ(p.nanosecond, 900);
      }
    }
  }
  auto p = date_time::to_parts(date_time(2024, 12, 31).ticks);
  EXPECT_EQ(p.day_of_year, 365);
  EXPECT_EQ(p.day_of_week, 1);  // a Tuesday
  p = date_time::to_parts(date_time(1600, 12, 31, 23, 59, 59).ticks);
  EXPECT_EQ(p.day_of_week, 6);  // a Sunday, before tick 0
  EXPECT_EQ(date_time::to_parts(INT64_MIN).year, -27'627);
  EXPECT_EQ(date_time::to_parts(INT64_MAX).year, 30'828);
}

TEST(DateTime, ToTm) {
  std::tm t = date_time::to_tm(date_time(2024, 3, 5, 6, 7, 8).ticks);
  EXPECT_EQ(t.tm_year, 124);
  EXPECT_EQ(t.tm_mon, 2);
  EXPECT_EQ(t.tm_mday, 5);
  EXPECT_EQ(t.tm_hour, 6);
  EXPECT_EQ(t.tm_sec, 8);
  EXPECT_EQ(t.tm_yday, 64);
  EXPECT_EQ(t.tm_wday, 2);  // Tuesday, counted from Sunday
}

TEST(DateTime, DaysInMonth) {
  EXPECT_EQ(tool::days_in_month(2000, 2), 29);
  EXPECT_EQ(tool::days_in_month(1900, 2), 28);
  EXPECT_EQ(tool::days_in_month(2024, 4), 30);
  EXPECT_EQ(tool::days_in_month(2024, 13), 0);
  EXPECT_EQ(tool::days_in_month(2024, 0), 0);
}

TEST(DateTime, Setters) {
  struct row {
    const char* what;
    void (*set)(date_time&);
    date_time expected;
  } rows[] = {
      {"month 12", [](date_time& d) { d.set_month(12); }, date_time(2024, 12, 31, 10)},
      {"month 13", [](date_time& d) { d.set_month(13); }, date_time(2025, 1, 31, 10)},
      {"month 24", [](date_time& d) { d.set_month(24); }, date_time(2025, 12, 31, 10)},
      {"month 0", [](date_time& d) { d.set_month(0); }, date_time(2023, 12, 31, 10)},
      {"month 2 carries day 31", [](date_time& d) { d.set_month(2); }, date_time(2024, 3, 2, 10)},
      {"day 40", [](date_time& d) { d.set_day(40); }, date_time(2024, 2, 9, 10)},
      {"year", [](date_time& d) { d.set_year(1999); }, date_time(1999, 1, 31, 10)},
      {"hour 25", [](date_time& d) { d.set_hour(25); }, date_time(2024, 2, 1, 1)},
      {"minute -1", [](date_time& d) { d.set_minute(-1); }, date_time(2024, 1, 31, 9, 59)},
      {"second", [](date_time& d) { d.set_second(30); }, date_time(2024, 1, 31, 10, 0, 30)},
      {"millisecond", [](date_time& d) { d.set_millisecond(5); },
       date_time(2024, 1, 31, 10, 0, 0, 5)},
      // Out of range: the ticks stay as they were.
      {"year 40000", [](date_time& d) { d.set_year(40'000); }, date_time(2024, 1, 31, 10)},
      {"month -1 as unsigned", [](date_time& d) { d.set_month(unsigned(-1)); },
       date_time(2024, 1, 31, 10)},
  };
  for (const row& r : rows) {
    date_time d(2024, 1, 31, 10);
    r.set(d);
    EXPECT_EQ(d.ticks, r.expected.ticks) << r.what;
  }
}

TEST(DateTime, DateAndTimeOfDayTests) {
  int64_t time_only = date_time::time_only_day * day + 6 * hour;
  EXPECT_FALSE(date_time::has_date(time_only));
  EXPECT_FALSE(date_time::has_date(date_time::time_only_day * day));
  EXPECT_TRUE(date_time::has_date(date_time(0, 1, 1).ticks));
  EXPECT_TRUE(date_time::has_date(0));
  EXPECT_TRUE(date_time::has_time_of_day(time_only));
  EXPECT_FALSE(date_time::has_time_of_day(date_time(2024, 3, 5).ticks));
  EXPECT_TRUE(date_time::has_time_of_day(date_time(2024, 3, 5).ticks + 1));
}

TEST(DateTime, NowFollowsTheSystemClock) {
  int64_t before = (int64_t(time(nullptr)) - 1) * date_time::ticks_per_second;
  int64_t t = date_time::now() - date_time::unix_epoch;
  int64_t after = (int64_t(time(nullptr)) + 1) * date_time::ticks_per_second;
  EXPECT_GE(t, before);
  EXPECT_LE(t, after);
}

TEST(DateTime, LocalOffsetIsTheOneInForceAtTheDate) {
  zone_scope zone(central_europe);
  EXPECT_EQ(date_time::local_offset(date_time(2024, 7, 1, 12).ticks), 2 * hour);
  EXPECT_EQ(date_time::local_offset(date_time(2024, 1, 1, 12).ticks), 1 * hour);
  // The change on 2024-03-31 at 01:00 UTC.
  EXPECT_EQ(date_time::local_offset(date_time(2024, 3, 31, 0, 59).ticks), 1 * hour);
  EXPECT_EQ(date_time::local_offset(date_time(2024, 3, 31, 1, 0).ticks), 2 * hour);
  int64_t now = date_time::local_offset();
  EXPECT_TRUE(now == hour || now == 2 * hour);
  EXPECT_EQ(date_time::local_to_utc(date_time(2024, 7, 1, 14).ticks), date_time(2024, 7, 1, 12).ticks);
  EXPECT_EQ(date_time::local_to_utc(date_time(2024, 1, 1, 13).ticks), date_time(2024, 1, 1, 12).ticks);

  zone_scope west("EST5EDT,M3.2.0,M11.1.0");
  EXPECT_EQ(date_time::local_offset(date_time(2024, 7, 1, 12).ticks), -4 * hour);
}

std::string narrow(const tool::wstring& w) { return std::string(w.begin(), w.end()); }

TEST(DateTime, IsoWriter) {
  zone_scope zone(central_europe);
  int64_t t = date_time(2024, 3, 5, 6, 7, 8, 900).ticks;
  struct row {
    int64_t ticks;
    unsigned flags;
    const char* text;
  } rows[] = {
      {t, 7, "2024-03-05T06:07:08"},
      {t, 1, "2024-03-05"},
      {t, 0, "2024-03-05"},
      {t, 2, "06:07"},
      {t, 3, "2024-03-05T06:07"},
      {t, 6, "06:07:08"},
      {t, 0x17, "2024-03-05T07:07:08+01:00"},
      {t, 0x12, "07:07+01:00"},
      {t, 0x11, "2024-03-05+01:00"},
      // The offset is the one in force at the date, whatever the season now.
      {date_time(2024, 7, 1, 12).ticks, 0x13, "2024-07-01T14:00+02:00"},
      {date_time(2024, 12, 1, 12).ticks, 0x13, "2024-12-01T13:00+01:00"},
      {date_time(-5, 1, 2).ticks, 1, "-005-01-02"},
  };
  for (const row& r : rows)
    EXPECT_EQ(narrow(date_time::to_iso_string(r.ticks, r.flags)), r.text) << r.flags;

  zone_scope west("NST3:30");  // a negative offset with minutes
  EXPECT_EQ(narrow(date_time::to_iso_string(date_time(2024, 1, 1, 12).ticks, 0x13)),
            "2024-01-01T08:30-03:30");
}

TEST(DateTime, IsoReader) {
  int64_t date = date_time(2024, 3, 5).ticks;
  struct row {
    const char16_t* text;
    int64_t ticks;
    unsigned flags;
  } rows[] = {
      {u"2024-03-05", date, 1},
      {u" 2024-03-05\t", date, 1},
      {u"2024-03-05T06:07", date + 6 * hour + 7 * minute, 3},
      {u"2024-03-05t06:07", date + 6 * hour + 7 * minute, 3},
      {u"2024-03-05 06:07:08", date + 6 * hour + 7 * minute + 8 * date_time::ticks_per_second, 7},
      {u"2024-03-05T06:07:08.25", date_time(2024, 3, 5, 6, 7, 8, 250).ticks, 7},
      {u"06:07", date_time::time_only_day * day + 6 * hour + 7 * minute, 2},
      {u"06:07:30Z", date_time::time_only_day * day + 6 * hour + 7 * minute + 30 * date_time::ticks_per_second, 0x16},
      {u"2024-03-05T06:07Z", date + 6 * hour + 7 * minute, 0x13},
      {u"2024-03-05T06:07z", date + 6 * hour + 7 * minute, 0x13},
      {u"2024-03-05T06:07+02:00", date + 4 * hour + 7 * minute, 0x13},
      {u"2024-03-05T06:07-01:30", date + 7 * hour + 37 * minute, 0x13},
      {u"2024-03-05T06:07:08+02", date + 4 * hour + 7 * minute + 8 * date_time::ticks_per_second, 0x17},
      {u"2024-03-05Z", date, 0x11},
      {u"2024-03-05+01:00", date - hour, 0x11},
      {u"2024-02-30", date_time(2024, 3, 1).ticks, 1},  // carries like composition
      // Malformed text: ticks 0, flags 0.
      {u"2024/03/05", 0, 0},
      {u"", 0, 0},
      {u"T06:07", 0, 0},
      {u"2024-03", 0, 0},
      {u"2024-03-05T06", 0, 0},
      {u"2024-03-05T06:07:", 0, 0},
      {u"2024-03-05T06:07+01:", 0, 0},
      {u"2024-03-05T06:07+01:00x", 0, 0},
      {u"2024-03-05x", 0, 0},
      {u"2024-03-05T06:07:99999999999", 0, 0},
      {u"99999-01-01", 0, 0},
      {u"4294967297-01-01", 0, 0},
      {u"2024-03-05T06:07+2147483647:00", 0, 0},
      {u"2024-03-05\u00e9", 0, 0},
  };
  for (const row& r : rows) {
    int64_t t = -1;
    unsigned f = 99;
    date_time::parse_iso(tool::wchars(r.text), t, f);
    std::string text(r.text, r.text + std::char_traits<char16_t>::length(r.text));
    EXPECT_EQ(t, r.ticks) << text;
    EXPECT_EQ(f, r.flags) << text;
  }
}

TEST(DateTime, IsoRoundTrip) {
  zone_scope zone(central_europe);
  for (unsigned flags : {1u, 3u, 7u, 0x13u, 0x17u}) {
    for (int64_t t : {date_time(2024, 7, 1, 12, 30, 15).ticks, date_time(1999, 12, 31, 23, 59, 59).ticks}) {
      int64_t expect = t;
      if ((flags & 7) == 1) expect -= expect % day;
      if ((flags & 4) == 0) expect -= expect % minute;
      int64_t back;
      unsigned f;
      ASSERT_TRUE(date_time::parse_iso(date_time::to_iso_string(t, flags).view(), back, f));
      EXPECT_EQ(back, expect) << flags;
      EXPECT_EQ(f, flags == 1 ? 1u : flags);
    }
  }
}

TEST(DateTime, TimeZoneText) {
  zone_scope zone(central_europe);
  struct row {
    const char* text;
    int64_t offset;
  } rows[] = {
      {"+01:30", 54'000'000'000},
      {"01:30", 54'000'000'000},
      {"-05:00", -5 * hour},
      {"UTC", 0},
      {"utc", 0},
      {"1", 0},
      {"+01:30x", 0},
      {"Utc", 0},
      {"2147483647:00", 0},
      {"9999999999:00", 0},
      {"", 0},
  };
  for (const row& r : rows) EXPECT_EQ(date_time::parse_tz(tool::chars(r.text)), r.offset) << r.text;
  EXPECT_EQ(date_time::parse_tz(tool::chars("local")), date_time::local_offset());
}

}  // namespace
