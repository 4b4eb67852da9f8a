// Gradient brushes of the surface: built once per distinct gool brush in the surface's caches and
// handed out as copies carrying the transform of each use, so that no use inherits the
// transform of an earlier one.
#include <cmath>
#include <vector>

#include "gool/brush.h"
#include "gool/d2d/graphics.h"

namespace d2d {

namespace pg = pal::gfx2d;

namespace {

tool::handle<pg::gradient_stop_collection> stops_of(const gool::gradient_brush& b) {
  std::vector<pg::gradient_stop> stops;
  for (const gool::color_stop& s : b.stops)
    stops.push_back({s.effective_position(), color_of(s.color)});
  return pg::gradient_stop_collection::create(stops.data(), int(stops.size()),
                                              pg::extend_mode::clamp);
}

tool::handle<pg::brush> make_linear(const gool::linear_brush& b) {
  tool::handle<pg::gradient_stop_collection> stops = stops_of(b);
  return pg::linear_gradient_brush::create({b.start.x, b.start.y}, {b.end.x, b.end.y}, stops);
}

tool::handle<pg::brush> make_radial(const gool::radial_brush& b) {
  tool::handle<pg::gradient_stop_collection> stops = stops_of(b);
  return pg::radial_gradient_brush::create({b.center.x, b.center.y},
                                           {b.origin_offset.x, b.origin_offset.y}, b.radii.x,
                                           b.radii.y, stops);
}

}  // namespace

tool::handle<pg::brush> graphics::gradient_brush(const gool::gradient_brush& b,
                                                 const gool::affine& transform) {
  pg::brush* cached = nullptr;
  if (b.kind() == gool::brush::linear_kind)
    cached = linear_brushes.lookup(static_cast<const gool::linear_brush&>(b), make_linear);
  else if (b.kind() == gool::brush::radial_kind)
    cached = radial_brushes.lookup(static_cast<const gool::radial_brush&>(b), make_radial);
  if (!cached) return nullptr;
  tool::handle<pg::brush> handed = cached->copy();
  handed->set_transform(matrix_of(transform));
  return handed;
}

tool::handle<pg::brush> graphics::degenerate_brush(const gool::gradient_brush& b, pg::rect_f bounds,
                                                   const gool::affine& transform) {
  if (b.stops.size() == 0) return nullptr;
  if (b.kind() == gool::brush::linear_kind) {
    const auto& l = static_cast<const gool::linear_brush&>(b);
    if (!(l.start == l.end)) return nullptr;
    tool::handle<gool::linear_brush> down = new gool::linear_brush();
    down->stops = l.stops;
    down->start = {l.start.x, bounds.top};
    down->end = {l.start.x, bounds.bottom};
    if (bounds.bottom <= bounds.top) down->end.y = bounds.top + 1;
    return gradient_brush(*down, transform);
  }
  if (b.kind() == gool::brush::radial_kind) {
    const auto& r = static_cast<const gool::radial_brush&>(b);
    if (r.radii.x > 0 && r.radii.y > 0) return nullptr;
    tool::handle<pg::brush> last = new pg::solid_color_brush(color_of(b.stops[b.stops.size() - 1].color));
    return last;
  }
  return nullptr;
}

bool graphics::fill_rect_gradient(const gool::gradient_brush& b, rect r) {
  if (!current) return false;
  if (b.kind() != gool::brush::linear_kind && b.kind() != gool::brush::radial_kind) return false;
  tool::handle<pg::brush> brush = degenerate_brush(b, device_rect(r), gool::affine::identity());
  if (!brush) brush = gradient_brush(b, gool::affine::identity());
  if (brush) current->fill_rectangle(device_rect(r), brush);
  return true;
}

void graphics::set_fill_linear(const gool::linear_brush& b) {
  st.fill_brush = gradient_brush(b, b.transform());
  st.degenerate_linear = nullptr;
  st.degenerate_device = nullptr;
  if (b.start == b.end && b.stops.size() > 0) {
    tool::handle<gool::linear_brush> kept = new gool::linear_brush();
    kept->stops = b.stops;
    kept->start = b.start;
    kept->end = b.end;
    kept->set_transform(b.transform());
    st.degenerate_linear = kept;
    st.degenerate_device = st.fill_brush.ptr();
  }
}

void graphics::set_fill_radial(const gool::radial_brush& b) {
  st.fill_brush = degenerate_brush(b, {}, b.transform());
  if (!st.fill_brush) st.fill_brush = gradient_brush(b, b.transform());
}

void graphics::set_stroke_linear(const gool::linear_brush& b) {
  st.stroke_brush = gradient_brush(b, gool::affine::identity());
}

void graphics::set_stroke_radial(const gool::radial_brush& b) {
  st.stroke_brush = gradient_brush(b, gool::affine::identity());
}

}  // namespace d2d
