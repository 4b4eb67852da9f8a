// The GDI+ application: start and readiness, its answers, the surfaces and paths it makes, and
// the process's choice of backend by code, switch and a Direct2D application that cannot start.
#include <gtest/gtest.h>

#include <cstring>

#include "gool/bitmap.h"
#include "gool/gdi/application.h"
#include "gool/gdi/graphics.h"
#include "gool/gdi/path.h"
#include "mswin/application.h"
#include "pal/gdiplus/startup.h"

namespace {

struct code_guard {
  int32_t saved = mswin::backend_code();
  ~code_guard() {
    mswin::refuse_d2d_application(false);
    if (mswin::application* a = mswin::application::instance()) a->shutdown();
    mswin::set_backend_code(saved);
  }
};

TEST(gdi_application, start_and_answers) {
  gdi::application unstarted;
  EXPECT_FALSE(unstarted.is_ready());
  const int32_t users = pal::gdiplus::users();
  {
    tool::handle<gdi::application> app = gdi::create_application();
    ASSERT_TRUE(app);
    EXPECT_TRUE(app->is_ready());
    EXPECT_EQ(pal::gdiplus::users(), users + 1);
    EXPECT_EQ(app->backend_code(), 1);
    EXPECT_TRUE(app->is_gdiplus());
    EXPECT_FALSE(app->supports_filters());
    EXPECT_TRUE(app->supports_printing());
    EXPECT_FALSE(app->reserved_query());
    EXPECT_TRUE(dynamic_cast<gdi::path*>(app->create_path().ptr()));
    tool::handle<gool::bitmap> b(new gool::bitmap({4, 4}, true));
    tool::handle<gool::graphics> g = app->create_bitmap_graphics(nullptr, b, 0xFFFFFFFF);
    ASSERT_TRUE(g);
    EXPECT_TRUE(g->is_gdiplus());
    EXPECT_EQ(static_cast<gdi::graphics&>(*g.ptr()).quality_flag(), 0u);
    tool::handle<gool::graphics> bits = app->create_bitmap_bits_graphics(b, 0xFFFFFFFF, true);
    EXPECT_EQ(static_cast<gdi::graphics&>(*bits.ptr()).quality_flag(), 1u);
    app->shutdown();
    EXPECT_FALSE(app->is_ready());
  }
  EXPECT_EQ(pal::gdiplus::users(), users);
  pal::gdiplus::fail_next_startup();
  EXPECT_FALSE(gdi::create_application());
}

// Switches 1, 4 and 5 give the GDI+ application (the process code stays as chosen); none gives
// Direct2D; a Direct2D application that cannot be made falls back to GDI+.
TEST(gdi_application, backend_choice) {
  code_guard guard;
  const char* gdi_switches[] = {"velkin-gfx=gdi", "velkin-gfx=skia", "velkin-gfx=skia-opengl"};
  for (const char* arg : gdi_switches) {
    const int32_t code = mswin::backend_switch(tool::chars(arg, std::strlen(arg)));
    ASSERT_NE(code, 0) << arg;
    mswin::set_backend_code(code);
    mswin::application* app = mswin::application::instance();
    ASSERT_TRUE(app) << arg;
    EXPECT_TRUE(app->is_gdiplus()) << arg;
    EXPECT_EQ(app->backend_code(), 1) << arg;
    EXPECT_EQ(mswin::backend_code(), code) << arg;
    // The surfaces over bitmaps find their application.
    tool::handle<gool::bitmap> b(new gool::bitmap({2, 2}, true));
    tool::handle<gool::graphics> g = app->create_bitmap_bits_graphics(b, 0xFFFFFFFF, false);
    EXPECT_EQ(g->application(), app) << arg;
    app->shutdown();
  }
  mswin::set_backend_code(3);
  mswin::application* d2d = mswin::application::instance();
  ASSERT_TRUE(d2d);
  EXPECT_FALSE(d2d->is_gdiplus());
  d2d->shutdown();
  mswin::refuse_d2d_application(true);
  mswin::application* fallback = mswin::application::instance();
  ASSERT_TRUE(fallback);
  EXPECT_TRUE(fallback->is_gdiplus());
  fallback->shutdown();
  // Neither backend can start: no application.
  pal::gdiplus::fail_next_startup();
  EXPECT_FALSE(mswin::application::instance());
}

}  // namespace
