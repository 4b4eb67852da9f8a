// Surfaces that draw into a gool::bitmap. d2d::bitmap_graphics draws into an off-screen target of
// its parent surface and, when released, becomes the parent's device bitmap of that bitmap (the
// pixels stay as they were). d2d::bitmap_bits_graphics draws into a DIB section and, when
// released, writes the result back into the bitmap's pixels and raises its generation. The clear
// colour 0x00AFAFAF keeps the bitmap's pixels under the drawing; any other clears to it.
#pragma once

#include "gool/bitmap.h"
#include "gool/d2d/graphics.h"
#include "gool/dib32.h"
#include "tool/handle.h"

namespace d2d {

constexpr gool::argb keep_pixels_color = 0x00AFAFAF;

class bitmap_graphics : public graphics {
 public:
  // Null when the bitmap is larger than the parent's target allows or no target can be made.
  static tool::handle<bitmap_graphics> create(graphics& parent, gool::bitmap* b, argb clear);
  bool targets_bitmap() const override { return true; }
  void before_delete() override;

 private:
  explicit bitmap_graphics(bool transparent_surface) : graphics(transparent_surface) {}
  graphics* parent = nullptr;
  tool::handle<gool::bitmap> bmp;
  tool::handle<pal::gfx2d::bitmap_render_target> offscreen;
};

class bitmap_bits_graphics : public graphics {
 public:
  // Null when no DIB section or target can be made for the bitmap.
  static tool::handle<bitmap_bits_graphics> create(gool::bitmap* b, argb clear);
  bool targets_bitmap() const override { return true; }
  void before_delete() override;

 private:
  bitmap_bits_graphics() : graphics(true) {}
  tool::handle<gool::dib32> dib;
  tool::handle<gool::bitmap> bmp;
};

}  // namespace d2d
