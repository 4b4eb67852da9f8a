// html::scrollbar: the model of one scroll bar: its range, page, step and position, and the
// geometry of its parts along the bar (arrows, slider, track). html::scrollbar_indicator is the
// thin overlay variant, without arrows, that takes no room in the layout.
#pragma once

#include <cstdint>

#include "gool/geom.h"

#include "tool/handle.h"
#include "tool/resource.h"
#include "tool/string.h"

namespace gool {
class graphics;
}

namespace html {

class element;
class event_mouse;
class style;
class view;

class scrollbar : public tool::resource {
 public:
  static constexpr int32_t unset = int32_t(0x80000000u);

  explicit scrollbar(bool is_vertical);
  ~scrollbar() override;

  tool::chars type_name() const override { return tool::chars("html::scrollbar"); }

  // Parts along the bar; the theme's pieces use the same numbers.
  enum part : int32_t {
    part_base = 0, part_next = 1, part_prev = 2, part_slider = 3, part_prev_page = 4, part_next_page = 5,
    part_corner = 6
  };
  // Element timer ids of the overlay indicator (kind 1): show, hide, fade step.
  static constexpr uint32_t timer_show = 9, timer_hide = 8, timer_fade = 3;

  // A mouse event of the element (its bars see the sinking phase first): true when taken.
  virtual bool on_mouse(html::view* v, html::element* e, html::event_mouse& evt);
  // An element timer; true keeps it running.
  virtual bool on_timer(html::view*, html::element*, uint32_t /*id*/) { return false; }
  // The pointer entered or left the scrollable element.
  virtual void on_enter(html::view*, html::element*) {}
  virtual void on_leave(html::view*, html::element*) {}
  // Paints the bar over its rectangle in graphics coordinates, with the corner square when it is
  // not empty.
  virtual void draw(html::view* v, gool::graphics* g, html::element* e, gool::geom::rect_t<int> r,
                    gool::geom::rect_t<int> corner);
  // Whether drawing may skip the bar altogether (an empty rectangle).
  bool is_hidden_for_drawing() const { return rect.right < rect.left || rect.bottom < rect.top; }
  // Invalidates the bar's area, down to the element's bottom edge.
  virtual void refresh(html::view* v, html::element* e);
  // Places the parts along the bar's rectangle.
  virtual void layout(html::view* v, html::element* e);
  // The part styles from the element's style set for the axis ("vertical-scrollbar",
  // "horizontal-scrollbar"), resolved again only when the set's name, the enabled state, the press
  // or the active part changed; a part the set gives no style keeps the one it had.
  virtual void resolve_styles(html::view* v, html::element* e);
  // Releases the part styles and forgets the set's name.
  void reset_styles();
  // The part's style; null when the style set gives none.
  html::style* part_style(int32_t p) const;
  // Stores the range; a position past the new last one (max - page) moves back to it, then up to
  // min.
  void set_range(html::view* v, html::element* e, int32_t min_, int32_t max_, int32_t page_, int32_t step_);
  // The logical position (min when none was stored; mirrored for a reversed bar).
  int32_t value() const;
  // The last position that still shows a whole page: max - page.
  int64_t last_pos() const { return int64_t(max) - page; }
  // Stores the position, clamped to [min, max - page] unless unclamped; answers the previous
  // stored position (min when none was stored).
  virtual int32_t set_pos(html::view* v, html::element* e, int32_t p, bool unclamped);
  // The part under a point of the element's coordinates; the corner is never reported.
  int32_t hit_test(gool::geom::point_t<int> pt) const;
  // The position for a slider offset along the bar, rounded half up, within [min, max].
  int32_t pos_of_offset(int32_t o, int32_t thickness, int32_t length) const;
  // The element state bits a part's style is resolved with, and the theme's state of a part.
  uint64_t part_state_bits(int32_t p) const;
  int32_t part_theme_state(int32_t p) const;
  // Hands a scroll command to the element's scroll handling; the position is clamped to
  // [min, max - page] and the bar's own position is left for the element to set back.
  void notify(html::view* v, html::element* e, uint32_t command, int32_t pos, int32_t part);
  void set_rect(const gool::geom::rect_t<int>& r) { rect = r; }
  const gool::geom::rect_t<int>& get_rect() const { return rect; }
  // Thickness of a vertical (horizontal) bar: the base part style's width (height), else the
  // view's system scroll-bar metric.
  int32_t get_width(html::view* v, html::element* e);
  int32_t get_height(html::view* v, html::element* e);
  // An overlay bar floats over the content and takes no layout room.
  virtual bool is_overlay() const { return false; }
  // The bar a scroll-bar control embeds and lends to the element it is bound to: that element's
  // own update, placement, drawing, hit testing and scrolling leave it alone.
  virtual bool is_embedded() const { return false; }
  // A hidden bar is neither reported nor hit; a classic bar is shown while it exists.
  virtual bool is_hidden() const { return false; }
  // Enabled when the range is not empty and holds more than a page.
  bool is_enabled() const { return min < max && int64_t(max) - min >= page; }
  // The slider's offset along the bar for a position.
  int32_t offset_of_pos(int32_t p, int32_t thickness, int32_t length) const;
  // Arrows are square unless their part styles give a length; the slider's floor is 4 pixels
  // unless its style gives a minimum.
  virtual int32_t prev_length_of(int32_t thickness) const { return styled_prev >= 0 ? styled_prev : thickness; }
  virtual int32_t next_length_of(int32_t thickness) const { return styled_next >= 0 ? styled_next : thickness; }
  virtual int32_t min_slider_length() const { return styled_min_slider >= 0 ? styled_min_slider : 4; }

  static constexpr int32_t part_count = 7;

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
  // One style per part number; the keys they were last resolved with.
  tool::handle<html::style> styles[part_count];
  bool cached_enabled = false, cached_pressed = false;
  int32_t cached_part = -1;
  tool::string style_set_name;
  // The arrow lengths and the slider's minimum the part styles give (-1: none).
  int32_t styled_prev = -1, styled_next = -1, styled_min_slider = -1;

 protected:
  // Takes the arrow lengths and slider minimum from the part styles.
  void measure_styled_parts(html::view* v, html::element* e);
};

// The element's own bar in a slot: null for none and for a bar a control lent it.
inline html::scrollbar* own_bar(const tool::handle<scrollbar>& slot) {
  return slot && !slot->is_embedded() ? slot.ptr() : nullptr;
}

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

  bool on_mouse(html::view* v, html::element* e, html::event_mouse& evt) override;
  bool on_timer(html::view* v, html::element* e, uint32_t id) override;
  void on_enter(html::view* v, html::element* e) override;
  void on_leave(html::view* v, html::element* e) override;
  void draw(html::view* v, gool::graphics* g, html::element* e, gool::geom::rect_t<int> r,
            gool::geom::rect_t<int> corner) override;
  // The whole element: the indicator floats over its content.
  void refresh(html::view* v, html::element* e) override;

  bool hovered = false;
  int32_t fade_step = 0;
  int32_t fade_direction = 0;
};

}  // namespace html
