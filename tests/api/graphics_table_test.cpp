// The graphics table over the process's application: images made, copied, saved and loaded, the
// colour byte order, paths stroked or filled by mode, clip layers, coordinate conversion, painting
// into an image, and values wrapping the objects.
#include "api/graphics_table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "gool/bitmap.h"
#include "gool/graphics.h"
#include "mswin/application.h"
#include "tool/value.h"

namespace {

const VelkinGraphicsApi& gx() { return *api::graphics_api(); }

class GraphicsTable : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(mswin::application::instance()); }
  void TearDown() override {
    for (HIMG img : made) gx().image_release(img);
  }
  HIMG image(uint32_t w, uint32_t h) {
    HIMG img = nullptr;
    EXPECT_EQ(gx().image_create(&img, w, h, 1), 0u);
    made.push_back(img);
    return img;
  }
  // The premultiplied pixels row by row, through the raw encoding.
  std::vector<uint32_t> pixels(HIMG img) {
    std::vector<uint32_t> out;
    EXPECT_EQ(gx().image_save(img, collect_words, &out, IMAGE_RAW, 0), 0u);
    return out;
  }
  static void collect_words(void* param, const uint8_t* bytes, uint32_t length) {
    auto* out = static_cast<std::vector<uint32_t>*>(param);
    out->resize(length / 4);
    std::memcpy(out->data(), bytes, length);
  }
  std::vector<HIMG> made;
};

void collect_bytes(void* param, const uint8_t* bytes, uint32_t length) {
  static_cast<std::string*>(param)->assign(reinterpret_cast<const char*>(bytes), length);
}

template <typename F>
struct painter_of {
  F body;
  static void paint(void* param, HGFX g, uint32_t w, uint32_t h) { static_cast<painter_of*>(param)->body(g, w, h); }
};
template <typename F>
GRAPHICS_RESULT paint(HIMG img, F body) {
  painter_of<F> p{body};
  return gx().image_paint(img, painter_of<F>::paint, &p);
}

TEST_F(GraphicsTable, ImageSizesAndTheWidePixelCount) {
  HIMG img = nullptr;
  EXPECT_EQ(gx().image_create(&img, 0, 10, 1), 1u);
  EXPECT_EQ(gx().image_create(&img, 16385, 1, 1), 0xFFFFFFFFu);  // past the maximum side
  // 65,536 x 65,536 pixels: 2^34 bytes, which 32 bits would count as 0; refused before any copy.
  uint8_t one_pixel[4] = {};
  EXPECT_EQ(gx().image_create_from_pixmap(&img, 65536, 65536, 1, one_pixel), 0xFFFFFFFFu);
  EXPECT_EQ(gx().image_create_from_pixmap(&img, 2, 2, 1, nullptr), 1u);
  EXPECT_EQ(img, nullptr);
  EXPECT_EQ(gx().reserved_10(), 3u);
}

TEST_F(GraphicsTable, PixmapCopyAndEncodings) {
  const uint32_t source[4] = {0xFF0000FFu, 0xFF00FF00u, 0xFFFF0000u, 0x80808080u};
  HIMG img = nullptr;
  ASSERT_EQ(gx().image_create_from_pixmap(&img, 2, 2, 1, reinterpret_cast<const uint8_t*>(source)), 0u);
  made.push_back(img);
  EXPECT_EQ(pixels(img), std::vector<uint32_t>(source, source + 4));
  uint32_t w = 0, h = 0;
  VBOOL alpha = 0;
  ASSERT_EQ(gx().image_get_info(img, &w, &h, &alpha), 0u);
  EXPECT_EQ(w * 10 + h, 22u);
  EXPECT_EQ(alpha, 1u);

  struct row {
    uint32_t encoding;
    std::string magic;
  };
  const row rows[] = {{IMAGE_PNG, "\x89PNG"}, {IMAGE_JPEG, "\xFF\xD8"}, {IMAGE_WEBP, "RIFF"}};
  for (const row& r : rows) {
    std::string bytes;
    ASSERT_EQ(gx().image_save(img, collect_bytes, &bytes, r.encoding, 80), 0u) << r.encoding;
    EXPECT_EQ(bytes.substr(0, r.magic.size()), r.magic) << r.encoding;
    HIMG back = nullptr;
    ASSERT_EQ(gx().image_load(reinterpret_cast<const uint8_t*>(bytes.data()), uint32_t(bytes.size()), &back), 0u);
    made.push_back(back);
    ASSERT_EQ(gx().image_get_info(back, &w, &h, &alpha), 0u);
    EXPECT_EQ(w * 10 + h, 22u) << r.encoding;
  }
  std::string none;
  EXPECT_EQ(gx().image_save(img, collect_bytes, &none, 4, 80), 1u);
  HIMG junk = nullptr;
  const uint8_t garbage[16] = {1, 2, 3};
  EXPECT_EQ(gx().image_load(garbage, 16, &junk), 0xFFFFFFFFu);
  EXPECT_EQ(junk, nullptr);
}

