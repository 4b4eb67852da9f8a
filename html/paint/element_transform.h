// The matrix an element's CSS transform puts on the surface: the transform taken about its
// transform-origin, placed at the element's border box on the surface, and drawing under it.
#pragma once

#include <functional>

#include "gool/affine.h"
#include "gool/geom.h"

namespace gool {
class graphics;
}

namespace html {

class element;
class view;

// T(−o) · M · T(o) with o the transform origin on the surface (the border box of a content box at
// the position, plus the origin inside it); false when the element has no transform to apply.
bool element_world_transform(html::element* e, html::view* v, gool::geom::point_t<int> at, gool::affine& out);

// Runs the drawing under the element's transform at the position: the surface state saved, the
// matrix applied (nothing drawn under a degenerate one, |determinant| <= 1e-7) and the state
// restored. An element without a transform, or without layout data to place it, draws as it is.
void draw_under_element_transform(html::element* e, html::view* v, gool::graphics* g, gool::geom::point_t<int> at,
                                  const std::function<void()>& draw);

}  // namespace html
