// The image readers through the decoding entry: PNG colour types and gamma, APNG frames, the
// platform decoder (JPEG with orientations, CMYK and scan limits; BMP, ICO, TIFF), SVG through a
// host, WebP, the pixel limit on tiny files with huge headers, and the orientation walk itself.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "gool/animated_image.h"
#include "gool/application.h"
#include "gool/bitmap.h"
#include "gool/exif_orientation.h"
#include "gool/image.h"
#include "gool/image_limits.h"
#include "gool/image_writer.h"
#include "gool/path_image.h"
#include "gool/svg_host.h"
#include "pal/image_decoder.h"
#include "tools/image_fixtures.h"
#include "tool/debug_output.h"

namespace gool {
namespace {

using namespace test;
using tool::handle;

tool::bytes as_bytes(const file_bytes& v) { return tool::bytes(v.data(), v.size()); }

handle<image> decode(const file_bytes& v, const char* url = "mem:x") {
  return image::create_from_bytes(as_bytes(v), url);
}

argb at(image& img, int x, int y) { return static_cast<bitmap&>(img).row(y)[x]; }

bool near(argb a, argb b, int tolerance) {
  for (int s = 0; s < 32; s += 8)
    if (std::abs(int((a >> s) & 0xFF) - int((b >> s) & 0xFF)) > tolerance) return false;
  return true;
}

// An application whose imaging factory is the platform decoder, installed for the test.
struct decoder_app : application {
  handle<pal::image_decoder> decoder{new pal::image_decoder()};
  tool::resource* imaging_factory() override { return decoder.ptr(); }
};
application* the_decoder_app = nullptr;

class ImageReaders : public ::testing::Test {
 protected:
  void SetUp() override {
    app = new decoder_app();
    the_decoder_app = app.ptr();
    saved = path_image::default_application;
    path_image::default_application = [] { return the_decoder_app; };
  }
  void TearDown() override {
    path_image::default_application = saved;
    the_decoder_app = nullptr;
  }
  handle<decoder_app> app;
  application* (*saved)() = nullptr;
};

// ---- PNG

TEST_F(ImageReaders, PngColourTypes) {
  const std::vector<uint8_t> palette = {255, 0, 0, 0, 0, 255};
  file_bytes trns_palette = png_file(2, 1, PNG_COLOR_TYPE_PALETTE, {0, 1}, 8, palette);
  {
    // A tRNS chunk after PLTE makes entry 0 half transparent.
    auto cs = png_chunks(trns_palette);
    file_bytes f(trns_palette.begin(), trns_palette.begin() + 8);
    for (auto& c : cs) {
      if (c.type == "IDAT") put_chunk(f, "tRNS", {128});
      put_chunk(f, c.type, c.data);
    }
    trns_palette = f;
  }
  const struct {
    const char* name;
    file_bytes file;
    bool alpha;
    argb first, second;
  } cases[] = {
      {"rgb", png_file(2, 1, PNG_COLOR_TYPE_RGB, {10, 20, 30, 40, 50, 60}), false,
       make_pixel(255, 10, 20, 30), make_pixel(255, 40, 50, 60)},
      {"rgba premultiplied", png_file(2, 1, PNG_COLOR_TYPE_RGB_ALPHA, {200, 100, 50, 128, 1, 2, 3, 0}),
       true, premultiply(make_pixel(128, 200, 100, 50)), 0},
      {"grey", png_file(2, 1, PNG_COLOR_TYPE_GRAY, {7, 250}), false, make_pixel(255, 7, 7, 7),
       make_pixel(255, 250, 250, 250)},
      {"grey with alpha", png_file(2, 1, PNG_COLOR_TYPE_GRAY_ALPHA, {100, 255, 100, 51}), true,
       make_pixel(255, 100, 100, 100), premultiply(make_pixel(51, 100, 100, 100))},
      {"palette", png_file(2, 1, PNG_COLOR_TYPE_PALETTE, {1, 0}, 8, palette), false,
       make_pixel(255, 0, 0, 255), make_pixel(255, 255, 0, 0)},
      {"palette with tRNS", trns_palette, true, premultiply(make_pixel(128, 255, 0, 0)),
       make_pixel(255, 0, 0, 255)},
      {"16-bit rgb", png_file(2, 1, PNG_COLOR_TYPE_RGB, {1, 0, 2, 0, 3, 0, 0xFF, 0xFF, 0, 0, 0x80, 0}, 16),
       false, make_pixel(255, 1, 2, 3), make_pixel(255, 255, 0, 128)},
      {"1-bit grey", png_file(2, 1, PNG_COLOR_TYPE_GRAY, {0x40}, 1), false, make_pixel(255, 0, 0, 0),
       make_pixel(255, 255, 255, 255)},
      {"interlaced rgb", png_file(2, 1, PNG_COLOR_TYPE_RGB, {10, 20, 30, 40, 50, 60}, 8, {}, true),
       false, make_pixel(255, 10, 20, 30), make_pixel(255, 40, 50, 60)},
  };
  for (const auto& c : cases) {
    handle<image> img = decode(c.file);
    ASSERT_TRUE(img) << c.name;
    ASSERT_TRUE(img->is_bitmap()) << c.name;
    EXPECT_EQ(img->format, format_png) << c.name;
    EXPECT_EQ(img->has_alpha(), c.alpha) << c.name;
    EXPECT_EQ(at(*img, 0, 0), c.first) << c.name;
    EXPECT_EQ(at(*img, 1, 0), c.second) << c.name;
  }
}

TEST_F(ImageReaders, PngGammaAndDamage) {
  // A linear file (gAMA 1.0) shown at display gamma 2.2 brightens mid-grey; a file without gAMA
  // counts as 0.45455 and keeps its values.
  handle<image> linear = decode(png_file(1, 1, PNG_COLOR_TYPE_GRAY, {64}, 8, {}, false, 1.0));
  ASSERT_TRUE(linear);
  EXPECT_GT(pixel_red(at(*linear, 0, 0)), 120u);
  handle<image> plain = decode(png_file(1, 1, PNG_COLOR_TYPE_GRAY, {64}));
  EXPECT_EQ(pixel_red(at(*plain, 0, 0)), 64u);

  file_bytes good = png_file(4, 4, PNG_COLOR_TYPE_RGB, std::vector<uint8_t>(48, 9));
  for (size_t n = 9; n < good.size(); n += 3)
    EXPECT_FALSE(decode(file_bytes(good.begin(), good.begin() + long(n)))) << n;
  file_bytes bad_crc = good;
  bad_crc[8 + 8 + 13] ^= 1;  // the header's CRC
  EXPECT_FALSE(decode(bad_crc));
}

// ---- APNG

TEST_F(ImageReaders, ApngFramesDelaysAndDisposals) {
  struct frame_case {
    uint16_t num, den;
    uint8_t dispose, blend;
    int delay;
  };
  const frame_case table[] = {{0, 0, 0, 0, 1}, {1, 10, 1, 1, 100}, {3, 0, 2, 0, 30}, {1, 2000, 0, 1, 1}};
  std::vector<apng_frame_spec> frames;
  for (int i = 0; i < 4; ++i) {
    apng_frame_spec f;
    f.png = rgba_png(i == 0 ? 4 : 2, i == 0 ? 3 : 2, uint8_t(60 * i), 0, 0, 255);
    f.x = i == 0 ? 0 : uint32_t(i % 3);
    f.y = i == 0 ? 0 : 1;
    f.delay_num = table[i].num;
    f.delay_den = table[i].den;
    f.dispose = table[i].dispose;
    f.blend = table[i].blend;
    frames.push_back(f);
  }
  handle<image> img = decode(apng_file(4, 3, frames, 7));
  ASSERT_TRUE(img);
  EXPECT_EQ(img->format, format_png);
  auto* anim = static_cast<animated_image*>(img.ptr());
  ASSERT_FALSE(img->is_bitmap());
  ASSERT_EQ(anim->frame_count(), 4u);
  EXPECT_EQ(anim->loop_count, 7);
  EXPECT_EQ(anim->size(), (geom::point_t<int>{4, 3}));
  // Dispose codes are the previous frame's: none 1 (keep), background 2, previous 3.
  const int dispose[] = {0, 1, 2, 3};
  for (size_t i = 0; i < 4; ++i) {
    const auto& f = anim->frame_at(i);
    EXPECT_EQ(f.delay, table[i].delay) << i;
    EXPECT_EQ(f.replace, table[i].blend == 1 ? 0 : 1) << i;
    EXPECT_EQ(f.dispose, dispose[i]) << i;
    EXPECT_EQ(f.x, int(frames[i].x)) << i;
    EXPECT_EQ(at(*f.img, 0, 0), make_pixel(255, uint32_t(60 * i), 0, 0)) << i;
  }
}

TEST_F(ImageReaders, ApngStructureChecks) {
  apng_frame_spec a, b;
  a.png = rgba_png(2, 2, 1, 2, 3, 255);
  b.png = rgba_png(2, 2, 4, 5, 6, 255);
  // A default image before the first fcTL is not a frame.
  handle<image> hidden = decode(apng_file(2, 2, {a, b}, 0, rgba_png(2, 2, 9, 9, 9, 255)));
  ASSERT_TRUE(hidden);
  auto* anim = static_cast<animated_image*>(hidden.ptr());
  ASSERT_EQ(anim->frame_count(), 2u);
  EXPECT_EQ(at(*anim->frame_at(0).img, 0, 0), make_pixel(255, 1, 2, 3));

  apng_frame_spec past = b;
  past.x = 1;  // 1 + 2 > 2
  EXPECT_FALSE(decode(apng_file(2, 2, {a, past})));

  // A gap in the sequence numbers.
  file_bytes file = apng_file(2, 2, {a, b});
  auto cs = png_chunks(file);
  file_bytes broken(file.begin(), file.begin() + 8);
  for (auto& c : cs) {
    if (c.type == "fdAT") c.data[3] = 5;
    put_chunk(broken, c.type, c.data);
  }
  EXPECT_FALSE(decode(broken));

  // acTL's frame count allocates nothing: a count of 2^32 - 1 with one frame is refused cheaply.
  cs = png_chunks(apng_file(2, 2, {a}));
  file_bytes greedy(file.begin(), file.begin() + 8);
  for (auto& c : cs) {
    if (c.type == "acTL") c.data[0] = c.data[1] = c.data[2] = c.data[3] = 0xFF;
    put_chunk(greedy, c.type, c.data);
  }
  handle<image> one = decode(greedy);
  ASSERT_TRUE(one);
  EXPECT_EQ(static_cast<animated_image*>(one.ptr())->frame_count(), 1u);
}

// ---- The pixel limit

TEST_F(ImageReaders, HugeHeadersOfTinyFilesAreRefused) {
  file_bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  file_bytes ihdr;
  put_be32(ihdr, 65535);
  put_be32(ihdr, 65535);
  ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});
  put_chunk(png, "IHDR", ihdr);
  put_chunk(png, "IDAT", {0x78, 0x9C, 0x03, 0x00, 0x00, 0x00, 0x00, 0x01});
  put_chunk(png, "IEND", {});

