// html::behavior::highlighted_ctl ("highlighter"): the inspector's mark. Attached to one element
// of a view at a time, it draws the built-in image "highlight.png" stretched over the element's
// border box, above the element's own foreground. Not a control: it takes no input.
#pragma once

#include "gool/image.h"
#include "html/view/ctl.h"
#include "tool/handle.h"
#include "tool/weak.h"

namespace html::behavior {

class highlighted_ctl : public html::ctl {
 public:
  tool::chars type_name() const override { return tool::chars("html::behavior::highlighted_ctl"); }
  tool::chars name() const override { return tool::chars("highlighter"); }
  bool is_control() const override { return false; }
  // Not the style's: a restyle that drops behaviours by name leaves the mark in place.
  bool keep_on_detach() const override { return true; }
  bool attached(html::view* v, html::element* e) override;
  void detached(html::view* v, html::element* e) override;
  // Draws the mark over the border box and answers false: the element's foreground draws too.
  bool draw_foreground(html::view* v, html::element* e, gool::graphics* g, gool::geom::point_t<int> at) override;

  // The highlight image, decoded from the engine's archive on first use and kept.
  gool::image* get_image();

  tool::handle<gool::image> image;
  tool::weak_handle<html::element> target;
};

}  // namespace html::behavior
