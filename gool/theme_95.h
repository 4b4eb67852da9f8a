// gool::theme_95: the engine's classic look, drawn with plain surface operations and the desktop's
// system colours; gool::theme_image_95, one part drawn straight onto the target surface (it keeps
// no pixels, so a change of system colours shows at the next drawing).
#pragma once

#include "gool/theme.h"

namespace gool {

class theme_image_95 : public image {
 public:
  explicit theme_image_95(int part) : part(part) {}

  const int part;  // 1 to 215

  tool::chars type_name() const override { return "theme-image-95"; }
  bool has_alpha() const override;
  geom::point_t<int> size() const override;
  // The part drawn into a new bitmap of that size by the application's bitmap surface; null
  // without an application.
  tool::handle<bitmap> to_bitmap(const void* viewer, geom::point_t<int> size) override;
  // Both draw the part with its table state into the destination (the float one truncated); the
  // source rectangle and the opacity are not used.
  void draw(graphics& g, geom::rect_t<float> destination, geom::rect_t<int> source, uint8_t opacity) override;
  void draw_pixels(graphics& g, geom::rect_t<int> destination, geom::rect_t<int> source, uint8_t opacity) override;
};

class theme_95 : public theme {
 public:
  void draw_h_scrollbar_part(graphics& g, int kind, int state, rect r) override;
  void draw_v_scrollbar_part(graphics& g, int kind, int state, rect r) override;
  int border_width() override { return 2; }
  int border_3d_width() override { return border_width(); }
  bool is_classic() const override { return true; }
  // One process-wide image per part, made on first request; null outside 1 to 215.
  tool::handle<image> part_image(int number) override;
};

// ---- The classic drawing primitives (shared by the parts and the scroll-bar pieces)

// The side of the arrow glyph of a button of that size: max(5, (min(w, h) + 1) / 3).
int classic_glyph_side(int width, int height);
// An arrow button: a raised or flat frame by state, then for a direction other than 0 (numeric
// keypad codes: 8 up, 2 down, 4 left, 6 right, 1, 3, 7, 9 the corners) the glyph in system colour 8.
void draw_classic_arrow_button(graphics& g, rect r, int direction, int state);

}  // namespace gool
