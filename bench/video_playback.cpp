// Video playback without a display: 300 frames of a 1280 x 720 yuv420p clip (MPEG-4, made by the
// ffmpeg command at start-up) read, decoded, packed, converted and delivered into a destination
// bitmap by the player layer with its presentation clock free-running, against libavcodec
// decoding the same clip with libswscale converting each frame to BGRA in a plain loop.
// BM_ratio reports the player's wall time over the loop's, the fastest of alternating rounds;
// the goal is at most 1.3.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include "gool/bitmap.h"
#include "gool/color_space_converter.h"
#include "pal/media/video_player.h"

namespace {

constexpr int width = 1280, height = 720, frames = 300;

// Made once, removed when the process ends.
struct made_clip {
  std::string path =
      (std::filesystem::temp_directory_path() / ("video-playback-" + std::to_string(getpid()) + ".mkv")).string();
  made_clip() {
    std::string command = "ffmpeg -nostdin -y -loglevel error -f lavfi -i testsrc=s=" + std::to_string(width) + "x" +
                          std::to_string(height) + ":r=30 -frames:v " + std::to_string(frames) +
                          " -pix_fmt yuv420p -c:v mpeg4 -q:v 4 '" + path + "'";
    if (std::system(command.c_str()) != 0) std::abort();
  }
  ~made_clip() {
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
  }
};

const std::string& clip() {
  static made_clip made;
  return made.path;
}

double now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

// The destination: a bitmap and its converter, made on the format change, written under a lock.
struct destination : pal::media::video_sink {
  std::mutex lock;
  tool::handle<gool::bitmap> frame;
  tool::handle<gool::color_space_converter> converter;
  int code = 0;
  int delivered = 0;
  bool set_media_type(const pal::media::video_format& f) override {
    std::lock_guard<std::mutex> held(lock);
    frame = new gool::bitmap({f.width, f.height}, false, false);
    frame->keep_pixels();
    converter = gool::make_color_space_converter(f.code, {f.width, f.height});
    return true;
  }
  bool render_sample(const uint8_t* data, size_t size) override {
    std::lock_guard<std::mutex> held(lock);
    converter->convert(tool::bytes(data, size), frame->pixels());
    frame->bump_generation();
    ++delivered;
    return true;
  }
  void on_start_streaming() override {}
  void on_stop_streaming() override {}
  void on_end_of_stream() override {}
};

double player_seconds() {
  destination d;
  pal::media::video_player player(&d);
  if (!player.open(pal::media::name_for(clip(), true))) std::abort();
  player.set_free_running(true);
  double t0 = now();
  player.run();
  while (!player.end_of_stream()) std::this_thread::sleep_for(std::chrono::microseconds(200));
  double t = now() - t0;
  player.stop_streaming();
  if (d.delivered != frames) std::abort();
  return t;
}

double loop_seconds() {
  AVFormatContext* fmt = nullptr;
  if (avformat_open_input(&fmt, clip().c_str(), nullptr, nullptr) < 0) std::abort();
  avformat_find_stream_info(fmt, nullptr);
  int index = av_find_best_stream(fmt, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  const AVCodec* codec = avcodec_find_decoder(fmt->streams[index]->codecpar->codec_id);
  AVCodecContext* dec = avcodec_alloc_context3(codec);
  avcodec_parameters_to_context(dec, fmt->streams[index]->codecpar);
  avcodec_open2(dec, codec, nullptr);
  AVPacket* pkt = av_packet_alloc();
  AVFrame* frame = av_frame_alloc();
  std::vector<uint8_t> out(size_t(width) * height * 4);
  SwsContext* sws = nullptr;
  int converted = 0;
  double t0 = now();
  auto drain = [&] {
    while (avcodec_receive_frame(dec, frame) == 0) {
      sws = sws_getCachedContext(sws, frame->width, frame->height, AVPixelFormat(frame->format), frame->width,
                                 frame->height, AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr);
      uint8_t* planes[4] = {out.data()};
      int strides[4] = {frame->width * 4};
      sws_scale(sws, frame->data, frame->linesize, 0, frame->height, planes, strides);
      benchmark::DoNotOptimize(out.data());
      ++converted;
    }
  };
  while (av_read_frame(fmt, pkt) >= 0) {
    if (pkt->stream_index == index) avcodec_send_packet(dec, pkt);
    av_packet_unref(pkt);
    drain();
  }
  avcodec_send_packet(dec, nullptr);
  drain();
  double t = now() - t0;
  sws_freeContext(sws);
  av_frame_free(&frame);
  av_packet_free(&pkt);
  avcodec_free_context(&dec);
  avformat_close_input(&fmt);
  if (converted != frames) std::abort();
  return t;
}

void BM_player(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(player_seconds());
}
BENCHMARK(BM_player)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_decode_and_scale(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(loop_seconds());
}
BENCHMARK(BM_decode_and_scale)->Unit(benchmark::kMillisecond)->Iterations(3);

// What the player's share beyond decoding is made of: the converter on one 720p frame, 300 times.
void BM_converter_only(benchmark::State& state) {
  std::vector<uint8_t> frame(gool::color_space_frame_bytes(gool::color_space_yuv420, {width, height}), 0x80);
  auto converter = gool::make_color_space_converter(gool::color_space_yuv420, {width, height});
  std::vector<gool::argb> out(size_t(width) * height);
  for (auto _ : state)
    for (int i = 0; i < frames; ++i) {
      converter->convert(tool::bytes(frame.data(), frame.size()), out.data());
      benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_converter_only)->Unit(benchmark::kMillisecond)->Iterations(3);

// The fastest of alternating rounds of each side.
void BM_ratio(benchmark::State& state) {
  double player = 1e9, loop = 1e9;
  for (auto _ : state) {
    player = std::min(player, player_seconds());
    loop = std::min(loop, loop_seconds());
  }
  state.counters["ratio"] = player / loop;
  std::printf("video playback: player %.1f ms, decode and scale %.1f ms, ratio %.3f (goal <= 1.3)\n", player * 1e3,
              loop * 1e3, player / loop);
}
BENCHMARK(BM_ratio)->Unit(benchmark::kMillisecond)->Iterations(9);

}  // namespace
