// The GDI+ backend's surface: construction, settings, the drawing state with its pens, solid
// drawing, shapes, dashes, clips, saved states and transforms.
#include "gool/gdi/graphics.h"

#include <algorithm>
#include <cmath>

#include "gool/bitmap.h"
#include "gool/gdi/path.h"
#include "mswin/application.h"

namespace gdi {

namespace {

constexpr float to_degrees = 57.29578f;

tool::handle<gp::brush> solid(argb c) { return new gp::solid_brush(c); }

// A brush of one colour for one call drawn at once: one per thread, recoloured for each use, so
// drawing many small primitives allocates no brush. Never to be kept.
const gp::brush* passing(argb c) {
  thread_local tool::handle<gp::solid_brush> b(new gp::solid_brush(0));
  b->color = c;
  return b.ptr();
}

gp::rect_f box(float x, float y, float w, float h) { return {x, y, w, h}; }

gp::matrix_3x2f matrix_of(const gool::affine& m) { return {m.m11, m.m12, m.m21, m.m22, m.dx, m.dy}; }

gool::affine affine_of(const gp::matrix_3x2f& m) { return {m.m11, m.m12, m.m21, m.m22, m.dx, m.dy}; }

}  // namespace

// ---- Construction ----

tool::handle<graphics> graphics::from_image(gp::bitmap* b, argb clear) {
  tool::handle<graphics> g(new graphics((clear >> 24) != 255));
  g->quality = 0;
  if (b) {
    g->gpg = gp::graphics::from_image(b);
    if (g->gpg) g->gpg->clear(clear);
    g->clip = rect(0, 0, b->width() - 1, b->height() - 1);
  }
  g->apply_default_settings();
  return g;
}

tool::handle<graphics> graphics::from_bitmap(gool::bitmap* b, argb clear, uint8_t flag) {
  tool::handle<graphics> g(new graphics((clear >> 24) != 255));
  g->quality = flag;
  if (gp::bitmap* gb = gdiplus_bitmap(b)) {
    g->gpg = gp::graphics::from_image(gb);
    if (g->gpg && clear != keep_pixels_color) g->gpg->clear(clear);
  }
  if (b) g->clip = rect(0, 0, b->width - 1, b->height - 1);
  g->apply_default_settings();
  return g;
}

tool::handle<graphics> graphics::from_hdc(cairo_t* dc) {
  tool::handle<graphics> g(new graphics(false));
  g->quality = 255;
  g->gpg = gp::graphics::from_dc(dc);
  if (g->gpg) g->clip = rect(0, 0, g->gpg->width() - 1, g->gpg->height() - 1);
  g->apply_default_settings();
  return g;
}

graphics::~graphics() = default;

void graphics::before_delete() {
  gool::graphics::before_delete();
  saved_states.clear();
  st = state_record();
  layers.clear();
  gpg = nullptr;
}

gool::application* graphics::application() {
  mswin::application* app = mswin::application::instance();
  return app && app->is_gdiplus() ? app : nullptr;
}

void graphics::apply_default_settings() {
  if (!gpg) return;
  gpg->set_page_unit(gp::unit::pixel);
  if (quality != 0 && quality != 255) {
    gpg->set_compositing_quality(gp::compositing_quality::default_mode);
    gpg->set_pixel_offset_mode(gp::pixel_offset_mode::high_quality);
    gpg->set_smoothing_mode(gp::smoothing_mode::high_quality);
    gpg->set_interpolation_mode(gp::interpolation_mode::high_quality);
    gpg->set_text_rendering_hint(gp::text_rendering_hint::antialias);
  } else {
    gpg->set_compositing_quality(gp::compositing_quality::high_speed);
    gpg->set_pixel_offset_mode(gp::pixel_offset_mode::high_speed);
    gpg->set_smoothing_mode(gp::smoothing_mode::high_speed);
    gpg->set_interpolation_mode(gp::interpolation_mode::bilinear);
    gpg->set_text_rendering_hint(gp::text_rendering_hint::system_default);
  }
}

// ---- The drawing state and its pen ----

gp::pen* graphics::current_pen() {
  if (st.pen) return st.pen;
  if (!(st.line_width > 0) || !st.stroke_brush) return nullptr;
  tool::handle<gp::pen> p(new gp::pen(st.stroke_brush, st.line_width));
  if (st.line_cap >= 0 && st.line_cap <= 3) {
    p->set_start_cap(gp::line_cap(st.line_cap));
    p->set_end_cap(gp::line_cap(st.line_cap));
  }
  if (st.line_join >= 0 && st.line_join <= 3) p->set_line_join(gp::line_join(st.line_join));
  p->set_miter_limit(1.0f);
  if (st.dash_style >= 0 && st.dash_style <= 4) {
    p->set_dash_style(gp::dash_style(st.dash_style));
  } else if (st.dash_style == 5 && st.dashes.size() != 0) {
    // A pattern the pen refuses (a length not above 0 or not finite) draws nothing.
    if (p->set_dash_array(st.dashes.head(), int(st.dashes.size())) != gp::status::ok)
      return nullptr;
    p->set_dash_offset(st.dash_offset / st.line_width);
  }
  st.pen = p;
  return st.pen;
}

void graphics::set_line_cap(int cap) {
  st.line_cap = cap;
  st.pen = nullptr;
}

void graphics::set_line_join(int join, float /*miter_limit: pens always use 1*/) {
  st.line_join = join;
  st.pen = nullptr;
}

void graphics::set_dash_style(int style) {
  st.dash_style = style;
  st.pen = nullptr;
}

void graphics::set_dash_pattern(tool::slice<float> lengths, float dash_offset) {
  st.dash_style = 5;
  st.dashes = tool::array<float>(lengths.start, lengths.length);
  if (st.line_width > 0)
    for (float& d : st.dashes) d /= st.line_width;
  st.dash_offset = dash_offset;
  st.pen = nullptr;
}

void graphics::set_fill_color(argb color) { st.fill_brush = color ? solid(color) : nullptr; }

void graphics::set_stroke_color(argb color) {
  st.stroke_brush = color ? solid(color) : nullptr;
  st.pen = nullptr;
}

void graphics::set_stroke_width(float width) {
  st.pen = nullptr;
  st.line_width = width;
}

// ---- Solid drawing ----

bool graphics::fill_rect(argb color, rect r) {
  if (!gpg) return false;
  gpg->fill_rectangle(passing(color), box(float(r.left), float(r.top), float(r.right) - float(r.left) + 1,
                             float(r.bottom) - float(r.top) + 1));
  return true;
}

bool graphics::fill_path(argb color, gool::path* p) {
  auto* gpath = static_cast<gdi::path*>(p);
  if (!gpg || !gpath) return false;
  const bool was = set_antialias(true);
  gpath->end();
  gpg->fill_path(passing(color), gpath->gp_path());
  set_antialias(was);
  return true;
}

bool graphics::stroke_path(gool::path* p, argb color, float width) {
  auto* gpath = static_cast<gdi::path*>(p);
  if (!gpg || !gpath) return false;
  tool::handle<gp::pen> pen(new gp::pen(solid(color), width));
  const bool was = set_antialias(true);
  gpath->end();
  gpg->draw_path(pen, gpath->gp_path());
  set_antialias(was);
  return true;
}

bool graphics::fill_rounded_rect(argb color, rect r, pointf radii) {
  if (!gpg) return false;
  const int64_t w = int64_t(r.right) - r.left + 1, h = int64_t(r.bottom) - r.top + 1;
  // Radii the size of an int at most; one that is not a number is 0.
  auto whole = [](float v) { return std::isfinite(v) ? int64_t(std::clamp(v, 0.0f, 2e9f)) : 0; };
  const int64_t a = std::min<int64_t>(w, whole(radii.x)), b = std::min<int64_t>(h, whole(radii.y));
  const float l = float(r.left), t = float(r.top), R = float(r.right), B = float(r.bottom);
  const float fa = float(a), fb = float(b);
  gp::path p;
  if (a > 0 && b > 0) {
    p.add_arc(box(R - fa, t, fa, fb), 270, 90);
    p.add_arc(box(R - fa, B - fb, fa, fb), 0, 90);
    p.add_arc(box(l, B - fb, fa, fb), 90, 90);
    p.add_arc(box(l, t, fa, fb), 180, 90);
  } else {
    p.add_line({R, t}, {R, B});
    p.add_line({R, B}, {l, B});
    p.add_line({l, B}, {l, t});
  }
  p.add_line({l + float(a / 2), t}, {R - float(a / 2), t});
  const bool was = set_antialias(true);
  gpg->fill_path(passing(color), &p);
  set_antialias(was);
  return true;
}

void graphics::draw_line(pointf p1, pointf p2) {
  if (!gpg || !st.stroke_brush || !(st.line_width > 0)) return;
  if (gp::pen* pen = current_pen()) gpg->draw_line(pen, {p1.x, p1.y}, {p2.x, p2.y});
}

bool graphics::draw_line_colored(point p1, point p2, argb color, int width) {
  if (!gpg) return false;
  tool::handle<gp::pen> pen(new gp::pen(solid(color), float(width)));
  gpg->draw_line(pen, {float(p1.x), float(p1.y)}, {float(p2.x), float(p2.y)});
  return true;
}

tool::handle<gool::path> graphics::create_path() { return new gdi::path(); }

// ---- Dashes ----

void graphics::draw_dashes(rect r, argb color, int dash, int period, bool vertical) {
  if (!gpg || (color >> 24) == 0) return;
  // A period of 0 or less has no dashes to spread.
  if (period <= 0 || dash <= 0) return;
  const int64_t lo = vertical ? r.top : r.left, hi = vertical ? r.bottom : r.right;
  const int64_t across0 = vertical ? r.left : r.top;
  const int64_t across = (vertical ? int64_t(r.right) - r.left : int64_t(r.bottom) - r.top) + 1;
  if (across <= 0 || hi < lo) return;
  std::vector<int64_t> starts{lo};
  int64_t rest = (hi - lo + 2) - dash - period;
  int64_t n = rest / period;
  // A huge range is not spread one dash at a time past what any target shows.
  if (n > 1 << 15) n = 1 << 15;
  int64_t at = lo + period;
  while (n > 0) {
    starts.push_back(at);
    const int64_t step = rest / n;
    at += step;
    rest -= step;
    --n;
  }
  starts.push_back(hi - dash + 1);
  std::vector<gp::rect_i> rects;
  rects.reserve(starts.size());
  auto clamp32 = [](int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN / 2, INT32_MAX / 2)); };
  for (int64_t s : starts)
    rects.push_back(vertical ? gp::rect_i{clamp32(across0), clamp32(s), clamp32(across), dash}
                             : gp::rect_i{clamp32(s), clamp32(across0), dash, clamp32(across)});
  gpg->fill_rectangles_i(passing(color), rects.data(), int(rects.size()));
}

