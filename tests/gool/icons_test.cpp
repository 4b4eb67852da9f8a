// Conversions for the window layer: cursor values in straight alpha, clipboard sections, the
// headless arrow cursor, and file icons from the icon theme.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "gool/application.h"
#include "gool/bitmap.h"
#include "gool/cursor.h"
#include "gool/file_icon_list.h"
#include "gool/graphics.h"
#include "gool/image.h"
#include "gool/path_image.h"
#include "pal/cursor.h"
#include "pal/dib_section.h"
#include "pal/display.h"

namespace gool {
namespace {

using tool::handle;

TEST(Icons, CursorValuesHoldStraightAlpha) {
  handle<bitmap> b(new bitmap({3, 1}, true));
  b->pixels()[0] = make_pixel(128, 64, 64, 64);
  b->pixels()[1] = 0;
  b->pixels()[2] = make_pixel(200, 10, 10, 200);  // 200 * 256 / 200 = 256, capped at 255
  pal::cursor_value v = b->create_hicon({2, 0});
  ASSERT_EQ(v.pixels.size(), 3u);
  EXPECT_EQ(v.pixels[0], make_pixel(128, 128, 128, 128));
  EXPECT_EQ(v.pixels[1], 0u);
  EXPECT_EQ(v.pixels[2], make_pixel(200, 12, 12, 255));
  EXPECT_EQ(v.hot_x, 2);
  EXPECT_EQ(v.width, 3);
  // Cursors from bitmaps go the same way.
  handle<cursor> c = cursor::from_bitmap(*b, {1, 0}, "u");
  EXPECT_EQ(c->value.pixels, v.pixels);
  EXPECT_EQ(c->value.hot_x, 1);
}

// A picture that is not a bitmap: it draws a half-transparent red bitmap over its area.
struct drawn_picture : image {
  handle<bitmap> paint{new bitmap({2, 2}, true)};
  drawn_picture() { paint->fill(make_pixel(128, 255, 0, 0)); }
  handle<bitmap> to_bitmap(const void*, geom::point_t<int>) override { return nullptr; }
  geom::point_t<int> size() const override { return {2, 2}; }
  void draw(graphics& g, geom::rect_t<float> d, geom::rect_t<int> s, uint8_t opacity) override {
    paint->draw(g, d, s, opacity);
  }
};

TEST(Icons, ClipboardSections) {
  handle<bitmap> b(new bitmap({2, 1}, true));
  b->pixels()[0] = make_pixel(128, 100, 50, 0);
  b->pixels()[1] = make_pixel(255, 1, 2, 3);
  auto dib = bitmap::to_clipboard_dib(*b);
  ASSERT_TRUE(dib);
  EXPECT_EQ(dib->width(), 2);
  const uint32_t* words = reinterpret_cast<const uint32_t*>(dib->bits());
  EXPECT_EQ(words[0], make_pixel(128, 100, 50, 0));  // premultiplied, unchanged
  EXPECT_EQ(words[1], make_pixel(255, 1, 2, 3));

  // Drawn through the application's bitmap surface over opaque black.
  ASSERT_TRUE(path_image::default_application()) << "the backend application is linked in";
  drawn_picture picture;
  auto drawn = bitmap::to_clipboard_dib(picture);
  ASSERT_TRUE(drawn);
  words = reinterpret_cast<const uint32_t*>(drawn->bits());
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(pixel_alpha(words[i]), 255u) << i;
    EXPECT_NEAR(int(pixel_red(words[i])), 128, 1) << i;
    EXPECT_EQ(pixel_green(words[i]), 0u) << i;
  }
}

TEST(Icons, HeadlessArrowCursor) {
  geom::point_t<int> hot{-1, -1};
  handle<bitmap> arrow = bitmap::from_arrow_cursor(hot);
  ASSERT_TRUE(arrow);
  EXPECT_EQ(hot, (geom::point_t<int>{1, 1}));
  EXPECT_EQ(arrow->size(), (geom::point_t<int>{32, 32}));
  EXPECT_EQ(arrow->row(1)[1], 0xFF000000u);  // the outline at the tip
  EXPECT_EQ(arrow->row(0)[0], 0u);
  EXPECT_EQ(arrow->row(5)[2], 0xFFFFFFFFu);  // the white fill
}

// A display with a cursor theme whose "default" cursor is two pixels, or none.
class themed_display : public pal::display_driver {
 public:
  pal::display_resolution resolution() override { return {96, 96}; }
  uint32_t sys_color(int) override { return 0; }
  bool has_cursor_theme() override { return true; }
  bool theme_cursor(const char* name, pal::cursor_value& out) override {
    asked.push_back(name);
    if (!has_arrow) return false;
    out.width = 2, out.height = 1, out.hot_x = 1, out.hot_y = 0;
    out.pixels = {0x80FF0000u, 0xFF00FF00u};
    return true;
  }
  bool has_arrow = true;
  std::vector<std::string> asked;
};

TEST(Icons, TheArrowComesFromTheDesktopCursorThemeWhenThereIsOne) {
  themed_display themed;
  pal::set_display(&themed);
  geom::point_t<int> hot{-1, -1};
  handle<bitmap> arrow = bitmap::from_arrow_cursor(hot);
  themed.has_arrow = false;
  geom::point_t<int> none_hot{-1, -1};
  handle<bitmap> none = bitmap::from_arrow_cursor(none_hot);
  pal::set_display(nullptr);
  ASSERT_TRUE(arrow);
  EXPECT_EQ(arrow->size(), (geom::point_t<int>{2, 1}));
  EXPECT_EQ(hot, (geom::point_t<int>{1, 0}));
  EXPECT_EQ(arrow->row(0)[0], 0x80800000u);  // premultiplied
  EXPECT_EQ(arrow->row(0)[1], 0xFF00FF00u);
  EXPECT_FALSE(none);  // the theme has no picture: no arrow, not the built-in one
  EXPECT_EQ(themed.asked, (std::vector<std::string>{"default", "default"}));
}

std::vector<uint8_t> file_bytes(const char* path) {
  std::ifstream f(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), {});
}

