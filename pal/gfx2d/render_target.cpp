// Render targets over cairo image surfaces: per-primitive state, clips and layers as cairo
// save/clip/restore and groups, bitmaps as padded surface patterns.
#include "pal/gfx2d/render_target.h"

#include "pal/gfx2d/resample.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace pal::gfx2d {

namespace {

bool finite(rect_f r) {
  return std::isfinite(r.left) && std::isfinite(r.top) && std::isfinite(r.right) &&
         std::isfinite(r.bottom);
}

bool finite(float v) { return std::isfinite(v); }

}  // namespace

render_target::~render_target() { detach(); }

int render_target::maximum_bitmap_size() const { return gfx2d::maximum_bitmap_size(); }

bool render_target::attach(cairo_surface_t* surface, int x, int y, int w, int h) {
  detach();
  if (!surface || w <= 0 || h <= 0) return false;
  cr = cairo_create(surface);
  if (cairo_status(cr) != CAIRO_STATUS_SUCCESS) {
    detach();
    return false;
  }
  origin_x = x;
  origin_y = y;
  width = w;
  height = h;
  // A part of the surface is clipped to; the whole surface needs no clip (cairo's fast paths).
  const bool whole = cairo_surface_get_type(surface) == CAIRO_SURFACE_TYPE_IMAGE && x == 0 &&
                     y == 0 && w == cairo_image_surface_get_width(surface) &&
                     h == cairo_image_surface_get_height(surface);
  if (!whole) {
    cairo_rectangle(cr, x, y, w, h);
    cairo_clip(cr);
  }
  return true;
}

void render_target::detach() {
  if (!cr) return;
  while (!stack.empty()) stack.back().is_layer ? pop_layer() : pop_axis_aligned_clip();
  cairo_destroy(cr);
  cr = nullptr;
}

void render_target::begin_draw() {}

bool render_target::end_draw() {
  if (!cr) return false;
  while (!stack.empty()) stack.back().is_layer ? pop_layer() : pop_axis_aligned_clip();
  cairo_surface_flush(cairo_get_target(cr));
  return cairo_status(cr) == CAIRO_STATUS_SUCCESS;
}

bool render_target::prepare(const matrix_3x2f& m) {
  if (!usable() || !m.invertible()) return false;
  const matrix_3x2f full = m.then(matrix_3x2f::translation(float(origin_x), float(origin_y)));
  if (!full.invertible()) return false;
  // State that is already in place is not set again: setting the matrix drops cairo's font and
  // path caches even when nothing changes.
  cairo_matrix_t cm = full.to_cairo(), now;
  cairo_get_matrix(cr, &now);
  if (std::memcmp(&cm, &now, sizeof cm) != 0) cairo_set_matrix(cr, &cm);
  const cairo_antialias_t aa =
      state.antialias == antialias_mode::aliased ? CAIRO_ANTIALIAS_NONE : CAIRO_ANTIALIAS_DEFAULT;
  if (cairo_get_antialias(cr) != aa) cairo_set_antialias(cr, aa);
  if (cairo_get_operator(cr) != CAIRO_OPERATOR_OVER) cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  cairo_new_path(cr);
  return true;
}

void render_target::paint_path(const brush* b, bool fill, float w, const stroke_style* s) {
  if (!b || !b->set_source(cr)) {
    cairo_new_path(cr);
    return;
  }
  if (fill) {
    cairo_fill(cr);
    return;
  }
  if (!finite(w) || w < 0) {
    cairo_new_path(cr);
    return;
  }
  if (s)
    s->apply(cr, w);
  else
    apply_default_stroke(cr, w);
  cairo_stroke(cr);
}

