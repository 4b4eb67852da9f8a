// d2d::popup: the default backend's popup window. It paints the element it shows through a surface
// over the window's back buffer, or, for a layered popup, into an off-screen target compatible with
// that surface whose pixels update the layered window. A failed paint drops the surface; the next
// paint makes a new one.
#pragma once

#include "gool/d2d/graphics.h"
#include "mswin/popup.h"
#include "tool/handle.h"

namespace d2d {

class popup : public mswin::popup {
 public:
  ~popup() override;
  tool::chars type_name() const override { return tool::chars("d2d::popup"); }

  // The window's surface, made when missing at the window's size.
  graphics* window_surface();
  // A paint of the back buffer goes through paint_surface.
  bool paint_dc(pal::paint_info& paint, gool::geom::rect_t<int> area) override;
  // Clears the surface to transparent white, paints the element with its shadow box at the top-left
  // and presents; the dirty rectangle is emptied. False without a surface.
  virtual bool paint_surface();
  // The element into an off-screen target of the popup's size, given to the layered window.
  virtual bool paint_layered();
  bool update_layered() override { return paint_layered(); }
  // The element into a surface over the device context (a cairo context), under the view's lock.
  bool print_client(uintptr_t dc, const gool::geom::rect_t<int>& area) override;
  void reset_surface() override { surface = nullptr; }

  tool::handle<graphics> surface;
  int32_t code = 0;  // the surface's target code once made
};

}  // namespace d2d
