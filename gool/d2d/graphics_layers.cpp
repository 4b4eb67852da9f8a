// Layers of the surface: clips and faded layers over a rectangle, path layers and mask layers.
// Each record says what its push left on the target, so every pop undoes exactly that.
#include "gool/bitmap.h"
#include "gool/d2d/graphics.h"
#include "gool/d2d/path.h"
#include "gool/pixel_lock.h"

namespace d2d {

namespace pg = pal::gfx2d;

void graphics::push_layer(rect r, uint8_t opacity, filter_builder /*filters*/) {
  // Filters are not applied here: the content is drawn unfiltered under the clip or layer.
  layer_record record;
  record.opacity = opacity;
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

void graphics::push_path_layer(gool::path* p, uint8_t opacity) {
  layer_record record;
  auto* own = dynamic_cast<d2d::path*>(p);
  if (current && own) {
    const gool::rectf b = own->bounds();
    pg::layer_parameters params;
    params.content_bounds = device_rect(b);
    params.geometric_mask = own->finished_geometry();
    params.opacity = float(opacity) / 255.0f;
    if (params.geometric_mask) {
      current->push_layer(params);
      record.kind = layer_record::layer;
    }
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
  if (!current) return;
  if (record.kind == layer_record::layer)
    current->pop_layer();
  else if (record.kind == layer_record::clip)
    current->pop_axis_aligned_clip();
}

}  // namespace d2d
