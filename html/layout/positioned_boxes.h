// Positioned boxes: the placement of a container's positioned child inside the container's
// padding box (insets, "*" offsets shared with the sizes, the static position), the sizing of a
// popup or window element into an available size, the origin of an element's layout parent inside
// an ancestor, and the overflow tests text-overflow uses.
#pragma once

#include "gool/geom.h"
#include "html/dom/dom_types.h"

namespace html {

// Lays the positioned child out against the container and answers its position relative to the
// container's content origin. A relative child keeps its size and moves by its insets.
gool::geom::point_t<int> place_positioned_child(html::view* v, html::element* container, html::element* child);
// Sizes a popup or window element into the available size, its content at most `maximum` less
// its inner insets; "*" margins, borders, paddings and sizes share the available size.
void layout_positioned(html::view* v, html::element* e, gool::geom::point_t<int> available,
                       gool::geom::point_t<int> maximum);
// The origin of the element's layout parent in the ancestor's coordinates: from the layout
// parent up to the ancestor (not included), each position less its content offset; (0, 0)
// without a layout parent. Accumulates in a loop.
gool::geom::point_t<int> offset_to_ancestor(html::view* v, html::element* ancestor, html::element* e);
// The first block-level ancestor-or-self of the element, or null: the container the view places
// popups and windows against (not the container that lists positioned children).
html::element* block_level_container(html::view* v, html::element* e);
// Does clipped one-line (pre) content overflow the width, or wrapped content the height, with a
// text-overflow other than clip?
bool is_overflown_x(html::view* v, html::element* e);
bool is_overflown_y(html::view* v, html::element* e);

}  // namespace html
