// The drawing benchmarks' scene on a 1024 × 768 target (fills, rounded rectangles, dashed
// strokes, linear and radial gradients, scaled and tiled images), drawn through cairo directly as
// a careful cairo user writes it (patterns made once): the reference the engine's surfaces are
// timed against, and the same scene for any engine surface.
#pragma once

#include <cairo.h>

#include <cmath>
#include <cstdint>
#include <cstring>

#include "gool/bitmap.h"
#include "gool/brush.h"
#include "gool/graphics.h"
#include "tool/handle.h"

namespace surface_scene {

constexpr int width = 1024, height = 768;

inline uint32_t colour(int i) { return 0xFF000000u | uint32_t(i * 2654435761u >> 8); }

inline tool::handle<gool::bitmap> picture(int w, int h) {
  tool::handle<gool::bitmap> b(new gool::bitmap({w, h}, true));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) b->pixels()[y * w + x] = (x / 8 + y / 8) % 2 ? 0xFF3060A0u : 0xFFE0C040u;
  return b;
}

// The scene drawn through any engine surface: the brushes and picture are made once.
struct engine_drawing {
  tool::handle<gool::bitmap> image = picture(64, 64);
  gool::linear_brush linear;
  gool::radial_brush radial;

  engine_drawing() {
    linear.start = {0, 0};
    linear.end = {200, 0};
    linear.add_stop(0xFFFF0000, 0);
    linear.add_stop(0xFF0000FF, 1);
    radial.center = {100, 100};
    radial.radii = {100, 60};
    radial.add_stop(0xFFFFFFFF, 0);
    radial.add_stop(0xFF008000, 1);
  }

  void draw(gool::graphics* g) {
    for (int i = 0; i < 50; ++i)
      g->fill_rect(colour(i), {(i * 37) % 900, (i * 53) % 700, (i * 37) % 900 + 99, (i * 53) % 700 + 59});
    for (int i = 0; i < 20; ++i)
      g->fill_rounded_rect(colour(i + 50), {(i * 41) % 900, (i * 29) % 700, (i * 41) % 900 + 119, (i * 29) % 700 + 59},
                           {10, 10});
    g->set_stroke_color(0xFF202020);
    g->set_stroke_width(3);
    g->set_dash_style(1);
    for (int i = 0; i < 20; ++i) g->draw_line({10, float(20 + i * 35)}, {1000, float(40 + i * 35)});
    for (int i = 0; i < 10; ++i) {
      g->fill_rect_gradient(linear, {i * 90, 100, i * 90 + 199, 199});
      g->fill_rect_gradient(radial, {i * 90, 300, i * 90 + 199, 499});
    }
    for (int i = 0; i < 10; ++i) g->draw_image_in_int(image, {i * 100, 550, i * 100 + 127, 677}, 255);
    gool::point origin;
    g->draw_image_tiled(image, {0, 0, 511, 255}, {0, 0, 63, 63}, origin, {});
  }
};

// A rectangle with four corners of radius r as a closed sub-path, as cairo users draw one.
inline void rounded_rectangle_path(cairo_t* cr, double x, double y, double w, double h, double r) {
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
  cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
  cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
}

struct cairo_scene {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cairo_t* cr = cairo_create(surface);
  cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 64, 64);
  cairo_pattern_t* linear = cairo_pattern_create_linear(0, 0, 200, 0);
  cairo_pattern_t* radial = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
  cairo_pattern_t* scaled = nullptr;
  cairo_pattern_t* tiled = nullptr;

  cairo_scene() {
    tool::handle<gool::bitmap> b = picture(64, 64);
    uint8_t* d = cairo_image_surface_get_data(image);
    for (int y = 0; y < 64; ++y)
      std::memcpy(d + y * cairo_image_surface_get_stride(image), b->pixels() + y * 64, 256);
    cairo_surface_mark_dirty(image);
    cairo_pattern_add_color_stop_rgb(linear, 0, 1, 0, 0);
    cairo_pattern_add_color_stop_rgb(linear, 1, 0, 0, 1);
    cairo_pattern_set_extend(linear, CAIRO_EXTEND_PAD);
    cairo_pattern_add_color_stop_rgb(radial, 0, 1, 1, 1);
    cairo_pattern_add_color_stop_rgb(radial, 1, 0, 0.5, 0);
    cairo_pattern_set_extend(radial, CAIRO_EXTEND_PAD);
    cairo_matrix_t m;
    cairo_matrix_init(&m, 1.0 / 100, 0, 0, 1.0 / 60, -1, -100.0 / 60);
    cairo_pattern_set_matrix(radial, &m);
    scaled = cairo_pattern_create_for_surface(image);
    cairo_pattern_set_extend(scaled, CAIRO_EXTEND_PAD);
    cairo_pattern_set_filter(scaled, CAIRO_FILTER_BILINEAR);
    tiled = cairo_pattern_create_for_surface(image);
    cairo_pattern_set_extend(tiled, CAIRO_EXTEND_REPEAT);
    cairo_pattern_set_filter(tiled, CAIRO_FILTER_NEAREST);
  }
  ~cairo_scene() {
    for (cairo_pattern_t* p : {linear, radial, scaled, tiled}) cairo_pattern_destroy(p);
    cairo_surface_destroy(image);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
  }

  void rgb(uint32_t c) {
    cairo_set_source_rgba(cr, ((c >> 16) & 255) / 255.0, ((c >> 8) & 255) / 255.0, (c & 255) / 255.0, 1);
  }

  void draw() {
    for (int i = 0; i < 50; ++i) {
      rgb(colour(i));
      cairo_rectangle(cr, (i * 37) % 900, (i * 53) % 700, 100, 60);
      cairo_fill(cr);
    }
    for (int i = 0; i < 20; ++i) {
      rgb(colour(i + 50));
      rounded_rectangle_path(cr, (i * 41) % 900, (i * 29) % 700, 120, 60, 10);
      cairo_fill(cr);
    }
    rgb(0xFF202020);
    cairo_set_line_width(cr, 3);
    const double dashes[] = {6, 6};
    cairo_set_dash(cr, dashes, 2, 0);
    for (int i = 0; i < 20; ++i) {
      cairo_move_to(cr, 10, 20 + i * 35);
      cairo_line_to(cr, 1000, 40 + i * 35);
      cairo_stroke(cr);
    }
    cairo_set_dash(cr, nullptr, 0, 0);
    for (int i = 0; i < 10; ++i) {
      cairo_set_source(cr, linear);
      cairo_rectangle(cr, i * 90, 100, 200, 100);
      cairo_fill(cr);
      cairo_set_source(cr, radial);
      cairo_rectangle(cr, i * 90, 300, 200, 200);
      cairo_fill(cr);
    }
    for (int i = 0; i < 10; ++i) {
      cairo_matrix_t m;
      cairo_matrix_init(&m, 0.5, 0, 0, 0.5, -i * 100 * 0.5, -550 * 0.5);
      cairo_pattern_set_matrix(scaled, &m);
      cairo_set_source(cr, scaled);
      cairo_rectangle(cr, i * 100, 550, 128, 128);
      cairo_fill(cr);
    }
    cairo_set_source(cr, tiled);
    cairo_rectangle(cr, 0, 0, 512, 256);
    cairo_fill(cr);
  }
};

}  // namespace surface_scene
