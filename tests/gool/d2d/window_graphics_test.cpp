// The window surfaces: which one a window gets and its target code, sizing and clip boxes, drawing
// that shows at the end of drawing, injected failures, the layered DIB kept or replaced, the
// host's surface and the off-screen surface.
#include "gool/d2d/window_graphics.h"

#include <gtest/gtest.h>

#include "pal/window/paint.h"
#include "pal/window/window_target.h"
#include "tests/pal/window_fixture.h"

namespace {

namespace pg = pal::gfx2d;
using pal::testing::window_test;

constexpr uint32_t red = 0xFFFF0000u, blue = 0xFF0000FFu;

class window_surfaces : public window_test {};

TEST_F(window_surfaces, choice_and_target_codes) {
  const pal::window_handle top = make(0, 0, 60, 40);
  const pal::window_handle child = make(5, 5, 20, 10, top);
  struct row {
    pal::window_handle window;
    bool layered;
    int32_t code;
    bool is_layered_surface;
    int32_t code_after;
  };
  const row rows[] = {
      {top, false, 3, false, 3},    // no swap chains: a top-level at code 3 gets the back-buffer target
      {child, false, 3, false, 3},  // a child the same
      {top, false, 2, false, 2},    // software target
      {top, false, 0, false, 3},    // any code but 2 asks for the default kind, which runs on the hardware
      {top, true, 3, true, 3},
      {top, true, 2, true, 2},
      {top, true, 1, true, 2},      // a layered surface below 3 renders in software
      {top, true, 0, true, 2},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(testing::Message() << "layered " << r.layered << " code " << r.code);
    int32_t code = r.code;
    tool::handle<d2d::graphics> g = d2d::make_window_surface(r.window, r.layered, false, code);
    ASSERT_TRUE(g);
    EXPECT_EQ(code, r.code_after);
    EXPECT_EQ(g->backend_kind(), r.code_after);
    EXPECT_EQ(dynamic_cast<d2d::layered_window_graphics_hdc*>(g.ptr()) != nullptr, r.is_layered_surface);
    if (auto* w = dynamic_cast<d2d::window_graphics*>(g.ptr()); w && !r.is_layered_surface) {
      EXPECT_EQ(w->window_target()->is_software(), r.code == 2);
    }
  }
  // A dead window gets nothing, and the code falls to 2.
  const pal::window_handle gone = make(0, 0, 10, 10);
  pal::destroy_window(gone);
  int32_t code = 3;
  EXPECT_FALSE(d2d::make_window_surface(gone, false, false, code));
  EXPECT_EQ(code, 2);
}

TEST_F(window_surfaces, transparency_follows_the_flag) {
  const pal::window_handle w = make(0, 0, 30, 20);
  EXPECT_TRUE(d2d::window_graphics::create(w, true, 3)->is_transparent());
  EXPECT_FALSE(d2d::window_graphics::create(w, false, 3)->is_transparent());
  EXPECT_TRUE(d2d::layered_window_graphics_hdc::create(w, 3)->is_transparent());
}

TEST_F(window_surfaces, resize_only_for_a_changed_positive_size_and_clip_always) {
  const pal::window_handle w = make(0, 0, 60, 40);
  tool::handle<d2d::window_graphics> g = d2d::window_graphics::create(w, false, 3);
  ASSERT_TRUE(g);
  EXPECT_EQ(g->clip_box(), gool::rect(0, 0, 59, 39));
  pal::window_target* t = g->window_target();
  EXPECT_EQ(t->target_width(), 60);
  EXPECT_EQ(t->target_height(), 40);

  g->resize({60, 40});  // the size it has
  EXPECT_EQ(t->resize_count(), 0);
  g->resize({80, 50});
  EXPECT_EQ(t->resize_count(), 1);
  EXPECT_EQ(t->target_width(), 80);
  EXPECT_EQ(g->clip_box(), gool::rect(0, 0, 79, 49));

  // Minimised: the target keeps its size, the clip box is empty.
  g->resize({0, 0});
  EXPECT_EQ(t->resize_count(), 1);
  EXPECT_EQ(t->target_width(), 80);
  EXPECT_TRUE(g->clip_box().empty());
  g->resize({90, 0});
  EXPECT_EQ(t->resize_count(), 1);
  g->resize({80, 50});  // back to the last size given to the target
  EXPECT_EQ(t->resize_count(), 1);
  EXPECT_EQ(g->clip_box(), gool::rect(0, 0, 79, 49));
}

TEST_F(window_surfaces, drawing_shows_at_the_end_of_drawing_within_the_clip_box) {
  const pal::window_handle w = make(0, 0, 40, 30);
  tool::handle<d2d::window_graphics> g = d2d::window_graphics::create(w, false, 3);
  ASSERT_TRUE(g->begin_draw());
  g->fill_rect(red, {0, 0, 39, 29});
  ASSERT_EQ(g->end_draw(), pg::draw_ok);
  pal::pixel_image frame;
  ASSERT_TRUE(pal::window_frame(w, frame));
  EXPECT_EQ(frame.at(0, 0), red);
  EXPECT_EQ(frame.at(39, 29), red);

  // Only the clip box's area is shown, though the drawing covered the back buffer.
  g->resize({40, 30});
  ASSERT_TRUE(g->begin_draw());
  g->fill_rect(blue, {0, 0, 39, 29});
  g->set_clip_box({10, 10, 19, 19});
  ASSERT_EQ(g->end_draw(), pg::draw_ok);
  ASSERT_TRUE(pal::window_frame(w, frame));
  EXPECT_EQ(frame.at(10, 10), blue);
  EXPECT_EQ(frame.at(19, 19), blue);
  EXPECT_EQ(frame.at(9, 9), red);
  EXPECT_EQ(frame.at(20, 20), red);
}

TEST_F(window_surfaces, injected_failures_are_answered_once_and_show_nothing) {
  const pal::window_handle w = make(0, 0, 20, 20);
  tool::handle<d2d::window_graphics> g = d2d::window_graphics::create(w, false, 3);
  for (int32_t fault : {pg::draw_recreate_target, pg::draw_failed}) {
    ASSERT_TRUE(pal::fail_next_end_draw(w, fault));
    g->begin_draw();
    g->fill_rect(red, {0, 0, 19, 19});
    EXPECT_EQ(g->end_draw(), fault);
    pal::pixel_image frame;
    pal::window_frame(w, frame);
    EXPECT_EQ(frame.at(5, 5), 0u);  // nothing presented
  }
  g->begin_draw();
  g->fill_rect(red, {0, 0, 19, 19});
  EXPECT_EQ(g->end_draw(), pg::draw_ok);
  pal::pixel_image frame;
  pal::window_frame(w, frame);
  EXPECT_EQ(frame.at(5, 5), red);
  // Faults are kept per window.
  const pal::window_handle other = make(0, 0, 20, 20);
  pal::fail_next_end_draw(other, pg::draw_failed);
  g->begin_draw();
  EXPECT_EQ(g->end_draw(), pg::draw_ok);
  EXPECT_EQ(pal::take_end_draw_fault(other), pg::draw_failed);
  EXPECT_FALSE(pal::fail_next_end_draw(0, pg::draw_failed));
}

TEST_F(window_surfaces, a_surface_outliving_its_window_fails_to_draw) {
  const pal::window_handle w = make(0, 0, 10, 10);
  tool::handle<d2d::window_graphics> g = d2d::window_graphics::create(w, false, 3);
  ASSERT_TRUE(g);
  pal::destroy_window(w);
  EXPECT_FALSE(g->begin_draw());
  g->fill_rect(red, {0, 0, 9, 9});
  EXPECT_EQ(g->end_draw(), pg::draw_failed);
}

TEST_F(window_surfaces, layered_dib_is_kept_for_the_same_size) {
  const pal::window_handle w = make(0, 0, 30, 20);
  tool::handle<d2d::layered_window_graphics_hdc> g = d2d::layered_window_graphics_hdc::create(w, 3);
  ASSERT_TRUE(g && g->dib());
  EXPECT_EQ(g->rendering(), 2);
  EXPECT_EQ(g->dib()->width(), 30);
  EXPECT_EQ(g->clip_box(), gool::rect(0, 0, 29, 19));
  gool::dib32* first = g->dib();
  g->resize({30, 20});
  EXPECT_EQ(g->dib(), first);
  g->resize({50, 25});
  EXPECT_NE(g->dib(), first);
  EXPECT_EQ(g->dib()->width(), 50);
  EXPECT_EQ(g->clip_box(), gool::rect(0, 0, 49, 24));

  EXPECT_EQ(d2d::layered_window_graphics_hdc::create(w, 2)->rendering(), 1);
}

TEST_F(window_surfaces, layered_pixels_read_through_the_interop_context) {
  const pal::window_handle w = make(0, 0, 16, 16);
  tool::handle<d2d::layered_window_graphics_hdc> g = d2d::layered_window_graphics_hdc::create(w, 3);
  ASSERT_TRUE(g->begin_draw());
  g->fill_rect(red, {0, 0, 15, 15});
  cairo_t* dc = g->interop_dc();
  ASSERT_TRUE(dc);
  auto pixel = [&](int x, int y) { return reinterpret_cast<const uint32_t*>(g->dib()->bits() + y * g->dib()->stride())[x]; };
  EXPECT_EQ(pixel(3, 3), red);
  EXPECT_EQ(g->end_draw(), pg::draw_ok);
  // Nothing is shown by the end of drawing: the window code's layered update does that.
  pal::pixel_image frame;
  pal::window_frame(w, frame);
  EXPECT_EQ(frame.at(3, 3), 0u);

  // A driver that drew nothing: the next read answers zeros, once.
  pal::blank_next_layered_read(w);
  g->begin_draw();
  g->fill_rect(red, {0, 0, 15, 15});
  g->interop_dc();
  EXPECT_EQ(pixel(3, 3), 0u);
  g->fill_rect(red, {0, 0, 15, 15});
  g->interop_dc();
  EXPECT_EQ(pixel(3, 3), red);
  pal::fail_next_end_draw(w, pg::draw_recreate_target);
  EXPECT_EQ(g->end_draw(), pg::draw_recreate_target);
}

TEST_F(window_surfaces, host_surface_and_offscreen_surface) {
  cairo_surface_t* host = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 12, 8);
  tool::handle<d2d::dx_window_graphics> g = d2d::dx_window_graphics::create(host);
  ASSERT_TRUE(g);
  EXPECT_EQ(g->backend_kind(), 0);
  EXPECT_TRUE(g->is_transparent());
  EXPECT_EQ(g->clip_box(), gool::rect(0, 0, 11, 7));
  g->begin_draw();
  g->fill_rect(red, {0, 0, 11, 7});
  EXPECT_EQ(g->end_draw(), pg::draw_ok);
  EXPECT_EQ(reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(host))[5], red);

  d2d::offscreen_graphics off(g.ptr(), {5, 4});
  ASSERT_TRUE(off.target());
  EXPECT_EQ(off.target()->pixel_width(), 5);
  EXPECT_EQ(off.clip_box(), gool::rect(0, 0, 4, 3));
  ASSERT_TRUE(off.interop_surface());
  EXPECT_EQ(cairo_image_surface_get_width(off.interop_surface()), 5);
  d2d::offscreen_graphics orphan(nullptr, {5, 4});
  EXPECT_FALSE(orphan.target());
  EXPECT_FALSE(orphan.interop_surface());
  cairo_surface_destroy(host);

  cairo_surface_t* recording = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, nullptr);
  EXPECT_FALSE(d2d::dx_window_graphics::create(recording));
  EXPECT_FALSE(d2d::dx_window_graphics::create(nullptr));
  cairo_surface_destroy(recording);
}

}  // namespace
