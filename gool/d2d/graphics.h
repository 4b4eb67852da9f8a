// d2d::graphics: the drawing surface of the default backend over one render target of the pal 2-D
// layer. It keeps what the target does not: gradient brush caches, the ring of pattern brushes,
// the stroke and fill state with its save stack, the layer stack and the origin offset. Integer
// and inclusive float rectangles reach the target with right and bottom + 1; matrices given to
// the transform operations apply before the current transform.
#pragma once

#include <cstdint>
#include <vector>

#include "gool/affine.h"
#include "gool/brush.h"
#include "gool/d2d/gradient_cache.h"
#include "gool/d2d/pattern_ring.h"
#include "gool/d2d/text_renderer.h"
#include "gool/graphics.h"
#include "pal/gfx2d/render_target.h"
#include "tool/array.h"
#include "tool/handle.h"

namespace gool {
class bitmap;
}

namespace d2d {

using gool::argb;
using gool::point;
using gool::pointf;
using gool::rect;
using gool::rectf;

// The device colour of an ARGB word (straight alpha).
pal::gfx2d::color_f color_of(argb c);
pal::gfx2d::matrix_3x2f matrix_of(const gool::affine& m);
gool::affine affine_of(const pal::gfx2d::matrix_3x2f& m);
// An inclusive integer rectangle as the device's {left, top, right + 1, bottom + 1}.
pal::gfx2d::rect_f device_rect(rect r);
pal::gfx2d::rect_f device_rect(rectf r);

class graphics : public gool::graphics, public text_renderer {
 public:
  // One pushed layer: what its pop must undo.
  struct layer_record {
    enum kind_t : uint8_t { nothing, clip, layer };
    kind_t kind = nothing;
    tool::handle<pal::gfx2d::render_target> outer;  // the target to return to (filter layers)
    tool::handle<pal::gfx2d::bitmap_render_target> offscreen;
    rect area;
    uint8_t opacity = 255;
    tool::handle<tool::resource> output;  // the filtered result, when the filters made one
    tool::handle<tool::resource> shape;   // the path the result is drawn back inside (backdrops)
  };

  explicit graphics(bool transparent = false);
  ~graphics() override;

  void before_delete() override;

  // Target management.
  void set_target(pal::gfx2d::render_target* t);
  pal::gfx2d::render_target* target() const { return current; }
  // Makes the target current for drawing until redirected back (layers with filters).
  void redirect(pal::gfx2d::render_target* t) { current = t; }

  // 3 for this surface; the other surfaces answer their own code (a window surface its target
  // code: 3 on the hardware, 2 in software).
  virtual int backend_kind() const { return 3; }
  // Starts drawing on the target (BeginDraw); false when there is no target to draw into.
  virtual bool begin_draw();
  // Ends drawing (EndDraw): pal::gfx2d::draw_ok, or draw_recreate_target or draw_failed.
  virtual int32_t end_draw();
  // Replaces the clip box (the window code sets it to the area it paints).
  void set_clip_box(rect r) { clip = r; }
  void outline_ellipse(pointf center, pointf radii, argb color, int width);
  void reset_caches();
  gool::application* application() override;

  void set_tag(uint64_t tag) override;
  uint64_t get_tag() const override;
  void clear_rect(rect r) override;
  void set_cleartype() override;
  void reset_cleartype() override;