  file_bytes gif = {'G', 'I', 'F', '8', '9', 'a', 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0,
                    0x2C, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 2, 2, 0x4C, 0x01, 0, 0x3B};
  // Start of image, a baseline frame header of one component, a start of scan.
  file_bytes jpeg = {0xFF, 0xD8, 0xFF, 0xC0, 0, 11, 8, 0xFF, 0xFF, 0xFF, 0xFF, 1, 1, 0x11, 0,
                     0xFF, 0xDA, 0, 8, 1, 1, 0, 0, 63, 0, 0, 0, 0, 0xFF, 0xD9};
  // Run-length coded, so its size says nothing about the file's length.
  file_bytes bmp = bmp_file(1, 1, {0xFF0000FF}, 65535, 65535);
  bmp[28] = 8;
  bmp[30] = 1;
  for (const file_bytes* f : {&png, &gif, &jpeg, &bmp}) {
    EXPECT_LT(f->size(), 100u);
    EXPECT_FALSE(decode(*f)) << f - &png;
  }
  uint64_t pixels = 0;
  EXPECT_TRUE(pal::image_decoder::peek_size(bmp.data(), bmp.size(), pixels));
  EXPECT_EQ(pixels, 65535ull * 65535ull);
  // Uncompressed files shorter than their rows, and icons cut inside an image, are refused.
  file_bytes cut_bmp = bmp_file(2, 2, {1, 2, 3, 4});
  cut_bmp.pop_back();
  file_bytes cut_ico = ico_file(2, 2, {1, 2, 3, 4});
  cut_ico.pop_back();
  EXPECT_FALSE(pal::image_decoder::peek_size(cut_bmp.data(), cut_bmp.size(), pixels));
  EXPECT_FALSE(pal::image_decoder::peek_size(cut_ico.data(), cut_ico.size(), pixels));
  EXPECT_FALSE(decode(cut_bmp));
  EXPECT_FALSE(decode(cut_ico));
  // An info header longer than any kind, or than the file, is refused before the loader sees it.
  for (uint32_t header : {0xFFFFFFF0u, 64u}) {
    file_bytes long_header = bmp_file(1, 1, {0xFF0000FF});
    for (int k = 0; k < 4; ++k) long_header[14 + k] = uint8_t(header >> (8 * k));
    EXPECT_FALSE(pal::image_decoder::peek_size(long_header.data(), long_header.size(), pixels)) << header;
    EXPECT_FALSE(decode(long_header)) << header;
  }
  // So is one announcing more colours than the file holds.
  file_bytes many_colours = bmp_file(1, 1, {0xFF0000FF});
  for (int k = 0; k < 4; ++k) many_colours[46 + k] = uint8_t(0xFF000000u >> (8 * k));
  EXPECT_FALSE(pal::image_decoder::peek_size(many_colours.data(), many_colours.size(), pixels));
  EXPECT_FALSE(decode(many_colours));

