// Test sounds written by libsndfile from a generated sine at test time: WAV, FLAC or MP3 bytes in
// memory, or a file under the test's temporary folder.
#pragma once

#include <sndfile.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace lx_test {

enum class sine_container { wav, flac, mp3 };

struct sine_spec {
  sine_container container = sine_container::wav;
  int channels = 1;
  int sample_rate = 8000;
  double seconds = 0.25;
  double frequency = 440.0;
  double amplitude = 0.5;
};

// Sample `frame` of the sine the spec describes (every channel carries the same wave).
inline float sine_sample(const sine_spec& spec, int64_t frame) {
  return static_cast<float>(spec.amplitude * std::sin(2.0 * M_PI * spec.frequency * frame / spec.sample_rate));
}

namespace detail {
struct grow_buffer {
  std::vector<uint8_t> bytes;
  sf_count_t position = 0;
};
inline sf_count_t buffer_length(void* u) { return static_cast<sf_count_t>(static_cast<grow_buffer*>(u)->bytes.size()); }
inline sf_count_t buffer_seek(sf_count_t offset, int whence, void* u) {
  auto& b = *static_cast<grow_buffer*>(u);
  sf_count_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? b.position : static_cast<sf_count_t>(b.bytes.size());
  b.position = base + offset;
  return b.position;
}
inline sf_count_t buffer_read(void* out, sf_count_t count, void* u) {
  auto& b = *static_cast<grow_buffer*>(u);
  sf_count_t left = static_cast<sf_count_t>(b.bytes.size()) - b.position;
  sf_count_t n = count < left ? count : left;
  if (n <= 0) return 0;
  std::memcpy(out, b.bytes.data() + b.position, static_cast<size_t>(n));
  b.position += n;
  return n;
}
inline sf_count_t buffer_write(const void* in, sf_count_t count, void* u) {
  auto& b = *static_cast<grow_buffer*>(u);
  if (b.bytes.size() < static_cast<size_t>(b.position + count)) b.bytes.resize(static_cast<size_t>(b.position + count));
  std::memcpy(b.bytes.data() + b.position, in, static_cast<size_t>(count));
  b.position += count;
  return count;
}
inline sf_count_t buffer_tell(void* u) { return static_cast<grow_buffer*>(u)->position; }
}  // namespace detail

inline int sine_format(sine_container c) {
  switch (c) {
    case sine_container::wav: return SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    case sine_container::flac: return SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
    case sine_container::mp3: return SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III;
  }
  return 0;
}

// The encoded sound; empty when libsndfile cannot write the container.
inline std::vector<uint8_t> sine_bytes(const sine_spec& spec) {
  detail::grow_buffer out;
  SF_VIRTUAL_IO io = {detail::buffer_length, detail::buffer_seek, detail::buffer_read, detail::buffer_write,
                      detail::buffer_tell};
  SF_INFO info{};
  info.channels = spec.channels;
  info.samplerate = spec.sample_rate;
  info.format = sine_format(spec.container);
  SNDFILE* file = sf_open_virtual(&io, SFM_WRITE, &info, &out);
  if (!file) return {};
  int64_t frames = static_cast<int64_t>(spec.seconds * spec.sample_rate);
  std::vector<float> block(static_cast<size_t>(spec.channels));
  for (int64_t f = 0; f < frames; ++f) {
    for (auto& s : block) s = sine_sample(spec, f);
    sf_writef_float(file, block.data(), 1);
  }
  sf_close(file);
  return out.bytes;
}

// Writes the sound to `path`; false when it cannot.
inline bool write_sine_file(const std::string& path, const sine_spec& spec) {
  std::vector<uint8_t> bytes = sine_bytes(spec);
  if (bytes.empty()) return false;
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}

}  // namespace lx_test
