// Image maps: choosing the source by resolution, cell rectangles in the oriented source, and the
// image operations of the map and of one cell, forwarded to the (oriented, filtered) source.
#include "html/dom/image_map.h"

#include "gool/bitmap.h"
#include "gool/resolution.h"

namespace html {

using gool::geom::rect_t;

namespace {
const rect_t<int> no_cell{0, 0, -1, -1};

rect_t<int> moved(rect_t<int> r, int dx, int dy) {
  return {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}
}  // namespace

// ---- The map

const void* image_map::tag() {
  static const char t = 0;
  return &t;
}

int image_map::find(tool::wchars name, bool add) { return cells.get_index(tool::wstring(name), add); }

const image_map::source_rec& image_map::source() const {
  static const source_rec* none = new source_rec();
  if (sources.size() == 0) return *none;
  int ppi = gool::effective_resolution_provider().pixels_per_inch().x;
  for (const source_rec& s : sources)
    if (s.limit >= ppi) return s;
  return sources.last();
}

rect_t<int> image_map::cell_rect(tool::wchars name, int32_t orientation) const {
  gool::image* src = source_picture();
  if (!src || columns <= 0 || rows <= 0) return no_cell;
  gool::geom::point_t<int> s = src->size();
  bool transposed = orientation == cell_transposed;
  int cw = transposed ? s.y / rows : s.x / columns;
  int ch = transposed ? s.x / columns : s.y / rows;
  if (cw <= 0 || ch <= 0) return no_cell;
  int i = cells.index_of(tool::wstring(name));
  if (i < 0) return no_cell;
  rect_t<int> g = cells.value_at(i);
  if (orientation == cell_mirrored) {
    int l = columns - 1 - g.right, r = columns - 1 - g.left;
    g.left = l;
    g.right = r;
  } else if (transposed) {
    g = {g.top, g.left, g.bottom, g.right};
  }
  return {g.left * cw, g.top * ch, (g.right + 1) * cw - 1, (g.bottom + 1) * ch - 1};
}

tool::handle<gool::image> image_map::source_image(gool::image_filter* chain, int32_t orientation) const {
  tool::handle<gool::image> img(source_picture());
  if (!img) return nullptr;
  if (orientation == cell_mirrored) img = img->mirrored();
  else if (orientation == cell_transposed) img = img->transposed();
  if (chain && img) img = img->filtered(chain);
  return img;
}

bool image_map::is_valid() const {
  gool::image* s = source_picture();
  return s && columns != 0 && rows != 0 && s->is_valid();
}
bool image_map::has_alpha() const {
  gool::image* s = source_picture();
  return s && s->has_alpha();
}
tool::handle<gool::bitmap> image_map::to_bitmap(const void* viewer, gool::geom::point_t<int> size) {
  gool::image* s = source_picture();
  return s ? s->to_bitmap(viewer, size) : nullptr;
}
void image_map::draw(gool::graphics& g, rect_t<float> destination, rect_t<int> src, uint8_t opacity) {
  if (gool::image* s = source_picture()) s->draw(g, destination, src, opacity);
}
void image_map::draw_pixels(gool::graphics& g, rect_t<int> destination, rect_t<int> src,
                            uint8_t opacity) {
  if (gool::image* s = source_picture()) s->draw_pixels(g, destination, src, opacity);
}
void image_map::draw_expanded(gool::graphics& g, rect_t<int> area,
                              const gool::expansion_params& params, rect_t<int> src) {
  if (gool::image* s = source_picture()) s->draw_expanded(g, area, params, src);
}
bool image_map::solid_color(rect_t<int> area, gool::argb& out) {
  gool::image* s = source_picture();
  return s && s->solid_color(area, out);
}
gool::geom::point_t<int> image_map::size() const {
  gool::image* s = source_picture();
  return s ? s->size() : gool::geom::point_t<int>();
}
void image_map::drop_caches() {
  gool::image::drop_caches();
  if (gool::image* s = source_picture()) s->drop_caches();
}
bool image_map::is_bitmap() const {
  gool::image* s = source_picture();
  return s && s->is_bitmap();
}

// ---- One cell

image_map_fragment::image_map_fragment(image_map* m, tool::wchars cell_name,
                                       gool::image_filter* filters, int32_t oriented)
    : map(m), name(cell_name), chain(filters), orientation(oriented) {}

const void* image_map_fragment::tag() {
  static const char t = 0;
  return &t;
}

rect_t<int> image_map_fragment::cell() const {
  return map ? map->cell_rect(name.view(), orientation) : no_cell;
}

bool image_map_fragment::is_valid() const { return map && map->is_valid() && !cell().empty(); }
bool image_map_fragment::has_alpha() const { return map && map->has_alpha(); }
tool::handle<gool::bitmap> image_map_fragment::to_bitmap(const void* viewer,
                                                         gool::geom::point_t<int> size) {
  return map ? map->to_bitmap(viewer, size) : nullptr;
}

void image_map_fragment::draw(gool::graphics& g, rect_t<float> destination, rect_t<int> src,
                              uint8_t opacity) {
  rect_t<int> c = cell();
  if (c.empty()) return;
  if (tool::handle<gool::image> img = map->source_image(chain.ptr(), orientation))
    img->draw(g, destination, moved(src, c.left, c.top), opacity);
}
void image_map_fragment::draw_pixels(gool::graphics& g, rect_t<int> destination, rect_t<int> src,
                                     uint8_t opacity) {
  rect_t<int> c = cell();
  if (c.empty()) return;
  if (tool::handle<gool::image> img = map->source_image(chain.ptr(), orientation))
    img->draw_pixels(g, destination, moved(src, c.left, c.top), opacity);
}
void image_map_fragment::draw_expanded(gool::graphics& g, rect_t<int> area,
                                       const gool::expansion_params& params, rect_t<int>) {
  rect_t<int> c = cell();
  if (c.empty()) return;
  if (tool::handle<gool::image> img = map->source_image(chain.ptr(), orientation))
    img->draw_expanded(g, area, params, c);
}
bool image_map_fragment::solid_color(rect_t<int> area, gool::argb& out) {
  rect_t<int> c = cell();
  if (c.empty()) return false;
  tool::handle<gool::image> img = map->source_image(chain.ptr(), orientation);
  return img && img->solid_color(moved(area, c.left, c.top), out);
}
gool::geom::point_t<int> image_map_fragment::size() const {
  if (!map) return {};
  rect_t<int> c = cell();
  return c.empty() ? gool::geom::point_t<int>() : c.size();
}
void image_map_fragment::drop_caches() {
  gool::image::drop_caches();
  if (map) map->drop_caches();
}
bool image_map_fragment::is_bitmap() const { return map && map->is_bitmap(); }

tool::handle<gool::image> image_map_fragment::filtered(gool::image_filter* filters) {
  return new image_map_fragment(map.ptr(), name.view(), filters, orientation);
}
tool::handle<gool::image> image_map_fragment::mirrored() {
  return new image_map_fragment(map.ptr(), name.view(), chain.ptr(), cell_mirrored);
}
tool::handle<gool::image> image_map_fragment::transposed() {
  return new image_map_fragment(map.ptr(), name.view(), chain.ptr(), cell_transposed);
}

}  // namespace html
