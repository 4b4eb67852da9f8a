// html::behavior::layer_ctl ("layer"): paints its element through a picture of its own, redrawn
// whole only when part of the element was invalidated or its size changed; otherwise a paint
// draws the kept picture. Without a graphics for the picture the element paints as usual.
#pragma once

#include "gool/geom.h"
#include "html/view/ctl.h"
#include "tool/handle.h"

namespace gool {
class bitmap;
}

namespace html::behavior {

class layer_ctl : public html::ctl {
 public:
  tool::chars type_name() const override { return tool::chars("html::behavior::layer_ctl"); }
  tool::chars name() const override { return tool::chars("layer"); }
  bool is_control() const override { return false; }
  // Marks the element as painted whole by its first behaviour.
  bool attached(html::view* v, html::element* e) override;
  void detached(html::view* v, html::element* e) override;
  void on_invalidate(html::element* e, const gool::geom::rect_t<int>& area) override;
  bool draw(html::view* v, html::element* e, gool::graphics* g, gool::geom::point_t<int> at) override;

  html::element* element = nullptr;
  tool::handle<gool::bitmap> layer;
  gool::geom::rect_t<int> dirty{0, 0, -1, -1};
  int redraws = 0;  // how often the picture was painted anew
};

// Sets the maker of "layer".
void register_layer_maker();

}  // namespace html::behavior
