// The playback devices: one loop on a thread of ours (zero-fill, data callback, master volume,
// output) over two outputs, ALSA's "default" PCM and the null output that sleeps for each buffer's
// duration. The thread shares only `device::state` with the owner, so an owner that lets go of the
// device inside a callback leaves the thread a live state to finish on.
#include "pal/audio/device.h"

#include <alsa/asoundlib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

namespace pal::audio {

namespace {

// Where a device thread's buffers go.
class output {
 public:
  virtual ~output() = default;
  virtual const char* name() const = 0;
  // Device thread, before the first buffer.
  virtual bool begin() { return true; }
  // Device thread: plays one buffer, blocking while the output takes it; false on an output error.
  virtual bool write(const void* buffer, uint32_t frames) = 0;
  // Device thread, after the last buffer.
  virtual void end() {}
};

// Consumes buffers at the real rate: each write sleeps until the time its frames would have played.
class null_output final : public output {
 public:
  explicit null_output(uint32_t sample_rate) : sample_rate_(sample_rate) {}
  const char* name() const override { return "null"; }
  bool begin() override {
    started_ = std::chrono::steady_clock::now();
    frames_ = 0;
    return true;
  }
  bool write(const void*, uint32_t frames) override {
    frames_ += frames;
    auto due = started_ + std::chrono::microseconds(frames_ * 1000000 / sample_rate_);
    std::this_thread::sleep_until(due);
    return true;
  }

 private:
  uint32_t sample_rate_;
  std::chrono::steady_clock::time_point started_;
  uint64_t frames_ = 0;
};

snd_pcm_format_t alsa_format(sample_format format) {
  switch (format) {
    case sample_format::s16: return SND_PCM_FORMAT_S16;
    case sample_format::s32: return SND_PCM_FORMAT_S32;
    case sample_format::f32: return SND_PCM_FORMAT_FLOAT;
  }
  return SND_PCM_FORMAT_UNKNOWN;
}

// ALSA's diagnostics go nowhere: a machine without a sound card is an expected case, not an error.
void quiet_alsa_errors(const char*, int, const char*, int, const char*, ...) {}

// The "default" PCM in blocking interleaved mode, ~100 ms of buffering, ALSA resampling allowed.
class alsa_output final : public output {
 public:
  ~alsa_output() override {
    if (pcm_) snd_pcm_close(pcm_);
  }
  const char* name() const override { return "alsa"; }

  bool open(const device_config& config) {
    snd_lib_error_set_handler(quiet_alsa_errors);
    if (snd_pcm_open(&pcm_, "default", SND_PCM_STREAM_PLAYBACK, 0) < 0) {
      pcm_ = nullptr;
      return false;
    }
    if (snd_pcm_set_params(pcm_, alsa_format(config.format), SND_PCM_ACCESS_RW_INTERLEAVED, config.channels,
                           config.sample_rate, 1, 100000) < 0)
      return false;
    frame_bytes_ = bytes_per_sample(config.format) * config.channels;
    return true;
  }

  bool write(const void* buffer, uint32_t frames) override {
    auto* bytes = static_cast<const uint8_t*>(buffer);
    while (frames > 0) {
      snd_pcm_sframes_t written = snd_pcm_writei(pcm_, bytes, frames);
      if (written < 0) {
        // An underrun or a suspend is recovered; anything else ends playback.
        if (snd_pcm_recover(pcm_, static_cast<int>(written), 1) < 0) return false;
        continue;
      }
      bytes += static_cast<size_t>(written) * frame_bytes_;
      frames -= static_cast<uint32_t>(written);
    }
    return true;
  }

  void end() override { snd_pcm_drop(pcm_); }

