// The text forms of tool::date_time: ISO-8601 writing and reading, and time-zone offsets.
#include <climits>
#include <cmath>
#include <cstring>

#include "tool/date_time.h"
#include "tool/format.h"
#include "tool/string.h"
#include "tool/utf8.h"

namespace tool {

namespace {

// An unsigned decimal number after optional white space; false without a digit or when it
// does not fit an int.
bool read_number(chars& s, int& out) {
  size_t i = 0;
  while (i < s.length && (s[i] == ' ' || (s[i] >= '\t' && s[i] <= '\r'))) ++i;
  size_t digits = i;
  int64_t v = 0;
  for (; i < s.length && s[i] >= '0' && s[i] <= '9'; ++i)
    if ((v = v * 10 + (s[i] - '0')) > INT_MAX) return false;
  if (i == digits) return false;
  s.advance(i);
  out = int(v);
  return true;
}

char peek(chars s) { return s.empty() ? 0 : s[0]; }

bool take(chars& s, char c) {
  if (peek(s) != c) return false;
  s.advance(1);
  return true;
}

// An offset of hours and minutes in ticks; false when it does not fit.
bool offset_ticks(bool negative, int hours, int minutes, int64_t& out) {
  int64_t m = int64_t(hours) * 60 + minutes;
  if (__builtin_mul_overflow(m, date_time::ticks_per_minute, &out)) return false;
  if (negative) out = -out;
  return true;
}

}  // namespace

wstring date_time::to_iso_string(int64_t ticks, unsigned flags) {
  bool utc = flags & DT_UTC;
  int64_t offset = 0;
  if (utc) {
    offset = local_offset(ticks);
    ticks += offset;
  }
  parts p = to_parts(ticks);
  char16_t sign = offset < 0 ? u'-' : u'+';
  int64_t minutes = (offset < 0 ? -offset : offset) / ticks_per_minute;
  int oh = int(minutes / 60), om = int(minutes % 60);

  char16_t buffer[96];
  switch (flags & 0xF) {
    case 2:
      if (utc)
        format_to(buffer, 96, u"%02d:%02d%c%02d:%02d", p.hour, p.minute, sign, oh, om);
      else
        format_to(buffer, 96, u"%02d:%02d", p.hour, p.minute);
      break;
    case 3:
      if (utc)
        format_to(buffer, 96, u"%04d-%02d-%02dT%02d:%02d%c%02d:%02d", p.year, p.month, p.day,
                  p.hour, p.minute, sign, oh, om);
      else
        format_to(buffer, 96, u"%04d-%02d-%02dT%02d:%02d", p.year, p.month, p.day, p.hour,
                  p.minute);
      break;
    case 6:
      if (utc)
        format_to(buffer, 96, u"%02d:%02d:%02d%c%02d:%02d", p.hour, p.minute, p.second, sign, oh,
                  om);
      else
        format_to(buffer, 96, u"%02d:%02d:%02d", p.hour, p.minute, p.second);
      break;
    case 7:
      if (utc)
        format_to(buffer, 96, u"%04d-%02d-%02dT%02d:%02d:%02d%c%02d:%02d", p.year, p.month, p.day,
                  p.hour, p.minute, p.second, sign, oh, om);
      else
        format_to(buffer, 96, u"%04d-%02d-%02dT%02d:%02d:%02d", p.year, p.month, p.day, p.hour,
                  p.minute, p.second);
      break;
    default:
      if (utc)
        format_to(buffer, 96, u"%04d-%02d-%02d%c%02d:%02d", p.year, p.month, p.day, sign, oh, om);
      else
        format_to(buffer, 96, u"%04d-%02d-%02d", p.year, p.month, p.day);
      break;
  }
  return wstring(buffer);
}

bool date_time::parse_iso(wchars text, int64_t& ticks, unsigned& flags) {
  ticks = 0;
  flags = 0;
  string utf8 = to_utf8(text);
  chars s = utf8.view().trim();

  parts p;
  unsigned f = 0;
  bool negative = false;
  int oh = 0, om = 0;
  bool has_offset = false;

  int first;
  if (!read_number(s, first)) return false;
  bool time_part;
  if (peek(s) == ':') {  // the hour of a time without a date
    p.hour = first;
    f = DT_HAS_TIME;
    time_part = true;
  } else {
    p.year = first;
    if (!take(s, '-') || !read_number(s, p.month) || !take(s, '-') || !read_number(s, p.day))
      return false;
    f = DT_HAS_DATE;
    char c = peek(s);
    time_part = c == 'T' || c == 't' || c == ' ';
    if (time_part) {
      s.advance(1);
      if (!read_number(s, p.hour)) return false;
      f |= DT_HAS_TIME;
    }
  }

  if (time_part) {
    if (!take(s, ':') || !read_number(s, p.minute)) return false;
    char c = peek(s);
    if (c != 0 && c != 'Z' && c != 'z' && c != '+' && c != '-') {
      if (!take(s, ':')) return false;
      const char* before = s.start;
      float seconds = s.parse_float();
      // The second's integer part, and the milliseconds of its fraction.
      if (s.start == before || !(seconds >= 0 && seconds < 2e9f)) return false;
      p.second = int(seconds);
      p.millisecond = int(int64_t(double(seconds) * 1000) % 1000);
      f |= DT_HAS_SECONDS;
    }
  }
  // The zone: nothing, 'Z', or a signed hh[:mm] offset that ends the text.
  char c = peek(s);
  if (c == 'Z' || c == 'z') {
    f |= DT_UTC;
  } else if (c == '+' || c == '-') {
    negative = c == '-';
    s.advance(1);
    if (!read_number(s, oh)) return false;
    if (!s.empty() && (!take(s, ':') || !read_number(s, om) || !s.empty())) return false;
    has_offset = true;
  } else if (c != 0) {
    return false;
  }

  int64_t t;
  if (!from_parts(p, t)) return false;
  if (has_offset) {
    int64_t offset;
    if (!offset_ticks(negative, oh, om, offset) || __builtin_sub_overflow(t, offset, &t))
      return false;
    f |= DT_UTC;
  }
  ticks = t;
  flags = f;
  return true;
}

int64_t date_time::parse_tz(chars text) {
  if (text == chars("local")) return local_offset();
  if (text == chars("utc") || text == chars("UTC")) return 0;
  chars s = text;
  bool negative = false;
  if (peek(s) == '-' || peek(s) == '+') {
    negative = s[0] == '-';
    s.advance(1);
  }
  int hours, minutes;
  int64_t offset;
  if (!read_number(s, hours) || !take(s, ':') || !read_number(s, minutes) || !s.empty() ||
      !offset_ticks(negative, hours, minutes, offset))
    return 0;
  return offset;
}

}  // namespace tool