TEST_F(GraphicsTable, ColoursChangeRedAndBlueForTheSurface) {
  EXPECT_EQ(gx().rgba(255, 0, 0, 255), 0xFF0000FFu);
  HIMG img = image(4, 4);
  ASSERT_EQ(gx().image_clear(img, gx().rgba(255, 0, 0, 255)), 0u);
  EXPECT_EQ(pixels(img)[5], 0xFFFF0000u);  // ARGB opaque red
  ASSERT_EQ(paint(img, [](HGFX g, uint32_t, uint32_t) {
              gx().gfx_fill_color(g, gx().rgba(0, 0, 255, 255));
              gx().gfx_line_color(g, 0);
              gx().gfx_rectangle(g, 0, 0, 4, 4);
            }),
            0u);
  EXPECT_EQ(pixels(img)[5], 0xFF0000FFu);  // ARGB opaque blue
}

// A square path in a 20 x 20 image, blue fill and a red 2-pixel line: mode 2 strokes only,
// mode 1 fills only.
TEST_F(GraphicsTable, DrawPathModes) {
  for (uint32_t mode : {1u, 2u, 3u}) {
    HIMG img = image(20, 20);
    ASSERT_EQ(paint(img, [mode](HGFX g, uint32_t, uint32_t) {
                HPATH p = nullptr;
                ASSERT_EQ(gx().path_create(&p), 0u);
                gx().path_move_to(p, 4, 4, 0);
                gx().path_line_to(p, 12, 0, 1);
                gx().path_line_to(p, 16, 16, 0);
                gx().path_line_to(p, 4, 16, 0);
                gx().path_close_path(p);
                gx().gfx_fill_color(g, gx().rgba(0, 0, 255, 255));
                gx().gfx_line_color(g, gx().rgba(255, 0, 0, 255));
                gx().gfx_line_width(g, 2);
                EXPECT_EQ(gx().gfx_draw_path(g, p, mode), 0u);
                EXPECT_EQ(gx().gfx_draw_path(g, nullptr, mode), 1u);
                gx().path_release(p);
              }),
              0u);
    std::vector<uint32_t> px = pixels(img);
    uint32_t centre = px[10 * 20 + 10], edge = px[10 * 20 + 4], outside = px[1 * 20 + 1];
    EXPECT_EQ(centre, mode & 1 ? 0xFF0000FFu : 0u) << mode;
    EXPECT_EQ(edge, mode & 2 ? 0xFFFF0000u : 0xFF0000FFu) << mode;
    EXPECT_EQ(outside, 0u) << mode;
  }
}

