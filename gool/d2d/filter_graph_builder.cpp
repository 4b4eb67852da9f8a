// The filter builder's table: one platform effect (three for a drop shadow) per filter function.
// Arguments that are not finite add nothing.
#include "gool/d2d/filter_graph_builder.h"

#include <algorithm>
#include <cmath>

namespace d2d {

namespace {

using pal::gfx2d::color_matrix_5x4;
using pal::gfx2d::effect;

bool finite(std::initializer_list<float> values) {
  return std::all_of(values.begin(), values.end(), [](float v) { return std::isfinite(v); });
}

}  // namespace

bool d2d_filter_graph_builder::append(effect* e) {
  if (!e->set_input(0, tail)) return false;
  tail = e;
  return true;
}

bool d2d_filter_graph_builder::color_matrix(const color_matrix_5x4& m) {
  tool::handle<effect> e = new effect(effect::color_matrix_effect);
  std::copy(m, m + 20, e->matrix);
  return append(e);
}

bool d2d_filter_graph_builder::blur(float radius) {
  if (!finite({radius}) || radius < 0) return false;
  tool::handle<effect> e = new effect(effect::gaussian_blur_effect);
  e->std_deviation = radius;
  return append(e);
}

bool d2d_filter_graph_builder::brightness(float x) {
  if (!finite({x})) return false;
  const color_matrix_5x4 m = {x, 0, 0, 0, 0, x, 0, 0, 0, 0, x, 0, 0, 0, 0, 1, 0, 0, 0, 0};
  return color_matrix(m);
}

bool d2d_filter_graph_builder::contrast(float x) {
  if (!finite({x})) return false;
  const float o = (1 - x) * 0.5f;
  const color_matrix_5x4 m = {x, 0, 0, 0, 0, x, 0, 0, 0, 0, x, 0, 0, 0, 0, 1, o, o, o, 0};
  return color_matrix(m);
}

bool d2d_filter_graph_builder::grayscale(float a) {
  if (!finite({a})) return false;
  const float r = 0.299f * a, g = 0.587f * a, b = 0.114f * a, k = 1 - a;
  const color_matrix_5x4 m = {r + k, r, r, 0, g, g + k, g, 0, b, b, b + k, 0, 0, 0, 0, 1,
                              0,     0, 0, 0};
  return color_matrix(m);
}

bool d2d_filter_graph_builder::hue_rotate(float angle) {
  if (!finite({angle})) return false;
  tool::handle<effect> e = new effect(effect::hue_rotation_effect);
  e->angle = angle / 3.1415927f * 180;
  return append(e);
}

bool d2d_filter_graph_builder::invert() {
  const color_matrix_5x4 m = {-1, 0, 0, 0, 0, -1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1, 1, 1, 1, 0};
  return color_matrix(m);
}

bool d2d_filter_graph_builder::opacity(float x) {
  if (!finite({x})) return false;
  const color_matrix_5x4 m = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, x, 0, 0, 0, 0};
  return color_matrix(m);
}

bool d2d_filter_graph_builder::saturate(float x) {
  if (!finite({x})) return false;
  tool::handle<effect> e = new effect(effect::saturation_effect);
  e->amount = x;
  return append(e);
}

bool d2d_filter_graph_builder::sepia(float) {
  const color_matrix_5x4 m = {0.393f, 0.349f, 0.272f, 0, 0.769f, 0.686f, 0.534f, 0,
                              0.189f, 0.168f, 0.131f, 0, 0,      0,      0,      1,
                              0,      0,      0,      0};
  return color_matrix(m);
}

bool d2d_filter_graph_builder::drop_shadow(float dx, float dy, float blur, float, gool::argb color) {
  if (!finite({dx, dy, blur}) || blur < 0) return false;
  tool::handle<effect> shadow = new effect(effect::shadow_effect);
  shadow->std_deviation = blur;
  shadow->color[0] = float((color >> 16) & 0xFF) / 255;
  shadow->color[1] = float((color >> 8) & 0xFF) / 255;
  shadow->color[2] = float(color & 0xFF) / 255;
  shadow->color[3] = float(color >> 24) / 255;
  tool::handle<effect> offset = new effect(effect::affine_effect);
  offset->transform = pal::gfx2d::matrix_3x2f::translation(dx, dy);
  tool::handle<effect> composite = new effect(effect::composite_effect);
  // The content (the current input) over its shifted shadow.
  if (!shadow->set_input(0, tail) || !offset->set_input(0, shadow) ||
      !composite->set_input(0, offset) || !composite->set_input(1, tail))
    return false;
  tail = composite;
  return true;
}

}  // namespace d2d