void graphics::draw_v_dashes(rect r, argb color, int dash, int period, int*) {
  draw_dashes(r, color, dash, period, true);
}

void graphics::draw_h_dashes(rect r, argb color, int dash, int period, int*) {
  draw_dashes(r, color, dash, period, false);
}

// ---- Shapes ----

void graphics::ellipse(pointf c, pointf r, bool stroke, bool fill) {
  if (!gpg || (!st.fill_brush && !usable_stroke())) return;
  const gp::rect_f b = box(c.x - r.x, c.y - r.y, 2 * r.x + 1, 2 * r.y + 1);
  if (fill && st.fill_brush) gpg->fill_ellipse(st.fill_brush, b);
  if (stroke && usable_stroke())
    if (gp::pen* pen = current_pen()) gpg->draw_ellipse(pen, b);
}

void graphics::arc(pointf c, pointf r, float start, float sweep, bool stroke, bool fill) {
  if (!gpg || (!st.fill_brush && !usable_stroke())) return;
  const gp::rect_f b = box(c.x - r.x, c.y - r.y, 2 * r.x + 1, 2 * r.y + 1);
  const float a = start * to_degrees, s = sweep * to_degrees;
  if (fill && st.fill_brush) {
    gpg->fill_pie(st.fill_brush, b, a, s);
    if (stroke && usable_stroke())
      if (gp::pen* pen = current_pen()) gpg->draw_pie(pen, b, a, s);
  } else if (stroke && usable_stroke()) {
    if (gp::pen* pen = current_pen()) gpg->draw_arc(pen, b, a, s);
  }
}