void render_target::clear(color_f c) {
  if (!usable() || !finite(c.r) || !finite(c.g) || !finite(c.b) || !finite(c.a)) return;
  cairo_identity_matrix(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
  cairo_paint(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
}

void render_target::fill_rectangle(rect_f r, const brush* b) {
  if (!finite(r) || !prepare()) return;
  cairo_rectangle(cr, r.left, r.top, r.right - r.left, r.bottom - r.top);
  paint_path(b, true, 0, nullptr);
}

void render_target::draw_rectangle(rect_f r, const brush* b, float w, const stroke_style* s) {
  if (!finite(r) || !prepare()) return;
  cairo_rectangle(cr, r.left, r.top, r.right - r.left, r.bottom - r.top);
  paint_path(b, false, w, s);
}

namespace {

// A rectangle with elliptical corners, radii cut to half the sides.
void rounded_path(cairo_t* cr, rect_f r, float rx, float ry) {
  const double w = r.right - r.left, h = r.bottom - r.top;
  double ax = std::min(std::fabs(double(rx)), std::fabs(w) / 2);
  double ay = std::min(std::fabs(double(ry)), std::fabs(h) / 2);
  if (ax <= 0 || ay <= 0) {
    cairo_rectangle(cr, r.left, r.top, w, h);
    return;
  }
  cairo_new_sub_path(cr);
  auto corner = [&](double cx, double cy, double a0) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, ax, ay);
    cairo_arc(cr, 0, 0, 1, a0, a0 + M_PI / 2);
    cairo_restore(cr);
  };
  const double l = std::min<double>(r.left, r.right), t = std::min<double>(r.top, r.bottom);
  const double rr = l + std::fabs(w), bb = t + std::fabs(h);
  corner(rr - ax, t + ay, -M_PI / 2);
  corner(rr - ax, bb - ay, 0);
  corner(l + ax, bb - ay, M_PI / 2);
  corner(l + ax, t + ay, M_PI);
  cairo_close_path(cr);
}

void ellipse_path(cairo_t* cr, point_2f c, float rx, float ry) {
  if (rx == 0 || ry == 0) {
    // A flat ellipse is a line there and back: strokes show it, fills do not.
    cairo_move_to(cr, c.x - rx, c.y - ry);
    cairo_line_to(cr, c.x + rx, c.y + ry);
    cairo_close_path(cr);
    return;
  }
  cairo_save(cr);
  cairo_translate(cr, c.x, c.y);
  cairo_scale(cr, std::fabs(rx), std::fabs(ry));
  cairo_new_sub_path(cr);
  cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
  cairo_close_path(cr);
  cairo_restore(cr);
}

}  // namespace

void render_target::fill_rounded_rectangle(rect_f r, float rx, float ry, const brush* b) {
  if (!finite(r) || !finite(rx) || !finite(ry) || !prepare()) return;
  rounded_path(cr, r, rx, ry);
  paint_path(b, true, 0, nullptr);
}

void render_target::draw_rounded_rectangle(rect_f r, float rx, float ry, const brush* b, float w,
                                           const stroke_style* s) {
  if (!finite(r) || !finite(rx) || !finite(ry) || !prepare()) return;
  rounded_path(cr, r, rx, ry);
  paint_path(b, false, w, s);
}

void render_target::fill_ellipse(point_2f c, float rx, float ry, const brush* b) {
  if (!gfx2d::finite(c) || !finite(rx) || !finite(ry) || !prepare()) return;
  ellipse_path(cr, c, rx, ry);
  paint_path(b, true, 0, nullptr);
}

void render_target::draw_ellipse(point_2f c, float rx, float ry, const brush* b, float w,
                                 const stroke_style* s) {
  if (!gfx2d::finite(c) || !finite(rx) || !finite(ry) || !prepare()) return;
  ellipse_path(cr, c, rx, ry);
  paint_path(b, false, w, s);
}

void render_target::draw_line(point_2f p0, point_2f p1, const brush* b, float w,
                              const stroke_style* s) {
  if (!gfx2d::finite(p0) || !gfx2d::finite(p1) || !prepare()) return;
  cairo_move_to(cr, p0.x, p0.y);
  cairo_line_to(cr, p1.x, p1.y);
  paint_path(b, false, w, s);
}

