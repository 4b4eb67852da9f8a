// Pictures of the GDI+ surface: scenes both backends draw alike, compared with the Direct2D
// picture (every pixel within 2 per channel; pixels on an antialiased edge, where the Direct2D
// picture's 3 × 3 neighbourhood is not uniform, within 24), and the GDI+ backend's own drawing
// against reference pictures.
#include <cstdlib>
#include <string>

#include "tests/gool/picture_check.h"

namespace {

int channel_gap(uint32_t a, uint32_t b) {
  int gap = 0;
  for (int shift = 0; shift < 32; shift += 8)
    gap = std::max(gap, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
  return gap;
}

::testing::AssertionResult like_d2d(const std::string& name) {
  const scenes::scene* mine = scenes::find(name);
  const scenes::scene* theirs = scenes::find(name + "_d2d");
  if (!mine || !theirs) return ::testing::AssertionFailure() << "no scene " << name;
  const png_io::picture a = mine->draw(), b = theirs->draw();
  if (a.width != b.width || a.height != b.height) return ::testing::AssertionFailure() << "sizes differ";
  int bad = 0, edges = 0;
  png_io::picture diff = a;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x) {
      const size_t i = size_t(y) * size_t(a.width) + size_t(x);
      bool uniform = true;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          const int nx = x + dx, ny = y + dy;
          if (nx >= 0 && ny >= 0 && nx < a.width && ny < a.height)
            uniform = uniform && b.pixels[size_t(ny) * size_t(a.width) + size_t(nx)] == b.pixels[i];
        }
      edges += !uniform;
      const bool ok = channel_gap(a.pixels[i], b.pixels[i]) <= (uniform ? 2 : 24);
      diff.pixels[i] = ok ? 0xFFC0C0C0u : 0xFFFF0000u;
      bad += !ok;
    }
  if (bad == 0 && edges > 0) return ::testing::AssertionSuccess();
  png_io::write(name + ".actual.png", a);
  png_io::write(name + "_d2d.actual.png", b);
  png_io::write(name + ".diff.png", diff);
  return ::testing::AssertionFailure() << name << ": " << bad << " pixels differ from Direct2D ("
                                       << edges << " edge pixels); wrote the pictures";
}

TEST(gdi_pictures, fills_and_gradients_as_direct2d) { EXPECT_TRUE(like_d2d("gdi_agree_gradients")); }
TEST(gdi_pictures, clips_and_layers_as_direct2d) { EXPECT_TRUE(like_d2d("gdi_agree_layers")); }
TEST(gdi_pictures, strokes) { EXPECT_TRUE(gool_test::picture_matches("gdi_strokes")); }
TEST(gdi_pictures, shapes) { EXPECT_TRUE(gool_test::picture_matches("gdi_shapes")); }

}  // namespace
