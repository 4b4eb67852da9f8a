// The sound's life: open → start → buffers on the device thread → stop. The device thread reads
// `state`, `ended` and the decoder; the owner's thread never touches the decoder while the device
// runs: it only flips `state` (pause, resume) or stops and joins the device before letting go.
#include "tool/async/audio.h"

#include <cstring>

namespace tool {

audio::~audio() { release_playback(); }

void audio::release_playback() {
  if (device_) {
    owner_stopping_.store(true);
    device_->stop();
  }
  device_.reset();
  decoder_.reset();
}

bool audio::stop() {
  if (device_ && device_->on_device_thread()) {
    // Inside a callback: waiting for our own thread would never end.
    state.store(state_stopped);
    device_->stop();
    return true;
  }
  if (state.load() == state_stopped && !device_) return true;
  release_playback();
  state.store(state_stopped);
  return true;
}

bool audio::pause() {
  state.store(state_paused);
  return true;
}

bool audio::resume() {
  state.store(state_playing);
  return true;
}

audio::outcome audio::open_file(const string& path) {
  release_playback();  // a device that stopped itself may still be reading the old decoder
  decoder_ = pal::audio::decoder::open_file(std::string(path.c_str(), path.length()));
  return decoder_ ? outcome::ok : outcome::file_open_error;
}

audio::outcome audio::open_memory(const array<byte>& bytes) {
  release_playback();
  data = bytes;
  decoder_ = pal::audio::decoder::open_memory(data.head(), data.size());
  if (!decoder_) {
    data.clear();
    return outcome::file_open_error;
  }
  return outcome::ok;
}

audio::outcome audio::start_device() {
  if (!decoder_) return outcome::file_open_error;
  // The decoder plays at its own rate, so its length needs no conversion.
  if (length_frames == 0) length_frames = decoder_->length_frames();
  pal::audio::device_config config;
  config.format = decoder_->format();
  config.channels = decoder_->channels();
  config.sample_rate = decoder_->sample_rate();
  config.on_data = [this](void* output, uint32_t frames) { on_data(output, frames); };
  config.on_stop = [this] { on_device_stop(); };
  owner_stopping_.store(false);
  ended.store(false);
  device_ = pal::audio::device::open(config);
  if (!device_) {
    decoder_.reset();
    data.clear();
    state.store(state_stopped);
    return outcome::device_error;
  }
  if (volume >= 0.0f && volume <= 1.0f) device_->set_master_volume(volume);
  state.store(state_playing);
  if (!device_->start()) {
    release_playback();
    data.clear();
    state.store(state_stopped);
    return outcome::start_error;
  }
  return outcome::ok;
}

float audio::device_volume() const { return device_ ? device_->master_volume() : -1.0f; }

void audio::set_device_volume(float v) {
  if (device_) device_->set_master_volume(v);
}

double audio::progress() const {
  if (length_frames == 0) return -1.0;
  return double(played_frames.load()) / double(length_frames);
}

void audio::on_data(void* output, uint32_t frames) {
  if (owner_stopping_.load() || state.load() != state_playing || ended.load()) return;
  on_heartbeat(output, nullptr, frames);
  uint64_t got = decoder_->read(static_cast<float*>(output), frames);
  // Only decoded frames count: the empty read that ends playback adds nothing, so progress ends
  // at 1 rather than a buffer past it.
  played_frames.fetch_add(got);
  if (got == 0) {
    ended.store(true);
    on_stopped();
  }
}

void audio::on_device_stop() {
  if (owner_stopping_.load()) return;
  if (!ended.load()) on_stopped();
}

}  // namespace tool
