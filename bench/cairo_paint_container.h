// The peer's painter for the paint benchmark: a litehtml document container over a cairo
// context (the hdc litehtml passes along), drawing backgrounds and borders as a careful cairo user
// would: a colour fill of the clip box inside the rounded border box, and borders as one even-odd
// ring between the outer and inner rounded rectangles, dashed borders stroked along the middle of
// the ring, a side per clipped wedge when the sides differ. The rest is the benchmarks' plain
// container (fixed font metrics, no text drawn: the boxes page has none).
#pragma once

#include <cairo.h>
#include <litehtml/litehtml.h>

#include <algorithm>
#include <cmath>

#include "bench/litehtml_container.h"

namespace cairo_peer {

// Corner radii (x, y) of the four corners: top left, top right, bottom right, bottom left.
struct corners {
  double x[4] = {0, 0, 0, 0}, y[4] = {0, 0, 0, 0};
  bool any() const {
    for (int i = 0; i < 4; ++i)
      if (x[i] > 0 && y[i] > 0) return true;
    return false;
  }
};

inline corners from(const litehtml::border_radiuses& r) {
  corners c;
  c.x[0] = r.top_left_x, c.y[0] = r.top_left_y, c.x[1] = r.top_right_x, c.y[1] = r.top_right_y;
  c.x[2] = r.bottom_right_x, c.y[2] = r.bottom_right_y, c.x[3] = r.bottom_left_x, c.y[3] = r.bottom_left_y;
  return c;
}

// The radii shrunk by the border widths (left, top, right, bottom), for the inner edge.
inline corners inset(const corners& c, double l, double t, double r, double b) {
  corners o;
  const double dx[4] = {l, r, r, l}, dy[4] = {t, t, b, b};
  for (int i = 0; i < 4; ++i) {
    o.x[i] = std::max(0.0, c.x[i] - dx[i]);
    o.y[i] = std::max(0.0, c.y[i] - dy[i]);
  }
  return o;
}

// A quarter ellipse from `from` to `from` + 90° around (cx, cy).
inline void corner_arc(cairo_t* cr, double cx, double cy, double rx, double ry, double from) {
  if (rx <= 0 || ry <= 0) {
    cairo_line_to(cr, cx + rx * std::cos(from + M_PI / 2), cy + ry * std::sin(from + M_PI / 2));
    return;
  }
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, rx, ry);
  cairo_arc(cr, 0, 0, 1, from, from + M_PI / 2);
  cairo_restore(cr);
}

// The rectangle (x, y, w, h) with the corners, as a closed sub-path.
inline void rounded_rect(cairo_t* cr, double x, double y, double w, double h, const corners& c) {
  if (!c.any()) {
    cairo_rectangle(cr, x, y, w, h);
    return;
  }
  cairo_new_sub_path(cr);
  corner_arc(cr, x + w - c.x[1], y + c.y[1], c.x[1], c.y[1], -M_PI / 2);
  corner_arc(cr, x + w - c.x[2], y + h - c.y[2], c.x[2], c.y[2], 0);
  corner_arc(cr, x + c.x[3], y + h - c.y[3], c.x[3], c.y[3], M_PI / 2);
  corner_arc(cr, x + c.x[0], y + c.y[0], c.x[0], c.y[0], M_PI);
  cairo_close_path(cr);
}

inline void set_colour(cairo_t* cr, const litehtml::web_color& c) {
  cairo_set_source_rgba(cr, c.red / 255.0, c.green / 255.0, c.blue / 255.0, c.alpha / 255.0);
}

inline bool drawn(const litehtml::border& b) {
  return b.width > 0 && b.style != litehtml::border_style_none && b.style != litehtml::border_style_hidden &&
         b.color.alpha > 0;
}

inline bool same(const litehtml::border& a, const litehtml::border& b) {
  return a.width == b.width && a.style == b.style && a.color.red == b.color.red && a.color.green == b.color.green &&
         a.color.blue == b.color.blue && a.color.alpha == b.color.alpha;
}

