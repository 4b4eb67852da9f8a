// The formatting engine: walks a format string, reads each conversion's argument and writes the
// text through a buffer target (stores what fits, counts everything) or a sink target.
#include "tool/format.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <climits>
#include <cmath>
#include <type_traits>

#include "tool/codepage.h"
#include "tool/string.h"

namespace tool {
namespace {

// Stores a character while the position is below the size, but counts every character.
template <typename C>
class buffer_out {
 public:
  buffer_out(C* buffer, size_t size) : buf_(buffer), size_(buffer ? size : 0) {}

  void put(C c) {
    if (count_ < size_) buf_[count_] = c;
    ++count_;
  }
  void write(const C* p, size_t n) {
    if (count_ < size_) std::copy_n(p, std::min<uint64_t>(n, size_ - count_), buf_ + count_);
    count_ += n;
  }
  void fill(C c, size_t n) {
    if (count_ < size_) std::fill_n(buf_ + count_, std::min<uint64_t>(n, size_ - count_), c);
    count_ += n;
  }
  uint64_t count() const { return count_; }
  uint64_t finish() {
    if (size_) buf_[std::min<uint64_t>(count_, size_ - 1)] = 0;
    return count_;
  }

 private:
  C* buf_;
  uint64_t size_;
  uint64_t count_ = 0;
};

// Gathers characters in a small block and hands full blocks to the sink, so that the sink's
// virtual write runs once per block; a block counts only when the sink takes it, and once the
// sink refuses a block the rest of the output is dropped.
template <typename C>
class sink_out {
 public:
  explicit sink_out(format_sink<C>& sink) : sink_(sink) {}

  void put(C c) {
    if (used_ == block_size) flush();
    block_[used_++] = c;
  }
  void write(const C* p, size_t n) {
    if (refused_) return;
    if (n >= block_size) {
      flush();
      take(p, n);
      return;
    }
    while (n) {
      if (used_ == block_size) flush();
      size_t k = std::min(n, block_size - used_);
      std::copy_n(p, k, block_ + used_);
      used_ += k;
      p += k;
      n -= k;
    }
  }
  void fill(C c, size_t n) {
    while (n && !refused_) {
      if (used_ == block_size) flush();
      size_t k = std::min(n, block_size - used_);
      std::fill_n(block_ + used_, k, c);
      used_ += k;
      n -= k;
    }
  }
  uint64_t count() {
    flush();
    return count_;
  }
  uint64_t finish() { return count(); }

 private:
  static constexpr size_t block_size = 256;
  void flush() {
    if (used_) take(block_, used_);
    used_ = 0;
  }
  // After the sink's first refusal nothing more is offered, so a huge field width ends at once.
  void take(const C* p, size_t n) {
    if (refused_) return;
    if (sink_.write(p, n))
      count_ += n;
    else
      refused_ = true;
  }

