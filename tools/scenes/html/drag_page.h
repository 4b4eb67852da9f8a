// The drag image of an element: a page on an offscreen view of the default backend whose window
// records what its drag loop is handed, for the drag-image scene and the drag-source tests.
#pragma once

#include <string>

#include "gool/bitmap.h"
#include "gool/geom.h"
#include "html/dom/element.h"
#include "tools/png_io.h"

namespace scenes {

struct drag_capture {
  bool started = false;                     // start_drag's answer
  int calls = 0;                            // how often the window's drag loop ran
  tool::handle<gool::bitmap> image;         // the picture it was handed (a bitmap)
  gool::geom::point_t<int> hot_spot{0, 0};  // the press offset it was handed
  tool::handle<html::element> source;
  uint32_t modes = 0;
  bool state_during_drag = false;  // the element had the drag-source state in the loop
  bool state_after_drag = true;    // ... and still after start_drag returned
};

// Lays the markup out at 200 × 100, presses the main button at `press` (view coordinates) and
// starts a drag of the element with the id.
drag_capture drag_element(const std::string& markup, const char16_t* id, gool::geom::point_t<int> press);

// Lays the markup out at 200 × 100 and drags with the main button from `from` to `to` (view
// coordinates) to select, then presses at `press` and moves 20 pixels right and down, so that an
// editing behaviour under the points drags its selection out; its drag carries a text item.
drag_capture drag_selection(const std::string& markup, gool::geom::point_t<int> from, gool::geom::point_t<int> to,
                            gool::geom::point_t<int> press);

// The bitmap as a picture (its premultiplied words as they are).
png_io::picture picture_of(gool::bitmap* b);

}  // namespace scenes