  // Under a lower limit an ordinary file is refused the same way.
  uint64_t old = image_pixel_limit();
  set_image_pixel_limit(15);
  EXPECT_FALSE(decode(rgba_png(4, 4, 1, 1, 1, 255)));
  EXPECT_FALSE(decode(bmp_file(4, 4, std::vector<uint32_t>(16, 0xFF112233))));
  file_bytes small_jpeg = jpeg_file(4, 4, std::vector<uint8_t>(48, 99));
  EXPECT_FALSE(decode(small_jpeg));
  set_image_pixel_limit(old);
  EXPECT_TRUE(decode(rgba_png(4, 4, 1, 1, 1, 255)));
  EXPECT_TRUE(decode(small_jpeg));
}

// ---- JPEG and its orientation

// 40 x 30 with a different colour in each corner quadrant.
file_bytes quadrant_jpeg() {
  std::vector<uint8_t> s;
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x) {
      int q = (y >= 15) * 2 + (x >= 20);
      const uint8_t colours[4][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0}};
      s.insert(s.end(), colours[q], colours[q] + 3);
    }
  return jpeg_file(40, 30, s);
}

TEST_F(ImageReaders, JpegOrientationsByCornerColours) {
  enum { TL, TR, BL, BR };
  const argb source[4] = {make_pixel(255, 255, 0, 0), make_pixel(255, 0, 255, 0),
                          make_pixel(255, 0, 0, 255), make_pixel(255, 255, 255, 0)};
  // Which source corner shows at the top-left, top-right, bottom-left, bottom-right.
  const int shown[9][4] = {{TL, TR, BL, BR}, {TL, TR, BL, BR}, {TR, TL, BR, BL},
                           {BR, BL, TR, TL}, {BL, BR, TL, TR}, {TL, BL, TR, BR},
                           {BL, TL, BR, TR}, {BR, TR, BL, TL}, {TR, BR, TL, BL}};
  file_bytes plain = quadrant_jpeg();
  for (int o = 1; o <= 8; ++o) {
    file_bytes f = splice_segment(plain, 0xE1, exif_body({{274, 3, 1, uint32_t(o)}}));
    ASSERT_EQ(exif_orientation(as_bytes(f)), o);
    handle<image> img = decode(f);
    ASSERT_TRUE(img) << o;
    EXPECT_EQ(img->format, format_platform);
    geom::point_t<int> size = img->size();
    EXPECT_EQ(size, o >= 5 ? geom::point_t<int>(30, 40) : geom::point_t<int>(40, 30)) << o;
    const geom::point_t<int> corners[4] = {{0, 0}, {size.x - 1, 0}, {0, size.y - 1}, {size.x - 1, size.y - 1}};
    for (int k = 0; k < 4; ++k)
      EXPECT_TRUE(near(at(*img, corners[k].x, corners[k].y), source[shown[o][k]], 12))
          << "orientation " << o << " corner " << k << std::hex << " " << at(*img, corners[k].x, corners[k].y);
  }
}

