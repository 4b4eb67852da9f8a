// Aspect ratio and size limits of a window rectangle being dragged.
#include "html/view/window_sizing.h"

#include <algorithm>
#include <cmath>

namespace html {

namespace {

using rect = gool::geom::rect_t<int>;

// A double truncated toward zero, held inside the range rectangles use.
int trunc_int(double v) {
  if (std::isnan(v)) return 0;
  return int(std::clamp(v, -1073741824.0, 1073741824.0));
}

bool left_edge(int edge) { return edge == 1 || edge == 4 || edge == 7; }
bool right_edge(int edge) { return edge == 3 || edge == 6 || edge == 9; }
bool bottom_edge(int edge) { return edge == 1 || edge == 2 || edge == 3; }
bool top_edge(int edge) { return edge == 7 || edge == 8 || edge == 9; }

}  // namespace

void keep_aspect_ratio(int edge, rect& c, double v) {
  if (!(v > 0) || std::isinf(v)) return;
  double w = double(c.right) - c.left + 1, h = double(c.bottom) - c.top + 1;
  // Every edge counts inclusively: a side of n pixels ends n - 1 past its start.
  switch (edge) {
    case 1:
    case 3:
    case 7:
    case 9:
      if (w / h > v) {
        int height = trunc_int(w / v);
        if (bottom_edge(edge))
          c.bottom = c.top + height - 1;
        else
          c.top = c.bottom - height + 1;
      } else {
        int width = trunc_int(v * h);
        if (left_edge(edge))
          c.left = c.right - width + 1;
        else
          c.right = c.left + width - 1;
      }
      break;
    case 2:
    case 8: {
      int d = (trunc_int(h * v + 0.5) + c.left - c.right - 1) / 2;
      c.left -= d;
      c.right += d;
      break;
    }
    case 4:
    case 6: {
      int d = (trunc_int(w / v + 0.5) + c.top - c.bottom - 1) / 2;
      c.top -= d;
      c.bottom += d;
      break;
    }
    default:
      break;
  }
}

void limit_window_width(int edge, rect& r, int smallest, int largest) {
  if (r.width() < smallest) {
    if (left_edge(edge)) r.left = r.right - smallest + 1;
    if (right_edge(edge)) r.right = r.left + smallest - 1;
  }
  if (r.width() > largest) {
    if (left_edge(edge)) r.left = r.right - largest + 1;
    if (right_edge(edge)) r.right = r.left + largest - 1;
  }
}

void limit_window_height(int edge, rect& r, int smallest, int largest) {
  if (r.height() < smallest) {
    if (bottom_edge(edge)) r.bottom = r.top + smallest - 1;
    if (top_edge(edge)) r.top = r.bottom - smallest + 1;
  }
  if (r.height() > largest) {
    if (bottom_edge(edge)) r.bottom = r.top + largest - 1;
    if (top_edge(edge)) r.top = r.bottom - largest + 1;
  }
}

}  // namespace html
