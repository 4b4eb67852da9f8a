// The clip reader against a recording sink: what each URL may open, the layout each pixel format
// travels in and its packed frame, the order of the sink's calls, the clock and seeking.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <mutex>
#include <thread>
#include <vector>

#include "pal/media/video_player.h"
#include "tests/pal/media/clips.h"

namespace {

using namespace pal::media;

struct recording_sink : video_sink {
  std::mutex m;
  std::vector<std::string> calls;
  std::vector<video_format> formats;
  std::vector<uint8_t> first_frame;
  int frames = 0;
  bool set_media_type(const video_format& f) override {
    std::lock_guard<std::mutex> held(m);
    formats.push_back(f);
    calls.push_back("format");
    return true;
  }
  bool render_sample(const uint8_t* data, size_t size) override {
    std::lock_guard<std::mutex> held(m);
    if (frames++ == 0) {
      first_frame.assign(data, data + size);
      calls.push_back("frame");
    }
    return true;
  }
  void on_start_streaming() override {
    std::lock_guard<std::mutex> held(m);
    calls.push_back("start");
  }
  void on_stop_streaming() override {
    std::lock_guard<std::mutex> held(m);
    calls.push_back("stop");
  }
  void on_end_of_stream() override {
    std::lock_guard<std::mutex> held(m);
    calls.push_back("end");
  }
};

TEST(MediaNames, OnlyFilesAndWebAddressesOpen) {
  struct row {
    const char* text;
    bool local;
    const char* name;
    const char* whitelist;
  } rows[] = {
      {"/tmp/a b.nut", true, "file:/tmp/a b.nut", "file"},
      {"/tmp/concat:x", true, "file:/tmp/concat:x", "file"},
      {"http://h/v.mkv", false, "http://h/v.mkv", "http,https,tcp,tls"},
      {"HTTPS://h/v.mkv", false, "HTTPS://h/v.mkv", "http,https,tcp,tls"},
      {"pipe:0", false, "", ""},
      {"concat:/a.nut|/b.nut", false, "", ""},
      {"subfile:,,start,0,end,0,,:/etc/passwd", false, "", ""},
      {"fd:3", false, "", ""},
      {"data:video/x;base64,AA", false, "", ""},
      {"no-scheme", false, "", ""},
      {"", true, "", ""},
  };
  for (const row& r : rows) {
    open_name n = name_for(r.text, r.local);
    EXPECT_EQ(n.name, r.name) << r.text;
    EXPECT_EQ(n.whitelist, r.whitelist) << r.text;
  }
}

TEST(MediaNames, TheWhitelistHoldsInsideFfmpeg) {
  std::string clip = media_clips::solid("yuv420p", "336699");
  ASSERT_FALSE(clip.empty());
  recording_sink sink;
  video_player player(&sink);
  EXPECT_TRUE(player.open(name_for(clip, true))) << player.error;
  // A concatenation of two local files opens by default; the whitelist of a file refuses it.
  EXPECT_FALSE(player.open({"concat:" + clip + "|" + clip, "file"}));
  EXPECT_FALSE(player.is_open());
  EXPECT_FALSE(player.open(name_for("concat:" + clip + "|" + clip, false)));
  EXPECT_NE(player.error.find("refused"), std::string::npos);
  // Nor does a local playlist or concatenation script that names other files.
  std::string script = (media_clips::folder() / "list.ffconcat").string();
  std::string playlist = (media_clips::folder() / "list.m3u8").string();
  {
    // Names FFmpeg's own checks let through: relative, with a common extension.
    std::string named = std::filesystem::path(media_clips::pattern(1, false)).filename().string();
    std::ofstream(script) << "ffconcat version 1.0\nfile '" << named << "'\n";
    std::ofstream(playlist) << "#EXTM3U\n#EXT-X-TARGETDURATION:1\n#EXTINF:1,\n" << named << "\n#EXT-X-ENDLIST\n";
  }
  for (const std::string& named : {script, playlist}) {
    EXPECT_FALSE(player.open(name_for(named, true))) << named;
    EXPECT_FALSE(player.open({named, "file"})) << named;
  }
}

TEST(MediaFrames, EachPixelFormatTravelsPackedInItsLayout) {
  struct row {
    const char* pixel_format;
    int w, h;
    int code;
    size_t bytes;
  } rows[] = {
      {"yuv420p", 64, 48, 2, 64 * 48 * 3 / 2}, {"nv12", 64, 48, 3, 64 * 48 * 3 / 2},
      {"yuyv422", 64, 48, 4, 64 * 48 * 2},     {"rgb24", 64, 48, 5, 64 * 48 * 3},
      {"rgb555le", 64, 48, 6, 64 * 48 * 2},    {"rgb565le", 64, 48, 7, 64 * 48 * 2},
      {"bgra", 64, 48, 0, 64 * 48 * 4},        {"bgr0", 64, 48, 0, 64 * 48 * 4},
      {"yuv420p", 65, 49, 0, 65 * 49 * 4},     {"gray", 64, 48, 0, 64 * 48 * 4},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(std::string(r.pixel_format) + " " + std::to_string(r.w));
    std::string clip = media_clips::solid(r.pixel_format, "3366CC", r.w, r.h);
    ASSERT_FALSE(clip.empty());
    recording_sink sink;
    video_player player(&sink);
    ASSERT_TRUE(player.open(name_for(clip, true))) << player.error;
    ASSERT_EQ(sink.formats.size(), 1u);  // the connection's format, before any frame
    EXPECT_EQ(sink.formats[0].code, r.code);
    EXPECT_EQ(sink.formats[0].width, r.w);
    EXPECT_EQ(sink.formats[0].height, r.h);
    ASSERT_TRUE(player.pump_one());
    EXPECT_EQ(sink.formats.size(), 1u);
    ASSERT_EQ(sink.first_frame.size(), r.bytes);
    const std::vector<uint8_t>& f = sink.first_frame;
    size_t mid = size_t(r.h / 2) * size_t(r.w) + size_t(r.w / 2);
    switch (r.code) {
      case 5:  // R, G, B
        EXPECT_NEAR(f[mid * 3], 0x33, 3);
        EXPECT_NEAR(f[mid * 3 + 1], 0x66, 3);
        EXPECT_NEAR(f[mid * 3 + 2], 0xCC, 3);
        break;
      case 6: {  // FFmpeg rounds to the nearest level
        uint16_t p = uint16_t(f[mid * 2] | f[mid * 2 + 1] << 8);
        EXPECT_NEAR(p >> 10, 0x33 >> 3, 1);
        EXPECT_NEAR((p >> 5) & 31, 0x66 >> 3, 1);
        EXPECT_NEAR(p & 31, 0xCC >> 3, 1);
        break;
      }
      case 7: {
        uint16_t p = uint16_t(f[mid * 2] | f[mid * 2 + 1] << 8);
        EXPECT_NEAR(p >> 11, 0x33 >> 3, 1);
        EXPECT_NEAR((p >> 5) & 63, 0x66 >> 2, 1);
        EXPECT_NEAR(p & 31, 0xCC >> 3, 1);
        break;
      }
      case 0:
        if (std::string(r.pixel_format) == "gray") {
          EXPECT_EQ(f[mid * 4], f[mid * 4 + 2]);  // grey through BGRA
        } else {
          EXPECT_NEAR(f[mid * 4], 0xCC, 3);
          EXPECT_NEAR(f[mid * 4 + 1], 0x66, 3);
          EXPECT_NEAR(f[mid * 4 + 2], 0x33, 3);
        }
        EXPECT_EQ(f[mid * 4 + 3], 0xFF);
        break;
      default: {
        // Packed planes: the last chroma bytes are the frame's last bytes, not padding.
        uint8_t luma = f[mid];
        EXPECT_NEAR(luma, 0.257 * 0x33 + 0.504 * 0x66 + 0.098 * 0xCC + 16, 3);
        if (r.code != 4) {
          EXPECT_EQ(f[f.size() - 1], f[f.size() - 3]);
        }
        break;
      }
    }
  }
}

TEST(MediaStreaming, FormatThenStartFramesEndAndStop) {
  std::string clip = media_clips::solid("rgb24", "102030", 32, 24, 0.2);
  recording_sink sink;
  video_player player(&sink);
  ASSERT_TRUE(player.open(name_for(clip, true)));
  ASSERT_TRUE(player.run());
  for (int i = 0; i < 400 && !player.end_of_stream(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ASSERT_TRUE(player.end_of_stream());
  player.stop_streaming();
  EXPECT_FALSE(player.is_streaming());
  std::vector<std::string> want = {"format", "start", "frame", "end", "stop"};
  EXPECT_EQ(sink.calls, want);
  EXPECT_EQ(sink.frames, 5);
  player.stop_streaming();  // a second stop tells nobody
  EXPECT_EQ(sink.calls.size(), want.size());
}

TEST(MediaStreaming, FramesWaitForTheirTimesUnlessFreeRunning) {
  std::string clip = media_clips::solid("rgb24", "102030", 32, 24, 0.4);
  for (bool free : {false, true}) {
    recording_sink sink;
    video_player player(&sink);
    ASSERT_TRUE(player.open(name_for(clip, true)));
    player.set_free_running(free);
    auto began = std::chrono::steady_clock::now();
    player.run();
    while (!player.end_of_stream()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    player.stop_streaming();
    EXPECT_EQ(sink.frames, 10);
    if (free)
      EXPECT_LT(took, 0.3);
    else
      EXPECT_GE(took, 0.35);  // the last frame is due at 0.36 s
  }
}

TEST(MediaStreaming, SeekingAndTheClock) {
  std::string clip = media_clips::pattern(2, false);
  recording_sink sink;
  video_player player(&sink);
  ASSERT_TRUE(player.open(name_for(clip, true)));
  EXPECT_NEAR(double(player.duration()) / media_units_per_second, 2.0, 0.04);
  EXPECT_EQ(player.position(), 0);
  player.seek(to_media_time(1.0));
  EXPECT_EQ(player.position(), to_media_time(1.0));
  // The first frame after the seek is the target's.
  ASSERT_TRUE(player.pump_one());
  EXPECT_NEAR(double(player.last_time.load()) / media_units_per_second, 1.0, 0.001);
  player.seek(to_media_time(9));
  EXPECT_EQ(player.position(), player.duration());
  player.seek(to_media_time(1.5));
  player.run();
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  player.stop_streaming();
  double at = double(player.position()) / media_units_per_second;
  EXPECT_GT(at, 1.55);
  EXPECT_LE(at, 2.0);  // a busy machine may sleep longer; the clock stops at the end
  player.seek(0);
  EXPECT_FALSE(player.end_of_stream());
}

TEST(MediaStreaming, BadInputFailsWithAReason) {
  recording_sink sink;
  video_player player(&sink);
  EXPECT_FALSE(player.open(name_for("/nonexistent/clip.nut", true)));
  EXPECT_FALSE(player.error.empty());
  EXPECT_FALSE(player.run());
  EXPECT_FALSE(player.pump_one());
  std::string sound = media_clips::make("tone.wav", "-f lavfi -i sine=duration=0.1");
  EXPECT_FALSE(player.open(name_for(sound, true)));
  EXPECT_EQ(player.error, "no video stream");
  EXPECT_TRUE(sink.calls.empty());
}

}  // namespace

namespace {

TEST(MediaSound, LevelIsGainAndBalanceAttenuatesTheOtherChannel) {
  struct row {
    int32_t volume, balance;
    float left, right;
  } rows[] = {{0, 0, 1, 1},          {-2000, 0, 0.1f, 0.1f},    {-10000, 0, 1e-5f, 1e-5f},
              {0, 2000, 0.1f, 1},    {0, -4000, 1, 0.01f},      {-2000, -2000, 0.1f, 0.01f},
              {5000, 20000, 0, 1}};  // out of range: full volume, the left channel at −100 dB
  for (const row& r : rows) {
    float stereo[4] = {0.5f, 0.5f, -1, -1};
    apply_level(stereo, 2, r.volume, r.balance);
    float left = r.left, right = r.right;
    if (r.volume == 5000) left = 1e-5f;
    EXPECT_NEAR(stereo[0], 0.5f * left, 1e-6) << r.volume << " " << r.balance;
    EXPECT_NEAR(stereo[1], 0.5f * right, 1e-6) << r.volume << " " << r.balance;
    EXPECT_NEAR(stereo[2], -left, 1e-6);
    EXPECT_NEAR(stereo[3], -right, 1e-6);
  }
}

TEST(MediaSound, TheSoundtrackPlaysAndIsTheClock) {
  setenv("LX_AUDIO_DEVICE", "null", 1);
  recording_sink sink;
  video_player player(&sink);
  ASSERT_TRUE(player.open(name_for(media_clips::pattern(1, true), true)));
  ASSERT_TRUE(player.has_audio());
  EXPECT_EQ(player.audio_frames_played(), 0u);
  ASSERT_TRUE(player.run());
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  uint64_t played = player.audio_frames_played();
  media_time at = player.position();
  // The sine is at 44.1 kHz; the clock is what the device took of it.
  EXPECT_GT(played, 44100u / 10);
  EXPECT_NEAR(double(at) / media_units_per_second, double(played) / 44100, 0.05);
  player.stop_streaming();
  EXPECT_EQ(player.audio_frames_played(), 0u);  // the device is gone with the stream
  media_time stopped = player.position();
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_EQ(player.position(), stopped);
  // Played again, it goes on from there to the end.
  ASSERT_TRUE(player.run());
  for (int i = 0; i < 400 && !player.end_of_stream(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_TRUE(player.end_of_stream());
  player.stop_streaming();
  EXPECT_EQ(sink.frames, 25);
}

}  // namespace
