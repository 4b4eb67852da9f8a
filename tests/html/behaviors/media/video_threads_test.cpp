// A producer pushing whole frames and parts from its own thread while the UI thread delivers the
// events, paints and steps the repaint animation, and then removes the element mid-stream: every
// later frame is refused, and the destination outlives the element as long as the producer holds it.
// Run under ThreadSanitizer by the CI script.
#include <atomic>
#include <chrono>
#include <thread>

#include "tests/html/behaviors/media/video_page.h"

namespace {

using namespace video_test;

TEST(VideoThreads, FramesFromAnotherThreadWhileTheElementIsRemoved) {
  video_page p("<video id=v style='behavior: test-producer video; width: 64px; height: 48px'>"
               "<div style='height: 10px; background: white'></div></video>");
  Velkin::fragmented_video_destination* d = p.destination("v");
  ASSERT_NE(d, nullptr);
  d->asset_add_ref();  // the producer thread's own reference
  ASSERT_TRUE(d->start_streaming(32, 24, 4, nullptr));

  std::atomic<bool> quit{false};
  std::atomic<int> accepted{0}, refused_after{0};
  std::atomic<bool> removed{false};
  std::thread producer([&] {
    std::vector<uint8_t> frame(32 * 24 * 2), part(8 * 8 * 2);
    for (int n = 0; !quit.load(); ++n) {
      for (size_t i = 0; i < frame.size(); ++i) frame[i] = uint8_t(i + n);
      bool was_removed = removed.load();
      bool whole = d->render_frame(frame.data(), uint32_t(frame.size()));
      bool piece = d->render_frame_part(part.data(), uint32_t(part.size()), n % 32, n % 24, 8, 8);
      if (was_removed) {
        if (!whole && !piece) ++refused_after;
      } else if (whole) {
        ++accepted;
      }
      if (n % 50 == 49) {
        d->stop_streaming();
        d->start_streaming(32, 24, 4, nullptr);
      }
      // Paced as a producer is: a loop that takes the video lock back at once can starve the UI
      // thread of it on a busy machine.
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    d->stop_streaming();
  });

  html::element* e = p.el("v");
  while (accepted.load() == 0) std::this_thread::yield();
  for (int i = 0; i < 200; ++i) {
    p.view->do_idle_now();
    p.view->paint();
    if (auto* video = p.video("v")) video->repaint_step(p.view, e);
  }
  tool::handle<html::element> gone(e);
  gone->detach(true, p.view);
  removed.store(true);
  for (int i = 0; i < 50; ++i) {
    p.view->do_idle_now();
    p.view->paint();
  }
  while (refused_after.load() < 20) std::this_thread::yield();
  quit.store(true);
  producer.join();
  EXPECT_GT(accepted.load(), 0);
  EXPECT_FALSE(d->is_alive());
  d->asset_release();
}

}  // namespace
