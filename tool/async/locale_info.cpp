// Locale identifiers, collation and calendar information through ICU.
#include "tool/async/locale_info.h"

#include <unicode/ucal.h>
#include <unicode/ucol.h>
#include <unicode/udat.h>
#include <unicode/uloc.h>

#include <memory>

#include "tool/async/icu_locale.h"
#include "tool/async/system_functions.h"

namespace tool {

namespace {

struct date_format_closer {
  void operator()(UDateFormat* f) const { udat_close(f); }
};
using date_format_ptr = std::unique_ptr<UDateFormat, date_format_closer>;

date_format_ptr open_style(const std::string& locale, UDateFormatStyle time, UDateFormatStyle date) {
  UErrorCode err = U_ZERO_ERROR;
  UDateFormat* f = udat_open(time, date, locale.c_str(), nullptr, 0, nullptr, 0, &err);
  if (U_FAILURE(err)) return nullptr;
  return date_format_ptr(f);
}

// The pattern of a style ("M/d/yy"), with its quoted literals blanked to spaces so that scans for
// field letters see only fields.
wstring style_pattern(const std::string& locale, UDateFormatStyle time, UDateFormatStyle date) {
  date_format_ptr f = open_style(locale, time, date);
  if (!f) return {};
  char16_t buf[128];
  UErrorCode err = U_ZERO_ERROR;
  int32_t n = udat_toPattern(f.get(), false, buf, 128, &err);
  if (U_FAILURE(err) || n >= 128) return {};
  bool quoted = false;
  for (int32_t i = 0; i < n; ++i)
    if (buf[i] == u'\'') {
      quoted = !quoted;
      buf[i] = u' ';
    } else if (quoted) {
      buf[i] = u' ';
    }
  return wstring(buf, size_t(n));
}

}  // namespace

uint32_t locale_lcid(wchars locale_name) {
  if (mswin::locale_name_to_lcid.load()) {
    wstring name(locale_name);
    if (uint32_t id = mswin::locale_name_to_lcid.get()(name.c_str(), 0)) return id;
  }
  if (locale_name.empty()) return locale_user_default;
  uint32_t id = uloc_getLCID(icu_locale_id(locale_name).c_str());
  return id ? id : locale_user_default;
}

int locale_compare(wchars a, wchars b, uint32_t flags, wchars locale_name) {
  if (a.length > size_t(INT32_MAX) || b.length > size_t(INT32_MAX)) return -2;
  UErrorCode err = U_ZERO_ERROR;
  UCollator* coll = ucol_open(icu_locale_id(locale_name).c_str(), &err);
  if (U_FAILURE(err)) return -2;
  flags &= 0xFF;
  bool ignore_case = flags & norm_ignore_case, ignore_accents = flags & norm_ignore_nonspace;
  if (ignore_accents) {
    ucol_setStrength(coll, UCOL_PRIMARY);
    if (!ignore_case) ucol_setAttribute(coll, UCOL_CASE_LEVEL, UCOL_ON, &err);
  } else if (ignore_case) {
    ucol_setStrength(coll, UCOL_SECONDARY);
  }
  if (flags & norm_ignore_symbols) ucol_setAttribute(coll, UCOL_ALTERNATE_HANDLING, UCOL_SHIFTED, &err);
  int r = -2;
  if (U_SUCCESS(err)) r = int(ucol_strcoll(coll, a.start, int32_t(a.length), b.start, int32_t(b.length)));
  ucol_close(coll);
  return r;
}

int locale_first_day_of_week(wchars locale_name) {
  UErrorCode err = U_ZERO_ERROR;
  UCalendar* cal = ucal_open(u"UTC", -1, icu_locale_id(locale_name).c_str(), UCAL_GREGORIAN, &err);
  if (U_FAILURE(err)) return 6;
  int first = ucal_getAttribute(cal, UCAL_FIRST_DAY_OF_WEEK);  // 1 Sunday … 7 Saturday
  ucal_close(cal);
  return (first + 5) % 7;
}

void locale_date_order(wchars locale_name, int& order, char16_t& separator) {
  wstring pattern = style_pattern(icu_locale_id(locale_name), UDAT_NONE, UDAT_SHORT);
  wchars p = pattern.view();
  ptrdiff_t y = p.index_of(u'y'), m = p.index_of(u'M'), d = p.index_of(u'd');
  order = 0;
  if (y >= 0 && (m < 0 || y < m) && (d < 0 || y < d))
    order = 2;
  else if (d >= 0 && (m < 0 || d < m))
    order = 1;
  separator = u'/';
  // The first character after the first field that is neither a field letter nor a blank.
  size_t i = 0;
  while (i < p.length && !((p[i] >= u'a' && p[i] <= u'z') || (p[i] >= u'A' && p[i] <= u'Z'))) ++i;
  char16_t field = i < p.length ? p[i] : 0;
  while (i < p.length && p[i] == field) ++i;
  for (; i < p.length; ++i)
    if (p[i] != u' ' && p[i] != u'\u00A0' && p[i] != u'\u202F') {
      separator = p[i];
      break;
    }
}

void locale_time_format_info(wchars locale_name, int& clock_24, int& mark_first, wstring& morning,
                             wstring& afternoon) {
  std::string locale = icu_locale_id(locale_name);
  wstring pattern = style_pattern(locale, UDAT_SHORT, UDAT_NONE);
  wchars p = pattern.view();
  clock_24 = p.index_of(u'H') >= 0 || p.index_of(u'k') >= 0 ? 1 : 0;
  ptrdiff_t mark = p.index_of(u'a');
  ptrdiff_t hour = p.index_of(u'h') >= 0 ? p.index_of(u'h') : p.index_of(u'K');
  mark_first = mark >= 0 && hour >= 0 && mark < hour ? 1 : 0;
  morning = afternoon = wstring();
  date_format_ptr f = open_style(locale, UDAT_SHORT, UDAT_NONE);
  if (!f) return;
  wstring* marks[2] = {&morning, &afternoon};
  for (int i = 0; i < 2; ++i) {
    char16_t buf[64];
    UErrorCode err = U_ZERO_ERROR;
    int32_t n = udat_getSymbols(f.get(), UDAT_AM_PMS, i, buf, 64, &err);
    if (U_SUCCESS(err) && n < 64) *marks[i] = wstring(buf, size_t(n < 11 ? n : 11));
  }
}

}  // namespace tool
