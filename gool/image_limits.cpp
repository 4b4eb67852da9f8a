// The process-wide pixel limit of decoded pictures.
#include "gool/image_limits.h"

#include <atomic>

namespace gool {

namespace {
std::atomic<uint64_t> pixel_limit{uint64_t(1) << 28};
}  // namespace

uint64_t image_pixel_limit() { return pixel_limit.load(std::memory_order_relaxed); }
void set_image_pixel_limit(uint64_t pixels) { pixel_limit.store(pixels, std::memory_order_relaxed); }

bool pixel_budget::take(int64_t width, int64_t height) {
  if (width < 0) width = 0;
  if (height < 0) height = 0;
  // Both sides come from headers of at most 32 bits, so the product fits 64 bits.
  uint64_t pixels = uint64_t(width) * uint64_t(height);
  if (over || pixels > limit - total) over = true;
  else total += pixels;
  return !over;
}

}  // namespace gool