// The theme's own picture decoded by the engine's PNG reader.
handle<bitmap> theme_picture(const char* path) {
  std::vector<uint8_t> bytes = file_bytes(path);
  handle<image> img = image::create_from_bytes(tool::bytes(bytes.data(), bytes.size()), "t");
  return img && img->is_bitmap() ? handle<bitmap>(static_cast<bitmap*>(img.ptr())) : nullptr;
}

struct open_list : icon::file_icon_list {
  using icon::file_icon_list::file_icon_list;
  using icon::file_icon_list::make;
};

void expect_same(bitmap* a, bitmap* b, const char* what) {
  ASSERT_TRUE(a && b) << what;
  ASSERT_EQ(a->size(), b->size()) << what;
  int differ = 0;
  for (size_t i = 0; i < a->pixel_count(); ++i) differ += a->pixels()[i] != b->pixels()[i];
  EXPECT_EQ(differ, 0) << what;
}

TEST(Icons, FileIconsFromTheTheme) {
  open_list small(1);
  handle<bitmap> png = small.get(u"x.png", false);
  ASSERT_TRUE(png);
  EXPECT_EQ(png->url, "x.png");
  expect_same(png.ptr(), theme_picture("/usr/share/icons/Adwaita/16x16/mimetypes/image-x-generic.png").ptr(),
              "x.png");
  EXPECT_EQ(small.get(u"x.png", false).ptr(), png.ptr());  // kept by name
  handle<bitmap> in_folder = small.get(u"pics/y.png", false);
  ASSERT_TRUE(in_folder);
  EXPECT_EQ(in_folder->url, "pics/y.png");

  // The folder content type's own icon.
  handle<bitmap> folder = theme_picture("/usr/share/icons/Adwaita/16x16/mimetypes/inode-directory.png");
  expect_same(small.get(u".", false).ptr(), folder.ptr(), "\".\"");
  expect_same(small.get(u"..", false).ptr(), folder.ptr(), "\"..\"");
  char dir[] = "/tmp/iconsXXXXXX";
  ASSERT_TRUE(mkdtemp(dir));
  std::u16string wide(dir, dir + sizeof dir - 1);
  expect_same(small.get(tool::wchars(wide.data(), wide.size()), true).ptr(), folder.ptr(), "real folder");
  rmdir(dir);

  // An unknown name still gets the generic icon; a missing real file falls back to its name.
  EXPECT_TRUE(small.get(u"zz.unknown-extension", false));
  expect_same(small.get(u"/no/such/file.png", true).ptr(), png.ptr(), "missing real file");

  open_list jumbo(4);
  handle<bitmap> big = jumbo.get(u"x.png", false);
  ASSERT_TRUE(big);
  EXPECT_EQ(big->size(), (geom::point_t<int>{256, 256}));
}

}  // namespace
}  // namespace gool
