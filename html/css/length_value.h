// html::length_value: the length of every size-like style property: a unit code with a number
// in thousandths, optionally bounded by a min and a max part, with its readers (style text,
// declaration values) and writers (text, values). Unit 0 means "not set".
#pragma once

#include <cstdint>

#include "tool/object.h"
#include "tool/slice.h"
#include "tool/string.h"
#include "tool/value.h"

namespace html {

struct length_value {
  enum unit_code : uint32_t {
    unset = 0, em = 1, ex = 2, percent = 3, flex = 4, size_step = 5, keyword = 6, px = 7,
    in = 8, cm = 9, mm = 10, pt = 11, pc = 12, dip = 13, plain_number = 14, expression = 15,
    width_percent = 16, height_percent = 17, vw = 18, vh = 19, vmin = 20, vmax = 21, rem = 22,
    ppx = 23, ch = 24,
  };
  // Keyword numbers of unit 6 (18 to 27 are system metrics answered by the resolution provider).
  enum keyword_code : int32_t {
    kw_smaller = -1, kw_none = 0, kw_larger = 1, kw_xx_small = 2, kw_x_small = 3, kw_small = 4,
    kw_medium = 5, kw_large = 6, kw_x_large = 7, kw_xx_large = 8, kw_thin = 9, kw_thick = 10,
    kw_auto = 11, kw_inherit = 12, kw_min_content = 13, kw_max_content = 14, kw_ui_scale = 15,
    kw_cover = 16, kw_contain = 17, kw_system_first = 18, kw_system_last = 27,
  };
  // Parts: 0 the value, 1 the min part, 2 the max part.
  enum part : int { main_part = 0, min = 1, max = 2 };

  // Low byte: the unit code; bits 8-31 of the main unit: the atom of a var() name, whose
  // fallback the rest of the length holds.
  uint32_t units[3] = {0, 0, 0};
  // Thousandths; the plain integer for units 5 and 6; a counted tool::object (a compiled
  // expression) for unit 15.
  int64_t numbers[3] = {0, 0, 0};

  length_value() = default;
  // A stored number (thousandths, or the integer of units 5 and 6) in a unit.
  length_value(int32_t value, uint32_t unit) {
    units[0] = unit;
    numbers[0] = value;
  }
  length_value(const length_value& o);
  length_value(length_value&& o) noexcept;
  length_value& operator=(const length_value& o);
  length_value& operator=(length_value&& o) noexcept;
  ~length_value() { clear(); }

  // A length from a number in the given unit: size steps and keywords keep the integer (truncated),
  // every other unit stores it times 1000, rounded. Zero keeps its unit: keyword 0 is "none".
  static length_value make(double v, uint32_t unit);
  static length_value make_keyword(int32_t kw) { return length_value(kw, keyword); }
  // A declaration value (type 8) of a number in the unit: size steps and keywords keep the
  // integer, other units thousandths, both truncated toward zero and saturated to the i32 range.
  static tool::value to_value_number(double x, uint32_t unit);

  // The whole unit word (above 255 for a var() reference); its low byte; the var() atom (-1 when
  // the length is no var() reference).
  uint32_t unit() const { return units[0]; }
  uint32_t unit_code() const { return units[0] & 0xFF; }
  bool is_var() const { return units[0] > 0xFF; }
  int32_t var_atom() const { return is_var() ? int32_t(units[0] >> 8) : -1; }
  // The stored number: thousandths for scaled units, the integer for steps and keywords.
  int32_t number() const { return int32_t(uint32_t(uint64_t(numbers[0]))); }
  // The compiled expression of a unit-15 length, else null.
  tool::object* expression_object() const { return part_expression(0); }
  bool is_set() const { return units[0] != unset; }
  bool is_auto() const { return units[0] == keyword && number() == kw_auto; }
  // Set and not the keyword auto.
  bool is_definite() const { return is_set() && !is_auto(); }
  bool has_min() const { return units[1] != unset; }
  bool has_max() const { return units[2] != unset; }

  // Releases the references of the three parts and makes the length empty.
  void clear() noexcept;
  void clear_noexcept() noexcept { clear(); }
  // Replaces the min (max) part by the main part of `l`.
  void set_min(const length_value& l) { set_part(1, l); }
  void set_max(const length_value& l) { set_part(2, l); }
  // The min (max) part as a length of its own.
  length_value min_part() const { return part_as_length(1); }
  length_value max_part() const { return part_as_length(2); }
  // p percent: p × 1000 rounded in single precision, unit 3.
  void set_percent(float p);

  // ---- Readers. `kind` says what a bare number means: 0 "#", 1 ppx (parse) or px (evaluate),
  // 2 dip, 3 a fraction read as percent; other kinds leave the length as it is.
  // The whole text: a number with a unit suffix (an unknown suffix reads as px) or a keyword.
  void parse(tool::wchars text, int kind);
  // A number and a unit prefix from the front of the cursor, which moves past them.
  static length_value scan(tool::wchars& cursor);
  // Keyword sizes alone (exact, with case): false and the length unchanged for anything else.
  bool parse_keyword(tool::wchars text);
  // A declaration value: markers, calls (width, height, var, length, fx), compiled expressions,
  // position words, keywords, lengths and numbers. False when the value is no length.
  bool evaluate(const tool::value& v, int kind);

  // ---- Writers.
  tool::wstring to_string() const;
  tool::value to_value() const;

  bool operator==(const length_value& o) const;

 private:
  tool::object* part_expression(int i) const {
    return (units[i] & 0xFF) == expression ? reinterpret_cast<tool::object*>(uintptr_t(numbers[i])) : nullptr;
  }
  void set_part(int i, const length_value& l);
  length_value part_as_length(int i) const;
  void copy_from(const length_value& o);
};

namespace length_values {
// A length value (type 8) or length call whose units are 3.
bool is_percent_length(const tool::value& v);
}  // namespace length_values

}  // namespace html
