// Number readers over char and char16_t slices, integer printers and list-marker numerals.
#include "tool/number_text.h"

#include <climits>
#include <cmath>
#include <cstdio>

namespace tool {

namespace {

template <typename T>
int digit_value(T c) {
  if (c >= '0' && c <= '9') return int(c - '0');
  return -1;
}

template <typename T>
int hex_digit_value(T c) {
  if (c >= '0' && c <= '9') return int(c - '0');
  if (c >= 'a' && c <= 'f') return int(c - 'a' + 10);
  if (c >= 'A' && c <= 'F') return int(c - 'A' + 10);
  return -1;
}

template <typename T>
bool read_uint(slice<T>& s, uint32_t& v, unsigned radix) {
  const T* p = s.start;
  const T* end = s.start + s.length;
  while (p < end && detail::is_space_unit(*p)) ++p;

  uint32_t n = 0;
  bool any = false;
  bool hex = radix == 16;
  if (radix == 0) {
    radix = 10;
    if (p < end && *p == '0') {
      ++p;
      any = true;
      radix = 8;
      if (p + 1 < end && (*p == 'x' || *p == 'X') && hex_digit_value(p[1]) >= 0) {
        ++p;
        radix = 16;
        hex = true;
      }
    }
  } else if (hex && p + 1 < end && p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
    p += 2;
  }

  for (; p < end; ++p) {
    int d = hex ? hex_digit_value(*p) : digit_value(*p);
    if (d < 0 || unsigned(d) >= radix) break;
    n = n * radix + unsigned(d);  // wraps silently, as unsigned arithmetic does
    any = true;
  }
  s.advance(size_t(p - s.start));
  if (any) v = n;
  return any;
}

template <typename T>
bool read_int(slice<T>& s, int32_t& v, unsigned radix) {
  if (s.empty()) return false;
  bool negative = false;
  if (s[0] == '-' || s[0] == '+') {
    negative = s[0] == '-';
    s.advance(1);
  }
  uint32_t n;
  if (!read_uint(s, n, radix)) return false;
  v = int32_t(negative ? 0u - n : n);
  return true;
}

template <typename T>
int64_t read_int64(slice<T>& s) {
  const T* p = s.start;
  const T* end = s.start + s.length;
  bool negative = false;
  if (p < end && (*p == '-' || *p == '+')) negative = *p++ == '-';
  while (p < end && detail::is_space_unit(*p)) ++p;
  uint64_t n = 0;  // unsigned, so that too many digits wrap instead of overflowing
  for (int d; p < end && (d = digit_value(*p)) >= 0; ++p) n = n * 10 + unsigned(d);
  s.advance(size_t(p - s.start));
  return int64_t(negative ? 0 - n : n);
}

// 10^|e| applied by repeated squaring.
double scale10(double sum, int e) {
  double f = 10;
  unsigned m = e < 0 ? 0u - unsigned(e) : unsigned(e);
  for (; m; m >>= 1, f *= f) {
    if (m & 1) sum = e > 0 ? sum * f : sum / f;
    if (sum == 0 || std::isinf(sum)) break;  // nothing more to scale
  }
  return sum;
}

template <typename T>
double read_double(slice<T>& s, double def) {
  const T* p = s.start;
  const T* end = s.start + s.length;
  bool negative = false;
  if (p < end && (*p == '-' || *p == '+')) negative = *p++ == '-';

  double sum = 0;
  int e = 0;
  bool any = false;
  for (int d; p < end && (d = digit_value(*p)) >= 0; ++p, any = true) sum = sum * 10 + d;
  if (p < end && *p == '.') {
    if (p + 1 == end) {
      ++p;
    } else if (p[1] != '.') {
      ++p;
      for (int d; p < end && (d = digit_value(*p)) >= 0; ++p, any = true) {
        sum = sum * 10 + d;
        if (e > INT_MIN / 2) --e;
      }
    }
  }
  if (!any) {
    s.advance(size_t(p - s.start));
    return def;
  }
  if (p < end && (*p == 'e' || *p == 'E')) {
    const T* mark = p++;
    bool exp_negative = false;
    if (p < end && (*p == '-' || *p == '+')) exp_negative = *p++ == '-';
    if (p < end && digit_value(*p) >= 0) {
      int x = 0;
      for (int d; p < end && (d = digit_value(*p)) >= 0; ++p)
        if (x < 100000) x = x * 10 + d;  // far beyond any double; saturating keeps e in range
      e += exp_negative ? -x : x;
    } else {
      p = mark;  // "5em", "5e+x": the unit text stays, 'e' included
    }
  }
  s.advance(size_t(p - s.start));
  double r = sum == 0 ? 0 : scale10(sum, e);
  return negative ? -r : r;
}

template <typename T, size_t N>
void put_decimal(number_chars<T, N>& out, int64_t v, unsigned width) {
  char digits[24];
  unsigned n = 0;
  uint64_t m = v < 0 ? 0 - uint64_t(v) : uint64_t(v);
  do digits[n++] = char('0' + m % 10);
  while (m /= 10);
  if (width > 32) width = 32;
  uint32_t len = 0;
  if (v < 0) out.buffer[len++] = '-';
  for (unsigned i = n; i < width; ++i) out.buffer[len++] = '0';
  while (n) out.buffer[len++] = T(digits[--n]);
  out.buffer[len] = 0;
  out.length = len;
}

template <size_t N>
void append(number_chars<char16_t, N>& out, const char* text) {
  while (*text && out.length + 1 < N) out.buffer[out.length++] = char16_t(*text++);
  out.buffer[out.length] = 0;
}

}  // namespace

template <> bool slice<char>::parse_uint(uint32_t& v, unsigned radix) { return read_uint(*this, v, radix); }
template <> bool slice<char>::parse_int(int32_t& v, unsigned radix) { return read_int(*this, v, radix); }
template <> int64_t slice<char>::parse_int64() { return read_int64(*this); }
template <> double slice<char>::parse_double(double def) { return read_double(*this, def); }
template <> bool slice<char>::to_double(double& v) {
  const char* was = start;
  v = read_double(*this, 0);
  return start != was;
}

template <> bool slice<char16_t>::parse_uint(uint32_t& v, unsigned radix) { return read_uint(*this, v, radix); }
template <> bool slice<char16_t>::parse_int(int32_t& v, unsigned radix) { return read_int(*this, v, radix); }
template <> int64_t slice<char16_t>::parse_int64() { return read_int64(*this); }
template <> double slice<char16_t>::parse_double(double def) { return read_double(*this, def); }
template <> bool slice<char16_t>::to_double(double& v) {
  const char16_t* was = start;
  v = read_double(*this, 0);
  return start != was;
}

number_chars<char, 72> int_to_string_radix(int64_t v, unsigned radix) {
  static const char digit_chars[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  number_chars<char, 72> out;
  if (radix < 2 || radix > 36) return out;
  char digits[64];
  unsigned n = 0;
  uint64_t m = v < 0 ? 0 - uint64_t(v) : uint64_t(v);
  do digits[n++] = digit_chars[m % radix];
  while (m /= radix);
  if (v < 0) out.buffer[out.length++] = '-';
  while (n) out.buffer[out.length++] = digits[--n];
  out.buffer[out.length] = 0;
  return out;
}

number_chars<char16_t, 48> int_to_wchars(int32_t v, unsigned width) {
  number_chars<char16_t, 48> out;
  put_decimal(out, v, width);
  return out;
}

number_chars<char, 48> int_to_chars(int32_t v, unsigned width) {
  number_chars<char, 48> out;
  put_decimal(out, v, width);
  return out;
}

number_chars<char16_t, 24> fixed3_digits(int32_t thousandths) {
  number_chars<char16_t, 24> out;
  int64_t v = thousandths;
  uint64_t m = v < 0 ? uint64_t(-v) : uint64_t(v);
  put_decimal(out, v < 0 ? -int64_t(m / 1000) : int64_t(m / 1000), 0);
  if (v < 0 && m / 1000 == 0) {  // "-0.25": the sign is not carried by a zero integer part
    out.buffer[0] = '-';
    out.buffer[1] = '0';
    out.length = 2;
  }
  unsigned frac = unsigned(m % 1000);
  if (frac) {
    out.buffer[out.length++] = '.';
    for (unsigned div = 100; frac; div /= 10) {
      out.buffer[out.length++] = char16_t('0' + frac / div);
      frac %= div;
    }
  }
  out.buffer[out.length] = 0;
  return out;
}

wstring fixed3_to_wchars(int32_t thousandths, wchars prefix, wchars suffix) {
  wstring out(prefix);
  out += fixed3_digits(thousandths).text();
  out += suffix;
  return out;
}

number_chars<char16_t, 48> roman_numeral(int32_t n, bool upper) {
  // One, five and ten symbols of each decimal group, from the millions down.
  static const char* const symbols[7][3] = {
      {"m_", "", ""},       {"c_", "d_", "m_"}, {"x_", "l_", "c_"}, {"m", "v_", "x_"},
      {"c", "d", "m"},      {"x", "l", "c"},    {"i", "v", "x"},
  };
  number_chars<char16_t, 48> out;
  if (n < 0 || n >= 4000000) {
    append(out, "???");
    return out;
  }
  int scale = 1000000;
  for (const auto& group : symbols) {
    int d = n / scale % 10;
    scale /= 10;
    if (d == 9) {
      append(out, group[0]);
      append(out, group[2]);
    } else if (d == 4) {
      append(out, group[0]);
      append(out, group[1]);
    } else {
      if (d >= 5) append(out, group[1]);
      for (int i = d % 5; i > 0; --i) append(out, group[0]);
    }
  }
  if (upper)
    for (uint32_t i = 0; i < out.length; ++i)
      if (out.buffer[i] >= 'a' && out.buffer[i] <= 'z') out.buffer[i] = char16_t(out.buffer[i] - 32);
  return out;
}

number_chars<char16_t, 16> alpha_numeral(int32_t n, bool upper) {
  number_chars<char16_t, 16> out;
  if (n < 1) {
    put_decimal(out, n, 0);
    return out;
  }
  char16_t letters[8];
  unsigned k = 0;
  char16_t a = upper ? u'A' : u'a';
  for (uint32_t m = uint32_t(n); m; m = (m - 1) / 26) letters[k++] = char16_t(a + (m - 1) % 26);
  while (k) out.buffer[out.length++] = letters[--k];
  out.buffer[out.length] = 0;
  return out;
}

int scan_chars(const char* text, const char* format, ...) {
  va_list args;
  va_start(args, format);
  int r = vsscanf(text, format, args);
  va_end(args);
  return r;
}

}  // namespace tool
