// The GDI+ backend's engine window, headless: a frame's client area as a picture through WM_PAINT,
// a layered frame updated from its whole view, the layered update that never takes an empty
// picture, text in a frame, glyph runs with their shadows, and the glyph origins of a run.
#include "gool/gdi/window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <cairo.h>

#include "gool/bitmap.h"
#include "gool/element_style.h"
#include "html/layout/text_flow.h"
#include "gool/gdi/application.h"
#include "mswin/application.h"
#include "mswin/switches.h"
#include "html/view/window_params.h"
#include "pal/window/message_queue.h"
#include "pal/window/paint.h"
#include "pal/window/window_constants.h"
#include "pal/window/window_geometry.h"
#include "tests/gool/frame_picture.h"

namespace {

const std::string& page = frame_picture::box_page;

class gdi_window : public ::testing::Test {
 protected:
  // The process's application is the GDI+ one, so that documents shape text with its fonts.
  void SetUp() override {
    saved_code = mswin::backend_code();
    if (mswin::application* a = mswin::application::instance()) a->shutdown();
    mswin::set_backend_code(1);
    app = dynamic_cast<gdi::application*>(mswin::application::instance());
    ASSERT_TRUE(app);
  }
  void TearDown() override {
    for (auto& v : made)
      if (auto* w = dynamic_cast<mswin::window*>(v.ptr()); w && w->hwnd()) pal::destroy_window(w->hwnd());
    made.clear();
    pump();
    if (app) app->shutdown();
    app = nullptr;
    mswin::set_backend_code(saved_code);
  }
  static void pump() {
    pal::message m;
    while (pal::peek_message(m, 0, 0, 0, pal::PM_REMOVE)) pal::dispatch_message(m);
  }
  gdi::window* frame(bool layered) {
    html::window_params p(html::window_frame);
    p.x = 10, p.y = 50, p.width = 80, p.height = 60;
    p.client = 1;
    p.layered = layered ? 1 : 0;
    p.html = tool::bytes(reinterpret_cast<const tool::byte*>(page.data()), page.size());
    p.url = tool::string("about:gdi");
    tool::handle<html::view> v;
    app->create_frame(v, p);
    made.push_back(v);
    auto* w = dynamic_cast<gdi::window*>(v.ptr());
    if (w && w->hwnd()) pal::show_window(w->hwnd(), pal::SW_SHOW);
    pump();
    return w;
  }
  tool::handle<gdi::application> app;
  int32_t saved_code = 3;
  std::vector<tool::handle<html::view>> made;
};

TEST_F(gdi_window, AFramesClientAreaShowsItsDocumentOpaqueOrLayered) {
  for (bool layered : {false, true}) {
    SCOPED_TRACE(layered ? "layered" : "painted");
    gdi::window* w = frame(layered);
    ASSERT_TRUE(w && w->hwnd());
    EXPECT_EQ(std::string(w->backend_name().start, w->backend_name().length), "gdi+");
    if (layered) {
      EXPECT_TRUE(w->update_layered());
    }
    frame_picture::expect_box_frame(w->hwnd());
  }
}

// Painting into a given surface: the whole view for an inverted area, only the area otherwise;
// nothing without a surface of this backend.
TEST_F(gdi_window, PaintingIntoAGivenSurface) {
  gdi::window* w = frame(false);
  ASSERT_TRUE(w && w->hwnd());
  EXPECT_FALSE(w->paint_graphics(nullptr, {0, 0, -1, -1}));
  struct row {
    const char* name;
    gool::geom::rect_t<int> area;
    uint32_t box;  // what the box's pixel shows
  };
  const row rows[] = {{"the whole view", {0, 0, -1, -1}, 0xFF3050C0u},
                      {"an area holding the box", {15, 5, 40, 20}, 0xFF3050C0u},
                      {"an area beside it", {60, 40, 79, 59}, 0x00000000u}};
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    tool::handle<pal::gdiplus::bitmap> bits =
        pal::gdiplus::bitmap::create(80, 60, pal::gdiplus::pixel_format::pargb32);
    tool::handle<gdi::graphics> g = gdi::graphics::from_image(bits, 0u);
    ASSERT_TRUE(w->paint_graphics(g, r.area));
    g = nullptr;
    cairo_surface_t* s = bits->surface();
    cairo_surface_flush(s);
    auto at = [&](int x, int y) {
      return reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(s) +
                                               size_t(y) * size_t(cairo_image_surface_get_stride(s)))[x];
    };
    EXPECT_EQ(at(25, 12), r.box);
    EXPECT_EQ(at(70, 50), r.area.empty() || r.area.left == 60 ? 0xFFFFFFFFu : 0u);
  }
}