TEST_F(GraphicsTable, ClipLayersAndWhatThePainterLeftOpen) {
  HIMG img = image(10, 10);
  ASSERT_EQ(paint(img, [](HGFX g, uint32_t w, uint32_t h) {
              EXPECT_EQ(w * 100 + h, 1010u);
              EXPECT_EQ(gx().gfx_push_clip_box(g, 0, 0, 10, 10, 0.001f), 1u);  // rounds to 0
              EXPECT_EQ(gx().gfx_push_clip_box(g, 5, 0, 2, 10, 1.0f), 1u);     // inverted
              EXPECT_EQ(gx().gfx_pop_clip(g), 1u);                              // none pushed
              ASSERT_EQ(gx().gfx_push_clip_box(g, 0, 0, 5, 10, 1.0f), 0u);
              ASSERT_EQ(gx().gfx_pop_clip(g), 0u);
              // Two layers left open: the left half, at half opacity.
              ASSERT_EQ(gx().gfx_push_clip_box(g, 0, 0, 5, 10, 1.0f), 0u);
              ASSERT_EQ(gx().gfx_push_clip_box(g, 0, 0, 10, 10, 0.5f), 0u);
              gx().gfx_fill_color(g, gx().rgba(255, 255, 255, 255));
              gx().gfx_line_color(g, 0);
              gx().gfx_rectangle(g, 0, 0, 10, 10);
            }),
            0u);
  std::vector<uint32_t> px = pixels(img);
  EXPECT_NEAR(double(px[5 * 10 + 2] >> 24), 128.0, 2.0);  // inside the clip, half opacity
  EXPECT_EQ(px[5 * 10 + 8], 0u);                          // clipped away
}

// A fill from red at the left to blue at the right: stops in their order, colours exchanged.
TEST_F(GraphicsTable, GradientStopsKeepOrderAndColour) {
  HIMG img = image(40, 4);
  ASSERT_EQ(paint(img, [](HGFX g, uint32_t, uint32_t) {
              const VELKIN_COLOR_STOP stops[] = {{gx().rgba(255, 0, 0, 255), 0}, {gx().rgba(0, 0, 255, 255), 1}};
              ASSERT_EQ(gx().gfx_fill_gradient_linear(g, 0, 0, 40, 0, stops, 2), 0u);
              EXPECT_EQ(gx().gfx_fill_gradient_linear(g, 0, 0, 40, 0, nullptr, 2), 1u);
              gx().gfx_line_color(g, 0);
              gx().gfx_rectangle(g, 0, 0, 40, 4);
            }),
            0u);
  std::vector<uint32_t> px = pixels(img);
  uint32_t left = px[40 + 1], right = px[40 + 38];
  EXPECT_GT(gool::pixel_red(left), 200u);
  EXPECT_LT(gool::pixel_blue(left), 50u);
  EXPECT_GT(gool::pixel_blue(right), 200u);
  EXPECT_LT(gool::pixel_red(right), 50u);
}

