// Gradient records: stops, comparison, hashing, copies and the in-between gradients of
// transitions.
#include "html/css/gradient.h"

#include <bit>

#include "html/css/color_interpolation.h"
#include "html/css/pixels.h"
#include "html/css/style_hash.h"
#include "tool/function_value.h"

namespace html {

using namespace style_hash;

namespace {

bool position_set(float p) { return std::bit_cast<uint32_t>(p) != 0x7F800000u; }
float position_or_zero(float p) { return position_set(p) ? p : 0.0f; }
uint32_t float_bits_or_zero(float f) { return position_set(f) ? std::bit_cast<uint32_t>(f) : 0u; }

// Both lengths given, or neither.
bool same_presence(const length_value& a, const length_value& b) { return a.is_set() == b.is_set(); }

// Unit and number of all three parts.
bool same_length(const length_value& a, const length_value& b) { return a == b; }

uint32_t pair_hash(uint32_t h, const length_pair& p) { return fold(fold(h, of_length(p.x)), of_length(p.y)); }

const gradient::stop& default_stop() {
  static const gradient::stop s;  // no colour, no position
  return s;
}

const gradient::stop& stop_at(const gradient& g, size_t i) {
  return i < g.stops.size() ? g.stops[i] : default_stop();
}

void interpolate_pair(length_pair& out, const interpolation_context& ctx, const length_pair& from,
                      const length_pair& to, double progress) {
  lengths::interpolate(out.x, ctx.view, ctx.element, from.x, to.x, progress);
  lengths::interpolate(out.y, ctx.view, ctx.element, from.y, to.y, progress);
}

}  // namespace

void gradient::add_stop(float position, uint64_t color_word) {
  stop s;
  s.color.assign(color_word);
  s.position = position;
  stops.push(s);
}

int gradient::add_stop_at(tool::array<stop>& to, const stop& s) {
  to.push(s);
  return int(to.size()) - 1;
}

uint32_t gradient::stops_hash() const {
  uint32_t h = fold(mix(uint32_t(kind())), mix(uint32_t(stops.size())));
  for (const stop& s : stops) {
    h = fold(h, mix(uint32_t(s.color.word())) ^ mix(uint32_t(s.color.word() >> 32)));
    h = fold(h, mix(float_bits_or_zero(s.position)));
  }
  return h;
}

uint32_t gradient::hash() const { return stops_hash(); }

bool gradient::stops_equal(const gradient& o) const {
  if (kind() != o.kind() || stops.size() != o.stops.size()) return false;
  for (size_t i = 0; i < stops.size(); ++i)
    if (stops[i].color.word() != o.stops[i].color.word() ||
        position_or_zero(stops[i].position) != position_or_zero(o.stops[i].position))
      return false;
  return true;
}

bool gradient::equals(const gradient& other) const { return stops_equal(other); }

bool gradient::is_compatible(const gradient& other) const {
  return kind() == other.kind() && stops.size() == other.stops.size();
}

bool gradient::is_transparent() const {
  if (stops.size() == 0) return true;
  for (const stop& s : stops)
    if (gool::pixel_alpha(s.color.to_pixel(nullptr)) < 255) return true;
  return false;
}

bool gradient::same(const gradient* a, const gradient* b) {
  if (a == b) return true;
  if (!a || !b) return false;
  return a->equals(*b);
}

void gradient::fill_positions() {
  size_t n = stops.size();
  float m = 0;
  size_t i = 0;
  while (i < n) {
    if (position_set(stops[i].position)) {
      if (stops[i].position < m) stops[i].position = m;
      m = stops[i].position;
      ++i;
      continue;
    }
    // A run of stops without positions, from b (the stop before it, or the first stop) to j.
    size_t b = i;
    if (i == 0) {
      stops[0].position = m;
      if (n == 1) break;
    } else {
      b = i - 1;
    }
    size_t j = b + 1;
    while (j < n && !position_set(stops[j].position)) ++j;
    float e;
    if (j == n) {
      j = n - 1;
      e = 1;
      if (e < m) e = m;
    } else {
      e = stops[j].position < m ? m : stops[j].position;
    }
    stops[j].position = e;
    float s = stops[b].position;
    for (size_t k = b + 1; k < j; ++k) stops[k].position = s + float(k - b) * (e - s) / float(j - b);
    m = e;
    i = j + 1;
  }
}

void gradient::interpolate_stops(const interpolation_context& ctx, const gradient& from, const gradient& to,
                                 double progress) {
  for (size_t i = 0; i < stops.size(); ++i) {
    const stop& f = stop_at(from, i);
    const stop& t = stop_at(to, i);
    if (position_set(f.position))
      stops[i].position = float(f.position + (position_or_zero(t.position) - f.position) * progress);
    stops[i].color.assign(color_values::interpolate(ctx.colors, f.color.word(), t.color.word(), progress));
  }
  fill_positions();
}

// ---- Linear

uint32_t linear_gradient::hash() const {
  uint32_t h = pair_hash(pair_hash(stops_hash(), start), end);
  return fold(h, mix(float_bits_or_zero(angle)));
}

bool linear_gradient::is_compatible(const gradient& other) const {
  if (!gradient::is_compatible(other)) return false;
  const auto& o = static_cast<const linear_gradient&>(other);
  return same_presence(start.x, o.start.x) && same_presence(start.y, o.start.y) && same_presence(end.x, o.end.x) &&
         same_presence(end.y, o.end.y) && position_set(angle) == position_set(o.angle);
}

bool linear_gradient::equals(const gradient& other) const {
  if (!stops_equal(other)) return false;
  const auto& o = static_cast<const linear_gradient&>(other);
  return same_length(start.x, o.start.x) && same_length(start.y, o.start.y) && same_length(end.x, o.end.x) &&
         same_length(end.y, o.end.y) && position_or_zero(angle) == position_or_zero(o.angle);
}

tool::handle<gradient> linear_gradient::clone() const {
  auto* g = new linear_gradient;
  g->stops.assign(stops);
  g->start = start;
  g->end = end;
  g->angle = angle;
  return tool::handle<gradient>(g);
}

tool::value linear_gradient::to_value() const { return tool::value::make_function(u"linear-gradient"); }

void linear_gradient::interpolate(const interpolation_context& ctx, const linear_gradient& from,
                                  const linear_gradient& to, double progress) {
  interpolate_stops(ctx, from, to, progress);
  interpolate_pair(start, ctx, from.start, to.start, progress);
  interpolate_pair(end, ctx, from.end, to.end, progress);
  angle = position_set(from.angle)
              ? float(from.angle + (position_or_zero(to.angle) - from.angle) * progress)
              : unset_position;
}

// ---- Radial

uint32_t radial_gradient::hash() const {
  uint32_t h = fold(fold(stops_hash(), mix(uint32_t(shape))), mix(uint32_t(size)));
  return pair_hash(pair_hash(h, center), radius);
}

bool radial_gradient::is_compatible(const gradient& other) const {
  if (!gradient::is_compatible(other)) return false;
  const auto& o = static_cast<const radial_gradient&>(other);
  return shape == o.shape && size == o.size && same_presence(center.x, o.center.x) &&
         same_presence(center.y, o.center.y) && same_presence(radius.x, o.radius.x) &&
         same_presence(radius.y, o.radius.y);
}

bool radial_gradient::equals(const gradient& other) const {
  if (!stops_equal(other)) return false;
  const auto& o = static_cast<const radial_gradient&>(other);
  return shape == o.shape && size == o.size && same_length(center.x, o.center.x) &&
         same_length(center.y, o.center.y) && same_length(radius.x, o.radius.x) &&
         same_length(radius.y, o.radius.y);
}

tool::handle<gradient> radial_gradient::clone() const {
  auto* g = new radial_gradient;
  g->stops.assign(stops);
  g->shape = shape;
  g->size = size;
  g->center = center;
  g->radius = radius;
  g->third = third;
  return tool::handle<gradient>(g);
}

tool::value radial_gradient::to_value() const { return tool::value::make_function(u"radial-gradient"); }

void radial_gradient::interpolate(const interpolation_context& ctx, const radial_gradient& from,
                                  const radial_gradient& to, double progress) {
  interpolate_stops(ctx, from, to, progress);
  interpolate_pair(center, ctx, from.center, to.center, progress);
  interpolate_pair(radius, ctx, from.radius, to.radius, progress);
  interpolate_pair(third, ctx, from.third, to.third, progress);
}

// ---- Null

tool::handle<gradient> null_gradient::clone() const { return tool::handle<gradient>(new null_gradient); }

null_gradient* null_gradient::instance() {
  static null_gradient* const shared = [] {
    auto* g = new null_gradient;
    g->add_ref();  // held to the end of the process
    return g;
  }();
  return shared;
}

}  // namespace html
