// Finishing a cascaded style: the element's tag and "mapping" adjustments (adjust_style), and the
// resolution against the parent's style (inherit_from): values still not set or marked "inherit",
// "currentcolor", relative font sizes and line heights. The character and paragraph parts take
// unset values from the parent; the box part only its explicit "inherit" markers.
#include <cmath>
#include <utility>

#include "html/css/pixels.h"
#include "html/css/style.h"
#include "html/dom/element.h"
#include "html/dom/tags.h"
#include "tool/mul_div.h"

namespace html {

namespace {

using L = length_value;

constexpr uint64_t color_unset = gool::color_v::special(0);
constexpr uint64_t color_inherit = gool::color_v::special(1);
constexpr uint64_t color_current = gool::color_v::special(3);

bool unset_or_inherit(int32_t v) { return !is_set(v); }
bool is_inherit_length(const length_value& l) {
  return l.unit_code() == L::keyword && l.number() == L::kw_inherit;
}
bool unset_or_inherit(const length_value& l) { return !l.is_set() || is_inherit_length(l); }
bool is_inherit_value(const tool::value& v) { return v.is_null() && v.units() == 0xFFFF; }

template <class T>
void take_if(bool condition, T& to, const T& from) {
  if (condition) to = from;
}

// ---- Colour rules

// Box colours: "inherit" takes the parent's colour; "currentcolor" the style's own colour, looked
// at once more unless that is "currentcolor" again.
void inherit_rect_color(gool::color_v& c, const style& s, const gool::color_v& parent) {
  for (int round = 0; round < 2; ++round) {
    if (c.word() == color_inherit) {
      c = parent;
      return;
    }
    if (c.word() != color_current) return;
    c = s.color;
    if (c.word() == color_current) return;
  }
}

// Character and paragraph colours: unset or "inherit" take the parent's; "currentcolor" goes
// through the box rule.
void inherit_char_color(gool::color_v& c, const style& s, const gool::color_v& parent) {
  if (c.word() == color_unset || c.word() == color_inherit) {
    c = parent;
    return;
  }
  if (c.word() == color_current) inherit_rect_color(c, s, parent);
}

bool is_inherit_shadow(const shadow_def* list) {
  shadow_def* marker = shadow_def::default_instance();
  return list == marker || (list && shadow_def::list_equals(list, marker));
}

// ---- The three parts

void inherit_char(style& s, html::view*, html::element*, const style& p) {
  take_if(unset_or_inherit(s.direction), s.direction, p.direction);
  // A var() reference left unresolved keeps only its fallback's unit.
  if (s.font_size.is_var()) s.font_size.units[0] &= 0xFF;
  if (!s.font_size.is_set()) s.font_size = p.font_size;
  if (p.font_size.is_set()) lengths::resolve_font_size(s.font_size, nullptr, p.font_size);
  if (unset_or_inherit(s.line_height)) {
    s.line_height = p.line_height;
  } else if (s.line_height.unit_code() == L::plain_number && s.font_size.unit_code() == L::pt) {
    s.line_height = length_value(tool::mul_div_saturated(s.font_size.number(), s.line_height.number(), 1000), L::pt);
  }
  if (unset_or_inherit(s.letter_spacing))
    s.letter_spacing = p.letter_spacing;
  else if (s.font_size.is_set())
    lengths::resolve_font_size(s.letter_spacing, nullptr, s.font_size);
  inherit_char_color(s.color, s, p.color);
  take_if(s.font_family.is_empty() || s.font_family == tool::wstring(u"inherit"), s.font_family, p.font_family);
  for (auto field : {&char_style::font_style, &char_style::font_rendering_mode, &char_style::font_variant_ligatures,
                     &char_style::font_variant_caps, &char_style::font_weight, &char_style::white_space,
                     &char_style::word_wrap, &char_style::word_break})
    take_if(unset_or_inherit(s.*field), s.*field, p.*field);
  take_if(!s.cursor, s.cursor, p.cursor);
  inherit_char_color(s.text_selection_color, s, p.text_selection_color);
  inherit_char_color(s.text_selection_background_color, s, p.text_selection_background_color);
  inherit_char_color(s.text_selection_caret_color, s, p.text_selection_caret_color);
  take_if(unset_or_inherit(s.text_transform), s.text_transform, p.text_transform);
  take_if(!s.text_shadow || is_inherit_shadow(s.text_shadow), s.text_shadow, p.text_shadow);
  take_if(unset_or_inherit(s.text_decoration_style), s.text_decoration_style, p.text_decoration_style);
  inherit_char_color(s.text_decoration_color, s, p.text_decoration_color);
  take_if(unset_or_inherit(s.text_decoration_line), s.text_decoration_line, p.text_decoration_line);
  take_if(unset_or_inherit(s.text_decoration_thickness), s.text_decoration_thickness, p.text_decoration_thickness);
  inherit_char_color(s.fill_color, s, p.fill_color);
  take_if(s.fill_reference.is_empty(), s.fill_reference, p.fill_reference);
  take_if(s.fill_opacity >= 0xFFFFFFFEu, s.fill_opacity, p.fill_opacity);
  take_if(unset_or_inherit(s.fill_rule), s.fill_rule, p.fill_rule);
  inherit_char_color(s.stroke_color, s, p.stroke_color);
  take_if(s.stroke_reference.is_empty(), s.stroke_reference, p.stroke_reference);
  take_if(unset_or_inherit(s.stroke_width), s.stroke_width, p.stroke_width);
  take_if(unset_or_inherit(s.stroke_linecap), s.stroke_linecap, p.stroke_linecap);
  take_if(unset_or_inherit(s.stroke_linejoin), s.stroke_linejoin, p.stroke_linejoin);
  take_if(std::isinf(s.stroke_miterlimit), s.stroke_miterlimit, p.stroke_miterlimit);
  take_if(s.stroke_dasharray.is_undefined() || is_inherit_value(s.stroke_dasharray), s.stroke_dasharray,
          p.stroke_dasharray);
  take_if(unset_or_inherit(s.stroke_dashoffset), s.stroke_dashoffset, p.stroke_dashoffset);
  take_if(s.stroke_opacity >= 0xFFFFFFFEu, s.stroke_opacity, p.stroke_opacity);
  take_if(unset_or_inherit(s.image_rendering), s.image_rendering, p.image_rendering);
  take_if(unset_or_inherit(s.tab_size), s.tab_size, p.tab_size);
  take_if(std::isinf(s.zoom), s.zoom, p.zoom);
  if (s.mapping == 0) {
    s.mapping = p.mapping;
  } else {
    for (unsigned g = 0; g < 10; ++g) {
      unsigned shift = 3 * g;
      if (((s.mapping >> shift) & 7) < 2) s.mapping = (s.mapping & ~(7u << shift)) | (p.mapping & (7u << shift));
    }
  }
  take_if(s.scroll_manner_x.is_undefined() || is_inherit_value(s.scroll_manner_x), s.scroll_manner_x, p.scroll_manner_x);
  take_if(s.scroll_manner_y.is_undefined() || is_inherit_value(s.scroll_manner_y), s.scroll_manner_y, p.scroll_manner_y);
}

void inherit_para(style& s, const style& p) {
  take_if(unset_or_inherit(s.text_align), s.text_align, p.text_align);
  take_if(is_inherit_length(s.text_indent), s.text_indent, p.text_indent);
  take_if(unset_or_inherit(s.list_style_position), s.list_style_position, p.list_style_position);
  take_if(unset_or_inherit(s.list_style_type), s.list_style_type, p.list_style_type);
  inherit_char_color(s.list_marker_color, s, p.list_marker_color);
  take_if(unset_or_inherit(s.list_marker_size), s.list_marker_size, p.list_marker_size);
  take_if(unset_or_inherit(s.list_marker_style), s.list_marker_style, p.list_marker_style);
  take_if(s.style_set_name.is_empty(), s.style_set_name, p.style_set_name);
  take_if(s.style_set_base_name.is_empty(), s.style_set_base_name, p.style_set_base_name);
  take_if(unset_or_inherit(s.appearance_code), s.appearance_code, p.appearance_code);
  take_if(s.vertical_scrollbar.is_empty(), s.vertical_scrollbar, p.vertical_scrollbar);
  take_if(s.horizontal_scrollbar.is_empty(), s.horizontal_scrollbar, p.horizontal_scrollbar);
}

// Box fields take the parent's value only for their explicit "inherit" marker.
void inherit_box(int32_t& v, int32_t parent) {
  if (v == int_inherit) v = parent;
}
void inherit_box(length_value& v, const length_value& parent) {
  if (is_inherit_length(v)) v = parent;
}
template <size_t N>
void inherit_box(length_value (&v)[N], const length_value (&parent)[N]) {
  for (size_t i = 0; i < N; ++i) inherit_box(v[i], parent[i]);
}

void inherit_rect(style& s, const style& p) {
  inherit_rect_color(s.background_color, s, p.background_color);
  inherit_rect_color(s.foreground_color, s, p.foreground_color);
  if (s.opacity == 0xFFFFFFFEu) s.opacity = p.opacity;
  inherit_box(s.border_widths, p.border_widths);
  for (int i = 0; i < 4; ++i) inherit_rect_color(s.border_colors[i], s, p.border_colors[i]);
  for (int i = 0; i < 4; ++i) inherit_box(s.border_styles[i], p.border_styles[i]);
  inherit_box(s.border_radii, p.border_radii);
  inherit_box(s.padding, p.padding);
  inherit_box(s.margin, p.margin);
  inherit_rect_color(s.outline_color, s, p.outline_color);
  inherit_box(s.outline_width, p.outline_width);
  inherit_box(s.outline_style, p.outline_style);
  for (auto field : {&rect_style::outline_offset, &rect_style::outline_shift_x, &rect_style::outline_shift_y,
                     &rect_style::width, &rect_style::height, &rect_style::min_width, &rect_style::min_height,
                     &rect_style::max_width, &rect_style::max_height})
    inherit_box(s.*field, p.*field);
  inherit_box(s.display, p.display);
  inherit_box(s.visibility, p.visibility);
  if (is_inherit_value(s.float_)) s.float_ = p.float_;
  inherit_box(s.vertical_align, p.vertical_align);
  inherit_box(s.content_vertical_align, p.content_vertical_align);
  inherit_box(s.horizontal_align, p.horizontal_align);
  if (s.flow == int_inherit) {
    s.flow = p.flow;
    s.flow_parameters = p.flow_parameters;
  }
  for (auto field : {&rect_style::overflow_x, &rect_style::overflow_y, &rect_style::clear, &rect_style::box_sizing,
                     &rect_style::clip_box, &rect_style::position, &rect_style::z_index})
    inherit_box(s.*field, p.*field);
  for (auto field : {&rect_style::left, &rect_style::right, &rect_style::top, &rect_style::bottom})
    inherit_box(s.*field, p.*field);
  inherit_box(s.text_overflow, p.text_overflow);
  inherit_box(s.border_spacing_x, p.border_spacing_x);
  inherit_box(s.border_spacing_y, p.border_spacing_y);
  inherit_box(s.border_collapse, p.border_collapse);
  inherit_box(s.transform_origin_x, p.transform_origin_x);
  inherit_box(s.transform_origin_y, p.transform_origin_y);
  inherit_box(s.popup_position[0], p.popup_position[0]);
  inherit_box(s.popup_position[1], p.popup_position[1]);
  if (s.box_shadow && is_inherit_shadow(s.box_shadow)) s.box_shadow = p.box_shadow;
}

// ---- Mapping adjustments: sides are left, top, right, bottom; corners top-left, top-right,
// bottom-right, bottom-left with an x and a y radius each.

template <class T>
void swap_sides(T (&sides)[4]) {
  std::swap(sides[0], sides[2]);
}
// The left value goes to the top, top to right, right to bottom, bottom to left.
template <class T>
void rotate_sides(T (&sides)[4]) {
  T last = std::move(sides[3]);
  for (int i = 3; i > 0; --i) sides[i] = std::move(sides[i - 1]);
  sides[0] = std::move(last);
}
void swap_corners(length_value (&r)[8]) {
  std::swap(r[0], r[2]);
  std::swap(r[1], r[3]);
  std::swap(r[4], r[6]);
  std::swap(r[5], r[7]);
}
void rotate_corners(length_value (&r)[8]) {
  length_value x = std::move(r[6]), y = std::move(r[7]);
  for (int i = 7; i > 1; --i) r[i] = std::move(r[i - 2]);
  r[0] = std::move(x);
  r[1] = std::move(y);
}
template <class T>
void map_sides(uint32_t mode, T (&sides)[4]) {
  if (mode == mapping_left_to_right) swap_sides(sides);
  else if (mode == mapping_top_to_right) rotate_sides(sides);
}

void adjust_by_tag(html::element* e, style& s) {
  int t = e->tag_id();
  int32_t display = enum_value(s.display);
  switch (t) {
    case tag::t_ul: case tag::t_ol: case tag::t_dir: case tag::t_menu: case tag::t_dd:
      if (enum_value(s.direction) == 1 && !s.padding[2].is_set() && s.mapping_mode(mapping_padding) == 0)
        swap_sides(s.padding);
      break;
    case tag::t_html: {
      const style* parent = e->parent() ? e->parent()->current_style() : nullptr;
      bool own_unset = !is_set(s.overflow_x) && !is_set(s.overflow_y);
      bool parent_unset = !parent || (!is_set(parent->overflow_x) && !is_set(parent->overflow_y));
      if (own_unset && parent_unset) s.overflow_x = s.overflow_y = overflow_auto;
      break;
    }
    case tag::t_table:
      if (display == display_block) s.display = display_table;
      break;
    case tag::t_td:
      if (display == display_block) s.display = display_table_cell;
      break;
    case tag::t_tbody:
      s.overflow_x = overflow_none;
      [[fallthrough]];
    case tag::t_thead: case tag::t_tfoot:
      if (display == display_block) s.display = display_table_body;
      break;
    case tag::t_tr:
      if (display == display_block) s.display = display_table_row;
      break;
    default:
      break;
  }
}

}  // namespace

void element_class::adjust_style(html::element* self, html::view*, html::document*, html::style* s) const {
  adjust_by_tag(self, *s);
  uint32_t border = s->mapping_mode(mapping_border);
  if (border == mapping_left_to_right || border == mapping_top_to_right) {
    map_sides(border, s->border_colors);
    map_sides(border, s->border_widths);
    map_sides(border, s->border_styles);
    if (border == mapping_left_to_right) swap_corners(s->border_radii);
    else rotate_corners(s->border_radii);
  }
  map_sides(s->mapping_mode(mapping_margin), s->margin);
  map_sides(s->mapping_mode(mapping_margin), s->hit_margin);
  map_sides(s->mapping_mode(mapping_padding), s->padding);
  map_sides(s->mapping_mode(mapping_background_position), s->background.position);
  map_sides(s->mapping_mode(mapping_foreground_position), s->foreground.position);
  if (s->border_collapse == 1) {
    s->border_spacing_x = length_value(0, L::ppx);
    s->border_spacing_y = length_value(0, L::ppx);
  }
  // Auto horizontal margins share the free space equally: 0.01 "*" each.
  for (int side : {0, 2})
    if (s->margin[side].is_auto()) s->margin[side] = length_value(10, L::flex);
}

void style::inherit_from(html::view* v, html::element* e, const style* parent) {
  if (!parent) return;
  hash_cache = 0;
  inherit_char(*this, v, e, *parent);
  inherit_para(*this, *parent);
  inherit_rect(*this, *parent);
  // An inline element inside an inline element takes its vertical alignment (baseline for none).
  if (!is_set(vertical_align) && display == display_inline && parent->display == display_inline)
    vertical_align = enum_value(parent->vertical_align) ? parent->vertical_align : 6;
}

}  // namespace html
