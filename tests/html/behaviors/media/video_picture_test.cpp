// A video element showing a streamed colour-bar pattern below a caption child, painted on the
// offscreen view and compared with its reference picture.
#include "tests/gool/picture_compare.h"
#include "tests/html/behaviors/media/video_page.h"

namespace {

using namespace video_test;

// Eight bars (white, yellow, cyan, green, magenta, red, blue, black) as a YUV420 frame through the
// BT.601 studio-range forward matrix.
std::vector<uint8_t> colour_bars(int w, int h) {
  static const int bars[8][3] = {{255, 255, 255}, {255, 255, 0}, {0, 255, 255}, {0, 255, 0},
                                 {255, 0, 255},   {255, 0, 0},   {0, 0, 255},   {0, 0, 0}};
  auto bar_at = [&](int x) { return bars[x * 8 / w]; };
  std::vector<uint8_t> out(size_t(w) * h * 3 / 2);
  uint8_t* u = out.data() + w * h;
  uint8_t* v = u + w * h / 4;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const int* c = bar_at(x);
      out[size_t(y) * w + x] = uint8_t(16 + (65.738 * c[0] + 129.057 * c[1] + 25.064 * c[2]) / 256 + 0.5);
      if (y % 2 == 0 && x % 2 == 0) {
        u[(y / 2) * (w / 2) + x / 2] = uint8_t(128 + (-37.945 * c[0] - 74.494 * c[1] + 112.439 * c[2]) / 256 + 0.5);
        v[(y / 2) * (w / 2) + x / 2] = uint8_t(128 + (112.439 * c[0] - 94.154 * c[1] - 18.285 * c[2]) / 256 + 0.5);
      }
    }
  return out;
}

TEST(VideoPicture, StreamedBarsBelowACaption) {
  video_page p(
      "<div style='background: #888; padding: 10px; width: 160px'>"
      "<video id=v style='behavior: test-producer video; display: block; width: 160px; height: 120px;"
      " background: #333'>"
      "<div style='position: relative; top: 92px; background: rgba(0,0,0,0.6); color: white; font: bold 14px sans-serif;"
      " text-align: center'>Caption</div></video></div>");
  auto* d = p.destination("v");
  ASSERT_NE(d, nullptr);
  ASSERT_TRUE(d->start_streaming(64, 48, 2, nullptr));
  auto frame = colour_bars(64, 48);
  ASSERT_TRUE(d->render_frame(frame.data(), uint32_t(frame.size())));
  p.take_events();
  p.lay();
  ASSERT_TRUE(p.view->paint());
  gool::bitmap* shot = p.view->picture();
  ASSERT_NE(shot, nullptr);
  png_io::picture actual;
  actual.width = shot->width;
  actual.height = shot->height;
  actual.pixels.assign(shot->pixels(), shot->pixels() + size_t(shot->width) * shot->height);
  EXPECT_TRUE(gool_test::picture_matches_file(
      actual, std::string(LX_SOURCE_DIR) + "/tests/html/behaviors/media/pictures/video_caption.png", "video_caption"));
}

}  // namespace
