// The images of a drag, headless: canvases placed by the hot spot around the dragged picture and a
// test arrow, the faded picture, the arrow and the copy and no-drop signs (checked as pictures), the
// base images without an arrow, and no sign when the archive lacks it.
#include <gtest/gtest.h>

#include <string>

#include "gool/argb.h"
#include "gool/bitmap.h"
#include "gool/engine_archive.h"
#include "tests/gool/picture_compare.h"
#include "tests/mswin/window_fixture.h"

namespace {

using window_test::engine_window;
using point = gool::geom::point_t<int>;

constexpr gool::argb red = 0xFFFF0000u;
constexpr int arrow_w = 12, arrow_h = 20;

// A 12 x 20 arrow with its tip, the hot spot, at (0, 0): black outline, white fill.
tool::handle<gool::bitmap> test_arrow(point& hot) {
  tool::handle<gool::bitmap> b(new gool::bitmap({arrow_w, arrow_h}, true));
  for (int y = 0; y < arrow_h; ++y)
    for (int x = 0; x <= y * (arrow_w - 1) / (arrow_h - 1); ++x) {
      bool edge = x == 0 || x == y * (arrow_w - 1) / (arrow_h - 1) || y == arrow_h - 1;
      b->row(y)[x] = edge ? 0xFF000000u : 0xFFFFFFFFu;
    }
  hot = {0, 0};
  return b;
}

tool::handle<gool::bitmap> no_arrow(point&) { return nullptr; }

tool::handle<gool::bitmap> red_picture(point size) {
  tool::handle<gool::bitmap> b(new gool::bitmap(size, true));
  b->fill(red);
  return b;
}

// The archive without the sign pictures.
tool::bytes without_signs(tool::wchars name) {
  if (tool::wstring(name).view().starts_with(tool::wchars(u"icon-"))) return tool::bytes();
  html::set_engine_archive_lookup(nullptr);
  tool::bytes item = html::engine_archive_item(name);
  html::set_engine_archive_lookup(&without_signs);
  return item;
}

gool::bitmap* as_bitmap(const tool::handle<gool::image>& i) {
  return i && i->is_bitmap() ? static_cast<gool::bitmap*>(i.ptr()) : nullptr;
}

png_io::picture picture_of(gool::bitmap& b) {
  png_io::picture p;
  p.width = b.width, p.height = b.height;
  p.pixels.assign(b.pixels(), b.pixels() + b.pixel_count());
  return p;
}

bool near(gool::argb a, gool::argb b) {
  for (int shift = 0; shift < 32; shift += 8)
    if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > 2) return false;
  return true;
}

class drag_images : public engine_window {
 protected:
  void SetUp() override {
    engine_window::SetUp();
    saved = gool::bitmap::arrow_driver;
    gool::bitmap::arrow_driver = test_arrow;
  }
  void TearDown() override {
    gool::bitmap::arrow_driver = saved;
    html::set_engine_archive_lookup(nullptr);
    engine_window::TearDown();
  }
  mswin::window* window() { return make(html::WINDOW_TYPE_FRAME, pal::WS_OVERLAPPEDWINDOW); }
  gool::bitmap::arrow_cursor_driver saved = nullptr;
};

