// The property getter: one branch per readable property id, each turning the field back into
// the value form the setter reads.
#include "html/css/property_getter.h"

#include "html/css/flow_call.h"
#include "html/css/keyword_table.h"
#include "html/css/property_registry.h"
#include "html/css/repeat_values.h"
#include "html/css/shadow_def.h"
#include "html/css/style.h"
#include "html/dom/attribute_names.h"

namespace html {

namespace {

tool::value keyword(const keyword_table& table, int32_t field) { return keyword_to_value(table, field); }

tool::value integer(int32_t field) { return field == int_unset ? tool::value() : tool::value(field); }

tool::value opacity(uint32_t byte) {
  if (byte == 0xFFFFFFFFu) return tool::value();
  if (byte == 0xFFFFFFFEu) return tool::value::make_null(0xFFFF);
  return tool::value(double(float(byte) / 255.0f));
}

tool::value real(float f) { return f == float_unset ? tool::value() : tool::value(double(f)); }

tool::value image(const image_ref& ref) {
  if (!ref.rec || !ref.rec->url.length()) return tool::value();
  return tool::value(tool::wstring(ref.rec->url.view()), tool::value::string_url);
}

tool::value name_value(const tool::string& text) {
  if (!text.length()) return tool::value();
  return tool::value(tool::wstring(text.view()), tool::value::string_symbol);
}

// The standard cursors by name, the inherit cursor as the inherit marker, the others by URL.
tool::value cursor_value(const gool::cursor* c) {
  static const char16_t* const names[16] = {
      u"default", u"text",     u"wait",     u"crosshair", u"uparrow", u"nw-resize", u"ne-resize", u"w-resize",
      u"n-resize", u"move", u"no", u"starting", u"help", u"pointer", u"drag-copy", u"drag-move"};
  if (!c) return tool::value();
  if (c == gool::cursor::inherit()) return tool::value::make_null(0xFFFF);
  if (c->stock_index >= 0 && c->stock_index < 16) return tool::value(names[c->stock_index], tool::value::string_symbol);
  if (!c->url.length()) return tool::value();
  return tool::value(tool::wstring(c->url.view()), tool::value::string_url);
}

tool::value array_of(std::initializer_list<tool::value> items) {
  tool::value a = tool::value::make_array(0);
  for (const tool::value& v : items) a.push(v);
  return a;
}

tool::value handlers(const aspect_list* list) {
  if (!list) return tool::value();
  tool::value a = tool::value::make_array(0);
  for (const aspect_list::entry& e : list->entries)
    a.push(array_of({tool::value(tool::wstring(e.name.view()), tool::value::string_symbol),
                     tool::value(tool::wstring(e.text.view()), tool::value::string_url)}));
  return a;
}

// Lengths by property id; null for the ids that are not plain lengths.
const length_value* length_field(const style& s, int32_t id) {
  switch (id) {
    case 8: return &s.font_size;
    case 15: return &s.letter_spacing;
    case 16: return &s.line_height;
    case 22: return &s.text_decoration_thickness;
    case 23: return &s.text_indent;
    case 36: return &s.min_height;
    case 37: return &s.min_width;
    case 38: return &s.max_height;
    case 39: return &s.max_width;
    case 40: return &s.height;
    case 41: return &s.width;
    case 55: return &s.background.position[0];
    case 54: return &s.background.position[1];
    case 56: return &s.background.position[2];
    case 57: return &s.background.position[3];
    case 65: return &s.background.size[0];
    case 66: return &s.background.size[1];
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
    case 106: return &s.list_marker_size;
    case 113: return &s.outline_width;
    case 115: return &s.outline_offset;
    case 120: return &s.left;
    case 121: return &s.right;
    case 122: return &s.top;
    case 123: return &s.bottom;
    case 126: return &s.border_spacing_x;
    case 127: return &s.border_spacing_y;
    case 130: return &s.outline_shift_x;
    case 131: return &s.outline_shift_y;
    // Corner axes: the radii array holds x and y per corner from the top-left clockwise.
    case 143: return &s.border_radii[0];
    case 144: return &s.border_radii[1];
    case 137: return &s.border_radii[2];
    case 138: return &s.border_radii[3];
    case 139: return &s.border_radii[4];
    case 140: return &s.border_radii[5];
    case 141: return &s.border_radii[6];
    case 142: return &s.border_radii[7];
    case 148: return &s.transform_origin_x;
    case 149: return &s.transform_origin_y;
    case 159: return &s.stroke_width;
    case 164: return &s.stroke_dashoffset;
    case 183: return &s.foreground.position[0];
    case 182: return &s.foreground.position[1];
    case 184: return &s.foreground.position[2];
    case 185: return &s.foreground.position[3];
    case 188: return &s.foreground.size[0];
    case 189: return &s.foreground.size[1];
    default: return nullptr;
  }
}

tool::value read(const style& s, int32_t id) {
  namespace kw = keywords;
  if (const length_value* l = length_field(s, id)) return l->to_value();
  switch (id) {
    case 0: return keyword(kw::direction, s.direction);
    case 1: return keyword(kw::display, s.display);
    case 2: return keyword(kw::visibility, s.visibility);
    case 3: return keyword(kw::clear, s.clear);
    case 9: return keyword(kw::font_style, s.font_style);
    case 11: return keyword(kw::font_variant_ligatures, s.font_variant_ligatures);
    case 14: return keyword(kw::font_rendering_mode, s.font_rendering_mode);
    case 17: return keyword(kw::text_align, s.text_align);
    case 19: return keyword(kw::text_decoration_style, s.text_decoration_style);
    case 20: return keyword(kw::text_decoration, s.text_decoration_line);
    case 24: return keyword(kw::text_overflow, s.text_overflow);
    case 26: return keyword(kw::text_transform, s.text_transform);
    case 27: return keyword(kw::white_space, s.white_space);
    case 29: return keyword(kw::overflow_wrap, s.word_wrap);
    case 30: return keyword(kw::word_break, s.word_break);
    case 43: return keyword(kw::box_sizing, s.box_sizing);
    case 44: return keyword(kw::clip_box, s.clip_box);
    case 45: return keyword(kw::vertical_align, s.vertical_align);
    case 46: return keyword(kw::vertical_align, s.content_vertical_align);
    case 47:
    case 48: return keyword(kw::text_align, s.horizontal_align);
    case 50: return keyword(kw::image_attachment, s.background.attachment);
    case 67: return keyword(kw::clip, s.background.clip);
    case 79: return keyword(kw::border_style, s.border_styles[0]);
    case 88: return keyword(kw::border_style, s.border_styles[1]);
    case 83: return keyword(kw::border_style, s.border_styles[2]);
    case 73: return keyword(kw::border_style, s.border_styles[3]);
    case 75: return keyword(kw::border_collapse, s.border_collapse);
    case 103: return keyword(kw::list_style_position, s.list_style_position);
    case 104: return keyword(kw::list_style_type, s.list_style_type);
    case 107: return keyword(kw::border_style, s.list_marker_style);
    case 109: return keyword(kw::overflow, s.overflow_x);
    case 110: return keyword(kw::overflow, s.overflow_y);
    case 114: return keyword(kw::border_style, s.outline_style);
    case 117: return keyword(kw::image_rendering_mode, s.image_rendering);
    case 119: return keyword(kw::position, s.position);
    case 157: return keyword(kw::fill_rule, s.fill_rule);
    case 160: return keyword(kw::stroke_linecap, s.stroke_linecap);
    case 161: return keyword(kw::stroke_linejoin, s.stroke_linejoin);
    case 178: return keyword(kw::image_attachment, s.foreground.attachment);
    case 190: return keyword(kw::clip, s.foreground.clip);
    case 205: return keyword(kw::animation_direction, s.animation_direction);
    case 207: return keyword(kw::animation_fill_mode, s.animation_fill_mode);
    case 208: return keyword(kw::animation_play_state, s.animation_play_state);
    case 218: return keyword(kw::appearance, s.appearance_code);

    case 58: return background_repeat_to_value(s.background.repeat);
    case 186: return background_repeat_to_value(s.foreground.repeat);
    case 172:
      if (s.flow == int_unset) return tool::value();
      if (const flow_call* f = flow_call::of(s.flow_parameters); f && f->call)
        return tool::value::make_function(f->call);
      return flow_to_value(s.flow);

    case 5: return s.color.to_value();
    case 21: return s.text_decoration_color.to_value();
    case 32: return s.text_selection_color.to_value();
    case 33: return s.text_selection_background_color.to_value();
    case 34: return s.text_selection_caret_color.to_value();
    case 51: return s.background_color.to_value();
    case 78: return s.border_colors[0].to_value();
    case 87: return s.border_colors[1].to_value();
    case 82: return s.border_colors[2].to_value();
    case 72: return s.border_colors[3].to_value();
    case 105: return s.list_marker_color.to_value();
    case 112: return s.outline_color.to_value();
    case 155: return s.fill_color.to_value();
    case 158:
    case 166: return s.stroke_color.to_value();
    case 179: return s.foreground_color.to_value();

    case 13: return integer(s.font_weight);
    case 31: return integer(s.tab_size);
    case 68: return integer(s.background.image_frame);
    case 118: return integer(s.z_index);
    case 151: return integer(s.page_break_before);
    case 152: return integer(s.page_break_after);
    case 153: return integer(s.page_break_inside);
    case 191: return integer(s.foreground.image_frame);
    case 202: return s.animation_duration == time_unset ? tool::value() : tool::value(int32_t(s.animation_duration));
    case 203: return s.animation_delay == time_unset ? tool::value() : tool::value(int32_t(s.animation_delay));
    case 204: return s.animation_iteration_count == 0 ? tool::value() : tool::value(int32_t(s.animation_iteration_count));

    case 128: return opacity(s.opacity);
    case 156: return opacity(s.fill_opacity);
    case 165:
    case 167: return opacity(s.stroke_opacity);
    case 162: return real(s.stroke_miterlimit);
    case 247: return real(s.zoom);

    case 4: return s.float_;
    case 124: return s.content;
    case 163: return s.stroke_dasharray;
    case 174: return s.scroll_manner_x;
    case 175: return s.scroll_manner_y;

    case 7: return tool::value(s.font_family);
    case 176: return string_to_value(s.behavior, 0);
    case 213: return string_to_value(s.vertical_scrollbar, 0);
    case 214: return string_to_value(s.horizontal_scrollbar, 0);
    case 216: return string_to_value(s.style_set_name, 0);
    case 194: return s.role.length() ? tool::value(s.role) : tool::value();
    case 201: return name_value(s.animation_name);
    case 220: return string_to_value(s.accept_drop, tool::value::string_selector);

    case 52: return image(s.background.image);
    case 102: return image(s.list_style_image);
    case 180: return image(s.foreground.image);

    case 111: return cursor_value(s.cursor);
    case 192: return cursor_value(s.foreground_image_cursor);

    case 209:
      if (!s.prototype_name.length()) return tool::value();
      return array_of({tool::value(tool::wstring(s.prototype_name.view())),
                       tool::value(tool::wstring(s.prototype_url.view()), tool::value::string_url)});
    case 215:
      if (s.context_menu_url.length()) return string_to_value(s.context_menu_url, tool::value::string_url);
      return string_to_value(s.context_menu_selector, tool::value::string_selector);
    case 25: return shadows_to_value(s.text_shadow);
    case 154: return shadows_to_value(s.box_shadow);
    case 219:
      if (!s.hit_margin[0].is_set()) return tool::value();
      // Top, right, bottom, left: the order in which the setter reads four values.
      return array_of({s.hit_margin[1].to_value(), s.hit_margin[2].to_value(), s.hit_margin[3].to_value(),
                       s.hit_margin[0].to_value()});
    case 244:
      if (s.popup_position[0] == int_unset) return tool::value();
      return array_of({tool::value(s.popup_position[0]), integer(s.popup_position[1])});
    case 210: return handlers(s.aspects);
    case 150: return s.transform_list ? s.transform_list->to_value() : tool::value();
    case 196: return s.transitions ? s.transitions->delay : tool::value();
    case 197: return s.transitions ? s.transitions->duration : tool::value();
    case 198: return s.transitions ? s.transitions->property : tool::value();
    case 199: return s.transitions ? s.transitions->timing_function : tool::value();
    case 241: return s.background_gradient ? s.background_gradient->to_value() : tool::value();
    case 242: return s.foreground_gradient ? s.foreground_gradient->to_value() : tool::value();

    default: return tool::value();
  }
}

}  // namespace

tool::value flow_to_value(int32_t flow) { return keyword_to_value(keywords::flow, flow); }

tool::value string_to_value(const tool::string& text, uint32_t units) {
  if (!text.length()) return tool::value();
  return tool::value(tool::wstring(text.view()), units);
}

tool::value shadows_to_value(const shadow_def* list) {
  if (!list) return tool::value();
  tool::value all = tool::value::make_array(0);
  size_t count = 0;
  for (const shadow_def* sh = list; sh; sh = sh->next, ++count) {
    tool::value one = tool::value::make_array(0);
    if (sh->kind == 1) one.push(tool::value(u"inset", tool::value::string_symbol));
    one.push(sh->x.to_value());
    one.push(sh->y.to_value());
    one.push(sh->blur.to_value());
    if (sh->spread.is_set()) one.push(sh->spread.to_value());
    all.push(one);
  }
  return count == 1 ? all.get_item(size_t(0)) : all;
}

tool::value& property_getter(const style& s, tool::value& out, int32_t id) {
  out = read(s, id);
  return out;
}

tool::value get_property(const style& s, const tool::string& name) {
  if (!name.length()) return tool::value();
  if (name[0] == '-') {
    const tool::value* v = s.custom_properties.get(uint32_t(attribute_name_to_id(name.view())));
    return v ? *v : tool::value();
  }
  int32_t id = css_property_id(name.c_str());
  if (id < 0) return tool::value();
  tool::value out;
  return property_getter(s, out, id);
}

}  // namespace html
