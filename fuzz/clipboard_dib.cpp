// Fuzzes reading a packed DIB of any size: a picture comes out only within the size limits, and
// its packed DIB, made again, reads back to the same pixels.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "gool/bitmap.h"
#include "mswin/application.h"
#include "mswin/clipboard.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tool::handle<gool::image> picture = html::clipboard::image_from_packed_dib(tool::bytes(data, size));
  if (!picture) return 0;
  auto* b = static_cast<gool::bitmap*>(picture.ptr());
  if (b->width < 1 || b->height < 1 || b->width > 16384 || b->height > 16384) std::abort();
  size_t pixels = size_t(b->width) * size_t(b->height);
  if (b->pixel_count() != pixels) std::abort();
  pal::global_memory dib = mswin::application::make_dib(*b);
  if (!dib || dib->size() != 40 + pixels * 4) std::abort();
  tool::handle<gool::image> again = html::clipboard::image_from_packed_dib(tool::bytes(dib->data(), dib->size()));
  if (!again || std::memcmp(static_cast<gool::bitmap*>(again.ptr())->pixels(), b->pixels(), pixels * 4) != 0)
    std::abort();
  return 0;
}