TEST_F(gdi_window, TheLayeredUpdateSkipsAnEmptyPicture) {
  gdi::window* w = frame(false);
  ASSERT_TRUE(w && w->hwnd());
  pal::pixel_image blank;
  blank.width = 4, blank.height = 3;
  blank.pixels.assign(12, 0xFF00FF00u);
  EXPECT_TRUE(mswin::layered_update(w->hwnd(), blank));
  pal::pixel_image f;
  ASSERT_TRUE(pal::window_frame(w->hwnd(), f));
  EXPECT_EQ(f.width, 4);
  for (pal::pixel_image empty : {pal::pixel_image{0, 3, {}}, pal::pixel_image{4, 0, {}}, pal::pixel_image{-1, 3, {}}}) {
    EXPECT_FALSE(mswin::layered_update(w->hwnd(), empty));
    ASSERT_TRUE(pal::window_frame(w->hwnd(), f));
    EXPECT_EQ(f.width, 4);
    EXPECT_EQ(f.at(1, 1), 0xFF00FF00u);
  }
}

TEST(gdi_glyph_places, RunningSumsByDirectionWithOffsetsAndMoreThanTheInlineBuffer) {
  struct row {
    const char* name;
    bool rtl;
    std::vector<float> advances;
    std::vector<pal::gdiplus::point_f> offsets;
    std::vector<float> xs;
    std::vector<float> ys;
  };
  const row rows[] = {
      {"left to right", false, {10, 20}, {}, {100, 110}, {5, 5}},
      {"right to left subtracts first", true, {10, 20}, {}, {90, 70}, {5, 5}},
      {"offsets shift, missing ones count 0", false, {10, 20, 5}, {{1, -2}, {0, 3}}, {101, 110, 130}, {3, 8, 5}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    gdi::glyph_places at;
    at.place(r.advances.data(), r.offsets.data(), r.offsets.size(), r.advances.size(), {100, 5}, r.rtl);
    ASSERT_EQ(at.size(), r.xs.size());
    for (size_t i = 0; i < r.xs.size(); ++i) {
      EXPECT_FLOAT_EQ(at.data()[i].x, r.xs[i]) << i;
      EXPECT_FLOAT_EQ(at.data()[i].y, r.ys[i]) << i;
    }
    EXPECT_FALSE(at.on_heap());
  }
  std::vector<float> ones(300, 1.0f);
  for (bool rtl : {false, true}) {
    gdi::glyph_places at;
    at.place(ones.data(), nullptr, 0, ones.size(), {0, 0}, rtl);
    ASSERT_EQ(at.size(), 300u);
    EXPECT_TRUE(at.on_heap());
    EXPECT_FLOAT_EQ(at.data()[299].x, rtl ? -300.f : 299.f);
    gdi::glyph_places shifted;
    at.shift_into(shifted, 2, 3);
    EXPECT_FLOAT_EQ(shifted.data()[299].x, rtl ? -298.f : 301.f);
    EXPECT_FLOAT_EQ(shifted.data()[0].y, 3.f);
    // Back to a short run: the inline places again.
    at.place(ones.data(), nullptr, 0, 3, {0, 0}, rtl);
    EXPECT_FALSE(at.on_heap());
    EXPECT_FLOAT_EQ(at.data()[2].x, rtl ? -3.f : 2.f);
  }
}

// Text reaches a frame's picture: dark glyph pixels on the white page.
TEST_F(gdi_window, AFramesTextIsDrawn) {
  const std::string text_page =
      "<html style='background:#fff'><body style='margin:0'>"
      "<div style='font:30px sans-serif;color:#000;padding-left:4px'>HHHH</div></body></html>";
  html::window_params p(html::window_frame);
  p.x = 0, p.y = 50, p.width = 120, p.height = 60;
  p.client = 1;
  p.html = tool::bytes(reinterpret_cast<const tool::byte*>(text_page.data()), text_page.size());
  p.url = tool::string("about:gdi-text");
  tool::handle<html::view> v;
  app->create_frame(v, p);
  made.push_back(v);
  auto* w = dynamic_cast<gdi::window*>(v.ptr());
  ASSERT_TRUE(w && w->hwnd());
  pal::show_window(w->hwnd(), pal::SW_SHOW);
  pump();
  pal::pixel_image f;
  ASSERT_TRUE(pal::window_frame(w->hwnd(), f));
  int dark = 0;
  for (uint32_t c : f.pixels) dark += (c & 0xFF) < 60 && ((c >> 8) & 0xFF) < 60 && ((c >> 16) & 0xFF) < 60;
  EXPECT_GT(dark, 100);
}

// A run of "H"s drawn straight onto a surface: shadows in list order before the run, each at its
// offset in its own colour or the style's, the run on top.
TEST_F(gdi_window, GlyphRunsDrawTheirShadowsFirstAtTheirOffsets) {
  constexpr uint32_t red = 0xFFFF0000u, green = 0xFF00FF00u, black = 0xFF000000u, blue = 0xFF0000FFu;
  struct row {
    const char* name;
    std::vector<gool::text_shadow> shadows;
    uint32_t below;  // the colour 40 pixels below the glyphs (white: nothing)
  };
  const row rows[] = {
      {"a shadow under the glyphs is covered by them", {{0, 0, 0, red, true}}, 0xFFFFFFFFu},
      {"shadows in list order at their offset", {{0, 40, 0, red, true}, {0, 40, 0, green, true}}, green},
      {"a shadow without colour takes the style's", {{0, 40, 0, 0, false}}, blue},
  };
  html::window_params p(html::window_frame);
  tool::handle<gdi::window> w(new gdi::window(p));
  tool::handle<gool::font> font = app->create_font(tool::wchars(u"DejaVu Sans"), 30, 400, false, true);
  ASSERT_TRUE(font);
  tool::handle<html::tflow::text_flow> flow(new html::tflow::text_flow());
  const uint16_t h_glyph = font->glyph_index('H');
  ASSERT_NE(h_glyph, 0);
  for (int i = 0; i < 4; ++i) {
    flow->glyph_indices.push(h_glyph);
    flow->advances.push(22.f);
  }
  html::tflow::glyph_run run;
  run.font = font;
  run.glyph_count = 4;
  // The run drawn with the shadows on white; the pixel reader of the result.
  tool::handle<pal::gdiplus::bitmap> bits;
  auto draw = [&](const std::vector<gool::text_shadow>& shadows) {
    bits = pal::gdiplus::bitmap::create(100, 90, pal::gdiplus::pixel_format::pargb32);
    tool::handle<gdi::graphics> g = gdi::graphics::from_image(bits, 0xFFFFFFFFu);
    gool::plain_element_style style;
    style.text_color = blue;
    style.shadows = shadows;
    bool drawn = w->draw_glyph_run(g, flow, run, {2, 30}, black, &style);
    cairo_surface_flush(bits->surface());
    return drawn;
  };
  auto at = [&](int x, int y) {
    cairo_surface_t* s = bits->surface();
    return reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(s) +
                                             size_t(y) * size_t(cairo_image_surface_get_stride(s)))[x];
  };
  // Without shadows: a pixel of the first H's left stem, and nothing 40 pixels below.
  ASSERT_TRUE(draw({}));
  int stem = -1;
  for (int x = 2; x < 24 && stem < 0; ++x)
    if (at(x, 20) == black) stem = x;
  ASSERT_GE(stem, 0);
  EXPECT_EQ(at(stem, 60), 0xFFFFFFFFu);
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    ASSERT_TRUE(draw(r.shadows));
    EXPECT_EQ(at(stem, 20), black);
    EXPECT_EQ(at(stem, 60), r.below);
  }
}

}  // namespace
