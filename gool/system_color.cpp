// System colour codes: several codes share a scheme colour, two are the mean of two colours.
#include "gool/system_color.h"

#include "pal/display.h"

namespace gool {

namespace {
uint32_t scheme(int index) { return pal::display().sys_color(index) & 0x00FFFFFFu; }

// (a + b) / 2 per channel, truncated, top byte 0.
uint32_t mean(uint32_t a, uint32_t b) {
  uint32_t r = 0;
  for (int shift = 0; shift < 24; shift += 8)
    r |= ((((a >> shift) & 0xFF) + ((b >> shift) & 0xFF)) / 2) << shift;
  return r;
}
}  // namespace

uint32_t system_color(uint32_t code) {
  if ((code & 0xFFFFFF00u) != 0xFF000000u) return code;
  switch (code & 0xFF) {
    case 0x01: return scheme(pal::color_background);
    case 0x02: return scheme(pal::color_activecaption);
    case 0x05: return scheme(pal::color_window);
    case 0x08: return scheme(pal::color_windowtext);
    case 0x09: return scheme(pal::color_captiontext);
    case 0x0C: return scheme(pal::color_appworkspace);
    case 0x0D: case 0x26: return scheme(pal::color_highlight);
    case 0x0E: case 0x27: return scheme(pal::color_highlighttext);
    case 0x0F: case 0x22: return scheme(pal::color_btnface);
    case 0x10: case 0x25: return scheme(pal::color_btnshadow);
    case 0x11: return scheme(pal::color_graytext);
    case 0x12: case 0x23: return scheme(pal::color_btntext);
    case 0x13: return scheme(pal::color_inactivecaptiontext);
    case 0x14: return scheme(pal::color_btnhighlight);
    case 0x15: return scheme(pal::color_3ddkshadow);
    case 0x16: return scheme(pal::color_3dlight);
    case 0x17: return scheme(pal::color_infotext);
    case 0x18: return scheme(pal::color_infobk);
    case 0x1C: return scheme(pal::color_gradientinactivecaption);
    case 0x1F: return mean(scheme(pal::color_btnhighlight), scheme(pal::color_btnface));
    case 0x20: return mean(scheme(pal::color_3dlight), scheme(pal::color_btnface));
    case 0x24: return scheme(pal::color_windowframe);
    default: return code;
  }
}

}  // namespace gool
