// Line boxes: the arithmetic that turns one line of a text flow into runs and a line record —
// the visual order of the line's spans by their bidi levels, the horizontal start of the line by
// its alignment, the line's height from its items' ascents, descents and vertical-align codes,
// and the vertical placement of inline boxes on the finished line.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace html {
class element;
class style;
class view;
}  // namespace html

namespace html::tflow {

// Indices kept in place up to 100 entries; longer lists spill to the heap.
class index_buffer {
 public:
  static constexpr int inline_capacity = 100;
  explicit index_buffer(int count);
  int32_t* data() { return spill_.empty() ? local_.data() : spill_.data(); }
  int32_t operator[](int i) const { return spill_.empty() ? local_[size_t(i)] : spill_[size_t(i)]; }
  int size() const { return count_; }
  bool spilled() const { return !spill_.empty(); }

 private:
  std::array<int32_t, inline_capacity> local_{};
  std::vector<int32_t> spill_;
  int count_ = 0;
};

// The display order of `count` items of the given bidi levels: order[k] is the logical index shown
// at visual position k. Reverses, from the highest level down to the lowest odd level, every
// maximal sequence of items at that level or higher.
void visual_order(const uint8_t* levels, int count, int32_t* order);

// Used text alignment codes.
enum : int { align_left = 1, align_center = 2, align_right = 3, align_justify = 4 };
// The used alignment of a block's style: "start", "end" and unset resolved by the direction,
// left and right swapped under a mirroring layout mapping.
int used_text_align(const html::style& s);
// Where a line of `line_width` starts in the free span [left, right] (inclusive ends). A justified
// line starts at left (its gaps fill the span), except the last line of the text, which is not
// justified and starts at right − line_width under right to left.
float line_start_x(int align, int32_t left, int32_t right, float line_width, bool last_line, bool rtl);

// Vertical-align codes as the style stores them.
enum : int {
  valign_top = 1, valign_middle = 2, valign_bottom = 3, valign_sub = 4, valign_super = 5, valign_baseline = 6,
  valign_text_top = 7, valign_text_bottom = 8, valign_text_middle = 9,
};

// The ascent and descent of text under a line height: half-leading by integer division, so
// ascent 12, descent 4 at 30 give 19 and 11.
void apply_line_height(int32_t& ascent, int32_t& descent, int32_t line_height);

// The height of a line under construction: the largest extent above and below the baseline and
// the tallest item aligned to the line box itself (top, middle, bottom and their text forms).
struct line_extent {
  int32_t above = 0, below = 0, tall = 0;
  bool top_seen = false, middle_seen = false, bottom_seen = false;

  // An item aligned to the line box by `code` (1/7 top, 2 middle, 3/8 bottom): counts in `tall`.
  // Answers false, changing nothing, for a code aligned to the baseline.
  bool align_to_box(int code, int32_t height);
  // An item on the baseline, raised by `shift`: ascent − shift above it, descent + shift below.
  void add_on_baseline(int32_t ascent, int32_t descent, int32_t shift);
  // Spreads the tallest box-aligned item over the line when it is taller than above + below:
  // middle (or both or no sides seen) splits the excess, top grows below, bottom grows above.
  void settle();
  int32_t height() const;
};

// The vertical placement of an inline box on a finished line.
struct box_metrics {
  int32_t ascent = 0, descent = 0, height = 0;  // of the box's baseline box
  int32_t shift = 0;                            // baseline shift (sub/super) towards the block
  int32_t margin_height = 0;                    // the margin box's height
  int32_t parent_half_spacing = 0;              // half the line spacing of the parent's font
};
struct box_placement {
  enum kind_t { keep, outer_top, outer_bottom } kind = keep;
  int32_t value = 0;  // the margin box's top, or the line bottom its margin box sits on
};
// Where the box of vertical-align `code` goes on the line with top y, baseline and height. A box
// without a usable baseline (ascent + descent below its height) stands on the baseline.
box_placement place_inline_box(int code, int32_t y, int32_t baseline, int32_t height, const box_metrics& m);

// The vertical-align code an atomic inline box takes part in the line with: middle for a box with
// a vertical "*" weight, not shown, or not displayed inline; else its vertical-align (unset 6).
int inline_valign(html::view* v, html::element* e);

}  // namespace html::tflow
