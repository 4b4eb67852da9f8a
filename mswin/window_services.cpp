// The layered and topmost window styles, the input-device query and the newest window.
#include "mswin/window_services.h"

#include "mswin/window.h"
#include "pal/window/input.h"
#include "pal/window/window_constants.h"
#include "pal/window/window_geometry.h"

namespace mswin {

uint32_t input_message_source() { return pal::current_input_device(); }

pal::window_handle newest_window() {
  // The view is held while its handle is read, after the registry's lock is given back.
  tool::handle<html::view> v = html::view::newest_registered();
  if (!v) return 0;
  return pal::window_handle(reinterpret_cast<uintptr_t>(v->window_handle()));
}

void window::set_layered(bool on) {
  html::view::set_layered(on);
  pal::window_handle h = hwnd();
  if (!h) return;
  const uint32_t ex = uint32_t(pal::window_long(h, pal::GWL_EXSTYLE));
  const uint32_t wanted = on ? ex | pal::WS_EX_LAYERED : ex & ~pal::WS_EX_LAYERED;
  if (wanted != ex) pal::set_window_long(h, pal::GWL_EXSTYLE, intptr_t(wanted));
}

bool window::set_topmost(bool on) {
  pal::window_handle h = hwnd();
  // The z-order call sets or clears WS_EX_TOPMOST of a top-level and moves it into its band.
  if (h)
    pal::set_window_pos(h, on ? pal::HWND_TOPMOST : pal::HWND_NOTOPMOST, 0, 0, 0, 0,
                        pal::SWP_NOMOVE | pal::SWP_NOSIZE | pal::SWP_NOACTIVATE);
  return true;
}

bool window::is_topmost() {
  pal::window_handle h = hwnd();
  return h && (uint32_t(pal::window_long(h, pal::GWL_EXSTYLE)) & pal::WS_EX_TOPMOST);
}

bool layered_update(pal::window_handle window, const pal::pixel_image& picture) {
  if (picture.width <= 0 || picture.height <= 0) return false;
  pal::window_rect at;
  if (!pal::window_bounds(window, at)) return false;
  return pal::update_layered_window(window, picture, at.left, at.top);
}

}  // namespace mswin
