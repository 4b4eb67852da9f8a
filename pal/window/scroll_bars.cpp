// The scroll bars' state in the window table: each change clamps page and position, and shows or
// hides the bar through the window's style, as the platform's bars appear when a range needs them.
#include "pal/window/scroll_bars.h"

#include <algorithm>

#include "pal/display.h"
#include "pal/window/messages.h"
#include "pal/window/monitors.h"
#include "pal/window/window_constants.h"
#include "pal/window/window_geometry.h"
#include "pal/window/window_state.h"

namespace pal {

using window_detail::find_locked;
using window_detail::state;

namespace {

// The largest position the page leaves room for.
int last_position(const scroll_info& s) {
  int64_t span = int64_t(s.max) - s.min + 1;
  int64_t page = std::min<int64_t>(s.page, std::max<int64_t>(span, 0));
  return int(std::max<int64_t>(s.min, int64_t(s.max) - std::max<int64_t>(page - 1, 0)));
}

bool range_needed(const scroll_info& s) { return s.max > s.min && int64_t(s.page) < int64_t(s.max) - s.min + 1; }

// The room a bar takes: the theme's thickness where the display knows one, else the standard 17
// pixels, at the screen's resolution.
int bar_thickness() {
  int at96 = display().theme_metric(2);
  if (at96 <= 0) at96 = 17;
  return (at96 * screen_dpi() + 48) / 96;
}

}  // namespace

int set_scroll_info(window_handle window, int bar, const scroll_info& info, bool redraw) {
  if (bar != SB_HORZ && bar != SB_VERT) return 0;
  // Asked before the lock (the display may ask the layer), and only when the bar is set up: a
  // position change keeps the thickness it has.
  const int thickness = (info.mask & (SIF_RANGE | SIF_PAGE)) ? bar_thickness() : 0;
  auto& s = state();
  uint32_t old_style = 0, new_style = 0;
  int pos = 0;
  bool room_changed = false, tell_driver = false;
  {
    std::lock_guard guard(s.lock);
    auto* w = find_locked(s, window);
    if (!w) return 0;
    window_detail::scroll_bar_record& b = w->bars[bar];
    if (info.mask & SIF_RANGE) b.info.min = info.min, b.info.max = std::max(info.min, info.max);
    if (info.mask & SIF_PAGE) b.info.page = info.page;
    int64_t span = int64_t(b.info.max) - b.info.min + 1;
    b.info.page = uint32_t(std::min<int64_t>(b.info.page, std::max<int64_t>(span, 0)));
    if (info.mask & SIF_POS) b.info.pos = info.pos;
    b.info.pos = std::clamp(b.info.pos, b.info.min, last_position(b.info));
    b.info.track_pos = b.info.pos;
    int width = w->client_width(), height = w->client_height();
    bool was_shown = b.shown, was_enabled = b.enabled;
    if (info.mask & (SIF_RANGE | SIF_PAGE)) {
      bool needed = range_needed(b.info);
      b.enabled = needed;
      b.shown = needed || (info.mask & SIF_DISABLENOSCROLL);
      b.thickness = thickness;
    }
    room_changed = width != w->client_width() || height != w->client_height();
    if (redraw) ++b.redraws;
    tell_driver = redraw || was_shown != b.shown || was_enabled != b.enabled;
    pos = b.info.pos;
    uint32_t bit = bar == SB_HORZ ? WS_HSCROLL : WS_VSCROLL;
    old_style = w->style;
    new_style = b.shown ? (w->style | bit) : (w->style & ~bit);
  }
  // The style follows the bar, with the notice every style change gives.
  if (new_style != old_style) set_window_long(window, GWL_STYLE, intptr_t(new_style));
  // A bar that came or went changed the client area, as a resize would.
  if (room_changed && is_window(window)) {
    window_rect client;
    client_rect(window, client);
    uint32_t style = uint32_t(window_long(window, GWL_STYLE));
    uintptr_t code = (style & WS_MAXIMIZE) ? SIZE_MAXIMIZED : SIZE_RESTORED;
    if (!(style & WS_MINIMIZE)) send_message(window, WM_SIZE, code, intptr_t(make_long(client.width(), client.height())));
  }
  if (tell_driver && is_window(window)) window_detail::driver().scroll_bars_changed(window);
  return pos;
}

bool get_scroll_info(window_handle window, int bar, scroll_info& info) {
  if (bar != SB_HORZ && bar != SB_VERT) return false;
  auto& s = state();
  std::lock_guard guard(s.lock);
  auto* w = find_locked(s, window);
  if (!w) return false;
  const scroll_info& b = w->bars[bar].info;
  if (info.mask & SIF_RANGE) info.min = b.min, info.max = b.max;
  if (info.mask & SIF_PAGE) info.page = b.page;
  if (info.mask & SIF_POS) info.pos = b.pos;
  if (info.mask & SIF_TRACKPOS) info.track_pos = b.track_pos;
  return true;
}

bool set_scroll_track_pos(window_handle window, int bar, int pos) {
  if (bar != SB_HORZ && bar != SB_VERT) return false;
  auto& s = state();
  std::lock_guard guard(s.lock);
  auto* w = find_locked(s, window);
  if (!w) return false;
  scroll_info& b = w->bars[bar].info;
  b.track_pos = std::clamp(pos, b.min, last_position(b));
  return true;
}

scroll_bar_state scroll_bar_of(window_handle window, int bar) {
  if (bar != SB_HORZ && bar != SB_VERT) return {};
  auto& s = state();
  std::lock_guard guard(s.lock);
  auto* w = find_locked(s, window);
  if (!w) return {};
  const auto& b = w->bars[bar];
  return {b.shown, b.enabled, b.redraws};
}

}  // namespace pal
