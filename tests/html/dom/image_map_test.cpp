// Image maps built from their parts: cell rectangles plain, mirrored and transposed, sources chosen
// by the thread's resolution, and fragments that read, draw and filter their cell of the source.
#include "html/dom/image_map.h"

#include <gtest/gtest.h>

#include "gool/bitmap.h"
#include "gool/resolution.h"
#include "tests/gool/recording_graphics.h"

namespace html {
namespace {

using gool::argb;
using gool::make_pixel;
using tool::handle;
using rect = gool::geom::rect_t<int>;

// A w x h source whose pixel (x, y) is red x, green y, opaque.
handle<gool::bitmap> coordinates(int w, int h) {
  handle<gool::bitmap> b(new gool::bitmap({w, h}, false));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) b->row(y)[x] = make_pixel(255, uint32_t(x), uint32_t(y), 0);
  return b;
}

struct fixed_resolution : gool::resolution_provider {
  int ppi;
  explicit fixed_resolution(int p) : ppi(p) {}
  void set_pixels_per_inch(gool::geom::point_t<int> p) override { ppi = p.x; }
  gool::geom::point_t<int> pixels_per_inch() override { return {ppi, ppi}; }
  void refresh_pixels_per_inch() override {}
  bool px_as_dip() override { return false; }
  int system_metric(int) override { return 0; }
  gool::geom::point_t<int> viewport_size() override { return {}; }
};

// 4 columns, 2 rows over a 64 x 32 source; cells "b" (column 1, row 0), "wide" (columns 0-1,
// row 0) and the whole grid under the empty name.
handle<image_map> four_by_two(gool::image* source) {
  handle<image_map> m(new image_map());
  m->columns = 4;
  m->rows = 2;
  image_map::source_rec s;
  s.ref.base = source;
  m->sources.push(s);
  m->cells.value_at(m->find(u"b", true)) = rect(1, 0, 1, 0);
  m->cells.value_at(m->find(u"wide", true)) = rect(0, 0, 1, 0);
  m->cells.value_at(m->find(u"", true)) = rect(0, 0, 3, 1);
  return m;
}

argb corner(gool::image& img) {
  argb c = 0;
  EXPECT_TRUE(img.solid_color(rect(0, 0, 0, 0), c));
  return c;
}

TEST(ImageMap, CellRectangles) {
  handle<image_map> m = four_by_two(coordinates(64, 32).ptr());
  const struct {
    const char16_t* name;
    int32_t orientation;
    rect want;
  } cases[] = {
      {u"b", cell_as_drawn, rect(16, 0, 31, 15)},
      {u"b", cell_mirrored, rect(32, 0, 47, 15)},
      {u"wide", cell_mirrored, rect(32, 0, 63, 15)},
      // Against the transposed 32 x 64 source: cells 16 x 16, column and row exchanged.
      {u"b", cell_transposed, rect(0, 16, 15, 31)},
      {u"", cell_as_drawn, rect(0, 0, 63, 31)},
      {u"missing", cell_as_drawn, rect(0, 0, -1, -1)},
  };
  for (const auto& c : cases)
    EXPECT_EQ(m->cell_rect(c.name, c.orientation), c.want) << tool::string(tool::wstring(c.name)).c_str()
                                                           << " " << c.orientation;
  EXPECT_EQ(m->find(u"missing", false), -1);
  EXPECT_EQ(m->find(u"b", false), 0);

  // A cell size of 0, or no source, gives the empty rectangle.
  m->columns = 100;
  EXPECT_TRUE(m->cell_rect(u"b", cell_as_drawn).empty());
  handle<image_map> empty(new image_map());
  empty->cells.value_at(empty->find(u"b", true)) = rect(0, 0, 0, 0);
  EXPECT_TRUE(empty->cell_rect(u"b", cell_as_drawn).empty());
  EXPECT_FALSE(empty->is_valid());
  EXPECT_EQ(empty->size(), (gool::geom::point_t<int>{}));
}

TEST(ImageMap, FragmentsReadTheirCell) {
  handle<image_map> m = four_by_two(coordinates(64, 32).ptr());
  image_map_fragment plain(m.ptr(), u"b");
  EXPECT_TRUE(plain.is_valid());
  EXPECT_EQ(plain.size(), (gool::geom::point_t<int>{16, 16}));
  EXPECT_EQ(corner(plain), make_pixel(255, 16, 0, 0));

  // Mirrored: pixel 32 of the mirrored source is pixel 31 of the original.
  handle<gool::image> mirrored = plain.mirrored();
  EXPECT_EQ(corner(*mirrored), make_pixel(255, 31, 0, 0));
  handle<gool::image> twice = mirrored->mirrored();
  EXPECT_EQ(static_cast<image_map_fragment&>(*twice).orientation, cell_mirrored);  // not plain again

  // Transposed: pixel (0, 16) of the transposed source is (16, 0) of the original.
  handle<gool::image> transposed = plain.transposed();
  EXPECT_EQ(transposed->size(), (gool::geom::point_t<int>{16, 16}));
  EXPECT_EQ(corner(*transposed), make_pixel(255, 16, 0, 0));
  argb c = 0;
  EXPECT_TRUE(transposed->solid_color(rect(3, 0, 3, 0), c));
  EXPECT_EQ(c, make_pixel(255, 16, 3, 0));

  image_map_fragment missing(m.ptr(), u"nope");
  EXPECT_FALSE(missing.is_valid());
  EXPECT_EQ(missing.size(), (gool::geom::point_t<int>{}));
  EXPECT_FALSE(missing.solid_color(rect(0, 0, 0, 0), c));
  image_map_fragment whole(m.ptr(), u"");
  EXPECT_EQ(whole.size(), (gool::geom::point_t<int>{64, 32}));

  // Drawing puts the cell's pixels at the destination.
  gool_test::recording_graphics g(16, 16);
  plain.draw_pixels(g, rect(0, 0, 15, 15), rect(0, 0, 15, 15), 255);
  EXPECT_EQ(g.pixels[0], make_pixel(255, 16, 0, 0));
  EXPECT_EQ(g.pixels[15 * 16 + 15], make_pixel(255, 31, 15, 0));
}

// Sets every pixel's blue byte.
struct set_blue : gool::image_filter {
  int kind() const override { return 99; }
  handle<gool::image_filter> clone() const override { return new set_blue(); }
  bool equals(const gool::image_filter&) const override { return true; }
  uint32_t hash() const override { return 0; }
  void apply(gool::bitmap& b) const override {
    for (size_t i = 0; i < b.pixel_count(); ++i) b.pixels()[i] = (b.pixels()[i] & ~0xFFu) | 200;
  }
  void print(tool::stream_o<char16_t>&) const override {}
};

TEST(ImageMap, FilteredFragmentsCarryTheChain) {
  handle<gool::bitmap> src = coordinates(64, 32);
  handle<image_map> m = four_by_two(src.ptr());
  handle<gool::image_filter> chain(new set_blue());
  handle<gool::image> f = image_map_fragment(m.ptr(), u"b", nullptr, cell_mirrored).filtered(chain.ptr());
  auto* frag = static_cast<image_map_fragment*>(f.ptr());
  EXPECT_EQ(frag->chain.ptr(), chain.ptr());
  EXPECT_EQ(frag->orientation, cell_mirrored);
  EXPECT_EQ(corner(*f), make_pixel(255, 31, 0, 200));
  EXPECT_EQ(src->row(0)[31], make_pixel(255, 31, 0, 0));  // the source itself is unchanged
}

TEST(ImageMap, SourceByResolution) {
  handle<gool::bitmap> low = coordinates(8, 8), high = coordinates(16, 16);
  handle<image_map> m(new image_map());
  image_map::source_rec a, b;
  a.ref.base = low.ptr();
  a.limit = 96;
  b.ref.base = high.ptr();
  b.limit = 192;
  m->sources.push(a);
  m->sources.push(b);
  const struct {
    int ppi;
    gool::image* want;
  } cases[] = {{72, low.ptr()}, {96, low.ptr()}, {120, high.ptr()}, {240, high.ptr()}};
  for (const auto& c : cases) {
    fixed_resolution r(c.ppi);
    gool::resolution_provider* before = gool::set_current_resolution_provider(&r);
    EXPECT_EQ(m->source_picture(), c.want) << c.ppi;
    EXPECT_EQ(m->size(), c.want->size()) << c.ppi;
    gool::set_current_resolution_provider(before);
  }
}

}  // namespace
}  // namespace html
