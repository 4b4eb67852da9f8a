// The scanf engine: white space, literal characters, "%%" and the conversions d i u o x X b
// (32-bit integers), e f g E G N (numbers), s, c, scan sets and n, with widths of at most 512
// characters for numbers. A scan set keeps its characters and ranges as written, so it holds
// any code unit.
#include "vks/globals/scan_format.h"

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "vks/runtime/layouts.h"
#include "vks/runtime/roots.h"
#include "vks/runtime/stream.h"
#include "vks/runtime/vectors.h"
#include "vks/runtime/vm.h"

namespace vks {

namespace {

constexpr int max_number_width = 512;
constexpr int end_of_input = -1;

bool is_space(int c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The characters of the stream with one character of push-back and a count of those taken.
class char_source {
 public:
  explicit char_source(stream* s) : s(s) {}
  int get() {
    int c;
    if (held != none) {
      c = held;
      held = none;
    } else {
      c = s->get_char();
      if (c < 0) c = end_of_input;  // a time-out ends the input
    }
    if (c != end_of_input) ++taken;
    return c;
  }
  void unget(int c) {
    if (c == end_of_input) return;
    held = c;
    --taken;
  }
  int peek() {
    int c = get();
    unget(c);
    return c;
  }
  int skip_space() {
    int c;
    while (is_space(c = get())) {
    }
    unget(c);
    return c;
  }
  int32_t count() const { return taken; }

 private:
  static constexpr int none = -3;
  stream* s;
  int held = none;
  int32_t taken = 0;
};

int digit_value(int c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'z') return c - 'a' + 10;
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  return 99;
}

// An integer field in the given base (0: from the text); false when it holds no digit.
bool read_integer(char_source& in, int width, int base, bool hex_prefix, uint32_t* out) {
  int used = 0;
  int c = in.get();
  bool negative = false;
  if ((c == '-' || c == '+') && used < width) {
    negative = c == '-';
    ++used;
    c = in.get();
  }
  bool digits = false;
  if (c == '0' && used < width && (base == 0 || hex_prefix)) {
    digits = true;
    ++used;
    c = in.get();
    if ((c == 'x' || c == 'X') && used < width) {
      base = 16;
      ++used;
      c = in.get();
    } else if (base == 0) {
      base = 8;
    }
  }
  if (base == 0) base = 10;
  uint32_t v = 0;
  while (used < width && digit_value(c) < base) {
    v = v * uint32_t(base) + uint32_t(digit_value(c));
    digits = true;
    ++used;
    c = in.get();
  }
  in.unget(c);
  *out = negative ? 0u - v : v;
  return digits;
}

// A number field: sign, digits, a fraction and an exponent; false without a digit.
bool read_number(char_source& in, int width, std::string* text, bool* integral) {
  int used = 0;
  int c = in.get();
  auto take = [&] {
    *text += char(c);
    ++used;
    c = in.get();
  };
  if ((c == '-' || c == '+') && used < width) take();
  bool digits = false;
  *integral = true;
  while (used < width && c >= '0' && c <= '9') {
    digits = true;
    take();
  }
  if (used < width && c == '.') {
    *integral = false;
    take();
    while (used < width && c >= '0' && c <= '9') {
      digits = true;
      take();
    }
  }
  if (digits && used < width && (c == 'e' || c == 'E')) {
    *integral = false;
    take();
    if (used < width && (c == '-' || c == '+')) take();
    while (used < width && c >= '0' && c <= '9') take();
  }
  in.unget(c);
  return digits;
}

struct scan_set {
  bool negated = false;
  std::vector<std::pair<char16_t, char16_t>> ranges;
  bool has(int c) const {
    bool in = false;
    for (auto& r : ranges)
      if (c >= r.first && c <= r.second) {
        in = true;
        break;
      }
    return in != negated;
  }
};

// Reads the set after "[" up to its "]"; `i` is left after the "]" (or at the end).
scan_set read_set(const char16_t* f, size_t n, size_t& i) {
  scan_set set;
  if (i < n && f[i] == u'^') {
    set.negated = true;
    ++i;
  }
  if (i < n && f[i] == u']') set.ranges.emplace_back(u']', u']'), ++i;
  while (i < n && f[i] != u']') {
    char16_t lo = f[i++];
    if (i + 1 < n && f[i] == u'-' && f[i + 1] != u']') {
      char16_t hi = f[i + 1];
      i += 2;
      if (hi >= lo) {
        set.ranges.emplace_back(lo, hi);
      } else {
        set.ranges.emplace_back(lo, lo);
        set.ranges.emplace_back(u'-', u'-');
        set.ranges.emplace_back(hi, hi);
      }
    } else {
      set.ranges.emplace_back(lo, lo);
    }
  }
  if (i < n) ++i;
  return set;
}

class array_sink : public scan_sink {
 public:
  array_sink(VM* vm, value* arr) : vm(vm), arr(arr) {}
  void add_string(const char16_t* chars, size_t n) override {
    value s = vm->new_string(chars, n);
    array_push(vm, *arr, s);
  }
  void add_float(double d) override {
    value v = std::isnan(d) ? NAN_VALUE : std::isinf(d) ? INF_VALUE : float_value(d);
    array_push(vm, *arr, v);
  }
  void add_integer(int32_t i) override { array_push(vm, *arr, int_value(i)); }