TEST_F(drag_images, CanvasesHoldPictureArrowAndPointerAroundTheHotSpot) {
  struct row {
    point held;     // the pointer's place in the 100 x 50 picture
    point canvas;   // the canvas size
    point hot;      // the pointer's place on the canvas
  };
  const row rows[] = {
      {{10, 10}, {100, 50}, {10, 10}},  // the arrow inside the picture
      {{95, 45}, {107, 65}, {95, 45}},  // the arrow reaching out right and below
      {{-5, -7}, {105, 57}, {0, 0}},    // the pointer above and left of the picture
      {{0, 0}, {100, 50}, {0, 0}},
  };
  mswin::window* w = window();
  tool::handle<gool::bitmap> d = red_picture({100, 50});
  for (const row& r : rows) {
    SCOPED_TRACE(std::to_string(r.held.x) + "," + std::to_string(r.held.y));
    point hot = r.held;
    tool::handle<gool::image> move, copy, none;
    w->make_drag_images(d.ptr(), hot, move, copy, none);
    EXPECT_EQ(hot, r.hot);
    for (gool::bitmap* b : {as_bitmap(move), as_bitmap(copy), as_bitmap(none)}) {
      ASSERT_TRUE(b);
      EXPECT_NE(static_cast<gool::image*>(b), d.ptr());
      EXPECT_EQ(b->size(), r.canvas);
      EXPECT_EQ(b->row(hot.y)[hot.x], 0xFF000000u);  // the arrow's tip at the pointer
    }
    // The picture's top-left pixel, faded to 96, sits up-left of the pointer by the held point
    // (outside the arrow).
    gool::bitmap* m = as_bitmap(move);
    point corner{hot.x - r.held.x, hot.y - r.held.y};
    gool::argb at = m->row(corner.y + 49)[corner.x + 99];
    EXPECT_TRUE(near(at, 0x60600000u)) << std::hex << at;
  }
}

TEST_F(drag_images, TheThreeImagesAsPictures) {
  mswin::window* w = window();
  tool::handle<gool::bitmap> d = red_picture({100, 50});
  point hot{10, 10};
  tool::handle<gool::image> move, copy, none;
  w->make_drag_images(d.ptr(), hot, move, copy, none);
  const std::string dir = std::string(LX_SOURCE_DIR) + "/tests/mswin/pictures/";
  const std::pair<const char*, gool::bitmap*> pictures[] = {
      {"drag_move", as_bitmap(move)}, {"drag_copy", as_bitmap(copy)}, {"drag_no_drop", as_bitmap(none)}};
  for (auto [name, b] : pictures) {
    ASSERT_TRUE(b) << name;
    EXPECT_TRUE(gool_test::picture_matches_file(picture_of(*b), dir + name + ".png", name));
  }
  // The signs' top-left corner is the arrow's centre: (10 + 6, 10 + 10); the copy sign has its dark
  // border there, the move image only the faded picture.
  EXPECT_TRUE(near(as_bitmap(copy)->row(21)[17], 0xFF282828u));
  EXPECT_TRUE(near(as_bitmap(move)->row(21)[17], 0x60600000u));
}

TEST_F(drag_images, WithoutAnArrowTheViewsImagesAreUsed) {
  gool::bitmap::arrow_driver = no_arrow;
  mswin::window* w = window();
  tool::handle<gool::bitmap> d = red_picture({100, 50});
  point hot{10, 10};
  tool::handle<gool::image> move, copy, none;
  w->make_drag_images(d.ptr(), hot, move, copy, none);
  EXPECT_EQ(move.ptr(), d.ptr());
  EXPECT_EQ(copy.ptr(), d.ptr());
  EXPECT_EQ(none.ptr(), d.ptr());
  EXPECT_EQ(hot, (point{10, 10}));
}

TEST_F(drag_images, AMissingSignLeavesTheArrowAlone) {
  html::set_engine_archive_lookup(&without_signs);
  mswin::window* w = window();
  tool::handle<gool::bitmap> d = red_picture({100, 50});
  point hot{10, 10};
  tool::handle<gool::image> move, copy, none;
  w->make_drag_images(d.ptr(), hot, move, copy, none);
  gool::bitmap* m = as_bitmap(move);
  ASSERT_TRUE(m);
  for (gool::bitmap* b : {as_bitmap(copy), as_bitmap(none)}) {
    ASSERT_TRUE(b);
    ASSERT_EQ(b->pixel_count(), m->pixel_count());
    EXPECT_TRUE(std::equal(b->pixels(), b->pixels() + b->pixel_count(), m->pixels()));
  }
}

}  // namespace
