// gool::layer: a counted scope object that pushes one layer on a surface when made (a rectangle
// with an optional filter graph, or a path) and pops it when released.
#pragma once

#include <cstdint>

#include "gool/geom.h"
#include "gool/graphics.h"
#include "tool/handle.h"
#include "tool/resource.h"

namespace gool {

class layer : public tool::resource {
 public:
  layer(graphics& g, geom::rect_t<int> box, uint8_t opacity,
        graphics::filter_builder filters = nullptr)
      : surface(&g) {
    g.push_layer(box, opacity, std::move(filters));
  }
  layer(graphics& g, path* shape, uint8_t opacity) : surface(&g) { g.push_path_layer(shape, opacity); }
  ~layer() override { surface->pop_layer(); }

 private:
  tool::handle<graphics> surface;
};

}  // namespace gool
