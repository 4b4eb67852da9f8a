// The property getter: one branch per readable property id, each turning the field back into
// the value form the setter reads.
#include "html/css/property_getter.h"

#include "html/css/flow_call.h"
#include "html/css/keyword_table.h"
#include "html/css/property_ids.h"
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
    case prop::font_size: return &s.font_size;
    case prop::letter_spacing: return &s.letter_spacing;
    case prop::line_height: return &s.line_height;
    case prop::text_decoration_thickness: return &s.text_decoration_thickness;
    case prop::text_indent: return &s.text_indent;
    case prop::min_height: return &s.min_height;
    case prop::min_width: return &s.min_width;
    case prop::max_height: return &s.max_height;
    case prop::max_width: return &s.max_width;
    case prop::height: return &s.height;
    case prop::width: return &s.width;
    case prop::background_position_left: return &s.background.position[0];
    case prop::background_position_top: return &s.background.position[1];
    case prop::background_position_right: return &s.background.position[2];
    case prop::background_position_bottom: return &s.background.position[3];
    case prop::background_width: return &s.background.size[0];
    case prop::background_height: return &s.background.size[1];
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
    case prop::list_marker_size: return &s.list_marker_size;
    case prop::outline_width: return &s.outline_width;
    case prop::outline_offset: return &s.outline_offset;
    case prop::left: return &s.left;
    case prop::right: return &s.right;
    case prop::top: return &s.top;
    case prop::bottom: return &s.bottom;
    case prop::border_spacing_x: return &s.border_spacing_x;
    case prop::border_spacing_y: return &s.border_spacing_y;
    case prop::outline_shift_x: return &s.outline_shift_x;
    case prop::outline_shift_y: return &s.outline_shift_y;
    // Corner axes: the radii array holds x and y per corner from the top-left clockwise.
    case prop::border_top_left_radius_x: return &s.border_radii[0];
    case prop::border_top_left_radius_y: return &s.border_radii[1];
    case prop::border_top_right_radius_x: return &s.border_radii[2];
    case prop::border_top_right_radius_y: return &s.border_radii[3];
    case prop::border_bottom_right_radius_x: return &s.border_radii[4];
    case prop::border_bottom_right_radius_y: return &s.border_radii[5];
    case prop::border_bottom_left_radius_x: return &s.border_radii[6];
    case prop::border_bottom_left_radius_y: return &s.border_radii[7];
    case prop::transform_origin_x: return &s.transform_origin_x;
    case prop::transform_origin_y: return &s.transform_origin_y;
    case prop::stroke_width: return &s.stroke_width;
    case prop::stroke_dashoffset: return &s.stroke_dashoffset;
    case prop::foreground_position_left: return &s.foreground.position[0];
    case prop::foreground_position_top: return &s.foreground.position[1];
    case prop::foreground_position_right: return &s.foreground.position[2];
    case prop::foreground_position_bottom: return &s.foreground.position[3];
    case prop::foreground_width: return &s.foreground.size[0];
    case prop::foreground_height: return &s.foreground.size[1];
    default: return nullptr;
  }
}

