// The drawing layer's factory.
#include "pal/gfx2d/factory.h"

#include <algorithm>

#include "pal/gfx2d/geometry.h"

namespace pal::gfx2d {

tool::handle<factory> factory::create(int minor) {
  tool::handle<factory> f(new factory());
  f->top_face = std::clamp(minor, 0, 2);
  return f;
}

tool::handle<path_geometry> factory::create_path_geometry() const { return new path_geometry(); }

}  // namespace pal::gfx2d
