// pal::gfx2d::render_target: draws into a cairo image surface the way the engine's device targets
// do. The target keeps the transform, antialias mode and tags itself and sets them on its cairo
// context before each primitive; axis-aligned clips and layers nest as cairo save/clip/restore and
// push_group/pop_group. Nothing invalid reaches cairo: a primitive with coordinates that are not
// finite, under a transform that cannot be inverted, or with a brush that cannot paint draws
// nothing, and a context that fell into an error state draws nothing for the rest of its life.
#pragma once

#include <cairo.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "pal/gfx2d/bitmap.h"
#include "pal/gfx2d/brush.h"
#include "pal/gfx2d/matrix.h"
#include "pal/gfx2d/stroke_style.h"
#include "tool/handle.h"
#include "tool/resource.h"

namespace pal::gfx2d {

class path_geometry;
struct glyph_run;
enum class measuring_mode : uint8_t;

// What the end of drawing answers: done, the device was lost and the target must be made again,
// or another failure.
inline constexpr int32_t draw_ok = 0;
inline constexpr int32_t draw_recreate_target = int32_t(0x8899000Cu);
inline constexpr int32_t draw_failed = int32_t(0x80004005u);

enum class antialias_mode : uint8_t { per_primitive = 0, aliased = 1 };
enum class text_antialias_mode : uint8_t { normal = 0, cleartype = 1, grayscale = 2, aliased = 3 };

// What a saved drawing state holds: transform, antialias modes and tags.
struct drawing_state {
  matrix_3x2f transform;
  antialias_mode antialias = antialias_mode::per_primitive;
  text_antialias_mode text_antialias = text_antialias_mode::normal;
  uint64_t tag1 = 0, tag2 = 0;
};

class state_block : public tool::resource_x<state_block> {
 public:
  drawing_state state;
};

struct layer_parameters {
  // Content outside the bounds is not drawn; infinite bounds clip nothing.
  rect_f content_bounds{-INFINITY, -INFINITY, INFINITY, INFINITY};
  const path_geometry* geometric_mask = nullptr;
  antialias_mode mask_antialias = antialias_mode::per_primitive;
  matrix_3x2f mask_transform;
  float opacity = 1;
  // The content is shown where the brush's alpha allows (cairo_mask).
  const brush* opacity_brush = nullptr;
};

class bitmap_render_target;

class render_target : public tool::resource_x<render_target> {
 public:
  ~render_target() override;

  // Points of the target (device pixels at 96 DPI).
  int pixel_width() const { return width; }
  int pixel_height() const { return height; }
  int maximum_bitmap_size() const;
  bool usable() const { return cr && cairo_status(cr) == CAIRO_STATUS_SUCCESS; }

  void begin_draw();
  // Pops what is still pushed and flushes; false when drawing failed on the way.
  bool end_draw();

  void set_transform(const matrix_3x2f& m) { state.transform = m; }
  matrix_3x2f transform() const { return state.transform; }
  void set_antialias_mode(antialias_mode m) { state.antialias = m; }
  antialias_mode antialias() const { return state.antialias; }
  void set_text_antialias_mode(text_antialias_mode m) { state.text_antialias = m; }
  text_antialias_mode text_antialias() const { return state.text_antialias; }
  void set_tags(uint64_t a, uint64_t b) {
    state.tag1 = a;
    state.tag2 = b;
  }
  uint64_t tag1() const { return state.tag1; }
  uint64_t tag2() const { return state.tag2; }
  void save_drawing_state(state_block& block) const { block.state = state; }
  void restore_drawing_state(const state_block& block) { state = block.state; }

  // Clears to the colour inside the current clips (the transform does not apply).
  void clear(color_f c);
  void fill_rectangle(rect_f r, const brush* b);
  void draw_rectangle(rect_f r, const brush* b, float width, const stroke_style* s);
  void fill_rounded_rectangle(rect_f r, float rx, float ry, const brush* b);
  void draw_rounded_rectangle(rect_f r, float rx, float ry, const brush* b, float width,
                              const stroke_style* s);
  void fill_ellipse(point_2f center, float rx, float ry, const brush* b);
  void draw_ellipse(point_2f center, float rx, float ry, const brush* b, float width,
                    const stroke_style* s);
  void draw_line(point_2f p0, point_2f p1, const brush* b, float width, const stroke_style* s);
  void fill_geometry(const path_geometry& g, const brush* b);
  void draw_geometry(const path_geometry& g, const brush* b, float width, const stroke_style* s);
  // The source part (the whole bitmap when null) scaled into the destination, its edges padded.
  // High-quality cubic under a transform without rotation or skew is resampled by our own cubic
  // filter to the device size; the other modes go to cairo's filters.
  void draw_bitmap(const bitmap* bmp, rect_f destination, float opacity, interpolation mode,
                   const rect_f* source = nullptr);

