// Style lengths as layout pixels: a resolved length rounded half away from zero, "not set" when it
// leaves the i32 range, and clamped to ±(2^25 − 1) so that the sums a box makes of its seven
// parts, offsets and sizes stay far inside i32. Also the "*" weight of a length.
#pragma once

#include <cstdint>

#include "html/css/length_value.h"

namespace html {

class element;
class view;

namespace layout_px {

inline constexpr int32_t not_set = int32_t(0x80000000u);
inline constexpr int32_t inherit = int32_t(0x80000001u);
inline constexpr int32_t no_limit = 0x7FFFFFFF;
// The largest magnitude a converted length keeps.
inline constexpr int32_t max_length = (int32_t(1) << 25) - 1;

// A pixel count from a resolver's float: rounded half away from zero; NaN or outside i32 is
// "not set"; the rest clamped to ±max_length.
int32_t from_float(float px);
// The length against the element's horizontal (vertical) axis with the given percentage bases.
int32_t width(html::view* v, html::element* e, const length_value& l, int32_t width_base = 0, int32_t height_base = 0);
int32_t height(html::view* v, html::element* e, const length_value& l, int32_t width_base = 0, int32_t height_base = 0);
// A size read from a positioning context or a behaviour: the inherit marker counts as 0.
inline int32_t size_or_zero(int32_t v) { return v == inherit ? 0 : v; }
// Not set and inherit both read as 0.
inline int32_t zero_if_unset(int32_t v) { return v == not_set || v == inherit ? 0 : v; }
// The "*" weight of a length (thousandths: 1* is 1000); 0 for other units and negative weights.
inline int32_t flex_weight(const length_value& l) {
  if (l.unit() != length_value::flex) return 0;
  return l.number() < 0 ? 0 : l.number();
}
inline bool is_flex(const length_value& l) { return l.unit() == length_value::flex; }
inline bool is_keyword(const length_value& l, int32_t kw) {
  return l.unit() == length_value::keyword && l.number() == kw;
}

}  // namespace layout_px

}  // namespace html
