// Outlines: the band outside the box grown by outline-offset, as a glow from the shadow bitmaps,
// a tinted hatch, a ring for rounded corners, or four bands and dashes.
#include <algorithm>
#include <cmath>
#include <array>
#include <mutex>

#include "gool/bitmap.h"
#include "gool/engine_archive.h"
#include "gool/graphics.h"
#include "gool/image.h"
#include "gool/image_filter_ops.h"
#include "gool/path.h"
#include "html/css/style.h"
#include "html/dom/element.h"
#include "html/paint/borders.h"
#include "html/paint/box_geometry.h"
#include "html/paint/box_shadows.h"

namespace html {

namespace {

// Grows an inclusive rectangle by d on every side, in 64 bits so no sheet overflows it.
gool::rect grow(gool::rect r, int32_t d) {
  auto c = [](int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN / 2, INT32_MAX / 2)); };
  return {c(int64_t(r.left) - d), c(int64_t(r.top) - d), c(int64_t(r.right) + d), c(int64_t(r.bottom) + d)};
}

void draw_glow(const html::style& s, html::view* v, gool::graphics* g, gool::rect box, int32_t blur, int32_t spread,
               gool::argb colour, html::element* e) {
  box_shadow_params k;
  k.blur = std::clamp(blur, -max_shadow_blur, max_shadow_blur);
  k.spread = std::clamp(spread, -max_shadow_spread, max_shadow_spread);
  k.color = colour;
  const int32_t w = box.right - box.left + 1, h = box.bottom - box.top + 1;
  bool rounded = has_rounded_corners(s);
  if (rounded) {
    corner_radius r[4];
    resolve_corner_radii(s, v, e, w, h, r);
    for (int c = 0; c < 4; ++c) k.radii[2 * c] = r[c].x, k.radii[2 * c + 1] = r[c].y;
  }
  const int32_t m = std::max(k.blur, 0);
  if (m + k.spread <= 0) return;
  const int64_t L = std::max(k.radii[0], k.radii[6]), R = std::max(k.radii[2], k.radii[4]);
  const int64_t T = std::max(k.radii[1], k.radii[3]), B = std::max(k.radii[5], k.radii[7]);
  const int64_t min_w = L + R + (m * 3 / 2) * 2 + 11, min_h = T + B + (m * 3 / 2) * 2 + 11;
  bool nine_slice = w >= min_w && h >= min_h;
  k.width = nine_slice ? int32_t(min_w) : w;
  k.height = nine_slice ? int32_t(min_h) : h;
  if (outset_shadow_size(k).x < 1) return;
  tool::handle<gool::shadow_bitmap> b = cached_outset_shadow(v, k, rounded, nine_slice);
  if (b) draw_shadow_bitmap(g, box, b, nine_slice);
}

void draw_hatch(html::view* v, gool::graphics* g, int style_code, gool::rect outer, gool::rect grown,
                gool::argb colour) {
  gool::image* hatch = hatch_image(style_code);
  auto* bmp = hatch ? static_cast<gool::bitmap*>(hatch->interface_of(gool::bitmap::tag())) : nullptr;
  if (!bmp) return;
  tool::handle<gool::bitmap> tinted = gool::bitmap::copy_of(*bmp);
  gool::filter_ops::colorize(*tinted, colour);
  tool::handle<gool::path> p = new_path(v, g);
  if (!p) return;
  auto corners = [](gool::rect r) {
    return std::array<gool::pointf, 4>{gool::pointf(float(r.left), float(r.top)),
                                       gool::pointf(float(r.right + 1), float(r.top)),
                                       gool::pointf(float(r.right + 1), float(r.bottom + 1)),
                                       gool::pointf(float(r.left), float(r.bottom + 1))};
  };
  std::array<gool::pointf, 4> o = corners(outer), i = corners(grown);
  p->add_ring(tool::slice<gool::pointf>(o.data(), 4), tool::slice<gool::pointf>(i.data(), 4));
  g->fill_path_image(tinted, p);
}

}  // namespace

