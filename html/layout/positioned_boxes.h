// Positioned boxes: the placement of a container's positioned child inside the container's
// padding box (insets, "*" offsets shared with the sizes, the static position), and the origin of
// an element's layout parent inside an ancestor.
#pragma once

#include "gool/geom.h"
#include "html/dom/dom_types.h"

namespace html {

// Lays the positioned child out against the container and answers its position relative to the
// container's content origin. A relative child keeps its size and moves by its insets.
gool::geom::point_t<int> place_positioned_child(html::view* v, html::element* container, html::element* child);
// The origin of the element's layout parent in the ancestor's coordinates: from the layout
// parent up to the ancestor (not included), each position less its content offset; (0, 0)
// without a layout parent. Accumulates in a loop.
gool::geom::point_t<int> offset_to_ancestor(html::view* v, html::element* ancestor, html::element* e);
// The first block-level ancestor-or-self of the element, or null: the container the view places
// popups and windows against (not the container that lists positioned children).
html::element* block_level_container(html::view* v, html::element* e);

}  // namespace html
