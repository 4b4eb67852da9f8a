// html::ctl: the base of element behaviours, the native controls and helpers attached to an
// element. Painting asks each behaviour of an element's chain to draw the element, or one of its
// layers, before the default painter does; the base draws nothing and answers false, so that the
// default painter runs.
#pragma once

#include "gool/geom.h"
#include "tool/resource.h"

namespace gool {
class graphics;
class image;
}  // namespace gool

namespace html {

class element;
class view;

class ctl : public tool::resource {
 public:
  tool::chars type_name() const override { return tool::chars("html::ctl"); }

  // Each answers true when the behaviour painted what was asked (the whole element, or its
  // background, content, foreground or outline) at the point where the element's box begins.
  virtual bool draw(html::view*, html::element*, gool::graphics*, gool::geom::point_t<int>) { return false; }
  virtual bool draw_background(html::view*, html::element*, gool::graphics*, gool::geom::point_t<int>) {
    return false;
  }
  virtual bool draw_content(html::view*, html::element*, gool::graphics*, gool::geom::point_t<int>) {
    return false;
  }
  virtual bool draw_foreground(html::view*, html::element*, gool::graphics*, gool::geom::point_t<int>) {
    return false;
  }
  virtual bool draw_outline(html::view*, html::element*, gool::graphics*, gool::geom::point_t<int>) {
    return false;
  }
  // The image the behaviour shows in front of the element's content in place of the style's;
  // null leaves the style's.
  virtual gool::image* foreground_image(html::view*, html::element*) { return nullptr; }
};

}  // namespace html
