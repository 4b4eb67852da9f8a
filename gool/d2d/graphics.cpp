// The default backend's drawing surface: target management, solid fills and strokes, stroke
// styles, clips, the saved states and the transforms.
#include "gool/d2d/graphics.h"

#include <cmath>
#include <cstring>

#include "gool/brush.h"
#include "gool/d2d/application.h"
#include "mswin/application.h"

namespace d2d {

namespace pg = pal::gfx2d;

pg::color_f color_of(argb c) {
  return {float((c >> 16) & 0xFF) / 255.0f, float((c >> 8) & 0xFF) / 255.0f,
          float(c & 0xFF) / 255.0f, float(c >> 24) / 255.0f};
}

pg::matrix_3x2f matrix_of(const gool::affine& m) {
  return {m.m11, m.m12, m.m21, m.m22, m.dx, m.dy};
}

gool::affine affine_of(const pg::matrix_3x2f& m) {
  return {m.m11, m.m12, m.m21, m.m22, m.dx, m.dy};
}

pg::rect_f device_rect(rect r) {
  return {float(r.left), float(r.top), float(r.right) + 1, float(r.bottom) + 1};
}

pg::rect_f device_rect(rectf r) { return {r.left, r.top, r.right + 1, r.bottom + 1}; }

namespace {

tool::handle<pg::brush> solid(argb c) { return new pg::solid_color_brush(color_of(c)); }

// A brush of one colour for one primitive drawn at once: one per thread, recoloured for each use,
// so drawing many small primitives allocates nothing. Never to be kept.
const pg::brush* passing(argb c) {
  thread_local tool::handle<pg::solid_color_brush> b(new pg::solid_color_brush({}));
  b->color = color_of(c);
  return b.ptr();
}

}  // namespace

graphics::graphics(bool transparent_surface) : gool::graphics(transparent_surface) {}

graphics::~graphics() = default;

void graphics::before_delete() {
  st = state_record();
  saved_states.clear();
  shadow_style = nullptr;
  default_style = nullptr;
  reset_caches();
  while (layer_depth() > 0) pop_layer();
  release_owned();
}

void graphics::set_target(pg::render_target* t) {
  own = t;
  current = t;
}

bool graphics::begin_draw() {
  if (!own) return false;
  own->begin_draw();
  return true;
}

int32_t graphics::end_draw() {
  return own && own->end_draw() ? pg::draw_ok : pg::draw_failed;
}

gool::application* graphics::application() {
  mswin::application* app = mswin::application::instance();
  return app && app->is_class(d2d::application::class_token()) ? app : nullptr;
}

void graphics::reset_caches() {
  linear_brushes.clear();
  radial_brushes.clear();
  ring.clear();
}

void graphics::set_tag(uint64_t tag) {
  if (current) current->set_tags(tag, 0);
}

uint64_t graphics::get_tag() const { return current ? current->tag1() : 0; }

void graphics::clear_rect(rect r) {
  if (!current) return;
  current->push_axis_aligned_clip(device_rect(r), pg::antialias_mode::aliased);
  current->clear({0, 0, 0, 0});
  current->pop_axis_aligned_clip();
}

void graphics::set_cleartype() {
  if (current) current->set_text_antialias_mode(pg::text_antialias_mode::cleartype);
  cleartype_mode = 1;
}

void graphics::reset_cleartype() {
  if (current) current->set_text_antialias_mode(pg::text_antialias_mode::grayscale);
  cleartype_mode = 255;
}

bool graphics::fill_rect(argb color, rect r) {
  if (!current) return false;
  current->fill_rectangle(device_rect(r), passing(color));
  return true;
}

bool graphics::fill_rounded_rect(argb color, rect r, pointf radii) {
  if (!current) return false;
  current->fill_rounded_rectangle(device_rect(r), radii.x, radii.y, passing(color));
  return true;
}

void graphics::outline_ellipse(pointf c, pointf radii, argb color, int width) {
  if (!current) return;
  current->draw_ellipse({c.x, c.y}, radii.x, radii.y, passing(color), float(width),
                        default_stroke_style());
}

void graphics::draw_line(pointf p1, pointf p2) {
  if (!current || !usable_stroke()) return;
  if (pg::stroke_style* s = current_stroke_style())
    current->draw_line({p1.x, p1.y}, {p2.x, p2.y}, st.stroke_brush, st.stroke_width, s);
}

bool graphics::draw_line_colored(point p1, point p2, argb color, int width) {
  if (!current) return false;
  current->draw_line({float(p1.x), float(p1.y)}, {float(p2.x), float(p2.y)}, passing(color),
                     float(width), default_stroke_style());
  return true;
}

void graphics::draw_dashes(pointf from, pointf to, rect r, float w, argb color, int dash,
                           int period, int* offset) {
  if (!current || color <= 0x00FFFFFFu) return;
  const float start = !offset || *offset == int(0x80000000) ? 0.0f : float(*offset);
  pg::stroke_style_properties props;
  props.start_cap = props.end_cap = pg::cap_style::flat;
  props.dash_cap = w <= 2 ? pg::cap_style::square : pg::cap_style::round;
  props.join = pg::line_join::miter;
  props.miter_limit = 4;
  props.dash = pg::dash_style::custom;
  props.dash_offset = start - 0.5f;
  const float dashes[2] = {float(dash) / w - 1, float(period - dash) / w + 1};
  tool::handle<pg::stroke_style> style = pg::stroke_style::create(props, dashes, 2);
  if (!style) return;
  // The line's caps may reach past the rectangle; they are cut at its edges.
  current->push_axis_aligned_clip(device_rect(r), pg::antialias_mode::aliased);
  current->draw_line({from.x, from.y}, {to.x, to.y}, passing(color), w, style);
  current->pop_axis_aligned_clip();
}

void graphics::draw_v_dashes(rect r, argb color, int dash, int period, int* offset) {
  const float w = float(r.width()), x = float(r.left) + w / 2;
  draw_dashes({x, float(r.top)}, {x, float(r.bottom)}, r, w, color, dash, period, offset);
}

void graphics::draw_h_dashes(rect r, argb color, int dash, int period, int* offset) {
  const float h = float(r.height()), y = float(r.top) + h / 2;
  draw_dashes({float(r.left), y}, {float(r.right), y}, r, h, color, dash, period, offset);
}

bool graphics::push_clip_rect(rect r, clip_record& record) {
  if (current && !path_clip_pending)
    current->push_axis_aligned_clip(device_rect(r), pg::antialias_mode::per_primitive);
  clip_kinds.push_back({&record, !path_clip_pending && current});
  return gool::graphics::push_clip_rect(r, record);
}

bool graphics::push_clip_path(gool::path* p, clip_record& record) {
  // The clip box narrows by the path's bounds; no device clip is pushed for it.
  path_clip_pending = true;
  bool done = gool::graphics::push_clip_path(p, record);
  path_clip_pending = false;
  return done;
}

void graphics::pop_clip() {
  clip_record* top = top_clip_record();
  if (!top) return;
  bool device = false;
  while (!clip_kinds.empty()) {
    auto k = clip_kinds.back();
    clip_kinds.pop_back();
    if (k.first == top) {
      device = k.second;
      break;
    }
  }
  gool::graphics::pop_clip();
  if (device && current) current->pop_axis_aligned_clip();
}

int graphics::image_rendering() const {
  return interpolation == 0 ? 1 : interpolation == 5 ? 2 : 0;
}

void graphics::set_image_rendering(int mode) {
  interpolation = mode == 1 ? 0 : mode == 2 ? 5 : 1;
}

point graphics::set_offset(point p) {
  const point previous = offset;
  offset = p;
  clip = rect(clip.left - p.x, clip.top - p.y, clip.right - p.x, clip.bottom - p.y);
  if (current) current->set_transform(pg::matrix_3x2f::translation(float(p.x), float(p.y)));
  return previous;
}

bool graphics::is_transformed() const {
  if (!current) return false;
  const pg::matrix_3x2f m = current->transform();
  const float det = m.m11 * m.m22 - m.m12 * m.m21;
  return det != 1.0f || std::fabs(std::fmod(m.dx, 1.0f)) > 0.01f ||
         std::fabs(std::fmod(m.dy, 1.0f)) > 0.01f;
}

bool graphics::set_antialias(bool on) {
  if (!current) return false;
  const bool was = current->antialias() == pg::antialias_mode::per_primitive;
  current->set_antialias_mode(on ? pg::antialias_mode::per_primitive : pg::antialias_mode::aliased);
  return was;
}

int graphics::save() {
  const int depth = int(saved_states.size());
  st.block = new pg::state_block();
  if (current) current->save_drawing_state(*st.block);
  saved_states.push_back(st);
  return depth;
}

bool graphics::restore() {
  if (saved_states.empty()) return false;
  st = saved_states.back();
  saved_states.pop_back();
  if (st.block && current) current->restore_drawing_state(*st.block);
  return true;
}

void graphics::restore_to(int depth) {
  while (int(saved_states.size()) > depth && restore()) {
  }
}

void graphics::set_line_cap(int cap) {
  st.cap = cap;
  st.style = nullptr;
}

void graphics::set_line_join(int join, float miter_limit) {
  st.join = join;
  st.miter_limit = miter_limit;
  st.style = nullptr;
}

void graphics::set_dash_style(int style) {
  st.dash_style = style;
  st.style = nullptr;
}

void graphics::set_dash_pattern(tool::slice<float> lengths, float dash_offset) {
  st.dash_style = 5;
  st.dashes = tool::array<float>(lengths.start, lengths.length);
  if (st.stroke_width > 0)
    for (float& d : st.dashes) d /= st.stroke_width;
  st.dash_offset = dash_offset;
  st.style = nullptr;
}

pg::stroke_style* graphics::current_stroke_style() {
  if (st.style) return st.style;
  pg::stroke_style_properties props;
  auto cap = [](int c) { return pg::cap_style(c >= 0 && c <= 3 ? c : 0); };
  props.start_cap = props.end_cap = cap(st.cap);
  props.dash_cap = st.dash_style == 2 && st.cap == 0 ? pg::cap_style::square : cap(st.cap);
  props.join = pg::line_join(st.join >= 0 && st.join <= 3 ? st.join : 0);
  props.miter_limit = st.miter_limit;
  props.dash = pg::dash_style(st.dash_style >= 0 && st.dash_style <= 5 ? st.dash_style : 0);
  props.dash_offset = st.stroke_width != 0 ? st.dash_offset / st.stroke_width : st.dash_offset;
  const bool custom = props.dash == pg::dash_style::custom && st.dashes.size() != 0;
  if (props.dash == pg::dash_style::custom && !custom) props.dash = pg::dash_style::solid;
  st.style = pg::stroke_style::create(props, custom ? st.dashes.head() : nullptr,
                                      custom ? int(st.dashes.size()) : 0);
  return st.style;
}

pg::stroke_style* graphics::default_stroke_style() {
  if (!default_style) {
    pg::stroke_style_properties props;
    props.dash_cap = pg::cap_style::square;
    props.miter_limit = 4;
    default_style = pg::stroke_style::create(props, nullptr, 0);
  }
  return default_style;
}

void graphics::set_fill_color(argb color) { st.fill_brush = color ? solid(color) : nullptr; }

void graphics::set_stroke_color(argb color) { st.stroke_brush = color ? solid(color) : nullptr; }

void graphics::ellipse(pointf c, pointf radii, bool stroke, bool fill) {
  if (!current || (!usable_stroke() && !st.fill_brush)) return;
  if (fill && st.fill_brush) current->fill_ellipse({c.x, c.y}, radii.x, radii.y, st.fill_brush);
  if (stroke && usable_stroke() && current_stroke_style())
    current->draw_ellipse({c.x, c.y}, radii.x, radii.y, st.stroke_brush, st.stroke_width,
                          current_stroke_style());
}

void graphics::rectangle(pointf o, pointf size, bool stroke, bool fill) {
  if (!current || (!usable_stroke() && !st.fill_brush)) return;
  const pg::rect_f r{o.x, o.y, o.x + size.x, o.y + size.y};
  if (fill && st.fill_brush) current->fill_rectangle(r, st.fill_brush);
  if (stroke && usable_stroke() && current_stroke_style())
    current->draw_rectangle(r, st.stroke_brush, st.stroke_width, current_stroke_style());
}

gool::affine graphics::transform() const {
  return current ? affine_of(current->transform()) : gool::affine();
}

void graphics::transform_by(const gool::affine& m) {
  if (!current) return;
  current->set_transform(matrix_of(m).then(current->transform()));
}

void graphics::reset_transform() {
  if (current) current->set_transform(pg::matrix_3x2f::identity());
}

void graphics::translate(pointf d) { transform_by(gool::affine::translation(d.x, d.y)); }

void graphics::rotate(float angle, pointf c) {
  // Through degrees, as the device's rotation is given.
  const float degrees = angle * 360.0f / 6.2831855f;
  gool::affine m = gool::affine::translation(-c.x, -c.y);
  m.multiply(gool::affine::rotation(degrees * 3.14159265f / 180.0f));
  m.multiply(gool::affine::translation(c.x, c.y));
  transform_by(m);
}

void graphics::scale(pointf s, pointf c) {
  transform_by({s.x, 0, 0, s.y, c.x - c.x * s.x, c.y - c.y * s.y});
}

void graphics::skew(pointf angles, pointf c) {
  // The angles are taken in degrees.
  const float tx = std::tan(angles.x * 3.14159265f / 180.0f);
  const float ty = std::tan(angles.y * 3.14159265f / 180.0f);
  transform_by({1, ty, tx, 1, -c.y * tx, -c.x * ty});
}

pointf graphics::world_to_screen(pointf p) const {
  if (!current) return p;
  const pg::point_2f q = current->transform().apply({p.x, p.y});
  return {q.x, q.y};
}

pointf graphics::screen_to_world(pointf p) const {
  if (!current) return p;
  gool::affine inverse;
  if (!affine_of(current->transform()).invert(inverse)) return p;
  return inverse.apply(p);
}

// ---- Surfaces over host targets ----

ext_graphics::ext_graphics(pg::render_target* host, bool has_alpha) : graphics(has_alpha) {
  if (!host) return;
  set_target(host);
  clip = rect(0, 0, host->pixel_width() - 1, host->pixel_height() - 1);
}

point ext_graphics::pixel_size() const {
  return current ? point(current->pixel_width(), current->pixel_height()) : point();
}

dc_graphics::dc_graphics(cairo_t* dc, rect r) : graphics(true) {
  tool::handle<pg::dc_render_target> t = new pg::dc_render_target();
  if (!t->bind_dc(dc, r.left, r.top, r.right + 1, r.bottom + 1)) return;
  set_target(t);
  clip = rect(0, 0, r.width() - 1, r.height() - 1);
}

bool dx_surface_graphics::bind_surface(cairo_surface_t* surface) {
  if (!surface || cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE) return false;
  cairo_t* dc = cairo_create(surface);
  tool::handle<pg::dc_render_target> t = new pg::dc_render_target();
  const int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
  const bool bound = t->bind_dc(dc, 0, 0, w, h);
  cairo_destroy(dc);
  if (!bound) return false;
  set_target(t);
  clip = rect(0, 0, w - 1, h - 1);
  return true;
}

tool::handle<dx_surface_graphics> dx_surface_graphics::create(cairo_surface_t* surface) {
  tool::handle<dx_surface_graphics> g(new dx_surface_graphics());
  return g->bind_surface(surface) ? g : nullptr;
}

}  // namespace d2d
