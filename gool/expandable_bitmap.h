// gool::expandable_bitmap: a bitmap that carries the nine-part expansion parameters it is drawn
// with into larger areas (theme parts, shadows).
#pragma once

#include "gool/bitmap.h"
#include "gool/expansion.h"

namespace gool {

class expandable_bitmap : public bitmap {
 public:
  expandable_bitmap(geom::point_t<int> size, bool alpha, bool initialise,
                    const expansion_params& params)
      : bitmap(size, alpha, initialise), expansion(params) {}

  expansion_params expansion;
};

}  // namespace gool
