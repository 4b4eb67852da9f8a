// Monitors and screens over the window layer's monitor list.
#include "mswin/screens.h"

#include <cstdio>

#include "pal/window/monitors.h"
#include "pal/window/paint.h"

namespace mswin {

namespace {

gool::geom::rect_t<int> inclusive(const pal::window_rect& r) { return {r.left, r.top, r.right - 1, r.bottom - 1}; }

tool::wstring wide(const std::u16string& s) { return tool::wstring(s.data(), s.size()); }

}  // namespace

int screen_index(pal::window_handle window) { return pal::monitor_from_window(window); }

bool get_screen_info(int number, screen_info& out) {
  auto list = pal::monitors();
  if (number < 0 || size_t(number) >= list.size()) return false;
  const pal::monitor_info& m = list[size_t(number)];
  out.monitor = inclusive(m.bounds);
  out.work_area = inclusive(m.work_area);
  out.primary = m.primary;
  out.name = m.model.empty() ? monitor_name(number) : wide(m.model);
  return true;
}

tool::wstring monitor_name(int number) {
  auto list = pal::monitors();
  if (number >= 0 && size_t(number) < list.size() && !list[size_t(number)].model.empty())
    return wide(list[size_t(number)].model);
  char text[32];
  std::snprintf(text, sizeof text, "monitor %d", number);
  return tool::wstring(text);
}

tool::handle<gool::bitmap> capture_screen(int number) {
  screen_info info;
  if (!get_screen_info(number, info)) return nullptr;
  pal::window_rect area{info.monitor.left, info.monitor.top, info.monitor.right + 1, info.monitor.bottom + 1};
  pal::pixel_image picture;
  if (!pal::capture_screen_area(area, picture)) return nullptr;
  tool::handle<gool::bitmap> b = new gool::bitmap({picture.width, picture.height}, false);
  gool::argb* pixels = b->pixels();
  if (!pixels || b->pixel_count() != picture.pixels.size()) return nullptr;
  for (size_t i = 0; i < picture.pixels.size(); ++i) pixels[i] = picture.pixels[i] | 0xFF000000u;
  b->alpha = false;
  b->bump_generation();
  return b;
}

gool::geom::rect_t<int> monitor_work_area(pal::window_handle window, const gool::geom::rect_t<int>& r) {
  gool::geom::rect_t<int> answer = inclusive(pal::system_work_area());
  int index;
  if (r.right < r.left || r.bottom < r.top) {
    index = pal::monitor_from_window(window);
  } else {
    int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
    index = pal::monitor_from_rect({cx, cy, cx + 1, cy + 1});
  }
  auto list = pal::monitors();
  if (index >= 0 && size_t(index) < list.size()) answer = inclusive(list[size_t(index)].work_area);
  return answer;
}

}  // namespace mswin
