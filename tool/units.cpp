// Unit and keyword tables of lengths, and the length printer.
#include "tool/units.h"

#include "tool/format.h"

namespace tool {

namespace {

const char16_t* const unit_suffixes[] = {
    nullptr, u"em",  u"ex",  u"%",   u"*",   nullptr, nullptr, u"px",     u"in",
    u"cm",   u"mm",  u"pt",  u"pc",  u"dip", nullptr, nullptr, u"width(", u"height(",
    u"vw",   u"vh",  u"vmin", u"vmax", u"rem", u"ppx", u"ch",
};

// Keyword codes from -1 up; null where a code has no keyword.
const char16_t* const keywords[] = {
    u"smaller",
    u"none",
    u"larger",
    u"xx-small",
    u"x-small",
    u"small",
    u"medium",
    u"large",
    u"x-large",
    u"xx-large",
    u"thin",
    u"thick",
    u"auto",
    u"inherit",
    u"min-content",
    u"max-content",
    nullptr,
    nullptr,
    nullptr,
    u"system-scrollbar-height",
    u"system-scrollbar-width",
    u"system-small-icon-height",
    u"system-small-icon-width",
    u"system-border-width",
    u"system-border-3d-width",
};

template <size_t N>
void put(number_chars<char16_t, N>& out, wchars s) {
  for (char16_t c : s)
    if (out.length + 1 < N) out.buffer[out.length++] = c;
  out.buffer[out.length] = 0;
}

}  // namespace

wchars length_unit_suffix(uint32_t unit, wchars* close) {
  if (close) *close = wchars();
  if (unit >= sizeof(unit_suffixes) / sizeof(unit_suffixes[0]) || !unit_suffixes[unit]) return {};
  if (close && (unit == unit_width_percent || unit == unit_height_percent)) *close = wchars(u"%)");
  return wchars(unit_suffixes[unit]);
}

wchars length_keyword(int32_t code) {
  int64_t i = int64_t(code) + 1;
  if (i < 0 || i >= int64_t(sizeof(keywords) / sizeof(keywords[0])) || !keywords[i]) return {};
  return wchars(keywords[i]);
}

number_chars<char16_t, 48> length_to_wchars(int32_t n, uint32_t unit) {
  number_chars<char16_t, 48> out;
  if (unit == unit_zero) {
    put(out, u"0");
    return out;
  }
  if (unit == unit_keyword) {
    wchars keyword = length_keyword(n);
    put(out, keyword ? keyword : wchars(not_a_length_unit));
    return out;
  }
  wchars close;
  wchars suffix = length_unit_suffix(unit, &close);
  if (!suffix) {
    put(out, not_a_length_unit);
  } else if (close) {
    put(out, suffix);
    put(out, fixed3_digits(n));
    put(out, close);
  } else {
    put(out, fixed3_digits(n));
    put(out, suffix);
  }
  return out;
}

wstring length_to_string(int32_t n, uint32_t unit) { return wstring(length_to_wchars(n, unit).text()); }

namespace {

// "%.2g" of a number followed by a unit name. The engine prints g without exponents, so a large
// number needs room for all of its integer digits.
wstring number_with_unit(double v, const char16_t* unit) {
  char16_t buffer[400];
  uint64_t n = format_to(buffer, sizeof(buffer) / sizeof(buffer[0]), u"%.2g%s", v, unit);
  return wstring(buffer, n < sizeof(buffer) / sizeof(buffer[0]) ? size_t(n) : sizeof(buffer) / sizeof(buffer[0]) - 1);
}

}  // namespace

wstring angle_to_string(double radians, uint32_t unit) {
  switch (unit) {
    case angle_deg:
      return number_with_unit(radians * 57.2957795, u"deg");
    case angle_grad:
      return number_with_unit(radians / 0.015707963, u"grad");
    case angle_turn:
      return number_with_unit(radians * 57.2957795 / 360, u"turn");
    default:
      return number_with_unit(radians, u"rad");
  }
}

wstring duration_to_string(double seconds, uint32_t units) {
  if (units == duration_ms) return number_with_unit(seconds * 1000, u"ms");
  return number_with_unit(seconds, u"s");
}

}  // namespace tool