  format_sink<C>& sink_;
  bool refused_ = false;
  C block_[block_size];
  size_t used_ = 0;
  uint64_t count_ = 0;
};

enum class length_mod { none, h, l, ll, L };

struct conversion {
  bool minus = false;
  bool plus = false;
  bool space = false;
  bool zero = false;
  size_t width = 0;
  int precision = -1;  // -1: none
  length_mod length = length_mod::none;
};

template <typename C, typename Out>
void put_ascii(Out& out, const char* p, size_t n) {
  if constexpr (std::is_same_v<C, char>) {
    out.write(p, n);
  } else {
    for (size_t i = 0; i < n; ++i) out.put(C(static_cast<unsigned char>(p[i])));
  }
}

// Writes `body` characters (already measured as n) right- or left-justified in the width.
template <typename C, typename Out, typename Body>
void justify(Out& out, const conversion& cv, size_t n, Body body) {
  size_t pad = cv.width > n ? cv.width - n : 0;
  if (!cv.minus && pad) out.fill(C(' '), pad);
  body();
  if (cv.minus && pad) out.fill(C(' '), pad);
}

// Digits of v in base 8, 10 or 16, written backwards ending at `end`; returns the first digit.
char* integer_digits(char* end, uint64_t v, unsigned base, bool upper) {
  const char* set = upper ? "0123456789ABCDEF" : "0123456789abcdef";
  char* p = end;
  switch (base) {
    case 10:
      do {
        *--p = char('0' + v % 10);
        v /= 10;
      } while (v);
      break;
    case 16:
      do {
        *--p = set[v & 15];
        v >>= 4;
      } while (v);
      break;
    default:
      do {
        *--p = char('0' + (v & 7));
        v >>= 3;
      } while (v);
      break;
  }
  return p;
}

// Field: spaces, sign, precision zeros, digits; with the zero flag the width padding turns into
// zeros after the sign; with the minus flag it goes as spaces after the digits.
template <typename C, typename Out>
void put_integer(Out& out, const conversion& cv, uint64_t magnitude, char sign, unsigned base,
                 bool upper) {
  char buf[24];  // a 64-bit value takes at most 22 octal digits
  char* end = buf + sizeof buf;
  char* first = integer_digits(end, magnitude, base, upper);
  size_t digits = size_t(end - first);
  size_t sign_len = sign ? 1 : 0;
  size_t zeros = cv.precision > 0 && size_t(cv.precision) > digits ? cv.precision - digits : 0;
  size_t len = sign_len + zeros + digits;
  size_t pad = cv.width > len ? cv.width - len : 0;
  if (cv.minus) {
    if (sign) out.put(C(sign));
    out.fill(C('0'), zeros);
    put_ascii<C>(out, first, digits);
    out.fill(C(' '), pad);
  } else if (cv.zero) {
    if (sign) out.put(C(sign));
    out.fill(C('0'), zeros + pad);
    put_ascii<C>(out, first, digits);
  } else {
    out.fill(C(' '), pad);
    if (sign) out.put(C(sign));
    out.fill(C('0'), zeros);
    put_ascii<C>(out, first, digits);
  }
}

char sign_of(bool negative, const conversion& cv) {
  if (negative) return '-';
  if (cv.plus) return '+';
  if (cv.space) return ' ';
  return 0;
}

constexpr uint64_t pow10[17] = {1,
                                10,
                                100,
                                1000,
                                10000,
                                100000,
                                1000000,
                                10000000,
                                100000000,
                                1000000000,
                                10000000000,
                                100000000000,
                                1000000000000,
                                10000000000000,
                                100000000000000,
                                1000000000000000,
                                10000000000000000};

// Fixed notation: the integer part's exact digits and the fraction rounded half up to p digits,
// computed exactly from the binary value. g and G drop the fraction's trailing zeros.
template <typename C, typename Out>
void put_float(Out& out, const conversion& cv, double x, bool drop_zeros) {
  if (std::isnan(x)) {
    put_ascii<C>(out, "#NAN", 4);
    return;
  }
  char sign = sign_of(x < 0, cv);
  double ax = std::fabs(x);
  if (std::isinf(ax)) {
    if (sign) out.put(C(sign));
    put_ascii<C>(out, "#INF", 4);
    return;
  }
  int p = cv.precision < 0 ? 6 : std::min(cv.precision, 16);

  // ax = m * 2^e exactly.
  uint64_t bits = std::bit_cast<uint64_t>(ax);
  uint64_t m = bits & ((uint64_t(1) << 52) - 1);
  int biased = int(bits >> 52);
  int e = -1074;
  if (biased) {
    m |= uint64_t(1) << 52;
    e = biased - 1075;
  }

  char int_buf[320];  // a double's integer part has at most 309 digits
  char* int_first;
  char* int_end = int_buf + sizeof int_buf;
  uint64_t fraction = 0;
  if (e > 11) {
    // An integer beyond 64 bits: its exact digits.
    auto r = std::to_chars(int_buf, int_end, ax, std::chars_format::fixed, 0);
    int_first = int_buf;
    int_end = r.ptr;
  } else {
    uint64_t ip = 0;
    if (e >= 0) {
      ip = m << e;
    } else {
      unsigned k = unsigned(-e);
      uint64_t rest = m;
      if (k < 64) {
        ip = m >> k;
        rest = m & ((uint64_t(1) << k) - 1);
      }
      // rest / 2^k is the fraction; rest * 10^p < 2^107, so below 2^127 the digit count is 0.
      if (k < 128) {
        unsigned __int128 scaled = static_cast<unsigned __int128>(rest) * pow10[p];
        fraction = uint64_t(scaled >> k);
        unsigned __int128 remainder = scaled - (static_cast<unsigned __int128>(fraction) << k);
        if (remainder >= static_cast<unsigned __int128>(1) << (k - 1)) ++fraction;
        if (fraction >= pow10[p]) {
          ++ip;
          fraction -= pow10[p];
        }
      }
    }
    int_first = integer_digits(int_end, ip, 10, false);
  }
  size_t int_len = size_t(int_end - int_first);

  char frac_buf[16];
  size_t frac_len = size_t(p);
  for (size_t i = frac_len; i-- > 0;) {
    frac_buf[i] = char('0' + fraction % 10);
    fraction /= 10;
  }
  if (drop_zeros)
    while (frac_len && frac_buf[frac_len - 1] == '0') --frac_len;

  // The padding is measured as for f with all p digits and the point, whatever was written:
  // g pads less by the fraction zeros it dropped, and a precision of 0 by the missing point.
  size_t len = (sign ? 1 : 0) + int_len + size_t(p) + 1;
  size_t pad = cv.width > len ? cv.width - len : 0;
  if (!cv.minus && !cv.zero) out.fill(C(' '), pad);
  if (sign) out.put(C(sign));
  if (!cv.minus && cv.zero) out.fill(C('0'), pad);
  put_ascii<C>(out, int_first, int_len);
  if (frac_len) {
    out.put(C('.'));
    put_ascii<C>(out, frac_buf, frac_len);
  }
  if (cv.minus) out.fill(C(' '), pad);
}

template <typename C>
size_t text_length(const C* s, int precision) {
  size_t n = 0;
  if (precision < 0) {
    if constexpr (std::is_same_v<C, char>) return __builtin_strlen(s);
    while (s[n]) ++n;
  } else {
    // Never reads beyond the precision: the text need not be terminated.
    while (n < size_t(precision) && s[n]) ++n;
  }
  return n;
}

template <typename C>
const C* null_text() {
  if constexpr (std::is_same_v<C, char>)
    return "<NULL>";
  else
    return u"<NULL>";
}

// The most characters an s or S conversion writes, padding included: the precision, raised to
// the width when that is greater (so "%8.3s" of "abcdef" writes "  abcdef"); -1 for no limit.
int text_limit(const conversion& cv) {
  if (cv.precision >= 0 && cv.width > size_t(cv.precision))
    return cv.width > size_t(INT_MAX) ? INT_MAX : int(cv.width);
  return cv.precision;
}

// s: text of the sink's width, cut to the limit, padded to the width.
template <typename C, typename Out>
void put_text(Out& out, const conversion& cv, const C* s) {
  if (!s) s = null_text<C>();
  size_t n = text_length(s, text_limit(cv));
  justify<C>(out, cv, n, [&] { out.write(s, n); });
}

// Text of the other width in the ANSI code page (UTF-8): UTF-16 to 8-bit or 8-bit to UTF-16.
string convert(wchars text) { return wide_to_ansi(text); }
wstring convert(chars text) { return ansi_to_wide(text); }

// The longest prefix of at most n units that does not split a character.
size_t whole_characters(chars s, size_t n) {
  while (n && n < s.length && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) --n;
  return n;
}
size_t whole_characters(wchars s, size_t n) {
  if (n && n < s.length && s[n] >= 0xDC00 && s[n] <= 0xDFFF && s[n - 1] >= 0xD800 &&
      s[n - 1] <= 0xDBFF)
    --n;
  return n;
}

// S: text of the other width, converted, then as s; the precision never splits a character.
template <typename C, typename Out, typename From>
void put_converted(Out& out, const conversion& cv, const From* s) {
  if (!s) return put_text<C>(out, cv, null_text<C>());
  auto text = convert(slice<From>(s));
  size_t n = text.length();
  int limit = text_limit(cv);
  if (limit >= 0 && size_t(limit) < n) n = whole_characters(text.view(), size_t(limit));
  justify<C>(out, cv, n, [&] { out.write(text.c_str(), n); });
}

// C: a character of the other width. A UTF-16 unit above 126 is converted to the ANSI code
// page; an 8-bit character of 127 or more becomes "?".
template <typename C, typename Out>
void put_other_char(Out& out, const conversion& cv, int arg) {
  if constexpr (std::is_same_v<C, char>) {
    char16_t unit = char16_t(arg);
    string text = convert(wchars(&unit, 1));
    justify<C>(out, cv, text.length(), [&] { out.write(text.c_str(), text.length()); });
  } else {
    unsigned char b = static_cast<unsigned char>(arg);
    justify<C>(out, cv, 1, [&] { out.put(b >= 127 ? C('?') : C(b)); });
  }
}

// Decimal digits of a width or precision, saturating instead of overflowing.
template <typename C>
int read_number(const C*& f) {
  int v = 0;
  for (; *f >= C('0') && *f <= C('9'); ++f) {
    int d = int(*f - C('0'));
    v = v > (INT_MAX - d) / 10 ? INT_MAX : v * 10 + d;
  }
  return v;
}

template <typename C, typename Out>
uint64_t run(Out& out, const C* f, va_list args) {
  using other = std::conditional_t<std::is_same_v<C, char>, char16_t, char>;
  if (!f) return out.finish();
  for (;;) {
    const C* literal = f;
    while (*f && *f != C('%')) ++f;
    if (f != literal) out.write(literal, size_t(f - literal));
    if (!*f) break;
    ++f;

    conversion cv;
    for (;; ++f) {
      if (*f == C('-'))
        cv.minus = true;
      else if (*f == C('+'))
        cv.plus = true;
      else if (*f == C(' '))
        cv.space = true;
      else if (*f == C('0'))
        cv.zero = true;
      else if (*f != C('#'))
        break;
    }
    if (*f == C('*')) {
      ++f;
      int w = va_arg(args, int);
      if (w < 0) {
        // A negative width taken from the arguments left-justifies, as in C.
        cv.minus = true;
        cv.width = size_t(-int64_t(w));
      } else {
        cv.width = size_t(w);
      }
    } else {
      cv.width = size_t(read_number(f));
    }
    if (*f == C('.')) {
      ++f;
      if (*f == C('*')) {
        ++f;
        int prec = va_arg(args, int);
        cv.precision = prec < 0 ? -1 : prec;
      } else {
        cv.precision = read_number(f);
      }
    }
    if (*f == C('h')) {
      cv.length = length_mod::h;
      ++f;
    } else if (*f == C('l')) {
      ++f;
      cv.length = length_mod::l;
      if (*f == C('l')) {
        cv.length = length_mod::ll;
        ++f;
      }
    } else if (*f == C('L')) {
      cv.length = length_mod::L;
      ++f;
    }

    C conv = *f;
    if (!conv) break;
    ++f;
    switch (conv) {
      case C('d'):
      case C('i'): {
        int64_t v = cv.length == length_mod::ll ? int64_t(va_arg(args, long long))
                                                : int64_t(va_arg(args, int));
        uint64_t mag = v < 0 ? 0 - uint64_t(v) : uint64_t(v);
        put_integer<C>(out, cv, mag, sign_of(v < 0, cv), 10, false);
        break;
      }
      case C('u'):
      case C('o'):
      case C('x'):
      case C('X'): {
        uint64_t v;
        if (cv.length == length_mod::ll)
          v = uint64_t(va_arg(args, unsigned long long));
        else if (cv.length == length_mod::h)
          v = uint16_t(va_arg(args, unsigned));
        else
          v = va_arg(args, unsigned);
        unsigned base = conv == C('u') ? 10 : conv == C('o') ? 8 : 16;
        put_integer<C>(out, cv, v, 0, base, conv == C('X'));
        break;
      }
      case C('p'): {
        auto v = int64_t(reinterpret_cast<intptr_t>(va_arg(args, void*)));
        uint64_t mag = v < 0 ? 0 - uint64_t(v) : uint64_t(v);
        put_integer<C>(out, cv, mag, sign_of(v < 0, cv), 16, false);
        break;
      }
      case C('c'): {
        C c = C(va_arg(args, int));
        justify<C>(out, cv, 1, [&] { out.put(c); });
        break;
      }
      case C('C'):
        put_other_char<C>(out, cv, va_arg(args, int));
        break;
      case C('s'):
        put_text<C>(out, cv, va_arg(args, const C*));
        break;
      case C('S'):
        put_converted<C>(out, cv, va_arg(args, const other*));
        break;
      case C('f'):
      case C('e'):
      case C('E'):
        put_float<C>(out, cv, va_arg(args, double), false);
        break;
      case C('g'):
      case C('G'):
        put_float<C>(out, cv, va_arg(args, double), true);
        break;
      case C('n'): {
        uint64_t count = out.count();
        if (cv.length == length_mod::h)
          *va_arg(args, short*) = short(count);
        else if (cv.length == length_mod::ll)
          *va_arg(args, long long*) = (long long)(count);
        else
          *va_arg(args, int*) = int(count);
        break;
      }
      case C('%'):
        out.put(C('%'));
        break;
      case C('w'):
        if (*f) ++f;
        break;
      default:
        break;  // unknown conversion: nothing written, no argument used
    }
  }
  return out.finish();
}

}  // namespace

uint64_t vformat(format_sink<char>& sink, const char* format, va_list args) {
  sink_out<char> out(sink);
  return run(out, format, args);
}

uint64_t vformat(format_sink<char16_t>& sink, const char16_t* format, va_list args) {
  sink_out<char16_t> out(sink);
  return run(out, format, args);
}

uint64_t vformat_to(char* buffer, size_t size, const char* format, va_list args) {
  buffer_out<char> out(buffer, size);
  return run(out, format, args);
}

uint64_t vformat_to(char16_t* buffer, size_t size, const char16_t* format, va_list args) {
  buffer_out<char16_t> out(buffer, size);
  return run(out, format, args);
}

}  // namespace tool
