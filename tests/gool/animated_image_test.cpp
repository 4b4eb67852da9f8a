// Animated images: per-viewer playbacks, disposal of the previous frame's area, blending, the
// clean canvas of every pass and the loop count.
#include "gool/animated_image.h"

#include <gtest/gtest.h>

#include <vector>

namespace gool {
namespace {

using tool::handle;

constexpr argb red = 0xFFFF0000u, green = 0xFF00FF00u, blue = 0xFF0000FFu;

handle<bitmap> solid(int w, int h, argb c) {
  handle<bitmap> b(new bitmap({w, h}, true));
  b->fill(c);
  return b;
}

std::vector<argb> row0(const handle<bitmap>& b) {
  return std::vector<argb>(b->row(0), b->row(0) + b->width);
}

struct frame_spec {
  int x, w;
  argb colour;
  int dispose, replace;
};

// A canvas n pixels wide and one high with frames laid along it.
handle<animated_image> strip(int n, std::initializer_list<frame_spec> frames, int loops = 0) {
  handle<animated_image> a(new animated_image());
  a->width = n;
  a->height = 1;
  a->loop_count = loops;
  for (auto& f : frames) a->add_frame(solid(f.w, 1, f.colour), 100, f.dispose, {f.x, 0}, f.replace);
  return a;
}

TEST(AnimatedImage, NewViewerStartsOnFrameZeroAndSeeksForward) {
  auto a = strip(3, {{0, 1, red, 0, 1}, {1, 1, green, 0, 1}, {2, 1, blue, 0, 1}});
  int viewer = 0;
  EXPECT_EQ(a->state_for(&viewer).index, 0);
  auto c = a->frame_image(2, &viewer);
  EXPECT_EQ(a->state_for(&viewer).index, 2);
  EXPECT_EQ(row0(c), (std::vector<argb>{red, green, blue}));
  // Another viewer has its own canvas.
  int other = 0;
  auto c2 = a->frame_image(0, &other);
  EXPECT_NE(c2.ptr(), c.ptr());
  EXPECT_EQ(row0(c2), (std::vector<argb>{red, 0, 0}));
  EXPECT_TRUE(a->show_frame(1, &other));
  EXPECT_EQ(a->first_frame()->size(), (geom::point_t<int>(1, 1)));
  EXPECT_EQ(a->frame_bitmap(nullptr, &other).ptr(), c2.ptr());
}

TEST(AnimatedImage, DisposeTwoClearsExactlyThePreviousFramesArea) {
  auto a = strip(4, {{0, 4, red, 0, 1}, {1, 2, green, 0, 1}, {3, 1, blue, 2, 1}});
  int v = 0;
  auto c = a->frame_image(1, &v);
  EXPECT_EQ(row0(c), (std::vector<argb>{red, green, green, red}));
  uint32_t g = c->generation();
  a->frame_image(2, &v);
  EXPECT_EQ(row0(c), (std::vector<argb>{red, 0, 0, blue}));
  EXPECT_EQ(c->generation(), g + 2);  // the clear and the frame
}

TEST(AnimatedImage, DisposeThreeRestoresTheCoveredArea) {
  auto a = strip(3, {{0, 3, blue, 0, 1}, {1, 1, red, 0, 1}, {2, 1, green, 3, 1}});
  int v = 0;
  auto c = a->frame_image(1, &v);
  EXPECT_EQ(row0(c), (std::vector<argb>{blue, red, blue}));
  a->frame_image(2, &v);
  EXPECT_EQ(row0(c), (std::vector<argb>{blue, blue, green}));
  EXPECT_EQ(a->frame_at(1).restored, 1);
  // Frame 0 asking to restore restores what was under it: nothing.
  auto b = strip(2, {{0, 1, red, 0, 1}, {1, 1, green, 3, 1}});
  auto cb = b->frame_image(1, &v);
  EXPECT_EQ(row0(cb), (std::vector<argb>{0, green}));
}

TEST(AnimatedImage, BlendingFramesGoOverTheCanvas) {
  handle<animated_image> a(new animated_image());
  a->width = 1;
  a->height = 1;
  a->add_frame(solid(1, 1, 0xFFFFFFFFu), 10, 0, {0, 0}, 1);
  a->add_frame(solid(1, 1, 0x80FF0000u), 10, 1, {0, 0}, 0);  // half red, blended
  int v = 0;
  EXPECT_EQ(a->frame_image(1, &v)->pixels()[0], make_pixel(255, 255, 127, 127));
}

TEST(AnimatedImage, EveryPassStartsFromAClearCanvas) {
  auto a = strip(3, {{0, 1, red, 0, 1}, {1, 2, green, 1, 1}});
  int v = 0;
  auto c = a->frame_image(1, &v);
  EXPECT_EQ(row0(c), (std::vector<argb>{red, green, green}));
  a->advance(a->state_for(&v));  // wraps to frame 0
  EXPECT_EQ(a->state_for(&v).index, 0);
  EXPECT_EQ(row0(c), (std::vector<argb>{red, 0, 0}));
}

TEST(AnimatedImage, LoopCountStopsAfterThatManyPasses) {
  auto forever = strip(2, {{0, 1, red, 0, 1}, {1, 1, green, 0, 1}});
  auto twice = strip(2, {{0, 1, red, 0, 1}, {1, 1, green, 0, 1}}, 2);
  auto single = strip(1, {{0, 1, red, 0, 1}}, 3);
  int v = 0;
  int steps = 0;
  while (twice->is_animating(&v) && steps < 100) {
    twice->advance(twice->state_for(&v));
    ++steps;
  }
  EXPECT_EQ(steps, 4);  // frames 1, 0 (end of pass 1), 1, 0 (end of pass 2)
  EXPECT_EQ(twice->state_for(&v).loops, 2);
  for (int k = 0; k < 10; ++k) forever->advance(forever->state_for(&v));
  EXPECT_TRUE(forever->is_animating(&v));
  EXPECT_FALSE(single->is_animating(&v));  // one frame does not animate
}

TEST(AnimatedImage, FramesOutsideTheCanvasAreClipped) {
  handle<animated_image> a(new animated_image());
  a->width = 2;
  a->height = 2;
  a->add_frame(solid(3, 3, red), 10, 0, {1, 1}, 1);
  a->add_frame(solid(1, 1, green), 10, 1, {5, 5}, 1);
  a->add_frame(solid(1, 1, blue), 10, 3, {0, 0}, 0);
  int v = 0;
  auto c = a->frame_image(2, &v);
  EXPECT_EQ(c->row(1)[1], red);
  EXPECT_EQ(c->row(0)[0], blue);
  handle<animated_image> empty(new animated_image());
  EXPECT_EQ(empty->frame_image(0, &v)->pixel_count(), 0u);
  EXPECT_EQ(empty->first_frame().ptr(), nullptr);
}

// The delay an image animator waits for each viewer: a new viewer starts on frame 0, a known one
// moves a frame; delays are capped, one frame waits 100000 ms, an ended playback answers 0.
TEST(AnimatedImage, NextFrameDelay) {
  handle<animated_image> a(new animated_image());
  a->width = a->height = 1;
  a->loop_count = 1;
  a->add_frame(solid(1, 1, red), 70, 0, {0, 0}, 1);
  a->add_frame(solid(1, 1, green), 2000000, 0, {0, 0}, 1);
  int v = 0, w = 0;
  EXPECT_EQ(a->next_frame_delay(&v), 70);
  EXPECT_EQ(a->next_frame_delay(&v), 100000);  // frame 1, capped
  EXPECT_EQ(a->next_frame_delay(&w), 70);      // another viewer keeps its own place
  EXPECT_EQ(a->next_frame_delay(&v), 0);       // the one pass asked for is over
  EXPECT_EQ(a->state_for(&w).index, 0);

  handle<animated_image> one(new animated_image());
  one->width = one->height = 1;
  one->add_frame(solid(1, 1, red), 40, 0, {0, 0}, 1);
  EXPECT_EQ(one->next_frame_delay(&v), 100000);
  EXPECT_EQ(one->next_frame_delay(&v), 100000);
  handle<animated_image> none(new animated_image());
  EXPECT_EQ(none->next_frame_delay(&v), 0);
  EXPECT_EQ(none->state_count(), 0u);
}

TEST(AnimatedImage, DroppingStates) {
  auto a = strip(2, {{0, 1, red, 0, 1}, {1, 1, green, 0, 1}});
  int v = 0, w = 0;
  a->state_for(&v);
  a->state_for(&w);
  a->frame_image(1, &v);
  EXPECT_EQ(a->state_count(), 2u);
  a->drop_state(&v);
  ASSERT_EQ(a->state_count(), 1u);
  EXPECT_EQ(a->state_for(&v).index, 0);  // a later paint starts again from frame 0
  a->drop_state(&v);
  a->drop_state(&w);
  EXPECT_EQ(a->state_count(), 0u);

  a->state_for(&v);
  a->state_for(&w);
  animated_image::playback first = a->remove_state_at(0);
  EXPECT_EQ(first.viewer, &v);
  EXPECT_TRUE(first.canvas);
  EXPECT_EQ(a->remove_state_at(0).viewer, &w);  // moved down
  animated_image::playback absent = a->remove_state_at(0);
  EXPECT_EQ(absent.viewer, reinterpret_cast<const void*>(~uintptr_t(0)));
  EXPECT_FALSE(absent.canvas);
}

}  // namespace
}  // namespace gool