 private:
  VM* vm;
  value* arr;
};

}  // namespace

int scan_format(stream* s, scan_sink& sink, const char16_t* f, size_t n) {
  char_source in(s);
  int stored = 0;
  size_t i = 0;
  while (i < n && f[i]) {
    char16_t fc = f[i];
    if (is_space(fc)) {
      while (i < n && is_space(f[i])) ++i;
      in.skip_space();
      continue;
    }
    if (fc != u'%') {
      int c = in.get();
      if (c != fc) {
        in.unget(c);
        break;
      }
      ++i;
      continue;
    }
    ++i;
    if (i < n && f[i] == u'%') {
      ++i;
      int c = in.get();
      if (c != '%') {
        in.unget(c);
        break;
      }
      continue;
    }
    bool store = true;
    if (i < n && f[i] == u'*') {
      store = false;
      ++i;
    }
    int width = -1;
    while (i < n && f[i] >= u'0' && f[i] <= u'9') {
      int d = f[i++] - u'0';
      width = width < 0 ? d : (width > 100000000 ? width : width * 10 + d);
    }
    bool wide = false;
    if (i < n && (f[i] == u'L' || f[i] == u'h' || f[i] == u'l')) {
      wide = f[i] != u'h';
      ++i;
    }
    if (i >= n) break;
    char16_t letter = f[i++];
    if (letter == u'n') {
      if (store) sink.add_integer(in.count());
      continue;
    }
    int first = letter == u'[' || letter == u'c' ? in.peek() : in.skip_space();
    if (first == end_of_input) break;
    if (width == 0) width = -1;
    int number_width = width < 0 || width > max_number_width ? max_number_width : width;

    bool ok = true;
    switch (letter) {
      case u'd': case u'i': case u'u': case u'o': case u'x': case u'X': case u'b': {
        int base = letter == u'o' ? 8 : letter == u'x' || letter == u'X' ? 16
                 : letter == u'b' ? 2 : letter == u'i' ? 0 : 10;
        uint32_t v;
        ok = read_integer(in, number_width, base, base == 16, &v);
        if (ok && store) sink.add_integer(int32_t(v));
        break;
      }
      case u'e': case u'f': case u'g': case u'E': case u'G': case u'N': {
        std::string text;
        bool integral;
        ok = read_number(in, number_width, &text, &integral);
        if (!ok || !store) break;
        double d = std::strtod(text.c_str(), nullptr);
        if (letter == u'N' && integral && d >= -2147483648.0 && d <= 2147483647.0)
          sink.add_integer(int32_t(d));
        else
          sink.add_float(wide ? d : double(float(d)));
        break;
      }
      case u's': {
        std::u16string text;
        int c;
        while ((width < 0 || int(text.size()) < width) && (c = in.get()) != end_of_input) {
          if (is_space(c)) {
            in.unget(c);
            break;
          }
          text += char16_t(c);
        }
        if (store) sink.add_string(text.data(), text.size());
        break;
      }
      case u'c': {
        std::u16string text;
        int count = width < 0 ? 1 : width;
        for (int c; int(text.size()) < count && (c = in.get()) != end_of_input;) text += char16_t(c);
        if (store) sink.add_string(text.data(), text.size());
        break;
      }
      case u'[': {
        scan_set set = read_set(f, n, i);
        std::u16string text;
        int c;
        while ((width < 0 || int(text.size()) < width) && (c = in.get()) != end_of_input) {
          if (!set.has(c)) {
            in.unget(c);
            break;
          }
          text += char16_t(c);
        }
        if (store) sink.add_string(text.data(), text.size());
        break;
      }
      default:
        ok = false;
    }
    if (!ok) break;
    if (store) ++stored;
  }
  return stored;
}

value scan_stream(stream* in, VM* vm, value format) {
  if (!is_string(format)) return vm->new_array(0);
  std::u16string f(string_data(format), string_length(format));
  value arr = vm->new_array(0);
  protector_t hold(vm, arr);
  array_sink sink(vm, &arr);
  scan_format(in, sink, f.data(), f.size());
  return arr;
}

}  // namespace vks
