// The audio layer: decoders over sounds written from a sine at test time, and the null device's
// pace, volume and stop hand-offs.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <thread>

#include "pal/audio/decoder.h"
#include "pal/audio/device.h"
#include "tests/pal/audio/sine_sound.h"

namespace {

using pal::audio::backend;
using pal::audio::decoder;
using pal::audio::device;
using pal::audio::device_config;
using pal::audio::sample_format;
using pal::audio::sound_kind;
using lx_test::sine_container;
using lx_test::sine_spec;

std::string temp_path(const std::string& name) {
  return (std::filesystem::path(testing::TempDir()) / ("audio_layer_" + name)).string();
}

// Largest difference between the decoded frames and the generated sine (first channel).
float sine_error(decoder& d, const sine_spec& spec, int64_t frames) {
  std::vector<float> out(static_cast<size_t>(frames) * d.channels());
  uint64_t got = d.read(out.data(), static_cast<uint64_t>(frames));
  EXPECT_EQ(got, static_cast<uint64_t>(frames));
  float worst = 0;
  for (int64_t f = 0; f < frames; ++f)
    worst = std::max(worst, std::abs(out[static_cast<size_t>(f) * d.channels()] - lx_test::sine_sample(spec, f)));
  return worst;
}

// ---- Decoders

struct file_case {
  sine_container container;
  const char* extension;
  sound_kind kind;
};

class DecoderFile : public testing::TestWithParam<file_case> {};

// A sound is recognised by its content: an extension naming another kind only changes the order.
TEST_P(DecoderFile, OpensByContentWhateverTheExtension) {
  const file_case& c = GetParam();
  sine_spec spec{c.container, 2, 22050, 0.5};
  std::string path = temp_path(std::string("sine_") + std::to_string(int(c.container)) + "." + c.extension);
  ASSERT_TRUE(lx_test::write_sine_file(path, spec));
  auto d = decoder::open_file(path);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->kind(), c.kind);
  EXPECT_EQ(d->channels(), 2u);
  EXPECT_EQ(d->sample_rate(), 22050u);
  EXPECT_EQ(d->format(), sample_format::f32);
  // MP3 pads the stream with encoder delay; the lossless kinds are exact in length and close in value.
  if (c.kind == sound_kind::mp3) {
    EXPECT_NEAR(double(d->length_frames()), 11025.0, 2048.0);
  } else {
    EXPECT_EQ(d->length_frames(), 11025u);
    EXPECT_LT(sine_error(*d, spec, 2000), 1e-3f);
  }
  std::filesystem::remove(path);
}

INSTANTIATE_TEST_SUITE_P(Kinds, DecoderFile,
                         testing::Values(file_case{sine_container::wav, "wav", sound_kind::wav},
                                         file_case{sine_container::flac, "flac", sound_kind::flac},
                                         file_case{sine_container::mp3, "mp3", sound_kind::mp3},
                                         file_case{sine_container::flac, "wav", sound_kind::flac},
                                         file_case{sine_container::mp3, "WAV", sound_kind::mp3},
                                         file_case{sine_container::wav, "snd", sound_kind::wav}));

TEST(Decoder, MemoryReadsTheSameFramesAsTheFile) {
  sine_spec spec{sine_container::flac, 1, 8000, 0.25};
  std::vector<uint8_t> bytes = lx_test::sine_bytes(spec);
  ASSERT_FALSE(bytes.empty());
  auto d = decoder::open_memory(bytes.data(), bytes.size());
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->kind(), sound_kind::flac);
  EXPECT_EQ(d->length_frames(), 2000u);
  EXPECT_LT(sine_error(*d, spec, 1500), 1e-3f);
  // The rest of the sound, then nothing: the end reads as 0 frames, not an error.
  std::vector<float> rest(1000);
  EXPECT_EQ(d->read(rest.data(), 1000), 500u);
  EXPECT_EQ(d->read(rest.data(), 1000), 0u);
  // Seeking back replays from that frame.
  ASSERT_TRUE(d->seek(100));
  float first = 0;
  ASSERT_EQ(d->read(&first, 1), 1u);
  EXPECT_NEAR(first, lx_test::sine_sample(spec, 100), 1e-3f);
}

