// GDI+-style graphics over cairo: state, clips, saved states and containers, and the primitives.
#include "pal/gdiplus/graphics.h"

#include <algorithm>
#include <cmath>

namespace pal::gdiplus {

namespace {

bool ok(float v) { return std::isfinite(v); }
bool ok(rect_f r) { return ok(r.x) && ok(r.y) && ok(r.width) && ok(r.height); }
bool ok(point_f p) { return ok(p.x) && ok(p.y); }

bool aliased(smoothing_mode m) {
  return m == smoothing_mode::high_speed || m == smoothing_mode::none ||
         m == smoothing_mode::default_mode || m == smoothing_mode::invalid;
}

// Pixel centres on integer coordinates: everything moves by half a pixel in cairo's space.
bool centred(pixel_offset_mode m) {
  return m != pixel_offset_mode::high_quality && m != pixel_offset_mode::half;
}

cairo_filter_t filter_of(interpolation_mode m) {
  switch (m) {
    case interpolation_mode::nearest_neighbor: return CAIRO_FILTER_NEAREST;
    case interpolation_mode::high_quality:
    case interpolation_mode::high_quality_bicubic:
    case interpolation_mode::high_quality_bilinear:
    case interpolation_mode::bicubic: return CAIRO_FILTER_BEST;
    default: return CAIRO_FILTER_BILINEAR;
  }
}

// Device coordinates cairo holds exactly (its fixed-point range is about ±8 million).
constexpr float device_limit = 1 << 22;

// Sutherland-Hodgman: the polygon cut to the box; winding numbers inside the box are kept.
gfx2d::polygon cut(const gfx2d::polygon& in, float l, float t, float r, float b) {
  gfx2d::polygon poly = in;
  for (int edge = 0; edge < 4 && !poly.empty(); ++edge) {
    auto inside = [&](gfx2d::point_2f p) {
      return edge == 0 ? p.x >= l : edge == 1 ? p.x <= r : edge == 2 ? p.y >= t : p.y <= b;
    };
    auto cross = [&](gfx2d::point_2f p, gfx2d::point_2f q) {
      const double v = edge == 0 ? l : edge == 1 ? r : edge == 2 ? t : b;
      const double k = edge < 2 ? (v - p.x) / (double(q.x) - p.x) : (v - p.y) / (double(q.y) - p.y);
      return gfx2d::point_2f{float(p.x + (double(q.x) - p.x) * k), float(p.y + (double(q.y) - p.y) * k)};
    };
    gfx2d::polygon out;
    for (size_t i = 0; i < poly.size(); ++i) {
      const gfx2d::point_2f p = poly[i], q = poly[(i + 1) % poly.size()];
      const bool pin = inside(p), qin = inside(q);
      if (pin) out.push_back(p);
      if (pin != qin) out.push_back(cross(p, q));
    }
    poly.swap(out);
  }
  return poly;
}

gfx2d::matrix_3x2f combine(const gfx2d::matrix_3x2f& current, const gfx2d::matrix_3x2f& m,
                           matrix_order order) {
  // Prepended: m applies to points first, then the current transform.
  return order == matrix_order::prepend ? m.then(current) : current.then(m);
}

}  // namespace

graphics::~graphics() {
  if (cr) cairo_destroy(cr);
}

bool graphics::attach(cairo_surface_t* s) {
  if (!s || cairo_surface_get_type(s) != CAIRO_SURFACE_TYPE_IMAGE) return false;
  cr = cairo_create(s);
  if (cairo_status(cr) != CAIRO_STATUS_SUCCESS) return false;
  w = cairo_image_surface_get_width(s);
  h = cairo_image_surface_get_height(s);
  return w > 0 && h > 0;
}

tool::handle<graphics> graphics::from_image(bitmap* b) {
  if (!b) return nullptr;
  tool::handle<graphics> g(new graphics());
  if (!g->attach(b->surface())) return nullptr;
  g->target = b;
  return g;
}

bool graphics::attach_context(cairo_t* dc) {
  cr = cairo_create(cairo_get_target(dc));
  if (cairo_status(cr) != CAIRO_STATUS_SUCCESS) return false;
  cairo_get_matrix(dc, &base);
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  cairo_clip_extents(dc, &x1, &y1, &x2, &y2);
  w = int(std::min(std::ceil(x2), 1048576.0)), h = int(std::min(std::ceil(y2), 1048576.0));
  set_device_matrix(nullptr);
  return w > 0 && h > 0;
}

void graphics::set_device_matrix(const cairo_matrix_t* m) {
  if (!m) {
    cairo_set_matrix(cr, &base);
    return;
  }
  cairo_matrix_t r;
  cairo_matrix_multiply(&r, m, &base);
  cairo_set_matrix(cr, &r);
}

tool::handle<graphics> graphics::from_dc(cairo_t* dc) {
  if (!dc || cairo_status(dc) != CAIRO_STATUS_SUCCESS) return nullptr;
  tool::handle<graphics> g(new graphics());
  cairo_surface_t* target = cairo_get_target(dc);
  const bool image = cairo_surface_get_type(target) == CAIRO_SURFACE_TYPE_IMAGE;
  if (!(image ? g->attach(target) : g->attach_context(dc))) return nullptr;
  return g;
}

void graphics::flush() {
  if (cr) cairo_surface_flush(cairo_get_target(cr));
}

gfx2d::matrix_3x2f graphics::device_matrix() const {
  if (!centred(st.pixel_offset)) return st.world;
  return st.world.then(gfx2d::matrix_3x2f::translation(0.5f, 0.5f));
}

void graphics::apply_clip() {
  // Clips are aliased, as GDI+ regions are; one that cannot be traced covers nothing.
  cairo_reset_clip(cr);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  auto clip_nothing = [this] {
    set_device_matrix(nullptr);
    cairo_new_path(cr);
    cairo_rectangle(cr, 0, 0, 0, 0);
    cairo_clip(cr);
  };
  for (const clip_item& c : st.clips) {
    const gfx2d::path_geometry* g = c.shape->geometry();
    if (g && c.matrix.invertible() && trace(*g, c.matrix, true))
      cairo_clip(cr);
    else
      clip_nothing();
  }
  clip_applied = true;
}

bool graphics::prepare() {
  if (!cr || cairo_status(cr) != CAIRO_STATUS_SUCCESS) return false;
  if (!clip_applied) apply_clip();
  const gfx2d::matrix_3x2f m = device_matrix();
  if (!m.invertible()) return false;
  cairo_matrix_t cm = m.to_cairo();
  set_device_matrix(&cm);
  cairo_set_antialias(cr, aliased(st.smoothing) ? CAIRO_ANTIALIAS_NONE : CAIRO_ANTIALIAS_DEFAULT);
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  cairo_new_path(cr);
  return true;
}

status graphics::clear(argb c) {
  if (!cr) return last = status::wrong_state;
  if (!clip_applied) apply_clip();
  set_device_matrix(nullptr);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_rgba(cr, ((c >> 16) & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0,
                        (c & 0xFF) / 255.0, (c >> 24) / 255.0);
  cairo_paint(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  return last = status::ok;
}

status graphics::set_page_unit(unit u) {
  st.page = u;
  return last = status::ok;
}
status graphics::set_compositing_quality(compositing_quality q) {
  st.compositing = q;
  return last = status::ok;
}
status graphics::set_pixel_offset_mode(pixel_offset_mode m) {
  if (int(m) < 0 || int(m) > 4) return last = status::invalid_parameter;
  st.pixel_offset = m;
  return last = status::ok;
}
status graphics::set_smoothing_mode(smoothing_mode m) {
  if (int(m) < 0 || int(m) > 4) return last = status::invalid_parameter;
  st.smoothing = m;
  return last = status::ok;
}
status graphics::set_interpolation_mode(interpolation_mode m) {
  if (int(m) < 0 || int(m) > 7) return last = status::invalid_parameter;
  st.interpolation = m == interpolation_mode::default_mode || m == interpolation_mode::low_quality
                         ? interpolation_mode::bilinear
                         : m;
  return last = status::ok;
}
status graphics::set_text_rendering_hint(text_rendering_hint h) {
  st.text_hint = h;
  return last = status::ok;
}

status graphics::set_world_transform(const gfx2d::matrix_3x2f& m) {
  if (!m.is_finite()) return last = status::invalid_parameter;
  st.world = m;
  return last = status::ok;
}

status graphics::reset_world_transform() { return set_world_transform({}); }

status graphics::multiply_world_transform(const gfx2d::matrix_3x2f& m, matrix_order order) {
  const gfx2d::matrix_3x2f r = combine(st.world, m, order);
  if (!r.is_finite()) return last = status::invalid_parameter;
  st.world = r;
  return last = status::ok;
}

status graphics::translate_world_transform(float dx, float dy, matrix_order order) {
  return multiply_world_transform(gfx2d::matrix_3x2f::translation(dx, dy), order);
}

status graphics::scale_world_transform(float sx, float sy, matrix_order order) {
  return multiply_world_transform({sx, 0, 0, sy, 0, 0}, order);
}

status graphics::rotate_world_transform(float degrees, matrix_order order) {
  const double a = double(degrees) * 3.14159265358979323846 / 180.0;
  const float c = float(std::cos(a)), s = float(std::sin(a));
  return multiply_world_transform({c, s, -s, c, 0, 0}, order);
}

status graphics::transform_points(coordinate_space to, coordinate_space from, point_f* pts,
                                  int count) {
  if (!pts || count < 0) return last = status::invalid_parameter;
  if (to == from) return last = status::ok;
  gfx2d::matrix_3x2f m = st.world;
  if (to == coordinate_space::world) {
    cairo_matrix_t cm = m.to_cairo();
    if (!m.invertible() || cairo_matrix_invert(&cm) != CAIRO_STATUS_SUCCESS)
      return last = status::invalid_parameter;
    m = {float(cm.xx), float(cm.yx), float(cm.xy), float(cm.yy), float(cm.x0), float(cm.y0)};
  }
  for (int i = 0; i < count; ++i) {
    const gfx2d::point_2f q = m.apply({pts[i].x, pts[i].y});
    pts[i] = {q.x, q.y};
  }
  return last = status::ok;
}

status graphics::add_clip(tool::handle<path> shape, combine_mode m) {
  if (m == combine_mode::replace) {
    st.clips.clear();
  }
  st.clips.push_back({shape, device_matrix()});
  clip_applied = false;
  return last = status::ok;
}

status graphics::set_clip_rect(rect_f r, combine_mode m) {
  if (!ok(r) || (m != combine_mode::replace && m != combine_mode::intersect))
    return last = status::invalid_parameter;
  tool::handle<path> p(new path());
  if (r.width > 0 && r.height > 0) p->add_rectangle(r);
  return add_clip(p, m);
}

status graphics::set_clip_rect_i(rect_i r, combine_mode m) {
  return set_clip_rect({float(r.x), float(r.y), float(r.width), float(r.height)}, m);
}

status graphics::set_clip_path(const path* p, combine_mode m) {
  if (!p || (m != combine_mode::replace && m != combine_mode::intersect))
    return last = status::invalid_parameter;
  return add_clip(p->clone(), m);
}

status graphics::reset_clip() {
  st.clips.clear();
  clip_applied = false;
  return last = status::ok;
}

status graphics::get_clip_bounds(rect_f& out) const {
  // Device bounds: the target, narrowed by each clip's bounds; then back to world space.
  float l = 0, t = 0, r = float(w), b = float(h);
  for (const clip_item& c : st.clips) {
    rect_f cb;
    if (!c.shape->world_bounds(cb, &c.matrix)) {
      r = l, b = t;
      continue;
    }
    l = std::max(l, cb.x), t = std::max(t, cb.y);
    r = std::min(r, cb.x + cb.width), b = std::min(b, cb.y + cb.height);
  }
  if (r < l) r = l;
  if (b < t) b = t;
  const gfx2d::matrix_3x2f dm = device_matrix();
  cairo_matrix_t inv = dm.to_cairo();
  if (!dm.invertible() || cairo_matrix_invert(&inv) != CAIRO_STATUS_SUCCESS) {
    out = {};
    return status::invalid_parameter;
  }
  double xs[4] = {l, r, r, l}, ys[4] = {t, t, b, b};
  double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
  for (int i = 0; i < 4; ++i) {
    cairo_matrix_transform_point(&inv, &xs[i], &ys[i]);
    x0 = std::min(x0, xs[i]), y0 = std::min(y0, ys[i]);
    x1 = std::max(x1, xs[i]), y1 = std::max(y1, ys[i]);
  }
  out = {float(x0), float(y0), float(x1 - x0), float(y1 - y0)};
  return status::ok;
}

status graphics::get_clip_bounds_i(rect_i& out) const {
  rect_f f;
  const status s = get_clip_bounds(f);
  auto clampi = [](double v) { return int32_t(std::clamp(v, -1073741824.0, 1073741824.0)); };
  out = {clampi(std::floor(f.x + 0.001)), clampi(std::floor(f.y + 0.001)),
         clampi(std::ceil(f.width - 0.001)), clampi(std::ceil(f.height - 0.001))};
  return s;
}

uint32_t graphics::save() {
  stack.push_back({next_id, st});
  return next_id++;
}

status graphics::restore(uint32_t id) {
  for (size_t i = stack.size(); i-- > 0;)
    if (stack[i].id == id) {
      st = stack[i].s;
      stack.resize(i);
      clip_applied = false;
      return last = status::ok;
    }
  return last = status::invalid_parameter;
}

uint32_t graphics::begin_container() {
  const uint32_t id = save();
  st.smoothing = smoothing_mode::default_mode;
  st.pixel_offset = pixel_offset_mode::default_mode;
  st.interpolation = interpolation_mode::bilinear;
  st.compositing = compositing_quality::default_mode;
  st.text_hint = text_rendering_hint::system_default;
  return id;
}

status graphics::end_container(uint32_t id) { return restore(id); }

bool graphics::trace(const gfx2d::path_geometry& g, const gfx2d::matrix_3x2f& m, bool for_fill) {
  gfx2d::rect_f box;
  if (!m.invertible()) return false;
  if (!g.bounds(m, box)) {
    // Nothing to trace: an empty path.
    cairo_new_path(cr);
    return g.is_finite();
  }
  if (std::fabs(box.left) < device_limit && std::fabs(box.top) < device_limit &&
      std::fabs(box.right) < device_limit && std::fabs(box.bottom) < device_limit) {
    cairo_matrix_t cm = m.to_cairo();
    set_device_matrix(&cm);
    return g.trace(cr, for_fill);
  }
  if (!for_fill) return false;
  const float l = -1024, t = -1024, r = float(w) + 1024, b = float(h) + 1024;
  set_device_matrix(nullptr);
  cairo_new_path(cr);
  for (const gfx2d::polygon& p : g.flatten(m, gfx2d::default_flattening_tolerance)) {
    const gfx2d::polygon c = cut(p, l, t, r, b);
    if (c.size() < 3) continue;
    cairo_move_to(cr, c[0].x, c[0].y);
    for (size_t i = 1; i < c.size(); ++i) cairo_line_to(cr, c[i].x, c[i].y);
    cairo_close_path(cr);
  }
  cairo_set_fill_rule(cr, g.mode() == gfx2d::fill_mode::alternate ? CAIRO_FILL_RULE_EVEN_ODD
                                                                   : CAIRO_FILL_RULE_WINDING);
  return cairo_status(cr) == CAIRO_STATUS_SUCCESS;
}

status graphics::paint(const brush* b) {
  cairo_pattern_t* p = b ? b->pattern() : nullptr;
  if (!p) {
    cairo_new_path(cr);
    return last = status::invalid_parameter;
  }
  if (cairo_pattern_get_type(p) == CAIRO_PATTERN_TYPE_SURFACE)
    cairo_pattern_set_filter(p, filter_of(st.interpolation));
  cairo_set_source(cr, p);
  cairo_pattern_destroy(p);
  cairo_fill(cr);
  return last = status::ok;
}

status graphics::stroke(const pen* pn) {
  cairo_pattern_t* p = pn && pn->fill ? pn->fill->pattern() : nullptr;
  if (!p || !pn->apply(cr)) {
    if (p) cairo_pattern_destroy(p);
    cairo_new_path(cr);
    return last = status::invalid_parameter;
  }
  cairo_set_source(cr, p);
  cairo_pattern_destroy(p);
  cairo_stroke(cr);
  return last = status::ok;
}

status graphics::fill_shape(const brush* b, const path& shape) {
  const gfx2d::path_geometry* g = shape.geometry();
  if (!g) return last = status::invalid_parameter;
  if (!prepare() || !trace(*g, device_matrix(), true)) {
    if (cr) cairo_new_path(cr);
    return last = status::invalid_parameter;
  }
  return paint(b);
}

status graphics::draw_shape(const pen* pn, const path& shape) {
  const gfx2d::path_geometry* g = shape.geometry();
  if (!g) return last = status::invalid_parameter;
  if (!prepare() || !trace(*g, device_matrix(), false)) {
    if (cr) cairo_new_path(cr);
    return last = status::invalid_parameter;
  }
  return stroke(pn);
}

namespace {

// Whether the rectangle's corners under the matrix lie where cairo holds coordinates exactly.
bool within_device_range(const gfx2d::matrix_3x2f& m, float x, float y, float w, float h) {
  const gfx2d::point_2f corners[] = {{x, y}, {x + w, y}, {x, y + h}, {x + w, y + h}};
  for (gfx2d::point_2f c : corners) {
    const gfx2d::point_2f d = m.apply(c);
    if (!(std::fabs(d.x) < device_limit) || !(std::fabs(d.y) < device_limit)) return false;
  }
  return true;
}

}  // namespace

status graphics::fill_rectangle(const brush* b, rect_f r) {
  if (!ok(r)) return last = status::invalid_parameter;
  if (r.width <= 0 || r.height <= 0) return last = status::ok;
  if (within_device_range(device_matrix(), r.x, r.y, r.width, r.height)) {
    if (!prepare()) return last = status::invalid_parameter;
    cairo_rectangle(cr, r.x, r.y, r.width, r.height);
    return paint(b);
  }
  path p;
  p.add_rectangle(r);
  return fill_shape(b, p);
}

status graphics::fill_rectangles_i(const brush* b, const rect_i* rects, int count) {
  if (!rects || count < 0) return last = status::invalid_parameter;
  const gfx2d::matrix_3x2f m = device_matrix();
  bool near = true;
  for (int i = 0; i < count && near; ++i)
    near = within_device_range(m, float(rects[i].x), float(rects[i].y), float(rects[i].width),
                               float(rects[i].height));
  if (near) {
    if (!prepare()) return last = status::invalid_parameter;
    for (int i = 0; i < count; ++i)
      if (rects[i].width > 0 && rects[i].height > 0)
        cairo_rectangle(cr, rects[i].x, rects[i].y, rects[i].width, rects[i].height);
    // Overlapping rectangles are painted once.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    return paint(b);
  }
  path p(fill_mode::winding);
  for (int i = 0; i < count; ++i)
    if (rects[i].width > 0 && rects[i].height > 0)
      p.add_rectangle({float(rects[i].x), float(rects[i].y), float(rects[i].width),
                       float(rects[i].height)});
  return fill_shape(b, p);
}

status graphics::fill_path(const brush* b, const path* p) {
  if (!p) return last = status::invalid_parameter;
  return fill_shape(b, *p);
}

status graphics::draw_path(const pen* pn, const path* p) {
  if (!p) return last = status::invalid_parameter;
  return draw_shape(pn, *p);
}

status graphics::fill_ellipse(const brush* b, rect_f box) {
  path p;
  if (p.add_ellipse(box) != status::ok) return last = status::invalid_parameter;
  return fill_shape(b, p);
}

status graphics::draw_ellipse(const pen* pn, rect_f box) {
  path p;
  if (p.add_ellipse(box) != status::ok) return last = status::invalid_parameter;
  return draw_shape(pn, p);
}

status graphics::fill_pie(const brush* b, rect_f box, float start, float sweep) {
  path p;
  if (p.add_pie(box, start, sweep) != status::ok) return last = status::invalid_parameter;
  return fill_shape(b, p);
}

status graphics::draw_pie(const pen* pn, rect_f box, float start, float sweep) {
  path p;
  if (p.add_pie(box, start, sweep) != status::ok) return last = status::invalid_parameter;
  return draw_shape(pn, p);
}

status graphics::draw_arc(const pen* pn, rect_f box, float start, float sweep) {
  path p;
  if (p.add_arc(box, start, sweep) != status::ok) return last = status::invalid_parameter;
  return draw_shape(pn, p);
}

status graphics::draw_line(const pen* pn, point_f a, point_f b) {
  if (!ok(a) || !ok(b)) return last = status::invalid_parameter;
  path p;
  p.add_line(a, b);
  return draw_shape(pn, p);
}

status graphics::draw_rectangle(const pen* pn, rect_f r) {
  if (!ok(r)) return last = status::invalid_parameter;
  path p;
  p.add_rectangle(r);
  return draw_shape(pn, p);
}

status graphics::draw_image_rect_rect(bitmap* img, rect_f d, rect_f s,
                                      const image_attributes* attributes) {
  if (!img || !ok(d) || !ok(s)) return last = status::invalid_parameter;
  if (d.width == 0 || d.height == 0 || s.width == 0 || s.height == 0) return last = status::ok;
  float alpha = 1;
  if (attributes && attributes->enabled) alpha = std::clamp(attributes->matrix[3][3], 0.0f, 1.0f);
  if (!std::isfinite(alpha)) return last = status::invalid_parameter;
  if (!prepare()) return last = status::invalid_parameter;
  // Images map pixel edges onto the rectangle's edges: no pixel offset.
  const gfx2d::matrix_3x2f m = st.world;
  gfx2d::rect_f reach;
  path outline;
  outline.add_rectangle(d);
  const gfx2d::path_geometry* og = outline.geometry();
  if (!og || !og->bounds(m, reach) || std::fabs(reach.left) > device_limit ||
      std::fabs(reach.top) > device_limit || std::fabs(reach.right) > device_limit ||
      std::fabs(reach.bottom) > device_limit)
    return last = status::invalid_parameter;
  cairo_matrix_t wm = m.to_cairo();
  set_device_matrix(&wm);
  cairo_pattern_t* p = cairo_pattern_create_for_surface(img->surface());
  // Source pixels map onto the destination: destination = (source - s.xy) * scale + d.xy.
  const double sx = d.width / s.width, sy = d.height / s.height;
  cairo_matrix_t pm;
  cairo_matrix_init(&pm, 1 / sx, 0, 0, 1 / sy, s.x - d.x / sx, s.y - d.y / sy);
  cairo_pattern_set_matrix(p, &pm);
  cairo_pattern_set_filter(p, filter_of(st.interpolation));
  cairo_pattern_set_extend(p, CAIRO_EXTEND_PAD);
  cairo_save(cr);
  cairo_rectangle(cr, d.x, d.y, d.width, d.height);
  cairo_clip(cr);
  cairo_set_source(cr, p);
  cairo_pattern_destroy(p);
  if (alpha >= 1)
    cairo_paint(cr);
  else
    cairo_paint_with_alpha(cr, alpha);
  // The destination clip goes with the saved state.
  cairo_restore(cr);
  return last = status::ok;
}

}  // namespace pal::gdiplus
