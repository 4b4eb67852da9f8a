// tool::audio over the null device: sounds written from a sine at test time, played to the end,
// paused, stopped from either thread, with the volume applied only within 0 … 1.
#include "tool/async/audio.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>

#include "tests/pal/audio/sine_sound.h"
#include "tool/handle.h"

namespace {

using lx_test::sine_container;

// Counts the hooks; `on_beat` runs on the device thread inside each heartbeat.
class counted_audio : public tool::audio {
 public:
  std::atomic<int> beats{0}, stops{0};
  std::function<void(counted_audio&)> on_beat;
  void on_heartbeat(void*, const void*, uint32_t) override {
    ++beats;
    if (on_beat) on_beat(*this);
  }
  void on_stopped() override { ++stops; }
};

tool::array<tool::byte> sine(double seconds, sine_container c = sine_container::wav) {
  std::vector<uint8_t> bytes = lx_test::sine_bytes({c, 1, 8000, seconds});
  tool::array<tool::byte> out;
  out.append(bytes.data(), bytes.size());
  return out;
}

bool wait_until(const std::function<bool()>& done, int ms = 5000) {
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

class AudioPlayback : public testing::Test {
 protected:
  void SetUp() override { setenv("LX_AUDIO_DEVICE", "null", 1); }
};

TEST_F(AudioPlayback, PlaysToTheEndOnceAndCountsOnlyDecodedFrames) {
  tool::handle<counted_audio> a(new counted_audio());
  ASSERT_EQ(a->open_memory(sine(0.2)), tool::audio::outcome::ok);
  ASSERT_EQ(a->start_device(), tool::audio::outcome::ok);
  EXPECT_EQ(a->length_frames, 1600u);
  EXPECT_EQ(a->state.load(), tool::audio::state_playing);
  ASSERT_TRUE(wait_until([&] { return a->ended.load(); }));
  // 1600 frames in 80-frame buffers: 20 reads with data, then the empty one that ends it.
  EXPECT_EQ(a->played_frames.load(), 1600u);
  EXPECT_DOUBLE_EQ(a->progress(), 1.0);
  EXPECT_EQ(a->beats.load(), 21);
  EXPECT_EQ(a->stops.load(), 1);
  a->stop();
  EXPECT_FALSE(a->has_device());
  EXPECT_EQ(a->stops.load(), 1);  // the owner's stop after the end reports nothing more
  EXPECT_EQ(a->state.load(), tool::audio::state_stopped);
}

TEST_F(AudioPlayback, PauseHoldsThePositionAndResumeGoesOn) {
  tool::handle<counted_audio> a(new counted_audio());
  ASSERT_EQ(a->open_memory(sine(1.0)), tool::audio::outcome::ok);
  ASSERT_EQ(a->start_device(), tool::audio::outcome::ok);
  ASSERT_TRUE(wait_until([&] { return a->played_frames.load() >= 400; }));
  a->pause();
  std::this_thread::sleep_for(std::chrono::milliseconds(30));  // a buffer in flight lands
  uint64_t held = a->played_frames.load();
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(a->played_frames.load(), held);
  EXPECT_FALSE(a->ended.load());
  a->resume();
  ASSERT_TRUE(wait_until([&] { return a->played_frames.load() > held; }));
  a->stop();
  // Stopped by its owner before the end: no stop hook (the owner knows).
  EXPECT_EQ(a->stops.load(), 0);
}

TEST_F(AudioPlayback, StopOnTheDeviceThreadOnlyMarksIt) {
  tool::handle<counted_audio> a(new counted_audio());
  a->on_beat = [](counted_audio& self) {
    if (self.beats.load() == 3) self.tool::audio::stop();
  };
  ASSERT_EQ(a->open_memory(sine(1.0)), tool::audio::outcome::ok);
  ASSERT_EQ(a->start_device(), tool::audio::outcome::ok);
  ASSERT_TRUE(wait_until([&] { return a->stops.load() == 1; }));
  EXPECT_EQ(a->state.load(), tool::audio::state_stopped);
  EXPECT_TRUE(a->has_device());  // left for the owner's thread to join
  EXPECT_FALSE(a->ended.load());
  EXPECT_EQ(a->beats.load(), 3);
  a->stop();
  EXPECT_FALSE(a->has_device());
}

TEST_F(AudioPlayback, StoredVolumeAppliesOnlyWithinTheRange) {
  struct vol_case {
    float stored;
    float device;
  } cases[] = {{-1.0f, 1.0f}, {0.25f, 0.25f}, {0.0f, 0.0f}, {1.5f, 1.0f}};
  for (const vol_case& c : cases) {
    tool::handle<counted_audio> a(new counted_audio());
    a->volume = c.stored;
    ASSERT_EQ(a->open_memory(sine(0.5)), tool::audio::outcome::ok);
    ASSERT_EQ(a->start_device(), tool::audio::outcome::ok);
    EXPECT_FLOAT_EQ(a->device_volume(), c.device) << c.stored;
    a->stop();
    EXPECT_FLOAT_EQ(a->device_volume(), -1.0f);
  }
}

TEST_F(AudioPlayback, BadSoundsFailToOpen) {
  tool::handle<counted_audio> a(new counted_audio());
  tool::array<tool::byte> junk;
  junk.append(reinterpret_cast<const tool::byte*>("RIFF....WAVEjunkjunk"), 20);
  EXPECT_EQ(a->open_memory(junk), tool::audio::outcome::file_open_error);
  EXPECT_TRUE(a->data.is_empty());
  EXPECT_EQ(a->start_device(), tool::audio::outcome::file_open_error);
  EXPECT_EQ(a->open_file(tool::string("/nonexistent/sound.wav")), tool::audio::outcome::file_open_error);
  EXPECT_EQ(a->state.load(), tool::audio::state_stopped);
}

}  // namespace