// Host numbers past what whole pixels can hold are kept in range, never converted as they are.
TEST_F(GraphicsTable, OutOfRangeNumbersStayDefined) {
  HIMG source = image(4, 4), img = image(8, 8);
  gx().image_clear(source, gx().rgba(0, 255, 0, 255));
  ASSERT_EQ(paint(img, [source](HGFX g, uint32_t, uint32_t) {
              EXPECT_EQ(gx().gfx_push_clip_box(g, NAN, 0, 5, 5, 1), 1u);
              const float huge = 3e38f, two = 2;
              const uint32_t zero = 0, all = 0xFFFFFFFFu;
              EXPECT_EQ(gx().gfx_draw_image(g, source, -huge, 0, &huge, &two, &zero, &zero, &all, &all, nullptr), 0u);
              EXPECT_EQ(gx().gfx_draw_image(g, source, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 0u);
            }),
            0u);
  EXPECT_EQ(pixels(img)[1 * 8 + 1], 0xFF00FF00u);  // the plain draw at the image's own size
}

TEST_F(GraphicsTable, WorldToScreenFollowsTheTransform) {
  HIMG img = image(10, 10);
  ASSERT_EQ(paint(img, [](HGFX g, uint32_t, uint32_t) {
              float x = 3, y = 4;
              ASSERT_EQ(gx().gfx_world_to_screen(g, &x, &y), 0u);
              EXPECT_EQ(x, 3);
              EXPECT_EQ(y, 4);
              gx().gfx_translate(g, 10, 0);
              ASSERT_EQ(gx().gfx_world_to_screen(g, &x, &y), 0u);
              EXPECT_FLOAT_EQ(x, 13);
              EXPECT_FLOAT_EQ(y, 4);
              ASSERT_EQ(gx().gfx_screen_to_world(g, &x, &y), 0u);
              EXPECT_FLOAT_EQ(x, 3);
              gx().gfx_scale(g, 2, 2);
              float length = 5;
              ASSERT_EQ(gx().gfx_world_to_screen(g, &length, nullptr), 0u);  // a length
              EXPECT_FLOAT_EQ(length, 10);
              EXPECT_EQ(gx().gfx_world_to_screen(g, nullptr, &y), 1u);
              // The handle is the surface's counting base, at the surface's own address.
              auto* surface = reinterpret_cast<gool::graphics*>(g);
              EXPECT_EQ(static_cast<void*>(static_cast<tool::resource*>(surface)), static_cast<void*>(g));
            }),
            0u);
}

TEST_F(GraphicsTable, ValuesWrapWithAReferenceAndUnwrapWithout) {
  HIMG img = image(2, 2);
  HPATH path = nullptr;
  ASSERT_EQ(gx().path_create(&path), 0u);
  auto* counted = reinterpret_cast<tool::resource*>(img);
  int32_t before = counted->ref_count();
  tool::value held, path_value;
  ASSERT_EQ(gx().value_wrap_image(img, reinterpret_cast<VALUE*>(&held)), 0u);
  EXPECT_EQ(held.type(), uint32_t(tool::value::t_resource));
  EXPECT_EQ(held.units(), 0u);
  EXPECT_EQ(counted->ref_count(), before + 1);
  HIMG back = nullptr;
  ASSERT_EQ(gx().value_unwrap_image(reinterpret_cast<VALUE*>(&held), &back), 0u);
  EXPECT_EQ(back, img);
  EXPECT_EQ(counted->ref_count(), before + 1);

  ASSERT_EQ(gx().value_wrap_path(path, reinterpret_cast<VALUE*>(&path_value)), 0u);
  back = img;
  EXPECT_EQ(gx().value_unwrap_image(reinterpret_cast<VALUE*>(&path_value), &back), 0u);
  EXPECT_EQ(back, nullptr);  // a path is no image
  HPATH path_back = nullptr;
  EXPECT_EQ(gx().value_unwrap_path(reinterpret_cast<VALUE*>(&path_value), &path_back), 0u);
  EXPECT_EQ(path_back, path);
  held.clear();
  EXPECT_EQ(counted->ref_count(), before);
  path_value.clear();
  gx().path_release(path);
}

// The four counting slots hold one function, and so do the four releases.
TEST_F(GraphicsTable, SharedCountingAndNullHandles) {
  EXPECT_EQ(reinterpret_cast<void*>(gx().image_add_ref), reinterpret_cast<void*>(gx().gfx_add_ref));
  EXPECT_EQ(reinterpret_cast<void*>(gx().path_add_ref), reinterpret_cast<void*>(gx().text_add_ref));
  EXPECT_EQ(reinterpret_cast<void*>(gx().image_release), reinterpret_cast<void*>(gx().text_release));
  EXPECT_EQ(gx().gfx_line(nullptr, 0, 0, 1, 1), 1u);
  EXPECT_EQ(gx().image_clear(nullptr, 0), 1u);
  EXPECT_EQ(gx().path_line_to(nullptr, 0, 0, 0), 1u);
  EXPECT_EQ(gx().image_paint(nullptr, nullptr, nullptr), 1u);
  HTEXT t = nullptr;
  EXPECT_EQ(gx().text_create_for_element(&t, u"x", 1, nullptr, u"c"), 1u);
  EXPECT_EQ(gx().text_get_metrics(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 1u);
}

}  // namespace
