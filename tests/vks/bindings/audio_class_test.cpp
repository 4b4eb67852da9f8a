// The Audio class over the null device: sounds written from a sine at test time, played from
// "file:" URLs and through the view's request path, their events on the UI thread, the detach at
// the end, the volume rules and the error texts.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "tests/pal/audio/sine_sound.h"
#include "tests/vks/bindings/bindings_fixture.h"

namespace {

using lx_test::sine_container;
using lx_test::sine_spec;
using vks::testing::load_page;
using vks::testing::run;
using vks::testing::script_output;

// Script helpers of every case: a sound's events printed as they come, the last beat's progress
// kept for the end.
const char* page = R"(<html><body><script type="text/vkscript">
var beats = 0, lastProgress = undefined;
function watch(a) {
  a.on("heartbit", function() { beats += 1; });
  a.on("stop", function() {
    stdout.println("stop:", beats > 0, a.status, a.progress > 0.9, a.progress <= 1.0);
  });
  return a;
}
function caught(f) { try { f(); stdout.println("no error"); } catch (e) { stdout.println(e.message); } }
</script></body></html>)";

std::string file_url(const std::string& path) { return "file://" + path; }

class AudioClass : public testing::Test {
 protected:
  void SetUp() override {
    setenv("LX_AUDIO_DEVICE", "null", 1);
    view = vks::testing::make_view();
    ASSERT_TRUE(load_page(view.ptr(), page, "this://app/index.htm"));
  }
  void TearDown() override {
    if (view) view->close();
    for (const std::string& p : written) std::filesystem::remove(p);
  }

  // A sound file under the test folder; its "file:" URL.
  std::string sound_file(const std::string& name, sine_spec spec) {
    std::string path = (std::filesystem::path(testing::TempDir()) / ("audio_class_" + name)).string();
    EXPECT_TRUE(lx_test::write_sine_file(path, spec));
    written.push_back(path);
    return file_url(path);
  }
  // Serves a sound at the URL through the view's router.
  void serve(const std::string& url, sine_spec spec) {
    std::vector<uint8_t> bytes = lx_test::sine_bytes(spec);
    view->files[url] = std::string(bytes.begin(), bytes.end());
  }