tool::value read(const style& s, int32_t id) {
  namespace kw = keywords;
  if (const length_value* l = length_field(s, id)) return l->to_value();
  switch (id) {
    case prop::direction: return keyword(kw::direction, s.direction);
    case prop::display: return keyword(kw::display, s.display);
    case prop::visibility: return keyword(kw::visibility, s.visibility);
    case prop::clear: return keyword(kw::clear, s.clear);
    case prop::font_style: return keyword(kw::font_style, s.font_style);
    case prop::font_variant_ligatures: return keyword(kw::font_variant_ligatures, s.font_variant_ligatures);
    case prop::font_rendering_mode: return keyword(kw::font_rendering_mode, s.font_rendering_mode);
    case prop::text_align: return keyword(kw::text_align, s.text_align);
    case prop::text_decoration_style: return keyword(kw::text_decoration_style, s.text_decoration_style);
    case prop::text_decoration_line: return keyword(kw::text_decoration, s.text_decoration_line);
    case prop::text_overflow: return keyword(kw::text_overflow, s.text_overflow);
    case prop::text_transform: return keyword(kw::text_transform, s.text_transform);
    case prop::white_space: return keyword(kw::white_space, s.white_space);
    case prop::word_wrap: return keyword(kw::overflow_wrap, s.word_wrap);
    case prop::word_break: return keyword(kw::word_break, s.word_break);
    case prop::box_sizing: return keyword(kw::box_sizing, s.box_sizing);
    case prop::clip_box: return keyword(kw::clip_box, s.clip_box);
    case prop::vertical_align: return keyword(kw::vertical_align, s.vertical_align);
    case prop::content_vertical_align: return keyword(kw::vertical_align, s.content_vertical_align);
    case prop::horizontal_align:
    case prop::content_horizontal_align: return keyword(kw::text_align, s.horizontal_align);
    case prop::background_attachment: return keyword(kw::image_attachment, s.background.attachment);
    case prop::background_clip: return keyword(kw::clip, s.background.clip);
    case prop::border_left_style: return keyword(kw::border_style, s.border_styles[0]);
    case prop::border_top_style: return keyword(kw::border_style, s.border_styles[1]);
    case prop::border_right_style: return keyword(kw::border_style, s.border_styles[2]);
    case prop::border_bottom_style: return keyword(kw::border_style, s.border_styles[3]);
    case prop::border_collapse: return keyword(kw::border_collapse, s.border_collapse);
    case prop::list_style_position: return keyword(kw::list_style_position, s.list_style_position);
    case prop::list_style_type: return keyword(kw::list_style_type, s.list_style_type);
    case prop::list_marker_style: return keyword(kw::border_style, s.list_marker_style);
    case prop::overflow_x: return keyword(kw::overflow, s.overflow_x);
    case prop::overflow_y: return keyword(kw::overflow, s.overflow_y);
    case prop::outline_style: return keyword(kw::border_style, s.outline_style);
    case prop::image_rendering: return keyword(kw::image_rendering_mode, s.image_rendering);
    case prop::position: return keyword(kw::position, s.position);
    case prop::fill_rule: return keyword(kw::fill_rule, s.fill_rule);
    case prop::stroke_linecap: return keyword(kw::stroke_linecap, s.stroke_linecap);
    case prop::stroke_linejoin: return keyword(kw::stroke_linejoin, s.stroke_linejoin);
    case prop::foreground_attachment: return keyword(kw::image_attachment, s.foreground.attachment);
    case prop::foreground_clip: return keyword(kw::clip, s.foreground.clip);
    case prop::animation_direction: return keyword(kw::animation_direction, s.animation_direction);
    case prop::animation_fill_mode: return keyword(kw::animation_fill_mode, s.animation_fill_mode);
    case prop::animation_play_state: return keyword(kw::animation_play_state, s.animation_play_state);
    case prop::appearance: return keyword(kw::appearance, s.appearance_code);

    case prop::background_repeat: return background_repeat_to_value(s.background.repeat);
    case prop::foreground_repeat: return background_repeat_to_value(s.foreground.repeat);
    case prop::flow:
      if (s.flow == int_unset) return tool::value();
      if (const flow_call* f = flow_call::of(s.flow_parameters); f && f->call)
        return tool::value::make_function(f->call);
      return flow_to_value(s.flow);

    case prop::color: return s.color.to_value();
    case prop::text_decoration_color: return s.text_decoration_color.to_value();
    case prop::text_selection_color: return s.text_selection_color.to_value();
    case prop::text_selection_background_color: return s.text_selection_background_color.to_value();
    case prop::text_selection_caret_color: return s.text_selection_caret_color.to_value();
    case prop::background_color: return s.background_color.to_value();
    case prop::border_left_color: return s.border_colors[0].to_value();
    case prop::border_top_color: return s.border_colors[1].to_value();
    case prop::border_right_color: return s.border_colors[2].to_value();
    case prop::border_bottom_color: return s.border_colors[3].to_value();
    case prop::list_marker_color: return s.list_marker_color.to_value();
    case prop::outline_color: return s.outline_color.to_value();
    case prop::fill: return s.fill_color.to_value();
    case prop::stroke:
    case prop::stop_color: return s.stroke_color.to_value();
    case prop::foreground_color: return s.foreground_color.to_value();

    case prop::font_weight: return integer(s.font_weight);
    case prop::tab_size: return integer(s.tab_size);
    case prop::background_image_frame: return integer(s.background.image_frame);
    case prop::z_index: return integer(s.z_index);
    case prop::page_break_before: return integer(s.page_break_before);
    case prop::page_break_after: return integer(s.page_break_after);
    case prop::page_break_inside: return integer(s.page_break_inside);
    case prop::foreground_image_frame: return integer(s.foreground.image_frame);
    case prop::animation_duration:
      return s.animation_duration == time_unset ? tool::value() : tool::value(int32_t(s.animation_duration));
    case prop::animation_delay:
      return s.animation_delay == time_unset ? tool::value() : tool::value(int32_t(s.animation_delay));
    case prop::animation_iteration_count:
      return s.animation_iteration_count == 0 ? tool::value() : tool::value(int32_t(s.animation_iteration_count));

    case prop::opacity: return opacity(s.opacity);
    case prop::fill_opacity: return opacity(s.fill_opacity);
    case prop::stroke_opacity:
    case prop::stop_opacity: return opacity(s.stroke_opacity);
    case prop::stroke_miterlimit: return real(s.stroke_miterlimit);
    case prop::zoom: return real(s.zoom);

    case prop::float_: return s.float_;
    case prop::content: return s.content;
    case prop::stroke_dasharray: return s.stroke_dasharray;
    case prop::scroll_manner_x: return s.scroll_manner_x;
    case prop::scroll_manner_y: return s.scroll_manner_y;

    case prop::font_family: return tool::value(s.font_family);
    case prop::behavior: return string_to_value(s.behavior, 0);
    case prop::vertical_scrollbar: return string_to_value(s.vertical_scrollbar, 0);
    case prop::horizontal_scrollbar: return string_to_value(s.horizontal_scrollbar, 0);
    case prop::style_set: return string_to_value(s.style_set_name, 0);
    case prop::role: return s.role.length() ? tool::value(s.role) : tool::value();
    case prop::animation_name: return name_value(s.animation_name);
    case prop::accept_drop: return string_to_value(s.accept_drop, tool::value::string_selector);

    case prop::background_image: return image(s.background.image);
    case prop::list_style_image: return image(s.list_style_image);
    case prop::foreground_image: return image(s.foreground.image);

    case prop::cursor: return cursor_value(s.cursor);
    case prop::foreground_image_cursor: return cursor_value(s.foreground_image_cursor);

    case prop::prototype:
      if (!s.prototype_name.length()) return tool::value();
      return array_of({tool::value(tool::wstring(s.prototype_name.view())),
                       tool::value(tool::wstring(s.prototype_url.view()), tool::value::string_url)});
    case prop::context_menu:
      if (s.context_menu_url.length()) return string_to_value(s.context_menu_url, tool::value::string_url);
      return string_to_value(s.context_menu_selector, tool::value::string_selector);
    case prop::text_shadow: return shadows_to_value(s.text_shadow);
    case prop::box_shadow: return shadows_to_value(s.box_shadow);
    case prop::hit_margin:
      if (!s.hit_margin[0].is_set()) return tool::value();
      // Top, right, bottom, left: the order in which the setter reads four values.
      return array_of({s.hit_margin[1].to_value(), s.hit_margin[2].to_value(), s.hit_margin[3].to_value(),
                       s.hit_margin[0].to_value()});
    case prop::popup_position:
      if (s.popup_position[0] == int_unset) return tool::value();
      return array_of({tool::value(s.popup_position[0]), integer(s.popup_position[1])});
    case prop::aspect: return handlers(s.aspects);
    case prop::transform: return s.transform_list ? s.transform_list->to_value() : tool::value();
    case prop::transition_delay: return s.transitions ? s.transitions->delay : tool::value();
    case prop::transition_duration: return s.transitions ? s.transitions->duration : tool::value();
    case prop::transition_property: return s.transitions ? s.transitions->property : tool::value();
    case prop::transition_timing_function: return s.transitions ? s.transitions->timing_function : tool::value();
    case prop::background_gradient: return s.background_gradient ? s.background_gradient->to_value() : tool::value();
    case prop::foreground_gradient: return s.foreground_gradient ? s.foreground_gradient->to_value() : tool::value();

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
  constexpr uint32_t marker_none = 0xAFEE;
  if (list == shadow_def::none_instance()) return tool::value::make_null(marker_none);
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
