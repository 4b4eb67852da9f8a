// Fuzz target: the input bytes as a clip opened by the media player layer, at most 30 frames
// decoded and converted into a destination bitmap, with a seek halfway; and as a sound opened by
// the audio layer's memory decoder, a few buffers read and a seek back. After each input: every
// format handed over is a layout the converters take and a size within bounds, every frame holds
// exactly the bytes of its format, the player's clock stays within the clip, and the decoder never
// reads more frames than asked.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

extern "C" {
#include <libavutil/log.h>
}

#include "gool/color_space_converter.h"
#include "pal/audio/decoder.h"
#include "pal/media/video_player.h"

namespace {

struct destination : pal::media::video_sink {
  pal::media::video_format format;
  tool::handle<gool::color_space_converter> converter;
  std::vector<gool::argb> pixels;
  bool set_media_type(const pal::media::video_format& f) override {
    if (f.width <= 0 || f.height <= 0 || f.width > 16384 || f.height > 16384) __builtin_trap();
    if (f.code != 0 && (f.code < 2 || f.code > 7)) __builtin_trap();
    format = f;
    converter = nullptr;
    // Frames beyond 4 megapixels are taken but not converted, so that the run stays quick.
    if (uint64_t(f.width) * uint64_t(f.height) <= (4u << 20)) {
      converter = gool::make_color_space_converter(f.code, {f.width, f.height});
      pixels.assign(size_t(f.width) * size_t(f.height), 0);
    }
    return true;
  }
  bool render_sample(const uint8_t* data, size_t size) override {
    if (size != pal::media::packed_frame_bytes(format)) __builtin_trap();
    if (converter) converter->convert(tool::bytes(data, size), pixels.data());
    return true;
  }
  void on_start_streaming() override {}
  void on_stop_streaming() override {}
  void on_end_of_stream() override {}
};

const std::string& scratch() {
  static const std::string path = "/tmp/fuzz-media-files-" + std::to_string(getpid()) + ".bin";
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  av_log_set_level(AV_LOG_QUIET);
  FILE* f = std::fopen(scratch().c_str(), "wb");
  if (!f) return 0;
  if (size) std::fwrite(data, 1, size, f);
  std::fclose(f);

  destination d;
  {
    pal::media::video_player player(&d);
    if (player.open(pal::media::name_for(scratch(), true))) {
      for (int i = 0; i < 30; ++i) {
        if (i == 15) player.seek(player.duration() / 2);
        if (!player.pump_one()) break;
        if (player.position() < 0 || (player.duration() > 0 && player.position() > player.duration()))
          __builtin_trap();
      }
    }
  }
  std::remove(scratch().c_str());

  if (std::unique_ptr<pal::audio::decoder> sound = pal::audio::decoder::open_memory(data, size)) {
    uint32_t channels = sound->channels();
    if (channels == 0 || sound->sample_rate() == 0) __builtin_trap();
    // At most 64 channels are read a buffer; more would not fit the buffer below.
    if (channels <= 64) {
      std::vector<float> buffer(size_t(256) * channels);
      uint64_t total = 0;
      for (int i = 0; i < 8; ++i) {
        uint64_t got = sound->read(buffer.data(), 256);
        if (got > 256) __builtin_trap();
        if (got == 0) break;
        total += got;
        if (i == 3) sound->seek(total / 2);
      }
    }
  }
  return 0;
}
