// The matrix an element's CSS transform puts on the surface: the transform taken about its
// transform-origin, placed at the element's border box on the surface.
#pragma once

#include "gool/affine.h"
#include "gool/geom.h"

namespace html {

class element;
class view;

// T(−o) · M · T(o) with o the transform origin on the surface (the border box of a content box at
// the position, plus the origin inside it); false when the element has no transform to apply.
bool element_world_transform(html::element* e, html::view* v, gool::geom::point_t<int> at, gool::affine& out);

}  // namespace html
