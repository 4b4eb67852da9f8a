// Calendar arithmetic of tool::date_time: composition, breakdown, setters, the clock and the
// local offsets read from the C library's time-zone rules.
#include "tool/date_time.h"

#include <time.h>

namespace tool {

namespace {

// Days before each month in a common year.
constexpr int days_before_month[13] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365};

constexpr int64_t floor_div(int64_t a, int64_t b) {
  int64_t q = a / b;
  return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}
// For b > 0; never overflows.
constexpr int64_t floor_mod(int64_t a, int64_t b) {
  int64_t m = a % b;
  return m < 0 ? m + b : m;
}

// Day number of 0000-01-01 on the 1601 scale.
constexpr int64_t day_of_year_zero = -584'754;

// Days from 0000-01-01 to January 1st of the year.
constexpr int64_t days_before_year(int64_t y) {
  // Leap years in [0, y): year 0 is one of them.
  int64_t leaps = floor_div(y + 3, 4) - floor_div(y + 99, 100) + floor_div(y + 399, 400);
  return y * 365 + leaps;
}

constexpr int64_t seconds_to_ticks(int64_t s) { return s * date_time::ticks_per_second; }

}  // namespace

bool is_leap_year(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

int days_in_month(int year, int month) {
  if (month < 1 || month > 12) return 0;
  if (month == 2 && is_leap_year(year)) return 29;
  return days_before_month[month] - days_before_month[month - 1];
}

date_time::date_time(int year, int month, int day, int hour, int minute, int second,
                     int millisecond) {
  parts p;
  p.year = year;
  p.month = month;
  p.day = day;
  p.hour = hour;
  p.minute = minute;
  p.second = second;
  p.millisecond = millisecond;
  from_parts(p, ticks);
}

bool date_time::from_parts(const parts& p, int64_t& out) {
  if (p.year < -29'000 || p.year > 29'000) return false;
  int month = p.month < 1 ? 1 : p.month > 12 ? 12 : p.month;

  // Small parts carried upwards with truncating division; +50 rounds the nanoseconds to 100s.
  int64_t ns = int64_t(p.nanosecond) + 50;
  int64_t us = int64_t(p.microsecond) + ns / 1000;
  int64_t ms = int64_t(p.millisecond) + us / 1000;
  int64_t sec = int64_t(p.second) + ms / 1000;
  int64_t min = int64_t(p.minute) + sec / 60;
  int64_t hour = int64_t(p.hour) + min / 60;
  int64_t day = int64_t(p.day) + hour / 24;
  int64_t time_of_day = (hour % 24) * 3600 + (min % 60) * 60 + sec % 60;

  int64_t day_number;
  if (p.year == 0 && p.month == 0 && p.day == 0) {
    day_number = time_only_day;
  } else {
    day_number = day + days_before_month[month - 1] + days_before_year(p.year) - 1;
    if (month > 2 && is_leap_year(p.year)) ++day_number;
    day_number += day_of_year_zero;
  }

  int64_t sub = (ms % 1000) * 10'000 + (us % 1000) * 10 + (ns / 100) % 10;
  int64_t whole, t;
  if (__builtin_mul_overflow(day_number, int64_t(86'400), &whole) ||
      __builtin_add_overflow(whole, time_of_day, &whole) ||
      __builtin_mul_overflow(whole, ticks_per_second, &t) || __builtin_add_overflow(t, sub, &t))
    return false;
  out = t;
  return true;
}

date_time::parts date_time::to_parts(int64_t ticks) {
  parts p;
  int64_t d = floor_div(ticks, ticks_per_day);
  int64_t in_day = floor_mod(ticks, ticks_per_day);
  p.day_of_week = int(floor_mod(d + 584'752, 7));

  // Days since 0000-01-01, split into 400-year cycles, centuries, 4-year cycles and years; the
  // first year of each cycle (year 0 mod 400, 100, 4) is the leap one where leap years apply.
  int64_t n = d - day_of_year_zero;
  int64_t q400 = floor_div(n, 146'097);
  int64_t r = n - q400 * 146'097;
  int64_t year = q400 * 400;
  // The first century of a cycle starts with a leap year; the others start with a common 4-year
  // group of 1,460 days.
  bool group_starts_leap = true;
  if (r >= 36'525) {
    r -= 36'525;
    year += 100 + r / 36'524 * 100;
    r %= 36'524;
    if (r < 1'460) {
      group_starts_leap = false;
    } else {
      r -= 1'460;
      year += 4;
    }
  }
  if (group_starts_leap) {
    year += r / 1'461 * 4;
    r %= 1'461;
    if (r >= 366) {
      r -= 366;
      year += 1 + r / 365;
      r %= 365;
    }
  } else {
    year += r / 365;
    r %= 365;
  }
  p.year = int(year);
  p.day_of_year = int(r);
  bool leap = is_leap_year(p.year);
  int doy = int(r);
  if (leap && doy >= 59) {
    if (doy == 59) {
      p.month = 2;
      p.day = 29;
    }
    --doy;
  }
  if (!p.month) {
    int m = 1;
    while (m < 12 && doy >= days_before_month[m]) ++m;
    p.month = m;
    p.day = doy - days_before_month[m - 1] + 1;
  }

  int64_t secs = in_day / ticks_per_second;
  p.hour = int(secs / 3600);
  p.minute = int(secs / 60 % 60);
  p.second = int(secs % 60);
  int64_t frac = in_day % ticks_per_second;
  p.millisecond = int(frac / 10 / 1000);
  p.microsecond = int(frac / 10 % 1000);
  p.nanosecond = int(frac % 10 * 100);
  return p;
}

std::tm date_time::to_tm(int64_t ticks) {
  parts p = to_parts(ticks);
  std::tm t{};
  t.tm_year = p.year - 1900;
  t.tm_mon = p.month - 1;
  t.tm_mday = p.day;
  t.tm_hour = p.hour;
  t.tm_min = p.minute;
  t.tm_sec = p.second;
  t.tm_yday = p.day_of_year;
  t.tm_wday = (p.day_of_week + 1) % 7;
  t.tm_isdst = 0;
  return t;
}

bool date_time::has_time_of_day(int64_t ticks) { return ticks % ticks_per_day != 0; }

bool date_time::has_date(int64_t ticks) {
  return floor_div(ticks, ticks_per_day) != time_only_day;
}

template <typename F>
void date_time::set_part(F change) {
  parts p = to_parts(ticks);
  change(p);
  from_parts(p, ticks);
}

void date_time::set_year(int n) {
  set_part([n](parts& p) { p.year = n; });
}

void date_time::set_month(unsigned n) {
  set_part([n](parts& p) {
    int64_t year = int64_t(p.year) + n / 12;
    int month = int(n % 12);
    if (month == 0) {
      month = 12;
      --year;
    }
    // A year that does not fit is out of range for composition as well.
    p.year = year > 29'000 ? 29'001 : int(year);
    p.month = month;
  });
}

void date_time::set_day(int n) {
  set_part([n](parts& p) { p.day = n; });
}
void date_time::set_hour(int n) {
  set_part([n](parts& p) { p.hour = n; });
}
void date_time::set_minute(int n) {
  set_part([n](parts& p) { p.minute = n; });
}
void date_time::set_second(int n) {
  set_part([n](parts& p) { p.second = n; });
}
void date_time::set_millisecond(int n) {
  set_part([n](parts& p) { p.millisecond = n; });
}

int64_t date_time::epoch_ms() {
  static const int64_t ms = [] {
    parts p;
    p.year = 1970;
    p.month = 1;
    p.day = 1;
    int64_t t = 0;
    from_parts(p, t);
    return t / (ticks_per_second / 1000);
  }();
  return ms;
}

int64_t date_time::now() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  return int64_t(ts.tv_sec) * ticks_per_second + ts.tv_nsec / 100 + unix_epoch;
}

int64_t date_time::local_offset(int64_t utc_ticks) {
  time_t t = time_t(floor_div(utc_ticks - unix_epoch, ticks_per_second));
  std::tm local{};
  if (!localtime_r(&t, &local)) return 0;
  return seconds_to_ticks(local.tm_gmtoff);
}

int64_t date_time::local_offset() { return local_offset(now()); }

int64_t date_time::local_to_utc(int64_t local_ticks) {
  // The offset at the instant the local time names: guess with the offset at the local ticks
  // read as UTC, then correct with the offset in force at the guess.
  int64_t guess = local_ticks - local_offset(local_ticks);
  return local_ticks - local_offset(guess);
}

}  // namespace tool
