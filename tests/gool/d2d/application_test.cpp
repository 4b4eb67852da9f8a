// The default backend's application: its faces, the device and the backend code, the switches,
// and the singleton.
#include <gtest/gtest.h>

#include "gool/d2d/application.h"
#include "gool/d2d/graphics.h"
#include "gool/path.h"
#include "mswin/application.h"

namespace {

struct code_guard {
  int32_t saved = mswin::backend_code();
  ~code_guard() { mswin::set_backend_code(saved); }
};

TEST(d2d_application, creation_and_faces) {
  tool::handle<d2d::application> app = d2d::create_application();
  ASSERT_TRUE(app);
  EXPECT_TRUE(dynamic_cast<d2d::application_plus*>(app.ptr()));
  EXPECT_TRUE(app->has_factory1());
  EXPECT_TRUE(app->supports_filters());
  EXPECT_TRUE(app->supports_printing());
  EXPECT_TRUE(app->fonts && app->fonts->library());
  EXPECT_TRUE(app->system_fonts && app->system_fonts->config());
  EXPECT_TRUE(app->is_ready());
  // The imaging factory is made once and kept.
  ASSERT_NE(app->imaging_factory(), nullptr);
  EXPECT_EQ(app->imaging_factory(), app->imaging_factory());
  EXPECT_FALSE(app->is_gdiplus());
  EXPECT_TRUE(app->is_class(nullptr));
  EXPECT_TRUE(app->is_class(mswin::application::class_token()));
  EXPECT_TRUE(app->is_class(d2d::application::class_token()));
  EXPECT_FALSE(app->is_class(&app));
  EXPECT_TRUE(app->create_path());

  // A factory without the 1.1 face still makes an application, without filters or printing.
  tool::handle<d2d::application> plain = d2d::create_application_with(0);
  ASSERT_TRUE(plain);
  EXPECT_FALSE(plain->has_factory1());
  EXPECT_FALSE(plain->supports_filters());
  tool::handle<pal::gfx2d::device> dev;
  EXPECT_FALSE(plain->d2d_device(dev));
}

TEST(d2d_application, host_surfaces) {
  d2d::ext_graphics none(nullptr, true);
  EXPECT_EQ(none.pixel_size(), gool::point(0, 0));
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 30, 20);
  {
    tool::handle<d2d::dx_surface_graphics> g = d2d::dx_surface_graphics::create(s);
    ASSERT_TRUE(g);
    EXPECT_EQ(g->backend_kind(), 0);
    EXPECT_EQ(g->clip_box(), gool::rect(0, 0, 29, 19));
    g->fill_rect(0xFF00FF00, {29, 19, 29, 19});
  }
  cairo_surface_flush(s);
  const auto* px = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(s));
  EXPECT_EQ(px[19 * 30 + 29], 0xFF00FF00u);
  {
    // A device context's rectangle is inclusive: (5, 5)-(9, 9) is 5 × 5 from (5, 5).
    cairo_t* dc = cairo_create(s);
    d2d::dc_graphics g(dc, {5, 5, 9, 9});
    g.fill_rect(0xFFFF0000, {0, 0, 99, 99});
    cairo_destroy(dc);
  }
  cairo_surface_flush(s);
  EXPECT_EQ(px[9 * 30 + 9], 0xFFFF0000u);
  EXPECT_EQ(px[10 * 30 + 10], 0u);
  EXPECT_EQ(px[4 * 30 + 5], 0u);
  cairo_surface_destroy(s);
}

// Code 3 keeps its hardware kind; code 2 makes the software device at once. The device is made
// once.
TEST(d2d_application, device_and_backend_code) {
  code_guard guard;
  for (int32_t code : {3, 2}) {
    mswin::set_backend_code(code);
    tool::handle<d2d::application> app = d2d::create_application();
    pal::gfx2d::device* d = app->d3d_device();
    ASSERT_TRUE(d);
    EXPECT_EQ(d->kind, code == 3 ? pal::gfx2d::device::hardware : pal::gfx2d::device::software);
    EXPECT_EQ(app->backend_code(), code);
    EXPECT_EQ(app->d3d_device(), d);
    tool::handle<pal::gfx2d::device> out;
    EXPECT_TRUE(app->d2d_device(out));
    EXPECT_EQ(out.ptr(), d);
  }
}

TEST(d2d_application, backend_switches) {
  const struct {
    const char* arg;
    int32_t code;
  } cases[] = {{"velkin-gfx=gdi", 1},         {"velkin-gfx=d2d-warp", 2}, {" velkin-gfx=d2d\t", 3},
               {"velkin-gfx=skia", 4},        {"velkin-gfx=skia-opengl", 5},
               {"--velkin-gfx=d2d-warp", 0},  {"/velkin-gfx=d2d", 0},     {"VELKIN-GFX=D2D", 0},
               {"velkin-gfx=d2d2", 0},        {"velkin-gfx", 0},          {"", 0}};
  for (const auto& c : cases)
    EXPECT_EQ(mswin::backend_switch(tool::chars(c.arg, strlen(c.arg))), c.code) << c.arg;
}

// The singleton is made once, Direct2D for codes 2 and 3, GDI+ for code 1; shutdown forgets it.
TEST(d2d_application, instance) {
  code_guard guard;
  mswin::set_backend_code(2);
  mswin::application* a = mswin::application::instance();
  ASSERT_TRUE(a);
  EXPECT_EQ(mswin::application::instance(), a);
  EXPECT_TRUE(a->is_class(d2d::application::class_token()));
  a->shutdown();
  mswin::set_backend_code(1);
  mswin::application* g = mswin::application::instance();
  ASSERT_TRUE(g);
  EXPECT_TRUE(g->is_gdiplus());
  g->shutdown();
  mswin::set_backend_code(3);
  mswin::application* b = mswin::application::instance();
  ASSERT_TRUE(b);
  EXPECT_EQ(b->backend_code(), 3);
}

}  // namespace
