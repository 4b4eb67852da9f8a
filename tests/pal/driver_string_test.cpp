// Driver strings follow the graphics' text rendering hint: the same glyphs at the same places
// come out as the drawing layer's glyph runs of the matching measuring mode draw them.
#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <string>
#include <vector>

#include "pal/gdiplus/brush.h"
#include "pal/gdiplus/font.h"
#include "pal/gdiplus/graphics.h"
#include "pal/gfx2d/brush.h"
#include "pal/gfx2d/glyph_run.h"
#include "pal/gfx2d/render_target.h"

namespace {

namespace gp = pal::gdiplus;
namespace pg = pal::gfx2d;

constexpr int width = 360, height = 70;
constexpr float em = 29;

// A white image surface with its pixels read back after drawing.
struct sheet {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cairo_t* cr = cairo_create(surface);
  sheet() {
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
  }
  ~sheet() {
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
  }
  std::vector<uint32_t> pixels() const {
    cairo_surface_flush(surface);
    std::vector<uint32_t> out;
    const int stride = cairo_image_surface_get_stride(surface);
    const uint8_t* data = cairo_image_surface_get_data(surface);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) out.push_back(*reinterpret_cast<const uint32_t*>(data + y * stride + x * 4));
    return out;
  }
};

int largest_difference(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
  int worst = 0;
  for (size_t i = 0; i < a.size(); ++i)
    for (int shift = 0; shift < 32; shift += 8) {
      const int d = int((a[i] >> shift) & 0xFFu) - int((b[i] >> shift) & 0xFFu);
      worst = std::max(worst, d < 0 ? -d : d);
    }
  return worst;
}

struct glyphs {
  tool::handle<gp::gdi_font> gdi = gp::gdi_font::create(-int(em), 400, false, "DejaVu Sans");
  tool::handle<gp::font> font = gdi ? gp::font::from_gdi_font(gdi) : nullptr;
  std::vector<uint16_t> indices;
  std::vector<float> advances;
  glyphs() {
    if (!gdi) return;
    for (char16_t c : std::u16string(u"Hamburgefonstiv 1234")) {
      indices.push_back(gdi->glyph_index(uint16_t(c)));
      float a = 0;
      gdi->face->design_advance(indices.back(), em, a);
      advances.push_back(a);
    }
  }
};

// The glyphs from a fractional origin through a GDI+ graphics with the hint.
std::vector<uint32_t> driver_string(const glyphs& g, gp::text_rendering_hint hint) {
  sheet s;
  tool::handle<gp::graphics> gr = gp::graphics::from_dc(s.cr);
  EXPECT_TRUE(gr);
  if (!gr) return {};
  gr->set_pixel_offset_mode(gp::pixel_offset_mode::high_quality);
  gr->set_text_rendering_hint(hint);
  std::vector<gp::point_f> at;
  float x = 10.3f;
  for (float a : g.advances) {
    at.push_back({x, 45.6f});
    x += a;
  }
  gp::solid_brush black(0xFF000000u);
  EXPECT_EQ(gr->draw_driver_string(g.indices.data(), int(g.indices.size()), g.font, &black, at.data()),
            gp::status::ok);
  gr->flush();
  return s.pixels();
}

// The same glyphs at the same places as a glyph run of the drawing layer in the mode.
std::vector<uint32_t> glyph_run(const glyphs& g, pg::measuring_mode mode) {
  sheet s;
  pg::dc_render_target target;
  EXPECT_TRUE(target.bind_dc(s.cr, 0, 0, width, height));
  pg::glyph_run run;
  run.face = pg::glyph_face::of(*g.gdi->face);
  run.em_size = em;
  run.count = uint32_t(g.indices.size());
  run.indices = g.indices.data();
  run.advances = g.advances.data();
  pg::solid_color_brush black({0, 0, 0, 1});
  target.draw_glyph_run({10.3f, 45.6f}, run, &black, mode);
  target.end_draw();
  return s.pixels();
}

TEST(DriverString, TheTextHintDrawsAsTheMatchingGlyphRunMode) {
  const glyphs g;
  ASSERT_TRUE(g.font);
  const std::vector<uint32_t> smooth = driver_string(g, gp::text_rendering_hint::antialias);
  const std::vector<uint32_t> fitted = driver_string(g, gp::text_rendering_hint::antialias_grid_fit);
  ASSERT_EQ(smooth.size(), size_t(width * height));
  size_t inked = 0;
  for (uint32_t p : smooth) inked += (p & 0xFFu) < 0x80u ? 1 : 0;
  EXPECT_GT(inked, 500u) << "the glyphs are drawn";
  // Unhinted outlines at exact places, and full hinting: each as the glyph run draws them.
  EXPECT_LE(largest_difference(smooth, glyph_run(g, pg::measuring_mode::natural)), 2);
  EXPECT_LE(largest_difference(fitted, glyph_run(g, pg::measuring_mode::gdi_classic)), 2);
  EXPECT_GT(largest_difference(smooth, fitted), 64) << "grid fitting moves the outlines";
  // Single-bit hints draw no grey.
  for (gp::text_rendering_hint h :
       {gp::text_rendering_hint::single_bit_per_pixel, gp::text_rendering_hint::single_bit_per_pixel_grid_fit}) {
    size_t grey = 0;
    for (uint32_t p : driver_string(g, h)) grey += (p & 0xFFu) != 0 && (p & 0xFFu) != 0xFFu ? 1 : 0;
    EXPECT_EQ(grey, 0u) << int(h);
  }
}

}  // namespace