TEST_F(ImageReaders, CmykAndScanLimits) {
  // C, M, Y, K = 0, 255, 255, 0 is red; with K 128 a darker red.
  std::vector<uint8_t> cmyk;
  for (int i = 0; i < 64; ++i) cmyk.insert(cmyk.end(), {0, 255, 255, uint8_t(i < 32 ? 0 : 128)});
  for (bool adobe : {true, false}) {
    jpeg_options o;
    o.cmyk = true;
    o.adobe_inverted = adobe;
    handle<image> img = decode(jpeg_file(8, 8, cmyk, o));
    ASSERT_TRUE(img) << adobe;
    EXPECT_TRUE(near(at(*img, 0, 0), make_pixel(255, 255, 0, 0), 10)) << std::hex << at(*img, 0, 0);
    EXPECT_TRUE(near(at(*img, 0, 7), make_pixel(255, 127, 0, 0), 10)) << std::hex << at(*img, 0, 7);
  }

  std::vector<uint8_t> grey(16 * 16, 77);
  jpeg_options many;
  many.many_scans = true;
  EXPECT_FALSE(decode(jpeg_file(16, 16, grey, many)));
  std::vector<uint8_t> rgb(16 * 16 * 3, 77);
  jpeg_options progressive;
  progressive.progressive = true;
  handle<image> ok = decode(jpeg_file(16, 16, rgb, progressive));
  ASSERT_TRUE(ok);
  EXPECT_TRUE(near(at(*ok, 5, 5), make_pixel(255, 77, 77, 77), 3));
}

