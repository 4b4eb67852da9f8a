// html::style: the shared empty record, the copy a pool keeps, record hash and equality, and the
// box-length rules of borders and paddings.
#include "html/css/style.h"

#include "gool/image_filters.h"
#include "html/css/style_hash.h"

namespace html {

using namespace style_hash;

namespace {

// Hash inputs of the field kinds.
uint32_t h_en(int32_t v) { return mix(uint32_t(v)); }
uint32_t h_wd(uint32_t v) { return mix(v); }
uint32_t h_fl(float f) { return of_float(f); }
uint32_t h_ln(const length_value& l) { return of_length(l); }
uint32_t h_co(const gool::color_v& c) { return of_color(c); }
uint32_t h_st(const tool::string& s) { return of_text(s); }
uint32_t h_ws(const tool::wstring& s) { return of_text(s); }
uint32_t h_va(const tool::value& v) { return v.hash(); }
uint32_t h_ptr(const void* p) { return of_pointer(p); }
uint32_t h_ir(const image_ref& r) { return fold(of_pointer(r.rec.ptr()), of_pointer(r.base.ptr())); }
uint32_t h_ez(const easing& e) { return e.hash(); }
uint32_t h_gr(const gradient* g) { return g ? g->hash() : 0; }

bool e_en(int32_t a, int32_t b) { return norm_enum(a) == norm_enum(b); }
bool e_ln(const length_value& a, const length_value& b) { return length_equal(a, b); }
bool e_co(const gool::color_v& a, const gool::color_v& b) { return a.word() == b.word(); }
bool e_op(uint32_t a, uint32_t b) { return norm_opacity(a) == norm_opacity(b); }
bool e_tm(uint32_t a, uint32_t b) { return norm_time(a) == norm_time(b); }

template <size_t N>
bool e_ln(const length_value (&a)[N], const length_value (&b)[N]) {
  for (size_t i = 0; i < N; ++i)
    if (!length_equal(a[i], b[i])) return false;
  return true;
}
template <size_t N>
uint32_t h_ln(uint32_t h, const length_value (&a)[N]) {
  for (size_t i = 0; i < N; ++i) h = fold(h, of_length(a[i]));
  return h;
}

}  // namespace

uint32_t image_layer::hash() const {
  uint32_t h = of_pointer(image.rec.ptr());
  h = fold(h, of_pointer(image.base.ptr()));
  h = fold(h, gool::chain_hash(transformation));
  h = fold(h, h_en(repeat));
  h = fold(h, h_en(attachment));
  h = h_ln(h, position);
  h = h_ln(h, size);
  h = fold(h, h_wd(layer_word));
  h = fold(h, h_en(clip));
  h = fold(h, h_en(image_frame));
  return h;
}

bool image_layer::equals(const image_layer& o) const {
  return image == o.image && e_en(repeat, o.repeat) && e_en(attachment, o.attachment) &&
         e_ln(position, o.position) && e_ln(size, o.size) && layer_word == o.layer_word &&
         gool::chain_equal(transformation, o.transformation) && e_en(clip, o.clip) &&
         e_en(image_frame, o.image_frame);
}

uint32_t char_style::hash() const {
  uint32_t h = 0x2C;
  h = fold(h, h_ws(font_family));
  h = fold(h, h_ln(font_size));
  h = fold(h, h_en(font_style));
  h = fold(h, h_en(font_rendering_mode));
  h = fold(h, h_en(font_weight));
  h = fold(h, h_co(color));
  h = fold(h, h_en(font_variant_ligatures));
  h = fold(h, h_en(font_variant_caps));
  h = fold(h, h_ln(line_height));
  h = fold(h, h_ln(letter_spacing));
  h = fold(h, h_en(white_space));
  h = fold(h, h_en(word_wrap));
  h = fold(h, h_en(word_break));
  h = fold(h, h_ptr(cursor.ptr()));
  h = fold(h, h_en(direction));
  h = fold(h, h_co(text_selection_color));
  h = fold(h, h_co(text_selection_background_color));
  h = fold(h, h_co(text_selection_caret_color));
  h = fold(h, h_en(text_transform));
  h = fold(h, h_en(text_decoration_line));
  h = fold(h, h_en(text_decoration_style));
  h = fold(h, h_co(text_decoration_color));
  h = fold(h, h_ln(text_decoration_thickness));
  h = fold(h, shadow_def::list_hash(text_shadow));
  h = fold(h, h_en(tab_size));
  h = fold(h, h_wd(mapping));
  h = fold(h, h_co(fill_color));
  h = fold(h, h_st(fill_reference));
  h = fold(h, h_wd(fill_opacity));
  h = fold(h, h_en(fill_rule));
  h = fold(h, h_co(stroke_color));
  h = fold(h, h_st(stroke_reference));
  h = fold(h, h_ln(stroke_width));
  h = fold(h, h_en(stroke_linecap));
  h = fold(h, h_en(stroke_linejoin));
  h = fold(h, h_fl(stroke_miterlimit));
  h = fold(h, h_va(stroke_dasharray));
  h = fold(h, h_ln(stroke_dashoffset));
  h = fold(h, h_wd(stroke_opacity));
  h = fold(h, h_en(image_rendering));
  h = fold(h, h_fl(zoom));
  h = fold(h, h_va(scroll_manner_x));
  h = fold(h, h_va(scroll_manner_y));
  return h;
}

bool char_style::equals(const char_style& o) const {
  return font_family == o.font_family && e_ln(font_size, o.font_size) && e_en(font_style, o.font_style) &&
         e_en(font_rendering_mode, o.font_rendering_mode) && e_en(font_weight, o.font_weight) &&
         e_co(color, o.color) && e_en(font_variant_ligatures, o.font_variant_ligatures) &&
         e_en(font_variant_caps, o.font_variant_caps) && e_ln(line_height, o.line_height) &&
         e_ln(letter_spacing, o.letter_spacing) && e_en(white_space, o.white_space) &&
         e_en(word_wrap, o.word_wrap) && e_en(word_break, o.word_break) && cursor == o.cursor &&
         e_en(direction, o.direction) && e_co(text_selection_color, o.text_selection_color) &&
         e_co(text_selection_background_color, o.text_selection_background_color) &&
         e_co(text_selection_caret_color, o.text_selection_caret_color) &&
         e_en(text_transform, o.text_transform) && e_en(text_decoration_line, o.text_decoration_line) &&
         e_en(text_decoration_style, o.text_decoration_style) &&
         e_co(text_decoration_color, o.text_decoration_color) &&
         e_ln(text_decoration_thickness, o.text_decoration_thickness) &&
         shadow_def::list_equals(text_shadow, o.text_shadow) && e_en(tab_size, o.tab_size) &&
         mapping == o.mapping && e_co(fill_color, o.fill_color) && fill_reference == o.fill_reference &&
         e_op(fill_opacity, o.fill_opacity) && e_en(fill_rule, o.fill_rule) && e_co(stroke_color, o.stroke_color) &&
         stroke_reference == o.stroke_reference && e_ln(stroke_width, o.stroke_width) &&
         e_en(stroke_linecap, o.stroke_linecap) && e_en(stroke_linejoin, o.stroke_linejoin) &&
         float_equal(stroke_miterlimit, o.stroke_miterlimit) && stroke_dasharray == o.stroke_dasharray &&
         e_ln(stroke_dashoffset, o.stroke_dashoffset) && e_op(stroke_opacity, o.stroke_opacity) &&
         e_en(image_rendering, o.image_rendering) && float_equal(zoom, o.zoom) &&
         scroll_manner_x == o.scroll_manner_x && scroll_manner_y == o.scroll_manner_y;
}

uint32_t para_style::hash() const {
  uint32_t h = 0x0D;
  h = fold(h, h_en(text_align));
  h = fold(h, h_ln(text_indent));
  h = fold(h, h_ir(list_style_image));
  h = fold(h, h_en(list_style_position));
  h = fold(h, h_en(list_style_type));
  h = fold(h, h_co(list_marker_color));
  h = fold(h, h_ln(list_marker_size));
  h = fold(h, h_en(list_marker_style));
  h = fold(h, h_st(style_set_name));
  h = fold(h, h_st(style_set_base_name));
  h = fold(h, h_en(appearance_code));
  h = fold(h, h_st(vertical_scrollbar));
  h = fold(h, h_st(horizontal_scrollbar));
  return h;
}

bool para_style::equals(const para_style& o) const {
  return e_en(text_align, o.text_align) && e_ln(text_indent, o.text_indent) &&
         list_style_image == o.list_style_image && e_en(list_style_position, o.list_style_position) &&
         e_en(list_style_type, o.list_style_type) && e_co(list_marker_color, o.list_marker_color) &&
         e_ln(list_marker_size, o.list_marker_size) && e_en(list_marker_style, o.list_marker_style) &&
         style_set_name == o.style_set_name && style_set_base_name == o.style_set_base_name &&
         e_en(appearance_code, o.appearance_code) && vertical_scrollbar == o.vertical_scrollbar &&
         horizontal_scrollbar == o.horizontal_scrollbar;
}

uint32_t rect_style::hash() const {
  uint32_t h = 0x3A;
  h = fold(h, h_co(background_color));
  h = fold(h, h_gr(background_gradient));
  h = fold(h, background.hash());
  h = fold(h, foreground.hash());
  h = fold(h, h_co(foreground_color));
  h = fold(h, h_gr(foreground_gradient));
  h = h_ln(h, border_widths);
  for (const gool::color_v& c : border_colors) h = fold(h, h_co(c));
  for (int32_t s : border_styles) h = fold(h, h_en(s));
  h = h_ln(h, border_radii);
  h = h_ln(h, padding);
  h = h_ln(h, margin);
  h = h_ln(h, hit_margin);
  h = fold(h, h_en(box_sizing));
  h = fold(h, h_en(clip_box));
  h = fold(h, h_co(outline_color));
  h = fold(h, h_ln(outline_width));
  h = fold(h, h_en(outline_style));
  h = fold(h, h_ln(outline_offset));
  h = fold(h, h_ln(outline_shift_x));
  h = fold(h, h_ln(outline_shift_y));
  h = fold(h, h_ln(width));
  h = fold(h, h_ln(height));
  h = fold(h, h_ln(min_width));
  h = fold(h, h_ln(min_height));
  h = fold(h, h_ln(max_width));
  h = fold(h, h_ln(max_height));
  h = fold(h, h_en(display));
  h = fold(h, h_en(visibility));
  h = fold(h, h_va(float_));
  h = fold(h, h_en(clear));
  h = fold(h, h_en(vertical_align));
  h = fold(h, h_en(content_vertical_align));
  h = fold(h, h_en(horizontal_align));
  h = fold(h, h_ptr(flow_parameters.ptr()));
  h = fold(h, h_en(flow));
  h = fold(h, h_en(overflow_x));
  h = fold(h, h_en(overflow_y));
  h = fold(h, h_st(behavior));
  h = fold(h, h_st(prototype_name));
  h = fold(h, h_st(prototype_url));
  h = fold(h, h_st(context_menu_selector));
  h = fold(h, h_st(context_menu_url));
  h = fold(h, h_ws(role));
  h = fold(h, h_en(text_overflow));
  h = fold(h, h_ptr(foreground_image_cursor.ptr()));
  h = fold(h, h_en(position));
  h = fold(h, h_ln(border_spacing_x));
  h = fold(h, h_ln(border_spacing_y));
  h = fold(h, h_en(border_collapse));
  h = fold(h, h_wd(opacity));
  h = fold(h, h_en(page_break_before));
  h = fold(h, h_en(page_break_after));
  h = fold(h, h_en(page_break_inside));
  h = fold(h, h_ln(left));
  h = fold(h, h_ln(top));
  h = fold(h, h_ln(right));
  h = fold(h, h_ln(bottom));
  h = fold(h, h_en(z_index));
  h = fold(h, h_va(content));
  h = fold(h, h_en(draggable));
  h = fold(h, h_st(accept_drop));
  h = fold(h, h_en(drop));
  h = fold(h, h_ln(transform_origin_x));
  h = fold(h, h_ln(transform_origin_y));
  h = fold(h, h_en(popup_position[0]));
  h = fold(h, h_en(popup_position[1]));
  h = fold(h, shadow_def::list_hash(box_shadow));
  h = fold(h, filter ? filter->hash() : 0);
  h = fold(h, backdrop_filter ? backdrop_filter->hash() : 0);
  h = fold(h, h_st(animation_name));
  h = fold(h, h_wd(animation_delay));
  h = fold(h, h_wd(animation_duration));
  h = fold(h, h_wd(animation_iteration_count));
  h = fold(h, h_ez(animation_timing_function));
  h = fold(h, h_en(animation_fill_mode));
  h = fold(h, h_en(animation_direction));
  h = fold(h, h_en(animation_play_state));
  return h;
}

bool rect_style::equals(const rect_style& o) const {
  for (int i = 0; i < 4; ++i)
    if (!e_co(border_colors[i], o.border_colors[i]) || !e_en(border_styles[i], o.border_styles[i])) return false;
  return e_co(background_color, o.background_color) &&
         gradient::same(background_gradient, o.background_gradient) && background.equals(o.background) &&
         foreground.equals(o.foreground) && e_co(foreground_color, o.foreground_color) &&
         gradient::same(foreground_gradient, o.foreground_gradient) && e_ln(border_widths, o.border_widths) &&
         e_ln(border_radii, o.border_radii) && e_ln(padding, o.padding) && e_ln(margin, o.margin) &&
         e_ln(hit_margin, o.hit_margin) && e_en(box_sizing, o.box_sizing) && e_en(clip_box, o.clip_box) &&
         e_co(outline_color, o.outline_color) && e_ln(outline_width, o.outline_width) &&
         e_en(outline_style, o.outline_style) && e_ln(outline_offset, o.outline_offset) &&
         e_ln(outline_shift_x, o.outline_shift_x) && e_ln(outline_shift_y, o.outline_shift_y) &&
         e_ln(width, o.width) && e_ln(height, o.height) && e_ln(min_width, o.min_width) &&
         e_ln(min_height, o.min_height) && e_ln(max_width, o.max_width) && e_ln(max_height, o.max_height) &&
         e_en(display, o.display) && e_en(visibility, o.visibility) && float_ == o.float_ &&
         e_en(clear, o.clear) && e_en(vertical_align, o.vertical_align) &&
         e_en(content_vertical_align, o.content_vertical_align) && e_en(horizontal_align, o.horizontal_align) &&
         style_object::same(flow_parameters, o.flow_parameters) && e_en(flow, o.flow) &&
         e_en(overflow_x, o.overflow_x) && e_en(overflow_y, o.overflow_y) && behavior == o.behavior &&
         prototype_name == o.prototype_name && prototype_url == o.prototype_url &&
         context_menu_selector == o.context_menu_selector && context_menu_url == o.context_menu_url &&
         role == o.role && e_en(text_overflow, o.text_overflow) &&
         foreground_image_cursor == o.foreground_image_cursor && e_en(position, o.position) &&
         e_ln(border_spacing_x, o.border_spacing_x) && e_ln(border_spacing_y, o.border_spacing_y) &&
         e_en(border_collapse, o.border_collapse) && e_op(opacity, o.opacity) &&
         e_en(page_break_before, o.page_break_before) && e_en(page_break_after, o.page_break_after) &&
         e_en(page_break_inside, o.page_break_inside) && e_ln(left, o.left) && e_ln(top, o.top) &&
         e_ln(right, o.right) && e_ln(bottom, o.bottom) && e_en(z_index, o.z_index) && content == o.content &&
         e_en(draggable, o.draggable) && accept_drop == o.accept_drop && e_en(drop, o.drop) &&
         e_ln(transform_origin_x, o.transform_origin_x) && e_ln(transform_origin_y, o.transform_origin_y) &&
         e_en(popup_position[0], o.popup_position[0]) && e_en(popup_position[1], o.popup_position[1]) &&
         shadow_def::list_equals(box_shadow, o.box_shadow) && value_list::same(filter, o.filter) &&
         value_list::same(backdrop_filter, o.backdrop_filter) && animation_name == o.animation_name &&
         e_tm(animation_delay, o.animation_delay) && e_tm(animation_duration, o.animation_duration) &&
         norm_iterations(animation_iteration_count) == norm_iterations(o.animation_iteration_count) &&
         animation_timing_function.equals(o.animation_timing_function) &&
         e_en(animation_fill_mode, o.animation_fill_mode) && e_en(animation_direction, o.animation_direction) &&
         e_en(animation_play_state, o.animation_play_state);
}

// ---- The record

style::style(const style& o)
    : style_prop_bag(o),
      char_style(o),
      para_style(o),
      rect_style(o),
      parts_copied(o.parts_copied),
      content_effect(o.content_effect),
      transitions(o.transitions),
      transform_list(o.transform_list),
      aspects(o.aspects),
      variables(o.variables),
      pseudo_flags(o.pseudo_flags) {
  variables.hash_word = 0;
}

style* style::shared_empty() {
  static style* const empty = [] {
    auto* s = new style();
    s->pinned = true;  // every unstyled element points here: not counted
    return s;
  }();
  return empty;
}

bool prop_arrays_equal(const prop_array& a, const prop_array& b) {
  if (a.hash_word && b.hash_word && a.hash_word != b.hash_word) return false;
  if (a.entries.size() != b.entries.size()) return false;
  for (size_t i = a.entries.size(); i-- > 0;)
    if (a.entries[i].id != b.entries[i].id || !(a.entries[i].val == b.entries[i].val)) return false;
  return true;
}

uint32_t variables_hash(const prop_array& vars) {
  if (vars.hash_word) return vars.hash_word;
  uint32_t h = uint32_t(vars.entries.size());
  for (const prop_array::entry& e : vars.entries) h = std::rotl(h, 1) | (e.val.hash() + e.id);
  const_cast<prop_array&>(vars).hash_word = h;
  return h;
}

uint32_t style::hash() const {
  if (hash_cache) return hash_cache;
  uint32_t h = 0x5;
  h = fold(h, char_style::hash());
  h = fold(h, para_style::hash());
  h = fold(h, rect_style::hash());
  if (transform_list) h = fold(h, mix(transform_list->hash()));
  if (content_effect) h = fold(h, mix(content_effect->hash()));
  h = fold(h, mix(pseudo_flags));
  h = fold(h, aspects ? aspects->hash() : 157);
  if (!variables.is_empty()) h = fold(h, variables_hash(variables));
  const_cast<style*>(this)->hash_cache = h;
  return h;
}

bool style::equals(const style& o) const {
  if (this == &o) return true;
  if (!char_style::equals(o) || !para_style::equals(o) || !rect_style::equals(o)) return false;
  if (content_effect != o.content_effect) {
    if (!content_effect || !o.content_effect || !content_effect->equals(*o.content_effect))
      return false;
  }
  if (!transforms::same(transform_list, o.transform_list)) return false;
  if (pseudo_flags != o.pseudo_flags) return false;
  if (!aspect_list::same(aspects, o.aspects)) return false;
  return prop_arrays_equal(custom_properties, o.custom_properties) && prop_arrays_equal(variables, o.variables);
}

bool style::apply(declaration_sink&, bool) {
  // A record enters another through the cascade's part copy, not through declarations.
  return false;
}

int32_t style::appearance(int32_t& out) const {
  if (appearance_code != int_unset) out = appearance_code;
  return appearance_code;
}

tool::value style::describe() const {
  tool::value d = tool::value::make_map();
  d.set_item(tool::value::symbol("type"), tool::value(u"computed-style"));
  return d;
}

int32_t style::effective_box_sizing(int side) const {
  if (is_set(box_sizing)) return box_sizing;
  int32_t overflow = enum_value(side == 0 || side == 2 ? overflow_x : overflow_y);
  return overflow >= overflow_scroll && overflow <= overflow_scroll_indicator ? 1 : 0;
}

length_value style::border_width(int side) const {
  if (side < 0 || side > 3 || enum_value(border_styles[side]) == 0) return length_value::make(0, length_value::ppx);
  if (effective_box_sizing(side) >= 2) return length_value::make(0, length_value::ppx);
  if (!border_widths[side].is_set()) return length_value::make_keyword(length_value::kw_medium);
  return border_widths[side];
}

length_value style::padding_width(int side) const {
  if (side < 0 || side > 3 || effective_box_sizing(side) >= 1) return length_value::make(0, length_value::ppx);
  return padding[side];
}

}  // namespace html