class container : public litehtml_bench::container {
 public:
  void draw_background(litehtml::uint_ptr hdc, const litehtml::background_paint& bg) override {
    if (bg.color.alpha == 0) return;
    auto* cr = reinterpret_cast<cairo_t*>(hdc);
    const corners c = from(bg.border_radius);
    const litehtml::position& clip = bg.clip_box;
    const litehtml::position& box = bg.border_box;
    set_colour(cr, bg.color);
    if (!c.any()) {
      cairo_rectangle(cr, clip.x, clip.y, clip.width, clip.height);
      cairo_fill(cr);
      return;
    }
    if (clip.x == box.x && clip.y == box.y && clip.width == box.width && clip.height == box.height) {
      rounded_rect(cr, box.x, box.y, box.width, box.height, c);
      cairo_fill(cr);
      return;
    }
    cairo_save(cr);
    rounded_rect(cr, box.x, box.y, box.width, box.height, c);
    cairo_clip(cr);
    cairo_rectangle(cr, clip.x, clip.y, clip.width, clip.height);
    cairo_fill(cr);
    cairo_restore(cr);
  }

  void draw_borders(litehtml::uint_ptr hdc, const litehtml::borders& b, const litehtml::position& p, bool) override {
    auto* cr = reinterpret_cast<cairo_t*>(hdc);
    const litehtml::border* sides[4] = {&b.left, &b.top, &b.right, &b.bottom};
    bool any = false, uniform = true;
    for (const litehtml::border* s : sides) {
      any = any || drawn(*s);
      uniform = uniform && same(*s, b.left);
    }
    if (!any) return;
    const corners outer = from(b.radius);
    if (uniform) {
      ring(cr, b, b.left, p, outer);
      return;
    }
    // Each side inside its wedge: from the outer corners to the inner ones.
    const double x0 = p.x, y0 = p.y, x1 = p.x + p.width, y1 = p.y + p.height;
    const double ix0 = x0 + b.left.width, iy0 = y0 + b.top.width, ix1 = x1 - b.right.width, iy1 = y1 - b.bottom.width;
    const double wedges[4][8] = {
        {x0, y0, ix0, iy0, ix0, iy1, x0, y1},  // left
        {x0, y0, x1, y0, ix1, iy0, ix0, iy0},  // top
        {x1, y0, x1, y1, ix1, iy1, ix1, iy0},  // right
        {x0, y1, ix0, iy1, ix1, iy1, x1, y1},  // bottom
    };
    for (int i = 0; i < 4; ++i) {
      if (!drawn(*sides[i])) continue;
      cairo_save(cr);
      cairo_move_to(cr, wedges[i][0], wedges[i][1]);
      for (int k = 2; k < 8; k += 2) cairo_line_to(cr, wedges[i][k], wedges[i][k + 1]);
      cairo_close_path(cr);
      cairo_clip(cr);
      ring(cr, b, *sides[i], p, outer);
      cairo_restore(cr);
    }
  }


 private:
  // The border ring in the side's colour and style: solid (and the other styles) as the even-odd
  // area between the outer and inner edges, dashed and dotted stroked along its middle.
  static void ring(cairo_t* cr, const litehtml::borders& b, const litehtml::border& side, const litehtml::position& p,
                   const corners& outer) {
    const double l = b.left.width, t = b.top.width, r = b.right.width, btm = b.bottom.width;
    set_colour(cr, side.color);
    if (side.style == litehtml::border_style_dashed || side.style == litehtml::border_style_dotted) {
      const double w = side.width;
      const double dash[2] = {side.style == litehtml::border_style_dotted ? w : 2 * w,
                              side.style == litehtml::border_style_dotted ? w : 2 * w};
      const corners mid = inset(outer, w / 2, w / 2, w / 2, w / 2);
      rounded_rect(cr, p.x + w / 2, p.y + w / 2, p.width - w, p.height - w, mid);
      cairo_set_line_width(cr, w);
      cairo_set_dash(cr, dash, 2, 0);
      cairo_stroke(cr);
      cairo_set_dash(cr, nullptr, 0, 0);
      return;
    }
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    rounded_rect(cr, p.x, p.y, p.width, p.height, outer);
    const double iw = p.width - l - r, ih = p.height - t - btm;
    if (iw > 0 && ih > 0) rounded_rect(cr, p.x + l, p.y + t, iw, ih, inset(outer, l, t, r, btm));
    cairo_fill(cr);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  }
};

}  // namespace cairo_peer
