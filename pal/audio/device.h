// pal::audio::device: a playback device that pulls sound from a data callback on a thread of its
// own. Over ALSA's "default" PCM when it opens, else (or when LX_AUDIO_DEVICE=null asks for it) a
// null device that consumes each buffer at the real rate and plays nothing, so machines without a
// sound card still run playback at its true pace.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace pal::audio {

// Interleaved sample formats the devices and decoders exchange.
enum class sample_format : uint8_t {
  s16,  // signed 16-bit integers
  s32,  // signed 32-bit integers
  f32,  // 32-bit floats in -1 … 1
};

// Bytes of one sample of the format.
uint32_t bytes_per_sample(sample_format format);

struct device_config {
  sample_format format = sample_format::f32;
  uint32_t channels = 2;
  uint32_t sample_rate = 44100;
  // Frames per buffer handed to the data callback; 0 picks 10 ms worth.
  uint32_t period_frames = 0;
  // Device thread: fill `frames` interleaved frames into `output`, which arrives zero-filled (what
  // the callback leaves untouched plays as silence).
  std::function<void(void* output, uint32_t frames)> on_data;
  // Device thread, once, when the device stops for any reason (a stop asked from either thread,
  // or an output error), after the last data callback.
  std::function<void()> on_stop;
};

// Which device open() makes.
enum class backend : uint8_t {
  automatic,  // ALSA unless LX_AUDIO_DEVICE=null, falling back to the null device
  alsa,       // only ALSA; open fails when it cannot open
  null,       // only the null device
};

class device {
 public:
  // Opens a playback device for the configuration; null for an invalid configuration (no
  // channels, no rate, no data callback, more than 32 channels) or a device that cannot open.
  static std::unique_ptr<device> open(const device_config& config, backend which = backend::automatic);

  // Stops the device and joins its thread. Run on the device thread itself (the last owner let go
  // inside a callback), it only marks the device stopping and lets the thread end on its own,
  // calling no callback after the current one.
  ~device();

  device(const device&) = delete;
  device& operator=(const device&) = delete;

  // Starts the thread that calls the data callback; false when already started or stopped once
  // (a device runs once), or when the output cannot start.
  bool start();
  // On another thread: stops the device and waits for its thread. On the device thread (inside a
  // callback): only marks it stopping; the thread ends after the callback returns and is joined by
  // the next stop() or the destructor on another thread. Calling it again does nothing.
  void stop();

  // True from start() until the device thread's loop ends.
  bool is_running() const;
  // True when the calling thread is this device's thread.
  bool on_device_thread() const;

  // Master volume applied to every buffer after the data callback; clamped to 0 … 1. Initially 1.
  void set_master_volume(float volume);
  float master_volume() const;

  const device_config& config() const;
  // "alsa" or "null".
  const char* backend_name() const;
  // Frames handed to the output since start.
  uint64_t frames_played() const;

  // What the device thread shares with its owner (kept alive by both).
  struct state;

 private:
  explicit device(std::shared_ptr<state> shared);
  std::shared_ptr<state> state_;
};

// Applies a gain to `frames` interleaved frames in place (saturating for the integer formats).
void apply_gain(void* buffer, uint32_t frames, uint32_t channels, sample_format format, float gain);

}  // namespace pal::audio
