// html::scrollbar: range and position arithmetic and the layout of the bar's parts.
#include "html/layout/scrollbar.h"

#include <algorithm>

#include "html/view/view.h"

namespace html {

namespace {
int32_t clamp_i32(int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }
}  // namespace

int32_t scrollbar::value() const {
  if (!reversed) return position == unset ? min : position;
  int64_t stored = position == unset ? 0 : position;
  return clamp_i32(last_pos() - stored);
}

int32_t scrollbar::set_pos(html::view*, html::element*, int32_t p, bool unclamped) {
  int32_t previous = position == unset ? min : position;
  if (!unclamped) {
    int64_t hi = last_pos();
    p = int64_t(min) >= hi ? min : clamp_i32(std::clamp<int64_t>(p, min, hi));
  }
  int32_t stored = reversed ? clamp_i32(last_pos() - p) : p;
  if (stored != position) position = stored;
  return previous;
}

void scrollbar::set_range(html::view* v, html::element* e, int32_t min_, int32_t max_, int32_t page_, int32_t step_) {
  min = min_;
  max = max_;
  page = page_;
  step = step_;
  int64_t end = last_pos();
  if (value() > end) set_pos(v, e, clamp_i32(end), false);
  if (value() < min) set_pos(v, e, min, false);
}

namespace {
// num / den rounded half up: a remainder of at least half the divisor (its half taken toward zero)
// moves the quotient one away from zero.
int64_t div_half_up(int64_t num, int64_t den) {
  int64_t q = num / den, rem = num % den;
  if (rem < 0) rem = -rem;
  int64_t half = den / 2 < 0 ? -(den / 2) : den / 2;
  if (rem >= half && rem != 0) q += (num < 0) != (den < 0) ? -1 : 1;
  return q;
}
}  // namespace

int32_t scrollbar::offset_of_pos(int32_t p, int32_t thickness, int32_t length) const {
  int64_t a = prev_length_of(thickness), b = next_length_of(thickness);
  int64_t r = int64_t(max) - page - min;
  if (r == 0) return 0;
  int64_t num = (int64_t(p) - min) * (int64_t(length) - slider_length - a - b);
  return clamp_i32(int64_t(clamp_i32(div_half_up(num, r))) + a);
}

int32_t scrollbar::pos_of_offset(int32_t o, int32_t thickness, int32_t length) const {
  int64_t a = prev_length_of(thickness), b = next_length_of(thickness);
  int64_t m = int64_t(length) - slider_length - a - b;
  int64_t n = int64_t(max) - page - min + 1;
  int64_t v = (int64_t(o) - a) * n;
  if (m != 0) v = div_half_up(v, m);
  if (min >= max) return min;
  return clamp_i32(std::clamp<int64_t>(int64_t(min) + v, min, max));
}

int32_t scrollbar::hit_test(gool::geom::point_t<int> pt) const {
  int64_t b = vertical ? int64_t(pt.y) - rect.top : int64_t(pt.x) - rect.left;
  int64_t e = vertical ? int64_t(rect.bottom) - rect.top : int64_t(rect.right) - rect.left;
  if (b < prev_length) return part_prev;
  if (b < slider_offset) return part_prev_page;
  if (b < int64_t(slider_offset) + slider_length) return part_slider;
  if (b < e - next_length + 1) return part_next_page;
  return part_next;
}

uint64_t scrollbar::part_state_bits(int32_t p) const {
  constexpr uint64_t disabled_bit = 0x80, hover_bit = 2, active_bit = 4;
  if (!is_enabled() && p != part_corner) return disabled_bit;
  if (active_part == part_base || p != active_part) return 0;
  return pressed ? hover_bit | active_bit : hover_bit;
}

int32_t scrollbar::part_theme_state(int32_t p) const {
  if (!is_enabled() && p != part_corner) return 4;
  if (active_part == part_base || p != active_part) return 1;
  return pressed ? 3 : 2;
}

void scrollbar::layout(html::view* v, html::element* e) {
  resolve_styles(v, e);
  measure_styled_parts(v, e);
  int64_t w = int64_t(rect.right) - rect.left + 1, h = int64_t(rect.bottom) - rect.top + 1;
  int32_t t = clamp_i32(vertical ? w : h), l = clamp_i32(vertical ? h : w);
  first_offset = slider_length = track_spare = slider_offset = 0;
  prev_length = prev_length_of(t);
  next_length = next_length_of(t);
  if (min >= max) return;
  if (int64_t(l) < int64_t(prev_length) + next_length) {
    prev_length = l / 2;
    next_length = l - l / 2;
    return;
  }
  track_spare = clamp_i32(int64_t(l) - t);
  int64_t free_track = int64_t(l) - prev_length - next_length;
  int64_t len = free_track * page / (int64_t(max) - min);
  len = std::max<int64_t>(len, min_slider_length());
  len = std::max<int64_t>(len, t / 2);
  if (free_track < len) {
    slider_length = 0;
    slider_offset = t;
    return;
  }
  slider_length = clamp_i32(len);
  slider_offset = offset_of_pos(value(), t, l);
}

void scrollbar_indicator::layout(html::view* v, html::element* e) {
  resolve_styles(v, e);
  int64_t w = int64_t(rect.right) - rect.left + 1, h = int64_t(rect.bottom) - rect.top + 1;
  int32_t t = clamp_i32(vertical ? w : h), l = clamp_i32(vertical ? h : w);
  first_offset = slider_length = track_spare = slider_offset = prev_length = next_length = 0;
  if (min >= max) return;
  int64_t len = std::max<int64_t>(int64_t(l) * page / (int64_t(max) - min), t);
  if (l < len) {
    slider_length = 0;
    slider_offset = t;
    return;
  }
  slider_length = clamp_i32(len);
  slider_offset = offset_of_pos(value(), 0, l);
}

}  // namespace html
