// The GDI+ surface: construction over bitmaps, settings by quality, the pen built from the state,
// gradient brushes sized to the clip, shapes, dashes, clips, saved states and transforms, and
// invalid input among valid drawing.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>

#include "gool/brush.h"
#include "gool/gdi/path.h"
#include "surface_fixture.h"

namespace {

using gdi_test::drawn;
using gdi_test::ink_box;
using gdi_test::pixel;
using gool::pointf;
using gool::rect;
namespace gp = pal::gdiplus;

TEST(gdi_surface, clear_colour_keeps_or_clears_pixels) {
  for (gool::argb clear : {gdi::keep_pixels_color, 0x00000000u, 0xFF00FF00u}) {
    tool::handle<gool::bitmap> b(new gool::bitmap({4, 4}, true));
    for (size_t i = 0; i < b->pixel_count(); ++i) b->pixels()[i] = 0xFF0000FF;
    b->bump_generation();
    { tool::handle<gdi::bitmap_bits_graphics> g = gdi::bitmap_bits_graphics::create(b, clear, 0); }
    const gool::argb expected = clear == gdi::keep_pixels_color ? 0xFF0000FFu : clear;
    EXPECT_EQ(pixel(b, 2, 2), expected) << std::hex << clear;
  }
}

TEST(gdi_surface, settings_follow_the_quality_flag) {
  struct row {
    uint8_t flag;
    gp::smoothing_mode smoothing;
    gp::pixel_offset_mode offset;
    gp::interpolation_mode interpolation;
  } rows[] = {{0, gp::smoothing_mode::high_speed, gp::pixel_offset_mode::high_speed,
               gp::interpolation_mode::bilinear},
              {255, gp::smoothing_mode::high_speed, gp::pixel_offset_mode::high_speed,
               gp::interpolation_mode::bilinear},
              {1, gp::smoothing_mode::high_quality, gp::pixel_offset_mode::high_quality,
               gp::interpolation_mode::high_quality},
              {7, gp::smoothing_mode::high_quality, gp::pixel_offset_mode::high_quality,
               gp::interpolation_mode::high_quality}};
  for (const row& r : rows) {
    drawn(8, 8, [&](gdi::graphics& g) {
      gp::graphics* gpg = g.gp_graphics();
      EXPECT_EQ(gpg->get_smoothing_mode(), r.smoothing) << int(r.flag);
      EXPECT_EQ(gpg->get_pixel_offset_mode(), r.offset) << int(r.flag);
      EXPECT_EQ(gpg->get_interpolation_mode(), r.interpolation) << int(r.flag);
      // Re-applied by pop_clip and after layers.
      gool::graphics::clip_record rec;
      g.push_clip_rect(rect(0, 0, 3, 3), rec);
      g.set_antialias(r.flag == 1 ? false : true);
      g.pop_clip();
      EXPECT_EQ(gpg->get_smoothing_mode(), r.smoothing) << int(r.flag);
      g.push_layer(rect(0, 0, 3, 3), 255, nullptr);
      g.set_antialias(r.flag == 1 ? false : true);
      g.pop_layer();
      EXPECT_EQ(g.gp_graphics()->get_smoothing_mode(), r.smoothing) << int(r.flag);
    }, 0xFFFFFFFF, r.flag);
  }
}

TEST(gdi_surface, fill_rect_covers_its_inclusive_pixels) {
  for (uint8_t quality : {uint8_t(1), uint8_t(255)}) {
    tool::handle<gool::bitmap> b =
        drawn(30, 30, [](gdi::graphics& g) { g.fill_rect(0xFFFF0000, rect(10, 10, 19, 19)); },
              0xFFFFFFFF, quality);
    EXPECT_EQ(ink_box(b), rect(10, 10, 19, 19)) << int(quality);
    EXPECT_EQ(pixel(b, 10, 10), 0xFFFF0000u);
  }
}

TEST(gdi_surface, ellipse_and_rectangle_boxes) {
  // The ellipse's box is (cx - rx, cy - ry) sized 2·r + 1.
  tool::handle<gool::bitmap> e = drawn(100, 100, [](gdi::graphics& g) {
    g.set_fill_color(0xFF000000);
    g.ellipse({50, 50}, {10, 5}, false, true);
  });
  const rect box = ink_box(e);
  EXPECT_GE(box.left, 40);
  EXPECT_GE(box.top, 45);
  EXPECT_LE(box.right, 60);
  EXPECT_LE(box.bottom, 55);
  EXPECT_EQ(pixel(e, 60, 50) >> 24, 0xFFu);
  EXPECT_NE(pixel(e, 60, 50), 0xFFFFFFFFu);  // the extra column is drawn
  // The rectangle moves by half a pixel: a 1-pixel stroke lies on whole pixels.
  tool::handle<gool::bitmap> r = drawn(20, 20, [](gdi::graphics& g) {
    g.set_stroke_color(0xFF0000FF);
    g.set_stroke_width(1);
    g.rectangle({0, 0}, {10, 10}, true, false);
  });
  EXPECT_EQ(pixel(r, 0, 5), 0xFF0000FFu);
  EXPECT_EQ(pixel(r, 10, 5), 0xFF0000FFu);
  EXPECT_EQ(pixel(r, 5, 0), 0xFF0000FFu);
  EXPECT_EQ(pixel(r, 5, 5), 0xFFFFFFFFu);
  EXPECT_EQ(pixel(r, 11, 5), 0xFFFFFFFFu);
}

TEST(gdi_surface, v_and_h_dashes_spread_evenly) {
  std::set<int> starts{0, 97};
  for (int y = 6; y <= 84; y += 6) starts.insert(y);
  starts.insert(91);
  for (bool vertical : {true, false}) {
    tool::handle<gool::bitmap> b = drawn(100, 100, [&](gdi::graphics& g) {
      if (vertical)
        g.draw_v_dashes(rect(2, 0, 4, 99), 0xFF000000, 3, 6, nullptr);
      else
        g.draw_h_dashes(rect(0, 2, 99, 4), 0xFF000000, 3, 6, nullptr);
    });
    for (int i = 0; i < 100; ++i) {
      bool in = false;
      for (int s : starts) in = in || (i >= s && i < s + 3);
      const gool::argb px = vertical ? pixel(b, 3, i) : pixel(b, i, 3);
      EXPECT_EQ(px, in ? 0xFF000000u : 0xFFFFFFFFu) << (vertical ? "row " : "column ") << i;
    }
  }
  // A transparent colour, a period of 0 and a negative period draw nothing.
  tool::handle<gool::bitmap> none = drawn(20, 20, [](gdi::graphics& g) {
    g.draw_v_dashes(rect(2, 0, 4, 19), 0x00000000, 3, 6, nullptr);
    g.draw_v_dashes(rect(2, 0, 4, 19), 0xFF000000, 3, 0, nullptr);
    g.draw_h_dashes(rect(0, 2, 19, 4), 0xFF000000, 3, -6, nullptr);
  });
  EXPECT_TRUE(ink_box(none).empty());
}

TEST(gdi_surface, pen_from_the_state) {
  drawn(10, 10, [](gdi::graphics& g) {
    EXPECT_FALSE(g.current_pen());  // no stroke yet
    g.set_stroke_color(0xFF000000);
    g.set_stroke_width(2);
    const float pattern[] = {4, 2};
    g.set_dash_pattern(tool::slice<float>(pattern, 2), 6);
    ASSERT_EQ(g.dash_lengths().size(), 2u);
    EXPECT_EQ(g.dash_lengths()[0], 2.0f);
    EXPECT_EQ(g.dash_lengths()[1], 1.0f);
    g.set_stroke_width(4);  // the stored lengths are not rescaled
    EXPECT_EQ(g.dash_lengths()[0], 2.0f);
    g.set_line_join(0, 10);
    g.set_line_cap(2);
    gp::pen* pen = g.current_pen();
    ASSERT_TRUE(pen);
    EXPECT_EQ(pen->miter_limit, 1.0f);
    EXPECT_EQ(pen->dash, gp::dash_style::custom);
    EXPECT_EQ(pen->dash_offset, 6.0f / 4.0f);  // divided by the width at pen creation
    EXPECT_EQ(pen->start_cap, gp::line_cap::round);
    EXPECT_EQ(g.current_pen(), pen);  // kept until the state changes
    // Held here, the old pen cannot be freed and its address given to the new one.
    tool::handle<gp::pen> old(pen);
    g.set_dash_style(3);
    EXPECT_NE(g.current_pen(), old.ptr());
    EXPECT_EQ(g.current_pen()->dash, gp::dash_style::dash_dot);
  });
}

TEST(gdi_surface, dash_styles_in_pen_widths) {
  // Dash style 1 is {3, 1} pen widths with flat dash ends: at width 2, on for 6 px, off for 2.
  tool::handle<gool::bitmap> b = drawn(40, 10, [](gdi::graphics& g) {
    g.set_stroke_color(0xFF000000);
    g.set_stroke_width(2);
    g.set_line_cap(2);  // round line caps do not round the dashes
    g.set_dash_style(1);
    g.draw_line({0, 5}, {40, 5});
  });
  for (int x = 0; x < 32; ++x) {
    const bool on = x % 8 < 6;
    EXPECT_EQ(pixel(b, x, 4), on ? 0xFF000000u : 0xFFFFFFFFu) << x;
  }
}

TEST(gdi_surface, linear_gradient_is_sized_to_the_clip) {
  drawn(100, 50, [](gdi::graphics& g) {
    gool::linear_brush lb;
    lb.start = {0, 0};
    lb.end = {10, 0};
    lb.add_stop(0xFFFF0000, 0);
    lb.add_stop(0xFF00FF00, 0.5f);
    lb.add_stop(0xFF0000FF, 1);
    g.set_fill_linear(lb);
    auto* brush = dynamic_cast<gp::line_brush*>(g.fill_brush());
    ASSERT_TRUE(brush);
    EXPECT_EQ(brush->start, (gp::point_f{-100, 0}));
    EXPECT_EQ(brush->end, (gp::point_f{110, 0}));
    ASSERT_EQ(brush->blend.size(), 5u);
    EXPECT_FLOAT_EQ(brush->blend[2].position, 0.5f);
    EXPECT_FLOAT_EQ(brush->blend[1].position, 10.0f / 21.0f);
    EXPECT_EQ(brush->blend[0].position, 0.0f);
    EXPECT_EQ(brush->blend[4].position, 1.0f);
    EXPECT_EQ(brush->wrap, gp::wrap_mode::tile);  // the clamp was refused
    EXPECT_EQ(brush->last, gp::status::invalid_parameter);
    // Radial: blend from the outside in, the first stop at the centre.
    gool::radial_brush rb;
    rb.center = {50, 25};
    rb.radii = {10, 10};
    rb.add_stop(0xFFFF0000, 0);
    rb.add_stop(0xFF0000FF, 1);
    g.set_fill_radial(rb);
    auto* path_brush = dynamic_cast<gp::path_gradient_brush*>(g.fill_brush());
    ASSERT_TRUE(path_brush);
    EXPECT_EQ(path_brush->box, (gp::rect_f{-50, -75, 201, 201}));
    ASSERT_EQ(path_brush->blend.size(), 3u);
    EXPECT_EQ(path_brush->blend[0].color, 0xFF0000FFu);
    EXPECT_FLOAT_EQ(path_brush->blend[2].position, 1.0f);
    EXPECT_FLOAT_EQ(path_brush->blend[1].position, 0.9f);  // radius 10 of 100
  });
}

TEST(gdi_surface, saved_states_and_clips) {
  tool::handle<gool::bitmap> b = drawn(40, 40, [](gdi::graphics& g) {
    EXPECT_FALSE(g.restore());
    g.set_fill_color(0xFF00FF00);
    EXPECT_EQ(g.save(), 0);
    g.set_fill_color(0);
    g.translate({5, 5});
    EXPECT_TRUE(g.restore());
    EXPECT_TRUE(g.fill_brush());
    EXPECT_EQ(g.transform().dx, 0.0f);
    gool::graphics::clip_record outer, inner;
    g.push_clip_rect(rect(0, 0, 19, 39), outer);
    g.push_clip_rect(rect(10, 0, 39, 19), inner);
    g.fill_rect(0xFFFF0000, rect(0, 0, 39, 39));
    g.pop_clip();
    g.pop_clip();
    g.pop_clip();  // nothing left to pop: changes nothing
    EXPECT_EQ(g.clip_box(), rect(0, 0, 39, 39));
    g.fill_rect(0xFF0000FF, rect(30, 30, 39, 39));
  });
  EXPECT_EQ(pixel(b, 15, 5), 0xFFFF0000u);
  EXPECT_EQ(pixel(b, 5, 5), 0xFFFFFFFFu);
  EXPECT_EQ(pixel(b, 25, 5), 0xFFFFFFFFu);
  EXPECT_EQ(pixel(b, 15, 25), 0xFFFFFFFFu);
  EXPECT_EQ(pixel(b, 35, 35), 0xFF0000FFu);
}

TEST(gdi_surface, transforms) {
  drawn(10, 10, [](gdi::graphics& g) {
    g.scale({2, 3}, {50, 50});  // about the origin: the centre is not used
    EXPECT_EQ(g.transform(), (gool::affine{2, 0, 0, 3, 0, 0}));
    g.reset_transform();
    g.skew({0.5f, 0}, {50, 50});  // shear factors
    EXPECT_EQ(g.world_to_screen({0, 10}), pointf(5, 10));
    g.reset_transform();
    g.rotate(1.5707964f, {10, 10});
    const pointf p = g.world_to_screen({20, 10});
    EXPECT_NEAR(p.x, 10, 1e-4);
    EXPECT_NEAR(p.y, 20, 1e-4);
    const pointf back = g.screen_to_world(p);
    EXPECT_NEAR(back.x, 20, 1e-4);
    EXPECT_NEAR(back.y, 10, 1e-4);
    g.reset_transform();
    g.translate({1, 0});
    g.transform_by({2, 0, 0, 2, 0, 0});  // prepended: scaling applies first
    EXPECT_EQ(g.world_to_screen({1, 1}), pointf(3, 2));
    g.reset_transform();
    // Offsets accumulate in the transform; the clip box moves by each new one.
    g.set_offset({5, 5});
    EXPECT_EQ(g.set_offset({3, 3}), gool::point(5, 5));
    EXPECT_EQ(g.transform().dx, 8.0f);
    EXPECT_EQ(g.clip_box(), rect(-8, -8, 1, 1));
  });
}

// Invalid values among valid drawing: the valid parts draw and the surface keeps working.
TEST(gdi_surface, invalid_input_draws_the_valid_parts) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  tool::handle<gool::bitmap> b = drawn(40, 40, [&](gdi::graphics& g) {
    g.set_fill_color(0xFFFF0000);
    g.set_stroke_color(0xFFFF0000);
    g.set_stroke_width(2);
    g.ellipse({nan, 10}, {5, 5}, true, true);
    g.rectangle({1e30f, 1e30f}, {1e30f, 1e30f}, true, true);
    g.draw_line({0, 0}, {nan, 1e38f});
    tool::handle<gool::path> p = g.create_path();
    p->line_to({nan, 3}, false);
    g.draw_path(p, true, true);
    g.fill_path(0xFFFF0000, p);
    g.push_path_layer(p, 128);
    g.fill_rect(0xFFFF0000, rect(0, 0, 39, 39));
    g.pop_layer();
    gool::linear_brush zero;
    zero.start = zero.end = {5, 5};
    zero.add_stop(0xFFFF0000, 0);
    g.set_fill_linear(zero);
    g.rectangle({0, 0}, {39, 39}, false, true);
    const float negative[] = {4, -2};
    g.set_dash_pattern(tool::slice<float>(negative, 2), 0);
    g.draw_line({0, 20}, {39, 20});
    g.draw_v_dashes(rect(0, 0, 3, 39), 0xFFFF0000, 3, 0, nullptr);
    g.save();
    g.scale({0, 0}, {0, 0});
    g.fill_rect(0xFFFF0000, rect(0, 0, 39, 39));
    g.restore();
    g.pop_layer();
    g.pop_clip();
    EXPECT_FALSE(g.restore());
    g.set_dash_style(0);
    g.fill_rect(0xFF0000FF, rect(30, 30, 39, 39));
  });
  EXPECT_EQ(ink_box(b), rect(30, 30, 39, 39));
}

// A GDI+ bitmap made over a bitmap's pixels is made again when the pixel memory moved.
TEST(gdi_surface, bitmap_wrapper_follows_the_pixel_memory) {
  tool::handle<gool::bitmap> img(new gool::bitmap({8, 8}, true));
  for (size_t i = 0; i < img->pixel_count(); ++i) img->pixels()[i] = 0xFFFF0000;
  gp::bitmap* first = gdi::gdiplus_bitmap(img);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->memory(), img->pixels());
  // New pixels installed: the old wrapper would point at freed memory.
  tool::array<gool::argb> fresh;
  for (int i = 0; i < 64; ++i) fresh.push(0xFF00FF00u);
  img->pixel_array() = fresh;
  img->bump_generation();
  gp::bitmap* second = gdi::gdiplus_bitmap(img);
  ASSERT_TRUE(second);
  EXPECT_EQ(second->memory(), img->pixels());
  tool::handle<gool::bitmap> b = drawn(8, 8, [&](gdi::graphics& g) {
    g.render_image(img, gool::rectf(0, 0, 7, 7), rect(0, 0, 7, 7), 255);
  });
  EXPECT_EQ(pixel(b, 4, 4), 0xFF00FF00u);
}

}  // namespace
