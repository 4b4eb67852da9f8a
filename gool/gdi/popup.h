// gdi::popup: the GDI+ backend's popup window. It paints the element it shows into a premultiplied
// bitmap of the painted area through a gdi::graphics and copies it into the window's back buffer; a
// layered popup paints the whole element and updates its layered window from the bitmap.
#pragma once

#include "mswin/popup.h"
#include "tool/handle.h"

namespace gdi {

class popup : public mswin::popup {
 public:
  tool::chars type_name() const override { return tool::chars("gdi::popup"); }

  // The area (window coordinates, inclusive; inverted: the whole popup) drawn into a bitmap of its
  // size, then into the paint's back buffer at its place. False without an element to paint.
  bool paint_dc(pal::paint_info& paint, gool::geom::rect_t<int> area) override;
  // The whole element into a window-sized picture given to the layered window; false without an
  // element or a positive size.
  bool update_layered() override;
  bool print_client(uintptr_t dc, const gool::geom::rect_t<int>& area) override;
};

}  // namespace gdi
