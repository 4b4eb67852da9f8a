// Calendar days: parsing, validity, ticks, steps that keep the day inside its month, month names
// and the escaping of texts written into markup.
#include "html/behaviors/calendar_date.h"

#include <algorithm>
#include <cstdio>

#include "html/dom/attribute_names.h"
#include "html/dom/element.h"
#include "tool/async/date_format.h"
#include "tool/date_time.h"
#include "tool/utf8.h"

namespace html::behavior {

namespace {

constexpr int max_fields = 3;
constexpr int max_digits = 9;  // a field of more digits does not convert

bool is_space(char16_t c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Scans "%d-%d-%d" as the C scanner does: each number may lead with blanks and a sign; the dashes
// must follow directly. Answers how many numbers converted.
int scan_fields(tool::wchars text, int32_t (&fields)[max_fields]) {
  size_t i = 0, n = text.size();
  int converted = 0;
  while (converted < max_fields) {
    if (converted > 0) {
      if (i >= n || text[i] != u'-') break;
      ++i;
    }
    while (i < n && is_space(text[i])) ++i;
    bool negative = false;
    if (i < n && (text[i] == u'-' || text[i] == u'+')) negative = text[i++] == u'-';
    size_t start = i;
    int64_t number = 0;
    while (i < n && text[i] >= u'0' && text[i] <= u'9' && i - start < size_t(max_digits)) number = number * 10 + (text[i++] - u'0');
    if (i == start || (i < n && text[i] >= u'0' && text[i] <= u'9')) break;
    fields[converted++] = int32_t(negative ? -number : number);
  }
  return converted;
}

bool year_in_range(int64_t y) { return y >= calendar_date::first_year && y <= calendar_date::last_year; }

}  // namespace

calendar_date calendar_date::from_utc_ticks(int64_t utc_ticks, int64_t tz) {
  tool::date_time::parts p = tool::date_time::to_parts(utc_ticks + tz);
  calendar_date d;
  d.year = p.year, d.month = p.month, d.day = p.day, d.tz = tz;
  return d;
}

calendar_date calendar_date::today(int64_t tz) { return from_utc_ticks(tool::date_time::now(), tz); }

bool calendar_date::parse(tool::wchars text) {
  if (text == tool::wchars(u"today") || text == tool::wchars(u"now")) {
    calendar_date t = today(tz);
    year = t.year, month = t.month, day = t.day;
    return true;
  }
  day = 0;
  if (text.size() == 0) return false;
  int32_t fields[max_fields] = {year, month, day};
  int converted = scan_fields(text, fields);
  if (converted >= 1) year = fields[0];
  if (converted >= 2) month = fields[1];
  if (converted >= 3) day = fields[2];
  if (converted < 2 || month < 1 || month > 12) return false;
  return converted == 2 || is_valid();
}

bool calendar_date::is_valid() const {
  if (!year || !month || !day || month < 1 || month > 12 || day < 1 || day > 31) return false;
  tool::date_time::parts p;
  p.year = year, p.month = month, p.day = day;
  int64_t ticks = 0;
  if (!tool::date_time::from_parts(p, ticks)) return false;
  tool::date_time::parts back = tool::date_time::to_parts(ticks);
  return back.year == year && back.month == month && back.day == day;
}

int64_t calendar_date::midnight() const { return tool::date_time(year, month, day).ticks; }

int64_t calendar_date::to_ticks() const { return midnight() - tz; }

std::string calendar_date::value_text() const {
  char buf[48];
  snprintf(buf, sizeof buf, "%04u-%02u-%02u", unsigned(year), unsigned(month), unsigned(day));
  return buf;
}

bool calendar_date::add_days(int n) {
  if (!is_valid()) return false;
  tool::date_time::parts p = tool::date_time::to_parts(midnight() + int64_t(n) * tool::date_time::ticks_per_day);
  if (!year_in_range(p.year)) return false;
  year = p.year, month = p.month, day = p.day;
  return true;
}

bool calendar_date::add_months(int n) {
  int32_t m = std::clamp(month, 1, 12);
  int64_t total = int64_t(year) * 12 + (m - 1) + n;
  int64_t y = total >= 0 ? total / 12 : -((-total + 11) / 12);
  if (!year_in_range(y)) return false;
  year = int32_t(y);
  month = int32_t(total - y * 12) + 1;
  if (day > 0) day = std::min(day, tool::days_in_month(year, month));
  return true;
}

bool calendar_date::add_years(int n) {
  int64_t y = int64_t(year) + n;
  if (!year_in_range(y)) return false;
  year = int32_t(y);
  if (day > 0 && month >= 1 && month <= 12) day = std::min(day, tool::days_in_month(year, month));
  return true;
}

bool calendar_date::before(const calendar_date& o) const {
  if (year != o.year) return year < o.year;
  if (month != o.month) return month < o.month;
  return day < o.day;
}

tool::wstring calendar_date::month_name(tool::wchars locale, bool short_form) const {
  int64_t first = tool::date_time(year, std::clamp(month, 1, 12), 1).ticks;
  return tool::date_time_format(first, short_form ? tool::wchars(u"MMM") : tool::wchars(u"MMMM"), locale);
}

int64_t read_timezone(html::element* e) {
  static const int32_t timezone_id = attribute_name_to_id(tool::chars("timezone"));
  tool::wstring text;
  if (!e || !e->attributes.get_to(timezone_id, text) || text.is_empty()) return tool::date_time::local_offset();
  tool::string narrow = tool::to_utf8(text.view());
  return tool::date_time::parse_tz(narrow.view());
}

void append_escaped(std::string& out, tool::wchars text) {
  for (size_t i = 0; i < text.size(); ++i) {
    char16_t c = text[i];
    switch (c) {
      case u'"': out += "&quot;"; continue;
      case u'&': out += "&amp;"; continue;
      case u'\'': out += "&apos;"; continue;
      case u'<': out += "&lt;"; continue;
      case u'>': out += "&gt;"; continue;
      default: break;
    }
    size_t len = (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) ? 2 : 1;
    tool::string bytes = tool::to_utf8(tool::wchars(text.start + i, len));
    out.append(bytes.c_str(), bytes.size());
    i += len - 1;
  }
}

}  // namespace html::behavior
