// Number and currency layout: rounding half up, grouping, the five negative number orders, the
// four positive and sixteen negative currency orders; locale defaults from ICU.
#include "tool/async/number_format.h"

#include <unicode/unum.h>

#include "tool/array.h"
#include "tool/async/icu_locale.h"
#include "tool/function_value.h"
#include "tool/xjson.h"

namespace tool {

namespace {

// Layouts: '-' the minus sign, '$' the currency symbol, 'n' the number, ' ' a blank; other
// characters stand for themselves.
constexpr const char* number_negative[] = {"(n)", "-n", "- n", "n-", "n -"};
constexpr const char* currency_positive[] = {"$n", "n$", "$ n", "n $"};
constexpr const char* currency_negative[] = {"($n)", "-$n", "$-n", "$n-", "(n$)", "-n$", "n-$", "n$-",
                                             "-n $", "-$ n", "n $-", "$ n-", "$ -n", "n- $", "($ n)", "(n $)"};

constexpr size_t max_result = 255;

struct layout {
  int precision = 2;
  bool leading_zero = true;
  int grouping = 3;
  wstring decimal = u".";
  wstring group = u",";
  wstring minus = u"-";
  wstring symbol;
  int negative = 1;
  int positive = 0;
};

wstring apply(const char* pattern, wchars number, const layout& l) {
  wstring out;
  for (const char* p = pattern; *p; ++p) switch (*p) {
      case '-': out += l.minus; break;
      case '$': out += l.symbol; break;
      case 'n': out += number; break;
      default: out += char16_t(*p);
    }
  return out;
}

bool valid_grouping(int g) { return (g >= 0 && g <= 9) || g == 32; }

// The unsigned number laid out: rounded half up to the precision, grouped, with separators.
// `zero` tells whether every digit of the result is 0.
bool lay_out_digits(wchars number, const layout& l, wstring& out, bool& zero) {
  ptrdiff_t dot = number.index_of(u'.');
  wchars int_part = dot < 0 ? number : number.sub(0, size_t(dot));
  wchars frac_part = dot < 0 ? wchars() : number.sub(size_t(dot) + 1);
  array<char16_t> digits(int_part.start, int_part.length);
  size_t int_len = int_part.length;
  size_t p = size_t(l.precision);
  for (size_t i = 0; i < p; ++i) digits.push(i < frac_part.length ? frac_part[i] : u'0');
  if (frac_part.length > p && frac_part[p] >= u'5') {
    size_t i = digits.size();
    for (; i > 0; --i) {
      if (digits[i - 1] != u'9') {
        ++digits[i - 1];
        break;
      }
      digits[i - 1] = u'0';
    }
    if (i == 0) {
      digits.insert(0, u'1');
      ++int_len;
    }
  }
  zero = true;
  for (char16_t c : digits)
    if (c != u'0') zero = false;
  size_t first = 0;
  while (first < int_len && digits[first] == u'0') ++first;
  wchars whole(digits.head() + first, int_len - first);
  out = wstring();
  if (whole.empty()) {
    if (l.leading_zero || p == 0) out += u'0';
  } else {
    // Group sizes from the right: `grouping` repeated, or 3 then 2 for 32.
    size_t n = whole.length, first_group = l.grouping == 32 ? 3 : size_t(l.grouping);
    size_t rest_group = l.grouping == 32 ? 2 : first_group;
    array<size_t> cuts;  // positions (from the left) where a separator goes
    if (first_group)
      for (size_t end = n > first_group ? n - first_group : 0; end > 0; end = end > rest_group ? end - rest_group : 0)
        cuts.push(end);
    size_t next_cut = cuts.size();
    for (size_t i = 0; i < n; ++i) {
      if (next_cut > 0 && cuts[next_cut - 1] == i) {
        out += l.group;
        --next_cut;
      }
      out += whole[i];
    }
  }
  if (p) {
    out += l.decimal;
    out += wchars(digits.head() + int_len, p);
  }
  return out.length() <= max_result;
}

// A plain decimal number: an optional '-', digits, at most one '.', at least one digit.
bool plain_number(wchars text, bool& negative, wchars& magnitude) {
  negative = !text.empty() && text[0] == u'-';
  magnitude = negative ? text.sub(1) : text;
  bool dot = false, digit = false;
  for (char16_t c : magnitude) {
    if (c == u'.' && !dot)
      dot = true;
    else if (c >= u'0' && c <= u'9')
      digit = true;
    else
      return false;
  }
  return digit;
}

bool format_with(wstring& out, wchars number, const layout& l, bool currency) {
  if (l.precision < 0 || l.precision > int(max_result) || !valid_grouping(l.grouping)) return false;
  if (currency ? (l.positive < 0 || l.positive > 3 || l.negative < 0 || l.negative > 15)
               : (l.negative < 0 || l.negative > 4))
    return false;
  bool negative;
  wchars magnitude;
  if (!plain_number(number, negative, magnitude)) return false;
  wstring digits;
  bool zero;
  if (!lay_out_digits(magnitude, l, digits, zero)) return false;
  const char* pattern = nullptr;
  if (negative && !zero)
    pattern = currency ? currency_negative[l.negative] : number_negative[l.negative];
  else
    pattern = currency ? currency_positive[l.positive] : "n";
  wstring r = apply(pattern, digits, l);
  if (r.length() > max_result) return false;
  out = r;
  return true;
}

// ---- Locale defaults from ICU ----

wstring icu_symbol(UNumberFormat* f, UNumberFormatSymbol which, const char16_t* fallback) {
  char16_t buf[32];
  UErrorCode err = U_ZERO_ERROR;
  int32_t n = unum_getSymbol(f, which, buf, 32, &err);
  if (U_FAILURE(err) || n <= 0 || n >= 32) return fallback;
  return wstring(buf, size_t(n));
}

// Blanks of any width as ' ', direction marks dropped.
wstring normalized(wchars text) {
  wstring out;
  for (char16_t c : text) {
    if (c == u'\u200E' || c == u'\u200F' || c == u'\u061C') continue;
    out += (c == u'\u00A0' || c == u'\u202F' || c == u'\u2009') ? u' ' : c;
  }
  return out;
}

// The index of the layout that ICU's text of ±1 follows; `fallback` when none does.
template <size_t N>
int matching_order(UNumberFormat* f, double value, const char* const (&layouts)[N], const layout& l, int fallback) {
  char16_t buf[64];
  UErrorCode err = U_ZERO_ERROR;
  int32_t n = unum_formatDouble(f, value, buf, 64, nullptr, &err);
  if (U_FAILURE(err) || n >= 64) return fallback;
  wstring icu = normalized(wchars(buf, size_t(n)));
  layout probe = l;
  probe.symbol = normalized(l.symbol.view());
  for (size_t i = 0; i < N; ++i)
    if (apply(layouts[i], u"1", probe) == icu) return int(i);
  return fallback;
}

bool locale_layout(wchars locale_name, bool currency, layout& l) {
  UErrorCode err = U_ZERO_ERROR;
  UNumberFormat* f = unum_open(currency ? UNUM_CURRENCY : UNUM_DECIMAL, nullptr, 0,
                               icu_locale_id(locale_name).c_str(), nullptr, &err);
  if (U_FAILURE(err)) return false;
  l.minus = icu_symbol(f, UNUM_MINUS_SIGN_SYMBOL, u"-");
  l.leading_zero = true;
  if (currency) {
    l.decimal = icu_symbol(f, UNUM_MONETARY_SEPARATOR_SYMBOL, u".");
    l.group = icu_symbol(f, UNUM_MONETARY_GROUPING_SEPARATOR_SYMBOL, u",");
    l.symbol = icu_symbol(f, UNUM_CURRENCY_SYMBOL, u"");
    l.precision = unum_getAttribute(f, UNUM_MAX_FRACTION_DIGITS);
  } else {
    l.decimal = icu_symbol(f, UNUM_DECIMAL_SEPARATOR_SYMBOL, u".");
    l.group = icu_symbol(f, UNUM_GROUPING_SEPARATOR_SYMBOL, u",");
    l.precision = 2;
  }
  int primary = unum_getAttribute(f, UNUM_GROUPING_USED) ? unum_getAttribute(f, UNUM_GROUPING_SIZE) : 0;
  int secondary = unum_getAttribute(f, UNUM_SECONDARY_GROUPING_SIZE);
  l.grouping = primary == 3 && secondary == 2 ? 32 : (primary >= 0 && primary <= 9 ? primary : 3);
  unum_setAttribute(f, UNUM_MIN_FRACTION_DIGITS, 0);
  unum_setAttribute(f, UNUM_MAX_FRACTION_DIGITS, 0);
  if (currency) {
    l.positive = matching_order(f, 1, currency_positive, l, 0);
    l.negative = matching_order(f, -1, currency_negative, l, l.positive == 0 ? 1 : 5);
  } else {
    l.negative = matching_order(f, -1, number_negative, l, 1);
  }
  unum_close(f);
  return l.precision >= 0;
}

layout options_layout(wchars locale_name, const number_format_options& o, bool currency) {
  layout l;
  // The sign is the locale's; everything else comes from the options.
  layout locale;
  if (locale_layout(locale_name, false, locale)) l.minus = locale.minus;
  l.precision = o.precision < 0 ? 2 : o.precision;
  l.leading_zero = o.leading_zero == 255 ? currency : o.leading_zero != 0;
  l.grouping = o.grouping < 0 ? 3 : o.grouping;
  l.decimal = o.decimal_separator.is_empty() ? wstring(u".") : o.decimal_separator;
  l.group = o.grouping_separator.is_empty() ? wstring(u",") : o.grouping_separator;
  l.negative = o.negative_order < 0 ? (currency ? 0 : 1) : o.negative_order;
  l.positive = o.positive_order < 0 ? 0 : o.positive_order;
  l.symbol = o.currency_symbol;
  return l;
}

void format(wstring& out, wchars locale_name, wchars number, const number_format_options* options, bool currency) {
  layout l;
  bool ok = options ? (l = options_layout(locale_name, *options, currency), true)
                    : locale_layout(locale_name, currency, l);
  if (!ok || !format_with(out, number, l, currency)) out = wstring(number);
}

wstring text_of(const value& v) { return v.is_string() ? v.get_string() : v.to_string(); }

}  // namespace

void format_number(wstring& out, wchars locale_name, wchars number, const number_format_options* options) {
  format(out, locale_name, number, options, false);
}

void format_currency(wstring& out, wchars locale_name, wchars number, const number_format_options* options) {
  format(out, locale_name, number, options, true);
}

bool number_format_options::parse(wchars text, number_format_options& options) {
  wchars rest = text;
  value v = xjson::parse(rest, true, [](wchars) {});
  function_value* map = v.is_map() ? v.get_map() : nullptr;
  if (!map) return false;
  number_format_options o;
  o.precision = 2;
  o.leading_zero = 0;
  o.grouping = 3;
  o.decimal_separator = u".";
  o.grouping_separator = u",";
  o.negative_order = 0;
  o.positive_order = 0;
  o.currency_symbol = u"$";
  for (const auto& pair : map->params) {
    wchars key = pair.key.get_chars();
    const value& val = pair.value;
    if (key == wchars(u"currency"))
      o.currency_symbol = text_of(val);
    else if (key == wchars(u"decimal-sep"))
      o.decimal_separator = text_of(val);
    else if (key == wchars(u"grouping"))
      o.grouping = val.get_int(3);
    else if (key == wchars(u"grouping-sep"))
      o.grouping_separator = text_of(val);
    else if (key == wchars(u"leading-zero"))
      o.leading_zero = val.get_bool() ? 1 : 0;
    else if (key == wchars(u"negative-order"))
      o.negative_order = val.get_int(0);
    else if (key == wchars(u"positive-order"))
      o.positive_order = val.get_int(0);
    else if (key == wchars(u"precision"))
      o.precision = val.get_int(2);
  }
  options = o;
  return true;
}

}  // namespace tool
