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
#include "html/css/repeat_values.h"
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
    case 80: return &s.border_widths[0];
    case 89: return &s.border_widths[1];
    case 84: return &s.border_widths[2];
    case 74: return &s.border_widths[3];
    case 93: return &s.margin[0];
    case 95: return &s.margin[1];
    case 94: return &s.margin[2];
    case 92: return &s.margin[3];
    case 98: return &s.padding[0];
    case 100: return &s.padding[1];
    case 99: return &s.padding[2];
    case 97: return &s.padding[3];
    default: return nullptr;
  }
}

int32_t* side_style(style& s, int32_t id) {
  switch (id) {
    case 79: return &s.border_styles[0];
    case 88: return &s.border_styles[1];
    case 83: return &s.border_styles[2];
    case 73: return &s.border_styles[3];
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
    case 0: keep_keyword(s.direction, kw::direction, v); return true;
    case 1: keep_keyword(s.display, kw::display, v); return true;
    case 2: keep_keyword(s.visibility, kw::visibility, v); return true;
    case 12: keep_keyword(s.font_variant_caps, kw::font_variant_caps, v); return true;

    // Keywords that become not set when the declaration is not recognised.
    case 3: reset_keyword(s.clear, kw::clear, v); return true;
    case 9: reset_keyword(s.font_style, kw::font_style, v); return true;
    case 14: reset_keyword(s.font_rendering_mode, kw::font_rendering_mode, v); return true;
    case 17: reset_keyword(s.text_align, kw::text_align, v); return true;
    case 19: reset_keyword(s.text_decoration_style, kw::text_decoration_style, v); return true;
    case 20: reset_keyword(s.text_decoration_line, kw::text_decoration, v); return true;
    case 24: reset_keyword(s.text_overflow, kw::text_overflow, v); return true;
    case 26: reset_keyword(s.text_transform, kw::text_transform, v); return true;
    case 27: reset_keyword(s.white_space, kw::white_space, v); return true;
    case 29: reset_keyword(s.word_wrap, kw::overflow_wrap, v); return true;
    case 30: reset_keyword(s.word_break, kw::word_break, v); return true;
    case 43: reset_keyword(s.box_sizing, kw::box_sizing, v); return true;
    case 44: reset_keyword(s.clip_box, kw::clip_box, v); return true;
    case 45: reset_keyword(s.vertical_align, kw::vertical_align, v); return true;
    case 46: reset_keyword(s.content_vertical_align, kw::vertical_align, v); return true;
    case 47:
    case 48: reset_keyword(s.horizontal_align, kw::text_align, v); return true;
    case 67: reset_keyword(s.background.clip, kw::clip, v); return true;
    case 75: reset_keyword(s.border_collapse, kw::border_collapse, v); return true;
    case 103: reset_keyword(s.list_style_position, kw::list_style_position, v); return true;
    case 104: reset_keyword(s.list_style_type, kw::list_style_type, v); return true;
    case 107: reset_keyword(s.list_marker_style, kw::border_style, v); return true;
    case 114: reset_keyword(s.outline_style, kw::border_style, v); return true;
    case 117: reset_keyword(s.image_rendering, kw::image_rendering_mode, v); return true;
    case 119: reset_keyword(s.position, kw::position, v); return true;
    case 157: reset_keyword(s.fill_rule, kw::fill_rule, v); return true;
    case 160: reset_keyword(s.stroke_linecap, kw::stroke_linecap, v); return true;
    case 161: reset_keyword(s.stroke_linejoin, kw::stroke_linejoin, v); return true;
    case 190: reset_keyword(s.foreground.clip, kw::clip, v); return true;
    case 205: reset_keyword(s.animation_direction, kw::animation_direction, v); return true;
    case 207: reset_keyword(s.animation_fill_mode, kw::animation_fill_mode, v); return true;
    case 208: reset_keyword(s.animation_play_state, kw::animation_play_state, v); return true;
    case 218: reset_keyword(s.appearance_code, kw::appearance, v); return true;

    case 11: {
      tool::value list = tool::value::make_array(values);
      font_variant_ligatures_from_list(list, s.font_variant_ligatures);
      return true;
    }

    // Colours converted from the value.
    case 5:
      s.color.from_value_css(v);
      if (is_current_color(s.color)) s.color.clear();
      return true;
    case 21: s.text_decoration_color.from_value_css(v); return true;
    case 32: s.text_selection_color.from_value_css(v); return true;
    case 33: s.text_selection_background_color.from_value_css(v); return true;
    case 34: s.text_selection_caret_color.from_value_css(v); return true;
    case 105: s.list_marker_color.from_value_css(v); return true;
    case 166: s.stroke_color.from_value_css(v); return true;
    case 179: s.foreground_color.from_value_css(v); return true;

    // Lengths: a bare number is dip, rounded.
    case 8: s.font_size.evaluate(v, 2); return true;
    case 22: s.text_decoration_thickness.evaluate(v, 2); return true;
    case 40: s.height.evaluate(v, 2); return true;
    case 41: s.width.evaluate(v, 2); return true;
    case 106: s.list_marker_size.evaluate(v, 2); return true;
    case 113: s.outline_width.evaluate(v, 2); return true;
    case 115: s.outline_offset.evaluate(v, 2); return true;
    case 120: s.left.evaluate(v, 2); return true;
    case 121: s.right.evaluate(v, 2); return true;
    case 122: s.top.evaluate(v, 2); return true;
    case 123: s.bottom.evaluate(v, 2); return true;
    case 130: s.outline_shift_x.evaluate(v, 2); return true;
    case 131: s.outline_shift_y.evaluate(v, 2); return true;
    // A bare number is a factor: 1.5 is 150%.
    case 16: s.line_height.evaluate(v, 3); return true;
    // A bare number is kept as a number.
    case 159: s.stroke_width.evaluate(v, 0); return true;
    case 23: fresh_length(s.text_indent, v, 0); return true;
    case 36: fresh_length(s.min_height, v, 0); return true;
    case 37: fresh_length(s.min_width, v, 0); return true;
    case 38: fresh_length(s.max_height, v, 0); return true;
    case 39: fresh_length(s.max_width, v, 0); return true;
    case 126: fresh_length(s.border_spacing_x, v, 0); return true;
    case 127: fresh_length(s.border_spacing_y, v, 0); return true;
    case 148: fresh_length(s.transform_origin_x, v, 0); return true;
    case 149: fresh_length(s.transform_origin_y, v, 0); return true;
    case 164: fresh_length(s.stroke_dashoffset, v, 0); return true;

    case 31: s.tab_size = integer_of(v); return true;
    case 118: s.z_index = integer_of(v); return true;

    case 128: s.opacity = opacity_of(v); return true;
    case 156: s.fill_opacity = opacity_of(v); return true;
    case 165:
    case 167: s.stroke_opacity = opacity_of(v); return true;

    case 162:
      s.stroke_miterlimit = v.is_undefined() || v.is_null() ? float_unset : float(v.get_double());
      return true;

    case 124: s.content = value_pool_intern(v); return true;

    case 13: font_weight_keyword(v, s.font_weight); return true;

    // Image positions, sizes and frames of the background and foreground.
    case 53: {
      tool::slice<tool::value> rest = values;
      parse_position(s.background.position, rest);
      return true;
    }
    case 181: {
      tool::slice<tool::value> rest = values;
      parse_position(s.foreground.position, rest);
      return true;
    }
    case 55: parse_position_component(s.background.position[0], v); return true;
    case 54: parse_position_component(s.background.position[1], v); return true;
    case 56: parse_position_component(s.background.position[2], v); return true;
    case 57: parse_position_component(s.background.position[3], v); return true;
    case 183: parse_position_component(s.foreground.position[0], v); return true;
    case 182: parse_position_component(s.foreground.position[1], v); return true;
    case 184: parse_position_component(s.foreground.position[2], v); return true;
    case 185: parse_position_component(s.foreground.position[3], v); return true;
    case 64:
    case 65:
    case 66:
    case 187:
    case 188:
    case 189: {
      image_layer& layer = id < 100 ? s.background : s.foreground;
      const int which = id < 100 ? id - 64 : id - 187;  // 0 both, 1 width, 2 height
      tool::slice<tool::value> rest = values;
      length_value discarded;
      if (which == 0) parse_image_size(layer.size[0], layer.size[1], rest);
      if (which == 1) parse_image_size(layer.size[0], discarded, rest);
      if (which == 2) parse_image_size(layer.size[1], discarded, rest);
      return true;
    }
    case 68: parse_image_frame(s.background.image_frame, v); return true;
    case 191: parse_image_frame(s.foreground.image_frame, v); return true;
    case 58: {
      tool::slice<tool::value> rest = values;
      parse_background_repeat(s.background.repeat, rest);
      return true;
    }
    case 186: {
      tool::slice<tool::value> rest = values;
      parse_background_repeat(s.foreground.repeat, rest);
      return true;
    }

    // Overflow writes both axes and both scroll manners.
    case 108: {
      int32_t overflow = s.overflow_x;
      tool::value manner = s.scroll_manner_x;
      parse_overflow(overflow, manner, values);
      s.overflow_x = s.overflow_y = overflow;
      s.scroll_manner_x = manner;
      s.scroll_manner_y = manner;
      return true;
    }
    case 109: parse_overflow(s.overflow_x, s.scroll_manner_x, values); return true;
    case 110: parse_overflow(s.overflow_y, s.scroll_manner_y, values); return true;
    case 173:
      if (parse_scroll_manner(s.scroll_manner_x, v)) s.scroll_manner_y = s.scroll_manner_x;
      return true;
    case 174: parse_scroll_manner(s.scroll_manner_x, v); return true;
    case 175: parse_scroll_manner(s.scroll_manner_y, v); return true;

    // Corner radii: corners 0 top-left, 1 top-right, 2 bottom-right, 3 bottom-left.
    case 132: parse_border_radius(s, values); return true;
    case 136: parse_corner_radius(s, 0, values); return true;
    case 133: parse_corner_radius(s, 1, values); return true;
    case 134: parse_corner_radius(s, 2, values); return true;
    case 135: parse_corner_radius(s, 3, values); return true;
    case 143: parse_corner_radius_axis(s, 0, 0, values); return true;
    case 144: parse_corner_radius_axis(s, 0, 1, values); return true;
    case 137: parse_corner_radius_axis(s, 1, 0, values); return true;
    case 138: parse_corner_radius_axis(s, 1, 1, values); return true;
    case 139: parse_corner_radius_axis(s, 2, 0, values); return true;
    case 140: parse_corner_radius_axis(s, 2, 1, values); return true;
    case 141: parse_corner_radius_axis(s, 3, 0, values); return true;
    case 142: parse_corner_radius_axis(s, 3, 1, values); return true;
    case 147: parse_transform_origin(s, values); return true;

    // Images and the shorthands that fill a layer, a border side, the outline or the list style.
    case 52: parse_image_value(d, s.background.image, v); return true;
    case 180: parse_image_value(d, s.foreground.image, v); return true;
    case 102: parse_image_value(d, s.list_style_image, v); return true;
    case 49: parse_background(d, s, values); return true;
    case 177: parse_foreground(d, s, values); return true;
    case 70: parse_border(s, values); return true;
    case 77: parse_border_side(s, 0, values); return true;
    case 86: parse_border_side(s, 1, values); return true;
    case 81: parse_border_side(s, 2, values); return true;
    case 71: parse_border_side(s, 3, values); return true;
    case 116: parse_outline(s, values); return true;
    case 101: parse_list_style(d, s, values); return true;

    // Filters keep the old list when an item is bad; a bad transformation drops the chain.
    case 145: parse_filter_list(s.filter, values); return true;
    case 146: parse_filter_list(s.backdrop_filter, values); return true;
    case 211: parse_image_transformation(s.background, values); return true;
    case 212: parse_image_transformation(s.foreground, values); return true;

    case 172: {
      // A fresh value: a keyword flow keeps no call of an earlier grid or columns flow.
      flow_value flow;
      flow.kind = s.flow;
      if (!parse_flow(flow, values)) return false;
      store_flow(s, flow);
      return true;
    }

    // Keyword-valued properties: each reader leaves its fields alone when it fails.
    case 4: parse_float(s.float_, v); return true;
    case 10: parse_font_variant(s.font_variant_ligatures, s.font_variant_caps, values); return true;
    case 18:
      parse_text_decoration(s.text_decoration_line, s.text_decoration_style, s.text_decoration_color,
                            s.text_decoration_thickness, values);
      return true;
    case 50: parse_attachment(s.background.attachment, v); return true;
    case 178: parse_attachment(s.foreground.attachment, v); return true;
    case 111: parse_cursor(d, s.cursor, values); return true;
    case 192: parse_cursor(d, s.foreground_image_cursor, values); return true;
    case 151: parse_page_break(s.page_break_before, v); return true;
    case 152: parse_page_break(s.page_break_after, v); return true;
    case 153: parse_page_break(s.page_break_inside, v); return true;
    case 221: parse_draggable(s.draggable, v); return true;
    case 222: parse_drop(s.drop, v); return true;
    case 243: parse_mapping(s.mapping, values); return true;
    case 244: parse_popup_position(s.popup_position[0], s.popup_position[1], values); return true;
    // A list that does not read replaces the old one with none.
    case 150: s.transform_list = transforms::parse(values); return true;

    default: break;
  }
  bool handled = false;
  bool result = apply_shorthand(d, sp, id, values, reference, handled);
  return handled && result;
}

}  // namespace html
