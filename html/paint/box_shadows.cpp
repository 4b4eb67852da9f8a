// Box shadows: keys from the style, bitmaps built by drawing the shape in white, blurring it,
// cutting it to the outside (outset) or the padding box (inset) and colouring it, and drawing
// from the view's cache.
#include "html/paint/box_shadows.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <vector>

#include "gool/application.h"
#include "gool/graphics.h"
#include "gool/path.h"
#include "html/css/pixels.h"
#include "html/css/shadow_def.h"
#include "html/css/style.h"
#include "html/dom/element.h"
#include "html/paint/box_geometry.h"
#include "html/view/view.h"

namespace html {

namespace {

constexpr gool::argb white = 0xFFFFFFFFu;

bool size_in_bounds(int64_t w, int64_t h) {
  return w >= 1 && h >= 1 && w <= max_shadow_side && h <= max_shadow_side && w * h <= max_shadow_pixels;
}

int32_t clamp_i32(int64_t v, int64_t lo, int64_t hi) { return int32_t(std::clamp(v, lo, hi)); }

float gain(int32_t b, int32_t s) {
  float r = float(b + s);
  float fb = std::max(float(b), 0.25f);
  if (s > 0) return r / fb;
  if (s < 0) return fb / float(b - s);
  return 1.0f;
}

gool::argb shadow_pixel(gool::argb colour, int32_t a) {
  uint32_t ca = gool::pixel_alpha(colour);
  uint32_t alpha = a < 255 ? (ca * uint32_t(a)) >> 8 : ca;
  return gool::make_pixel(alpha, gool::pixel_red(colour) * alpha / 255, gool::pixel_green(colour) * alpha / 255,
                          gool::pixel_blue(colour) * alpha / 255);
}

gool::application* application_of(html::view* v) { return v ? v->graphics_application() : nullptr; }

// Draws the path in opaque white on the bitmap through a surface of the application.
bool fill_white_path(html::view* v, gool::bitmap& b, const std::function<void(gool::path&)>& shape) {
  gool::application* app = application_of(v);
  if (!app) return false;
  tool::handle<gool::graphics> surface = app->create_bitmap_bits_graphics(&b, 0, true);
  if (!surface) return false;
  tool::handle<gool::path> p = surface->create_path();
  if (!p) return false;
  shape(*p);
  surface->fill_path(white, p);
  return true;  // the surface writes the pixels back as it goes
}

void fill_white_rect(gool::bitmap& b, gool::rect r) {
  r.left = std::max(r.left, 0), r.top = std::max(r.top, 0);
  r.right = std::min(r.right, b.width - 1), r.bottom = std::min(r.bottom, b.height - 1);
  for (int y = r.top; y <= r.bottom; ++y) std::fill(b.row(y) + r.left, b.row(y) + r.right + 1, white);
}

gool::pointf radius_at(const box_shadow_params& k, int corner) {
  return {float(k.radii[2 * corner]), float(k.radii[2 * corner + 1])};
}

}  // namespace

gool::point outset_shadow_size(const box_shadow_params& k) {
  int64_t r = int64_t(k.blur) + k.spread, x = k.x, y = k.y, w = k.width, h = k.height;
  int64_t left = std::min(-r, x - r), top = std::min(-r, y - r);
  int64_t right = std::max(w - 1, x + w - 1) + r, bottom = std::max(h - 1, y + h - 1) + r;
  int64_t bw = right - left + 1, bh = bottom - top + 1;
  if (!size_in_bounds(bw, bh)) return {0, 0};
  return {int32_t(bw), int32_t(bh)};
}

gool::point inset_shadow_size(const box_shadow_params& k) {
  int64_t ax = std::max<int64_t>(std::llabs(k.x), 1), ay = std::max<int64_t>(std::llabs(k.y), 1);
  int64_t bw = int64_t(k.width) + 2 * ax, bh = int64_t(k.height) + 2 * ay;
  if (!size_in_bounds(bw, bh)) return {0, 0};
  return {int32_t(bw), int32_t(bh)};
}

// A whole (not nine-slice) shadow above this many pixels is made smaller and drawn stretched: a
// wide blur over millions of pixels would take a second per paint.
constexpr int64_t max_unstretched_shadow_pixels = int64_t(1) << 18;
// The blur left at the smaller size, enough to hide the stretching.
constexpr int32_t min_stretched_blur = 8;

// The shrink factor for a whole shadow of this size and blur: 1 when it is small or sharp, or
// when the blur is narrower than the box both ways (its cut-out edge would show the stretching).
int32_t shadow_shrink(const box_shadow_params& k, gool::point size) {
  const int32_t blur = k.blur;
  const double pixels = double(size.x) * double(size.y);
  if (pixels <= double(max_unstretched_shadow_pixels) || blur < std::min(k.width, k.height)) return 1;
  const int32_t wanted = int32_t(std::ceil(std::sqrt(pixels / double(max_unstretched_shadow_pixels))));
  return std::max(1, std::min(wanted, blur / min_stretched_blur));
}

int32_t shrunk(int32_t v, int32_t by) { return int32_t(std::lround(double(v) / by)); }

tool::handle<gool::shadow_bitmap> make_outset_shadow(html::view* v, const box_shadow_params& k, bool rounded,
                                                     bool nine_slice) {
  gool::point size = outset_shadow_size(k);
  if (size.x < 1) return nullptr;
  if (const int32_t by = nine_slice ? 1 : shadow_shrink(k, size); by > 1) {
    box_shadow_params small = k;
    small.width = std::max(1, shrunk(k.width, by));
    small.height = std::max(1, shrunk(k.height, by));
    small.x = shrunk(k.x, by), small.y = shrunk(k.y, by);
    small.blur = shrunk(k.blur, by), small.spread = shrunk(k.spread, by);
    for (int32_t& r : small.radii) r = shrunk(r, by);
    tool::handle<gool::shadow_bitmap> b = make_outset_shadow(v, small, rounded, false);
    if (!b) return nullptr;
    // Placed where the full-size shadow would be.
    const int32_t r = k.blur + k.spread;
    b->offset_left = std::min(-r, k.x - r);
    b->offset_top = std::min(-r, k.y - r);
    b->offset_right = -(std::max(0, k.x) + r);
    b->offset_bottom = -(std::max(0, k.y) + r);
    b->stretched = true;
    return b;
  }
  const int32_t r = k.blur + k.spread, x = k.x, y = k.y, w = k.width, h = k.height;
  const int32_t left = std::min(-r, x - r), top = std::min(-r, y - r);
  const int32_t right = std::max(w - 1, x + w - 1) + r, bottom = std::max(h - 1, y + h - 1) + r;
  tool::handle<gool::shadow_bitmap> b = new gool::shadow_bitmap(size, true, true, gool::expansion_params{});
  if (v) v->shadow_cache().note_built(size.x, size.y);
  gool::rect shape{x - left, y - top, x + w - 1 - left, y + h - 1 - top};
  if (rounded) {
    bool ok = fill_white_path(v, *b, [&](gool::path& p) {
      gool::pointf radii[4] = {radius_at(k, 0), radius_at(k, 1), radius_at(k, 2), radius_at(k, 3)};
      add_rounded_box(p, {float(shape.left), float(shape.top), float(shape.right), float(shape.bottom)}, radii);
    });
    if (!ok) return nullptr;
  } else {
    fill_white_rect(*b, shape);
  }
  if (nine_slice) {
    const int32_t ax = std::max(std::abs(x), 1), ay = std::max(std::abs(y), 1);
    const int32_t L = std::max(k.radii[0], k.radii[6]), R = std::max(k.radii[2], k.radii[4]);
    const int32_t T = std::max(k.radii[1], k.radii[3]), B = std::max(k.radii[5], k.radii[7]);
    gool::expansion_params& e = b->expansion;
    // A spread below the blur makes r negative; slices are never narrower than 0.
    e.left = e.right = std::max(std::max(L, R) + 2 * r + ax, 0);
    e.top = e.bottom = std::max(std::max(T, B) + 2 * r + ay, 0);
    e.top_bottom_mode = e.left_right_mode = 1;
    e.center_mode = 0;
  }
  const int32_t bw = size.x, bh = size.y;
  std::vector<uint8_t> shape_alpha(size_t(bw) * size_t(bh));
  for (int j = 0; j < bh; ++j)
    for (int i = 0; i < bw; ++i) shape_alpha[size_t(j) * bw + i] = uint8_t(gool::pixel_alpha(b->row(j)[i]));
  b->blur({std::max(r, 0), std::max(r, 0)});
  const float k_gain = gain(k.blur, k.spread);
  for (int j = 0; j < bh; ++j) {
    gool::argb* row = b->row(j);
    for (int i = 0; i < bw; ++i) {
      int32_t c = int32_t(gool::pixel_alpha(row[i]));
      // The box itself: the shape at (i + x, j + y) of the bitmap.
      int si = i + x, sj = j + y;
      int32_t m = si >= 0 && sj >= 0 && si < bw && sj < bh ? shape_alpha[size_t(sj) * bw + si] : 0;
      if (m == 255) {
        row[i] = 0;
        continue;
      }
      if (m > 0) c = ((255 - m) * c) >> 8;
      int32_t a = int32_t(std::min(float(c) * k_gain, 255.0f));
      row[i] = a > 0 ? shadow_pixel(k.color, a) : 0;
    }
  }
  b->bump_generation();
  b->offset_left = left;
  b->offset_top = top;
  b->offset_right = (w - 1) - right;
  b->offset_bottom = (h - 1) - bottom;
  return b;
}

tool::handle<gool::shadow_bitmap> make_inset_shadow(html::view* v, gool::rect widths, const box_shadow_params& k,
                                                    bool rounded, bool nine_slice) {
  gool::point size = inset_shadow_size(k);
  if (size.x < 1) return nullptr;
  const int32_t w = k.width, h = k.height, r = k.blur + k.spread;
  const int32_t ax = std::max(std::abs(k.x), 1), ay = std::max(std::abs(k.y), 1);
  const int32_t bl = widths.left, bt = widths.top, br = widths.right, bb = widths.bottom;
  tool::handle<gool::shadow_bitmap> b = new gool::shadow_bitmap(size, true, true, gool::expansion_params{});
  if (v) v->shadow_cache().note_built(size.x, size.y);
  const int32_t bw = size.x, bh = size.y;
  // The padding box in bitmap coordinates.
  gool::rect pad{bl + ax, bt + ay, w - 1 - br + ax, h - 1 - bb + ay};
  corner_radius inner[4];
  if (rounded) {
    auto less = [](int32_t a, int32_t c) { return std::max(a - c, 0); };
    inner[0] = {less(k.radii[0], bl), less(k.radii[1], bt)};
    inner[1] = {less(k.radii[2], br), less(k.radii[3], bt)};
    inner[2] = {less(k.radii[4], br), less(k.radii[5], bb)};
    inner[3] = {less(k.radii[6], bl), less(k.radii[7], bb)};
    corner_radii::fit(inner, std::max(pad.right - pad.left + 1, 0), std::max(pad.bottom - pad.top + 1, 0));
    bool ok = fill_white_path(v, *b, [&](gool::path& p) {
      p.add_rect({0, 0}, {float(bw), float(bh)});
      if (pad.right >= pad.left && pad.bottom >= pad.top) {
        gool::pointf radii[4];
        for (int c = 0; c < 4; ++c) radii[c] = {float(inner[c].x), float(inner[c].y)};
        add_rounded_box(p, {float(pad.left), float(pad.top), float(pad.right), float(pad.bottom)}, radii);
      }
      p.set_even_odd(true);
    });
    if (!ok) return nullptr;
  } else {
    fill_white_rect(*b, {0, 0, bw - 1, bh - 1});
    if (pad.right >= pad.left && pad.bottom >= pad.top) {
      gool::rect in{std::max(pad.left, 0), std::max(pad.top, 0), std::min(pad.right, bw - 1),
                    std::min(pad.bottom, bh - 1)};
      for (int y = in.top; y <= in.bottom; ++y) std::fill(b->row(y) + in.left, b->row(y) + in.right + 1, 0u);
    }
  }
  if (nine_slice) {
    gool::expansion_params& e = b->expansion;
    if (rounded) {
      e.left = e.right = std::max(
          std::max(std::max(inner[0].x, inner[3].x) + bl, std::max(inner[1].x, inner[2].x) + br) + 2 * ax + 2 * r, 0);
      e.top = e.bottom = std::max(
          std::max(std::max(inner[0].y, inner[1].y) + bt, std::max(inner[2].y, inner[3].y) + bb) + 2 * ay + 2 * r, 0);
    } else {
      e.left = e.right = std::max(std::max(bl, br) + 2 * ax + 2 * r, 0);
      e.top = e.bottom = std::max(std::max(bt, bb) + 2 * ay + 2 * r, 0);
    }
    e.top_bottom_mode = e.left_right_mode = 1;
    e.center_mode = 0;
  }
  std::vector<uint8_t> frame(size_t(bw) * size_t(bh));
  for (int j = 0; j < bh; ++j)
    for (int i = 0; i < bw; ++i) frame[size_t(j) * bw + i] = uint8_t(gool::pixel_alpha(b->row(j)[i]));
  b->blur({std::max(r, 0), std::max(r, 0)});
  std::vector<uint8_t> blurred(size_t(bw) * size_t(bh));
  for (int j = 0; j < bh; ++j)
    for (int i = 0; i < bw; ++i) blurred[size_t(j) * bw + i] = uint8_t(gool::pixel_alpha(b->row(j)[i]));
  const float k_gain = gain(k.blur, k.spread);
  for (int j = 0; j < bh; ++j) {
    gool::argb* row = b->row(j);
    for (int i = 0; i < bw; ++i) {
      int32_t f = frame[size_t(j) * bw + i];
      if (f == 255) {
        row[i] = 0;
        continue;
      }
      int si = i - k.x, sj = j - k.y;
      int32_t c = si >= 0 && sj >= 0 && si < bw && sj < bh ? blurred[size_t(sj) * bw + si] : 255;
      int32_t a = int32_t(std::min(float(c) * k_gain, 255.0f)) * (255 - f) / 255;
      row[i] = a > 0 ? shadow_pixel(k.color, a) : 0;
    }
  }
  b->bump_generation();
  b->offset_left = -ax;
  b->offset_top = -ay;
  b->offset_right = br - bl - ax;
  b->offset_bottom = bb - bt - ay;
  return b;
}

tool::handle<gool::shadow_bitmap> cached_outset_shadow(html::view* v, const box_shadow_params& k, bool rounded,
                                                       bool nine_slice) {
  tool::handle<gool::shadow_bitmap> b;
  if (v && v->shadow_cache().find(k, b)) return b;
  b = make_outset_shadow(v, k, rounded, nine_slice);
  if (b && v) v->shadow_cache().store(k, b);
  return b;
}

void draw_shadow_bitmap(gool::graphics* g, gool::rect box, gool::shadow_bitmap* b, bool nine_slice) {
  gool::rect target{box.left + b->offset_left, box.top + b->offset_top, box.right - b->offset_right,
                    box.bottom - b->offset_bottom};
  if (nine_slice)
    g->draw_image_expanded(b, target, b->expansion, gool::rect{});
  else if (b->stretched)
    g->draw_image_in_int(b, target, 255);
  else
    g->draw_image_at_int(b, {target.left, target.top}, 255);
}

void draw_box_shadows(const html::style& s, html::view* v, gool::graphics* g, gool::rect box, gool::rect widths,
                      html::element* e) {
  if (!g || box.right < box.left || box.bottom < box.top) return;
  const int32_t w = box.right - box.left + 1, h = box.bottom - box.top + 1;
  for (const shadow_def* d = s.box_shadow.ptr(); d; d = d->next.ptr()) {
    box_shadow_params k;
    bool rounded = false;
    if (has_rounded_corners(s)) {
      corner_radius r[4];
      resolve_corner_radii(s, v, e, w, h, r);
      for (int c = 0; c < 4; ++c) k.radii[2 * c] = r[c].x, k.radii[2 * c + 1] = r[c].y;
      rounded = true;
    }
    k.inset = (d->kind & 0xFF) != 0 && (d->kind & 0xFF) != 255 ? 1 : 0;
    auto px = [&](const length_value& l, bool vertical) -> int64_t {
      if (!l.is_set()) return 0;
      pixels p(v, e, l, w, h);
      float f = vertical ? p.height_pixels() : p.width_pixels();
      if (!std::isfinite(f)) return 0;
      return std::llround(std::clamp(double(f), -1e9, 1e9));
    };
    // Blur and spread are bounded before they enter the key, so no sheet can ask for a huge bitmap.
    k.spread = clamp_i32(px(d->spread, false), -max_shadow_spread, max_shadow_spread);
    k.blur = clamp_i32(px(d->blur, false), -max_shadow_blur, max_shadow_blur);
    k.x = clamp_i32(px(d->x, false), -max_shadow_side, max_shadow_side);
    k.y = clamp_i32(px(d->y, true), -max_shadow_side, max_shadow_side);
    k.color = resolve_colour(d->color.is_set() ? d->color.word() : s.color.word(), e);
    const int64_t b = k.blur, sp = k.spread;
    const int64_t ax = std::max<int64_t>(std::llabs(k.x), 1), ay = std::max<int64_t>(std::llabs(k.y), 1);
    const int64_t L = std::max(k.radii[0], k.radii[6]), R = std::max(k.radii[2], k.radii[4]);
    const int64_t T = std::max(k.radii[1], k.radii[3]), B = std::max(k.radii[5], k.radii[7]);
    int64_t min_w, min_h;
    if (k.inset) {
      min_w = L + R + 4 * ax + 4 * (b + sp) + widths.left + widths.right + 9;
      min_h = T + B + 4 * ay + 4 * (b + sp) + widths.top + widths.bottom + 9;
    } else {
      min_w = L + R + 5 * (b + sp) + 2 * ax + 1;
      min_h = T + B + 5 * (b + sp) + 2 * ay + 1;
    }
    bool nine_slice = w >= min_w && h >= min_h;
    k.width = nine_slice ? int32_t(min_w) : w;
    k.height = nine_slice ? int32_t(min_h) : h;
    if (k.blur < 0) k.blur = 0;
    gool::point size = k.inset ? inset_shadow_size(k) : outset_shadow_size(k);
    if (size.x < 1) continue;  // empty or beyond the bounds: this shadow is not drawn
    tool::handle<gool::shadow_bitmap> bmp;
    if (!v || !v->shadow_cache().find(k, bmp)) {
      bmp = k.inset ? make_inset_shadow(v, widths, k, rounded, nine_slice) : make_outset_shadow(v, k, rounded, nine_slice);
      if (!bmp) return;  // no surface: the remaining shadows wait for the next paint
      if (v) v->shadow_cache().store(k, bmp);
    }
    draw_shadow_bitmap(g, box, bmp, nine_slice);
  }
}

}  // namespace html
