// The setter's branches that do more than hand one value to one reader: box shorthands by value
// count, fonts, colour groups, SVG paint, interned names, handler lists and animations.
#include <cmath>

#include "gool/application.h"
#include "gool/process_services.h"
#include "html/css/box_values.h"
#include "html/css/color_slot.h"
#include "html/css/font_face.h"
#include "html/css/gradient_values.h"
#include "html/css/image_values.h"
#include "html/css/keyword_table.h"
#include "html/css/property_ids.h"
#include "html/css/shadow_def.h"
#include "html/css/style.h"
#include "html/css/style_bag.h"
#include "html/css/style_setter.h"
#include "html/css/transition_def.h"
#include "tool/array_value.h"
#include "tool/function_value.h"
#include "tool/mul_div.h"
#include "tool/wildcard.h"

namespace html {

namespace {

const tool::value undefined_value;

bool is_none_marker(const tool::value& v) { return v.is_null() && v.units() == 0xAFEE; }
bool is_url(const tool::value& v) { return v.is_string() && v.units() == tool::value::string_url; }

// Four box edges (left, top, right, bottom) from one to four values, as CSS distributes them.
// With one value the first side is read and copied: always, or only when the read succeeded.
void box_edges(length_value (&edges)[4], tool::slice<tool::value> values, bool copy_always) {
  enum { left, top, right, bottom };
  switch (values.length) {
    case 1:
      if (edges[left].evaluate(values[0], 2) || copy_always) edges[top] = edges[right] = edges[bottom] = edges[left];
      return;
    case 2:
      edges[top].evaluate(values[0], 2), edges[bottom].evaluate(values[0], 2);
      edges[left].evaluate(values[1], 2), edges[right].evaluate(values[1], 2);
      return;
    case 3:
      edges[top].evaluate(values[0], 2);
      edges[left].evaluate(values[1], 2), edges[right].evaluate(values[1], 2);
      edges[bottom].evaluate(values[2], 2);
      return;
    case 4:
      edges[top].evaluate(values[0], 2), edges[right].evaluate(values[1], 2);
      edges[bottom].evaluate(values[2], 2), edges[left].evaluate(values[3], 2);
      return;
    default: return;
  }
}

// border-color: the same distribution; with one or two values copies only when every read did.
void border_colors(gool::color_v (&edges)[4], tool::slice<tool::value> values) {
  enum { left, top, right, bottom };
  switch (values.length) {
    case 1:
      if (parse_color_slot(edges[left], values[0])) edges[top] = edges[right] = edges[bottom] = edges[left];
      return;
    case 2:
      if (parse_color_slot(edges[top], values[0]) & parse_color_slot(edges[left], values[1]))
        edges[bottom] = edges[top], edges[right] = edges[left];
      return;
    case 3:
      parse_color_slot(edges[top], values[0]);
      parse_color_slot(edges[left], values[1]), parse_color_slot(edges[right], values[1]);
      parse_color_slot(edges[bottom], values[2]);
      return;
    case 4:
      parse_color_slot(edges[top], values[0]), parse_color_slot(edges[right], values[1]);
      parse_color_slot(edges[bottom], values[2]), parse_color_slot(edges[left], values[3]);
      return;
    default: return;
  }
}

// The default font of the application: family, size in whole dip, weight and italic flag.
struct default_font_info {
  tool::wstring family;
  int32_t size = 0;
  int32_t weight = 400;
  bool italic = false;
};
bool default_font(default_font_info& out) {
  gool::application* app = gool::process_application();
  if (!app) return false;
  tool::handle<gool::font> f = app->default_font();
  if (!f) return false;
  out.family = f->family();
  out.size = tool::round_i32(f->size);
  out.weight = f->weight;
  out.italic = f->italic != 0;
  return true;
}

void append_family(tool::wstring& family, const tool::value& v) {
  tool::value one = v;
  join_value_texts(tool::slice<tool::value>(&one, 1), family);
}

bool read_font_items(tool::slice<tool::value> values, style& s, tool::wstring& family, int depth);

// One item of the font shorthand; false when it made the whole font inherit (reading stops).
bool read_font_item(const tool::value& v, style& s, tool::wstring& family, int depth) {
  if (tool::value::is_inherit(v)) {
    family = tool::wstring(u"inherit");
    s.font_size = length_value::make_keyword(length_value::kw_inherit);
    s.line_height = length_value::make_keyword(length_value::kw_inherit);
    s.font_weight = s.font_style = int_inherit;
    return false;
  }
  if (tool::array_value* a = v.get_array()) {
    if (v.units() == 3) {
      s.font_size.evaluate(a->items.size() > 0 ? a->items[0] : undefined_value, 2);
      s.line_height.evaluate(a->items.size() > 1 ? a->items[1] : undefined_value, 3);
      return true;
    }
    if (depth >= 32) return true;
    tool::array<tool::value> items = a->items;
    return read_font_items(tool::slice<tool::value>(items.head(), items.size()), s, family, depth + 1);
  }
  if (v.is_length() && !s.font_size.is_set()) {
    s.font_size.evaluate(v, 2);
    return true;
  }
  int32_t word = 0;
  if (s.font_weight == int_unset && font_weight_keyword(v, word)) {
    s.font_weight = word;
    return true;
  }
  if (s.font_style == int_unset && font_style_from_value(v, word)) {
    s.font_style = word;
    return true;
  }
  if (v.is_string()) {
    default_font_info def;
    if (tool::like(v.get_chars(), u"system*") && default_font(def)) {
      s.font_size = length_value(def.size * 1000, length_value::dip);
      s.font_weight = def.weight;
      s.font_style = def.italic ? 1 : 0;
      s.font_rendering_mode = 1;
    }
    append_family(family, v);
  }
  return true;
}

bool read_font_items(tool::slice<tool::value> values, style& s, tool::wstring& family, int depth) {
  for (const tool::value& v : values)
    if (!read_font_item(v, s, family, depth)) return false;
  return true;
}

// A handler list's item added by name: an item of the same name is replaced when its parameters
// differ and dropped when they are equal; a new name is appended. A list another style shares is
// copied first.
void add_handler(style& s, const tool::string& name, const tool::string& url, const tool::value& params) {
  if (!s.aspects) s.aspects = new aspect_list;
  else if (s.aspects->ref_count() > 1) {
    tool::handle<aspect_list> copy(new aspect_list);
    for (const aspect_list::entry& e : s.aspects->entries) copy->entries.push(e);  // arrays share blocks
    s.aspects = copy;
  }
  aspect_list::entry item{name, url, params};
  for (aspect_list::entry& e : s.aspects->entries) {
    if (!(e.name == name)) continue;
    if (!(e.params == params)) e = item;
    return;
  }
  s.aspects->entries.push(item);
}

// The call's arguments as a parameter map.
tool::value call_params(const tool::value& v) {
  tool::handle<tool::function_value> map(new tool::function_value());
  if (tool::function_value* f = v.get_map()) map->params.assign(f->params);
  return tool::value::make_map(map);
}

// A name field from a string (interned) or the none marker ("none"); anything else leaves it.
void set_name(html::document* d, tool::string& field, const tool::value& v) {
  if (v.is_string()) field = intern_name(d, tool::string(v.get_chars()));
  else if (is_none_marker(v)) field = intern_name(d, tool::string("none"));
}

// An iteration count: "infinite" -3, an integer its value, else 0.
int32_t iteration_count(const tool::value& v) {
  if (v.is_string() && v.get_chars() == tool::wchars(u"infinite")) return -3;
  if (v.is_int()) return v.get_int();
  return 0;
}

void set_paint(html::document* d, gool::color_v& color, tool::string& reference, const tool::value& v) {
  if (parse_color_slot(color, v) || !is_url(v)) return;
  tool::wchars url = v.get_chars();
  size_t hash = url.length;
  for (size_t i = url.length; i > 0; --i)
    if (url[i - 1] == u'#') {
      hash = i;
      break;
    }
  reference = intern_name(d, tool::string(hash < url.length ? url.sub(hash, url.length - hash) : tool::wchars()));
}

}  // namespace

bool apply_shorthand(html::document* d, html::style* sp, int32_t id, tool::slice<tool::value> values,
                     html::style_bag* reference, bool& handled) {
  style& s = *sp;
  const tool::value& v = values[0];
  handled = true;
  switch (id) {
    case prop::font: {
      s.font_family = tool::wstring();
      s.font_size.clear();
      s.font_weight = s.font_style = int_unset;
      tool::wstring family;
      read_font_items(values, s, family, 0);
      if (family.length()) s.font_family = intern_name_nocase(d, family);
      default_font_info def;
      if ((!s.font_family.length() || !s.font_size.is_set()) && default_font(def)) {
        if (!s.font_family.length()) s.font_family = intern_name_nocase(d, def.family);
        if (!s.font_size.is_set()) s.font_size = length_value(def.size * 1000, length_value::dip);
      }
      return true;
    }
    case prop::font_family: {
      if (tool::value::is_inherit(v)) {
        s.font_family = tool::wstring(u"inherit");
        return true;
      }
      tool::wstring family;
      join_value_texts(values, family);
      s.font_family = intern_name_nocase(d, family);
      return true;
    }
    case prop::letter_spacing:
      if (v.is_string() && v.get_chars() == tool::wchars(u"normal")) s.letter_spacing = length_value(0, length_value::ppx);
      else s.letter_spacing.evaluate(v, 2);
      return true;
    case prop::text_selection:
      s.text_selection_color.from_value_css(v);
      if (values.length > 1) s.text_selection_background_color.from_value_css(values[1]);
      return true;
    case prop::zoom:
      if (v.is_length() && v.units() == length_value::percent) s.zoom = float(v.get_length_thousandths() / 100000.0);
      else if (v.is_int() || v.is_float()) s.zoom = float(v.get_double());
      return true;

    case prop::margin: box_edges(s.margin, values, false); return true;
    case prop::border_width: box_edges(s.border_widths, values, false); return true;
    case prop::padding: box_edges(s.padding, values, true); return true;
    case prop::hit_margin: box_edges(s.hit_margin, values, true); return true;
    case prop::border_color: border_colors(s.border_colors, values); return true;
    case prop::border_bottom_color: parse_color_slot(s.border_colors[3], v); return true;
    case prop::border_left_color: parse_color_slot(s.border_colors[0], v); return true;
    case prop::border_right_color: parse_color_slot(s.border_colors[2], v); return true;
    case prop::border_top_color: parse_color_slot(s.border_colors[1], v); return true;
    case prop::outline_color: parse_color_slot(s.outline_color, v); return true;
    case prop::border_style: {
      int32_t word = 0;
      if (keyword_from_value(keywords::border_style, v, word))
        for (int32_t& side : s.border_styles) side = word;
      return true;
    }
    case prop::size:
      s.width.clear(), s.height.clear();
      if (values.length == 1) {
        s.width.evaluate(v, 2);
        s.height = s.width;
      } else if (values.length == 2) {
        s.width.evaluate(v, 2);
        s.height.evaluate(values[1], 2);
      }
      return true;
    case prop::border_spacing:
      if (values.length >= 2) {
        s.border_spacing_x.evaluate(v, 2);
        s.border_spacing_y.evaluate(values[1], 2);
      } else {
        s.border_spacing_x.evaluate(v, 2);
        s.border_spacing_y = s.border_spacing_x;
      }
      return true;
    case prop::outline_shift:
      if (values.length == 1) {
        s.outline_shift_x.evaluate(v, 2);
        s.outline_shift_y = s.outline_shift_x;
      } else if (values.length == 2) {
        s.outline_shift_x.evaluate(v, 2);
        s.outline_shift_y.evaluate(values[1], 2);
      }
      return true;

    case prop::background_color:
      s.background_color.from_value_css(v);
      if (values.length == 4) {
        gool::color_v corners[4];  // kept alive while the gradient takes their words
        uint64_t c[4];
        for (int i = 0; i < 4; ++i) {
          corners[i].from_value_css(values[i]);
          c[i] = corners[i].word();
        }
        if (tool::handle<gradient> g = corner_gradient(c)) s.background_gradient = g;
      }
      return true;
    case prop::background_gradient:
    case prop::foreground_gradient: {
      tool::handle<gradient>& field = id == prop::background_gradient ? s.background_gradient : s.foreground_gradient;
      if (v.is_resource()) {
        auto* held = dynamic_cast<gradient*>(v.get_resource());
        if (held && held->kind() != gradient::null_kind) field = held;
        return true;
      }
      parse_gradient(field, v);
      return true;
    }

    case prop::fill: set_paint(d, s.fill_color, s.fill_reference, v); return true;
    case prop::stroke: set_paint(d, s.stroke_color, s.stroke_reference, v); return true;
    case prop::stroke_dasharray:
      if (v.is_int() || v.is_float() || v.is_currency()) s.stroke_dasharray = tool::value::make_array(values);
      else s.stroke_dasharray.clear();
      return true;

    case prop::text_shadow:
    case prop::box_shadow: {
      tool::handle<shadow_def>& list = id == prop::text_shadow ? s.text_shadow : s.box_shadow;
      list = nullptr;
      if (v.is_resource()) {
        if (auto* held = dynamic_cast<shadow_def*>(v.get_resource())) list = held;
        return true;
      }
      parse_shadow_list(list, values);
      // "text-shadow: none" must stop the parent's list, which a null list would inherit.
      if (id == 25 && !list && values.length == 1 && tool::value::is_none(values[0]))
        list = shadow_def::none_instance();
      return true;
    }

    case prop::behavior:
      if (v.is_string()) {
        tool::wstring joined;
        for (const tool::value& item : values) {
          if (joined.length()) joined += u" ";
          joined += value_text(item);
        }
        s.behavior = intern_name(d, tool::string(joined.view()));
      } else if (is_none_marker(v)) {
        s.behavior = intern_name(d, tool::string("none"));
      }
      return true;
    case prop::style_set: set_name(d, s.style_set_name, v); return true;
    case prop::style_set_base: set_name(d, s.style_set_base_name, v); return true;
    case prop::vertical_scrollbar: set_name(d, s.vertical_scrollbar, v); return true;
    case prop::horizontal_scrollbar: set_name(d, s.horizontal_scrollbar, v); return true;
    case prop::accept_drop: set_name(d, s.accept_drop, v); return true;
    case prop::prototype:
      if (v.is_string()) {
        s.prototype_url = tool::string();
        s.prototype_name = intern_name(d, tool::string(v.get_chars()));
        if (values.length > 1 && is_url(values[1])) s.prototype_url = intern_name(d, tool::string(values[1].get_chars()));
      } else if (is_none_marker(v)) {
        s.prototype_url = tool::string();
        s.prototype_name = intern_name(d, tool::string("none"));
      }
      return true;
    case prop::context_menu:
      if (is_none_marker(v)) {
        s.context_menu_selector = s.context_menu_url = intern_name(d, tool::string("none"));
      } else if (is_url(v)) {
        s.context_menu_url = intern_name(d, tool::string(v.get_chars()));
      } else if (v.is_string()) {
        s.context_menu_selector = intern_name(d, tool::string(v.get_chars()));
      }
      return true;
    case prop::role:
      if (values.length == 1 && is_none_marker(v)) s.role = tool::wstring();
      else s.role = intern_role(value_text(v));
      return true;
    case prop::aspect:
      for (size_t i = 0; i < values.length; ++i) {
        const tool::value& item = values[i];
        tool::string name;
        tool::value params;
        if (item.is_function()) {
          name = tool::string(item.get_map()->name.view());
          params = call_params(item);
        } else if (item.is_string()) {
          name = tool::string(item.get_chars());
        } else {
          continue;
        }
        tool::string url;
        if (i + 1 < values.length && is_url(values[i + 1])) url = tool::string(values[++i].get_chars());
        add_handler(s, name, url, params);
      }
      return true;

    case prop::transition: parse_transition(s, values); return true;
    case prop::transition_delay:
    case prop::transition_duration:
    case prop::transition_property:
    case prop::transition_timing_function: {
      transition_def& def = transition_def::writable(s.transitions);
      tool::value& slot = id == prop::transition_delay      ? def.delay
                          : id == prop::transition_duration ? def.duration
                          : id == prop::transition_property ? def.property
                                                            : def.timing_function;
      slot = values.length == 1 ? v : tool::value::make_array(values);
      return true;
    }

    case prop::animation: {
      s.animation_duration = s.animation_delay = time_unset;
      s.animation_iteration_count = 0;
      s.animation_timing_function = easing();
      s.animation_fill_mode = s.animation_direction = int_unset;
      int durations = 0;
      for (const tool::value& item : values) {
        int32_t count = iteration_count(item), ms = 0, word = 0;
        easing e;
        if (count != 0) {
          s.animation_iteration_count = uint32_t(count);
        } else if (duration_ms(item, ms)) {
          if (durations == 0) s.animation_duration = uint32_t(ms);
          else if (durations == 1) s.animation_delay = uint32_t(ms);
          ++durations;
        } else if (keyword_from_value(keywords::animation_fill_mode, item, word)) {
          s.animation_fill_mode = word;
        } else if (keyword_from_value(keywords::animation_direction, item, word)) {
          s.animation_direction = word;
        } else if (easing_by_name(item, e)) {
          s.animation_timing_function = e;
        } else if (item.is_string()) {
          s.animation_name = intern_name(d, tool::string(item.get_chars()));
          s.animation_source = reference;
        }
      }
      return true;
    }
    case prop::animation_name:
      s.animation_source = reference;
      s.animation_name = intern_name(d, value_to_narrow_string(v));
      return true;
    case prop::animation_duration:
    case prop::animation_delay: {
      int32_t ms = 0;
      uint32_t& field = id == prop::animation_duration ? s.animation_duration : s.animation_delay;
      field = duration_ms(v, ms) ? uint32_t(ms) : time_unset;
      return true;
    }
    case prop::animation_iteration_count: s.animation_iteration_count = uint32_t(iteration_count(v)); return true;
    case prop::animation_timing_function: {
      easing e;
      easing_by_name(v, e);
      s.animation_timing_function = e;
      return true;
    }

    default: handled = false; return false;
  }
}

}  // namespace html
