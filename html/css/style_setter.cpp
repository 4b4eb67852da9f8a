// The property setter: one dispatch on the property id, each branch a value reader and the field
// of the computed style it writes. Shorthands and composite properties are in
// style_shorthands.cpp.
#include "html/css/style_setter.h"

#include <cmath>

#include "html/css/box_values.h"
#include "html/css/ease.h"
#include "html/css/filter_values.h"
#include "html/css/flow_values.h"
#include "html/css/font_face.h"
#include "html/css/image_values.h"
#include "html/css/keyword_table.h"
#include "html/css/keyword_values.h"
#include "html/css/property_ids.h"
#include "html/css/repeat_values.h"
#include "html/css/runtime_properties.h"
#include "html/css/style.h"
#include "html/css/transforms.h"
#include "html/css/value_pool.h"
#include "html/dom/document.h"
#include "tool/array_value.h"
#include "tool/mul_div.h"
#include "tool/pool.h"

namespace html {

namespace {

const tool::value undefined_value;

// Writes the field only when the value is recognised.
void keep_keyword(int32_t& field, const keyword_table& table, const tool::value& v) {
  keyword_from_value(table, v, field);
}
// The field becomes not set, then takes what the reader recognises.
void reset_keyword(int32_t& field, const keyword_table& table, const tool::value& v) {
  field = keyword_from_value(table, v);
}

// A fresh length replaces the field: a value that is no length leaves it cleared.
void fresh_length(length_value& field, const tool::value& v, int kind) {
  length_value l;
  l.evaluate(v, kind);
  field = std::move(l);
}

// An opacity byte: -2 inherit, x × 255 truncated into 0..255 for numbers, 0 for currency, -1 else.
uint32_t opacity_of(const tool::value& v) {
  if (v.is_null() && v.units() == 0xFFFF) return 0xFFFFFFFEu;
  if (v.is_int() || v.is_float()) {
    int32_t b = tool::trunc_i32(v.get_double() * 255.0);
    return uint32_t(b < 0 ? 0 : b > 255 ? 255 : b);
  }
  if (v.is_currency()) return 0;
  return 0xFFFFFFFFu;
}

int32_t integer_of(const tool::value& v) {
  if (v.is_int()) return v.get_int();
  if (v.is_float() || v.is_currency()) return tool::trunc_i32(v.get_double());
  return 0;
}

// The current-colour system code.
bool is_current_color(const gool::color_v& c) { return c.word() == gool::color_v::special(3); }

length_value* side_width(style& s, int32_t id) {
  switch (id) {
    case prop::border_left_width: return &s.border_widths[0];
    case prop::border_top_width: return &s.border_widths[1];
    case prop::border_right_width: return &s.border_widths[2];
    case prop::border_bottom_width: return &s.border_widths[3];
    case prop::margin_left: return &s.margin[0];
    case prop::margin_top: return &s.margin[1];
    case prop::margin_right: return &s.margin[2];
    case prop::margin_bottom: return &s.margin[3];
    case prop::padding_left: return &s.padding[0];
    case prop::padding_top: return &s.padding[1];
    case prop::padding_right: return &s.padding[2];
    case prop::padding_bottom: return &s.padding[3];
    default: return nullptr;
  }
}

int32_t* side_style(style& s, int32_t id) {
  switch (id) {
    case prop::border_left_style: return &s.border_styles[0];
    case prop::border_top_style: return &s.border_styles[1];
    case prop::border_right_style: return &s.border_styles[2];
    case prop::border_bottom_style: return &s.border_styles[3];
    default: return nullptr;
  }
}

tool::pool<tool::wstring>& role_pool() {
  static tool::pool<tool::wstring> pool(36);
  return pool;
}

void join_into(const tool::value& v, tool::wstring& text, int depth) {
  if (tool::array_value* a = v.get_array()) {
    if (depth >= 32) return;
    for (const tool::value& item : a->items) join_into(item, text, depth + 1);
    return;
  }
  if (text.length() && text[text.length() - 1] != u',') text += u",";
  text += value_text(v);
}

}  // namespace

tool::string intern_name(html::document* d, const tool::string& text) {
  return d ? d->names.intern(text) : text;
}

tool::wstring intern_name_nocase(html::document* d, const tool::wstring& text) {
  return d ? d->names_nocase.intern(text) : text;
}

tool::wstring intern_role(const tool::wstring& text) { return role_pool().intern(text); }

tool::wstring value_text(const tool::value& v) { return v.is_string() ? v.get_string() : v.to_string(); }

void join_value_texts(tool::slice<tool::value> values, tool::wstring& text) {
  for (const tool::value& v : values) join_into(v, text, 0);
}

bool duration_ms(const tool::value& v, int32_t& ms) {
  if (!v.is_duration()) return false;
  ms = tool::trunc_i32(v.get_double() * 1000.0);
  return true;
}

bool easing_by_name(const tool::value& v, easing& out) {
  out = ease::by_name(v);
  return !out.is_empty();
}

bool apply_property(html::document* d, html::style* sp, int32_t id, tool::slice<tool::value> values,
                    html::style_bag* reference) {
  if (!values.length) return true;
  style& s = *sp;
  const tool::value& v = values[0];
  namespace kw = keywords;

  if (length_value* side = side_width(s, id)) {
    side->evaluate(v, 2);
    return true;
  }
  if (int32_t* side = side_style(s, id)) {
    reset_keyword(*side, kw::border_style, v);
    return true;
  }

  switch (id) {
    // Keywords that keep their value when the declaration is not recognised.
    case prop::direction: keep_keyword(s.direction, kw::direction, v); return true;
    case prop::display: keep_keyword(s.display, kw::display, v); return true;
    case prop::visibility: keep_keyword(s.visibility, kw::visibility, v); return true;
    case prop::font_variant_caps: keep_keyword(s.font_variant_caps, kw::font_variant_caps, v); return true;

    // Keywords that become not set when the declaration is not recognised.
    case prop::clear: reset_keyword(s.clear, kw::clear, v); return true;
    case prop::font_style: reset_keyword(s.font_style, kw::font_style, v); return true;
    case prop::font_rendering_mode: reset_keyword(s.font_rendering_mode, kw::font_rendering_mode, v); return true;
    case prop::text_align: reset_keyword(s.text_align, kw::text_align, v); return true;
    case prop::text_decoration_style: reset_keyword(s.text_decoration_style, kw::text_decoration_style, v); return true;
    case prop::text_decoration_line: reset_keyword(s.text_decoration_line, kw::text_decoration, v); return true;
    case prop::text_overflow: reset_keyword(s.text_overflow, kw::text_overflow, v); return true;
    case prop::text_transform: reset_keyword(s.text_transform, kw::text_transform, v); return true;
    case prop::white_space: reset_keyword(s.white_space, kw::white_space, v); return true;
    case prop::word_wrap: reset_keyword(s.word_wrap, kw::overflow_wrap, v); return true;
    case prop::word_break: reset_keyword(s.word_break, kw::word_break, v); return true;
    case prop::box_sizing: reset_keyword(s.box_sizing, kw::box_sizing, v); return true;
    case prop::clip_box: reset_keyword(s.clip_box, kw::clip_box, v); return true;
    case prop::vertical_align: reset_keyword(s.vertical_align, kw::vertical_align, v); return true;
    case prop::content_vertical_align: reset_keyword(s.content_vertical_align, kw::vertical_align, v); return true;
    case prop::horizontal_align:
    case prop::content_horizontal_align: reset_keyword(s.horizontal_align, kw::text_align, v); return true;
    case prop::background_clip: reset_keyword(s.background.clip, kw::clip, v); return true;
    case prop::border_collapse: reset_keyword(s.border_collapse, kw::border_collapse, v); return true;
    case prop::list_style_position: reset_keyword(s.list_style_position, kw::list_style_position, v); return true;
    case prop::list_style_type: reset_keyword(s.list_style_type, kw::list_style_type, v); return true;
    case prop::list_marker_style: reset_keyword(s.list_marker_style, kw::border_style, v); return true;
    case prop::outline_style: reset_keyword(s.outline_style, kw::border_style, v); return true;
    case prop::image_rendering: reset_keyword(s.image_rendering, kw::image_rendering_mode, v); return true;
    case prop::position: reset_keyword(s.position, kw::position, v); return true;
    case prop::fill_rule: reset_keyword(s.fill_rule, kw::fill_rule, v); return true;
    case prop::stroke_linecap: reset_keyword(s.stroke_linecap, kw::stroke_linecap, v); return true;
    case prop::stroke_linejoin: reset_keyword(s.stroke_linejoin, kw::stroke_linejoin, v); return true;
    case prop::foreground_clip: reset_keyword(s.foreground.clip, kw::clip, v); return true;
    case prop::animation_direction: reset_keyword(s.animation_direction, kw::animation_direction, v); return true;
    case prop::animation_fill_mode: reset_keyword(s.animation_fill_mode, kw::animation_fill_mode, v); return true;
    case prop::animation_play_state: reset_keyword(s.animation_play_state, kw::animation_play_state, v); return true;
    case prop::appearance: reset_keyword(s.appearance_code, kw::appearance, v); return true;

    case prop::font_variant_ligatures: {
      tool::value list = tool::value::make_array(values);
      font_variant_ligatures_from_list(list, s.font_variant_ligatures);
      return true;
    }

    // Colours converted from the value.
    case prop::color:
      s.color.from_value_css(v);
      if (is_current_color(s.color)) s.color.clear();
      return true;
    case prop::text_decoration_color: s.text_decoration_color.from_value_css(v); return true;
    case prop::text_selection_color: s.text_selection_color.from_value_css(v); return true;
    case prop::text_selection_background_color: s.text_selection_background_color.from_value_css(v); return true;
    case prop::text_selection_caret_color: s.text_selection_caret_color.from_value_css(v); return true;
    case prop::list_marker_color: s.list_marker_color.from_value_css(v); return true;
    case prop::stop_color: s.stroke_color.from_value_css(v); return true;
    case prop::foreground_color: s.foreground_color.from_value_css(v); return true;

    // Lengths: a bare number is dip, rounded.
    case prop::font_size: s.font_size.evaluate(v, 2); return true;
    case prop::text_decoration_thickness: s.text_decoration_thickness.evaluate(v, 2); return true;
    case prop::height: s.height.evaluate(v, 2); return true;
    case prop::width: s.width.evaluate(v, 2); return true;
    case prop::list_marker_size: s.list_marker_size.evaluate(v, 2); return true;
    case prop::outline_width: s.outline_width.evaluate(v, 2); return true;
    case prop::outline_offset: s.outline_offset.evaluate(v, 2); return true;
    case prop::left: s.left.evaluate(v, 2); return true;
    case prop::right: s.right.evaluate(v, 2); return true;
    case prop::top: s.top.evaluate(v, 2); return true;
    case prop::bottom: s.bottom.evaluate(v, 2); return true;
    case prop::outline_shift_x: s.outline_shift_x.evaluate(v, 2); return true;
    case prop::outline_shift_y: s.outline_shift_y.evaluate(v, 2); return true;
    // A bare number is a factor: 1.5 is 150%.
    case prop::line_height: s.line_height.evaluate(v, 3); return true;
    // A bare number is kept as a number.
    case prop::stroke_width: s.stroke_width.evaluate(v, 0); return true;
    case prop::text_indent: fresh_length(s.text_indent, v, 0); return true;
    case prop::min_height: fresh_length(s.min_height, v, 0); return true;
    case prop::min_width: fresh_length(s.min_width, v, 0); return true;
    case prop::max_height: fresh_length(s.max_height, v, 0); return true;
    case prop::max_width: fresh_length(s.max_width, v, 0); return true;
    case prop::border_spacing_x: fresh_length(s.border_spacing_x, v, 0); return true;
    case prop::border_spacing_y: fresh_length(s.border_spacing_y, v, 0); return true;
    case prop::transform_origin_x: fresh_length(s.transform_origin_x, v, 0); return true;
    case prop::transform_origin_y: fresh_length(s.transform_origin_y, v, 0); return true;
    case prop::stroke_dashoffset: fresh_length(s.stroke_dashoffset, v, 0); return true;

    case prop::tab_size: s.tab_size = integer_of(v); return true;
    case prop::z_index: s.z_index = integer_of(v); return true;

    case prop::opacity: s.opacity = opacity_of(v); return true;
    case prop::fill_opacity: s.fill_opacity = opacity_of(v); return true;
    case prop::stroke_opacity:
    case prop::stop_opacity: s.stroke_opacity = opacity_of(v); return true;

    case prop::stroke_miterlimit:
      s.stroke_miterlimit = v.is_undefined() || v.is_null() ? float_unset : float(v.get_double());
      return true;

    case prop::content: s.content = value_pool_intern(v); return true;

    case prop::font_weight: font_weight_keyword(v, s.font_weight); return true;

    // Image positions, sizes and frames of the background and foreground.
    case prop::background_position: {
      tool::slice<tool::value> rest = values;
      parse_position(s.background.position, rest);
      return true;
    }
    case prop::foreground_position: {
      tool::slice<tool::value> rest = values;
      parse_position(s.foreground.position, rest);
      return true;
    }
    case prop::background_position_left: parse_position_component(s.background.position[0], v); return true;
    case prop::background_position_top: parse_position_component(s.background.position[1], v); return true;
    case prop::background_position_right: parse_position_component(s.background.position[2], v); return true;
    case prop::background_position_bottom: parse_position_component(s.background.position[3], v); return true;
    case prop::foreground_position_left: parse_position_component(s.foreground.position[0], v); return true;
    case prop::foreground_position_top: parse_position_component(s.foreground.position[1], v); return true;
    case prop::foreground_position_right: parse_position_component(s.foreground.position[2], v); return true;
    case prop::foreground_position_bottom: parse_position_component(s.foreground.position[3], v); return true;
    case prop::background_size:
    case prop::background_width:
    case prop::background_height:
    case prop::foreground_size:
    case prop::foreground_width:
    case prop::foreground_height: {
      const bool back = id <= prop::background_height;
      image_layer& layer = back ? s.background : s.foreground;
      // 0 both, 1 width, 2 height: the three rows follow each other in the registry.
      const int which = back ? id - prop::background_size : id - prop::foreground_size;
      tool::slice<tool::value> rest = values;
      length_value discarded;
      if (which == 0) parse_image_size(layer.size[0], layer.size[1], rest);
      if (which == 1) parse_image_size(layer.size[0], discarded, rest);
      if (which == 2) parse_image_size(layer.size[1], discarded, rest);
      return true;
    }
    case prop::background_image_frame: parse_image_frame(s.background.image_frame, v); return true;
    case prop::foreground_image_frame: parse_image_frame(s.foreground.image_frame, v); return true;
    case prop::background_repeat: {
      tool::slice<tool::value> rest = values;
      parse_background_repeat(s.background.repeat, rest);
      return true;
    }
    case prop::foreground_repeat: {
      tool::slice<tool::value> rest = values;
      parse_background_repeat(s.foreground.repeat, rest);
      return true;
    }

    // Overflow writes both axes and both scroll manners.
    case prop::overflow: {
      int32_t overflow = s.overflow_x;
      tool::value manner = s.scroll_manner_x;
      parse_overflow(overflow, manner, values);
      s.overflow_x = s.overflow_y = overflow;
      s.scroll_manner_x = manner;
      s.scroll_manner_y = manner;
      return true;
    }
    case prop::overflow_x: parse_overflow(s.overflow_x, s.scroll_manner_x, values); return true;
    case prop::overflow_y: parse_overflow(s.overflow_y, s.scroll_manner_y, values); return true;
    case prop::scroll_manner:
      if (parse_scroll_manner(s.scroll_manner_x, v)) s.scroll_manner_y = s.scroll_manner_x;
      return true;
    case prop::scroll_manner_x: parse_scroll_manner(s.scroll_manner_x, v); return true;
    case prop::scroll_manner_y: parse_scroll_manner(s.scroll_manner_y, v); return true;

    // Corner radii: corners 0 top-left, 1 top-right, 2 bottom-right, 3 bottom-left.
    case prop::border_radius: parse_border_radius(s, values); return true;
    case prop::border_top_left_radius: parse_corner_radius(s, 0, values); return true;
    case prop::border_top_right_radius: parse_corner_radius(s, 1, values); return true;
    case prop::border_bottom_right_radius: parse_corner_radius(s, 2, values); return true;
    case prop::border_bottom_left_radius: parse_corner_radius(s, 3, values); return true;
    case prop::border_top_left_radius_x: parse_corner_radius_axis(s, 0, 0, values); return true;
    case prop::border_top_left_radius_y: parse_corner_radius_axis(s, 0, 1, values); return true;
    case prop::border_top_right_radius_x: parse_corner_radius_axis(s, 1, 0, values); return true;
    case prop::border_top_right_radius_y: parse_corner_radius_axis(s, 1, 1, values); return true;
    case prop::border_bottom_right_radius_x: parse_corner_radius_axis(s, 2, 0, values); return true;
    case prop::border_bottom_right_radius_y: parse_corner_radius_axis(s, 2, 1, values); return true;
    case prop::border_bottom_left_radius_x: parse_corner_radius_axis(s, 3, 0, values); return true;
    case prop::border_bottom_left_radius_y: parse_corner_radius_axis(s, 3, 1, values); return true;
    case prop::transform_origin: parse_transform_origin(s, values); return true;

    // Images and the shorthands that fill a layer, a border side, the outline or the list style.
    case prop::background_image: parse_image_value(d, s.background.image, v); return true;
    case prop::foreground_image: parse_image_value(d, s.foreground.image, v); return true;
    case prop::list_style_image: parse_image_value(d, s.list_style_image, v); return true;
    case prop::background: parse_background(d, s, values); return true;
    case prop::foreground: parse_foreground(d, s, values); return true;
    case prop::border: parse_border(s, values); return true;
    case prop::border_left: parse_border_side(s, 0, values); return true;
    case prop::border_top: parse_border_side(s, 1, values); return true;
    case prop::border_right: parse_border_side(s, 2, values); return true;
    case prop::border_bottom: parse_border_side(s, 3, values); return true;
    case prop::outline: parse_outline(s, values); return true;
    case prop::list_style: parse_list_style(d, s, values); return true;

    // Filters keep the old list when an item is bad; a bad transformation drops the chain.
    case prop::filter: parse_filter_list(s.filter, values); return true;
    case prop::backdrop_filter: parse_filter_list(s.backdrop_filter, values); return true;
    case prop::background_image_transformation: parse_image_transformation(s.background, values); return true;
    case prop::foreground_image_transformation: parse_image_transformation(s.foreground, values); return true;

    case prop::flow: {
      // A fresh value: a keyword flow keeps no call of an earlier grid or columns flow.
      flow_value flow;
      flow.kind = s.flow;
      if (!parse_flow(flow, values)) return false;
      store_flow(s, flow);
      return true;
    }

    // Keyword-valued properties: each reader leaves its fields alone when it fails.
    case prop::float_: parse_float(s.float_, v); return true;
    case prop::font_variant: parse_font_variant(s.font_variant_ligatures, s.font_variant_caps, values); return true;
    case prop::text_decoration:
      parse_text_decoration(s.text_decoration_line, s.text_decoration_style, s.text_decoration_color,
                            s.text_decoration_thickness, values);
      return true;
    case prop::background_attachment: parse_attachment(s.background.attachment, v); return true;
    case prop::foreground_attachment: parse_attachment(s.foreground.attachment, v); return true;
    case prop::cursor: parse_cursor(d, s.cursor, values); return true;
    case prop::foreground_image_cursor: parse_cursor(d, s.foreground_image_cursor, values); return true;
    case prop::page_break_before: parse_page_break(s.page_break_before, v); return true;
    case prop::page_break_after: parse_page_break(s.page_break_after, v); return true;
    case prop::page_break_inside: parse_page_break(s.page_break_inside, v); return true;
    case prop::draggable: parse_draggable(s.draggable, v); return true;
    case prop::drop: parse_drop(s.drop, v); return true;
    case prop::mapping: parse_mapping(s.mapping, values); return true;
    case prop::popup_position: parse_popup_position(s.popup_position[0], s.popup_position[1], values); return true;
    // A list that does not read replaces the old one with none.
    case prop::transform: s.transform_list = transforms::parse(values); return true;

    default: break;
  }
  // A runtime-only property keeps its value where var() finds it.
  if (int32_t name = runtime_property_name(id); name >= 0) {
    s.custom_properties.set(uint32_t(name), v);
    return true;
  }
  bool handled = false;
  bool result = apply_shorthand(d, sp, id, values, reference, handled);
  return handled && result;
}

}  // namespace html
