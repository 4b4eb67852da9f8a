// gool::graphics: the one drawing surface the engine paints on. Backends implement the pure
// operations; the base keeps the clip box with its record stack, the ClearType mode, the
// transparent flag, the cache records and a serial number, and composes the shapes, lengths,
// brush application, text-layout drawing and every composite way to draw an image.
//
// Colours are ARGB words with straight alpha (0 = none for the fill and stroke setters);
// integer and float rectangles have inclusive edges; opacity is a byte (255 opaque); angles are
// radians. Line cap: 0 butt, 1 square, 2 round. Line join: 0 miter, 1 bevel, 2 round. Dash style:
// 0 solid, 1 dash, 2 dot, 3 dash-dot, 4 dash-dot-dot, 5 custom. Image rendering: 0 default,
// 1 speed (nearest neighbour), 2 quality.
#pragma once

#include <cstdint>
#include <functional>

#include "gool/affine.h"
#include "gool/argb.h"
#include "gool/cache_record.h"
#include "gool/expansion.h"
#include "gool/geom.h"
#include "tool/handle.h"
#include "tool/resource.h"
#include "tool/slice.h"
#include "tool/weak.h"

namespace html {
class element;
}

namespace gool {

class application;
class bitmap;
class brush;
class filter_graph_builder;
class gradient_brush;
class image;
class linear_brush;
class path;
class radial_brush;
class text_layout;
class vector_style;

// The end of a connector line: kind 0 none, 1 arrow, 2 circle.
struct connector_cap {
  enum cap_kind : int32_t { none = 0, arrow = 1, circle = 2 };
  int32_t kind = none;
  float width = 0, length = 0;
};

class graphics : public tool::resource_x<graphics>, public tool::weakable, public cache_owner {
 public:
  // A pushed clip: saves the clip box and the previous top record. Owned by the caller (usually
  // a scope guard on the stack), which keeps it alive until the matching pop_clip. The outlines
  // found inside its scope are counted in it, for the outline pass that follows the scope.
  struct clip_record {
    rect saved_box;
    clip_record* previous = nullptr;
    uint32_t pending_outlines = 0;
  };

  // Draws a source part of an image into a destination rectangle.
  using drawer = std::function<void(rect destination, rect source)>;
  // Adds the filter effects; answers true when the graph is complete.
  using filter_builder = std::function<bool(filter_graph_builder&)>;

  explicit graphics(bool transparent = false);
  ~graphics() override;

  static const void* tag();
  const void* type_tag() const override { return tag(); }
  void* interface_of(const void* t) override { return t == tag() ? this : nullptr; }

  // Pops every layer still pushed, then releases the cache records.
  void before_delete() override;

