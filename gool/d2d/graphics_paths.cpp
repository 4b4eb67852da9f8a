// Paths on the surface: fills and strokes of path geometries, polygons, and images filling a path.
#include "gool/d2d/graphics.h"
#include "gool/d2d/path.h"
#include "gool/image.h"

namespace d2d {

namespace pg = pal::gfx2d;

namespace {

// The finished geometry of a path of this backend, or null.
pg::path_geometry* geometry_of(gool::path* p) {
  auto* own = dynamic_cast<d2d::path*>(p);
  return own ? own->finished_geometry() : nullptr;
}

}  // namespace

tool::handle<gool::path> graphics::create_path() { return new d2d::path(); }

bool graphics::fill_path(argb color, gool::path* p) {
  pg::path_geometry* g = geometry_of(p);
  if (!current || !g) return false;
  current->fill_geometry(*g, tool::handle<pg::brush>(new pg::solid_color_brush(color_of(color))));
  return true;
}

bool graphics::stroke_path(gool::path* p, argb color, float width) {
  pg::path_geometry* g = geometry_of(p);
  if (!current || !g) return false;
  current->draw_geometry(*g, tool::handle<pg::brush>(new pg::solid_color_brush(color_of(color))),
                         width, default_stroke_style());
  return true;
}

void graphics::fill_path_image(gool::image* img, gool::path* p) {
  pg::path_geometry* g = geometry_of(p);
  if (!current || !g || !img) return;
  const point s = img->size();
  tool::handle<pg::bitmap_brush> b = pattern_brush(img, rect(0, 0, s.x - 1, s.y - 1));
  if (!b) return;
  current->fill_geometry(*g, b->copy());  // identity: no earlier tiling transform carries over
}

void graphics::polygon(tool::slice<pointf> points, bool stroke, bool fill) {
  tool::handle<gool::path> p = create_path();
  p->add_polygon(points, true);
  draw_path(p, stroke, fill);
}

void graphics::draw_path(gool::path* p, bool stroke, bool fill) {
  pg::path_geometry* g = geometry_of(p);
  if (!current || !g || g->figure_count() == 0) return;
  if (!usable_stroke() && !st.fill_brush) return;
  if (fill && st.fill_brush) {
    pg::brush* fill_with = st.fill_brush;
    tool::handle<pg::brush> resolved;
    pg::rect_f b;
    if (st.degenerate_linear && st.degenerate_device == st.fill_brush.ptr() &&
        g->bounds(pg::matrix_3x2f::identity(), b))
      resolved = degenerate_brush(*st.degenerate_linear, b, st.degenerate_linear->transform());
    if (resolved) fill_with = resolved;
    current->fill_geometry(*g, fill_with);
  }
  if (stroke && usable_stroke() && current_stroke_style())
    current->draw_geometry(*g, st.stroke_brush, st.stroke_width, current_stroke_style());
}

}  // namespace d2d
