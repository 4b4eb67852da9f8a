// Shared pieces of the box decoration painters.
#include "html/paint/box_geometry.h"

#include <algorithm>
#include <cmath>

#include "gool/application.h"
#include "gool/graphics.h"
#include "html/css/pixels.h"
#include "html/css/style.h"
#include "html/dom/element.h"
#include "html/view/view.h"

namespace html {

bool has_rounded_corners(const html::style& s) {
  for (int c = 0; c < 4; ++c) {
    const length_value& x = s.border_radii[2 * c];
    const length_value& y = s.border_radii[2 * c + 1];
    if (x.is_set() && x.number() != 0 && y.is_set() && y.number() != 0) return true;
  }
  return false;
}

void resolve_corner_radii(const html::style& s, html::view* v, html::element* e, int32_t w, int32_t h,
                          corner_radius (&radii)[4]) {
  for (corner_radius& r : radii) r = {};
  used_corner_radii(s, v, e, radii, w, h);
  // Radii are never negative, whatever a sheet holds.
  for (corner_radius& r : radii) {
    if (r.x < 0) r.x = 0;
    if (r.y < 0) r.y = 0;
  }
}

tool::handle<gool::path> new_path(html::view* v, gool::graphics* g) {
  if (gool::application* app = v ? v->graphics_application() : nullptr)
    if (tool::handle<gool::path> p = app->create_path()) return p;
  return g ? g->create_path() : nullptr;
}

void add_rounded_box(gool::path& p, gool::rectf box, const gool::pointf (&radii)[4]) {
  p.add_rounded_rect({box.left, box.top}, {box.right - box.left + 1, box.bottom - box.top + 1}, radii[0], radii[1],
                     radii[2], radii[3]);
}

gool::argb resolve_colour(uint64_t word, html::element* e) { return gool::color_v(word).to_pixel(e); }

int32_t absolute_pixels(html::view* v, html::element* e, const length_value& l) {
  if (!l.is_set()) return 0;
  float f = pixels(v, e, l).width_pixels();
  if (!std::isfinite(f)) return 0;
  return int32_t(std::lround(std::clamp(f, -1e6f, 1e6f)));
}

}  // namespace html
