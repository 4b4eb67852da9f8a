// The mark of a selection that holds one element: a square of the element's font size at the
// left of its border box, on its top edge when the caret is before the element's content and on
// its bottom edge when the caret is at its end; and the validity test of a selection's ends.
#pragma once

#include "gool/geom.h"
#include "html/dom/bookmark.h"
#include "html/dom/dom_types.h"

namespace html {

// True when the caret lies in a node that has a parent, else when the anchor does; a position
// whose index is not set does not count.
bool selection_is_valid(const html::bookmark& caret, const html::bookmark& anchor);
// The square in graphics coordinates, for the element's box drawn at `at`; empty unless the
// selection is valid, its caret lies in the element and its kind is 1.
gool::geom::rect_t<int> selection_mark_box(html::view* v, html::element* e, gool::geom::point_t<int> at,
                                           const html::bookmark& caret, const html::bookmark& anchor, int kind);

}  // namespace html