void render_target::draw_bitmap(const bitmap* bmp, rect_f dst, float opacity, interpolation mode,
                                const rect_f* source) {
  if (!bmp || !finite(dst) || !finite(opacity) || opacity <= 0) return;
  rect_f src = source ? *source : rect_f{0, 0, float(bmp->width()), float(bmp->height())};
  if (!finite(src)) return;
  // The source part inside the bitmap; outside it there is nothing to show.
  src.left = std::max(src.left, 0.0f);
  src.top = std::max(src.top, 0.0f);
  src.right = std::min(src.right, float(bmp->width()));
  src.bottom = std::min(src.bottom, float(bmp->height()));
  const double sw = src.right - src.left, sh = src.bottom - src.top;
  const double dw = dst.right - dst.left, dh = dst.bottom - dst.top;
  if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0 || !prepare()) return;
  const matrix_3x2f& t = state.transform;
  const double out_w = std::round(dw * std::fabs(t.m11)), out_h = std::round(dh * std::fabs(t.m22));
  if (mode == interpolation::high_quality_cubic && t.m12 == 0 && t.m21 == 0 && out_w >= 1 &&
      out_h >= 1 && out_w <= maximum_bitmap_size() && out_h <= maximum_bitmap_size() &&
      (out_w != sw || out_h != sh)) {
    // Scaled by our own cubic resampler to the device size, then placed one to one.
    if (cairo_surface_t* scaled = resample_cubic(bmp->surface(), src.left, src.top, sw, sh,
                                                 int(out_w), int(out_h))) {
      cairo_pattern_t* p = cairo_pattern_create_for_surface(scaled);
      cairo_surface_destroy(scaled);
      cairo_pattern_set_extend(p, CAIRO_EXTEND_PAD);
      cairo_pattern_set_filter(p, CAIRO_FILTER_BILINEAR);
      cairo_matrix_t m;
      cairo_matrix_init(&m, out_w / dw, 0, 0, out_h / dh, -dst.left * out_w / dw, -dst.top * out_h / dh);
      cairo_pattern_set_matrix(p, &m);
      fill_with(p, dst, opacity);
      return;
    }
  }
  const bool whole = src.left == 0 && src.top == 0 && sw == bmp->width() && sh == bmp->height();
  cairo_surface_t* part =
      whole ? cairo_surface_reference(bmp->surface())
            : cairo_surface_create_for_rectangle(bmp->surface(), src.left, src.top, sw, sh);
  cairo_pattern_t* p = cairo_pattern_create_for_surface(part);
  cairo_surface_destroy(part);
  cairo_pattern_set_extend(p, CAIRO_EXTEND_PAD);
  cairo_pattern_set_filter(p, cairo_filter_of(mode));
  cairo_matrix_t m;
  cairo_matrix_init(&m, sw / dw, 0, 0, sh / dh, -dst.left * sw / dw, -dst.top * sh / dh);
  cairo_pattern_set_matrix(p, &m);
  fill_with(p, dst, opacity);
}

void render_target::fill_with(cairo_pattern_t* p, rect_f dst, float opacity) {
  cairo_set_source(cr, p);
  cairo_pattern_destroy(p);
  cairo_rectangle(cr, dst.left, dst.top, dst.right - dst.left, dst.bottom - dst.top);
  if (opacity >= 1) {
    cairo_fill(cr);
  } else {
    cairo_save(cr);
    cairo_clip(cr);
    cairo_paint_with_alpha(cr, opacity);
    cairo_restore(cr);
  }
}

void render_target::push_axis_aligned_clip(rect_f r, antialias_mode mode) {
  if (!cr) return;
  cairo_save(cr);
  stack.push_back({});
  if (!finite(r) || !usable()) return;
  const matrix_3x2f& t = state.transform;
  if (!t.is_finite()) return;
  const point_2f corners[4] = {t.apply({r.left, r.top}), t.apply({r.right, r.top}),
                               t.apply({r.left, r.bottom}), t.apply({r.right, r.bottom})};
  float l = corners[0].x, tp = corners[0].y, rt = l, bt = tp;
  for (const point_2f& c : corners) {
    l = std::min(l, c.x);
    rt = std::max(rt, c.x);
    tp = std::min(tp, c.y);
    bt = std::max(bt, c.y);
  }
  cairo_identity_matrix(cr);
  cairo_new_path(cr);
  cairo_rectangle(cr, double(l) + origin_x, double(tp) + origin_y, double(rt) - l, double(bt) - tp);
  cairo_set_antialias(cr, mode == antialias_mode::aliased ? CAIRO_ANTIALIAS_NONE
                                                          : CAIRO_ANTIALIAS_DEFAULT);
  cairo_clip(cr);
}

void render_target::pop_axis_aligned_clip() {
  if (!cr || stack.empty() || stack.back().is_layer) return;
  stack.pop_back();
  cairo_restore(cr);
}

void render_target::push_layer(const layer_parameters& p) {
  if (!cr) return;
  cairo_save(cr);
  pushed_entry e;
  e.is_layer = true;
  e.opacity = finite(p.opacity) ? std::clamp(p.opacity, 0.0f, 1.0f) : 0.0f;
  if (p.opacity_brush) e.mask = p.opacity_brush->copy();
  e.mask_matrix = state.transform;
  const rect_f& b = p.content_bounds;
  if (prepare()) {
    if (finite(b)) {
      cairo_rectangle(cr, b.left, b.top, b.right - b.left, b.bottom - b.top);
      cairo_clip(cr);
    } else if (std::isnan(b.left) || std::isnan(b.top) || std::isnan(b.right) ||
               std::isnan(b.bottom)) {
      e.opacity = 0;
    }
    if (p.geometric_mask &&
        !clip_to_geometry(*p.geometric_mask, p.mask_transform.then(state.transform),
                          p.mask_antialias))
      e.opacity = 0;
  } else {
    e.opacity = 0;  // nothing of the content can be placed
  }
  // The group is pushed under the identity matrix: popping it restores this matrix, and its
  // pattern, made under it, is set again under the identity in pop_layer. Every primitive sets
  // its own matrix.
  cairo_identity_matrix(cr);
  cairo_push_group(cr);
  e.group = cairo_get_group_target(cr);
  stack.push_back(e);
}