TEST(Decoder, RefusesWhatIsNotASoundOfTheThreeKinds) {
  std::vector<uint8_t> wav = lx_test::sine_bytes({sine_container::wav, 1, 8000, 0.1});
  ASSERT_GT(wav.size(), 64u);
  std::vector<uint8_t> text(400, 'x');
  std::vector<uint8_t> header_only(wav.begin(), wav.begin() + 12);
  EXPECT_EQ(decoder::open_memory(nullptr, 10), nullptr);
  EXPECT_EQ(decoder::open_memory(wav.data(), 0), nullptr);
  EXPECT_EQ(decoder::open_memory(text.data(), text.size()), nullptr);
  EXPECT_EQ(decoder::open_memory(header_only.data(), header_only.size()), nullptr);
  EXPECT_EQ(decoder::open_file(temp_path("missing.wav")), nullptr);
  // A truncated stream opens with what is there and reads no further than its bytes.
  std::vector<uint8_t> cut(wav.begin(), wav.begin() + static_cast<long>(wav.size() / 2));
  if (auto d = decoder::open_memory(cut.data(), cut.size())) {
    std::vector<float> out(2000);
    EXPECT_LE(d->read(out.data(), 2000), 800u);
  }
}

// ---- Devices

device_config config_of(uint32_t rate, std::function<void(void*, uint32_t)> on_data) {
  device_config config;
  config.format = sample_format::f32;
  config.channels = 2;
  config.sample_rate = rate;
  config.on_data = std::move(on_data);
  return config;
}

TEST(AudioDevice, InvalidConfigurationsOpenNothing) {
  auto fill = [](void*, uint32_t) {};
  device_config no_channels = config_of(8000, fill);
  no_channels.channels = 0;
  device_config too_many = config_of(8000, fill);
  too_many.channels = 33;
  device_config no_rate = config_of(0, fill);
  device_config no_callback = config_of(8000, nullptr);
  for (const device_config& c : {no_channels, too_many, no_rate, no_callback})
    EXPECT_EQ(device::open(c, backend::null), nullptr);
}

TEST(AudioDevice, EnvironmentAsksForTheNullDevice) {
  const char* before = std::getenv("LX_AUDIO_DEVICE");
  std::string saved = before ? before : "";
  setenv("LX_AUDIO_DEVICE", "null", 1);
  auto d = device::open(config_of(8000, [](void*, uint32_t) {}));
  ASSERT_NE(d, nullptr);
  EXPECT_STREQ(d->backend_name(), "null");
  if (before) setenv("LX_AUDIO_DEVICE", saved.c_str(), 1); else unsetenv("LX_AUDIO_DEVICE");
}

// The null device takes buffers at the real rate, each zero-filled before the callback.
TEST(AudioDevice, NullDeviceConsumesAtTheRealRate) {
  std::atomic<uint64_t> frames{0};
  std::atomic<bool> dirty{false};
  auto d = device::open(config_of(8000,
                                  [&](void* out, uint32_t n) {
                                    auto* samples = static_cast<float*>(out);
                                    for (uint32_t i = 0; i < n * 2; ++i)
                                      if (samples[i] != 0.0f) dirty = true;
                                    for (uint32_t i = 0; i < n * 2; ++i) samples[i] = 0.25f;
                                    frames += n;
                                  }),
                        backend::null);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->config().period_frames, 80u);  // 10 ms
  auto began = std::chrono::steady_clock::now();
  ASSERT_TRUE(d->start());
  EXPECT_FALSE(d->start());
  while (d->frames_played() < 2400) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
  d->stop();
  EXPECT_GE(seconds, 0.28);  // 2400 frames at 8 kHz are 0.3 s
  EXPECT_FALSE(d->is_running());
  EXPECT_FALSE(dirty.load());
  EXPECT_GE(frames.load(), 2400u);
}

