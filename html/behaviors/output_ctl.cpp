// The output field: the formatters by "type" with their validity and sign flags, the locale's
// number, currency, date and time forms, and the single text node it shows.
#include "html/behaviors/output_ctl.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "html/behaviors/calendar_date.h"
#include "html/behaviors/element_param.h"
#include "html/dom/attribute_names.h"
#include "html/dom/element.h"
#include "html/dom/element_states.h"
#include "html/dom/state_bits.h"
#include "html/dom/text.h"
#include "html/view/behavior_makers.h"
#include "html/view/view.h"
#include "tool/async/date_format.h"
#include "tool/async/number_format.h"
#include "tool/date_time.h"

namespace html::behavior {

namespace {

constexpr int64_t currency_scale = 10000;
constexpr int decimal_digits = 6;

using formatter = tool::wstring (*)(html::element* e, const tool::value& val, format_context& ctx);

tool::value typed(const tool::value& v) { return v.is_string() ? tool::value::parse_auto(v.get_chars()) : v; }

tool::wstring invalid(format_context& ctx) {
  ctx.invalid = 1;
  return ctx.placeholder;
}

// An integer, float or currency as a double; false for other values and for NaN or infinity.
bool number_of(const tool::value& v, double& out) {
  if (v.is_currency()) out = double(v.get_int64()) / currency_scale;
  else if (v.is_int() || v.is_float()) out = v.get_double(0);
  else return false;
  return std::isfinite(out);
}

tool::wstring six_decimals(double d) {
  char buf[400];
  snprintf(buf, sizeof buf, "%.*f", decimal_digits, d);
  tool::wstring out;
  for (const char* c = buf; *c; ++c) out += char16_t(*c);
  return out;
}

tool::wstring format_text(html::element*, const tool::value& val, format_context&) { return val.to_string(); }

tool::wstring format_integer(html::element*, const tool::value& given, format_context& ctx) {
  tool::value val = typed(given);
  double d = 0;
  if (!number_of(val, d)) return invalid(ctx);
  constexpr double limit = double(std::numeric_limits<int64_t>::max());
  int64_t n = val.is_int() ? int64_t(val.get_int(0)) : int64_t(std::fmax(-limit, std::fmin(limit, std::trunc(d))));
  ctx.invalid = 0;
  ctx.negative = n < 0 ? 1 : 0;
  char buf[32];
  snprintf(buf, sizeof buf, "%lld", static_cast<long long>(n));
  tool::wstring out;
  for (const char* c = buf; *c; ++c) out += char16_t(*c);
  return out;
}

// Lays out the six-decimal text for the language, with the "-format" record when it is a map;
// the six-decimal text itself when the locale formatting refuses it.
tool::wstring locale_number(double d, format_context& ctx, bool currency) {
  tool::wstring number = six_decimals(d);
  tool::number_format_options options;
  bool with_record = !ctx.format.is_empty() && tool::number_format_options::parse(ctx.format.view(), options);
  tool::wstring out;
  if (currency) tool::format_currency(out, ctx.lang.view(), number.view(), with_record ? &options : nullptr);
  else tool::format_number(out, ctx.lang.view(), number.view(), with_record ? &options : nullptr);
  return out.is_empty() ? number : out;
}

tool::wstring format_decimal(html::element*, const tool::value& given, format_context& ctx) {
  tool::value val = typed(given);
  if (val.is_angle()) return invalid(ctx);
  // A text that reads as no number is no value; undefined and the other types count as zero.
  if (val.is_string()) return invalid(ctx);
  double d = 0;
  if (val.is_number() && !number_of(val, d)) return invalid(ctx);
  ctx.invalid = 0;
  ctx.negative = d < 0 ? 1 : 0;
  return locale_number(d, ctx, false);
}

tool::wstring format_currency(html::element*, const tool::value& given, format_context& ctx) {
  tool::value val = typed(given);
  double d = 0;
  if (!number_of(val, d)) return invalid(ctx);
  ctx.invalid = 0;
  ctx.negative = d < 0 ? 1 : 0;
  return locale_number(d, ctx, true);
}

// The date's ticks in the zone: UTC first (a value not marked UTC is local), then the offset.
bool zoned_ticks(html::element* e, const tool::value& val, bool local, int64_t& out) {
  if (!val.is_date()) return false;
  int64_t ticks = val.get_int64();
  if (!(val.units() & tool::DT_UTC)) ticks = tool::date_time::local_to_utc(ticks);
  out = ticks + (local ? tool::date_time::local_offset(ticks) : read_timezone(e));
  return true;
}

template <bool local, bool date>
tool::wstring format_moment(html::element* e, const tool::value& given, format_context& ctx) {
  int64_t ticks = 0;
  if (!zoned_ticks(e, typed(given), local, ticks)) return invalid(ctx);
  ctx.invalid = 0;
  tool::wstring out;
  if (date) tool::format_date(out, ctx.lang.view(), ticks, ctx.format.view());
  else tool::format_time(out, ctx.lang.view(), ticks, ctx.format.view());
  return out;
}

formatter formatter_of(tool::wchars type) {
  struct entry {
    const char16_t* name;
    formatter f;
  } static const table[] = {
      {u"integer", format_integer},
      {u"decimal", format_decimal},
      {u"currency", format_currency},
      {u"date", format_moment<false, true>},
      {u"date-local", format_moment<true, true>},
      {u"time", format_moment<false, false>},
      {u"time-local", format_moment<true, false>},
  };
  for (const entry& en : table)
    if (type == tool::wchars(en.name)) return en.f;
  return format_text;
}

int negative_attribute() { return attribute_name_to_id(tool::chars("negative")); }

}  // namespace

tool::wstring format_output_value(html::element* e, tool::wchars type, const tool::value& val, format_context& ctx) {
  return formatter_of(type)(e, val, ctx);
}

bool output_ctl::attached(html::view* v, html::element* e) {
  tool::wstring text;
  if (e && e->attributes.get_to(attribute_names::a_value, text)) set_value(v, e, tool::value(text));
  return true;
}

bool output_ctl::set_value(html::view* v, html::element* e, const tool::value& val) {
  value = val;
  if (!e) return true;
  tool::handle<html::element> hold(e);
  format_context ctx;
  ctx.placeholder = element_placeholder_text(e);
  ctx.format = html::get_element_param(e, tool::chars("-format"));
  ctx.lang = e->lang();
  tool::wstring type = e->attributes.get(attribute_names::a_type);
  tool::wstring shown = format_output_value(e, type.view(), val, ctx);
  set_text(v, e, shown.view());
  if (ctx.invalid == 1) html::set_state(e, v, html::state_invalid);
  else if (ctx.invalid == 0) html::clear_state(e, v, html::state_invalid);
  if (ctx.negative == 1) e->set_attribute_in_view(v, negative_attribute(), tool::wstring());
  else if (ctx.negative == 0 && e->attributes.has(negative_attribute())) e->remove_attribute_in_view(v, negative_attribute());
  return true;
}

bool output_ctl::get_value(html::view*, html::element*, tool::value& out) {
  out = value;
  return true;
}

void output_ctl::on_lang_changed(html::view* v, html::element* e) {
  if (e && !value.is_undefined()) set_value(v, e, tool::value(value));
}

bool output_ctl::get_text(html::view*, html::element* e, tool::wstring& out) {
  if (!e) return false;
  out = e->text();
  return true;
}

bool output_ctl::set_text(html::view* v, html::element* e, tool::wchars text) {
  if (!e) return false;
  bool changed = false;
  html::node* only = e->child_count() == 1 ? e->child(0) : nullptr;
  if (!only || !only->is_text()) {
    if (e->child_count() > 0) {
      e->clear_children(v);
      changed = true;
    }
    only = nullptr;
  }
  if (only) {
    if (only->chars() != text) {
      only->set_chars(text, v);
      changed = true;
    }
  } else {
    e->append(new html::text(text), v);
    changed = true;
  }
  if (changed && v) v->request_update(e, html::update_relayout);
  return true;
}

tool::handle<html::ctl> make_output(html::element*) { return tool::handle<html::ctl>(new output_ctl()); }

void register_output_maker() {
  html::set_behavior_maker(tool::chars("output"), make_output);
  html::ensure_maker_factory(tool::chars("output"));
}

}  // namespace html::behavior
