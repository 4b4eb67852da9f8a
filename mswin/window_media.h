// A platform window's media variables: what the window measures of itself, the screen and the
// input devices, written into its view's variables after the view's own (window_media.cpp).
#pragma once

#include <cstdint>
#include <string>

#include "gool/geom.h"
#include "html/view/media_vars.h"

namespace mswin {

// Whether a native theme exists and how it draws.
enum class theme_presence : uint8_t { none, classic, visual_styles };

// Everything the variables are made of, gathered before any is written.
struct window_media_inputs {
  gool::geom::point_t<int> full_screen{0, 0};  // the client size of a maximized window
  gool::geom::point_t<int> ppi{96, 96};        // the view's pixels per inch
  gool::geom::point_t<int> ppcm{37, 37};       // the screen's pixels per centimetre
  gool::geom::point_t<int> work_area{0, 0};
  gool::geom::point_t<int> window{0, 0};       // the client size
  int monitors = 1;
  bool pen = false, mouse = true, mouse_wheel = true, slow_machine = false;
  uint32_t digitizer = 0;  // bit 0 integrated touch, 1 external touch, 2 integrated pen, 3 external pen, 6 multi-touch
  int bits_per_pixel = 24;
  int32_t color_count = 16777216;
  int32_t physical_resolution = 0;  // 0: not set
  bool supports_filters = false, supports_printing = false;
  std::string os;
  bool composition = false;
  theme_presence theme = theme_presence::none;
  int os_version_code = 0;
  int32_t graphics_layer = 0;
  uint32_t window_color = 0x00FFFFFF;  // 0x00BBGGRR
  bool prefers_dark = false;           // the desktop's own choice wins over the colour
};

// The colour count of a screen: the palette size when it has a palette, else 2 to the power of the
// depth, capped at 0xFFFFFFFF (−1 as the signed variable).
int32_t color_count_of(int bits_per_pixel, bool palette, int palette_size);
// Pixels per centimetre along an axis: pixels × 10 / millimetres, or the pixels per inch × 100 /
// 254 when the size in millimetres is unknown (0).
int pixels_per_cm(int pixels, int millimetres, int ppi);

// Sets the window's variables in their fixed order (an existing name keeps its place).
void write_window_media_vars(html::media_var_map& vars, const window_media_inputs& in);

}  // namespace mswin
