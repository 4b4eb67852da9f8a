// Decoding speed of the engine's readers against stb_image (PNG, JPEG, GIF) and libwebp's own
// BGRA decoder (WebP) on a 1920 x 1080 photo-like picture made from a fixed seed and a 100-frame
// 320 x 240 GIF. Each BM_ratio line is ours over the peer; goals: PNG 1.1, JPEG 1.1, GIF 1.3,
// WebP 1.2.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_ONLY_GIF
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

#include <webp/decode.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "bench/alternating_ratio.h"
#include "gool/application.h"
#include "gool/bitmap.h"
#include "gool/image.h"
#include "gool/image_writer.h"
#include "gool/path_image.h"
#include "pal/image_decoder.h"
#include "tools/gif_builder.h"

namespace {

using bytes_t = std::vector<uint8_t>;

struct decoder_app : gool::application {
  tool::handle<pal::image_decoder> decoder{new pal::image_decoder()};
  tool::resource* imaging_factory() override { return decoder.ptr(); }
};
gool::application* bench_app() {
  static tool::handle<decoder_app> app(new decoder_app());
  return app.ptr();
}

// Smooth gradients, soft shapes and sensor-like noise from a fixed seed.
tool::handle<gool::bitmap> photo() {
  const int w = 1920, h = 1080;
  tool::handle<gool::bitmap> b(new gool::bitmap({w, h}, false));
  uint32_t seed = 20240611;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      seed = seed * 1664525 + 1013904223;
      int noise = int(seed >> 28) - 8;
      double fx = x / double(w), fy = y / double(h);
      double blob = std::exp(-((fx - 0.6) * (fx - 0.6) + (fy - 0.4) * (fy - 0.4)) * 12);
      auto c = [&](double v) { return uint32_t(std::clamp(int(v) + noise, 0, 255)); };
      b->row(y)[x] = gool::make_pixel(255, c(60 + 150 * fx + 40 * blob), c(90 + 100 * fy * blob + 50 * std::sin(fx * 9)),
                                      c(140 - 90 * fy + 60 * blob));
    }
  return b;
}

struct files {
  bytes_t png, jpeg, webp, gif;
  files() {
    tool::handle<gool::bitmap> p = photo();
    auto encode = [&](int format, int quality) {
      tool::array<tool::byte> out;
      gool::save_image(*p, out, format, quality);
      return bytes_t(out.begin(), out.end());
    };
    png = encode(1, 0);
    jpeg = encode(2, 90);
    webp = encode(7, 80);
    std::vector<uint8_t> palette;
    for (int i = 0; i < 256; ++i) palette.insert(palette.end(), {uint8_t(i), uint8_t(255 - i), uint8_t(i * 3)});
    gool::test::gif_builder g(320, 240, palette);
    g.loop(0);
    for (int f = 0; f < 100; ++f) {
      gool::test::gif_frame fr;
      fr.width = 320;
      fr.height = 240;
      fr.delay = 4;
      for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 320; ++x) fr.indices.push_back(uint8_t((x / 4 + y / 3 + f * 2) % 97 + (x * y + f) % 7));
      g.frame(fr);
    }
    gif = g.trailer().bytes;
  }
};
const files& data() {
  static files f;
  return f;
}

template <bytes_t files::*which>
struct ours {
  ours() { gool::path_image::default_application = bench_app; }
  void draw() {
    const bytes_t& b = data().*which;
    tool::handle<gool::image> img = gool::image::create_from_bytes(tool::bytes(b.data(), b.size()), "bench");
    if (!img) std::abort();
    benchmark::DoNotOptimize(img.ptr());
  }
};

template <bytes_t files::*which>
struct stb_still {
  void draw() {
    const bytes_t& b = data().*which;
    int w, h, c;
    stbi_uc* p = stbi_load_from_memory(b.data(), int(b.size()), &w, &h, &c, 4);
    if (!p) std::abort();
    benchmark::DoNotOptimize(p);
    stbi_image_free(p);
  }
};

struct stb_gif {
  void draw() {
    const bytes_t& b = data().gif;
    int* delays = nullptr;
    int w, h, frames, c;
    stbi_uc* p = stbi_load_gif_from_memory(b.data(), int(b.size()), &delays, &w, &h, &frames, &c, 4);
    if (!p) std::abort();
    benchmark::DoNotOptimize(p);
    stbi_image_free(p);
    stbi_image_free(delays);
  }
};

struct libwebp_bgra {
  void draw() {
    const bytes_t& b = data().webp;
    int w, h;
    uint8_t* p = WebPDecodeBGRA(b.data(), b.size(), &w, &h);
    if (!p) std::abort();
    benchmark::DoNotOptimize(p);
    WebPFree(p);
  }
};

const bool registered =
    bench_ratio::register_pair<ours<&files::png>, stb_still<&files::png>>(
        "BM_png_ours", "BM_png_stb", 3, benchmark::kMillisecond) &&
    bench_ratio::register_pair<ours<&files::jpeg>, stb_still<&files::jpeg>>(
        "BM_jpeg_ours", "BM_jpeg_stb", 3, benchmark::kMillisecond) &&
    bench_ratio::register_pair<ours<&files::gif>, stb_gif>("BM_gif_ours", "BM_gif_stb", 2,
                                                           benchmark::kMillisecond) &&
    bench_ratio::register_pair<ours<&files::webp>, libwebp_bgra>("BM_webp_ours", "BM_webp_libwebp", 3,
                                                                 benchmark::kMillisecond);

}  // namespace
