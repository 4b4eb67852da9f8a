// The built-in player on a "video" element no producer feeds: clips of each pixel layout shown
// in the frame bitmap, the format change before the first frame and the streaming notices, the
// clock in seconds, the soundtrack's volume and balance, file URLs, refused schemes, and unload
// while frames arrive (also under ThreadSanitizer in the CI script).
#include <chrono>
#include <thread>

#include "html/behaviors/media/ds_video_ctl.h"
#include "tests/html/behaviors/media/video_page.h"
#include "tests/pal/media/clips.h"

namespace {

using namespace video_test;
using html::behavior::ds_video_ctl;
using tool::value;

struct player_page : video_page {
  player_page() : video_page("<video id=v style='behavior: video; width: 64px; height: 48px'></video>") {}
  html::element* e() { return el("v"); }
  ds_video_ctl* player() { return dynamic_cast<ds_video_ctl*>(e()->find_behavior(tool::chars("video"))); }
  value call(const char* name, std::vector<value> args = {}) {
    value result;
    EXPECT_TRUE(player()->on_script_call(view, e(), tool::chars(name), int(args.size()), args.data(), result)) << name;
    return result;
  }
  bool load(const std::string& url) {
    tool::wstring w = wide(url.c_str());
    return call("videoLoad", {value(w.view())}).get_bool(false);
  }
  // Idle passes and repaint steps until the condition holds (at most 5 s).
  template <class F>
  bool wait(F done) {
    for (int i = 0; i < 1000; ++i) {
      view->do_idle_now();
      player()->repaint_step(view, e());
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
  }
  // The frame bitmap's centre pixel, 0 without a frame.
  uint32_t centre() {
    std::lock_guard<std::recursive_mutex> held(player()->lock);
    gool::bitmap* f = player()->frame.ptr();
    if (!f || f->generation() == 0) return 0;
    return uint32_t(f->pixels()[size_t(f->height / 2) * size_t(f->width) + size_t(f->width / 2)]);
  }
};

std::string file_url(const std::string& path) { return "file://" + path; }

TEST(VideoPlayer, EachLayoutShowsItsColourAtTheCentre) {
  struct row {
    const char* pixel_format;
    int w, h;
  } rows[] = {{"yuv420p", 64, 48}, {"nv12", 64, 48},     {"yuyv422", 64, 48}, {"rgb24", 64, 48},
              {"rgb555le", 64, 48}, {"rgb565le", 64, 48}, {"bgra", 64, 48},    {"yuv420p", 65, 49}};
  player_page p;
  ASSERT_NE(p.player(), nullptr);
  for (const row& r : rows) {
    SCOPED_TRACE(std::string(r.pixel_format) + " " + std::to_string(r.w));
    // Channels on whole 5- and 6-bit levels, so the 16-bit layouts hold them exactly.
    std::string clip = media_clips::solid(r.pixel_format, "3060C8", r.w, r.h);
    ASSERT_TRUE(p.load(file_url(clip))) << p.player()->last_error;
    EXPECT_EQ(p.call("videoWidth").get_int(0), r.w);
    EXPECT_EQ(p.call("videoHeight").get_int(0), r.h);
    EXPECT_TRUE(p.call("videoPlay").get_bool(false));
    ASSERT_TRUE(p.wait([&] { return p.centre() != 0; }));
    uint32_t c = p.centre();
    EXPECT_NEAR(int(c >> 16 & 0xFF), 0x30, 3);
    EXPECT_NEAR(int(c >> 8 & 0xFF), 0x60, 3);
    EXPECT_NEAR(int(c & 0xFF), 0xC8, 3);
    p.call("videoUnload");
    EXPECT_EQ(p.player()->frame.ptr(), nullptr);
  }
}

TEST(VideoPlayer, FormatChangeBeforeTheFirstFramePlayAndEndOfStream) {
  player_page p;
  std::string clip = media_clips::solid("rgb24", "204080", 32, 24, 0.2);
  ASSERT_TRUE(p.load(file_url(clip)));
  EXPECT_EQ(p.take_events(), std::vector<std::string>({"209 1"}));
  EXPECT_EQ(p.player()->kind, 5);
  EXPECT_EQ(p.player()->frame.ptr(), nullptr);
  EXPECT_FALSE(p.call("videoIsPlaying").get_bool(true));
  ASSERT_TRUE(p.call("videoPlay").get_bool(false));
  EXPECT_TRUE(p.call("videoIsPlaying").get_bool(false));
  std::vector<std::string> log;
  ASSERT_TRUE(p.wait([&] {
    for (auto& s : p.take_events()) log.push_back(s);
    return !log.empty() && log.back().rfind("211", 0) == 0;
  }));
  EXPECT_EQ(log, std::vector<std::string>({"210 0", "211 1"}));
  EXPECT_TRUE(p.call("videoIsEnded").get_bool(false));
  EXPECT_FALSE(p.call("videoIsPlaying").get_bool(true));
  EXPECT_NE(p.centre(), 0u);
  // A stop before the end tells "ended" with reason 0; "videoStop" on a loaded clip answers true.
  p.call("videoRewind");
  EXPECT_FALSE(p.call("videoIsEnded").get_bool(true));
  ASSERT_TRUE(p.call("videoPlay").get_bool(false));
  EXPECT_TRUE(p.call("videoStop").get_bool(false));
  EXPECT_EQ(p.take_events(), std::vector<std::string>({"210 0", "211 0"}));
}

TEST(VideoPlayer, DurationAndPositionInSeconds) {
  player_page p;
  ASSERT_TRUE(p.load(file_url(media_clips::pattern(2, false))));
  EXPECT_NEAR(p.call("videoDuration").get_double(0), 2.0, 1.0 / 25);
  EXPECT_NEAR(p.call("videoPosition", {value(1.0)}).get_double(0), 1.0, 1e-6);
  EXPECT_NEAR(p.call("videoPosition").get_double(0), 1.0, 1e-6);
  ASSERT_TRUE(p.call("videoPlay").get_bool(false));
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  double at = p.call("videoPosition").get_double(0);
  EXPECT_GT(at, 1.05);
  EXPECT_LE(at, 2.0);
  EXPECT_NEAR(p.call("videoRewind").get_double(-1), 0.0, 0.05);

  // A failed load: no position, no duration, no size.
  EXPECT_FALSE(p.load(file_url("/nonexistent/clip.mkv")));
  EXPECT_EQ(p.call("videoPosition").get_double(0), -1);
  EXPECT_EQ(p.call("videoDuration").get_double(-1), 0);
  EXPECT_EQ(p.call("videoWidth").get_int(-1), 0);
  EXPECT_FALSE(p.call("videoPlay").get_bool(true));
  EXPECT_FALSE(p.call("videoStop").get_bool(true));
}

TEST(VideoPlayer, VolumeAndBalanceOfTheSoundtrack) {
  player_page p;
  ASSERT_TRUE(p.load(file_url(media_clips::pattern(1, true))));
  struct row {
    const char* name;
    double set;
    int32_t stored;
    double reads;
  } rows[] = {{"audioVolume", 0.5, -5000, 0.5},     {"audioVolume", 2, 0, 1},
              {"audioVolume", -1, -10000, 0},       {"audioVolume", 0.25, -7500, 0.25},
              {"audioBalance", -1, -10000, -1},     {"audioBalance", 0.5, 5000, 0.5},
              {"audioBalance", 3, 10000, 1}};
  for (const row& r : rows) {
    EXPECT_DOUBLE_EQ(p.call(r.name, {value(r.set)}).get_double(99), r.reads) << r.name << " " << r.set;
    bool volume = std::string(r.name) == "audioVolume";
    EXPECT_EQ(volume ? p.player()->graph->get_volume() : p.player()->graph->get_balance(), r.stored);
  }
  // A clip without sound answers 0 and stores nothing.
  ASSERT_TRUE(p.load(file_url(media_clips::pattern(1, false))));
  EXPECT_EQ(p.call("audioVolume", {value(0.5)}).get_double(99), 0);
  EXPECT_EQ(p.call("audioBalance", {value(-1.0)}).get_double(99), 0);
  EXPECT_EQ(p.player()->graph->get_balance(), 0);
}

TEST(VideoPlayer, FileUrlsAreDecodedAndOtherSchemesRefused) {
  player_page p;
  std::string clip = media_clips::solid("rgb24", "102030", 32, 24, 0.2);
  std::filesystem::path spaced = media_clips::folder() / "a clip 1.nut";
  std::filesystem::copy_file(clip, spaced, std::filesystem::copy_options::overwrite_existing);
  std::string folder = media_clips::folder().string();
  EXPECT_TRUE(p.load("file://" + folder + "/a%20clip%201.nut")) << p.player()->last_error;
  EXPECT_EQ(ds_video_ctl::file_name_for(tool::string(("file://" + folder + "/a%20clip%201.nut").c_str())).name,
            "file:" + spaced.string());
  // What FFmpeg would open by itself (descriptors, concatenations of local files) fails the load.
  for (std::string bad : {std::string("pipe:0"), "concat:" + clip + "|" + clip, "subfile:,,start,0,end,0,,:" + clip,
                          std::string("fd:0")}) {
    EXPECT_FALSE(p.load(bad)) << bad;
    EXPECT_FALSE(p.player()->is_loaded());
    EXPECT_EQ(p.call("videoPosition").get_double(0), -1);
  }
}

TEST(VideoPlayer, TheRendererTakesOnlyTheConvertersLayouts) {
  player_page p;
  ASSERT_TRUE(p.load(file_url(media_clips::solid("rgb24", "102030", 32, 24, 0.2))));
  p.take_events();
  html::behavior::VideoRenderer* r = p.player()->renderer.get();
  struct row {
    int code, w, h;
    bool taken;
    uint16_t bits;
  } rows[] = {{1, 32, 24, false, 0}, {8, 32, 24, false, 0}, {9, 32, 24, false, 0}, {2, 0, 24, false, 0},
              {2, 32, 24, true, 12}, {4, 32, 24, true, 16},  {0, 16, 8, true, 32}};
  for (const row& c : rows) {
    bool taken = r->set_media_type({c.code, c.w, c.h, c.bits});
    EXPECT_EQ(taken, c.taken) << c.code;
    EXPECT_EQ(p.take_events(), taken ? std::vector<std::string>{"209 1"} : std::vector<std::string>{}) << c.code;
    if (!taken) continue;
    EXPECT_EQ(p.player()->kind, c.code);
    EXPECT_EQ(p.player()->format.width, c.w);
    EXPECT_EQ(p.player()->format.bit_count, c.bits);
    EXPECT_EQ(p.player()->format.size_image, pal::media::packed_frame_bytes({c.code, c.w, c.h, c.bits}));
  }
  EXPECT_EQ(r->format.compression, 0u);  // the last, BGRA
  EXPECT_EQ(p.call("videoWidth").get_int(0), 16);
  // A sample too short for the layout draws nothing; without an owner every sample is refused.
  std::vector<uint8_t> short_frame(16 * 8 * 4 - 1, 0xFF);
  EXPECT_FALSE(r->render_sample(short_frame.data(), short_frame.size()));
  r->owner.store(nullptr);
  short_frame.push_back(0xFF);
  EXPECT_FALSE(r->render_sample(short_frame.data(), short_frame.size()));
  r->owner.store(p.player());
  EXPECT_TRUE(r->render_sample(short_frame.data(), short_frame.size()));
  EXPECT_EQ(p.centre(), 0xFFFFFFFFu);
}

TEST(VideoThreads, UnloadWhileFramesArrive) {
  player_page p;
  // 200 frames a second: frames keep arriving while the UI thread paints and unloads.
  std::string clip = media_clips::solid("yuv420p", "808080", 64, 48, 3, 200);
  for (int round = 0; round < 6; ++round) {
    ASSERT_TRUE(p.load(file_url(clip)));
    ASSERT_TRUE(p.call("videoPlay").get_bool(false));
    ASSERT_TRUE(p.wait([&] { return p.centre() != 0; }));
    for (int i = 0; i < 10 + round * 5; ++i) {
      p.view->do_idle_now();
      p.view->paint();
      p.player()->repaint_step(p.view, p.e());
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Unload under the video lock, as a script call holds it: the streaming thread must give way.
    p.call("videoUnload");
    EXPECT_EQ(p.player()->graph, nullptr);
    EXPECT_EQ(p.player()->frame.ptr(), nullptr);
    EXPECT_FALSE(p.call("videoIsPlaying").get_bool(true));
    EXPECT_TRUE(p.call("videoIsEnded").get_bool(false));
  }
  // And the element removed mid-stream.
  ASSERT_TRUE(p.load(file_url(clip)));
  ASSERT_TRUE(p.call("videoPlay").get_bool(false));
  ASSERT_TRUE(p.wait([&] { return p.centre() != 0; }));
  tool::handle<html::element> gone(p.e());
  tool::handle<html::ctl> player(p.player());
  gone->detach(true, p.view);
  EXPECT_EQ(static_cast<ds_video_ctl*>(player.ptr())->graph, nullptr);
  p.view->do_idle_now();
}

}  // namespace
