// Pages painted by the page renderer and checked at chosen pixels: a backdrop filter blurs what is
// already painted behind the element (positioned siblings included) inside its rotated or rounded
// shape, outlines inside a filtered body are filtered with it, and the line breaks of preserved
// white space draw nothing.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "gool/d2d/application.h"
#include "tools/page_render.h"

namespace {

gool::application* app() {
  static tool::handle<d2d::application> a = d2d::create_application();
  return a.ptr();
}

struct painted {
  png_io::picture picture;
  explicit painted(const std::string& name, const std::string& css, const std::string& body, int w, int h) {
    const std::string path = ::testing::TempDir() + name + ".html";
    std::ofstream(path, std::ios::binary) << "<html><head><style>html, body { margin: 0; background: white } " << css
                                          << "</style></head><body>" << body << "</body></html>";
    page_render::options opts;
    opts.width = w;
    opts.height = h;
    page_render::result r;
    EXPECT_TRUE(page_render::render(app(), path, opts, r)) << r.error;
    picture = r.picture;
  }
  uint32_t at(int x, int y) const {
    if (x < 0 || y < 0 || x >= picture.width || y >= picture.height) return 0;
    return picture.pixels[size_t(y) * size_t(picture.width) + size_t(x)];
  }
  // The channel (0 blue, 1 green, 2 red) of a pixel.
  int channel(int x, int y, int c) const { return int((at(x, y) >> (8 * c)) & 0xFF); }
};

// Each channel within 2 of the expected pixel's.
bool near(uint32_t p, uint32_t expected) {
  for (int shift = 0; shift < 32; shift += 8)
    if (std::abs(int((p >> shift) & 0xFF) - int((expected >> shift) & 0xFF)) > 2) return false;
  return true;
}

bool grey(uint32_t p, int tolerance = 2) {
  const int b = int(p & 0xFF), g = int((p >> 8) & 0xFF), r = int((p >> 16) & 0xFF);
  return std::abs(r - g) <= tolerance && std::abs(g - b) <= tolerance;
}

// Black on the left half of the page, white on the right, drawn by a positioned element (which the
// body does not paint itself); the glass box straddles the edge at x = 100.
const char* halves =
    "#dark { position: absolute; left: 0; top: 0; width: 100px; height: 120px; background: black }"
    "#glass { position: absolute; left: 60px; top: 20px; width: 80px; height: 80px; backdrop-filter: blur(4px) }";

TEST(PaintedPixels, ABackdropBlursWhatIsPaintedBehindInsideTheElement) {
  struct row {
    const char* name;
    const char* glass;
    bool above_is_outside;  // (98, 10) and (101, 10) lie outside the shape
  } rows[] = {
      {"square", "", true},
      {"rounded", "#glass { border-radius: 30px }", true},
      {"turned", "#glass { transform: rotate(45deg) }", false},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    painted p(std::string("backdrop_") + r.name, std::string(halves) + r.glass,
              "<div id=dark></div><div id=glass></div>", 200, 120);
    ASSERT_EQ(p.picture.width, 200);
    // At the edge inside the box: a mix of both halves. Away from it: each half as it was.
    for (int x : {98, 101}) {
      EXPECT_GT(p.channel(x, 60, 1), 40) << x;
      EXPECT_LT(p.channel(x, 60, 1), 215) << x;
      EXPECT_TRUE(grey(p.at(x, 60))) << x;
    }
    EXPECT_TRUE(near(p.at(80, 60), 0xFF000000u));
    EXPECT_TRUE(near(p.at(120, 60), 0xFFFFFFFFu));
    if (!r.above_is_outside) continue;
    // Next to the edge outside the shape nothing changes.
    EXPECT_EQ(p.at(98, 10), 0xFF000000u);
    EXPECT_EQ(p.at(101, 10), 0xFFFFFFFFu);
  }
  // The shapes cut the blur: the corner of the rounded box and of the turned box's bounds.
  painted rounded("backdrop_corner", std::string(halves) + "#glass { border-radius: 30px; left: 85px }",
                  "<div id=dark></div><div id=glass></div>", 200, 120);
  EXPECT_EQ(rounded.at(99, 21), 0xFF000000u);
  EXPECT_EQ(rounded.at(100, 21), 0xFFFFFFFFu);
  EXPECT_FALSE(rounded.at(99, 60) == 0xFF000000u);
  painted turned("backdrop_turned", std::string(halves) + "#glass { left: 85px; transform: rotate(45deg) }",
                 "<div id=dark></div><div id=glass></div>", 200, 120);
  EXPECT_EQ(turned.at(99, 10), 0xFF000000u);
  EXPECT_EQ(turned.at(100, 10), 0xFFFFFFFFu);
  EXPECT_FALSE(turned.at(99, 60) == 0xFF000000u);
}

TEST(PaintedPixels, TheElementsBackgroundLiesOverItsBackdrop) {
  painted p("backdrop_tinted", std::string(halves) + "#glass { background: rgba(255, 0, 0, 0.5) }",
            "<div id=dark></div><div id=glass></div>", 200, 120);
  // Half red over black and over white; the blurred edge between them.
  EXPECT_NEAR(p.channel(80, 60, 2), 128, 2);
  EXPECT_NEAR(p.channel(80, 60, 1), 0, 2);
  EXPECT_NEAR(p.channel(120, 60, 2), 255, 2);
  EXPECT_NEAR(p.channel(120, 60, 1), 127, 2);
  EXPECT_GT(p.channel(98, 60, 1), 20);
}

TEST(PaintedPixels, OutlinesInsideAFilteredBodyAreFiltered) {
  painted p("filtered_outline", "body { filter: grayscale(1) } #o { margin: 20px; width: 60px; height: 20px; "
            "outline: 4px solid red; background: blue }",
            "<div id=o></div>", 120, 80);
  // The outline's band and the box inside it, both grey.
  for (int x : {17, 50, 79}) {
    EXPECT_FALSE(p.at(x, 18) == 0xFFFFFFFFu) << x;
    EXPECT_TRUE(grey(p.at(x, 18))) << x;
  }
  EXPECT_TRUE(grey(p.at(50, 30)));
}

TEST(PaintedPixels, PreservedLineBreaksDrawNothing) {
  // "ab" ends its line with a line feed; where a box glyph would follow it the row stays white.
  painted p("pre_breaks", "pre { margin: 0; font: 16px 'DejaVu Sans'; white-space: pre }",
            "<pre>ab\ncd\r\nef\u2028gh</pre>", 120, 80);
  int ink = 0;
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 120; ++x) {
      if (p.at(x, y) == 0xFFFFFFFFu) continue;
      ++ink;
      EXPECT_LT(x, 24) << "ink right of the two letters at " << x << "," << y;
    }
  EXPECT_GT(ink, 0);
}

}  // namespace