gool::image* hatch_image(int style_code) {
  static std::once_flag once;
  static tool::handle<gool::image>* images = nullptr;
  std::call_once(once, [] {
    images = new tool::handle<gool::image>[2];  // kept for the process
    const char16_t* names[2] = {u"nwse-hatch.png", u"nesw-hatch.png"};
    for (int i = 0; i < 2; ++i) {
      tool::bytes data = engine_archive_item(tool::wchars(names[i]));
      if (data.length) images[i] = gool::image::create_from_bytes(data, tool::chars("velkin:hatch"));
    }
  });
  if (style_code == border_nwse_hatch) return images[0].ptr();
  if (style_code == border_nesw_hatch) return images[1].ptr();
  return nullptr;
}

void draw_outline(const html::style& s, html::view* v, gool::graphics* g, gool::rect box, html::element* e) {
  if (!g) return;
  const int32_t a = absolute_pixels(v, e, s.outline_width);
  if (a <= 0) return;
  gool::argb colour = resolve_colour(s.outline_color.is_set() ? s.outline_color.word() : s.color.word(), e);
  uint32_t opacity = s.opacity_value();
  if (opacity < 255) colour = (colour & 0x00FFFFFFu) | ((gool::pixel_alpha(colour) * opacity / 256) << 24);
  if (gool::pixel_alpha(colour) == 0) return;
  const int32_t o = std::clamp(absolute_pixels(v, e, s.outline_offset), -(1 << 20), 1 << 20);
  const gool::rect grown = grow(box, o);
  const gool::rect outer = grow(grown, std::min(a, 1 << 20));
  const int32_t st = s.outline_style;

  if (st == border_glow) {
    draw_glow(s, v, g, box, a, o, colour, e);
    return;
  }
  if (st == border_nwse_hatch || st == border_nesw_hatch) {
    draw_hatch(v, g, st, outer, grown, colour);
    return;
  }
  if (has_rounded_corners(s)) {
    corner_radius r[4];
    resolve_corner_radii(s, v, e, outer.right - outer.left + 1, outer.bottom - outer.top + 1, r);
    gool::pointf outer_radii[4], inner_radii[4];
    for (int c = 0; c < 4; ++c) {
      outer_radii[c] = {float(r[c].x + (a + o)), float(r[c].y + (a + o))};
      inner_radii[c] = {float(std::max(r[c].x + o, 0)), float(std::max(r[c].y + o, 0))};
      outer_radii[c] = {std::max(outer_radii[c].x, 0.0f), std::max(outer_radii[c].y, 0.0f)};
    }
    float shift = g->uses_half_pixel() ? -0.5f : 0.0f;
    tool::handle<gool::path> p = new_path(v, g);
    if (!p) return;
    add_rounded_box(*p, {outer.left + shift, outer.top + shift, outer.right + shift, outer.bottom + shift},
                    outer_radii);
    if (grown.right >= grown.left && grown.bottom >= grown.top)
      add_rounded_box(*p, {grown.left + shift, grown.top + shift, grown.right + shift, grown.bottom + shift},
                      inner_radii);
    p->set_even_odd(true);
    g->fill_path(colour, p);
    return;
  }
  int dash = 0, period = 0;
  if (st == border_dotted) dash = a, period = 2 * a;
  else if (st == border_dashed) dash = 3 * a, period = 5 * a;
  const gool::rect bands[4] = {{outer.left, outer.top, grown.left - 1, outer.bottom},
                               {grown.right + 1, outer.top, outer.right, outer.bottom},
                               {outer.left, outer.top, outer.right, grown.top - 1},
                               {outer.left, grown.bottom + 1, outer.right, outer.bottom}};
  for (int i = 0; i < 4; ++i) {
    const gool::rect& band = bands[i];
    if (band.right < band.left || band.bottom < band.top) continue;
    if (dash > 0) {
      int offset = 0;
      if (i < 2) g->draw_v_dashes(band, colour, dash, period, &offset);
      else g->draw_h_dashes(band, colour, dash, period, &offset);
    } else {
      g->fill_rect(colour, band);
    }
  }
}

}  // namespace html