void graphics::rectangle(pointf o, pointf size, bool stroke, bool fill) {
  if (!gpg || (!st.fill_brush && !usable_stroke())) return;
  const gp::rect_f b = box(o.x + 0.5f, o.y + 0.5f, size.x, size.y);
  if (fill && st.fill_brush) gpg->fill_rectangle(st.fill_brush, b);
  if (stroke && usable_stroke())
    if (gp::pen* pen = current_pen()) gpg->draw_rectangle(pen, b);
}

void graphics::polygon(tool::slice<pointf> points, bool stroke, bool fill) {
  if (!gpg || (!st.fill_brush && !usable_stroke())) return;
  tool::handle<gdi::path> p(new gdi::path());
  p->add_polygon(points, true);
  draw_path(p, true, true);
  (void)stroke;
  (void)fill;
}

void graphics::draw_path(gool::path* p, bool stroke, bool fill) {
  auto* gpath = static_cast<gdi::path*>(p);
  if (!gpg || !gpath || (!st.fill_brush && !usable_stroke())) return;
  gpath->end();
  if (fill && st.fill_brush) gpg->fill_path(st.fill_brush, gpath->gp_path());
  if (stroke && usable_stroke())
    if (gp::pen* pen = current_pen()) gpg->draw_path(pen, gpath->gp_path());
}

