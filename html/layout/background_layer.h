// The background layer of an element: who paints it (a behaviour, the script's paintBackground
// handler or the element's own background painter) and whether the borders go with it.
#pragma once

#include "gool/geom.h"

namespace gool {
class graphics;
}

namespace html {

class element;
class view;

// Paints the element's background layer for its content box at the position: the first behaviour
// whose background hook answers true ends it, then a script handler that answers true; otherwise
// the background, and the shadows and borders unless the element clips or scrolls (those come
// after its content then).
void draw_background(html::element* e, html::view* v, gool::graphics* g, gool::geom::point_t<int> at);

}  // namespace html
