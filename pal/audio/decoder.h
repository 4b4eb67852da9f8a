// pal::audio::decoder: WAV, FLAC and MP3 sounds decoded over libsndfile into interleaved frames,
// from a file or from bytes in memory. Each kind is asked in turn (the path's extension names the
// first) and a sound is taken only by the kind it really is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "pal/audio/device.h"

namespace pal::audio {

enum class sound_kind : uint8_t { wav, flac, mp3 };

class decoder {
 public:
  // Opens a sound file. The kind its extension names ("wav", "flac", "mp3", any case) is tried
  // first, then the others. Null when the file cannot be opened or holds no sound of these kinds.
  static std::unique_ptr<decoder> open_file(const std::string& path);
  // Opens a sound held in memory, trying every kind. The bytes are read in place: the caller keeps
  // them alive, unchanged, for as long as the decoder lives.
  static std::unique_ptr<decoder> open_memory(const void* data, size_t size);

  ~decoder();
  decoder(const decoder&) = delete;
  decoder& operator=(const decoder&) = delete;

  // The output: 32-bit float frames at the sound's own rate and channel count.
  sample_format format() const { return sample_format::f32; }
  uint32_t channels() const { return channels_; }
  uint32_t sample_rate() const { return sample_rate_; }
  sound_kind kind() const { return kind_; }
  // The sound's length in frames as its header (or the MP3 stream's scan) tells it; 0 when unknown.
  uint64_t length_frames() const { return length_frames_; }

  // Reads up to `frames` frames into `output` (room for frames × channels floats); the count read,
  // 0 at the end of the sound or on a decoding error.
  uint64_t read(float* output, uint64_t frames);
  // Moves to an absolute frame; false when the sound cannot seek there.
  bool seek(uint64_t frame);

  struct source;

 private:
  decoder() = default;
  static std::unique_ptr<decoder> open_from(std::unique_ptr<source> from, const sound_kind* order, size_t count);

  std::unique_ptr<source> source_;
  void* file_ = nullptr;  // SNDFILE*
  uint32_t channels_ = 0;
  uint32_t sample_rate_ = 0;
  uint64_t length_frames_ = 0;
  sound_kind kind_ = sound_kind::wav;
};

}  // namespace pal::audio
