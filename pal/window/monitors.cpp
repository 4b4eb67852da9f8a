// Monitors, the screen's resolution and frame extents, answered by the driver in place.
#include "pal/window/monitors.h"

#include <algorithm>
#include <climits>
#include <string>

#include "pal/window/window_state.h"

namespace pal {

using window_detail::driver;

std::vector<monitor_info> monitors() { return driver().monitors(); }

namespace {

int64_t overlap(const window_rect& a, const window_rect& b) {
  int64_t w = std::max(0, std::min(a.right, b.right) - std::max(a.left, b.left));
  int64_t h = std::max(0, std::min(a.bottom, b.bottom) - std::max(a.top, b.top));
  return w * h;
}

// Squared distance from the rectangle to the monitor's nearest edge (0 when they meet).
int64_t distance(const window_rect& r, const window_rect& m) {
  int64_t dx = std::max({0, m.left - r.right, r.left - m.right});
  int64_t dy = std::max({0, m.top - r.bottom, r.top - m.bottom});
  return dx * dx + dy * dy;
}

}  // namespace

int monitor_from_rect(const window_rect& r) {
  auto list = monitors();
  int best = -1;
  int64_t best_overlap = 0, best_distance = INT64_MAX;
  for (size_t i = 0; i < list.size(); ++i) {
    int64_t o = overlap(r, list[i].bounds);
    if (o > best_overlap) best = int(i), best_overlap = o;
  }
  if (best >= 0) return best;
  for (size_t i = 0; i < list.size(); ++i) {
    int64_t d = distance(r, list[i].bounds);
    if (d < best_distance) best = int(i), best_distance = d;
  }
  return best;
}

int monitor_from_window(window_handle window) {
  window_rect r;
  if (!window_bounds(window, r)) return -1;
  return monitor_from_rect(r);
}

window_rect system_work_area() {
  auto list = monitors();
  if (list.empty()) return {};
  auto primary = std::find_if(list.begin(), list.end(), [](const monitor_info& m) { return m.primary; });
  return (primary == list.end() ? list.front() : *primary).work_area;
}

int screen_dpi() {
  auto list = monitors();
  if (list.empty()) return 96;
  auto primary = std::find_if(list.begin(), list.end(), [](const monitor_info& m) { return m.primary; });
  return (primary == list.end() ? list.front() : *primary).dpi;
}

frame_extents window_frame_extents(window_handle window) {
  if (!is_window(window)) return {};
  return driver().extents(window);
}

const char* window_driver_name() { return driver().name(); }

bool gtk_driver_runs() { return std::string(driver().name()) == "gtk"; }

}  // namespace pal