TEST(ExifOrientation, SegmentWalk) {
  file_bytes jpeg = quadrant_jpeg();
  auto with = [&](const file_bytes& body) { return splice_segment(jpeg, 0xE1, body); };
  file_bytes eoi_first = {0xFF, 0xD8, 0xFF, 0xE1, 0, 0};
  {
    file_bytes body = exif_body({{274, 3, 1, 6}});
    eoi_first = {0xFF, 0xD8, 0xFF, 0xD9};
    file_bytes tail = with(body);
    eoi_first.insert(eoi_first.end(), tail.begin() + 2, tail.end());
  }
  // An Exif IFD holding the tag, pointing back at itself.
  file_bytes nested = exif_body({{34665, 4, 1, 26}}, true, 8, -1,
                                {1, 0, 0x12, 0x01, 3, 0, 1, 0, 0, 0, 8, 0, 0, 0});
  file_bytes looping = exif_body({{34665, 4, 1, 8}, {274, 3, 1, 3}});
  file_bytes rational_tail;
  put_le32(rational_tail, 6);
  put_le32(rational_tail, 1);
  const struct {
    const char* name;
    file_bytes file;
    int orientation;
  } cases[] = {
      {"big-endian short", with(exif_body({{274, 3, 1, 8}}, false)), 8},
      {"first occurrence wins", with(exif_body({{274, 3, 1, 5}, {274, 3, 1, 2}})), 5},
      {"long", with(exif_body({{274, 4, 1, 7}})), 7},
      {"rational 6/1", with(exif_body({{274, 5, 1, 26}}, true, 8, -1, rational_tail)), 6},
      {"ascii counts as 100", with(exif_body({{274, 2, 1, 0x33}})), 0},
      {"value out of range", with(exif_body({{274, 3, 1, 9}})), 0},
      {"offset 7 ignored", with(exif_body({{274, 3, 1, 6}}, true, 7)), 0},
      {"count past the data stops at the last whole entry",
       with(exif_body({{274, 3, 1, 6}}, true, 8, 1000)), 6},
      {"value offset past the data", with(exif_body({{274, 5, 1, 0xFFFFFFF0}})), 0},
      {"exif sub-directory", with(nested), 8},
      {"self-referencing directory", with(looping), 3},
      {"end of image before the scan", eoi_first, 0},
      {"not a jpeg", file_bytes{0x89, 'P', 'N', 'G'}, 0},
      {"no exif", jpeg, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(exif_orientation(as_bytes(c.file)), c.orientation) << c.name;
  // Every cut of a file with an orientation answers without reading past the end.
  file_bytes f = with(exif_body({{274, 3, 1, 6}}));
  for (size_t n = 0; n < 80; ++n) exif_orientation(tool::bytes(f.data(), n));
}

// ---- BMP, ICO, TIFF through gdk-pixbuf

TEST_F(ImageReaders, BmpIcoTiff) {
  // Straight B, G, R, A words: opaque red, half-transparent blue.
  const std::vector<uint32_t> px = {0xFFFF0000, 0x800000FF, 0xFF00FF00, 0xFFFFFFFF};
  const argb want[4] = {make_pixel(255, 255, 0, 0), premultiply(0x800000FF), make_pixel(255, 0, 255, 0),
                        0xFFFFFFFF};
  std::vector<uint8_t> rgb = {255, 0, 0, 0, 0, 255, 0, 255, 0, 255, 255, 255};
  const struct {
    const char* name;
    file_bytes file;
    bool alpha_exact;
  } cases[] = {
      {"bmp", bmp_file(2, 2, px), false},
      {"ico", ico_file(2, 2, px), true},
      {"tiff", tiff_file(2, 2, rgb), false},
  };
  for (const auto& c : cases) {
    handle<image> img = decode(c.file);
    ASSERT_TRUE(img) << c.name;
    EXPECT_EQ(img->format, format_platform) << c.name;
    EXPECT_EQ(img->size(), (geom::point_t<int>{2, 2})) << c.name;
    EXPECT_EQ(at(*img, 0, 0), want[0]) << c.name;
    EXPECT_EQ(at(*img, 0, 1), want[2]) << c.name;
    if (c.alpha_exact) {
      EXPECT_EQ(at(*img, 1, 0), want[1]) << c.name;
    }
  }
  // Without an application the platform decoder is not there.
  path_image::default_application = [] { return static_cast<application*>(nullptr); };
  EXPECT_FALSE(decode(bmp_file(2, 2, px)));
}

// ---- SVG

struct recording_host : svg_host {
  int calls = 0;
  std::string last_url;
  handle<image> load_svg(tool::bytes data, tool::chars url) override {
    ++calls;
    last_url.assign(url.start, url.length);
    handle<bitmap> b(new bitmap({int(data.length), 1}, true));
    return handle<image>(b.ptr());
  }
};

std::u16string debug_text;
void capture(void*, unsigned, unsigned, const char16_t* t, size_t n) { debug_text.append(t, n); }

TEST_F(ImageReaders, SvgThroughTheHost) {
  recording_host host;
  std::string early = "<?xml version='1.0'?><svg xmlns='http://www.w3.org/2000/svg'/>";
  std::string late = std::string(300, ' ') + "<svg/>";
  std::string never = std::string(1100, ' ') + "<svg/>";
  auto run = [&](const std::string& text, const char* url, svg_host* h) {
    return image::create_from_bytes(tool::bytes(reinterpret_cast<const uint8_t*>(text.data()), text.size()), url, h);
  };
  EXPECT_FALSE(run(early, "a.svg", nullptr));
  handle<image> img = run(early, "a.svg", &host);
  ASSERT_TRUE(img);
  EXPECT_EQ(img->format, format_svg);
  EXPECT_EQ(host.last_url, "a.svg");

  debug_text.clear();
  auto old = tool::set_debug_output({capture, nullptr});
  EXPECT_TRUE(run(late, "pics/b.SVG", &host));
  EXPECT_NE(debug_text.find(u"svg file <pics/b.SVG> does not contain '<svg ' in first 256 bytes"),
            std::u16string::npos);
  EXPECT_FALSE(run(late, "b.xml", &host));
  EXPECT_FALSE(run(never, "c.svg", &host));
  tool::set_debug_output(old);
  EXPECT_EQ(host.calls, 2);
}

// ---- The entry

TEST_F(ImageReaders, ShortAndUnknownBytes) {
  const uint8_t five[] = {1, 2, 3, 4, 5};
  EXPECT_FALSE(image::create_from_bytes(tool::bytes(five, 4), "x"));
  EXPECT_FALSE(image::create_from_bytes(tool::bytes(five, 5), "x"));
}

}  // namespace
}  // namespace gool
