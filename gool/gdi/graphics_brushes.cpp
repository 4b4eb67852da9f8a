// Gradient, texture and image drawing on the GDI+ surface: gradient brushes sized to the clip
// bounds, the GDI+ bitmap kept on each bitmap, the image drawer and render_image.
#include <algorithm>
#include <cmath>
#include <vector>

#include "gool/bitmap.h"
#include "gool/brush.h"
#include "gool/gdi/graphics.h"
#include "gool/image.h"
#include "gool/pixel_lock.h"

namespace gdi {

namespace {

struct stop {
  argb color;
  float position;
};

// The stops, with an empty list read as opaque black at 0 and an unset position as 0.
std::vector<stop> stops_of(const gool::gradient_brush& b) {
  std::vector<stop> out;
  for (const gool::color_stop& s : b.stops) out.push_back({s.color, s.effective_position()});
  if (out.empty()) out.push_back({0xFF000000u, 0});
  return out;
}

gp::matrix_3x2f matrix_of(const gool::affine& m) { return {m.m11, m.m12, m.m21, m.m22, m.dx, m.dy}; }

}  // namespace

tool::handle<gp::brush> graphics::gradient_brush(const gool::gradient_brush& b) {
  if (!gpg) return nullptr;
  gp::rect_i clip_bounds;
  gpg->get_clip_bounds_i(clip_bounds);
  const float extent = float(std::max(clip_bounds.width, clip_bounds.height));
  const std::vector<stop> s = stops_of(b);
  const size_t n = s.size();
  if (b.kind() == gool::brush::linear_kind) {
    const auto& lb = static_cast<const gool::linear_brush&>(b);
    const float x1 = lb.start.x, y1 = lb.start.y, x2 = lb.end.x, y2 = lb.end.y;
    const float span = std::max(std::fabs(x1 - x2), std::fabs(y1 - y2));
    // A line of no length (or not finite) has no direction to paint along.
    if (!(span > 0) || !std::isfinite(span)) return nullptr;
    const float f = std::max(1.0f, extent / span);
    if (!std::isfinite(f)) return nullptr;
    const gp::point_f a{x1 - (x2 - x1) * f, y1 - (y2 - y1) * f};
    const gp::point_f e{x2 + (x2 - x1) * f, y2 + (y2 - y1) * f};
    tool::handle<gp::line_brush> lbr(new gp::line_brush(a, e, s.front().color, s.back().color));
    lbr->multiply_transform(matrix_of(b.matrix), gp::matrix_order::prepend);
    std::vector<gp::blend_entry> blend;
    blend.push_back({s.front().color, 0});
    for (const stop& st : s)
      blend.push_back({st.color, st.position / (2 * f + 1) + f / (2 * f + 1)});
    blend.push_back({s.back().color, 1});
    lbr->set_preset_blend(blend.data(), int(blend.size()));
    // Line brushes refuse a clamp; the refusal stays recorded on the brush.
    lbr->set_wrap_mode(gp::wrap_mode::clamp);
    return lbr;
  }
  if (b.kind() == gool::brush::radial_kind) {
    const auto& rb = static_cast<const gool::radial_brush&>(b);
    const float cx = rb.center.x, cy = rb.center.y, rx = rb.radii.x, ry = rb.radii.y;
    const float r = std::max(rx, ry);
    if (!(r > 0) || !std::isfinite(r) || !std::isfinite(cx) || !std::isfinite(cy)) return nullptr;
    const float f = std::max(1.0f, extent / r);
    tool::handle<gp::path_gradient_brush> pb(new gp::path_gradient_brush(
        {cx - rx * f, cy - ry * f, 2 * rx * f + 1, 2 * ry * f + 1}));
    // Filled from the outside in: entry n - k is stop k, entry 0 the last stop at the boundary.
    std::vector<gp::blend_entry> blend(n + 1);
    blend[0] = {s.back().color, 0};
    for (size_t k = 0; k < n; ++k)
      blend[n - k] = {s[k].color, (1 - s[k].position) / f + (1 - 1 / f)};
    pb->set_preset_blend(blend.data(), int(blend.size()));
    pb->set_wrap_mode(gp::wrap_mode::clamp);
    pb->set_center_point({cx, cy});
    pb->set_transform(matrix_of(b.matrix));
    return pb;
  }
  return nullptr;
}

bool graphics::fill_rect_gradient(const gool::gradient_brush& b, rect r) {
  if (!gpg) return false;
  tool::handle<gp::brush> brush = gradient_brush(b);
  if (!brush) return false;
  gpg->fill_rectangle(brush, {float(r.left), float(r.top), float(r.right) - float(r.left) + 1,
                              float(r.bottom) - float(r.top) + 1});
  return true;
}

void graphics::set_fill_linear(const gool::linear_brush& b) { st.fill_brush = gradient_brush(b); }
void graphics::set_fill_radial(const gool::radial_brush& b) { st.fill_brush = gradient_brush(b); }

void graphics::set_stroke_linear(const gool::linear_brush& b) {
  st.stroke_brush = gradient_brush(b);
  st.pen = nullptr;
}

void graphics::set_stroke_radial(const gool::radial_brush& b) {
  st.stroke_brush = gradient_brush(b);
  st.pen = nullptr;
}

// ---- Bitmaps and images ----

gp::bitmap* gdiplus_bitmap(gool::bitmap* b) {
  if (!b || b->width < 1 || b->height < 1) return nullptr;
  tool::critical_section::lock guard(gool::pixel_lock());
  auto* existing = static_cast<gp::bitmap*>(b->platform_bitmap.ptr());
  const bool has_pixels = b->is_valid() && b->pixel_count() != 0;
  const void* memory = has_pixels ? b->pixels() : nullptr;
  // A wrapper over memory the bitmap no longer holds (pixels allocated or installed since) is
  // made again, so nothing reads or writes freed memory.
  if (existing && has_pixels && existing->memory() != memory) existing = nullptr;
  if (existing && (existing->width() != b->width || existing->height() != b->height))
    existing = nullptr;
  if (existing) {
    if (has_pixels && int32_t(b->generation()) != b->platform_generation) {
      b->platform_generation = int32_t(b->generation());
      if (existing->memory() != memory) {
        gp::bitmap_data d;
        if (existing->lock_bits(nullptr, gp::lock_write, gp::pixel_format::rgb32, d) ==
            gp::status::ok) {
          std::copy(b->pixels(), b->pixels() + size_t(b->width) * size_t(b->height), d.scan0);
          existing->unlock_bits(d);
        }
      }
    }
    return existing;
  }
  tool::handle<gp::bitmap> made;
  if (has_pixels)
    made = gp::bitmap::from_scan0(b->width, b->height, b->width * 4,
                                  b->has_alpha() ? gp::pixel_format::pargb32
                                                 : gp::pixel_format::rgb32,
                                  b->pixels());
  else
    made = gp::bitmap::create(b->width, b->height, gp::pixel_format::pargb32);
  b->platform_bitmap = made.ptr();
  b->platform_generation = int32_t(b->generation());
  return made;
}

void graphics::set_fill_image(gool::image* img) {
  st.fill_brush = nullptr;
  if (!img) return;
  tool::handle<gool::bitmap> bmp = img->to_bitmap(this, img->size());
  if (!bmp) return;
  if (gp::bitmap* gb = gdiplus_bitmap(bmp)) st.fill_brush = new gp::texture_brush(gb, gp::wrap_mode::tile);
}

void graphics::draw_image_repeated(gool::image* img, rect r, point origin) {
  if (!img) return;
  const point s = img->size();
  point o = origin;
  draw_image_tiled(img, r, rect(0, 0, s.x - 1, s.y - 1), o, point(0, 0));
}

gool::graphics::drawer graphics::image_drawer(gool::image* img) {
  if (!img) return nullptr;
  tool::handle<gool::bitmap> bmp = img->to_bitmap(this, img->size());
  if (!bmp) return nullptr;
  tool::handle<gp::bitmap> gb = gdiplus_bitmap(bmp);
  tool::handle<gp::graphics> target = gpg;
  if (!gb || !target) return [](rect, rect) {};
  return [target, gb](rect d, rect s) {
    const int64_t dw = int64_t(d.right) - d.left + 1, dh = int64_t(d.bottom) - d.top + 1;
    int64_t sw = int64_t(s.right) - s.left + 1, sh = int64_t(s.bottom) - s.top + 1;
    // Enlarging: one source pixel fewer, so the scaling never reads past the part's edge.
    if (dw > sw) --sw;
    if (dh > sh) --sh;
    target->draw_image_rect_rect(gb, {float(d.left), float(d.top), float(dw), float(dh)},
                                 {float(s.left), float(s.top), float(sw), float(sh)});
  };
}

void graphics::render_image(gool::image* img, rectf d, rect s, uint8_t opacity) {
  if (!img || !gpg || !(d.right >= d.left) || !(d.bottom >= d.top)) return;
  const float dw = d.right - d.left + 1, dh = d.bottom - d.top + 1;
  if (!std::isfinite(dw) || !std::isfinite(dh) || dw > 1e6f || dh > 1e6f) return;
  tool::handle<gool::bitmap> bmp = img->to_bitmap(this, point(int(dw), int(dh)));
  if (!bmp) return;
  gp::bitmap* gb = gdiplus_bitmap(bmp);
  if (!gb) return;
  const point size = img->size();
  s.left = std::max(s.left, 0);
  s.top = std::max(s.top, 0);
  s.right = std::min(s.right, size.x - 1);
  s.bottom = std::min(s.bottom, size.y - 1);
  if (s.empty()) return;
  const gp::rect_f dst{d.left, d.top, dw, dh};
  const gp::rect_f src{float(s.left), float(s.top), float(s.width()), float(s.height())};
  if (opacity == 255) {
    gpg->draw_image_rect_rect(gb, dst, src);
    return;
  }
  gp::image_attributes attributes;
  attributes.matrix[3][3] = float(opacity) / 255.0f;
  attributes.enabled = true;
  gpg->draw_image_rect_rect(gb, dst, src, &attributes);
}

}  // namespace gdi
