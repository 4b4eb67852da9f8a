// gdi::graphics: the drawing surface of the GDI+ backend over a GDI+-style graphics. The surface
// holds the stroke and fill state itself and turns it into pens and brushes on demand; a saved
// state pairs that record with a saved graphics state; layers draw into off-screen PARGB bitmaps
// composed at the pop. Quality 0 or 255 selects the fast settings, any other value the quality
// ones, re-applied after every layer push and pop and in pop_clip. Transforms given to the
// surface apply before the current one (prepended).
#pragma once

#include <cstdint>
#include <vector>

#include "gool/affine.h"
#include "gool/graphics.h"
#include "pal/gdiplus/graphics.h"
#include "tool/array.h"
#include "tool/handle.h"

typedef struct _cairo cairo_t;

namespace gool {
class bitmap;
}

namespace gdi {

using gool::argb;
using gool::point;
using gool::pointf;
using gool::rect;
using gool::rectf;

namespace gp = pal::gdiplus;

// The clear colour that keeps a bitmap's pixels under the drawing.
constexpr argb keep_pixels_color = 0x00AFAFAF;

// The GDI+ bitmap of a bitmap, kept on it and refreshed when its generation or its pixel memory
// changed; an empty PARGB bitmap of its size when it has no pixels. Null when none can be made.
gp::bitmap* gdiplus_bitmap(gool::bitmap* b);

class graphics : public gool::graphics {
 public:
  // A pushed layer (see graphics_layers.cpp).
  struct layer_record {
    uint32_t container = 0;
    tool::handle<gp::bitmap> bitmap;  // null for a full-opacity rectangle layer
    tool::handle<gp::graphics> previous;
    point origin;
    int32_t opacity = 255;
    tool::handle<gp::path> clip_path;
    uint8_t mask_mode = 255;
    tool::handle<gool::bitmap> mask;
  };

  // Over a GDI+ bitmap cleared to the colour: quality 0.
  static tool::handle<graphics> from_image(gp::bitmap* b, argb clear);
  // Over a bitmap's GDI+ bitmap, cleared to the colour unless it is keep_pixels_color.
  static tool::handle<graphics> from_bitmap(gool::bitmap* b, argb clear, uint8_t quality);
  // Over a device context: quality 255.
  static tool::handle<graphics> from_hdc(cairo_t* dc);

  ~graphics() override;
  void before_delete() override;

  bool is_gdiplus() const override { return true; }
  gool::application* application() override;
  gp::graphics* gp_graphics() const { return gpg; }
  uint32_t quality_flag() const { return quality; }

  void draw_image_repeated(gool::image* img, rect r, point origin) override;
  bool fill_rect_gradient(const gool::gradient_brush& b, rect r) override;
  void fill_path_image(gool::image* /*img*/, gool::path* /*p*/) override {}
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
  bool push_clip_rect(rect r, clip_record& record) override;
  void pop_clip() override;
  point set_offset(point offset) override;
  bool set_antialias(bool on) override;
  int save() override;
  bool restore() override;
  void restore_to(int depth) override;
  void push_mask_layer(gool::bitmap* mask, bool positive, uint8_t opacity) override;
  void push_path_layer(gool::path* p, uint8_t opacity) override;
  void push_layer(rect r, uint8_t opacity, filter_builder filters) override;
  void pop_layer() override;
  int layer_depth() const override { return int(layers.size()); }
  void set_line_cap(int cap) override;
  int line_cap() const override { return st.line_cap; }
  void set_line_join(int join, float miter_limit) override;
  int line_join() const override { return st.line_join; }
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
  void set_stroke_width(float width) override;
  void ellipse(pointf center, pointf radii, bool stroke, bool fill) override;
  void arc(pointf center, pointf radii, float start, float sweep, bool stroke, bool fill) override;
  void rectangle(pointf origin, pointf size, bool stroke, bool fill) override;
  void polygon(tool::slice<pointf> points, bool stroke, bool fill) override;
  void draw_path(gool::path* p, bool stroke, bool fill) override;
  gool::affine transform() const override;
  void transform_by(const gool::affine& m) override;
  void reset_transform() override;
  void translate(pointf offset) override;
  void rotate(float angle, pointf center) override;
  void scale(pointf factors, pointf center) override;
  void skew(pointf shear, pointf center) override;
  pointf world_to_screen(pointf p) const override;
  pointf screen_to_world(pointf p) const override;
  void render_image(gool::image* img, rectf destination, rect source, uint8_t opacity) override;

  // What tests read of the drawing state.
  float line_width() const { return st.line_width; }
  const tool::array<float>& dash_lengths() const { return st.dashes; }
  float dash_offset() const { return st.dash_offset; }
  point offset() const { return offset_; }
  // The pen of the state, made on first use; null without a usable stroke.
  gp::pen* current_pen();
  gp::brush* fill_brush() const { return st.fill_brush; }
  gp::brush* stroke_brush() const { return st.stroke_brush; }

  // A gradient brush sized to the current clip bounds; null for another kind or no stops that
  // can paint.
  tool::handle<gp::brush> gradient_brush(const gool::gradient_brush& b);

 protected:
  explicit graphics(bool transparent_surface) : gool::graphics(transparent_surface) {}
  // The settings chosen by the quality flag, on the current graphics.
  void apply_default_settings();

  struct state_record {
    uint32_t gp_state = 0;
    float line_width = 0;
    tool::handle<gp::brush> stroke_brush;
    int32_t line_cap = 0, line_join = 0, dash_style = 0;
    tool::array<float> dashes;
    float dash_offset = 0;
    tool::handle<gp::pen> pen;
    tool::handle<gp::brush> fill_brush;
    bool even_odd = true;
  };

  bool usable_stroke() const { return st.stroke_brush && st.line_width > 0; }
  void draw_dashes(rect r, argb color, int dash, int period, bool vertical);
  // Starts a layer drawing into a new bitmap placed at the origin.
  void open_bitmap_layer(layer_record& record, point size);
  void push_record(layer_record&& record);

  point offset_;
  tool::handle<gp::graphics> gpg;
  uint32_t quality = 0;
  std::vector<layer_record> layers;
  state_record st;
  std::vector<state_record> saved_states;
};

// A surface over a bitmap that copies what was drawn back into the bitmap's pixels when it goes.
class bitmap_bits_graphics : public graphics {
 public:
  static tool::handle<bitmap_bits_graphics> create(gool::bitmap* b, argb clear, uint8_t quality);
  bool targets_bitmap() const override { return true; }
  void before_delete() override;

 private:
  bitmap_bits_graphics(bool transparent_surface) : graphics(transparent_surface) {}
  tool::handle<gool::bitmap> bmp;
};

}  // namespace gdi
