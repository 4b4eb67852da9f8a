// tool::date_time: a point in time as a signed 64-bit count of 100-ns ticks since 1601-01-01
// 00:00:00 on the proleptic Gregorian calendar; composition from calendar parts, breakdown, part
// setters, the clock and local offsets, and the ISO-8601 text forms.
#pragma once

#include <cstdint>
#include <ctime>

#include "tool/slice.h"
#include "tool/string.h"

namespace tool {

// Part flags carried in the units of date values.
enum date_time_parts : unsigned {
  DT_HAS_DATE = 1,
  DT_HAS_TIME = 2,
  DT_HAS_SECONDS = 4,
  DT_UTC = 0x10,
};

class date_time {
 public:
  static constexpr int64_t ticks_per_second = 10'000'000;
  static constexpr int64_t ticks_per_minute = 60 * ticks_per_second;
  static constexpr int64_t ticks_per_day = 86'400 * ticks_per_second;
  // 1970-01-01 00:00:00 on this scale.
  static constexpr int64_t unix_epoch = 116'444'736'000'000'000;
  // Time-of-day values (year, month and day all 0) are composed onto this day.
  static constexpr int64_t time_only_day = -584'755;

  struct parts {
    int year = 0;
    int month = 0;  // 1-12
    int day = 0;    // 1-31
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
    int microsecond = 0;
    int nanosecond = 0;   // 0-900 in steps of 100
    int day_of_year = 0;  // from 0
    int day_of_week = 0;  // 0 = Monday ... 6 = Sunday
  };

  int64_t ticks = 0;

  date_time() = default;
  explicit date_time(int64_t t) : ticks(t) {}
  // Composes the parts (the others 0); a year outside -29,000 ... 29,000 leaves 0 ticks.
  date_time(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
            int millisecond = 0);

  // The milliseconds from 1601-01-01 to 1970-01-01, computed once from the calendar date.
  static int64_t epoch_ms();
  // The current UTC time.
  static int64_t now();
  // Local time minus UTC, in force now.
  static int64_t local_offset();
  // Local time minus UTC, in force at the given UTC instant.
  static int64_t local_offset(int64_t utc_ticks);
  // The UTC instant of a local wall-clock time, with the offset in force at that time.
  static int64_t local_to_utc(int64_t local_ticks);
  // "local", "utc"/"UTC" or [+|-]hh:mm as an offset in ticks; 0 for any other text.
  static int64_t parse_tz(chars text);

  // False (and `ticks` untouched) for a year outside -29,000 ... 29,000 or a result that does
  // not fit the tick range. Day of year and day of week are not read.
  static bool from_parts(const parts& p, int64_t& ticks);
  static parts to_parts(int64_t ticks);
  // The C library's calendar fields (day of week 0 = Sunday, no daylight saving).
  static std::tm to_tm(int64_t ticks);

  static bool has_time_of_day(int64_t ticks);
  // False exactly for time-of-day values, which lie on `time_only_day`.
  static bool has_date(int64_t ticks);

  // ISO-8601 text by the part flags (& 0xF: 2 hh:mm, 3 date and hh:mm, 6 hh:mm:ss, 7 date and
  // hh:mm:ss, else the date). With DT_UTC the ticks are shown in local time followed by the
  // offset in force at that instant.
  static wstring to_iso_string(int64_t ticks, unsigned flags);
  // Reads ISO-8601 text; false, with ticks and flags 0, for text it does not read.
  static bool parse_iso(wchars text, int64_t& ticks, unsigned& flags);

  parts to_parts() const { return to_parts(ticks); }

  // Each setter breaks the ticks down, replaces one part and composes again; out-of-range
  // values carry into the neighbouring parts. A result out of range leaves the ticks as they are.
  void set_year(int n);
  // n is taken as unsigned: whole years in it are carried into the year, and a remainder of 0
  // is December of the year before.
  void set_month(unsigned n);
  void set_day(int n);
  void set_hour(int n);
  void set_minute(int n);
  void set_second(int n);
  void set_millisecond(int n);

 private:
  template <typename F>
  void set_part(F change);
};

// 31, 30, 28 or 29; 0 for a month outside 1-12.
int days_in_month(int year, int month);
bool is_leap_year(int year);

}  // namespace tool
