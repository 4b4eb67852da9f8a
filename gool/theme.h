// gool::theme: the process-wide native theme object, either the visual-styles theme drawn by the
// platform's theme parts (gool::theme_XP) or the engine's classic look (gool::theme_95); its
// metrics behind the "system-…" lengths, its part images and the scroll-bar pieces it draws; and
// gool::theme_image, the "theme:" image that forwards to the current theme's part image, so that
// a document's theme images follow theme changes.
#pragma once

#include <cstdint>

#include "gool/bitmap.h"
#include "gool/geom.h"
#include "gool/image.h"
#include "tool/array.h"
#include "tool/handle.h"
#include "tool/resource.h"
#include "tool/slice.h"

namespace gool {

class graphics;
class theme_image;

// Kinds of gool::theme::instance.
enum theme_instance_kind : int {
  theme_get = 0,         // the current theme, made when there is none
  theme_reevaluate = 1,  // after a system theme change: kept when it still matches, else replaced
  theme_release = 2,     // released; answers null
  theme_peek = 3,        // the current theme or null, never made
};

// Scroll-bar piece kinds and their states (1 normal, 2 hover, 3 pressed, 4 disabled).
enum scrollbar_piece : int {
  piece_base = 0,
  piece_plus = 1,
  piece_minus = 2,
  piece_thumb = 3,
  piece_page_minus = 4,
  piece_page_plus = 5,
  piece_corner = 6,  // the vertical drawing only: the square between two bars
};

class theme : public tool::resource_x<theme> {
 public:
  ~theme() override;

  virtual void draw_h_scrollbar_part(graphics& g, int kind, int state, rect r) = 0;
  virtual void draw_v_scrollbar_part(graphics& g, int kind, int state, rect r) = 0;
  // The platform metrics at 96 pixels per inch: the vertical bar's width, the horizontal bar's
  // height, the small-icon box (2 × edge + icon).
  virtual int scrollbar_width();
  virtual int scrollbar_height();
  virtual int small_icon_width();
  virtual int small_icon_height();
  // "system-border-width" and "system-3d-border-width".
  virtual int border_width() { return 1; }
  virtual int border_3d_width() { return 2; }
  virtual bool is_classic() const { return false; }
  bool uses_visual_styles() const { return !is_classic(); }
  // False once the desktop draws another native look than the one this theme was made for (its
  // parts' bitmaps are then stale); the classic theme draws no native look.
  virtual bool draws_current_look() const { return true; }
  // The theme's own image of a part number; null outside 1 to 215.
  virtual tool::handle<image> part_image(int number) = 0;

  // The process-wide theme by kind, under the platform lock.
  static tool::handle<theme> instance(int kind);
  // The "theme:" image of a part name: one per part of this theme's image array, every name
  // missing from the table sharing part 0; its URL is "theme:" + the first name it was asked for.
  static tool::handle<theme_image> image_by_name(theme* t, tool::chars name);
  // image_by_name on the current theme (kind 0): the resolver of "theme:" URLs.
  static tool::handle<image> current_image_by_name(tool::chars name);

 private:
  tool::array<tool::handle<theme_image>> images;  // by part number, grown on demand
};

// A platform metric (an SM_* index) at 96 pixels per inch: the desktop theme's size where the
// display knows one, else a standard desktop's.
int theme_system_metric(int index);
// The pixel of system colour n (code 0xFF000000 + n): opaque, from the desktop scheme.
argb theme_system_color(int n);

class theme_image : public image {
 public:
  explicit theme_image(int part) : part(part) {}

  const int part;  // 0 for names missing from the table

  tool::chars type_name() const override { return "theme-image"; }
  bool has_alpha() const override;
  geom::point_t<int> size() const override;
  tool::handle<bitmap> to_bitmap(const void* viewer, geom::point_t<int> size) override;
  void draw(graphics& g, geom::rect_t<float> destination, geom::rect_t<int> source, uint8_t opacity) override;
  void draw_pixels(graphics& g, geom::rect_t<int> destination, geom::rect_t<int> source, uint8_t opacity) override;
  void drop_caches() override;

 private:
  // The current theme's image of this part, null for part 0 or without a theme.
  tool::handle<image> target() const;
};

}  // namespace gool
