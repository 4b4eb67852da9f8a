// The shapes of the Graphics class: lines, connectors with end markers, triangles, plain and
// rounded rectangles, ellipses, arcs, stars, polygons and polylines from coordinate lists, and
// script paths.
#include <algorithm>
#include <cmath>
#include <string>

#include "gool/connector_point.h"
#include "gool/graphics.h"
#include "gool/path.h"
#include "vks/bindings/graphics_natives.h"
#include "vks/bindings/path_class.h"
#include "vks/bindings/xvm.h"
#include "vks/runtime/convert.h"
#include "vks/runtime/dispatch.h"
#include "vks/runtime/errors.h"
#include "vks/runtime/get_args.h"
#include "vks/runtime/layouts.h"
#include "vks/runtime/roots.h"
#include "vks/runtime/symbols.h"
#include "vks/runtime/vectors.h"
#include "vks/runtime/vm.h"
#include "vks/values/native_args.h"

namespace vks {

namespace {

using gool::pointf;
using pointd = gool::geom::point_t<double>;

dispatch* record(VM* vm) { return static_cast<xvm*>(vm)->graphics_class; }

pointf at(float x, float y) { return {drawable(x), drawable(y)}; }

// Nested coordinate arrays deeper than this are skipped, so an array holding itself ends.
constexpr int max_coordinate_depth = 32;
// A star with more rays than this draws nothing: its outline would not fit a sensible allocation.
constexpr int32_t max_star_rays = 100000;
// Polylines close when their last point lies this near their first in both coordinates.
constexpr double closing_distance = 0.001;

void add_coordinates(VM* vm, value v, int depth, std::vector<double>& out) {
  if (is_int(v)) {
    out.push_back(double(to_int(v)));
  } else if (is_float(v) || v == NAN_VALUE || v == INF_VALUE) {
    out.push_back(to_float(v));
  } else if (is_array(v) && depth < max_coordinate_depth) {
    value arr = v;
    protector_t hold(vm, arr);  // reading a stored array may collect
    load_array(vm, &arr);
    for (uint32_t i = 0; i < array_length(arr); ++i) add_coordinates(vm, vector_item(word_at(arr, aw_items), i), depth + 1, out);
  }
}

// The path through the coordinates (pairs; a missing one reads 0).
tool::handle<gool::path> path_through(gool::graphics& g, const std::vector<double>& c, size_t points, bool close) {
  tool::handle<gool::path> p = g.create_path();
  if (!p || points == 0) return nullptr;
  auto point = [&](size_t i) { return at(float(c[2 * i]), float(c[2 * i + 1])); };
  p->move_to(point(0), false);
  for (size_t i = 1; i < points; ++i) p->line_to(point(i), false);
  if (close) p->close();
  return p;
}

std::vector<double> coordinates_of_call(VM* vm) {
  std::vector<double> c;
  arg_doubles(vm, 0, c);
  if (c.size() % 2) vm->throw_error(err_text, "Odd number of coordinates.");
  return c;
}

// ---- Connectors

struct connector_end {
  gool::connector_cap cap;
  int anchor = 5;
};

// The "from" or "to" options of a connector: Cap, Size and Point.
void read_end(VM* vm, value options, const char* prefix, connector_end& end) {
  auto option = [&](const char* suffix, value* out) {
    std::string name = std::string(prefix) + suffix;
    value obj = options;
    return get_property(vm, &obj, symbol_of(name.c_str()), out) && *out != UNDEFINED_VALUE;
  };
  value v = UNDEFINED_VALUE;
  if (option("Cap", &v)) {
    tool::wstring kind = string_text(v);
    if (kind == u"arrow") end.cap.kind = gool::connector_cap::arrow;
    else if (kind == u"circle") end.cap.kind = gool::connector_cap::circle;
    else if (kind == u"none") end.cap.kind = gool::connector_cap::none;
  }
  if (option("Size", &v)) {
    if (args::is_number(v)) {
      end.cap.length = end.cap.width = drawable(args::number(v));
    } else if (is_array(v)) {
      load_array(vm, &v);
      if (array_length(v) >= 2) {
        value length = vector_item(word_at(v, aw_items), 0), width = vector_item(word_at(v, aw_items), 1);
        if (args::is_number(length)) end.cap.length = drawable(args::number(length));
        if (args::is_number(width)) end.cap.width = drawable(args::number(width));
      }
    }
  }
  if (option("Point", &v) && is_int(v)) end.anchor = std::clamp(to_int(v), 1, 9);
}

// The box (x, y, w, h) as edges with the right and bottom inclusive.
gool::rectf box_of(const float* b) { return {b[0], b[1], b[0] + b[2] - 1, b[1] + b[3] - 1}; }

// The first edge of the box (top, right, bottom, left) that segment a-b crosses moves b there.
pointd clip_to_box(pointd a, pointd b, const gool::rectf& r) {
  const pointd corners[4] = {{r.left, r.top}, {r.right, r.top}, {r.right, r.bottom}, {r.left, r.bottom}};
  const int edges[4][2] = {{0, 1}, {1, 2}, {3, 2}, {0, 3}};
  for (const auto& e : edges) {
    pointd hit;
    if (segment_intersection(a, b, corners[e[0]], corners[e[1]], hit)) return hit;
  }
  return b;
}

}  // namespace

void arg_doubles(VM* vm, int first, std::vector<double>& out) {
  for (int i = first; i < args::count(vm); ++i) add_coordinates(vm, args::at(vm, i), 0, out);
}

bool segment_intersection(pointd p1, pointd p2, pointd p3, pointd p4, pointd& out) {
  auto same_sign = [](double a, double b) { return (a > 0) == (b > 0); };
  const double a1 = p2.y - p1.y, b1 = p1.x - p2.x, c1 = p2.x * p1.y - p1.x * p2.y;
  const double r3 = a1 * p3.x + b1 * p3.y + c1, r4 = a1 * p4.x + b1 * p4.y + c1;
  if (r3 != 0 && r4 != 0 && same_sign(r3, r4)) return false;
  const double a2 = p4.y - p3.y, b2 = p3.x - p4.x, c2 = p4.x * p3.y - p3.x * p4.y;
  const double r1 = a2 * p1.x + b2 * p1.y + c2, r2 = a2 * p2.x + b2 * p2.y + c2;
  if (r1 != 0 && r2 != 0 && same_sign(r1, r2)) return false;
  const double denominator = a1 * b2 - a2 * b1;
  if (denominator == 0 || !std::isfinite(denominator)) return false;  // collinear
  auto rounded = [](double v) { return v < 0 ? v - 0.5 : v + 0.5; };
  out = {rounded((b1 * c2 - b2 * c1) / denominator), rounded((a2 * c1 - a1 * c2) / denominator)};
  return true;
}

value gfx_line(VM* vm, value self, value) {
  float x1, y1, x2, y2;
  get_args(vm, "V=*ffff", &self, record(vm), &x1, &y1, &x2, &y2);
  if (gool::graphics* g = graphics_surface(vm, self)) g->draw_line(at(x1, y1), at(x2, y2));
  return self;
}

value gfx_connector(VM* vm, value self, value) {
  int n = args::count(vm);
  value options = n > 0 ? args::at(vm, n - 1) : UNDEFINED_VALUE;
  bool with_options = is_plain_object(options);
  int numbers = with_options ? n - 1 : n;
  if (numbers != 4 && numbers != 8) vm->throw_error(err_text, "invalid arguments.");
  float c[8] = {};
  if (numbers == 4)
    get_args(vm, "V=*ffff", &self, record(vm), &c[0], &c[1], &c[2], &c[3]);
  else
    get_args(vm, "V=*ffffffff", &self, record(vm), &c[0], &c[1], &c[2], &c[3], &c[4], &c[5], &c[6], &c[7]);
  gool::graphics* g = graphics_surface(vm, self);
  if (!g) return self;
  connector_end start, end;
  end.cap = {gool::connector_cap::arrow, 5, 8};
  if (with_options) {
    protector_t hold(vm, self, options);
    read_end(vm, options, "from", start);
    read_end(vm, options, "to", end);
    g = graphics_surface(vm, self);  // an option getter may have run script
    if (!g) return self;
  }
  for (float& v : c) v = drawable(v);
  pointd from{c[0], c[1]}, to{c[2], c[3]};
  if (numbers == 8) {
    const gool::rectf first = box_of(c), second = box_of(c + 4);
    const pointf a = gool::connector_point(first, start.anchor), b = gool::connector_point(second, end.anchor);
    to = clip_to_box({a.x, a.y}, {b.x, b.y}, second);
    from = clip_to_box(to, {a.x, a.y}, first);
  }
  g->draw_connector(at(float(from.x), float(from.y)), at(float(to.x), float(to.y)), start.cap, end.cap);
  return self;
}

value gfx_triangle(VM* vm, value self, value) {
  float c[6];
  get_args(vm, "V=*ffffff", &self, record(vm), &c[0], &c[1], &c[2], &c[3], &c[4], &c[5]);
  if (gool::graphics* g = graphics_surface(vm, self)) {
    pointf points[3] = {at(c[0], c[1]), at(c[2], c[3]), at(c[4], c[5])};
    g->polygon(tool::slice<pointf>(points, 3), true, false);
  }
  return self;
}

value gfx_rectangle(VM* vm, value self, value) {
  float x, y, w, h, r[4] = {};
  get_args(vm, "V=*ffff|ffff", &self, record(vm), &x, &y, &w, &h, &r[0], &r[1], &r[2], &r[3]);
  gool::graphics* g = graphics_surface(vm, self);
  if (!g) return UNDEFINED_VALUE;
  const int radii = std::min(args::count(vm) - 4, 4);
  const pointf origin = at(x, y), size = at(w, h);
  if (radii <= 0) {
    g->rectangle(origin, size, true, true);
    return self;
  }
  // One radius rounds every corner; two (or three) alternate around the rectangle; four go one
  // per corner from the top-left.
  float corner[4];
  for (int i = 0; i < 4; ++i) corner[i] = std::max(0.0f, drawable(radii == 1 ? r[0] : radii < 4 ? r[i % 2] : r[i]));
  g->rounded_rectangle(origin, size, {corner[0], corner[0]}, {corner[1], corner[1]}, {corner[2], corner[2]},
                       {corner[3], corner[3]}, true, true);
  return self;
}

value gfx_ellipse(VM* vm, value self, value) {
  float cx, cy, rx, ry = NAN;
  get_args(vm, "V=*fff|f", &self, record(vm), &cx, &cy, &rx, &ry);
  if (args::count(vm) < 4) ry = rx;
  if (gool::graphics* g = graphics_surface(vm, self)) g->ellipse(at(cx, cy), at(rx, ry), true, true);
  return self;
}

value gfx_arc(VM* vm, value self, value) {
  float cx, cy, rx, ry, start, sweep;
  get_args(vm, "V=*ffffff", &self, record(vm), &cx, &cy, &rx, &ry, &start, &sweep);
  if (gool::graphics* g = graphics_surface(vm, self))
    g->arc(at(cx, cy), at(rx, ry), drawable(start), drawable(sweep), true, true);
  return self;
}

value gfx_star(VM* vm, value self, value) {
  float cx, cy, r1, r2, start;
  int32_t rays = 0;
  get_args(vm, "V=*fffffi", &self, record(vm), &cx, &cy, &r1, &r2, &start, &rays);
  gool::graphics* g = graphics_surface(vm, self);
  if (!g || rays <= 0 || rays > max_star_rays) return self;
  // Vertex k lies at start + k·π/n: the even ones at r2, the odd ones at r1.
  g->star(at(cx, cy), at(r1, r1), at(r2, r2), drawable(start), int(rays), true, true);
  return self;
}

value gfx_polygon(VM* vm, value self, value) {
  get_args(vm, "V=*", &self, record(vm));
  std::vector<double> c = coordinates_of_call(vm);
  gool::graphics* g = graphics_surface(vm, self);
  if (!g || c.empty()) return self;
  if (tool::handle<gool::path> p = path_through(*g, c, c.size() / 2, true)) g->draw_path(p, true, true);
  return self;
}

value gfx_polyline(VM* vm, value self, value) {
  get_args(vm, "V=*", &self, record(vm));
  std::vector<double> c = coordinates_of_call(vm);
  gool::graphics* g = graphics_surface(vm, self);
  if (!g || c.empty()) return self;
  size_t points = c.size() / 2;
  bool close = false;
  if (points >= 4 && std::fabs(c[2 * points - 2] - c[0]) < closing_distance &&
      std::fabs(c[2 * points - 1] - c[1]) < closing_distance) {
    --points;  // the last point repeats the first: the figure closes instead
    close = true;
  }
  if (tool::handle<gool::path> p = path_through(*g, c, points, close)) g->draw_path(p, true, false);
  return self;
}

value gfx_draw_path(VM* vm, value self, value) {
  value outline = UNDEFINED_VALUE;
  get_args(vm, "V=*V=", &self, record(vm), &outline, static_cast<xvm*>(vm)->path_class);
  gool::graphics* g = graphics_surface(vm, self);
  if (!g) return UNDEFINED_VALUE;
  if (gool::path* p = path_of(static_cast<xvm*>(vm), outline)) {
    p->end();
    g->draw_path(p, true, true);
  }
  return self;
}

}  // namespace vks
