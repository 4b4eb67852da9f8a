// mswin::window's resolution (cached per window, read from the nearest monitor) and its metrics in
// device pixels: the platform metrics at the window's resolution (the theme's scroll-bar and check
// sizes when the display names them, the caption and sizing frame from the decoration the window
// manager gives, else the standard table), and the kinds 18 to 27 of system-metric lengths.
#include <algorithm>

#include "gool/resolution.h"
#include "mswin/system_metrics.h"
#include "mswin/window.h"
#include "pal/display.h"
#include "pal/window/monitors.h"

namespace mswin {

namespace {
constexpr int32_t resolution_not_set = int32_t(0x80000000u);
constexpr int32_t resolution_inherit = int32_t(0x80000001u);
int32_t read_axis(int32_t v) { return v == resolution_not_set || v == resolution_inherit ? 0 : v; }
}  // namespace

gool::geom::point_t<int> window::pixels_per_inch() {
  if (resolution.x != resolution_not_set) return {read_axis(resolution.x), read_axis(resolution.y)};
  if (pal::window_handle h = hwnd()) {
    int index = pal::monitor_from_window(h);
    std::vector<pal::monitor_info> list = pal::monitors();
    if (index >= 0 && size_t(index) < list.size() && list[size_t(index)].dpi > 0) {
      resolution = {list[size_t(index)].dpi, list[size_t(index)].dpi};
      return resolution;
    }
  }
  return html::view::pixels_per_inch();
}

int window::device_metric(int index) {
  int ppi = pixels_per_inch().x;
  if (pal::window_handle h = hwnd()) {
    // The window manager's decoration, when there is one, sizes the caption and the frame.
    pal::frame_extents e = pal::window_frame_extents(h);
    if (e.top > e.bottom && index == SM_CYCAPTION) return e.top - e.bottom;
    if (e.left > 0 && (index == SM_CXSIZEFRAME || index == SM_CYSIZEFRAME)) return e.left;
  }
  if (int themed = pal::display().theme_metric(index); themed > 0) return gool::mul_div(themed, ppi > 0 ? ppi : 96, 96);
  return scaled_metric(index, ppi);
}

int window::system_metric(int kind) {
  int32_t state = window_state();
  bool full = state == 3 || state == 5;
  switch (kind) {
    case 18: return device_metric(SM_CYHSCROLL);
    case 19: return device_metric(SM_CXVSCROLL);
    case 20: return device_metric(SM_CYSMICON) + 2 * device_metric(SM_CYEDGE);
    case 21: return device_metric(SM_CXSMICON) + 2 * device_metric(SM_CXEDGE);
    case 22: return 1;
    case 23: return device_metric(SM_CXEDGE);
    case 24: return full ? device_metric(SM_CYCAPTION) : frame_margins().top;
    case 25:
    case 26: {
      int unit = to_device_pixels({1, 1}, nullptr).x;
      int value = device_metric(kind == 25 ? SM_CYSIZE : SM_CXSIZE);
      return button_metric(value, frame_margins().top, device_metric(SM_CYCAPTION), unit);
    }
    case 27:
      return full ? device_metric(SM_CXPADDEDBORDER) + device_metric(SM_CXSIZEFRAME) : device_metric(SM_CXEDGE);
    default: return 10;
  }
}

}  // namespace mswin
