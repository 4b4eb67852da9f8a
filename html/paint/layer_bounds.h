// The rectangle an off-screen layer is opened over: the painted box cut to what can reach the
// visible part of the surface, so that a huge filtered or translucent element never asks the
// backend for a target of its whole size.
#pragma once

#include <cstdint>

#include "gool/geom.h"
#include "tool/slice.h"
#include "tool/value.h"

namespace gool {
class graphics;
}

namespace html {

class element;
class style;
class view;

// The element paints in a layer of its own: an opacity below 255, or a filter list the view's
// graphics application can apply. Outlines counted inside such a layer are drawn inside it.
bool paints_in_layer(html::view* v, const html::style& s);

// Whether the surfaces painting the view run filter chains: asked of the application the view
// borrows, else of the process's (engine windows borrow none).
bool view_runs_filters(html::view* v);

// How far a filter chain can move a pixel: three times each blur radius plus each drop shadow's
// offset, spread and three times its blur, summed over the chain (a sum bounds chained blurs) and
// saturated at 2^25 pixels. 0 for an empty list.
int32_t filter_reach(html::view* v, html::element* e, tool::slice<tool::value> items);

// The box (in the surface's current coordinates) cut to the surface's clip box mapped into those
// coordinates and grown by the reach; the surface's whole target stands for the clip while a
// transform is in force, whose clip records may lie in other coordinates. When nothing of the box
// can be seen, a one-pixel rectangle at its top-left corner (outside the visible part).
gool::geom::rect_t<int> bounded_layer_box(const gool::graphics& g, gool::geom::rect_t<int> box, int32_t reach);

}  // namespace html