  bool fill_rect_gradient(const gool::gradient_brush& b, rect r) override;
  void fill_path_image(gool::image* img, gool::path* p) override;
  bool fill_path(argb color, gool::path* p) override;
  bool fill_rounded_rect(argb color, rect r, pointf radii) override;
  bool fill_rect(argb color, rect r) override;
  drawer image_drawer(gool::image* img) override;
  bool stroke_path(gool::path* p, argb color, float width) override;
  void draw_v_dashes(rect r, argb color, int dash, int period, int* offset) override;
  void draw_h_dashes(rect r, argb color, int dash, int period, int* offset) override;
  void draw_line(pointf p1, pointf p2) override;
  bool draw_line_colored(point p1, point p2, argb color, int width) override;
  tool::handle<gool::path> create_path() override;
  bool push_clip_path(gool::path* p, clip_record& record) override;
  bool push_clip_rect(rect r, clip_record& record) override;
  void pop_clip() override;
  int image_rendering() const override;
  void set_image_rendering(int mode) override;
  point set_offset(point offset) override;
  bool is_transformed() const override;
  bool set_antialias(bool on) override;
  int save() override;
  bool restore() override;
  void restore_to(int depth) override;
  void push_mask_layer(gool::bitmap* mask, bool positive, uint8_t opacity) override;
  void push_path_layer(gool::path* p, uint8_t opacity) override;
  void push_layer(rect r, uint8_t opacity, filter_builder filters) override;
  bool push_backdrop_layer(rect r, gool::path* shape, filter_builder filters) override;
  void pop_layer() override;
  int layer_depth() const override { return int(layers.size()); }
  void set_line_cap(int cap) override;
  int line_cap() const override { return st.cap; }
  void set_line_join(int join, float miter_limit) override;
  int line_join() const override { return st.join; }
  int dash_style() const override { return st.dash_style; }
  void set_dash_style(int style) override;
  void set_dash_pattern(tool::slice<float> lengths, float offset) override;
  void set_fill_image(gool::image* img) override;
  void set_fill_radial(const gool::radial_brush& b) override;
  void set_fill_linear(const gool::linear_brush& b) override;
  void set_fill_color(argb color) override;
  void set_fill_even_odd(bool even_odd) override { st.even_odd = even_odd; }
  void set_stroke_radial(const gool::radial_brush& b) override;
  void set_stroke_linear(const gool::linear_brush& b) override;
  void set_stroke_color(argb color) override;
  void set_stroke_width(float width) override { st.stroke_width = width; }
  void ellipse(pointf center, pointf radii, bool stroke, bool fill) override;
  void rectangle(pointf origin, pointf size, bool stroke, bool fill) override;
  void polygon(tool::slice<pointf> points, bool stroke, bool fill) override;
  void draw_path(gool::path* p, bool stroke, bool fill) override;
  gool::affine transform() const override;
  void transform_by(const gool::affine& m) override;
  void reset_transform() override;
  void translate(pointf offset) override;
  void rotate(float angle, pointf center) override;
  void scale(pointf factors, pointf center) override;
  void skew(pointf angles, pointf center) override;
  pointf world_to_screen(pointf p) const override;
  pointf screen_to_world(pointf p) const override;
  void render_image(gool::image* img, rectf destination, rect source, uint8_t opacity) override;
  void draw_image_repeated(gool::image* img, rect r, point origin) override;
  void draw_image_tiled(gool::image* img, rect r, rect source, point& origin,
                        point tile_size) override;

  // The device bitmap of a bitmap, current with its pixels; null on failure.
  tool::handle<pal::gfx2d::bitmap> d2d_bitmap(gool::bitmap* b);
  // A repeating bitmap brush over the source part of the image's bitmap, from the ring.
  tool::handle<pal::gfx2d::bitmap_brush> pattern_brush(gool::image* img, rect source);

  point origin_offset() const { return offset; }
  const gradient_cache<gool::linear_brush>& linear_cache() const { return linear_brushes; }
  const pattern_ring& pattern_brushes() const { return ring; }
  // The current stroke style, built on first use; null when it cannot be made.
  pal::gfx2d::stroke_style* current_stroke_style();

  // Text (graphics_text.cpp): the text-renderer face on the current target.
  bool is_pixel_snapping_disabled() const override { return false; }
  pal::gfx2d::matrix_3x2f current_transform() const override;
  float pixels_per_dip() const override;
  render_result draw_glyph_run(pal::gfx2d::point_2f origin, pal::gfx2d::measuring_mode mode,
                               const pal::gfx2d::glyph_run& run, tool::resource* effect) override;
  render_result draw_underline(pal::gfx2d::point_2f origin, const text_decoration& d,
                               tool::resource* effect) override;
  render_result draw_strikethrough(pal::gfx2d::point_2f origin, const text_decoration& d,
                                   tool::resource* effect) override;
  render_result draw_inline_object(pal::gfx2d::point_2f origin, tool::resource* object,
                                   bool sideways, bool rtl, tool::resource* effect) override;
  // One text shadow of a run: the colour (straight alpha) spread by widening strokes and repeated
  // fills of the outline to blur / 2 pixels around the glyphs; a blur below 0.51 draws the run
  // itself in the colour.
  void draw_glyph_shadow(const pal::gfx2d::glyph_run& run, pal::gfx2d::measuring_mode mode,
                         pal::gfx2d::point_2f origin, argb color, float blur);
  // Round ends, square dash caps, miter joins with limit 4, solid; made once per surface.
  pal::gfx2d::stroke_style* shadow_stroke_style();

