// Date and time formatting: pictures turned into ICU patterns, formatted in UTC on the proleptic
// Gregorian calendar so that the fields come out as given.
#include "tool/async/date_format.h"

#include <unicode/ucal.h>
#include <unicode/udat.h>

#include <cmath>
#include <string>

#include "tool/async/icu_locale.h"
#include "tool/date_time.h"

namespace tool {

namespace {

constexpr size_t format_room = 256;  // buffer of the locale formatting calls
constexpr size_t tick_room = 64;     // buffer of the tick-based forms

enum class picture_kind { date, time };

// What to format: an ICU pattern, or the locale's style for the date and the time.
struct icu_request {
  wstring pattern;
  bool styled = false;
  UDateFormatStyle date_style = UDAT_NONE;
  UDateFormatStyle time_style = UDAT_NONE;
};

bool icu_format(const icu_request& r, const std::string& locale, int64_t ticks, size_t room, wstring& out) {
  UErrorCode err = U_ZERO_ERROR;
  UDateFormat* f =
      r.styled ? udat_open(r.time_style, r.date_style, locale.c_str(), u"UTC", 3, nullptr, 0, &err)
               : udat_open(UDAT_PATTERN, UDAT_PATTERN, locale.c_str(), u"UTC", 3, r.pattern.c_str(),
                           int32_t(r.pattern.length()), &err);
  if (U_FAILURE(err)) return false;
  UCalendar* cal = ucal_clone(udat_getCalendar(f), &err);
  if (U_SUCCESS(err)) {
    ucal_setGregorianChange(cal, -8.64e15, &err);  // proleptic Gregorian throughout
    udat_setCalendar(f, cal);
    ucal_close(cal);
  }
  double ms = std::floor(double(ticks - date_time::unix_epoch) / 10000.0);
  char16_t buf[format_room];
  err = U_ZERO_ERROR;
  int32_t n = udat_format(f, ms, buf, int32_t(format_room), nullptr, &err);
  udat_close(f);
  if (U_FAILURE(err) || err == U_STRING_NOT_TERMINATED_WARNING || size_t(n) >= room) return false;
  out = wstring(buf, size_t(n));
  return true;
}

// Literal text is gathered and quoted once before the next field: two quoted runs side by side
// would read as one run with a quote inside.
struct pattern_builder {
  wstring pattern;
  wstring literal;

