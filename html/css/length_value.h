// html::length_value: a style length of three parts (value, min, max), each a unit code and a
// number. Numbers are fixed point x1000 except for units 5 (size steps) and 6 (keywords), which
// hold integers, and 15, which holds an expression reference. Unit 0 means "not set".
#pragma once

#include <cmath>
#include <cstdint>

namespace html {

struct length_value {
  enum unit_code : uint32_t {
    unset = 0, em = 1, ex = 2, percent = 3, flex = 4, size_step = 5, keyword = 6, px = 7,
    in = 8, cm = 9, mm = 10, pt = 11, pc = 12, dip = 13, plain_number = 14, expression = 15,
    width_percent = 16, height_percent = 17, vw = 18, vh = 19, vmin = 20, vmax = 21, rem = 22,
    ppx = 23, ch = 24,
  };
  enum keyword_code : int32_t { kw_medium = 5, kw_auto = 11, kw_inherit = 12, kw_max_content = 14 };

  uint32_t units[3] = {0, 0, 0};  // value, min, max
  int64_t numbers[3] = {0, 0, 0};

  // A length from an integer in the given unit: size steps and keywords keep the integer, every
  // other unit stores it times 1000. Zero is 0 in unit ppx.
  static length_value make(double v, uint32_t unit) {
    length_value l;
    if (v == 0) {
      l.units[0] = ppx;
      return l;
    }
    l.units[0] = unit;
    l.numbers[0] = unit == size_step || unit == keyword ? int64_t(v) : int64_t(std::lround(v * 1000));
    return l;
  }
  static length_value make_keyword(int32_t kw) {
    length_value l;
    l.units[0] = keyword;
    l.numbers[0] = kw;
    return l;
  }

  uint32_t unit() const { return units[0]; }
  // The stored number: thousandths for scaled units, the integer for steps and keywords.
  int32_t number() const { return int32_t(uint32_t(uint64_t(numbers[0]))); }
  bool is_set() const { return units[0] != unset; }
  bool is_auto() const { return units[0] == keyword && number() == kw_auto; }
  // Set and not the keyword auto.
  bool is_definite() const { return is_set() && !is_auto(); }
  void clear() { *this = length_value(); }
};

}  // namespace html
