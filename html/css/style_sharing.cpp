// Computed style construction and sharing: copying a record into another, private records, merging
// the inherited parts of a parent, comparing for a restyle, and interning into a bag's pool.
#include "html/css/style.h"
#include "html/css/style_bag.h"

namespace html {

namespace {

// "Set" tests of the field kinds: only set values of the other record are copied.
void take(int32_t& to, int32_t from) {
  if (from != int_unset) to = from;
}
void take(length_value& to, const length_value& from) {
  if (from.is_set()) to = from;
}
void take(gool::color_v& to, const gool::color_v& from) {
  if (from.is_set()) to = from;
}
void take(tool::string& to, const tool::string& from) {
  if (!from.is_empty()) to = from;
}
void take(tool::wstring& to, const tool::wstring& from) {
  if (!from.is_empty()) to = from;
}
void take(tool::value& to, const tool::value& from) {
  if (!from.is_undefined()) to = from;
}
template <class T>
void take(tool::handle<T>& to, const tool::handle<T>& from) {
  if (from) to = from;
}
void take_float(float& to, float from) {
  if (from != float_unset) to = from;
}
void take_opacity(uint32_t& to, uint32_t from) {
  if (from != opacity_unset) to = from;
}
void take_word(uint32_t& to, uint32_t from) {
  if (from != 0) to = from;
}
// A bit-set field: a set value is ORed into this one (unset counts as 0), but 0 clears it.
void take_bits(int32_t& to, int32_t from) {
  if (from == int_unset) return;
  if (from == 0 || from == int_inherit) {
    to = from;
    return;
  }
  to = (is_set(to) ? to : 0) | from;
}

void merge_char(char_style& to, const char_style& from) {
  take(to.font_family, from.font_family);
  take(to.font_size, from.font_size);
  take(to.font_style, from.font_style);
  take(to.font_rendering_mode, from.font_rendering_mode);
  take(to.font_weight, from.font_weight);
  take(to.color, from.color);
  take_bits(to.font_variant_ligatures, from.font_variant_ligatures);
  take(to.font_variant_caps, from.font_variant_caps);
  take(to.line_height, from.line_height);
  take(to.letter_spacing, from.letter_spacing);
  take(to.white_space, from.white_space);
  take(to.word_wrap, from.word_wrap);
  take(to.word_break, from.word_break);
  take(to.cursor, from.cursor);
  take(to.direction, from.direction);
  take(to.text_selection_color, from.text_selection_color);
  take(to.text_selection_background_color, from.text_selection_background_color);
  take(to.text_selection_caret_color, from.text_selection_caret_color);
  take(to.text_transform, from.text_transform);
  take_bits(to.text_decoration_line, from.text_decoration_line);
  take_bits(to.text_decoration_style, from.text_decoration_style);
  take(to.text_decoration_color, from.text_decoration_color);
  take(to.text_decoration_thickness, from.text_decoration_thickness);
  take(to.text_shadow, from.text_shadow);
  take(to.tab_size, from.tab_size);
  take_word(to.mapping, from.mapping);
  take(to.fill_color, from.fill_color);
  take(to.fill_reference, from.fill_reference);
  take_opacity(to.fill_opacity, from.fill_opacity);
  take(to.fill_rule, from.fill_rule);
  take(to.stroke_color, from.stroke_color);
  take(to.stroke_reference, from.stroke_reference);
  take(to.stroke_width, from.stroke_width);
  take(to.stroke_linecap, from.stroke_linecap);
  take(to.stroke_linejoin, from.stroke_linejoin);
  take_float(to.stroke_miterlimit, from.stroke_miterlimit);
  take(to.stroke_dasharray, from.stroke_dasharray);
  take(to.stroke_dashoffset, from.stroke_dashoffset);
  take_opacity(to.stroke_opacity, from.stroke_opacity);
  take(to.image_rendering, from.image_rendering);
  take_float(to.zoom, from.zoom);
  take(to.scroll_manner_x, from.scroll_manner_x);
  take(to.scroll_manner_y, from.scroll_manner_y);
}

void merge_para(para_style& to, const para_style& from) {
  take(to.text_align, from.text_align);
  take(to.text_indent, from.text_indent);
  if (from.list_style_image.rec) to.list_style_image = from.list_style_image;  // both handles
  take(to.list_style_position, from.list_style_position);
  take(to.list_style_type, from.list_style_type);
  take(to.list_marker_color, from.list_marker_color);
  take(to.list_marker_size, from.list_marker_size);
  take(to.list_marker_style, from.list_marker_style);
  take(to.style_set_name, from.style_set_name);
  take(to.style_set_base_name, from.style_set_base_name);
  take(to.appearance_code, from.appearance_code);
  take(to.vertical_scrollbar, from.vertical_scrollbar);
  take(to.horizontal_scrollbar, from.horizontal_scrollbar);
}

}  // namespace

void style::copy_from(const style& o) {
  if (this == &o) return;
  static_cast<char_style&>(*this) = o;
  static_cast<para_style&>(*this) = o;
  static_cast<rect_style&>(*this) = o;
  parts_copied = o.parts_copied;
  // The hash covers the content effect, which this record keeps: a cached hash fits only when
  // both have the same one.
  hash_cache = content_effect == o.content_effect ? o.hash_cache : 0;
  custom_properties = o.custom_properties;
  variables = o.variables;
  transitions = o.transitions;
  transform_list = o.transform_list;
  pseudo_flags = o.pseudo_flags;
  aspects = o.aspects;
}

tool::handle<style> style::make_private(const style* from) {
  tool::handle<style> s(new style());
  if (from) {
    // A new record has no content effect of its own to keep: it takes the source's, or a
    // cascaded style made private (runtime style, custom properties) would lose its effect.
    s->content_effect = from->content_effect;
    s->copy_from(*from);
  }
  s->is_private = 1;
  return s;
}

void style::merge_parts(const style* other, unsigned parts_mask) {
  if (!other) return;
  parts_copied = 1;
  hash_cache = 0;
  if (parts_mask & 1) merge_char(*this, *other);
  if (parts_mask & 2) merge_para(*this, *other);
}

// The restyle comparison covers exactly what record equality compares (the hash is not read).
bool style::differs(const style& other) const { return !equals(other); }

tool::handle<html::style> style_bag::intern_style(const html::style& s) {
  if (!s.custom_properties.is_empty() || s.transitions) return style::make_private(&s);
  return styles.item(styles.intern(s));
}

}  // namespace html