// ---- Clips and saved states ----

bool graphics::push_clip_rect(rect r, clip_record& record) {
  save();
  bool done = false;
  if (gpg) {
    const int64_t w = int64_t(r.right) - r.left + 1, h = int64_t(r.bottom) - r.top + 1;
    done = gpg->set_clip_rect({float(r.left), float(r.top), float(std::max<int64_t>(w, 0)),
                               float(std::max<int64_t>(h, 0))},
                              gp::combine_mode::intersect) == gp::status::ok;
  }
  gool::graphics::push_clip_rect(r, record);
  return done;
}

void graphics::pop_clip() {
  // A pop without a pushed clip changes nothing.
  if (!top_clip_record()) return;
  apply_default_settings();
  gool::graphics::pop_clip();
  restore();
}

point graphics::set_offset(point p) {
  const point previous = offset_;
  offset_ = p;
  clip = rect(clip.left - p.x, clip.top - p.y, clip.right - p.x, clip.bottom - p.y);
  if (gpg) gpg->translate_world_transform(float(p.x), float(p.y), gp::matrix_order::prepend);
  return previous;
}

bool graphics::set_antialias(bool on) {
  if (!gpg) return false;
  const bool previous = int(gpg->get_smoothing_mode()) >= int(gp::smoothing_mode::antialias);
  gpg->set_smoothing_mode(on ? gp::smoothing_mode::antialias : gp::smoothing_mode::none);
  return previous;
}

int graphics::save() {
  const int depth = int(saved_states.size());
  st.gp_state = gpg ? gpg->save() : 0;
  saved_states.push_back(st);
  return depth;
}

bool graphics::restore() {
  if (saved_states.empty()) return false;
  st = saved_states.back();
  saved_states.pop_back();
  if (gpg) gpg->restore(st.gp_state);
  return true;
}

void graphics::restore_to(int depth) {
  while (int(saved_states.size()) > depth && restore()) {
  }
}

// ---- Transforms ----

gool::affine graphics::transform() const {
  return gpg ? affine_of(gpg->world_transform()) : gool::affine();
}

void graphics::transform_by(const gool::affine& m) {
  if (gpg) gpg->multiply_world_transform(matrix_of(m), gp::matrix_order::prepend);
}

void graphics::reset_transform() {
  if (gpg) gpg->reset_world_transform();
}

void graphics::translate(pointf d) {
  if (gpg) gpg->translate_world_transform(d.x, d.y, gp::matrix_order::prepend);
}

void graphics::rotate(float angle, pointf c) {
  if (!gpg) return;
  // translate(c), rotate, translate(-c), each prepended: points move by -c, turn, move back.
  const double a = double(angle * to_degrees) * 3.14159265358979323846 / 180.0;
  const float cs = float(std::cos(a)), sn = float(std::sin(a));
  gp::matrix_3x2f m = gp::matrix_3x2f::translation(c.x, c.y);
  m = gp::matrix_3x2f{cs, sn, -sn, cs, 0, 0}.then(m);
  m = gp::matrix_3x2f::translation(-c.x, -c.y).then(m);
  gpg->multiply_world_transform(m, gp::matrix_order::prepend);
}

void graphics::scale(pointf s, pointf /*centre: scaling is about the origin*/) {
  if (gpg) gpg->multiply_world_transform({s.x, 0, 0, s.y, 0, 0}, gp::matrix_order::prepend);
}

void graphics::skew(pointf shear, pointf /*centre: shearing is about the origin*/) {
  // x' = x + shear.x · y, y' = y + shear.y · x.
  if (gpg) gpg->multiply_world_transform({1, shear.y, shear.x, 1, 0, 0}, gp::matrix_order::prepend);
}

pointf graphics::world_to_screen(pointf p) const {
  if (!gpg) return p;
  gp::point_f q{p.x, p.y};
  gpg->transform_points(gp::coordinate_space::device, gp::coordinate_space::world, &q, 1);
  return {q.x, q.y};
}

pointf graphics::screen_to_world(pointf p) const {
  if (!gpg) return p;
  gp::point_f q{p.x, p.y};
  gpg->transform_points(gp::coordinate_space::world, gp::coordinate_space::device, &q, 1);
  return {q.x, q.y};
}

}  // namespace gdi
