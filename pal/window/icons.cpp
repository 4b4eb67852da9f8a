// Window icons: kept in the window's record and handed to the driver, which shows them on the frame.
#include "pal/window/icons.h"

#include "pal/window/window_state.h"

namespace pal {

using window_detail::driver;
using window_detail::find_locked;
using window_detail::state;

namespace {

bool well_formed(const pixel_image& p) {
  return p.width > 0 && p.height > 0 && p.pixels.size() == size_t(p.width) * size_t(p.height);
}

const pixel_image& shown_locked(window_detail::layer_state& s, const window_detail::window_record& w, uintptr_t kind) {
  if (!w.icons[kind].pixels.empty()) return w.icons[kind];
  auto it = s.class_icons.find(w.cls.name);
  static const pixel_image none;
  return it == s.class_icons.end() ? none : it->second[kind];
}

}  // namespace

bool set_window_icon(window_handle window, uintptr_t kind, const pixel_image* picture) {
  if (kind != ICON_SMALL && kind != ICON_BIG) return false;
  if (picture && !well_formed(*picture)) return false;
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
    small = shown_locked(s, *w, ICON_SMALL);
    big = shown_locked(s, *w, ICON_BIG);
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

bool set_class_icon(const std::u16string& class_name, uintptr_t kind, const pixel_image* picture) {
  if (kind != ICON_SMALL && kind != ICON_BIG) return false;
  if (picture && !well_formed(*picture)) return false;
  auto& s = state();
  std::lock_guard guard(s.lock);
  if (!s.classes.count(class_name)) return false;
  s.class_icons[class_name][kind] = picture ? *picture : pixel_image{};
  return true;
}

bool shown_icon(window_handle window, uintptr_t kind, pixel_image& out) {
  if (kind != ICON_SMALL && kind != ICON_BIG) return false;
  auto& s = state();
  std::lock_guard guard(s.lock);
  auto* w = find_locked(s, window);
  if (!w) return false;
  const pixel_image& p = shown_locked(s, *w, kind);
  if (p.pixels.empty()) return false;
  out = p;
  return true;
}

namespace window_detail {

// After a window is made: the frame shows its class's icons until it sets its own.
void show_class_icons(window_handle window) {
  auto& s = state();
  pixel_image small, big;
  {
    std::lock_guard guard(s.lock);
    auto* w = find_locked(s, window);
    if (!w) return;
    small = shown_locked(s, *w, ICON_SMALL);
    big = shown_locked(s, *w, ICON_BIG);
  }
  if (!small.pixels.empty() || !big.pixels.empty()) driver().icons_changed(window, small, big);
}

}  // namespace window_detail

}  // namespace pal