  virtual void begin_paint() { paint_counter = 0; }
  virtual void present() {}
  virtual void set_tag(uint64_t /*tag*/) {}
  virtual uint64_t get_tag() const { return 0; }
  virtual bool is_gdiplus() const { return false; }
  virtual void clear_rect(rect /*r*/) {}
  virtual void set_cleartype() { cleartype_mode = 1; }
  virtual void reset_cleartype() { cleartype_mode = 255; }
  // Mode 255 (default): ClearType exactly on an opaque surface; otherwise on unless the mode is 0.
  virtual bool is_cleartype() const {
    return cleartype_mode == 255 ? !transparent : cleartype_mode != 0;
  }
  virtual bool is_transparent() const { return transparent; }
  virtual bool targets_bitmap() const { return false; }
  virtual void resize(point /*size*/) {}
  // The whole image at its natural size repeated over the rectangle from the origin (relative
  // to the rectangle's top-left).
  virtual void draw_image_repeated(image* img, rect r, point origin);
  // The source part repeated over the rectangle; a tile size with both sides above 0 scales the
  // part into each tile. An origin above 0 is brought into (-tile, 0] and written back.
  virtual void draw_image_tiled(image* img, rect r, rect source, point& origin, point tile_size);
  // Draws nothing for a brush that is neither linear nor radial.
  virtual bool fill_rect_gradient(const gradient_brush& b, rect r) = 0;
  // Fills the path with the image repeated at its natural size.
  virtual void fill_path_image(image* img, path* p) = 0;
  virtual bool fill_path(argb color, path* p) = 0;
  virtual bool fill_rounded_rect(argb color, rect r, pointf radii) = 0;
  virtual bool fill_rect(argb color, rect r) = 0;
  // A function drawing parts of the image at opacity 255; a backend's may keep a device bitmap
  // for repeated use.
  virtual drawer image_drawer(image* img);
  virtual bool stroke_path(path* p, argb color, float width) = 0;
  virtual void draw_text_layout_at(text_layout& layout, point at, argb color);
  // Nothing for a layout whose text block is not attached to a view; a colour other than 0
  // becomes the layout's text colour.
  virtual void draw_text_layout(text_layout& layout, pointf at, argb color);
  virtual void draw_image_at(image* img, pointf at, uint8_t opacity);
  virtual void draw_image_at_int(image* img, point at, uint8_t opacity);
  virtual void draw_image_in(image* img, rectf r, uint8_t opacity);
  virtual void draw_image_in_int(image* img, rect r, uint8_t opacity);
  virtual void draw_image_part(image* img, rect destination, rect source, uint8_t opacity);
  // A dashed vertical line through the middle of the rectangle, as thick as it is wide; dashes
  // of `dash` pixels every `period` pixels from *offset (0x80000000 = unset = 0).
  virtual void draw_v_dashes(rect r, argb color, int dash, int period, int* offset) = 0;
  virtual void draw_h_dashes(rect r, argb color, int dash, int period, int* offset) = 0;
  // A line with optional arrow or circle caps, drawn with the current stroke and fill.
  virtual void draw_connector(pointf start, pointf end, const connector_cap& start_cap,
                              const connector_cap& end_cap);
  virtual void draw_line(pointf p1, pointf p2) = 0;
  virtual bool draw_line_colored(point p1, point p2, argb color, int width) = 0;
  virtual tool::handle<path> create_path() = 0;
  // The backend application when it is this surface's backend, else null.
  virtual gool::application* application() = 0;
  // Narrows the clip box by the path's truncated bounds; clips no pixel.
  virtual bool push_clip_path(path* p, clip_record& record);
  // Narrows the clip box by the rectangle; never refuses (the box may become empty).
  virtual bool push_clip_rect(rect r, clip_record& record);
  // Replaces the clip box by the rectangle until the matching pop_clip (a scaled page whose own
  // coordinates reach beyond the surface's box).
  bool push_clip_box(rect r, clip_record& record);
  virtual void pop_clip();
  virtual void reserved_hook() {}
  virtual int image_rendering() const { return 0; }
  virtual void set_image_rendering(int /*mode*/) {}
  // The new origin offset translates the drawing; the clip box moves by minus the offset.
  virtual point set_offset(point offset) = 0;
  virtual bool is_transformed() const { return false; }
  virtual bool set_antialias(bool /*on*/) { return false; }
  // Pushes the drawing state; answers the depth before.
  virtual int save() = 0;
  virtual bool restore() = 0;
  // Restores while the depth is greater than the argument.
  virtual void restore_to(int depth) = 0;
  // A layer whose coverage is the bitmap's alpha (positive) or 255 - alpha.
  virtual void push_mask_layer(bitmap* /*mask*/, bool /*positive*/, uint8_t /*opacity*/) {}
  virtual void push_path_layer(path* p, uint8_t opacity) = 0;
  virtual void push_layer(rect r, uint8_t opacity, filter_builder filters) = 0;
  // A filter layer over the rectangle whose content starts as the pixels already painted behind
  // it (through the open layers down to the nearest one that fades or masks its content), run
  // through the filters and drawn back at pop_layer inside the shape (in the same coordinates;
  // null: the whole layer). False, with nothing pushed, when the surface cannot read back what it
  // painted or there is no filter.
  virtual bool push_backdrop_layer(rect /*r*/, path* /*shape*/, filter_builder /*filters*/) { return false; }
  virtual void pop_layer() = 0;
  virtual int layer_depth() const = 0;
  virtual void set_line_cap(int cap) = 0;
  virtual int line_cap() const = 0;
  virtual void set_line_join(int join, float miter_limit) = 0;
  virtual int line_join() const = 0;
  virtual int dash_style() const = 0;
  virtual void set_dash_style(int style) = 0;
  virtual void set_dash_pattern(tool::slice<float> /*lengths*/, float /*offset*/) {}
  // The brush applies itself as the fill; null clears the fill.
  virtual void set_fill_brush(const brush* b);
  virtual void set_fill_image(image* img) = 0;
  virtual void set_fill_radial(const radial_brush& b) = 0;
  virtual void set_fill_linear(const linear_brush& b) = 0;
  virtual void set_fill_color(argb color) = 0;
  virtual void set_fill_even_odd(bool even_odd) = 0;
  // Null clears the stroke and sets nothing else; a brush applies itself as the stroke, then the
  // width, cap, join and a solid dash style follow.
  virtual void set_stroke(const brush* b, float width, int cap, int join, float miter_limit);
  virtual void set_stroke_radial(const radial_brush& b) = 0;
  virtual void set_stroke_linear(const linear_brush& b) = 0;
  virtual void set_stroke_color(argb color) = 0;
  virtual void set_stroke_width(float width) = 0;
  // Shapes take the flags stroke, then fill, and fill before they stroke.
  virtual void ellipse(pointf center, pointf radii, bool stroke, bool fill) = 0;
  virtual void arc(pointf center, pointf radii, float start, float sweep, bool stroke, bool fill);
  virtual void star(pointf center, pointf radii_b, pointf radii_a, float start, int rays,
                    bool stroke, bool fill);
  virtual void rounded_rectangle(pointf origin, pointf size, pointf tl, pointf tr, pointf br,
                                 pointf bl, bool stroke, bool fill);
  virtual void rectangle(pointf origin, pointf size, bool stroke, bool fill) = 0;
  virtual void polygon(tool::slice<pointf> points, bool stroke, bool fill) = 0;
  // Ends the path's figure, fills, then strokes.
  virtual void draw_path(path* p, bool stroke, bool fill) = 0;
  virtual void draw_image_part_f(image* img, rectf destination, rect source, uint8_t opacity);
  virtual affine transform() const = 0;
  // The matrix is applied before the current transform.
  virtual void transform_by(const affine& m) = 0;
  virtual void reset_transform() = 0;
  virtual void translate(pointf offset) = 0;
  virtual void rotate(float angle, pointf center) = 0;
  virtual void scale(pointf factors, pointf center) = 0;
  virtual void skew(pointf angles, pointf center) = 0;
  // A length through the transform: the distance of (0, 0) to (v, v), times 1/√2.
  virtual float world_to_screen_length(float v) const;
  virtual pointf world_to_screen(pointf p) const = 0;
  virtual float screen_to_world_length(float v) const;
  // Through the inverse transform; a transform that cannot be inverted leaves the point as is.
  virtual pointf screen_to_world(pointf p) const = 0;
  // The primitive of all image drawing: the source part scaled into the destination with the
  // current image rendering mode; nothing when either rectangle is empty.
  virtual void render_image(image* img, rectf destination, rect source, uint8_t opacity) = 0;
  // Nine-part drawing of the image (or of the source part when that is not empty).
  virtual void draw_image_expanded(image* img, rect r, const expansion_params& params,
                                   rect source);
  // Frees this surface's cache records, unlinking each from its image's list.
  virtual void release_owned();

