// rlottie's image hooks: embedded image bytes decoded by the engine's readers into a malloc'd
// copy of the bitmap's premultiplied 32-bit pixels, and the release of such a copy.
#include <cstdlib>
#include <cstring>

#include "gool/bitmap.h"
#include "gool/image.h"
#include "html/behaviors/media/lottie_ctl.h"

namespace html::behavior {

unsigned char* lottie_load_image(const char* bytes, size_t length, int* width, int* height, int* components) {
  if (!bytes || !length) return nullptr;
  tool::handle<gool::image> img =
      gool::image::create_from_bytes(tool::bytes(reinterpret_cast<const tool::byte*>(bytes), length), tool::chars());
  if (!img || !img->is_bitmap()) return nullptr;
  gool::bitmap* b = static_cast<gool::bitmap*>(img.ptr());
  const gool::argb* pixels = b->pixels();
  if (!pixels || b->width <= 0 || b->height <= 0) return nullptr;
  const size_t n = size_t(b->width) * size_t(b->height) * sizeof(gool::argb);
  auto* out = static_cast<unsigned char*>(std::malloc(n));
  if (!out) return nullptr;
  std::memcpy(out, pixels, n);
  if (width) *width = b->width;
  if (height) *height = b->height;
  if (components) *components = 0;
  return out;
}

void lottie_free_image(unsigned char* buffer) { std::free(buffer); }

}  // namespace html::behavior
