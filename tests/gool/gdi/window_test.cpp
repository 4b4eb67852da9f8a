// The GDI+ backend's engine window, headless: a frame's client area as a picture through WM_PAINT,
// a layered frame updated from its whole view, and the layered update that never takes an empty
// picture.
#include "gool/gdi/window.h"

#include <gtest/gtest.h>

#include <string>

#include "gool/bitmap.h"
#include "gool/gdi/application.h"
#include "html/view/window_params.h"
#include "pal/window/message_queue.h"
#include "pal/window/paint.h"
#include "pal/window/window_constants.h"
#include "pal/window/window_geometry.h"

namespace {

const std::string page =
    "<html style='background:#fff'><body style='margin:0'>"
    "<div style='margin:10px 0 0 20px;width:30px;height:15px;background:#3050c0'></div></body></html>";

class gdi_window : public ::testing::Test {
 protected:
  void SetUp() override {
    app = gdi::create_application();
    ASSERT_TRUE(app);
  }
  void TearDown() override {
    for (auto& v : made)
      if (auto* w = dynamic_cast<mswin::window*>(v.ptr()); w && w->hwnd()) pal::destroy_window(w->hwnd());
    made.clear();
    pump();
    if (app) app->shutdown();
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
    pal::pixel_image f;
    ASSERT_TRUE(pal::window_frame(w->hwnd(), f));
    ASSERT_EQ(f.width, 80);
    ASSERT_EQ(f.height, 60);
    EXPECT_EQ(f.at(20, 10), 0xFF3050C0u);  // the box's corners
    EXPECT_EQ(f.at(49, 24), 0xFF3050C0u);
    EXPECT_EQ(f.at(50, 24), 0xFFFFFFFFu);  // just beside it
    EXPECT_EQ(f.at(19, 10), 0xFFFFFFFFu);
    EXPECT_EQ(f.at(79, 59), 0xFFFFFFFFu);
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

}  // namespace
