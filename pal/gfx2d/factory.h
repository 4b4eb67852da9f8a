// pal::gfx2d::factory: makes the drawing layer's objects — stroke styles, state blocks, device
// context and bitmap targets, path geometries. One factory object carries the 1.0, 1.1 and 1.2
// faces; `face` answers the factory when it offers that face. pal::gfx2d::device is the CPU device
// the swap-chain and print paths ask for; it always exists.
#pragma once

#include "pal/gfx2d/render_target.h"
#include "pal/gfx2d/stroke_style.h"
#include "tool/handle.h"
#include "tool/resource.h"

namespace pal::gfx2d {

class path_geometry;

class factory : public tool::resource_x<factory> {
 public:
  // A factory offering faces up to `minor` (0, 1 or 2).
  static tool::handle<factory> create(int minor = 2);

  // This factory when it offers face 1.minor, else null.
  factory* face(int minor) { return minor <= top_face ? this : nullptr; }

  tool::handle<stroke_style> create_stroke_style(const stroke_style_properties& props,
                                                 const float* dashes, int count) const {
    return stroke_style::create(props, dashes, count);
  }
  tool::handle<state_block> create_drawing_state_block() const { return new state_block(); }
  tool::handle<dc_render_target> create_dc_render_target() const { return new dc_render_target(); }
  tool::handle<path_geometry> create_path_geometry() const;

 private:
  int top_face = 2;
};

class device : public tool::resource_x<device> {
 public:
  enum kind_t { hardware, software };
  explicit device(kind_t k) : kind(k) {}
  const kind_t kind;
};

}  // namespace pal::gfx2d
