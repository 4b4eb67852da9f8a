// Drawing of a block's children: the flow-order walk (children stacked top to bottom, found by
// bisection and cut at the paint area), the walk for any arrangement (each child's ink box
// against the clip box), both between the positioned children's two layers. Floats, positioned
// children, popups and airborn children are painted elsewhere.
#pragma once

#include "gool/geom.h"
#include "html/dom/dom_types.h"

namespace gool {
class graphics;
}

namespace html {

// True when the block's overflow clips on either axis.
bool block_clips(html::view* v, html::element* e);
// `clip` false paints even when the clip box is empty and pushes no clip.
void draw_block_children(html::view* v, html::element* self, gool::graphics* g, gool::geom::point_t<int> at,
                         bool clip);
void draw_block_children_unordered(html::view* v, html::element* self, gool::graphics* g,
                                   gool::geom::point_t<int> at, bool clip);

}  // namespace html
