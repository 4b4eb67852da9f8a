// Deep trees through the whole paint entry: pages nested 256 levels deep and 100,000 levels deep
// with one outline are rendered as render_page renders them, without a crash or a sanitizer
// report, and what lies above the layout's depth limit is painted.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "gool/d2d/application.h"
#include "tools/page_render.h"

namespace {

gool::application* app() {
  static tool::handle<d2d::application> a = d2d::create_application();
  return a.ptr();
}

// `levels` nested divs, each 1 pixel in from its parent, the outermost blue; `outlined` is the
// level (1 just inside the outermost, levels − 1 innermost) given a red outline.
std::string nested_page(int levels, int outlined) {
  std::string page =
      "<html><head><style>html, body { margin: 0; background: white } div { padding: 1px 0 0 1px }"
      " #outer { background: #2040c0; margin: 10px; height: 100px } #lined { outline: 3px solid red }"
      "</style></head><body>";
  for (int i = 0; i < levels; ++i) page += i == 0 ? "<div id=outer>" : i == outlined ? "<div id=lined>" : "<div>";
  page += "deep";
  for (int i = 0; i < levels; ++i) page += "</div>";
  return page + "</body></html>";
}

uint32_t pixel(const png_io::picture& p, int x, int y) { return p.pixels[size_t(y) * size_t(p.width) + size_t(x)]; }

TEST(DeepPagePaint, NestedPagesPaintWithoutCrashing) {
  struct deep_case {
    const char* name;
    int levels, outlined;
    bool outline_shows;  // the outlined level lies above the layout's depth limit
  } cases[] = {
      {"256 levels, innermost outlined", 256, 255, false},
      // The outline pass starts at the body and would walk every level below the outlined one.
      {"100,000 levels, outermost outlined", 100000, 1, true},
  };
  for (const deep_case& c : cases) {
    const std::string path = ::testing::TempDir() + "deep_page.html";
    std::ofstream(path, std::ios::binary) << nested_page(c.levels, c.outlined);
    page_render::options opts;
    opts.width = 200;
    opts.height = 140;
    page_render::result r;
    ASSERT_TRUE(page_render::render(app(), path, opts, r)) << c.name << ": " << r.error;
    // The outermost box's blue fills its inside, away from the nested boxes' edges.
    EXPECT_EQ(pixel(r.picture, 150, 100) & 0xFFFFFFu, 0x2040C0u) << c.name;
    EXPECT_EQ(pixel(r.picture, 5, 5) & 0xFFFFFFu, 0xFFFFFFu) << c.name;
    // The red outline of the box just inside the outermost one, 3 pixels left of its edge at 11.
    if (c.outline_shows) {
      EXPECT_EQ(pixel(r.picture, 9, 40) & 0xFFFFFFu, 0xFF0000u) << c.name;
    }
  }
}

}  // namespace
