// Layers of the surface: clips and faded layers over a rectangle, filter layers drawn off-screen
// and run through an effect graph at the pop, path layers and mask layers. Each record says what
// its push left on the target, so every pop undoes exactly that.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "gool/bitmap.h"
#include "gool/d2d/filter_graph_builder.h"
#include "gool/d2d/graphics.h"
#include "gool/d2d/path.h"
#include "gool/pixel_lock.h"

namespace d2d {

namespace pg = pal::gfx2d;

void graphics::push_layer(rect r, uint8_t opacity, filter_builder filters) {
  layer_record record;
  record.opacity = opacity;
  const int w = r.width(), h = r.height();
  if (filters && current && w > 0 && h > 0) {
    // Everything until the pop is drawn into an off-screen target whose origin is the layer's
    // top-left corner; the outer transform applies when the result is drawn back.
    if (tool::handle<pg::bitmap_render_target> off = current->create_compatible_render_target(w, h)) {
      record.outer = current;
      record.offscreen = off;
      record.area = r;
      redirect(off);
      off->set_transform(pg::matrix_3x2f::translation(-float(r.left), -float(r.top)));
      off->begin_draw();
      off->clear({1, 1, 1, 0});
      d2d_filter_graph_builder builder;
      if (filters(builder)) record.output = builder.tail;
    }
  }
  if (current) {
    if (opacity == 255) {
      current->push_axis_aligned_clip(device_rect(r), pg::antialias_mode::aliased);
      record.kind = layer_record::clip;
    } else {
      pg::layer_parameters params;
      params.content_bounds = device_rect(r);
      params.opacity = float(opacity) / 255.0f;
      current->push_layer(params);
      record.kind = layer_record::layer;
    }
  }
  layers.push_back(std::move(record));
}

bool graphics::push_backdrop_layer(rect r, gool::path* shape, filter_builder filters) {
  const int w = r.width(), h = r.height();
  if (!filters || !current || !current->usable() || w <= 0 || h <= 0) return false;
  const pg::matrix_3x2f m = current->transform();
  if (!m.invertible()) return false;
  // The layer's box on the device, cut to the target: the pixels read back from behind it.
  double lo_x = HUGE_VAL, lo_y = HUGE_VAL, hi_x = -HUGE_VAL, hi_y = -HUGE_VAL;
  for (float x : {float(r.left), float(r.left) + float(w)})
    for (float y : {float(r.top), float(r.top) + float(h)}) {
      const pg::point_2f d = m.apply({x, y});
      lo_x = std::min(lo_x, double(d.x)), hi_x = std::max(hi_x, double(d.x));
      lo_y = std::min(lo_y, double(d.y)), hi_y = std::max(hi_y, double(d.y));
    }
  const double left = std::max(std::floor(lo_x), 0.0), top = std::max(std::floor(lo_y), 0.0);
  const double right = std::min(std::ceil(hi_x), double(current->pixel_width()));
  const double bottom = std::min(std::ceil(hi_y), double(current->pixel_height()));
  tool::handle<pg::bitmap_render_target> off = current->create_compatible_render_target(w, h);
  if (!off) return false;
  off->begin_draw();
  off->clear({1, 1, 1, 0});
  if (right > left && bottom > top) {
    const int bx = int(left), by = int(top), bw = int(right - left), bh = int(bottom - top);
    if (tool::handle<pg::bitmap> behind = current->painted_pixels(bx, by, bw, bh)) {
      // Device pixels back into the layer's coordinates: the inverse of the surface's transform,
      // then the layer's own origin.
      const double det = double(m.m11) * m.m22 - double(m.m12) * m.m21;
      const pg::matrix_3x2f inv{float(m.m22 / det), float(-m.m12 / det), float(-m.m21 / det), float(m.m11 / det),
                                float((double(m.m21) * m.dy - double(m.m22) * m.dx) / det),
                                float((double(m.m12) * m.dx - double(m.m11) * m.dy) / det)};
      off->set_transform(inv.then(pg::matrix_3x2f::translation(-float(r.left), -float(r.top))));
      off->draw_bitmap(behind, {float(bx), float(by), float(bx + bw), float(by + bh)}, 1.0f,
                       pg::interpolation::linear);
    }
  }
  layer_record record;
  record.outer = current;
  record.offscreen = off;
  record.area = r;
  record.shape = shape;
  off->set_transform(pg::matrix_3x2f::translation(-float(r.left), -float(r.top)));
  d2d_filter_graph_builder builder;
  if (filters(builder)) record.output = builder.tail;
  redirect(off);
  current->push_axis_aligned_clip(device_rect(r), pg::antialias_mode::aliased);
  record.kind = layer_record::clip;
  layers.push_back(std::move(record));
  return true;
}

void graphics::draw_filtered(const layer_record& record) {
  auto* graph = static_cast<pg::effect*>(record.output.ptr());
  pg::bitmap* content = record.offscreen ? record.offscreen->get_bitmap() : nullptr;
  if (!graph || !content || !content->surface() || !current) return;
  cairo_surface_t* s = content->surface();
  cairo_surface_flush(s);
  pg::pixel_image source(content->width(), content->height());
  const unsigned char* data = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  if (!data || source.pixels.empty()) return;
  for (int y = 0; y < source.height; ++y)
    std::memcpy(&source.at(0, y), data + size_t(y) * size_t(stride), size_t(source.width) * 4);
  const pg::pixel_image out = graph->output(source);
  tool::handle<pg::bitmap> result = pg::bitmap::create(out.width, out.height,
                                                       pg::alpha_mode::premultiplied,
                                                       out.pixels.data(), out.width * 4);
  if (!result) return;
  const rect& a = record.area;
  current->draw_bitmap(result,
                       {float(a.left), float(a.top), float(a.left + out.width),
                        float(a.top + out.height)},
                       1.0f, pg::interpolation::linear);
}

void graphics::push_path_layer(gool::path* p, uint8_t opacity) {
  layer_record record;
  auto* own = dynamic_cast<d2d::path*>(p);
  if (current && own) {
    const gool::rectf b = own->bounds();
    pg::layer_parameters params;
    params.content_bounds = device_rect(b);
    params.geometric_mask = own->finished_geometry();
    params.opacity = float(opacity) / 255.0f;
    // A path never written has empty bounds: the layer then shows nothing.
    current->push_layer(params);
    record.kind = layer_record::layer;
  }
  layers.push_back(std::move(record));
}

void graphics::push_mask_layer(gool::bitmap* mask, bool positive, uint8_t opacity) {
  layer_record record;
  tool::handle<gool::bitmap> source = mask;
  if (mask && !positive) {
    // The complement: colour 0, alpha 255 minus the mask's alpha.
    source = new gool::bitmap(mask->size(), true);
    tool::critical_section::lock guard(gool::pixel_lock());
    source->copy_rect(*mask, {0, 0}, {0, 0, mask->width - 1, mask->height - 1});
    const gool::pixel_view_t v = source->pixel_view();
    for (int i = 0; v.pixels && i < v.width * v.height; ++i)
      v.pixels[i] = gool::make_pixel(255 - gool::pixel_alpha(v.pixels[i]), 0, 0, 0);
  }
  tool::handle<pg::bitmap> dev = source ? d2d_bitmap(source) : nullptr;
  if (current && dev) {
    pg::bitmap_brush_properties props;
    props.mode = pg::interpolation::nearest;
    tool::handle<pg::bitmap_brush> brush = pg::bitmap_brush::create(dev, props);
    pg::layer_parameters params;
    params.opacity = float(opacity) / 255.0f;
    params.opacity_brush = brush;
    current->push_layer(params);
    record.kind = layer_record::layer;
  }
  // A mask that cannot be made still pushes a record, which pops nothing.
  layers.push_back(std::move(record));
}

void graphics::pop_layer() {
  if (layers.empty()) return;
  layer_record record = std::move(layers.back());
  layers.pop_back();
  if (current) {
    if (record.kind == layer_record::layer)
      current->pop_layer();
    else if (record.kind == layer_record::clip)
      current->pop_axis_aligned_clip();
  }
  // A filter layer: finish the off-screen drawing, return to the outer target and draw the
  // filtered content there; without a complete graph nothing of the content arrives.
  if (record.outer && record.outer.ptr() != current) {
    if (current) current->end_draw();
    redirect(record.outer);
    auto* shape = dynamic_cast<d2d::path*>(record.shape.ptr());
    if (shape && current) {
      pg::layer_parameters params;
      params.content_bounds = device_rect(shape->bounds());
      params.geometric_mask = shape->finished_geometry();
      current->push_layer(params);
    }
    draw_filtered(record);
    if (shape && current) current->pop_layer();
  }
}

}  // namespace d2d
