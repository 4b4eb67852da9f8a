// Line box arithmetic: bidi display order over levels, the line's horizontal start, half-leading,
// the line's vertical extent and the placement of inline boxes. Sums run in 64 bits and saturate
// to i32, so huge line heights or shifts cannot wrap.
#include "html/layout/line_boxes.h"

#include <algorithm>

#include "html/css/style.h"
#include "html/dom/element.h"

namespace html::tflow {

namespace {

int32_t saturate(int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

}  // namespace

index_buffer::index_buffer(int count) : count_(std::max(count, 0)) {
  if (count_ > inline_capacity) spill_.resize(size_t(count_));
}

// ---- Display order

void visual_order(const uint8_t* levels, int count, int32_t* order) {
  for (int i = 0; i < count; ++i) order[i] = i;
  if (count < 2) return;
  int highest = 0, lowest = 255;
  for (int i = 0; i < count; ++i) {
    highest = std::max<int>(highest, levels[i]);
    lowest = std::min<int>(lowest, levels[i]);
  }
  // One reversing pass per level from the highest down to the lowest odd one; a line holds a
  // few dozen spans and levels stop at 125, so this stays linear in practice.
  for (int level = highest; level >= (lowest | 1); --level) {
    int at = 0;
    while (at < count) {
      if (levels[order[at]] < level) {
        ++at;
        continue;
      }
      int end = at;
      while (end < count && levels[order[end]] >= level) ++end;
      std::reverse(order + at, order + end);
      at = end;
    }
  }
}

// ---- Horizontal alignment

int used_text_align(const html::style& s) {
  bool rtl = enum_value(s.direction) == 1;
  bool mirrored = s.mapping_mode(mapping_layout) == mapping_left_to_right;
  switch (enum_value(s.text_align)) {
    case 1: return mirrored ? align_right : align_left;
    case 2: return align_center;
    case 3: return mirrored ? align_left : align_right;
    case 4: return align_justify;
    case 6: return rtl ? align_left : align_right;  // end
    default: return rtl ? align_right : align_left;  // start, auto, unset
  }
}

float line_start_x(int align, int32_t left, int32_t right, float line_width, bool last_line, bool rtl) {
  switch (align) {
    case align_center: return float(left) + (float(right) - float(left) + 1.0f - line_width) * 0.5f;
    case align_right: return float(right) - line_width;
    case align_justify: return last_line && rtl ? float(right) - line_width : float(left);
    default: return float(left);
  }
}

// ---- Vertical extent

void apply_line_height(int32_t& ascent, int32_t& descent, int32_t line_height) {
  int64_t a = ascent + (int64_t(line_height) - descent - ascent) / 2;
  ascent = saturate(a);
  descent = saturate(int64_t(line_height) - ascent);
}

bool line_extent::align_to_box(int code, int32_t height) {
  switch (code) {
    case valign_top: case valign_text_top: top_seen = true; break;
    case valign_middle: middle_seen = true; break;
    case valign_bottom: case valign_text_bottom: bottom_seen = true; break;
    default: return false;
  }
  tall = std::max(tall, height);
  return true;
}

void line_extent::add_on_baseline(int32_t ascent, int32_t descent, int32_t shift) {
  above = std::max(above, saturate(int64_t(ascent) - shift));
  below = std::max(below, saturate(int64_t(descent) + shift));
}

void line_extent::settle() {
  if (int64_t(tall) <= int64_t(above) + below) return;
  if (middle_seen || top_seen == bottom_seen) {
    above = saturate(above + (int64_t(tall) - below - above) / 2);
    below = saturate(int64_t(tall) - above);
  } else if (top_seen) {
    below = saturate(int64_t(tall) - above);
  } else {
    above = saturate(int64_t(tall) - below);
  }
}

int32_t line_extent::height() const { return saturate(int64_t(above) + below); }

// ---- Inline boxes

box_placement place_inline_box(int code, int32_t y, int32_t baseline, int32_t height, const box_metrics& m) {
  box_placement p;
  switch (code) {
    case valign_top: case valign_text_top:
      p.kind = box_placement::outer_top;
      p.value = y;
      break;
    case valign_middle:
      p.kind = box_placement::outer_top;
      p.value = saturate(y + (int64_t(height) - m.margin_height) / 2);
      break;
    case valign_bottom: case valign_text_bottom:
      p.kind = box_placement::outer_bottom;
      p.value = saturate(int64_t(y) + height);
      break;
    case 0: case valign_sub: case valign_super: case valign_baseline: {
      // A box whose baseline box does not cover its height has no usable baseline: it stands on it.
      bool no_baseline = int64_t(m.ascent) + m.descent < m.height;
      p.kind = box_placement::outer_top;
      p.value = saturate(int64_t(y) + baseline + m.shift - (no_baseline ? m.height : m.ascent));
      break;
    }
    case valign_text_middle: {
      int64_t top;
      if (m.margin_height >= height) {
        top = (int64_t(height) - m.margin_height) / 2;
      } else {
        top = int64_t(baseline) - m.parent_half_spacing / 2 - m.margin_height / 2;
        if (top + m.margin_height > height) top = int64_t(height) - m.margin_height;
      }
      p.kind = box_placement::outer_top;
      p.value = saturate(y + top);
      break;
    }
    default: break;
  }
  return p;
}

int inline_valign(html::view* v, html::element* e) {
  const html::style& s = *e->style(v, nullptr, 1);
  if (e->vertical_flex_units(v) > 0 || enum_value(s.visibility) == visibility_none) return valign_middle;
  if (!is_set(s.display)) return valign_middle;
  switch (s.display) {
    case display_inline: case display_inline_block: case display_inline_table: case display_contents: break;
    default: return valign_middle;
  }
  int32_t va = s.vertical_align;
  return is_set(va) ? va : valign_baseline;
}

}  // namespace html::tflow
