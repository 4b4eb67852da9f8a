// Date members. Instances keep UTC ticks in their native data word. Local time is taken with
// the offset in force at the Date's own instant (and local fields go back through the offset of
// the local wall time); a time outside the tick range is error 24, never a wrapped count.
#include "vks/values/date_class.h"

#include <locale.h>
#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>

#include <unicode/locid.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include "tool/async/clock.h"
#include "tool/async/date_format.h"
#include "tool/async/locale_info.h"
#include "tool/date_time.h"
#include "vks/runtime/compare.h"
#include "vks/runtime/convert.h"
#include "vks/runtime/errors.h"
#include "vks/runtime/layouts.h"
#include "vks/runtime/native.h"
#include "vks/runtime/roots.h"
#include "vks/runtime/stream.h"
#include "vks/runtime/symbols.h"
#include "vks/runtime/value_printer.h"
#include "vks/runtime/vm.h"
#include "vks/values/native_args.h"

namespace vks {

namespace {

using dt = tool::date_time;
constexpr int64_t ticks_per_ms = 10'000;

// The range of ticks a Date may hold: the years the calendar composes.
int64_t first_tick() {
  static const int64_t t = [] {
    int64_t v = 0;
    dt::from_parts(dt::parts{-29000, 1, 1}, v);
    return v;
  }();
  return t;
}
int64_t last_tick() {
  static const int64_t t = [] {
    int64_t v = 0;
    dt::from_parts(dt::parts{29000, 12, 31, 23, 59, 59, 999}, v);
    return v;
  }();
  return t;
}
bool in_range(int64_t t) { return t >= first_tick() && t <= last_tick(); }

bool print_date(VM* vm, value v, stream* out, int);

bool is_date(value v) { return has_tag(v, tag_object) && dispatch_of(v)->print == print_date; }

value self_date(VM* vm, value self) {
  if (!is_date(self)) vm->throw_error(err_type_expected, self, "Date");
  return self;
}

int64_t ticks_of(value d) { return int64_t(native_pointer(d)); }
void set_ticks(value d, int64_t t) { native_pointer(d) = value(t); }

int64_t local_ticks(int64_t utc) { return utc + dt::local_offset(utc); }

// Milliseconds since 1970 into ticks: whole milliseconds, error 24 outside the range.
int64_t ticks_from_ms(VM* vm, double ms, value shown) {
  ms = std::trunc(ms);
  constexpr double bound = 9.0e14 * 1000;  // beyond every composable year
  if (!std::isfinite(ms) || std::fabs(ms) > bound) vm->throw_error(err_bad_value, shown);
  int64_t t = dt::unix_epoch + int64_t(ms) * ticks_per_ms;
  if (!in_range(t)) vm->throw_error(err_bad_value, shown);
  return t;
}

double ms_of(int64_t ticks) { return double(ticks - dt::unix_epoch) / ticks_per_ms; }

value new_date(VM* vm, int64_t ticks) {
  value cls = UNDEFINED_VALUE;
  value ns = vm->global_namespace();
  get_property(vm, &ns, symbol_of("Date"), &cls);
  if (!has_tag(cls, tag_object)) vm->throw_error(err_no_instance);
  auto* record = reinterpret_cast<dispatch*>(native_pointer(cls));
  value d = vm->new_native_object(record);
  set_ticks(d, ticks);
  return d;
}

// Integer fields of a composing call from argument `first` on; missing ones are 0.
bool compose(VM* vm, int first, int month_base, bool local, int64_t& ticks) {
  int fields[7] = {0, 0, 0, 0, 0, 0, 0};
  for (int i = 0; i < 7 && first + i < args::count(vm); ++i) {
    value v = args::at(vm, first + i);
    if (v == VOID_VALUE || v == UNDEFINED_VALUE) continue;
    if (!is_int(v)) vm->throw_error(err_type, v);
    fields[i] = to_int(v);
  }
  dt::parts p;
  p.year = fields[0];
  // A month beyond the calendar is carried into the year, as the month setter does.
  int64_t month = int64_t(fields[1]) + (1 - month_base);
  int64_t year_carry = month > 0 ? (month - 1) / 12 : (month - 12) / 12;
  p.year = int(std::clamp<int64_t>(p.year + year_carry, -30000, 30000));
  p.month = int(month - year_carry * 12);
  p.day = 1;
  p.hour = p.minute = p.second = p.millisecond = 0;
  int64_t t;
  if (!dt::from_parts(p, t)) return false;
  // Days and times carry through ticks, so 31 February or 25:00 move on.
  t += (int64_t(fields[2]) - 1) * dt::ticks_per_day + int64_t(fields[3]) * 60 * dt::ticks_per_minute +
       int64_t(fields[4]) * dt::ticks_per_minute + int64_t(fields[5]) * dt::ticks_per_second +
       int64_t(fields[6]) * ticks_per_ms;
  if (local) t = dt::local_to_utc(t);
  if (!in_range(t)) return false;
  ticks = t;
  return true;
}

tool::wstring wide(const std::string& s) { return tool::wstring(tool::string(s.c_str()).view()); }
value text_value(VM* vm, const tool::wstring& t) { return vm->new_string(t.c_str(), t.length()); }

// ---- Construction

value date_this(VM* vm, value self, value) {
  int n = args::count(vm);
  int64_t t = 0;
  if (n == 0) {
    t = dt::now();
  } else if (n == 1) {
    value v = args::at(vm, 0);
    if (is_float(v) || v == NAN_VALUE || v == INF_VALUE) {
      t = ticks_from_ms(vm, to_float(v), v);
    } else if (is_string(v)) {
      tool::wstring text = string_text(v);
      if (!parse_date_text(tool::wchars(text.c_str(), text.length()), t))
        vm->throw_error(err_bad_value, v);
    } else if (is_date(v)) {
      t = ticks_of(v);
    } else {
      vm->throw_error(err_type, v);
    }
  } else if (n == 2 || n > 7) {
    vm->throw_error(err_too_many_args, symbol_of("Date"));
  } else {
    if (!is_int(args::at(vm, 0))) vm->throw_error(err_type, args::at(vm, 0));
    if (!compose(vm, 0, 1, false, t)) vm->throw_error(err_bad_value, args::at(vm, 0));
  }
  if (!is_date(self)) return new_date(vm, t);
  set_ticks(self, t);
  return self;
}

// ---- Texts

std::string strftime_text(const std::string& format, const std::tm& tm) {
  static locale_t utf8_time = newlocale(LC_TIME_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
  char buffer[128];
  size_t n = utf8_time ? strftime_l(buffer, sizeof buffer, format.c_str(), &tm, utf8_time)
                       : strftime(buffer, sizeof buffer, format.c_str(), &tm);
  return std::string(buffer, n);
}

value date_to_string(VM* vm, value self, value) {
  int64_t t = ticks_of(self_date(vm, self));
  std::string format = args::given(vm, 0)
                           ? std::string(tool::string(string_text(args::at(vm, 0)).view()).c_str())
                           : std::string("%c");
  bool utc = args::given(vm, 1) && args::at(vm, 1) == TRUE_VALUE;
  std::tm tm = dt::to_tm(utc ? t : local_ticks(t));
  return text_value(vm, wide(strftime_text(format, tm)));
}

tool::wstring iso_text(int64_t utc_ticks, bool utc) {
  // Both forms show local wall time (the UTC form adds the offset in force then).
  int64_t local = local_ticks(utc_ticks);
  int64_t shown = utc ? utc_ticks : local;
  unsigned flags = dt::has_date(local) ? unsigned(tool::DT_HAS_DATE) : 0u;
  if (dt::has_time_of_day(local)) flags |= tool::DT_HAS_TIME | tool::DT_HAS_SECONDS;
  if (utc) flags |= tool::DT_UTC;
  return dt::to_iso_string(shown, flags);
}

value date_to_iso_string(VM* vm, value self, value) {
  bool utc = args::given(vm, 0) && args::at(vm, 0) == TRUE_VALUE;
  return text_value(vm, iso_text(ticks_of(self_date(vm, self)), utc));
}

bool print_date(VM*, value v, stream* out, int) {
  tool::wstring t = iso_text(ticks_of(v), true);
  return out->put_chars(t.c_str(), t.length());
}

value utc_text(VM* vm, value self, const char* zone) {
  static const char* const days[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
  static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  dt::parts p = dt::to_parts(ticks_of(self_date(vm, self)));
  char buffer[96];
  std::snprintf(buffer, sizeof buffer, "%s,%d %s %d %02d:%02d:%02d %s", days[p.day_of_week % 7],
                p.day, months[(p.month + 11) % 12], p.year, p.hour, p.minute, p.second, zone);
  return vm->new_string_cstr(buffer);
}
value date_to_utc_string(VM* vm, value self, value) { return utc_text(vm, self, "UTC"); }
value date_to_gmt_string(VM* vm, value self, value) { return utc_text(vm, self, "GMT"); }

value date_to_locale_string(VM* vm, value self, value) {
  int64_t t = local_ticks(ticks_of(self_date(vm, self)));
  static const value date_s = symbol_of("date"), time_s = symbol_of("time"),
                     long_s = symbol_of("long");
  value a = args::at(vm, 0), b = args::at(vm, 1);
  auto either = [&](value s) { return a == s || b == s; };
  unsigned parts = tool::DT_HAS_DATE | tool::DT_HAS_TIME;
  if (either(date_s)) parts = tool::DT_HAS_DATE;
  else if (either(time_s)) parts = tool::DT_HAS_TIME;
  tool::wstring locale = vm->locale_name();
  return text_value(vm, tool::date_time_format_locale(t, either(long_s) ? 1 : 0, parts,
                                                      tool::wchars(locale.c_str(), locale.length())));
}

value picture_text(VM* vm, int64_t ticks, const char16_t* picture) {
  tool::wstring locale = vm->locale_name();
  return text_value(vm, tool::date_time_format(ticks, tool::wchars(picture),
                                               tool::wchars(locale.c_str(), locale.length())));
}

value date_month_name(VM* vm, value self, value) {
  bool full = args::given(vm, 0) && args::at(vm, 0) == TRUE_VALUE;
  return picture_text(vm, ticks_of(self_date(vm, self)), full ? u"MMMM" : u"MMM");
}

value date_day_name(VM* vm, value self, value) {
  bool full = args::given(vm, 0) && args::at(vm, 0) == TRUE_VALUE;
  return picture_text(vm, local_ticks(ticks_of(self_date(vm, self))), full ? u"dddd" : u"ddd");
}

// ---- Numbers and clocks

value date_value_of(VM* vm, value self, value) {
  return float_value(ms_of(ticks_of(self_date(vm, self))));
}

value date_set_time(VM* vm, value self, value) {
  self_date(vm, self);
  set_ticks(self, ticks_from_ms(vm, args::number_at(vm, 0), args::at(vm, 0)));
  return self;
}

value date_parse(VM* vm, value, value) {
  tool::wstring text = string_text(args::at(vm, 0));
  int64_t t;
  bool with_result = args::count(vm) > 1;
  if (!is_string(args::at(vm, 0)) || !parse_date_text(tool::wchars(text.c_str(), text.length()), t) ||
      !in_range(t))
    return with_result ? args::at(vm, 1) : UNDEFINED_VALUE;
  return with_result ? new_date(vm, t) : float_value(ms_of(t));
}

value date_utc_ms(VM* vm, value, value) {
  int64_t t;
  if (!compose(vm, 0, 0, false, t)) vm->throw_error(err_bad_value, args::at(vm, 0));
  return float_value(ms_of(t));
}

value date_utc(VM* vm, value, value) {
  int64_t t;
  if (!compose(vm, 0, 1, false, t)) vm->throw_error(err_bad_value, args::at(vm, 0));
  return new_date(vm, t);
}

value date_local(VM* vm, value, value) {
  int64_t t;
  if (!compose(vm, 0, 1, true, t)) vm->throw_error(err_bad_value, args::at(vm, 0));
  return new_date(vm, t);
}

value date_time_zone_offset(VM*, value, value) {
  return int_value(int32_t(dt::local_offset() / ticks_per_ms));
}

// The C library's daylight flag of the Date's instant: positive, zero or negative.
int daylight_flag(int64_t ticks) {
  time_t seconds = time_t((ticks - dt::unix_epoch) / dt::ticks_per_second);
  std::tm tm{};
  if (!localtime_r(&seconds, &tm)) return -1;
  return tm.tm_isdst;
}

value date_time_zone_name(VM* vm, value self, value) {
  int flag = daylight_flag(ticks_of(self_date(vm, self)));
  if (flag < 0) return UNDEFINED_VALUE;
  std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createDefault());
  tool::wstring locale_name = vm->locale_name();
  std::string id = tool::string(locale_name.view()).c_str();
  icu::Locale locale = id.empty() ? icu::Locale::getDefault() : icu::Locale(id.c_str());
  icu::UnicodeString name;
  zone->getDisplayName(flag > 0, icu::TimeZone::LONG, locale, name);
  return vm->new_string(reinterpret_cast<const char16_t*>(name.getBuffer()), size_t(name.length()));
}

value date_is_daylight(VM* vm, value self, value) {
  int flag = daylight_flag(ticks_of(self_date(vm, self)));
  return flag < 0 ? UNDEFINED_VALUE : bool_value(flag > 0);
}

value date_ticks(VM*, value, value) { return int_value(int32_t(tool::async::ms_clock())); }

// now(true): strictly after the previous unique result, one process-wide value under its lock.
value date_now(VM* vm, value, value) {
  int64_t t = dt::now();
  if (args::given(vm, 0) && args::at(vm, 0) == TRUE_VALUE) {
    static std::mutex lock;
    static int64_t last = 0;
    std::lock_guard<std::mutex> hold(lock);
    if (t <= last) t = last + 1;
    last = t;
  }
  return new_date(vm, t);
}

value date_diff(VM* vm, value, value) {
  value a = args::at(vm, 0), b = args::at(vm, 1), unit = args::at(vm, 2);
  if (!is_date(a)) vm->throw_error(err_type_expected, a, "Date");
  if (!is_date(b)) vm->throw_error(err_type_expected, b, "Date");
  int64_t t1 = ticks_of(a), t2 = ticks_of(b);
  std::u16string name = is_symbol(unit) ? symbol_name(unit) : u"";
  auto whole = [&](int64_t per) {
    auto floor_div = [per](int64_t t) { return t >= 0 ? t / per : -((-t + per - 1) / per); };
    return int_value(int32_t(std::clamp<int64_t>(floor_div(t2) - floor_div(t1), INT32_MIN, INT32_MAX)));
  };
  if (name == u"seconds") return whole(dt::ticks_per_second);
  if (name == u"minutes") return whole(dt::ticks_per_minute);
  if (name == u"hours") return whole(60 * dt::ticks_per_minute);
  if (name == u"days") return whole(dt::ticks_per_day);
  dt::parts p1 = dt::to_parts(t1), p2 = dt::to_parts(t2);
  if (name == u"months") return int_value((p2.year * 12 + p2.month) - (p1.year * 12 + p1.month));
  if (name == u"years") return int_value(p2.year - p1.year);
  vm->throw_error(err_bad_value, unit);
}

native_method_def date_methods[] = {
    VKS_METHOD("this", date_this),
    VKS_METHOD("toString", date_to_string),
    VKS_METHOD("toISOString", date_to_iso_string),
    VKS_METHOD("toUTCString", date_to_utc_string),
    VKS_METHOD("toGMTString", date_to_gmt_string),
    VKS_METHOD("toLocaleString", date_to_locale_string),
    VKS_METHOD("valueOf", date_value_of),
    VKS_METHOD("parse", date_parse),
    VKS_METHOD("UTC", date_utc_ms),
    VKS_METHOD("setTime", date_set_time),
    VKS_METHOD("monthName", date_month_name),
    VKS_METHOD("dayOfWeekName", date_day_name),
    VKS_METHOD("timeZoneOffset", date_time_zone_offset),
    VKS_METHOD("timeZoneName", date_time_zone_name),
    VKS_METHOD("isDaylight", date_is_daylight),
    VKS_METHOD("ticks", date_ticks),
    VKS_METHOD("now", date_now),
    VKS_METHOD("utc", date_utc),
    VKS_METHOD("local", date_local),
    VKS_METHOD("diff", date_diff),
    VKS_END_METHODS};

// ---- Fields

enum field : int { f_day, f_day_of_week, f_month, f_year, f_hour, f_minute, f_second, f_ms };

int field_of(const dt::parts& p, int f) {
  switch (f) {
    case f_day: return p.day;
    case f_day_of_week: return p.day_of_week;
    case f_month: return p.month;
    case f_year: return p.year;
    case f_hour: return p.hour;
    case f_minute: return p.minute;
    case f_second: return p.second;
    default: return p.millisecond;
  }
}

void set_field(dt& d, int f, int n) {
  switch (f) {
    case f_day: d.set_day(n); break;
    case f_month: d.set_month(unsigned(n)); break;
    case f_year: d.set_year(n); break;
    case f_hour: d.set_hour(n); break;
    case f_minute: d.set_minute(n); break;
    case f_second: d.set_second(n); break;
    default: d.set_millisecond(n); break;
  }
}

// The data word: the field, plus 16 for the UTC fields.
value field_get(VM* vm, value self, value data) {
  int f = to_int(data);
  int64_t t = ticks_of(self_date(vm, self));
  return int_value(field_of(dt::to_parts(f & 16 ? t : local_ticks(t)), f & 15));
}

void field_set(VM* vm, value self, value v, value data) {
  self_date(vm, self);
  if (!is_int(v)) vm->throw_error(err_type, v);
  int f = to_int(data);
  int64_t t = ticks_of(self);
  dt d(f & 16 ? t : local_ticks(t));
  set_field(d, f & 15, to_int(v));
  int64_t result = f & 16 ? d.ticks : dt::local_to_utc(d.ticks);
  if (in_range(result)) set_ticks(self, result);
}

value first_day_of_week(VM* vm, value, value) {
  tool::wstring locale = vm->locale_name();
  return int_value(tool::locale_first_day_of_week(tool::wchars(locale.c_str(), locale.length())));
}

#define VKS_FIELD(name, f, set) {nullptr, 0, name, field_get, set, int_value(f)}
native_property_def date_properties[] = {
    VKS_FIELD("day", f_day, field_set),
    VKS_FIELD("dayOfWeek", f_day_of_week, nullptr),
    VKS_FIELD("month", f_month, field_set),
    VKS_FIELD("year", f_year, field_set),
    VKS_FIELD("hour", f_hour, field_set),
    VKS_FIELD("minute", f_minute, field_set),
    VKS_FIELD("second", f_second, field_set),
    VKS_FIELD("millisecond", f_ms, field_set),
    VKS_FIELD("UTCday", 16 | f_day, field_set),
    VKS_FIELD("UTCdayOfWeek", 16 | f_day_of_week, nullptr),
    VKS_FIELD("UTCmonth", 16 | f_month, field_set),
    VKS_FIELD("UTCyear", 16 | f_year, field_set),
    VKS_FIELD("UTChour", 16 | f_hour, field_set),
    VKS_FIELD("UTCminute", 16 | f_minute, field_set),
    VKS_FIELD("UTCsecond", 16 | f_second, field_set),
    VKS_FIELD("UTCmillisecond", 16 | f_ms, field_set),
    VKS_PROPERTY("firstDayOfWeek", first_day_of_week, nullptr),
    VKS_END_PROPERTIES};

// Comparisons order Dates by their ticks.
bool date_time_value(value v, int64_t* time) {
  if (!is_date(v)) return false;
  *time = ticks_of(v);
  return true;
}

}  // namespace

void define_date_class(VM* vm) {
  set_time_value_reader(date_time_value);
  dispatch* d = vm->define_native_class("Date", date_methods, date_properties, nullptr);
  if (!d) vm->throw_error(err_memory);
  d->print = print_date;
  set_date_test(is_date);
}

bool is_date_object(value v) { return is_date(v); }
int64_t date_ticks(value date) { return ticks_of(date); }
value make_date(VM* vm, int64_t ticks) { return new_date(vm, ticks); }

}  // namespace vks
