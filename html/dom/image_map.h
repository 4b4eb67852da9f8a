// html::image_map and html::image_map_fragment: one picture declared as a grid of named cells,
// with a source per screen resolution, and an image showing one cell of it (optionally mirrored,
// transposed or filtered). Both forward the image operations to the source chosen for the
// current resolution.
#pragma once

#include <cstdint>

#include "gool/image.h"
#include "gool/image_filter.h"
#include "html/css/style.h"
#include "tool/array.h"
#include "tool/handle.h"
#include "tool/hash_table.h"
#include "tool/string.h"

namespace html {

// Orientations of a cell: as drawn, mirrored left to right, transposed.
enum : int32_t { cell_as_drawn = 0, cell_mirrored = 3, cell_transposed = 4 };

class image_map : public gool::image {
 public:
  struct source_rec {
    image_ref ref;                  // the document's record and the image resolved from it
    int32_t limit = 0x7FFFFFFF;     // pixels per inch this source serves up to (0 declared)
    int32_t spare = 0;
  };

  tool::array<source_rec> sources;  // ascending limits
  // Cell name -> index of its grid rectangle {left column, top row, right column, bottom row}.
  tool::hash_table<tool::wstring, gool::geom::rect_t<int>> cells{32};
  int32_t columns = 1, rows = 1;

  static const void* tag();
  const void* type_tag() const override { return tag(); }
  void* interface_of(const void* t) override {
    return t == tag() || t == gool::image::tag() ? this : nullptr;
  }
  tool::chars type_name() const override { return "image_map"; }

  // Index of the cell; -1 when absent, or with `add` a new empty rectangle's index.
  int find(tool::wchars name, bool add);
  // The first source whose limit is at least the current pixels per inch (the thread's resolution
  // provider, else the process default), else the last; the shared empty record when there are
  // none.
  const source_rec& source() const;
  // The current source's image: the one the reference holds, else its record's (null while it
  // is loading).
  gool::image* source_picture() const {
    const image_ref& r = source().ref;
    if (r.base) return r.base.ptr();
    return r.rec ? r.rec->img.ptr() : nullptr;
  }
  // The cell's pixels in the oriented source; empty without a source, for a zero cell size or an
  // unknown name.
  gool::geom::rect_t<int> cell_rect(tool::wchars name, int32_t orientation) const;
  // The source mirrored (3) or transposed (4), then filtered by the chain; null without a source.
  tool::handle<gool::image> source_image(gool::image_filter* chain, int32_t orientation) const;

  bool is_valid() const override;
  bool has_alpha() const override;
  tool::handle<gool::bitmap> to_bitmap(const void* viewer, gool::geom::point_t<int> size) override;
  void draw(gool::graphics& g, gool::geom::rect_t<float> destination,
            gool::geom::rect_t<int> source, uint8_t opacity) override;
  void draw_pixels(gool::graphics& g, gool::geom::rect_t<int> destination,
                   gool::geom::rect_t<int> source, uint8_t opacity) override;
  void draw_expanded(gool::graphics& g, gool::geom::rect_t<int> area,
                     const gool::expansion_params& params, gool::geom::rect_t<int> source) override;
  bool solid_color(gool::geom::rect_t<int> area, gool::argb& out) override;
  gool::geom::point_t<int> size() const override;
  void drop_caches() override;
  bool is_bitmap() const override;
};

class image_map_fragment : public gool::image {
 public:
  tool::handle<image_map> map;
  tool::wstring name;
  tool::handle<gool::image_filter> chain;  // null: unfiltered
  int32_t orientation = cell_as_drawn;

  image_map_fragment(image_map* m, tool::wchars cell, gool::image_filter* filters = nullptr,
                     int32_t oriented = cell_as_drawn);

  static const void* tag();
  const void* type_tag() const override { return tag(); }
  void* interface_of(const void* t) override {
    return t == tag() || t == gool::image::tag() ? this : nullptr;
  }
  tool::chars type_name() const override { return "image_map_fragment"; }

  gool::geom::rect_t<int> cell() const;

  bool is_valid() const override;
  bool has_alpha() const override;
  tool::handle<gool::bitmap> to_bitmap(const void* viewer, gool::geom::point_t<int> size) override;
  void draw(gool::graphics& g, gool::geom::rect_t<float> destination,
            gool::geom::rect_t<int> source, uint8_t opacity) override;
  void draw_pixels(gool::graphics& g, gool::geom::rect_t<int> destination,
                   gool::geom::rect_t<int> source, uint8_t opacity) override;
  void draw_expanded(gool::graphics& g, gool::geom::rect_t<int> area,
                     const gool::expansion_params& params, gool::geom::rect_t<int> source) override;
  bool solid_color(gool::geom::rect_t<int> area, gool::argb& out) override;
  gool::geom::point_t<int> size() const override;
  void drop_caches() override;
  bool is_bitmap() const override;
  tool::handle<gool::image> filtered(gool::image_filter* filters) override;
  tool::handle<gool::image> mirrored() override;
  tool::handle<gool::image> transposed() override;
};

}  // namespace html
