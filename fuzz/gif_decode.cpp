// Fuzz target: the GIF decoder; every decoded frame lies on the canvas with the pixels its size
// promises, and the canvas of every frame can be composed.
#include <cstddef>
#include <cstdint>

#include "gool/gif_decoder.h"
#include "gool/image_limits.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool limited = (gool::set_image_pixel_limit(1 << 22), true);
  (void)limited;
  tool::handle<gool::animated_image> anim;
  if (!gool::gif_decode(tool::bytes(data, size), anim)) return 0;
  if (!anim || anim->frame_count() == 0) __builtin_trap();
  for (size_t i = 0; i < anim->frame_count(); ++i) {
    const auto& f = anim->frame_at(i);
    gool::geom::point_t<int> s = f.img->size();
    if (f.x < 0 || f.y < 0 || f.x + s.x > anim->width || f.y + s.y > anim->height) __builtin_trap();
    if (!f.img->is_valid() || f.delay <= 0) __builtin_trap();
  }
  int viewer = 0;
  for (size_t i = 0; i < anim->frame_count(); ++i) anim->frame_image(int(i), &viewer);
  return 0;
}