TEST(AudioDevice, StopInsideTheCallbackEndsTheThreadOnItsOwn) {
  std::atomic<int> calls{0}, stops{0};
  std::unique_ptr<device> d;
  std::mutex made;
  device_config config = config_of(8000, [&](void*, uint32_t) {
    if (++calls == 3) {
      std::lock_guard<std::mutex> hold(made);
      EXPECT_TRUE(d->on_device_thread());
      d->stop();  // must not wait for its own thread
    }
  });
  config.on_stop = [&] { ++stops; };
  {
    std::lock_guard<std::mutex> hold(made);
    d = device::open(config, backend::null);
    ASSERT_NE(d, nullptr);
    ASSERT_TRUE(d->start());
  }
  while (d->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_FALSE(d->on_device_thread());
  d->stop();  // joins the finished thread
  d->stop();
  EXPECT_EQ(calls.load(), 3);
  EXPECT_EQ(stops.load(), 1);
  EXPECT_EQ(d->frames_played(), 160u);  // the third buffer, stopped inside, is not played
}

// The first callback destroys the device while start() may still be returning, with no lock of
// the owner's between them. What the detached thread touches lives with its callbacks, not on
// this test's stack, since the thread may outlive the test.
TEST(AudioDevice, DestroyedInsideTheCallbackCallsNothingMore) {
  struct shared {
    std::unique_ptr<device> d;
    std::atomic<int> calls{0}, stops{0};
    std::atomic<bool> gone{false};
  };
  auto s = std::make_shared<shared>();
  device_config config = config_of(8000, [s](void*, uint32_t) {
    ++s->calls;
    s->d.reset();
    s->gone = true;
  });
  config.on_stop = [s] { ++s->stops; };
  s->d = device::open(config, backend::null);
  ASSERT_NE(s->d, nullptr);
  device* owner = s->d.get();
  ASSERT_TRUE(owner->start());
  while (!s->gone) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(s->calls.load(), 1);
  EXPECT_EQ(s->stops.load(), 0);
}

TEST(AudioDevice, MasterVolumeIsClampedAndScalesEveryFormat) {
  auto d = device::open(config_of(8000, [](void*, uint32_t) {}), backend::null);
  ASSERT_NE(d, nullptr);
  EXPECT_FLOAT_EQ(d->master_volume(), 1.0f);
  d->set_master_volume(0.3f);
  EXPECT_FLOAT_EQ(d->master_volume(), 0.3f);
  d->set_master_volume(1.5f);
  EXPECT_FLOAT_EQ(d->master_volume(), 1.0f);
  d->set_master_volume(-2.0f);
  EXPECT_FLOAT_EQ(d->master_volume(), 0.0f);

  float f[2] = {0.5f, -1.0f};
  pal::audio::apply_gain(f, 1, 2, sample_format::f32, 0.5f);
  EXPECT_FLOAT_EQ(f[0], 0.25f);
  EXPECT_FLOAT_EQ(f[1], -0.5f);
  int16_t s[2] = {1000, -32768};
  pal::audio::apply_gain(s, 1, 2, sample_format::s16, 0.5f);
  EXPECT_EQ(s[0], 500);
  EXPECT_EQ(s[1], -16384);
  int32_t w[2] = {2000000000, -7};
  pal::audio::apply_gain(w, 2, 1, sample_format::s32, 0.25f);
  EXPECT_EQ(w[0], 500000000);
  EXPECT_EQ(w[1], -2);
}

}  // namespace

namespace {

// ALSA's "default" PCM where the machine has one; without a sound card it refuses, and the
// automatic choice falls back to the null device.
TEST(AudioDevice, AlsaPlaysOrRefusesAndAutomaticFallsBack) {
  const char* before = std::getenv("LX_AUDIO_DEVICE");
  std::string saved = before ? before : "";
  unsetenv("LX_AUDIO_DEVICE");
  std::atomic<uint32_t> frames{0};
  auto fill = [&](void*, uint32_t n) { frames += n; };
  auto alsa = device::open(config_of(8000, fill), backend::alsa);
  auto automatic = device::open(config_of(8000, fill));
  ASSERT_NE(automatic, nullptr);
  if (alsa) {
    EXPECT_STREQ(alsa->backend_name(), "alsa");
    ASSERT_TRUE(alsa->start());
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (alsa->frames_played() == 0 && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    alsa->stop();
    EXPECT_GT(alsa->frames_played(), 0u);
  } else {
    EXPECT_STREQ(automatic->backend_name(), "null");
  }
  if (before) setenv("LX_AUDIO_DEVICE", saved.c_str(), 1);
}

}  // namespace
