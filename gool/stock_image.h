// gool::stock_image: the built-in vector glyphs ("stock:<name>" URLs): arrows, checkmark, cross,
// disk, block and chevrons, filled (codes below 100) or outlined (code + 100), shared by the whole
// process and drawn with the colours of the element's style.
#pragma once

#include <cstdint>

#include "gool/bitmap.h"
#include "gool/image.h"
#include "tool/handle.h"
#include "tool/slice.h"

namespace gool {

class vector_style;

class stock_image : public image {
 public:
  int32_t code = 0;

  // The glyph of a name, made on first request and kept until exit; null for unknown names.
  static stock_image* get(tool::chars name);
  // The glyph code of a name, or -1.
  static int code_of(tool::chars name);

  static const void* tag();
  const void* type_tag() const override { return tag(); }
  void* interface_of(const void* t) override {
    return t == tag() || t == image::tag() ? this : nullptr;
  }
  tool::chars type_name() const override { return "stock_image"; }

  bool has_alpha() const override { return true; }
  bool is_vector() const override { return true; }
  // The intrinsic size at 96 ppi scaled to the screen, at least 1 each way.
  geom::point_t<int> size() const override;
  tool::handle<bitmap> to_bitmap(const void*, geom::point_t<int>) override { return nullptr; }
  tool::handle<image> mirrored() override;
  void drop_caches() override {}
  void draw_expanded(graphics&, geom::rect_t<int>, const expansion_params&,
                     geom::rect_t<int>) override {}
  // Draws with the style of the element the surface paints, else a plain black stroke.
  void draw(graphics& g, geom::rect_t<float> destination, geom::rect_t<int> source,
            uint8_t opacity) override;
  void draw_pixels(graphics& g, geom::rect_t<int> destination, geom::rect_t<int> source,
                   uint8_t opacity) override;
  void draw_styled(graphics& g, geom::rect_t<float> destination, uint8_t opacity,
                   const vector_style& style);
};

}  // namespace gool
