// Union of inclusive rectangles, in place.
#pragma once

#include <algorithm>

#include "gool/geom.h"

namespace gool::geom {

// Grows `r` to hold `o` and answers it: an empty `r` takes `o` (even an empty one); an empty `o`
// changes nothing.
template <typename T>
constexpr rect_t<T>& unite(rect_t<T>& r, const rect_t<T>& o) {
  if (r.empty())
    r = o;
  else if (!o.empty())
    r = {std::min(r.left, o.left), std::min(r.top, o.top), std::max(r.right, o.right), std::max(r.bottom, o.bottom)};
  return r;
}

}  // namespace gool::geom
