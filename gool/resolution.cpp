// The resolution provider's shared conversions and the default provider over the display service.
#include "gool/resolution.h"

#include <atomic>

#include "pal/display.h"
#include "tool/mul_div.h"

namespace gool {

namespace {
std::atomic<bool> px_as_dip_option{false};
}

int mul_div(int a, int b, int c) { return tool::mul_div(a, b, c); }

bool px_as_dip_default() { return px_as_dip_option.load(std::memory_order_relaxed); }
void set_px_as_dip_default(bool on) { px_as_dip_option.store(on, std::memory_order_relaxed); }

geom::point_t<int> resolution_provider::pixels_per_inch_for(geom::point_t<int>, const void*) {
  return pixels_per_inch();
}

geom::point_t<int> resolution_provider::to_device_pixels(geom::point_t<int> size,
                                                         const void* context) {
  geom::point_t<int> ppi = pixels_per_inch_for(size, context);
  // Rounding halves away from zero keeps the sign: -3 scales as 3 does, negated.
  return {mul_div(size.x, ppi.x, 96), mul_div(size.y, ppi.y, 96)};
}

geom::point_t<float> resolution_provider::pixels_to_dips(geom::point_t<float> point) {
  if (!scales()) return point;
  geom::point_t<int> ppi = pixels_per_inch();
  // A provider that has not read its device yet answers 0: dividing by it would give infinities.
  if (ppi.x > 0) point.x = point.x * 96.0f / float(ppi.x);
  if (ppi.y > 0) point.y = point.y * 96.0f / float(ppi.y);
  return point;
}

namespace {
thread_local resolution_provider* thread_provider = nullptr;
}  // namespace

resolution_provider* current_resolution_provider() { return thread_provider; }

resolution_provider* set_current_resolution_provider(resolution_provider* provider) {
  resolution_provider* before = thread_provider;
  thread_provider = provider;
  return before;
}

resolution_provider& effective_resolution_provider() {
  return thread_provider ? *thread_provider : resolution_provider::instance();
}

resolution_provider& resolution_provider::instance() {
  static auto* p = new _resolution_provider();
  return *p;
}

geom::point_t<int> _resolution_provider::pixels_per_inch() {
  if (ppi_x == 0) refresh_pixels_per_inch();
  return {ppi_x, ppi_y};
}

void _resolution_provider::refresh_pixels_per_inch() {
  pal::display_resolution r = pal::display().resolution();
  ppi_x = r.x;
  ppi_y = r.y;
  if (ppi_x == 0) ppi_x = ppi_y = 96;
}

}  // namespace gool
