// Effect graphs rendered on the CPU, inputs first.
#include "pal/gfx2d/effect.h"

namespace pal::gfx2d {

bool effect::set_input(int index, effect* e) {
  if (index < 0 || index >= input_count() || e == this) return false;
  inputs[size_t(index)] = e;
  return true;
}

pixel_image effect::output(const pixel_image& source) const {
  memo done;
  return render(source, done);
}

const pixel_image& effect::render(const pixel_image& source, memo& done) const {
  if (auto it = done.find(this); it != done.end()) return it->second;
  // An empty entry first: an input cycle reads it instead of recursing for ever.
  done.emplace(this, pixel_image());
  auto in = [&](int i) -> const pixel_image& {
    const effect* e = inputs[size_t(i)];
    return e ? e->render(source, done) : source;
  };
  pixel_image out;
  switch (kind) {
    case gaussian_blur_effect: out = gaussian_blur(in(0), std_deviation); break;
    case color_matrix_effect: out = apply_color_matrix(in(0), matrix); break;
    case hue_rotation_effect: {
      color_matrix_5x4 m;
      hue_rotation_matrix(angle, m);
      out = apply_color_matrix(in(0), m);
      break;
    }
    case saturation_effect: {
      color_matrix_5x4 m;
      saturation_matrix(amount, m);
      out = apply_color_matrix(in(0), m);
      break;
    }
    case shadow_effect: out = shadow(in(0), std_deviation, color); break;
    case affine_effect: out = affine_transform(in(0), transform); break;
    case composite_effect: out = composite_over(in(0), in(1)); break;
  }
  return done[this] = std::move(out);
}

}  // namespace pal::gfx2d
