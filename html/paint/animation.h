// html::animation: what moves on its own in a document. An element holds a chain of them (the
// most recently started first, linked through `next`); the view steps the due ones on its timer,
// and those that affect the style write their current values into the element's used style.
#pragma once

#include <cstdint>

#include "gool/geom.h"
#include "tool/handle.h"
#include "tool/resource.h"

namespace gool {
class graphics;
class image;
}  // namespace gool

namespace html {

class element;
class style;
class view;

class animation : public tool::resource {
 public:
  tool::chars type_name() const override { return tool::chars("html::animation"); }

  // The kind of animation, for diagnostics.
  virtual const char* name() const { return "unknown"; }
  // Stopped when the window is hidden or minimised.
  virtual bool stop_when_hidden(html::view*, html::element*) { return true; }
  // Writes values into the element's used style.
  virtual bool affects_style() const { return false; }
  // The first delay in ms; 0 when there is nothing to animate.
  virtual int32_t start(html::view*, html::element*, const html::style* /*new_style*/,
                        const html::style* /*old_style*/) {
    return 0;
  }
  // One step at `now` (ms): the delay to the next step, 0 when finished.
  virtual int32_t step(html::view*, html::element*, int32_t /*now*/) { return 0; }
  virtual void stop(html::view*, html::element*) {}
  // Writes the current values into the used style and passes the call down the chain.
  virtual bool apply(html::view* v, html::element* e, html::style* used) {
    return next ? next->apply(v, e, used) : false;
  }
  // True when the animation has drawn the whole element (its content).
  virtual bool draw(html::view*, gool::graphics*, html::element*, gool::geom::point_t<int>) { return false; }
  virtual bool draw_content(html::view*, gool::graphics*, html::element*, gool::geom::point_t<int>) {
    return false;
  }
  virtual gool::image* foreground_image() { return nullptr; }
  virtual gool::image* background_image() { return nullptr; }

  int32_t start_time = 0;  // the view's ms clock when started
  int32_t due_time = 0;    // when the next step is wanted
  tool::handle<html::animation> next;
  // Set while the animation is on an element's chain: a second start would make a cycle.
  bool linked = false;
};

}  // namespace html
