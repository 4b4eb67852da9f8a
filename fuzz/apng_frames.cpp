// Fuzz target: the PNG reader, animated files above all: every frame lies within the canvas, has
// a positive delay and a dispose code of 0-3, and the canvas of every frame can be composed.
#include <cstddef>
#include <cstdint>

#include "gool/animated_image.h"
#include "gool/image_limits.h"
#include "gool/image_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool limited = (gool::set_image_pixel_limit(1 << 22), true);
  (void)limited;
  tool::handle<gool::image> img = gool::png_reader(tool::bytes(data, size), "fuzz").decode();
  auto* anim = img ? static_cast<gool::animated_image*>(img->interface_of(gool::animated_image::tag()))
                   : nullptr;
  if (!anim) return 0;
  int viewer = 0;
  for (size_t i = 0; i < anim->frame_count(); ++i) {
    const auto& f = anim->frame_at(i);
    gool::geom::point_t<int> s = f.img->size();
    if (f.x < 0 || f.y < 0 || f.x + s.x > anim->width || f.y + s.y > anim->height) __builtin_trap();
    if (f.delay <= 0 || f.dispose < 0 || f.dispose > 3) __builtin_trap();
    if (!anim->frame_image(int(i), &viewer)) __builtin_trap();
  }
  return 0;
}
