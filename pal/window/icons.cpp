// Window icons: kept in the window's record and handed to the driver, which shows them on the frame.
#include "pal/window/icons.h"

#include "pal/window/window_state.h"

namespace pal {

using window_detail::driver;
using window_detail::find_locked;
using window_detail::state;

bool set_window_icon(window_handle window, uintptr_t kind, const pixel_image* picture) {
  if (kind != ICON_SMALL && kind != ICON_BIG) return false;
  if (picture && (picture->width <= 0 || picture->height <= 0 ||
                  picture->pixels.size() != size_t(picture->width) * size_t(picture->height)))
    return false;
  auto& s = state();
  pixel_image small, big;
  bool had = false;
  {
    std::lock_guard guard(s.lock);
    auto* w = find_locked(s, window);
    if (!w) return false;
    pixel_image& slot = w->icons[kind];
    had = !slot.pixels.empty();
    slot = picture ? *picture : pixel_image{};
    small = w->icons[ICON_SMALL];
    big = w->icons[ICON_BIG];
  }
  driver().icons_changed(window, small, big);
  return had;
}

bool window_icon(window_handle window, uintptr_t kind, pixel_image& out) {
  if (kind != ICON_SMALL && kind != ICON_BIG) return false;
  auto& s = state();
  std::lock_guard guard(s.lock);
  auto* w = find_locked(s, window);
  if (!w || w->icons[kind].pixels.empty()) return false;
  out = w->icons[kind];
  return true;
}

}  // namespace pal
