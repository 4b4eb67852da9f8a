// Video frame conversion to BGRA at 1920 x 1080 for each layout code: the engine's converters
// against libswscale on the same frames (same size, point sampling). BM_ratio/<code> reports the
// engine's time over libswscale's, the fastest of alternating rounds; the goal is at most 3.
#include <benchmark/benchmark.h>

extern "C" {
#include <libavutil/pixfmt.h>
#include <libswscale/swscale.h>
}

#include <cstdio>
#include <random>
#include <vector>

#include "bench/alternating_ratio.h"
#include "gool/color_space_converter.h"

namespace {

constexpr int width = 1920, height = 1080;

std::vector<uint8_t> random_frame(int code) {
  std::vector<uint8_t> bytes(gool::color_space_frame_bytes(code, {width, height}));
  std::mt19937 rng{uint32_t(code)};
  for (auto& b : bytes) b = uint8_t(rng());
  return bytes;
}

struct engine_side {
  int code;
  std::vector<uint8_t> frame = random_frame(code);
  std::vector<gool::argb> out = std::vector<gool::argb>(size_t(width) * height);
  tool::handle<gool::color_space_converter> converter = gool::make_color_space_converter(code, {width, height});
  explicit engine_side(int c) : code(c) {}
  void draw() {
    converter->convert(tool::bytes(frame.data(), frame.size()), out.data());
    benchmark::DoNotOptimize(out.data());
  }
};

AVPixelFormat format_of(int code) {
  switch (code) {
    case 1:
    case 2: return AV_PIX_FMT_YUV420P;
    case 3: return AV_PIX_FMT_NV12;
    case 4: return AV_PIX_FMT_YUYV422;
    case 5: return AV_PIX_FMT_RGB24;
    case 6: return AV_PIX_FMT_RGB555LE;
    case 7: return AV_PIX_FMT_RGB565LE;
    case 8: return AV_PIX_FMT_BGRA;
    default: return AV_PIX_FMT_RGBA;
  }
}

struct swscale_side {
  int code;
  std::vector<uint8_t> frame = random_frame(code);
  std::vector<gool::argb> out = std::vector<gool::argb>(size_t(width) * height);
  SwsContext* context;
  const uint8_t* planes[4] = {};
  int strides[4] = {};
  explicit swscale_side(int c)
      : code(c),
        context(sws_getContext(width, height, format_of(c), width, height, AV_PIX_FMT_BGRA, SWS_POINT, nullptr,
                               nullptr, nullptr)) {
    const size_t luma = size_t(width) * height;
    planes[0] = frame.data();
    switch (code) {
      case 1:  // V before U
        planes[1] = frame.data() + luma + luma / 4, planes[2] = frame.data() + luma;
        strides[0] = width, strides[1] = strides[2] = width / 2;
        break;
      case 2:
        planes[1] = frame.data() + luma, planes[2] = frame.data() + luma + luma / 4;
        strides[0] = width, strides[1] = strides[2] = width / 2;
        break;
      case 3:
        planes[1] = frame.data() + luma;
        strides[0] = strides[1] = width;
        break;
      case 4:
      case 6:
      case 7: strides[0] = width * 2; break;
      case 5: strides[0] = width * 3; break;
      default: strides[0] = width * 4; break;
    }
  }
  ~swscale_side() { sws_freeContext(context); }
  swscale_side(const swscale_side&) = delete;
  swscale_side& operator=(const swscale_side&) = delete;
  void draw() {
    uint8_t* dst[4] = {reinterpret_cast<uint8_t*>(out.data()), nullptr, nullptr, nullptr};
    int dst_strides[4] = {width * 4, 0, 0, 0};
    sws_scale(context, planes, strides, 0, height, dst, dst_strides);
    benchmark::DoNotOptimize(out.data());
  }
};

const char* kind_name(int code) {
  static const char* names[] = {"", "YV12", "YUV420", "NV12", "YUY2", "RGB24", "RGB555", "RGB565", "RGB32", "BGR32"};
  return names[code];
}

bool registered = [] {
  for (int code = 1; code <= 9; ++code) {
    benchmark::RegisterBenchmark((std::string("BM_converter/") + kind_name(code)).c_str(),
                                 [code](benchmark::State& state) {
                                   engine_side e(code);
                                   for (auto _ : state) e.draw();
                                 })
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((std::string("BM_swscale/") + kind_name(code)).c_str(),
                                 [code](benchmark::State& state) {
                                   swscale_side s(code);
                                   for (auto _ : state) s.draw();
                                 })
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((std::string("BM_ratio/") + kind_name(code)).c_str(),
                                 [code](benchmark::State& state) {
                                   engine_side e(code);
                                   swscale_side s(code);
                                   double ratio = 0;
                                   for (auto _ : state) ratio = bench_ratio::fastest_ratio(e, s, 5, 5);
                                   state.counters["ratio"] = ratio;
                                   std::printf("ratio %s (converter / libswscale): %.2f\n", kind_name(code), ratio);
                                 })
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1);
  }
  return true;
}();

}  // namespace
