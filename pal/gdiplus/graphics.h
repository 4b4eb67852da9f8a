// pal::gdiplus::graphics: stands in for a GDI+ graphics object, drawing with cairo into a bitmap
// or a device context's image surface. It keeps the world transform (operations prepend or
// append), clips as transformed rectangles and paths (aliased, as GDI+ regions are), the
// settings, and one stack of saved states and containers. Pixel offset high speed and default put
// pixel centres on integer coordinates (a device offset of +0.5); smoothing high speed or none
// draws aliased. Nothing invalid reaches cairo: non-finite coordinates and transforms that cannot
// be inverted draw nothing and answer invalid parameter.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <vector>

#include "pal/gdiplus/bitmap.h"
#include "pal/gdiplus/brush.h"
#include "pal/gdiplus/font.h"
#include "pal/gdiplus/path.h"
#include "pal/gdiplus/types.h"
#include "pal/gfx2d/matrix.h"
#include "tool/handle.h"
#include "tool/resource.h"

namespace pal::gdiplus {

using gfx2d::matrix_3x2f;

// The colour matrix of image drawing; only the alpha scale (element 3, 3) is applied.
struct image_attributes {
  float matrix[5][5] = {{1, 0, 0, 0, 0}, {0, 1, 0, 0, 0}, {0, 0, 1, 0, 0}, {0, 0, 0, 1, 0},
                        {0, 0, 0, 0, 1}};
  bool enabled = false;
};

class graphics : public tool::resource_x<graphics> {
 public:
  ~graphics() override;
  // Over a bitmap; null without one.
  static tool::handle<graphics> from_image(bitmap* b);
  // Over the image surface a device context draws into; null for any other context.
  static tool::handle<graphics> from_dc(cairo_t* dc);

  int width() const { return w; }
  int height() const { return h; }

  // Fills the clip with the colour, replacing what is there.
  status clear(argb color);

  status set_page_unit(unit u);
  status set_compositing_quality(compositing_quality q);
  status set_pixel_offset_mode(pixel_offset_mode m);
  status set_smoothing_mode(smoothing_mode m);
  status set_interpolation_mode(interpolation_mode m);
  status set_text_rendering_hint(text_rendering_hint h);
  smoothing_mode get_smoothing_mode() const { return st.smoothing; }
  pixel_offset_mode get_pixel_offset_mode() const { return st.pixel_offset; }
  interpolation_mode get_interpolation_mode() const { return st.interpolation; }
  compositing_quality get_compositing_quality() const { return st.compositing; }
  text_rendering_hint get_text_rendering_hint() const { return st.text_hint; }

  status set_world_transform(const gfx2d::matrix_3x2f& m);
  gfx2d::matrix_3x2f world_transform() const { return st.world; }
  status reset_world_transform();
  status multiply_world_transform(const gfx2d::matrix_3x2f& m, matrix_order order);
  status translate_world_transform(float dx, float dy, matrix_order order);
  status scale_world_transform(float sx, float sy, matrix_order order);
  status rotate_world_transform(float degrees, matrix_order order);
  // World to device or back; false (points unchanged) when the transform cannot be inverted.
  status transform_points(coordinate_space to, coordinate_space from, point_f* points, int count);

  status set_clip_rect(rect_f r, combine_mode m);
  status set_clip_rect_i(rect_i r, combine_mode m);
  status set_clip_path(const path* p, combine_mode m);
  status reset_clip();
  // The clip's bounds in world space, within the target.
  status get_clip_bounds(rect_f& out) const;
  status get_clip_bounds_i(rect_i& out) const;

  // Saved states and containers share one stack; restoring or ending one drops those above it.
  uint32_t save();
  status restore(uint32_t state);
  // A container keeps the transform and the clip and starts with the default settings.
  uint32_t begin_container();
  status end_container(uint32_t container);

  status fill_rectangle(const brush* b, rect_f r);
  status fill_rectangles_i(const brush* b, const rect_i* rects, int count);
  status fill_path(const brush* b, const path* p);
  status draw_path(const pen* pn, const path* p);
  status fill_ellipse(const brush* b, rect_f box);
  status draw_ellipse(const pen* pn, rect_f box);
  status fill_pie(const brush* b, rect_f box, float start, float sweep);
  status draw_pie(const pen* pn, rect_f box, float start, float sweep);
  status draw_arc(const pen* pn, rect_f box, float start, float sweep);
  status draw_line(const pen* pn, point_f a, point_f b);
  status draw_rectangle(const pen* pn, rect_f r);
  // The source part of the bitmap (pixels) scaled into the destination.
  status draw_image_rect_rect(bitmap* img, rect_f destination, rect_f source,
                              const image_attributes* attributes = nullptr);

  // Glyphs of the font's face at their origins (world space), filled with the brush, as a driver
  // string with positions given for every glyph (graphics_text.cpp). Glyphs the face cannot load
  // are left out; a position that is not finite draws nothing (invalid parameter).
  status draw_driver_string(const uint16_t* glyphs, int count, const font* f, const brush* b,
                            const point_f* positions);

  // The target is drawn when the graphics goes; this makes pending drawing visible now.
  void flush();

  status last = status::ok;

 private:
  struct clip_item {
    tool::handle<path> shape;  // in world space under `matrix`
    gfx2d::matrix_3x2f matrix;  // world → cairo device space when it was set
  };
  struct state {
    gfx2d::matrix_3x2f world;
    std::vector<clip_item> clips;
    smoothing_mode smoothing = smoothing_mode::default_mode;
    pixel_offset_mode pixel_offset = pixel_offset_mode::default_mode;
    interpolation_mode interpolation = interpolation_mode::bilinear;
    compositing_quality compositing = compositing_quality::default_mode;
    text_rendering_hint text_hint = text_rendering_hint::system_default;
    unit page = unit::display;
  };
  struct saved {
    uint32_t id;
    state s;
  };

  graphics() = default;
  bool attach(cairo_surface_t* s);
  // Draws on a context's surface of any kind through its transformation (a printer's page): the
  // context's user space is this surface's device space, as large as its clip.
  bool attach_context(cairo_t* dc);
  // The matrix from this surface's device space to the target's (identity but for a context's).
  void set_device_matrix(const cairo_matrix_t* m);
  // World → cairo device space, with the pixel offset.
  gfx2d::matrix_3x2f device_matrix() const;
  // Sets the clip, matrix and antialiasing for a primitive; false when nothing may be drawn.
  bool prepare();
  void apply_clip();
  status add_clip(tool::handle<path> shape, combine_mode m);
  // Traces the geometry under the matrix as cairo's path. Coordinates beyond what cairo holds
  // are cut to a box around the target for a fill; a stroke of them is refused (false).
  bool trace(const gfx2d::path_geometry& g, const gfx2d::matrix_3x2f& m, bool for_fill);
  status paint(const brush* b);
  status stroke(const pen* pn);
  status fill_shape(const brush* b, const path& shape);
  status draw_shape(const pen* pn, const path& shape);

  cairo_t* cr = nullptr;
  tool::handle<bitmap> target;
  int w = 0, h = 0;
  cairo_matrix_t base{1, 0, 0, 1, 0, 0};
  state st;
  std::vector<saved> stack;
  uint32_t next_id = 1;
  bool clip_applied = true;  // cairo's clip matches st.clips
};

}  // namespace pal::gdiplus
