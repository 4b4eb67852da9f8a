// gool::connector_point: a point of a rectangle picked like a numeric keypad key: 7 8 9 on the
// top edge, 4 5 6 across the middle, 1 2 3 on the bottom edge, each left, centre, right.
#pragma once

#include "gool/geom.h"

namespace gool {

inline pointf connector_point(const rectf& r, int kind) {
  if (kind < 1 || kind > 9) return pointf{0, 0};
  int column = (kind - 1) % 3, row = (kind - 1) / 3;  // row 0 bottom, 2 top
  float x = column == 0 ? r.left : column == 1 ? (r.left + r.right) / 2 : r.right;
  float y = row == 0 ? r.bottom : row == 1 ? (r.top + r.bottom) / 2 : r.top;
  return pointf{x, y};
}

}  // namespace gool
