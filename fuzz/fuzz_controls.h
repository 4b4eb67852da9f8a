// What the control fuzz targets share: a view over the drawing application (the tags' default
// styles built once), a key pressed and released, and a point just inside an element's border box.
#pragma once

#include <cstdint>

#include "gool/d2d/application.h"
#include "html/css/tag_default_styles.h"
#include "html/dom/element.h"
#include "html/dom/tags.h"
#include "html/view/event.h"
#include "html/view/offscreen_view.h"
#include "html/view/view.h"

namespace fuzz_controls {

// The application every input of the process draws with; the default styles are built on first use.
inline d2d::application* engine() {
  static tool::handle<d2d::application> app = d2d::create_application();
  if (!html::tag_default_style(html::tag::t_div)) html::build_tag_default_styles();
  return app.ptr();
}

// A fresh 400 × 300 offscreen view at 96 dpi over the shared application.
inline tool::handle<html::offscreen_view> new_view() {
  return tool::handle<html::offscreen_view>(new html::offscreen_view(engine(), {400, 300}, {96, 96}));
}

// A key down and its key up with the same modifier state.
inline void press_key(html::view* v, uint32_t code, uint32_t state) {
  v->on_key(html::KEY_DOWN, code, state);
  v->on_key(html::KEY_UP, code, state);
}

// The point `inset` pixels right of and below the top-left corner of the element's border box.
inline gool::geom::point_t<int> inside(html::view* v, html::element* e, int inset) {
  gool::geom::rect_t<int> box = e->border_box(v, 4);
  return gool::geom::point_t<int>{box.left + inset, box.top + inset};
}

}  // namespace fuzz_controls
