// The RFC 822 date reader and the parsing order of date texts. The scanner skips comments
// wherever it skips characters; every number it reads is bounded before it is used.
#include <cctype>
#include <cstring>

#include "tool/date_time.h"
#include "vks/values/date_class.h"

namespace vks {

namespace {

class rfc_scanner {
 public:
  explicit rfc_scanner(tool::wchars text) : p(text.start), end(text.start + text.length) {}

  // Moves to the first character for which `stop` holds, skipping comments; false at the end.
  template <typename Stop>
  bool skip_to(Stop stop) {
    while (p < end) {
      if (*p == u'(') skip_comment();
      else if (stop(*p)) return true;
      else ++p;
    }
    return false;
  }
  bool at_end() const { return p >= end; }
  char16_t peek() const { return p < end ? *p : 0; }
  char16_t take() { return p < end ? *p++ : 0; }
  // Up to `most` digits (at least one) into n; false when no digit is there.
  bool digits(int& n, int most) {
    int count = 0;
    n = 0;
    while (p < end && is_digit(*p) && count < most) {
      n = n * 10 + (*p++ - u'0');
      ++count;
    }
    return count > 0;
  }
  // Letters matched without regard to case; moves past them when they match.
  bool word(const char* w) {
    size_t n = std::strlen(w);
    if (size_t(end - p) < n) return false;
    for (size_t i = 0; i < n; ++i)
      if (p[i] > 127 || std::tolower(int(p[i])) != std::tolower(int(w[i]))) return false;
    p += n;
    return true;
  }
  static bool is_digit(char16_t c) { return c >= u'0' && c <= u'9'; }
  static bool is_letter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }

 private:
  // From "(" to its matching ")"; nested parentheses count, a backslash escapes the next
  // character, and an unterminated comment runs to the end.
  void skip_comment() {
    int depth = 0;
    while (p < end) {
      char16_t c = *p++;
      if (c == u'\\') {
        if (p < end) ++p;
      } else if (c == u'(') {
        ++depth;
      } else if (c == u')' && --depth == 0) {
        return;
      }
    }
  }
  const char16_t* p;
  const char16_t* end;
};

bool read_zone(rfc_scanner& s, int& minutes) {
  char16_t c = s.peek();
  if (c == u'+' || c == u'-') {
    s.take();
    int count = 0, hhmm = 0;
    while (rfc_scanner::is_digit(s.peek()) && count < 5) {
      hhmm = hhmm * 10 + (s.take() - u'0');
      ++count;
    }
    if (count != 4) return false;  // hhmm exactly
    minutes = (c == u'-' ? -1 : 1) * ((hhmm / 100) * 60 + hhmm % 100);
    return true;
  }
  struct named {
    const char* name;
    int minutes;
  };
  static const named names[] = {{"UTC", 0},    {"UT", 0},     {"GMT", 0},    {"EST", -300},
                                {"EDT", -240}, {"CST", -360}, {"CDT", -300}, {"MST", -420},
                                {"MDT", -360}, {"PST", -480}, {"PDT", -420}};
  for (const named& n : names)
    if (s.word(n.name)) {
      minutes = n.minutes;
      return true;
    }
  if (c == u'Z') {
    minutes = 0;
    return true;
  }
  if (c >= u'A' && c <= u'Z' && c != u'J') {
    if (c <= u'I') minutes = -(c - u'A' + 1) * 60;
    else if (c <= u'M') minutes = -(c - u'K' + 10) * 60;
    else minutes = (c - u'N' + 1) * 60;
    return true;
  }
  return false;
}

}  // namespace

bool parse_rfc822(tool::wchars text, int64_t& ticks) {
  static const char* const months[] = {"jan", "feb", "mar", "apr", "may", "jun",
                                       "jul", "aug", "sep", "oct", "nov", "dec"};
  rfc_scanner s(text);
  tool::date_time::parts parts;
  if (!s.skip_to(rfc_scanner::is_digit) || !s.digits(parts.day, 9)) return false;
  if (parts.day < 1 || parts.day > 31) return false;
  auto month_start = [](char16_t c) {
    return rfc_scanner::is_letter(c) && !((c >= u'T' && c <= u'Z') || (c >= u't' && c <= u'z'));
  };
  if (!s.skip_to(month_start)) return false;
  for (int m = 0; m < 12 && !parts.month; ++m)
    if (s.word(months[m])) parts.month = m + 1;
  if (!parts.month) return false;
  if (!s.skip_to(rfc_scanner::is_digit) || !s.digits(parts.year, 9)) return false;
  if (parts.year < 50) parts.year += 2000;
  else if (parts.year < 100) parts.year += 1900;
  s.skip_to([](char16_t c) { return c != u' ' && c != u'\t'; });
  auto sign_or_letter = [](char16_t c) {
    return c == u'+' || c == u'-' || rfc_scanner::is_letter(c);
  };
  if (rfc_scanner::is_digit(s.peek())) {
    if (!s.digits(parts.hour, 2) || parts.hour > 23) return false;
    if (!s.skip_to([](char16_t c) { return c == u':'; })) return false;
    if (!s.skip_to(rfc_scanner::is_digit) || !s.digits(parts.minute, 2) || parts.minute > 59)
      return false;
    if (!s.skip_to([&](char16_t c) { return c == u':' || sign_or_letter(c); })) return false;
    if (s.peek() == u':') {
      s.take();
      if (!s.digits(parts.second, 2) || parts.second > 59) return false;
    }
  }
  if (!s.skip_to(sign_or_letter)) return false;
  int zone = 0;
  if (!read_zone(s, zone)) return false;
  int64_t utc;
  if (!tool::date_time::from_parts(parts, utc)) return false;
  ticks = utc - int64_t(zone) * tool::date_time::ticks_per_minute;
  return true;
}

bool parse_date_text(tool::wchars text, int64_t& ticks) {
  if (parse_rfc822(text, ticks)) return true;
  int64_t t;
  unsigned flags;
  if (!tool::date_time::parse_iso(text, t, flags)) return false;
  ticks = (flags & tool::DT_UTC) ? t : tool::date_time::local_to_utc(t);
  return true;
}

}  // namespace vks
