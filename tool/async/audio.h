// tool::audio: one sound played once, a decoder and a playback device of the platform's audio
// layer. The device thread fills buffers through the data callback; the owner's thread opens,
// starts, pauses and stops. Subclasses hear each buffer (on_heartbeat) and the end (on_stopped)
// on the device thread and must hand anything further to their own thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "pal/audio/decoder.h"
#include "pal/audio/device.h"
#include "tool/array.h"
#include "tool/resource.h"
#include "tool/string.h"

namespace tool {

class audio : public resource {
 public:
  enum : uint32_t { state_stopped = 0, state_playing = 1, state_paused = 2 };

  // What opening or starting a sound came to.
  enum class outcome : uint8_t {
    ok,
    file_open_error,  // no sound of a known kind in the file or the bytes
    device_error,     // the playback device could not be made
    start_error,      // the device was made but did not start
  };

  audio() = default;
  // Stops a playing device, lets go of device and decoder, then of `data`.
  ~audio() override;

  chars type_name() const override { return chars("tool::audio"); }

  // Device thread, before each buffer is filled (output, input, frame count).
  virtual void on_heartbeat(void* /*output*/, const void* /*input*/, uint32_t /*frames*/) {}
  // Device thread: the decoder ran dry, or the device stopped before it did.
  virtual void on_stopped() {}
  // Stops playback and lets go of device and decoder; state 0. On the device thread it only
  // marks the device stopping (its thread ends after the current callback); the thread is joined
  // by the next stop on another thread, or by the destructor.
  virtual bool stop();
  virtual bool pause();
  virtual bool resume();

  // Opening first joins and lets go of a device left from an earlier playback.
  // Opens the decoder on a local file (the kind its extension names first).
  outcome open_file(const string& path);
  // Keeps the bytes in `data` and opens the decoder on them, every kind tried.
  outcome open_memory(const array<byte>& bytes);
  // Makes the device with the decoder's format, channel count and rate, applies a stored volume
  // within 0 … 1 and starts it; on failure lets go of device and decoder, state 0.
  outcome start_device();

  bool has_device() const { return device_ != nullptr; }
  // The device's master volume; -1 without a device.
  float device_volume() const;
  void set_device_volume(float v);
  // played_frames / length_frames; negative while the length is 0.
  double progress() const;

  std::atomic<uint32_t> state{state_stopped};
  // Frames decoded into the device's buffers since playback started.
  std::atomic<uint64_t> played_frames{0};
  // The sound's length in frames at the decoder's output rate; 0 until first computed.
  uint64_t length_frames = 0;
  std::atomic<bool> ended{false};
  float volume = -1.0f;  // -1: never set
  array<byte> data;      // a fetched sound, kept while the decoder reads it

 protected:
  // Silences both hooks, stops and joins the device, lets go of device and decoder (another
  // thread than the device's only). A subclass calls it first in its destructor, so that the
  // device thread never runs a hook on a half-destroyed object.
  void release_playback();

 private:
  void on_data(void* output, uint32_t frames);
  void on_device_stop();

  std::unique_ptr<pal::audio::decoder> decoder_;
  std::unique_ptr<pal::audio::device> device_;
  // Set by a stop on the owner's thread before it joins: the device thread calls no hook after it.
  std::atomic<bool> owner_stopping_{false};
};

}  // namespace tool
