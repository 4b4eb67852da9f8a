// html::popup_placement: the request a popup window keeps to ask its owner view where it goes,
// and the view-side placement that lays the popup element out and places it on the screen.
#pragma once

#include <cstdint>

#include "gool/geom.h"
#include "html/dom/dom_types.h"

namespace html {

struct popup_placement {
  html::view* owner = nullptr;  // the view that shows the anchor's document
  html::view* host = nullptr;   // the window of the anchor (whose monitors are asked)
  bool shown = false;           // the popup was placed before: no popup events
  int kind = 1;                 // 1 ordinary, 2 attached, 3 detached, 4 detached topmost
  uint32_t placement = 2;       // the placement word
  int mode = 2;                 // 1 and 2 keep the popup on the work area
  gool::geom::point_t<int> point{0, 0};  // the point given with the call, view coordinates
};

// The popup window's screen rectangle. Lays the popup out for the room it gets, writes "hpos" and
// "vpos" for the codes that name a side, moves the element to its place in view coordinates and,
// on the first placement, sends POPUP_REQUEST before and queues POPUP_READY after.
gool::geom::rect_t<int> place_popup(const popup_placement& pp, html::element* popup, html::element* anchor);

// A popup behaviour event for the popup, its source the anchor (else the popup): POPUP_READY is
// queued on the view, any other code sent at once.
void notify_popup(html::view* v, html::element* anchor, html::element* popup, uint32_t code);

}  // namespace html
