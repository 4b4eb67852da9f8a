// The accent colour is the desktop's selection colour (the theme's selected background under GTK),
// read through the display service once per refresh; other codes go through the desktop scheme.
// The cache is read and written from any thread.
#include "mswin/system_color.h"

#include <atomic>

#include "gool/argb.h"
#include "gool/system_color.h"
#include "html/css/color_value.h"
#include "pal/display.h"

namespace mswin {

namespace {

std::atomic<uint32_t> accent_cache{0};

// A COLORREF-style word (red in the lowest byte) as a pixel with the given alpha.
uint32_t pixel_of(uint32_t colorref, uint32_t alpha) {
  return gool::make_pixel(alpha, colorref & 0xFF, (colorref >> 8) & 0xFF, (colorref >> 16) & 0xFF);
}

gool::argb hook(uint32_t code, gool::color_name_resolver*) { return system_color(code); }

}  // namespace

uint32_t system_color(uint32_t code) {
  if (code == accent_color_code) {
    uint32_t cached = accent_cache.load(std::memory_order_acquire);
    if (cached) return cached;
    uint32_t accent = pixel_of(pal::display().sys_color(pal::color_highlight), 255);
    accent_cache.store(accent, std::memory_order_release);
    return accent;
  }
  uint32_t colorref = gool::system_color(code);
  return pixel_of(colorref, 255 - (colorref >> 24));
}

void clear_accent_color() { accent_cache.store(0, std::memory_order_release); }

void install_system_color() { gool::set_system_color_hook(hook); }

}  // namespace mswin