  // Paints the brush through the coverage of the run's glyphs placed from the baseline origin
  // (colour bitmaps count by their alpha). The measuring mode picks hinted or unhinted metrics.
  void draw_glyph_run(point_2f origin, const glyph_run& run, const brush* b, measuring_mode mode);
  // Draws the run's colour bitmap glyphs, each from its face's nearest strike scaled to the em
  // size, in their own colours.
  void draw_color_bitmap_glyph_run(point_2f origin, const glyph_run& run);

  // Dots per inch of the target (96 unless set).
  void set_dpi(float x, float y) {
    if (x > 0 && y > 0 && std::isfinite(x) && std::isfinite(y)) dpi_x = x, dpi_y = y;
  }
  float horizontal_dpi() const { return dpi_x; }
  float vertical_dpi() const { return dpi_y; }

  // The device-space bounding box of the transformed rectangle.
  void push_axis_aligned_clip(rect_f r, antialias_mode mode);
  void pop_axis_aligned_clip();
  void push_layer(const layer_parameters& params);
  void pop_layer();
  // Clips and layers pushed and not yet popped.
  size_t pushed() const { return stack.size(); }
  // A premultiplied copy of what is painted at [x, x + w) × [y, y + h) of the target (device
  // pixels) as the open layers show it: a layer at full opacity without an opacity brush shows
  // what lies under it; any other layer starts from nothing. Parts outside the target are
  // transparent. Null for an empty or oversized rectangle.
  tool::handle<bitmap> painted_pixels(int x, int y, int w, int h) const;

  // An off-screen target of the same kind, sized in pixels; null for a side below 0 or above the
  // maximum bitmap size.
  tool::handle<bitmap_render_target> create_compatible_render_target(int w, int h);

 protected:
  render_target() = default;
  // Draws into the surface, offset by (x, y) and clipped to w × h from there.
  bool attach(cairo_surface_t* surface, int x, int y, int w, int h);
  void detach();

 private:
  struct pushed_entry {
    bool is_layer = false;
    float opacity = 1;
    tool::handle<brush> mask;
    matrix_3x2f mask_matrix;  // the user space of the mask brush
    cairo_surface_t* group = nullptr;  // the layer's group surface (cairo's) while pushed
  };

  // Sets matrix and antialias for a primitive under `m`; false when nothing may be drawn.
  bool prepare(const matrix_3x2f& m);
  bool prepare() { return prepare(state.transform); }
  // Fills the destination with the pattern (taking its reference) at the opacity.
  void fill_with(cairo_pattern_t* p, rect_f destination, float opacity);
  void paint_path(const brush* b, bool fill, float width, const stroke_style* s);
  // Narrows the clip to the geometry's fill under the matrix; false when it cannot be traced.
  bool clip_to_geometry(const path_geometry& g, const matrix_3x2f& m, antialias_mode mode);

  cairo_t* cr = nullptr;
  int origin_x = 0, origin_y = 0, width = 0, height = 0;
  float dpi_x = 96, dpi_y = 96;
  drawing_state state;
  std::vector<pushed_entry> stack;
};

// A target over its own bitmap, which holds what was drawn.
class bitmap_render_target : public render_target {
 public:
  static tool::handle<bitmap_render_target> create(int w, int h);
  bitmap* get_bitmap() const { return bmp; }

 private:
  tool::handle<bitmap> bmp;
};

// A target over a cairo context's image surface and a rectangle of it: the device context
// target of window painting and of drawing into DIB sections.
class dc_render_target : public render_target {
 public:
  dc_render_target() = default;
  // Draws into the context's surface at the rectangle [left, right) × [top, bottom); false when
  // the context has neither an image nor a recording surface, or the rectangle is empty.
  bool bind_dc(cairo_t* dc, int left, int top, int right, int bottom);
};

}  // namespace pal::gfx2d
