// html::style: the computed style record of an element, in its three parts (text, paragraph and
// box properties) with their "not set" values. It holds the fields the element queries read; the
// cascade adds the rest of the properties to the same parts.
#pragma once

#include <cstdint>

#include "tool/color_word.h"
#include "html/css/length_value.h"
#include "tool/pinnable_resource.h"
#include "tool/value.h"

namespace html {

// Integer (enum) fields: "not set" and "inherit". Both read as 0 when a query compares a value
// and count as unset when a query asks whether a value is set.
constexpr int32_t int_unset = int32_t(0x80000000u);
constexpr int32_t int_inherit = int32_t(0x80000001u);
constexpr bool is_set(int32_t v) { return v != int_unset && v != int_inherit; }
constexpr int32_t enum_value(int32_t v) { return is_set(v) ? v : 0; }

// Keyword values of the enumerated fields.
enum : int32_t {
  display_none = 0, display_inline = 1, display_inline_block = 2, display_block = 3,
  display_contents = 4, display_list_item = 5, display_table = 6, display_inline_table = 7,
  display_table_body = 8, display_table_row = 9, display_table_cell = 10,
};
enum : int32_t { visibility_visible = 0, visibility_hidden = 1, visibility_collapse = 2, visibility_none = 3 };
enum : int32_t { position_static = 0, position_relative = 1, position_absolute = 2, position_fixed = 3, position_popup = 4 };
enum : int32_t { float_none = 0, float_left = 1, float_right = 2 };
enum : int32_t {
  overflow_none = -1, overflow_visible = 0, overflow_hidden = 1, overflow_scroll = 2, overflow_auto = 3,
  overflow_hidden_scroll = 4, overflow_scroll_indicator = 5,
};
enum : int32_t { flow_text = 10, flow_table_row = 11 };

// Groups of the "mapping" word: ten 3-bit modes (0 not set, 1 inherit, 2 none, 3 left-to-right,
// 4 top-to-right).
enum mapping_group : unsigned {
  mapping_margin = 0, mapping_padding = 1, mapping_border = 2, mapping_background_position = 3,
  mapping_background_image = 4, mapping_foreground_position = 5, mapping_foreground_image = 6,
  mapping_list_style_image = 7, mapping_layout = 8, mapping_alignment = 9,
};
enum : uint32_t { mapping_left_to_right = 3, mapping_top_to_right = 4 };

// Text and SVG paint properties (inherited).
struct char_style {
  uint64_t color = gool::color_word::none;  // a colour word
  int32_t direction = int_unset;
  uint32_t mapping = 0;

  uint32_t mapping_mode(mapping_group g) const { return (mapping >> (3 * unsigned(g))) & 7; }
};

// Paragraph, list and style-set properties (inherited).
struct para_style {};

// Box properties (not inherited). Four sides are in the order left, top, right, bottom.
struct rect_style {
  length_value border_widths[4];
  int32_t border_styles[4] = {int_unset, int_unset, int_unset, int_unset};
  length_value padding[4];
  length_value margin[4];
  int32_t box_sizing = int_unset;
  length_value width;
  length_value height;
  int32_t display = int_unset;
  int32_t visibility = int_unset;
  tool::value float_;  // an enumeration value; undefined when not set
  int32_t flow = int_unset;
  int32_t overflow_x = int_unset;
  int32_t overflow_y = int_unset;
  int32_t position = int_unset;
  uint32_t opacity = 0xFFFFFFFFu;  // 0..255; 0xFFFFFFFF and 0xFFFFFFFE read as 255
  length_value left, top, right, bottom;
};

class style : public tool::pinnable_resource, public char_style, public para_style, public rect_style {
 public:
  bool is_private = false;  // a private copy, never placed in a pool

  // The one record every unstyled element points to; it lives for the process.
  static style* shared_empty();

  tool::chars type_name() const override { return tool::chars("html::style"); }

  // Sides: 0 left, 1 top, 2 right, 3 bottom.
  // The border width of a side under the box-sizing rule; medium (keyword 5) when the side has a
  // border style but no width of its own.
  length_value border_width(int side) const;
  // The padding of a side under the box-sizing rule.
  length_value padding_width(int side) const;
  // box-sizing with an unset value read as 1 when the side's axis scrolls (overflow 2..5).
  int32_t effective_box_sizing(int side) const;

  int32_t float_value() const { return float_.is_enum() ? int32_t(float_.units()) : 0; }
  uint32_t opacity_value() const { return opacity >= 0xFFFFFFFEu ? 255 : opacity; }
};

}  // namespace html
