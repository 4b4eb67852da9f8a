// The theme-part driver in place: one installed by a caller, else the window layer's native one,
// else one that opens no class.
#include "pal/theme_parts.h"

#include <atomic>

#include "pal/window/window_driver.h"

namespace pal {

namespace {

class no_theme_parts final : public theme_parts_driver {
 public:
  theme_class* open(const char*) override { return nullptr; }
  void close(theme_class*) override {}
  bool part_size(theme_class*, int, int, int&, int&) override { return false; }
  bool draw(theme_class*, int, int, int, int, uint32_t*) override { return false; }
  bool partially_transparent(theme_class*, int, int) override { return false; }
};

std::atomic<theme_parts_driver*> installed{nullptr};
std::atomic<theme_parts_driver*> native{nullptr};

}  // namespace

theme_parts_driver& theme_parts() {
  if (theme_parts_driver* d = installed.load(std::memory_order_acquire)) return *d;
  window_detail::driver();  // the window layer chooses its driver first: GTK brings the native parts
  if (theme_parts_driver* d = native.load(std::memory_order_acquire)) return *d;
  static no_theme_parts none;
  return none;
}

void set_theme_parts(theme_parts_driver* driver) { installed.store(driver, std::memory_order_release); }

namespace window_detail {
void install_native_theme_parts(theme_parts_driver* driver) { native.store(driver, std::memory_order_release); }
}  // namespace window_detail

}  // namespace pal
