// pal monitors: the screen's monitors and their resolution, standing in for EnumDisplayMonitors,
// GetMonitorInfo, MonitorFromRect/Window and the desktop's pixels per inch.
#pragma once

#include <string>
#include <vector>

#include "pal/window/window.h"

namespace pal {

struct monitor_info {
  window_rect bounds;     // device pixels, exclusive right and bottom
  window_rect work_area;  // the bounds less docks and panels
  bool primary = false;
  std::u16string model;  // empty when the monitor does not say
  int scale = 1;         // device pixels per logical pixel
  int dpi = 96;          // pixels per inch
  int width_mm = 0, height_mm = 0;  // physical size; 0 when the monitor does not say
};

// The decoration around a top-level's client area.
struct frame_extents {
  int left = 0, top = 0, right = 0, bottom = 0;
  friend bool operator==(const frame_extents&, const frame_extents&) = default;
};

// The monitors in the platform's order, made afresh for each call.
std::vector<monitor_info> monitors();
// The index of the monitor holding the most of the rectangle, else the one nearest to it; -1 when
// there are none.
int monitor_from_rect(const window_rect& r);
int monitor_from_window(window_handle window);
// The primary monitor's work area (the first monitor's when none says primary).
window_rect system_work_area();
// Pixels per inch of the primary monitor.
int screen_dpi();

// The headless driver's monitors (the default is one 1920 x 1080 monitor with a 1920 x 1040 work
// area at 96 ppi, or LX_HEADLESS_DPI). An empty list puts the default back. Ignored by the GTK
// driver, whose monitors are the display's.
void set_headless_monitors(std::vector<monitor_info> list);
// The decoration the headless driver reports around top-levels with WS_CAPTION, standing in for a
// window manager's (none by default).
void set_headless_frame_extents(frame_extents extents);

// The decoration a top-level of this style would get (the last decorated window's before one is
// mapped; 0 without a window manager or for an undecorated style).
frame_extents window_frame_extents(window_handle window);

// "headless" or "gtk".
const char* window_driver_name();
// Whether the GTK driver runs (a display is open), so GTK's dialogs and services can be used.
bool gtk_driver_runs();

}  // namespace pal
