// gool::morphing_image: a cross-fade between two images. At progress 0 it shows `from`, at 1 it
// shows `to`; in between both are drawn, `from` first, with opacities that add up to the whole.
// A running transition of an image-valued property paints it in place of the image.
#pragma once

#include <cstdint>

#include "gool/bitmap.h"
#include "gool/image.h"
#include "tool/handle.h"

namespace gool {

class morphing_image : public image {
 public:
  // Either image may be null.
  morphing_image(image* from_image, image* to_image, float start_progress);
  ~morphing_image() override;

  static const void* tag();
  const void* type_tag() const override { return tag(); }
  void* interface_of(const void* t) override { return t == tag() || t == image::tag() ? this : nullptr; }
  tool::chars type_name() const override { return tool::chars("morphing_image"); }

  // The two opacities of a draw at opacity o: (255 - d) * o / 255 and d * o / 255 with
  // d = trunc(p * 255), p clamped to [0, 1]; a progress that is no number counts as 0.
  struct opacities {
    uint8_t from, to;
  };
  static opacities split(float p, uint8_t o);

  // No pixels of its own.
  tool::handle<bitmap> to_bitmap(const void*, geom::point_t<int>) override { return nullptr; }
  void draw(graphics& g, geom::rect_t<float> destination, geom::rect_t<int> source, uint8_t opacity) override;
  // The coordinates go to draw unchanged, the inclusive right and bottom edges included.
  void draw_pixels(graphics& g, geom::rect_t<int> destination, geom::rect_t<int> source, uint8_t opacity) override;
  // Tiled drawing does not fade: both images are drawn whole, `to` over `from`.
  void draw_expanded(graphics& g, geom::rect_t<int> area, const expansion_params& params,
                     geom::rect_t<int> source) override;
  // The larger width and the larger height of the two; a missing image counts as 0 x 0.
  geom::point_t<int> size() const override;
  void drop_caches() override;

  tool::handle<image> from;
  tool::handle<image> to;
  float progress = 0;
};

}  // namespace gool
