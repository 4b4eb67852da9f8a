// The display service's driver slot and its headless driver: a fixed resolution (96, or the
// environment's value) and a fixed light colour scheme.
#include "pal/display.h"

#include <atomic>
#include <cstdlib>

#include "pal/text/font_set.h"

namespace pal {

namespace {

// The headless scheme, 0x00BBGGRR by index: a light desktop with blue selection.
constexpr uint32_t headless_colors[sys_color_count] = {
    0x00C8C8C8,  // scrollbar
    0x00503C28,  // background (desktop)
    0x00D1B499,  // active caption
    0x00DBCDBF,  // inactive caption
    0x00F0F0F0,  // menu
    0x00FFFFFF,  // window
    0x00646464,  // window frame
    0x00000000,  // menu text
    0x00000000,  // window text
    0x00000000,  // caption text
    0x00B4B4B4,  // active border
    0x00FCF7F4,  // inactive border
    0x00ABABAB,  // application workspace
    0x00D77800,  // highlight
    0x00FFFFFF,  // highlight text
    0x00F0F0F0,  // button face
    0x00A0A0A0,  // button shadow
    0x006D6D6D,  // grey text
    0x00000000,  // button text
    0x00000000,  // inactive caption text
    0x00FFFFFF,  // button highlight
    0x00696969,  // 3-D dark shadow
    0x00E3E3E3,  // 3-D light
    0x00000000,  // info text
    0x00E1FFFF,  // info background
    0x00B5B5B5,  // (unused index 25)
    0x00CC6600,  // hot light
    0x00EAD1B9,  // gradient active caption
    0x00F2E4D7,  // gradient inactive caption
    0x00FF9933,  // menu highlight
    0x00F0F0F0,  // menu bar
};

class headless_display : public display_driver {
 public:
  display_resolution resolution() override {
    int dpi = 96;
    if (const char* v = std::getenv(headless_dpi_variable)) {
      int n = std::atoi(v);
      if (n > 0 && n <= 4800) dpi = n;
    }
    return {dpi, dpi};
  }
  uint32_t sys_color(int index) override {
    return index >= 0 && index < sys_color_count ? headless_colors[index] : 0;
  }
};

headless_display& headless() {
  static headless_display d;
  return d;
}

std::atomic<display_driver*> installed{nullptr};

}  // namespace

ui_font_info display_driver::ui_font(ui_font_kind) {
  static const std::string family = [] {
    tool::handle<text::font_set> fonts = text::font_set::system();
    return fonts ? fonts->best_family("sans-serif") : std::string();
  }();
  ui_font_info f;
  f.family = family;
  const int ppi = resolution().y > 0 ? resolution().y : 96;
  f.pixel_height = (12 * ppi + 48) / 96;
  return f;
}

display_driver& display() {
  display_driver* d = installed.load(std::memory_order_acquire);
  return d ? *d : headless();
}

void set_display(display_driver* driver) { installed.store(driver, std::memory_order_release); }

}  // namespace pal
