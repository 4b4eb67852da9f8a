// Brush application to a surface, equality and the cached value hash of gradient brushes.
#include "gool/brush.h"

#include <algorithm>
#include <bit>

#include "gool/graphics.h"
#include "tool/murmur_hash.h"

namespace gool {

const void* brush::tag() {
  static const char t = 0;
  return &t;
}

void solid_brush::apply_fill(graphics& g) const { g.set_fill_color(color); }
void solid_brush::apply_stroke(graphics& g) const { g.set_stroke_color(color); }

void gradient_brush::apply_fill(graphics& g) const { g.set_fill_color(0); }
void gradient_brush::apply_stroke(graphics& g) const { g.set_stroke_color(0); }

void linear_brush::apply_fill(graphics& g) const { g.set_fill_linear(*this); }
void linear_brush::apply_stroke(graphics& g) const { g.set_stroke_linear(*this); }

void radial_brush::apply_fill(graphics& g) const { g.set_fill_radial(*this); }
void radial_brush::apply_stroke(graphics& g) const { g.set_stroke_radial(*this); }

void gradient_brush::spread_stops(tool::array<color_stop>& stops) {
  const size_t n = stops.size();
  if (n == 0) return;
  if (n == 1) {
    if (stops[0].position == color_stop::unset) stops[0].position = 1;
    return;
  }
  if (stops[0].position == color_stop::unset) stops[0].position = 0;
  if (stops[n - 1].position == color_stop::unset) stops[n - 1].position = 1;
  for (size_t i = 1; i < n; ++i) {
    if (stops[i].position != color_stop::unset) {
      if (stops[i].position < stops[i - 1].position) stops[i].position = stops[i - 1].position;
      continue;
    }
    size_t next = i;  // the next stop with a position; the last one always has one
    while (stops[next].position == color_stop::unset) ++next;
    const float from = stops[i - 1].position, to = std::max(stops[next].position, from);
    const float step = (to - from) / float(next - i + 1);
    for (size_t k = i; k < next; ++k) stops[k].position = from + step * float(k - i + 1);
    i = next - 1;
  }
}

bool gradient_brush::stops_equal(const brush& other) const {
  if (other.kind() != kind()) return false;
  const auto& o = static_cast<const gradient_brush&>(other);
  if (o.stops.size() != stops.size()) return false;
  for (size_t i = stops.size(); i-- > 0;) {
    if (stops[i].color != o.stops[i].color) return false;
    if (stops[i].effective_position() != o.stops[i].effective_position()) return false;
  }
  return true;
}

namespace {

// murmur3's 32-bit finaliser, then the golden-ratio fold.
void fold(uint32_t& seed, uint32_t v) { seed ^= tool::fmix32(v) + 0x9e3779b9u + (seed << 6) + (seed >> 2); }

// +0 and -0 compare equal, so they must hash equal.
uint32_t float_bits(float f) { return f == 0 ? 0u : std::bit_cast<uint32_t>(f); }

}  // namespace

uint32_t gradient_brush::cached_hash(const float* geometry, int count) const {
  if (hash_value != -1) return hash_value == -2 ? 0u : uint32_t(hash_value);
  uint32_t seed = 0;
  fold(seed, uint32_t(stops.size()));
  for (const color_stop& s : stops) {
    fold(seed, argb_from_bytes(s.color));
    fold(seed, float_bits(s.effective_position()));
  }
  fold(seed, uint32_t(kind()));
  for (int i = 0; i < count; ++i) fold(seed, float_bits(geometry[i]));
  // -1 marks "not computed"; a real -1 is kept as -2, which reads as 0.
  hash_value = int32_t(seed) == -1 ? -2 : int32_t(seed);
  return hash_value == -2 ? 0u : uint32_t(hash_value);
}

uint32_t linear_brush::hash() const {
  const float g[] = {start.x, start.y, end.x, end.y};
  return cached_hash(g, 4);
}

bool linear_brush::equals(const brush& other) const {
  if (other.kind() != linear_kind) return false;
  const auto& o = static_cast<const linear_brush&>(other);
  return start.x == o.start.x && start.y == o.start.y && end.x == o.end.x && end.y == o.end.y &&
         stops_equal(other);
}

uint32_t radial_brush::hash() const {
  const float g[] = {radii.x, radii.y, origin_offset.x, origin_offset.y, center.x, center.y};
  return cached_hash(g, 6);
}

bool radial_brush::equals(const brush& other) const {
  if (other.kind() != radial_kind) return false;
  const auto& o = static_cast<const radial_brush&>(other);
  return radii.x == o.radii.x && radii.y == o.radii.y && origin_offset.x == o.origin_offset.x &&
         origin_offset.y == o.origin_offset.y && center.x == o.center.x &&
         center.y == o.center.y && stops_equal(other);
}

}  // namespace gool
