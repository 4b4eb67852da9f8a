// The window layer's drivers (internal to pal/window): what the core tells the platform about its
// windows. The headless driver keeps everything in memory; the GTK driver mirrors each window as a
// GTK widget. Calls come on the main thread with the layer's lock released, since GTK may answer
// with signals that re-enter the layer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pal/window/monitors.h"
#include "pal/window/paint.h"
#include "pal/window/window.h"
#include "pal/window/window_geometry.h"

namespace pal::window_detail {

struct native_window {
  window_handle handle = 0, parent = 0, owner = 0;
  std::u16string class_name, caption;
  uint32_t style = 0, ex_style = 0;
  window_rect bounds;  // relative to the parent's client area; screen coordinates at the top
  bool own_frame = false;  // its client area covers the whole window (WM_NCCALCSIZE)
};

// The shown state a driver makes visible.
enum class shown_state : uint8_t { hidden, normal, minimized, maximized };

class window_driver {
 public:
  virtual ~window_driver() = default;
  virtual const char* name() const = 0;
  virtual void created(const native_window& w) = 0;
  virtual void destroyed(window_handle w) = 0;
  virtual void placed(window_handle w, const window_rect& bounds) = 0;
  virtual void shown(window_handle w, shown_state state, bool activate) = 0;
  virtual void restyled(const native_window& w) = 0;
  virtual void caption_changed(window_handle w, const std::u16string& caption) = 0;
  // The window's icons changed (an empty picture: none of that kind).
  virtual void icons_changed(window_handle /*w*/, const pixel_image& /*small*/, const pixel_image& /*big*/) {}
  // The window's presented frame changed inside `area` (client coordinates, device pixels).
  virtual void presented(window_handle w, const window_rect& area) = 0;
  virtual void cursor_changed(const cursor_value& cursor) = 0;
  // Capture moved to `w` (0: released); false when the platform refused the grab.
  virtual bool capture(window_handle w) = 0;
  // Asks the platform to make a top-level the active one.
  virtual void activate(window_handle w) = 0;
  // The decoration a top-level gets around its client area, in device pixels.
  virtual frame_extents extents(window_handle w) = 0;
  virtual std::vector<monitor_info> monitors() = 0;
  // Reads what the screen shows; false when the driver has no screen of its own (the layer then
  // composes its windows' frames).
  virtual bool screen_pixels(const window_rect& area, pixel_image& out) = 0;
  virtual uint32_t double_click_time() = 0;
  virtual int double_click_distance() = 0;
  // Shows a modal message box with an OK button over the owner (0: none) until the user closes
  // it; a driver without a display shows nothing.
  virtual void message_box(window_handle /*owner*/, const std::u16string& /*text*/,
                           const std::u16string& /*caption*/) {}
  // Sends what was presented on to the display; nothing to send for a driver without one.
  virtual void flush() {}
  // Sounds the warning beep; a driver without a display stays silent.
  virtual void beep() {}
  // A window's scroll bars changed (shown, enabled, range, page or position; the layer's record).
  virtual void scroll_bars_changed(window_handle /*w*/) {}
  // A top-level's size limits changed (client sizes, device pixels).
  virtual void size_limits_changed(window_handle /*w*/, const size_limits& /*limits*/) {}
  // The input method composing for a window (input_method.h): where the text being composed is
  // (client coordinates of the window, device pixels), that what it composes is dropped, and that
  // the window's context was associated again or detached. A driver without one does nothing.
  virtual void input_method_located(window_handle /*w*/, const window_rect& /*area*/) {}
  virtual void input_method_reset(window_handle /*w*/) {}
  virtual void input_method_associated(window_handle /*w*/, bool /*associated*/) {}
  // Hands a drag of a top-level to the window manager: `hit` HTCAPTION moves it, HTLEFT ..
  // HTBOTTOMRIGHT size it on that edge; the pointer is at the screen point with `button` (1 left)
  // held since `time`. True when the platform runs it: each step then arrives through
  // native_window_moved and the end through window_detail::end_drag. False: the layer drives it.
  virtual bool begin_drag(window_handle /*w*/, int /*hit*/, int /*button*/, int /*x*/, int /*y*/,
                          uint32_t /*time*/) {
    return false;
  }
};

// The driver in place, chosen on first use on the main thread: headless when LX_HEADLESS=1 or when
// GTK cannot open a display, GTK otherwise.
window_driver& driver();

window_driver* make_headless_driver();
// Null when GTK cannot open a display.
window_driver* make_gtk_driver();

}  // namespace pal::window_detail