 protected:
  // The drawing state saved and restored as a whole.
  struct state_record {
    tool::handle<pal::gfx2d::state_block> block;
    tool::handle<pal::gfx2d::stroke_style> style;
    tool::handle<pal::gfx2d::brush> stroke_brush;
    float stroke_width = 0;
    tool::handle<pal::gfx2d::brush> fill_brush;
    // A linear fill whose start equals its end, resolved against the bounds of what is filled
    // while `fill_brush` is still the device brush made for it.
    tool::handle<gool::linear_brush> degenerate_linear;
    pal::gfx2d::brush* degenerate_device = nullptr;
    bool even_odd = true;
    int32_t dash_style = 0;
    tool::array<float> dashes;  // custom dash lengths in line widths
    float dash_offset = 0;
    int32_t cap = 0, join = 0;
    float miter_limit = 0;
  };

  bool usable_stroke() const { return st.stroke_brush && st.stroke_width > 0; }
  // The cached device brush of a gradient, handed out with the given transform; null when the
  // brush cannot be made.
  tool::handle<pal::gfx2d::brush> gradient_brush(const gool::gradient_brush& b,
                                                 const gool::affine& transform);
  // A gradient the engine leaves to the backend: a linear brush whose start equals its end runs
  // from the top to the bottom of the filled bounds; a radial brush with a zero radius is its last
  // stop's colour. Null when the brush is an ordinary one.
  tool::handle<pal::gfx2d::brush> degenerate_brush(const gool::gradient_brush& b, pal::gfx2d::rect_f bounds,
                                                   const gool::affine& transform);
  pal::gfx2d::stroke_style* default_stroke_style();
  void draw_dashes(pointf from, pointf to, rect r, float w, argb color, int dash, int period,
                   int* offset);

  point offset;
  int32_t interpolation = 1;  // linear
  gradient_cache<gool::linear_brush> linear_brushes;
  gradient_cache<gool::radial_brush> radial_brushes;
  pattern_ring ring;
  std::vector<layer_record> layers;
  state_record st;
  std::vector<state_record> saved_states;
  tool::handle<pal::gfx2d::stroke_style> shadow_style, default_style;
  // The surface's own target and the one drawn into (another while a filter layer is open).
  tool::handle<pal::gfx2d::render_target> own;
  pal::gfx2d::render_target* current = nullptr;

 private:
  // Which pushed clip records pushed a device clip (push_clip_rect) and which did not.
  std::vector<std::pair<clip_record*, bool>> clip_kinds;
  bool path_clip_pending = false;
  // Runs a popped filter layer's content through its effect graph onto the current target.
  void draw_filtered(const layer_record& record);
};

// A surface over a target that the host supplies.
class ext_graphics : public graphics {
 public:
  // Transparent when the target keeps alpha; the clip box is the target's pixel size.
  ext_graphics(pal::gfx2d::render_target* host, bool has_alpha);
  point pixel_size() const;
};

// A surface over a device context's rectangle (inclusive; bound with right and bottom + 1).
class dc_graphics : public graphics {
 public:
  dc_graphics(cairo_t* dc, rect r);
};

// A surface over an image surface that the host supplies.
class dx_surface_graphics : public graphics {
 public:
  // Null when the surface is not an image surface.
  static tool::handle<dx_surface_graphics> create(cairo_surface_t* surface);
  int backend_kind() const override { return 0; }

 protected:
  dx_surface_graphics() : graphics(true) {}
  // Draws into the whole image surface; false when it is not one or cannot be bound.
  bool bind_surface(cairo_surface_t* surface);
};

}  // namespace d2d