  void field(const char16_t* icu_field) {
    flush();
    pattern += icu_field;
  }
  void flush() {
    if (literal.is_empty()) return;
    pattern += u'\'';
    for (char16_t c : literal) {
      if (c == u'\'') pattern += u'\'';
      pattern += c;
    }
    pattern += u'\'';
    literal = wstring();
  }
};

bool is_field(picture_kind kind, char16_t c) {
  return kind == picture_kind::date ? (c == u'd' || c == u'M' || c == u'y' || c == u'g')
                                    : (c == u'h' || c == u'H' || c == u'm' || c == u's' || c == u't');
}

// The ICU pattern of a picture. Single 'y' and single 't' have no ICU field and are written as
// literals: the year within its century, and the first character of the AM/PM mark.
wstring picture_pattern(wchars picture, picture_kind kind, const std::string& locale, int64_t ticks) {
  date_time::parts p = date_time::to_parts(ticks);
  bool has_day = kind == picture_kind::date && picture.index_of(u'd') >= 0;
  pattern_builder out;
  size_t i = 0;
  while (i < picture.length) {
    char16_t c = picture[i];
    if (c == u'\'' && i + 1 < picture.length && picture[i + 1] == u'\'') {
      out.literal += u'\'';
      i += 2;
      continue;
    }
    if (c == u'\'') {
      // Quoted text up to the closing quote; two quotes stand for one, here as outside.
      ++i;
      while (i < picture.length) {
        if (picture[i] == u'\'') {
          if (i + 1 < picture.length && picture[i + 1] == u'\'') {
            out.literal += u'\'';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        out.literal += picture[i++];
      }
      continue;
    }
    if (!is_field(kind, c)) {
      out.literal += c;
      ++i;
      continue;
    }
    size_t n = 1;
    while (i + n < picture.length && picture[i + n] == c) ++n;
    i += n;
    switch (c) {
      case u'd': out.field(n == 1 ? u"d" : n == 2 ? u"dd" : n == 3 ? u"EEE" : u"EEEE"); break;
      case u'M':
        // A month name without a day is the standalone form.
        if (n >= 3)
          out.field(has_day ? (n == 3 ? u"MMM" : u"MMMM") : (n == 3 ? u"LLL" : u"LLLL"));
        else
          out.field(n == 1 ? u"M" : u"MM");
        break;
      case u'y':
        if (n == 1)
          out.literal += wstring::format(u"%d", ((p.year % 100) + 100) % 100);
        else
          out.field(n == 2 ? u"yy" : u"yyyy");
        break;
      case u'g': out.field(u"G"); break;
      case u'h': out.field(n == 1 ? u"h" : u"hh"); break;
      case u'H': out.field(n == 1 ? u"H" : u"HH"); break;
      case u'm': out.field(n == 1 ? u"m" : u"mm"); break;
      case u's': out.field(n == 1 ? u"s" : u"ss"); break;
      case u't':
        if (n == 1) {
          icu_request mark;
          mark.pattern = u"a";
          wstring text;
          if (icu_format(mark, locale, ticks, format_room, text) && !text.is_empty())
            out.literal += text.view().sub(0, 1);
        } else {
          out.field(u"a");
        }
        break;
    }
  }
  out.flush();
  return out.pattern;
}

icu_request request_for(wchars format, picture_kind kind, const std::string& locale, int64_t ticks) {
  icu_request r;
  bool is_short = format.empty() || format == wchars(u"short"), is_long = format == wchars(u"long");
  if (is_short || is_long) {
    r.styled = true;
    if (kind == picture_kind::date)
      r.date_style = is_long ? UDAT_FULL : UDAT_SHORT;
    else
      r.time_style = is_long ? UDAT_MEDIUM : UDAT_SHORT;
  } else {
    r.pattern = picture_pattern(format, kind, locale, ticks);
  }
  return r;
}

void format_kind(wstring& out, wchars locale_name, int64_t ticks, wchars format, picture_kind kind) {
  std::string locale = icu_locale_id(locale_name);
  if (!icu_format(request_for(format, kind, locale, ticks), locale, ticks, format_room, out)) out = wstring();
}

}  // namespace

void format_date(wstring& out, wchars locale_name, int64_t ticks, wchars format) {
  format_kind(out, locale_name, ticks, format, picture_kind::date);
}

void format_time(wstring& out, wchars locale_name, int64_t ticks, wchars format) {
  format_kind(out, locale_name, ticks, format, picture_kind::time);
}

wstring date_time_format(int64_t ticks, wchars picture, wchars locale_name) {
  std::string locale = icu_locale_id(locale_name);
  icu_request r;
  r.pattern = picture_pattern(picture, picture_kind::date, locale, ticks);
  wstring out;
  if (!icu_format(r, locale, ticks, tick_room, out)) return {};
  return out;
}

wstring date_time_format_locale(int64_t ticks, int date_kind, unsigned part_flags, wchars locale_name) {
  std::string locale = icu_locale_id(locale_name);
  wstring out;
  if ((part_flags & DT_HAS_DATE) && (date_kind == 0 || date_kind == 1)) {
    icu_request r;
    r.styled = true;
    r.date_style = date_kind == 1 ? UDAT_FULL : UDAT_SHORT;
    icu_format(r, locale, ticks, tick_room, out);
  }
  if (part_flags & DT_HAS_TIME) {
    size_t used = out.length() + (out.is_empty() ? 0 : 1);
    icu_request r;
    r.styled = true;
    r.time_style = UDAT_MEDIUM;
    wstring time;
    if (used < tick_room && icu_format(r, locale, ticks, tick_room - used, time)) {
      if (!out.is_empty()) out += u' ';
      out += time;
    }
  }
  return out;
}

}  // namespace tool