 private:
  snd_pcm_t* pcm_ = nullptr;
  uint32_t frame_bytes_ = 0;
};

bool null_asked() {
  const char* asked = std::getenv("LX_AUDIO_DEVICE");
  return asked && std::strcmp(asked, "null") == 0;
}

}  // namespace

struct device::state {
  device_config config;
  std::unique_ptr<output> out;
  std::atomic<float> volume{1.0f};
  std::atomic<bool> started{false};
  std::atomic<bool> running{false};
  std::atomic<bool> stopping{false};
  // The owner was destroyed on the device thread: no callback may run after the current one.
  std::atomic<bool> orphaned{false};
  std::atomic<uint64_t> frames_played{0};
  std::atomic<std::thread::id> thread_id{};
  // Guards `thread`: start() assigns it after the thread runs, and a callback that destroys the
  // device detaches it, so the two meet here.
  std::mutex thread_lock;
  std::thread thread;
};

namespace {

void run_device(const std::shared_ptr<device::state>& shared) {
  device::state& s = *shared;
  s.thread_id.store(std::this_thread::get_id());
  const uint32_t frames = s.config.period_frames;
  std::vector<uint8_t> buffer(static_cast<size_t>(frames) * s.config.channels * bytes_per_sample(s.config.format));
  if (s.out->begin()) {
    while (!s.stopping.load()) {
      std::fill(buffer.begin(), buffer.end(), uint8_t(0));
      s.config.on_data(buffer.data(), frames);
      // A stop asked inside the callback ends the loop with silence: the buffer is not played.
      if (s.stopping.load() || s.orphaned.load()) break;
      float gain = s.volume.load();
      if (gain != 1.0f) apply_gain(buffer.data(), frames, s.config.channels, s.config.format, gain);
      if (!s.out->write(buffer.data(), frames)) break;
      s.frames_played.fetch_add(frames);
    }
    s.out->end();
  }
  s.running.store(false);
  if (!s.orphaned.load() && s.config.on_stop) s.config.on_stop();
  // A later thread may reuse this id; the finished device must not take it for its own.
  s.thread_id.store(std::thread::id());
}

}  // namespace

uint32_t bytes_per_sample(sample_format format) { return format == sample_format::s16 ? 2 : 4; }

std::unique_ptr<device> device::open(const device_config& config, backend which) {
  if (config.channels == 0 || config.channels > 32 || config.sample_rate == 0 || !config.on_data) return nullptr;
  auto shared = std::make_shared<state>();
  shared->config = config;
  if (shared->config.period_frames == 0) shared->config.period_frames = std::max<uint32_t>(1, config.sample_rate / 100);
  bool want_alsa = which == backend::alsa || (which == backend::automatic && !null_asked());
  if (want_alsa) {
    auto alsa = std::make_unique<alsa_output>();
    if (alsa->open(shared->config))
      shared->out = std::move(alsa);
    else if (which == backend::alsa)
      return nullptr;
  }
  if (!shared->out) shared->out = std::make_unique<null_output>(shared->config.sample_rate);
  return std::unique_ptr<device>(new device(std::move(shared)));
}

device::device(std::shared_ptr<state> shared) : state_(std::move(shared)) {}

device::~device() {
  if (on_device_thread()) {
    state_->orphaned.store(true);
    state_->stopping.store(true);
    // Waits for start() to have stored the thread it launched before letting it go.
    std::lock_guard<std::mutex> hold(state_->thread_lock);
    if (state_->thread.joinable()) state_->thread.detach();
    return;
  }
  stop();
}

bool device::start() {
  // The first callback may already destroy this device: past the launch only the shared state,
  // held here, is touched.
  std::shared_ptr<state> shared = state_;
  if (shared->started.exchange(true)) return false;
  shared->running.store(true);
  std::lock_guard<std::mutex> hold(shared->thread_lock);
  shared->thread = std::thread(run_device, shared);
  return true;
}

void device::stop() {
  state_->stopping.store(true);
  if (on_device_thread()) return;
  // Joined outside the lock: the device thread may take it to detach itself meanwhile.
  std::thread finished;
  {
    std::lock_guard<std::mutex> hold(state_->thread_lock);
    finished = std::move(state_->thread);
  }
  if (finished.joinable()) finished.join();
}

bool device::is_running() const { return state_->running.load(); }

bool device::on_device_thread() const {
  return state_->thread_id.load() == std::this_thread::get_id() && state_->started.load();
}

void device::set_master_volume(float volume) {
  if (std::isnan(volume)) volume = 0.0f;
  state_->volume.store(std::clamp(volume, 0.0f, 1.0f));
}

float device::master_volume() const { return state_->volume.load(); }
const device_config& device::config() const { return state_->config; }
const char* device::backend_name() const { return state_->out->name(); }
uint64_t device::frames_played() const { return state_->frames_played.load(); }

void apply_gain(void* buffer, uint32_t frames, uint32_t channels, sample_format format, float gain) {
  size_t samples = static_cast<size_t>(frames) * channels;
  switch (format) {
    case sample_format::f32: {
      auto* p = static_cast<float*>(buffer);
      for (size_t i = 0; i < samples; ++i) p[i] *= gain;
      break;
    }
    case sample_format::s16: {
      auto* p = static_cast<int16_t*>(buffer);
      for (size_t i = 0; i < samples; ++i)
        p[i] = static_cast<int16_t>(std::clamp(std::lround(p[i] * gain), -32768L, 32767L));
      break;
    }
    case sample_format::s32: {
      auto* p = static_cast<int32_t*>(buffer);
      for (size_t i = 0; i < samples; ++i)
        p[i] = static_cast<int32_t>(std::clamp(std::llround(p[i] * static_cast<double>(gain)), -2147483648LL, 2147483647LL));
      break;
    }
  }
}

}  // namespace pal::audio