void render_target::pop_layer() {
  if (!cr || stack.empty() || !stack.back().is_layer) return;
  pushed_entry e = stack.back();
  stack.pop_back();
  cairo_pop_group_to_source(cr);
  cairo_pattern_t* mask = nullptr;
  if (e.mask && e.opacity > 0 && prepare(e.mask_matrix)) {
    mask = e.mask->pattern_for_user_space();
    if (!mask) e.opacity = 0;  // a mask that cannot be placed hides the content
  }
  cairo_identity_matrix(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  if (e.opacity > 0) {
    if (mask) {
      cairo_matrix_t m = e.mask_matrix.then(matrix_3x2f::translation(float(origin_x),
                                                                     float(origin_y)))
                             .to_cairo();
      cairo_pattern_t* source = cairo_pattern_reference(cairo_get_source(cr));
      if (e.opacity < 1) cairo_push_group(cr);
      cairo_set_source(cr, source);
      cairo_set_matrix(cr, &m);
      cairo_mask(cr, mask);
      if (e.opacity < 1) {
        cairo_pop_group_to_source(cr);
        cairo_identity_matrix(cr);
        cairo_paint_with_alpha(cr, e.opacity);
      }
      cairo_pattern_destroy(source);
    } else {
      cairo_paint_with_alpha(cr, e.opacity);
    }
  }
  if (mask) cairo_pattern_destroy(mask);
  cairo_restore(cr);
}

tool::handle<bitmap> render_target::painted_pixels(int x, int y, int w, int h) const {
  if (!cr || w <= 0 || h <= 0 || w > maximum_bitmap_size() || h > maximum_bitmap_size()) return nullptr;
  tool::handle<bitmap> out = bitmap::create(w, h, alpha_mode::premultiplied, nullptr, 0);
  if (!out || !out->surface()) return nullptr;
  cairo_t* c = cairo_create(out->surface());
  if (cairo_status(c) != CAIRO_STATUS_SUCCESS) {
    cairo_destroy(c);
    return nullptr;
  }
  // Surfaces are placed in the coordinates of the target's own surface (groups carry the device
  // offset that keeps them there); only the target's part of that surface counts.
  const double sx = double(x) + origin_x, sy = double(y) + origin_y;
  cairo_rectangle(c, double(origin_x) - sx, double(origin_y) - sy, width, height);
  cairo_clip(c);
  auto over = [&](cairo_surface_t* s) {
    cairo_surface_flush(s);
    cairo_set_source_surface(c, s, -sx, -sy);
    cairo_paint(c);
  };
  over(cairo_get_target(cr));
  for (const pushed_entry& e : stack) {
    if (!e.is_layer || !e.group) continue;
    if (e.opacity < 1 || e.mask) {
      cairo_save(c);
      cairo_set_operator(c, CAIRO_OPERATOR_CLEAR);
      cairo_paint(c);
      cairo_restore(c);
    }
    over(e.group);
  }
  cairo_destroy(c);
  cairo_surface_flush(out->surface());
  return out;
}

tool::handle<bitmap_render_target> render_target::create_compatible_render_target(int w, int h) {
  return bitmap_render_target::create(w, h);
}

tool::handle<bitmap_render_target> bitmap_render_target::create(int w, int h) {
  tool::handle<bitmap> b = bitmap::create(w, h, alpha_mode::premultiplied, nullptr, 0);
  if (!b) return nullptr;
  tool::handle<bitmap_render_target> t(new bitmap_render_target());
  t->bmp = b;
  // A zero-sized target exists but draws nothing.
  if (w > 0 && h > 0 && !t->attach(b->surface(), 0, 0, w, h)) return nullptr;
  return t;
}

bool dc_render_target::bind_dc(cairo_t* dc, int left, int top, int right, int bottom) {
  if (!dc) return false;
  cairo_surface_t* s = cairo_get_target(dc);
  // Image surfaces, and the recording surfaces that stand in for a printed page's command list.
  const cairo_surface_type_t type = cairo_surface_get_type(s);
  if (type != CAIRO_SURFACE_TYPE_IMAGE && type != CAIRO_SURFACE_TYPE_RECORDING) return false;
  return attach(s, left, top, right - left, bottom - top);
}

}  // namespace pal::gfx2d
