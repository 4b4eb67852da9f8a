// gool::theme_XP: the visual-styles theme, whose parts the platform's theme-part driver draws
// through the class handles; gool::theme_image_XP, one part's image with its natural size, alpha
// flag and a ring of the last 4 bitmaps it was rendered into (parts that expand are rendered
// once at their natural size and stretched in nine parts).
#pragma once

#include <string>
#include <vector>

#include "gool/bitmap.h"
#include "gool/theme.h"

namespace gool {

class theme_image_XP : public image {
 public:
  explicit theme_image_XP(int part) : part(part) {}

  const int part;
  static constexpr int ring_size = 4;

  tool::chars type_name() const override { return "theme-image-xp"; }
  bool has_alpha() const override;
  geom::point_t<int> size() const override;
  // The cached bitmap for that size (the natural size for parts that expand); null when the part
  // draws nothing there or the native look was lost.
  tool::handle<bitmap> to_bitmap(const void* viewer, geom::point_t<int> size) override;
  void draw(graphics& g, geom::rect_t<float> destination, geom::rect_t<int> source, uint8_t opacity) override;
  void draw_pixels(graphics& g, geom::rect_t<int> destination, geom::rect_t<int> source, uint8_t opacity) override;
  // Empties the ring.
  void drop_caches() override;

  // The sizes the ring holds, most recent first (for tests).
  std::vector<geom::point_t<int>> cached_sizes() const;
  // How many bitmaps this image has rendered.
  int renders() const { return render_count; }

 private:
  tool::handle<bitmap> ring[ring_size];
  int next = 0;   // the slot the next bitmap goes into
  int count = 0;  // filled slots
  int render_count = 0;

  tool::handle<bitmap> cached(geom::point_t<int> size, bool& lost);
  tool::handle<bitmap> render(geom::point_t<int> size);
  void empty_ring();
};

class theme_XP : public theme {
 public:
  // Reopens the class handles; the part images start empty.
  theme_XP();
  ~theme_XP() override;

  void draw_h_scrollbar_part(graphics& g, int kind, int state, rect r) override { draw_bar_part(false, g, kind, state, r); }
  void draw_v_scrollbar_part(graphics& g, int kind, int state, rect r) override { draw_bar_part(true, g, kind, state, r); }
  tool::handle<image> part_image(int number) override;
  bool draws_current_look() const override;

  // The 24 images of one orientation: base, minus ×4, plus ×4, page-minus ×4, page-plus ×4,
  // thumb ×4, gripper ×3 (normal, hover, pressed, disabled).
  static constexpr int bar_images = 24;

 private:
  std::string look;  // the driver's look when the theme was made
  tool::handle<theme_image_XP> parts[215];
  tool::handle<image> bars[2][bar_images];  // [vertical]
  bool bars_made[2] = {false, false};

  void draw_bar_part(bool vertical, graphics& g, int kind, int state, rect r);
  void make_bar_images(bool vertical);
};

}  // namespace gool
