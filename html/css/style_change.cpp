// Style change classes: how much work replacing one computed style by another causes, tested field
// by field in a fixed order (rebuild, positioned move, relayout, repaint), and the two predicates
// that find relayout boundaries.
#include "html/css/style.h"
#include "html/css/style_def.h"

namespace html {

namespace {

enum : int { same_style = 0, repaint = 1, positioned_move = 2, relayout = 3, rebuild = 4 };

constexpr uint32_t generated_parts = pseudo_before | pseudo_after | pseudo_marker | pseudo_shade;

bool is_intrinsic_keyword(const length_value& l) {
  return l.unit() == length_value::keyword &&
         (l.number() == length_value::kw_min_content || l.number() == length_value::kw_max_content);
}

// A field both styles compare after unset and inherit read as 0.
bool differ_normalised(int32_t a, int32_t b) { return enum_value(a) != enum_value(b); }

// The side's border width, zero when the side has no border style.
length_value border_or_zero(const style& s, int side) {
  if (enum_value(s.border_styles[side]) == 0) return length_value();
  return s.border_widths[side];
}

bool hidden(const style& s) {
  int32_t visibility = enum_value(s.visibility);
  return enum_value(s.display) == display_none || visibility == visibility_collapse || visibility == visibility_none;
}

bool needs_rebuild(const style& n, const style& o) {
  if (n.display != int_unset) {
    int32_t display = n.display == int_inherit ? 0 : n.display;
    if (display != enum_value(o.display)) return true;
  }
  if (differ_normalised(n.visibility, o.visibility)) return true;
  if (n.flow != int_unset &&
      (n.flow != o.flow || !style_object::same(n.flow_parameters.ptr(), o.flow_parameters.ptr())))
    return true;
  if (!n.content.is_undefined() && !(n.content == o.content)) return true;
  if (n.overflow_x != int_unset && enum_value(n.overflow_x) != enum_value(o.overflow_x)) return true;
  if (n.overflow_y != int_unset && enum_value(n.overflow_y) != enum_value(o.overflow_y)) return true;
  if ((n.pseudo_flags & generated_parts) != (o.pseudo_flags & generated_parts)) return true;
  if (differ_normalised(n.position, o.position)) return true;
  if (!(n.float_ == o.float_)) return true;
  if (!(n.font_size == o.font_size) || n.font_family != o.font_family) return true;
  if (differ_normalised(n.font_style, o.font_style) || differ_normalised(n.font_weight, o.font_weight)) return true;
  if (n.font_rendering_mode != int_unset && n.font_rendering_mode != o.font_rendering_mode) return true;
  if (differ_normalised(n.font_variant_ligatures, o.font_variant_ligatures) ||
      differ_normalised(n.font_variant_caps, o.font_variant_caps) ||
      differ_normalised(n.text_transform, o.text_transform))
    return true;
  return !n.behavior.is_empty() && n.behavior != o.behavior;
}

// A positioned box moved or changed its stacking; a static new style ends the test at its
// position and z-index, so no later test looks at the insets.
bool moved_positioned_box(const style& n, const style& o) {
  if (differ_normalised(n.position, o.position) || differ_normalised(n.z_index, o.z_index)) return true;
  if (enum_value(n.position) <= position_static) return false;
  if (hidden(n) != hidden(o)) return true;
  return !(n.left == o.left) || !(n.right == o.right) || !(n.top == o.top) || !(n.bottom == o.bottom);
}

bool text_needs_relayout(const style& n, const style& o) {
  return n.font_family != o.font_family || !(n.font_size == o.font_size) ||
         differ_normalised(n.font_style, o.font_style) || differ_normalised(n.font_weight, o.font_weight) ||
         !(n.line_height == o.line_height) || differ_normalised(n.white_space, o.white_space) ||
         !(n.letter_spacing == o.letter_spacing) || differ_normalised(n.text_transform, o.text_transform);
}

bool box_needs_relayout(const style& n, const style& o) {
  for (int side = 0; side < 4; ++side)
    if (!(border_or_zero(n, side) == border_or_zero(o, side))) return true;
  for (int side = 0; side < 4; ++side)
    if (!(n.padding[side] == o.padding[side])) return true;
  for (int side = 0; side < 4; ++side)
    if (!(n.margin[side] == o.margin[side])) return true;
  const length_value rect_style::*sizes[] = {&rect_style::width,     &rect_style::height,
                                             &rect_style::min_width, &rect_style::min_height,
                                             &rect_style::max_width, &rect_style::max_height,
                                             &rect_style::border_spacing_x, &rect_style::border_spacing_y};
  for (auto field : sizes)
    if (!(n.*field == o.*field)) return true;
  return differ_normalised(n.visibility, o.visibility);
}

}  // namespace

int style::change_class(const style& n, const style& o) {
  if (&n == &o) return same_style;
  if (needs_rebuild(n, o)) return rebuild;
  if (moved_positioned_box(n, o)) return positioned_move;
  if (text_needs_relayout(n, o)) return relayout;
  if (!(n.text_indent == o.text_indent)) return relayout;
  if (box_needs_relayout(n, o)) return relayout;
  return n.differs(o) ? repaint : same_style;
}

bool style::size_depends_on_content(const style& s) {
  if (is_intrinsic_keyword(s.width) || is_intrinsic_keyword(s.min_width) || is_intrinsic_keyword(s.max_width))
    return true;
  if (!s.height.is_set() || s.height.is_auto() || is_intrinsic_keyword(s.height)) return true;
  return is_intrinsic_keyword(s.min_height) || is_intrinsic_keyword(s.max_height);
}

bool style::overflow_box_test(const style& s) {
  if (enum_value(s.overflow_x) < overflow_hidden || enum_value(s.overflow_y) < overflow_hidden) return false;
  int32_t position = enum_value(s.position);
  if (position >= position_absolute && position <= position_popup && s.left.is_definite() && s.top.is_definite())
    return true;
  if (enum_value(s.display) == display_inline) return false;
  return !size_depends_on_content(s);
}

}  // namespace html
