// html::scrollbar: the model of one scroll bar: its range, page, step and position, and the
// geometry of its parts along the bar (arrows, slider, track). html::scrollbar_indicator is the
// thin overlay variant, without arrows, that takes no room in the layout.
#pragma once

#include <cstdint>

#include "gool/geom.h"
#include "tool/resource.h"

namespace html {

class element;
class view;

class scrollbar : public tool::resource {
 public:
  static constexpr int32_t unset = int32_t(0x80000000u);

  explicit scrollbar(bool is_vertical) : vertical(is_vertical) {}

  tool::chars type_name() const override { return tool::chars("html::scrollbar"); }

  // Places the parts along the bar's rectangle.
  virtual void layout(html::view* v, html::element* e);
  // Stores the range; a position past the new end moves back to max - page + 1, then up to min.
  void set_range(html::view* v, html::element* e, int32_t min_, int32_t max_, int32_t page_, int32_t step_);
  // The logical position (min when none was stored; mirrored for a reversed bar).
  int32_t value() const;
  // Stores the position, clamped to [min, max - page - 1] unless unclamped; answers the previous
  // stored position (min when none was stored).
  virtual int32_t set_pos(html::view* v, html::element* e, int32_t p, bool unclamped);
  void set_rect(const gool::geom::rect_t<int>& r) { rect = r; }
  const gool::geom::rect_t<int>& get_rect() const { return rect; }
  // Thickness of a vertical (horizontal) bar: the view's system scroll-bar metric.
  int32_t get_width(html::view* v, html::element* e) const;
  int32_t get_height(html::view* v, html::element* e) const;
  // An overlay bar floats over the content and takes no layout room.
  virtual bool is_overlay() const { return false; }
  // A hidden bar is neither reported nor hit; a classic bar is shown while it exists.
  virtual bool is_hidden() const { return false; }
  // Enabled when the range is not empty and holds more than a page.
  bool is_enabled() const { return min < max && int64_t(max) - min >= page; }
  // The slider's offset along the bar for a position.
  int32_t offset_of_pos(int32_t p, int32_t thickness, int32_t length) const;
  virtual int32_t prev_length_of(int32_t thickness) const { return thickness; }
  virtual int32_t next_length_of(int32_t thickness) const { return thickness; }
  virtual int32_t min_slider_length() const { return 4; }

  bool vertical;
  int32_t min = 0, max = 100, page = 10, step = 1;
  int32_t position = unset;
  int32_t first_offset = 0, slider_length = 0, track_spare = 0, slider_offset = 0;
  int32_t prev_length = 0, next_length = 0;
  int32_t grab_offset = 0;
  bool pressed = false;
  int32_t active_part = 0;
  gool::geom::rect_t<int> rect{0, 0, -1, -1};
  bool reversed = false;
};

class scrollbar_indicator : public scrollbar {
 public:
  using scrollbar::scrollbar;

  tool::chars type_name() const override { return tool::chars("html::scrollbar_indicator"); }
  void layout(html::view* v, html::element* e) override;
  bool is_overlay() const override { return true; }
  // An indicator that has faded out is hidden.
  bool is_hidden() const override { return fade_step == 0; }
  int32_t prev_length_of(int32_t) const override { return 0; }
  int32_t next_length_of(int32_t) const override { return 0; }

  bool hovered = false;
  int32_t fade_step = 0;
  int32_t fade_direction = 0;
};

}  // namespace html