  // Idle passes until the script output since `from` holds the text; false after `ms`.
  bool pump_until(size_t from, const std::string& text, int ms = 10000) {
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
      view->run_idle();
      if (script_output(view.ptr(), from).find(text) != std::string::npos) return true;
      if (std::chrono::steady_clock::now() > until) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  // Idle passes for a while (notices of a running sound are delivered meanwhile).
  void pump_for(int ms) {
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < until) {
      view->run_idle();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }

  tool::handle<vks::testing::test_view> view;
  std::vector<std::string> written;
};

// Right after "play" the device thread may already have decoded its first buffer (80 of the
// 2400 frames, a progress of 0.033), so the progress read then is below a second buffer's.
TEST_F(AudioClass, PlaysToTheEndWithBeatsThenStopsAndDetaches) {
  std::string url = sound_file("end.wav", {sine_container::wav, 1, 8000, 0.3});
  size_t from = view->messages.size();
  EXPECT_EQ(run(view.ptr(), "var a = watch(view.audio(\"" + url + "\"));\n"
                            "stdout.println(a, a.status, a.progress, a.volume(), Audio.STOPPED, Audio.PLAYING, Audio.PAUSED);\n"
                            "stdout.println(a.play() === a, a.status, a.progress >= 0 && a.progress < 0.05);\n"),
            "out: Audio(" + url + ") 0 undefined -1.000000 0 1 2\nout: true 1 true\n");
  ASSERT_TRUE(pump_until(from, "stop:"));
  EXPECT_NE(script_output(view.ptr(), from).find("stop: true 1 true true"), std::string::npos) << script_output(view.ptr(), from);
  // The end detached the object: it answers nothing and plays no more.
  EXPECT_EQ(run(view.ptr(), "stdout.println(a, a.status, a.progress, a.volume(), a.stop() === a);\n"
                            "caught(function() { a.play(); });\ncaught(function() { a.pause(); });\n"),
            "out: Audio() undefined undefined undefined true\nout: audio::playback stopped\nout: audio::playback stopped\n");
}

TEST_F(AudioClass, PauseThenPlayResumesWhereItWas) {
  std::string url = sound_file("pause.wav", {sine_container::wav, 1, 8000, 2.0});
  run(view.ptr(), "var a = view.audio(\"" + url + "\").play();");
  pump_for(150);
  EXPECT_EQ(run(view.ptr(), "stdout.println(a.pause() === a, a.status); var held = a.progress;"), "out: true 2\n");
  pump_for(40);  // a buffer already in flight lands
  run(view.ptr(), "held = a.progress;");
  pump_for(150);
  EXPECT_EQ(run(view.ptr(), "stdout.println(held > 0, a.progress == held); a.play(); stdout.println(a.status);"),
            "out: true true\nout: 1\n");
  pump_for(100);
  EXPECT_EQ(run(view.ptr(), "stdout.println(a.progress > held, a.progress < 0.5); a.stop(); a.stop(); stdout.println(a.status);"),
            "out: true true\nout: undefined\n");
}

TEST_F(AudioClass, PlayWhilePlayingIsIgnored) {
  std::string url = sound_file("twice.wav", {sine_container::wav, 1, 8000, 2.0});
  run(view.ptr(), "var a = view.audio(\"" + url + "\").play();");
  pump_for(150);
  EXPECT_EQ(run(view.ptr(), "var p = a.progress; stdout.println(a.play() === a, a.status, a.progress >= p, p > 0);"),
            "out: true 1 true true\n");
  run(view.ptr(), "a.stop();");
}

TEST_F(AudioClass, VolumeIsStoredAndAppliedOnlyWithinTheRange) {
  std::string url = sound_file("volume.wav", {sine_container::wav, 1, 8000, 2.0});
  EXPECT_EQ(run(view.ptr(), "var a = view.audio(\"" + url + "\");\n"
                            "stdout.println(a.volume(), a.volume(1.5) === a, a.volume());\n"
                            "a.play();\nstdout.println(a.volume());\n"
                            "a.volume(0.25); stdout.println(a.volume());\n"
                            "a.volume(3); stdout.println(a.volume());\n"
                            "a.pause(); a.volume(0.5); stdout.println(a.volume());\n"
                            "a.stop();\n"),
            // Never played: -1, the stored 1.5 included. Playing: the device's volume, which 1.5
            // and 3 never reached.
            "out: -1.000000 true -1.000000\nout: 1.000000\nout: 0.250000\nout: 0.250000\nout: 0.500000\n");
}

struct kind_case {
  const char* name;
  sine_container container;
};

class AudioKinds : public AudioClass, public testing::WithParamInterface<kind_case> {};

// A FLAC or an MP3 stored under ".wav" still plays: the content decides the decoder.
TEST_P(AudioKinds, PlaysWhateverTheExtensionSays) {
  std::string url = sound_file(std::string(GetParam().name) + ".wav", {GetParam().container, 2, 22050, 0.3});
  size_t from = view->messages.size();
  run(view.ptr(), "watch(view.audio(\"" + url + "\")).play();");
  ASSERT_TRUE(pump_until(from, "stop:")) << script_output(view.ptr(), from);
  EXPECT_NE(script_output(view.ptr(), from).find("stop: true 1 true"), std::string::npos) << script_output(view.ptr(), from);
}

INSTANTIATE_TEST_SUITE_P(Stored, AudioKinds,
                         testing::Values(kind_case{"flac", sine_container::flac}, kind_case{"mp3", sine_container::mp3}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AudioClass, RequestPathServesSoundsAndNamesTheMissingOnes) {
  serve("this://app/sounds/beep.wav", {sine_container::wav, 1, 8000, 0.2});
  view->files["this://app/junk.wav"] = "RIFF but not a sound at all";
  size_t from = view->messages.size();
  EXPECT_EQ(run(view.ptr(), "var bad = view.audio(\"this://app/sounds/none.wav\");\n"
                            "caught(function() { bad.play(); });\n"
                            "stdout.println(bad.status, bad);\n"
                            "caught(function() { bad.play(); });\n"
                            "var junk = view.audio(\"this://app/junk.wav\");\n"
                            "caught(function() { junk.play(); });\n"
                            "caught(function() { view.audio(\"file:///nonexistent/x.wav\").play(); });\n"
                            "caught(function() { view.audio(); });\n"),
            "out: audio::sound 'this://app/sounds/none.wav' not found\n"
            "out: 0 Audio(this://app/sounds/none.wav)\n"
            "out: audio::sound 'this://app/sounds/none.wav' not found\n"
            "out: audio::file open error\n"
            "out: audio::file open error\n"
            "out: Wrong number of arguments - NativeFunction(null /*object of class NativeFunction */)\n");
  // A relative URL resolves against the document, then the request path answers it.
  run(view.ptr(), "var good = watch(view.audio(\"sounds/beep.wav\")); good.play(); stdout.println(good.status);");
  ASSERT_TRUE(pump_until(from, "stop:")) << script_output(view.ptr(), from);
  EXPECT_NE(script_output(view.ptr(), from).find("stop: true 1 true true"), std::string::npos);
}

// A page from a local folder names its sound relatively: resolved to a "file" URL, it is read by
// the view's own router as an audio request.
TEST_F(AudioClass, RelativeUrlOfALocalPageIsReadThroughTheRouter) {
  sound_file("relative.wav", {sine_container::wav, 1, 8000, 0.2});
  std::string folder = std::filesystem::path(testing::TempDir()).string();
  if (folder.back() != '/') folder += '/';
  ASSERT_TRUE(load_page(view.ptr(), page, ("file://" + folder + "page.htm").c_str()));
  size_t from = view->messages.size();
  EXPECT_EQ(run(view.ptr(), "var r = watch(view.audio(\"audio_class_relative.wav\")); caught(function() { r.play(); });"), "out: no error\n");
  ASSERT_TRUE(pump_until(from, "stop:")) << script_output(view.ptr(), from);
  EXPECT_NE(script_output(view.ptr(), from).find("stop: true 1 true true"), std::string::npos);
}

TEST_F(AudioClass, ExplicitStopDropsTheQueuedNotices) {
  std::string url = sound_file("stop.wav", {sine_container::wav, 1, 8000, 2.0});
  run(view.ptr(), "var a = watch(view.audio(\"" + url + "\")).play();");
  // Beats queue up unseen, then the stop detaches before they run.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  size_t from = view->messages.size();
  EXPECT_EQ(run(view.ptr(), "var before = beats; a.stop(); stdout.println(a.status);"), "out: undefined\n");
  pump_for(100);
  EXPECT_EQ(run(view.ptr(), "stdout.println(beats == before);"), "out: true\n");
  EXPECT_EQ(script_output(view.ptr(), from).find("stop:"), std::string::npos);
}

// A sound nobody keeps plays on after its script object is collected: detached, it is heard by
// no observer, and its end lets it go on the UI thread (the leak check sees it go).
TEST_F(AudioClass, CollectedWhilePlayingPlaysOnDetached) {
  std::string url = sound_file("collected.wav", {sine_container::wav, 1, 8000, 0.3});
  run(view.ptr(), "var a = view.audio(\"" + url + "\"); a.on(\"heartbit\", function() { beats += 1; }); a.play();");
  std::this_thread::sleep_for(std::chrono::milliseconds(60));  // notices queue up
  EXPECT_EQ(run(view.ptr(), "a = null; gc(); var before = beats;"), "");
  pump_for(600);
  EXPECT_EQ(run(view.ptr(), "stdout.println(beats == before);"), "out: true\n");
}

// The view closes while sounds play, one kept by the script and one collected: closing stops
// both without a hang, and both are let go (the leak check sees a sound that stayed behind).
TEST_F(AudioClass, ViewClosedMidSoundEndsWithoutAHang) {
  std::string url = sound_file("close.wav", {sine_container::wav, 1, 8000, 5.0});
  run(view.ptr(), "var a = view.audio(\"" + url + "\").play(); view.audio(\"" + url + "\").play(); gc();");
  pump_for(60);
  auto began = std::chrono::steady_clock::now();
  view->close();
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  view = nullptr;
  EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(2));
}

}  // namespace
