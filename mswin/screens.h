// mswin screens: which monitor a window is on, where monitors and their work areas lie, their
// names and what they show. Monitors are numbered in the window layer's order, from 0; the list
// is asked afresh for every query. Rectangles here have inclusive edges.
#pragma once

#include "gool/bitmap.h"
#include "gool/geom.h"
#include "pal/window/window.h"
#include "tool/handle.h"
#include "tool/string.h"

namespace mswin {

struct screen_info {
  gool::geom::rect_t<int> monitor;
  gool::geom::rect_t<int> work_area;
  bool primary = false;
  tool::wstring name;
};

// The number of the monitor nearest to the window; -1 when it is not in the list (a dead window).
int screen_index(pal::window_handle window);
// Fills the record for monitor `number`; false (the record untouched) for a number outside the list.
bool get_screen_info(int number, screen_info& out);
// The monitor's model, else "monitor N".
tool::wstring monitor_name(int number);
// The monitor's pixels, its exact size, without alpha; null for a number outside the list.
tool::handle<gool::bitmap> capture_screen(int number);
// The work area of the monitor nearest to the rectangle's centre; for an inverted rectangle the
// window's own monitor; the system work area when there is no such monitor.
gool::geom::rect_t<int> monitor_work_area(pal::window_handle window, const gool::geom::rect_t<int>& r);

}  // namespace mswin