  // The nine parts of a rectangle for the border widths: top-left, top, top-right, left, centre,
  // right, bottom-left, bottom, bottom-right. Borders that do not fit are cut.
  static void split_nine(rect r, int left, int top, int right, int bottom, rect out[9]);

  rect clip_box() const { return clip; }
  clip_record* top_clip_record() const { return clip_top; }
  int32_t serial() const { return serial_number; }

  // The pending-outline count of the innermost pushed clip record, or the surface's own when no
  // record is pushed.
  uint32_t& pending_outline_count() { return clip_top ? clip_top->pending_outlines : pending_outlines; }
  // Raises that count by one, saturating.
  void add_pending_outline() {
    uint32_t& n = pending_outline_count();
    if (n != UINT32_MAX) ++n;
  }
  // True when shapes lie on pixel centres, so that callers shift coordinates by -0.5. The cairo
  // surfaces place them on integer edges.
  virtual bool uses_half_pixel() const { return false; }

  // Zeroed by begin_paint; the element painter counts with it.
  int32_t paint_counter = 0;
  // The lowest surface row long lists paint down to, beyond the view (INT32_MIN: the view's).
  int32_t bottom_limit = INT32_MIN;
  // The surface's pending-outline count, used while no clip record is pushed.
  uint32_t pending_outlines = 0;

  // What is being painted. The element is opaque here; `painted_style` is its style as a vector
  // image reads it (path and stock images style themselves from it; null: the plain style).
  // `painted_root` is the root of the element tree the surface paints (a view's paint sets it).
  html::element* painted_element = nullptr;
  const vector_style* painted_style = nullptr;
  html::element* painted_root = nullptr;
  // Set while the backdrop of another element is rendered into this surface.
  bool backdrop_pass = false;
  // The area a whole-element capture paints, in surface coordinates; empty when none is set.
  rect bounds{0, 0, -1, -1};
  // The two image-context flags: the image painter sets both to 1 when it paints for an element.
  uint8_t image_context[2] = {0, 0};

 protected:
  // Backends set it to the whole target, and move it by set_offset.
  rect clip;
  bool transparent;
  int32_t cleartype_mode = 255;

 private:
  clip_record* clip_top = nullptr;
  int32_t serial_number;
};

}  // namespace gool
