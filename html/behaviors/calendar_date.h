// html::behavior::calendar_date: a calendar's day (year, month, day) with the calendar's
// time-zone offset, and the date arithmetic the calendar views share: parsing "yyyy-mm-dd",
// validity, the UTC instant of the local midnight, day, month and year steps, and the texts the
// views print (month names, escaped markup).
#pragma once

#include <cstdint>
#include <string>

#include "tool/slice.h"
#include "tool/string.h"

namespace html {
class element;
}

namespace html::behavior {

struct calendar_date {
  // Month and year steps never leave these years.
  static constexpr int32_t first_year = 1;
  static constexpr int32_t last_year = 9999;

  int32_t year = 0;
  int32_t month = 0;  // 1..12, 0 unset
  int32_t day = 0;    // 1..31, 0 unset
  int64_t tz = 0;     // local time of the calendar = UTC + tz, in 100-ns ticks

  // Today in the zone: UTC now plus tz.
  static calendar_date today(int64_t tz);
  // The day holding the instant once tz is added.
  static calendar_date from_utc_ticks(int64_t utc_ticks, int64_t tz);

  // "today" or "now"; else "%d-%d-%d": two numbers with a month 1..12 (day left 0), or three that
  // make a valid date. On failure the fields scanned stay.
  bool parse(tool::wchars text);
  // All three set and the date composes back to itself (2023-02-29 does not).
  bool is_valid() const;
  // The ticks of the day's midnight, no zone applied.
  int64_t midnight() const;
  // The UTC instant of the calendar's local midnight: midnight() - tz.
  int64_t to_ticks() const;
  // "%04u-%02u-%02u", as cells carry their value.
  std::string value_text() const;

  // Steps. Days carry across months and years; months and years keep the day within the target
  // month (January 31 plus a month is the last day of February). A step that would leave the
  // years first_year..last_year changes nothing and answers false.
  bool add_days(int n);
  bool add_months(int n);
  bool add_years(int n);

  // The full month name ("MMMM") or its short form ("MMM") in the locale.
  tool::wstring month_name(tool::wchars locale, bool short_form = false) const;

  bool same_day(const calendar_date& o) const { return year == o.year && month == o.month && day == o.day; }
  // Ordering by year, month and day.
  bool before(const calendar_date& o) const;
};

// The element's "timezone" attribute as an offset ("local" or [+|-]hh:mm); the local offset when
// the attribute is absent or empty.
int64_t read_timezone(html::element* e);

// Appends the text as UTF-8 with the markup characters " & ' < > written as entities.
void append_escaped(std::string& out, tool::wchars text);

}  // namespace html::behavior
