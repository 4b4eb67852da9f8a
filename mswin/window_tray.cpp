// mswin::window's notification-area icon: identifier 0 of the window, added by the first set and
// modified by every later one until removed; its clicks come back as "VelkinTrayCallback" (the
// window procedure's tray callback). Only a tray state of 1 means the icon was added, so that a
// second remove deletes nothing.
#include <algorithm>
#include <string>

#include "gool/bitmap.h"
#include "gool/image.h"
#include "mswin/window.h"
#include "pal/window/tray_icon.h"

namespace mswin {

namespace {

// The size the image is asked to draw the icon at.
constexpr int tray_icon_size = 64;

// The tooltip cut to the tip's characters; a surrogate pair the cut would split goes whole.
std::u16string tip_of(tool::wchars tooltip) {
  size_t n = std::min(tooltip.length, pal::tray_tip_capacity);
  if (n < tooltip.length && n > 0 && tooltip[n - 1] >= 0xD800 && tooltip[n - 1] <= 0xDBFF) --n;
  return std::u16string(tooltip.start, n);
}

// The record every operation names the icon by.
pal::tray_icon_data icon_record(pal::window_handle h) {
  pal::tray_icon_data data;
  data.window = h;
  data.id = 0;
  data.callback_message = tray_callback_message();
  data.flags = pal::NIF_MESSAGE;
  return data;
}

}  // namespace

bool window::set_tray_icon(gool::image* icon, tool::wchars tooltip) {
  pal::tray_icon_data data = icon_record(hwnd());
  if (icon) {
    // The icon is made of the bitmap the image answers (hot spot 0, 0); it replaces the one kept.
    tool::handle<gool::bitmap> b = icon->to_bitmap(this, {tray_icon_size, tray_icon_size});
    if (b) {
      tray_icon = b->create_hicon({0, 0});
      data.icon = tray_icon;
      data.flags |= pal::NIF_ICON;
    }
  }
  if (!tooltip.empty()) {
    data.tip = tip_of(tooltip);
    data.flags |= pal::NIF_TIP;
  }
  pal::notify_tray_icon(tray_state == 1 ? pal::NIM_MODIFY : pal::NIM_ADD, data);
  tray_state = 1;
  return true;
}

bool window::remove_tray_icon() {
  if (tray_state == 1) {
    pal::tray_icon_data data;
    data.window = hwnd();
    data.id = 0;
    pal::notify_tray_icon(pal::NIM_DELETE, data);
  }
  tray_state = 0;
  tray_icon = pal::cursor_value();
  return true;
}

bool window::tray_icon_location(gool::geom::rect_t<int>& out) {
  pal::window_rect r;
  if (!pal::tray_icon_rect(hwnd(), 0, r)) return false;
  out = gool::geom::rect_t<int>(r.left, r.top, r.right - 1, r.bottom - 1);
  return true;
}

}  // namespace mswin
