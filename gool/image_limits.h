// The pixel budget of one decoded picture: every reader adds up the pixels its header promises
// (the canvas and every frame) and refuses the picture before allocating when the sum passes the
// limit, so a small file cannot ask for gigabytes.
#pragma once

#include <cstdint>

namespace gool {

// 2^28 pixels (1 GiB of 32-bit pixels) unless changed.
uint64_t image_pixel_limit();
void set_image_pixel_limit(uint64_t pixels);

// Adds up pixels against the limit; once over, it stays over.
class pixel_budget {
 public:
  pixel_budget() : limit(image_pixel_limit()) {}
  // Adds width x height (negative sides count as 0); false once the total passes the limit.
  bool take(int64_t width, int64_t height);
  uint64_t used() const { return total; }

 private:
  uint64_t limit;
  uint64_t total = 0;
  bool over = false;
};

}  // namespace gool
