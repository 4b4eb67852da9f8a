// pal::display: the display service standing in for the screen's device capabilities, the input
// devices and the desktop colour scheme and fonts (GetDeviceCaps, GetSystemMetrics for the pointing
// devices, GetSysColor, the non-client fonts). A driver answers; the headless driver is in place
// until the window layer installs its own.
#pragma once

#include <cstdint>
#include <string>

#include "pal/cursor.h"

namespace pal {

// The environment variable that sets the headless driver's pixels per inch ("144"); 96 otherwise.
inline constexpr const char* headless_dpi_variable = "LX_HEADLESS_DPI";

// Desktop colour indexes, with their documented numbers.
enum sys_color_index : int {
  color_scrollbar = 0,
  color_background = 1,
  color_activecaption = 2,
  color_inactivecaption = 3,
  color_menu = 4,
  color_window = 5,
  color_windowframe = 6,
  color_menutext = 7,
  color_windowtext = 8,
  color_captiontext = 9,
  color_activeborder = 10,
  color_inactiveborder = 11,
  color_appworkspace = 12,
  color_highlight = 13,
  color_highlighttext = 14,
  color_btnface = 15,
  color_btnshadow = 16,
  color_graytext = 17,
  color_btntext = 18,
  color_inactivecaptiontext = 19,
  color_btnhighlight = 20,
  color_3ddkshadow = 21,
  color_3dlight = 22,
  color_infotext = 23,
  color_infobk = 24,
  color_hotlight = 26,
  color_gradientactivecaption = 27,
  color_gradientinactivecaption = 28,
  color_menuhilight = 29,
  color_menubar = 30,
  sys_color_count = 31,
};

struct display_resolution {
  int x = 0, y = 0;
};

// What the screen and the seat offer. The headless driver: a 24-bit screen without a compositor,
// with the mouse and wheel that injected input stands for.
struct display_capabilities {
  int bits_per_pixel = 24;
  bool composited = false;    // a compositing manager runs
  bool prefers_dark = false;  // the desktop settings ask for a dark theme
  bool mouse = true, mouse_wheel = true, pen = false, touch_screen = false, multi_touch = false;
};

// The fonts the desktop draws its own text with.
enum ui_font_kind : int { ui_font_message = 0, ui_font_caption, ui_font_menu, ui_font_status };

// A desktop font: its family, its height in device pixels at the screen's resolution, its CSS
// weight and slant. An empty family means the desktop names none.
struct ui_font_info {
  std::string family;
  int pixel_height = 0;
  int weight = 400;
  bool italic = false;
};

class display_driver {
 public:
  virtual ~display_driver() = default;
  // Pixels per inch of the screen; 0 when the device does not say.
  virtual display_resolution resolution() = 0;
  // The desktop colour of an index as 0x00BBGGRR; 0 for an unknown index.
  virtual uint32_t sys_color(int index) = 0;
  // The desktop's font of a kind; by default fontconfig's match for "sans-serif", 12 pixels at
  // 96 pixels per inch (scaled by the resolution), regular and upright, for every kind.
  virtual ui_font_info ui_font(ui_font_kind kind);
  // A size the desktop's theme gives for a platform metric (an SM_* index), in pixels at 96 pixels
  // per inch; 0 when the driver does not know it (the headless driver knows none).
  virtual int theme_metric(int /*index*/) { return 0; }
  // The screen's depth, composition, theme preference and pointing devices; asked on the main
  // thread.
  virtual display_capabilities capabilities() { return {}; }
  // Whether the desktop has a cursor theme to ask (the headless driver has none).
  virtual bool has_cursor_theme() { return false; }
  // The picture (straight alpha) and hot spot of the theme's cursor of the name; false when there
  // is no theme or it draws no such cursor as a picture. Main thread only.
  virtual bool theme_cursor(const char* /*name*/, cursor_value& /*out*/) { return false; }
};

// The driver in place: the headless one unless another was installed.
display_driver& display();
// Installs a driver (the caller keeps it alive); null puts the headless driver back.
void set_display(display_driver* driver);

}  // namespace pal
