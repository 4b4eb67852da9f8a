// Where a popup window goes: the screen geometry of popup placement, apart from the elements.
// The anchor rectangle, the work area, the popup's size, margins and shadow outsets come in; the
// window rectangle and the "hpos"/"vpos" words come out. Placement words: bits 16-19 an optional
// popup reference point (1-9 a keypad point of the anchor, 10-15 the point given with the call),
// bits 0-3 then the reference position; with bits 16-19 clear the word is a placement code (1-9
// keypad positions around the anchor, 18, 20, 22-25 with a fallback side, 32 at the point).
// Rectangles have inclusive edges.
#pragma once

#include <cstdint>

#include "gool/geom.h"

namespace html {

// The keypad point of the rectangle (7 8 9 / 4 5 6 / 1 2 3); (0, 0) for any other code.
gool::geom::point_t<int> keypad_point(const gool::geom::rect_t<int>& r, int code);
// The rectangle moved, keeping its size, so that its keypad point `code` lies on `p`; a code
// outside 1-9 leaves it where it is.
gool::geom::rect_t<int> place_at(const gool::geom::rect_t<int>& r, int code, gool::geom::point_t<int> p);
// The rectangle shrunk to the area's width and height where it is larger, then shifted inside the
// area. An empty area leaves it as it is.
gool::geom::rect_t<int> move_inside(gool::geom::rect_t<int> r, const gool::geom::rect_t<int>& area);

// Placement request of a popup, all in screen coordinates except `point` (view coordinates).
struct popup_geometry {
  gool::geom::rect_t<int> anchor;          // the anchor's box
  gool::geom::point_t<int> origin{0, 0};   // the view's client origin on the screen
  gool::geom::rect_t<int> work;            // the work area of the anchor's monitor
  gool::geom::point_t<int> size{0, 0};     // the popup's border-box size
  int32_t margins[4] = {0, 0, 0, 0};       // left, top, right, bottom
  int32_t shadow[4] = {0, 0, 0, 0};        // how far the shadow box reaches beyond the border box
  gool::geom::point_t<int> point{0, 0};    // the point given with the call
  uint32_t placement = 2;
  int32_t style_anchor_point = 0;          // the style's placement pair; 0 when it sets none (a
                                           // positive anchor point replaces the word)
  int32_t style_popup_point = 0;
  int mode = 2;                            // 1 and 2 keep the popup inside the work area
  bool rtl = false;                        // the anchor's direction
};

struct popup_spot {
  gool::geom::rect_t<int> border;  // the popup's border box
  gool::geom::rect_t<int> window;  // the border box grown by the shadow outsets
  const char* hpos = nullptr;      // "hpos" and "vpos" to write; null when none are written
  const char* vpos = nullptr;
  bool placed = false;             // false for an unknown code: the margin box comes back unmoved
  uint32_t code = 0;               // the placement code of the accepted attempt
};

// The size the popup may lay itself out in: the work area's, with the height (codes 2 and 8) or
// the width (codes 20, 22, 23 and 25) limited to the larger room beside the anchor.
gool::geom::point_t<int> popup_available_size(uint32_t placement, const gool::geom::rect_t<int>& anchor,
                                              const gool::geom::rect_t<int>& work);
// Places the popup. Coordinates beyond ±16,777,216 and sizes beyond that are saturated first.
popup_spot place_popup_geometry(const popup_geometry& g);

}  // namespace html
