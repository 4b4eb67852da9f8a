// Image references and the layer, border, outline and list-style shorthands.
#include "html/css/image_values.h"

#include "html/css/box_values.h"
#include "html/css/gradient_values.h"
#include "html/css/keyword_table.h"
#include "html/css/repeat_values.h"
#include "html/css/style.h"
#include "html/dom/document.h"
#include "tool/function_value.h"
#include "tool/wildcard.h"

namespace html {

namespace {

bool take_url(html::document* d, image_ref& ref, tool::wchars text) {
  tool::string url(text);  // 8-bit text: UTF-8
  ref = d->image(url);
  return true;
}

// A keyword of the table, from a string, an enumeration value or the "none" marker only.
bool keyword_of(const keyword_table& table, const tool::value& v, int32_t& out) {
  // "none" arrives from the value reader as its own marker, not as a word.
  if (!v.is_string() && !v.is_enum() && !tool::value::is_none(v)) return false;
  return keyword_from_value(table, v, out);
}

void reset_layer(image_layer& layer, gool::color_v& colour, tool::handle<gradient>& g) {
  layer.image.clear();
  layer.attachment = 0;
  colour.assign(gool::color_v::transparent);
  for (length_value& p : layer.position) p = length_value::make_keyword(length_value::kw_auto);
  layer.repeat = 1;
  for (length_value& z : layer.size) z = length_value::make_keyword(length_value::kw_auto);
  g = null_gradient::instance();
}

// A position or repeat word from the front of the list; the layer changes only when one was read.
bool read_position(image_layer& layer, tool::slice<tool::value>& rest) {
  length_value offsets[4];
  for (int i = 0; i < 4; ++i) offsets[i] = layer.position[i];
  if (!parse_position(offsets, rest)) return false;
  for (int i = 0; i < 4; ++i) layer.position[i] = std::move(offsets[i]);
  return true;
}
bool read_repeat(image_layer& layer, tool::slice<tool::value>& rest) {
  int32_t word = layer.repeat;
  if (!parse_background_repeat(word, rest)) return false;
  layer.repeat = word;
  return true;
}

// The loop of the background and foreground shorthands; answers the colours read (up to four).
int read_layer(html::document* d, image_layer& layer, gool::color_v& layer_colour, tool::handle<gradient>& g,
               tool::slice<tool::value> rest, bool every_colour, uint64_t (&colours)[4]) {
  int n = 0;
  while (rest.length) {
    const tool::value& v = rest[0];
    int32_t attachment;
    if (parse_image_value(d, layer.image, v)) {
      rest.advance(1);
    } else if (keyword_of(keywords::image_attachment, v, attachment)) {
      layer.attachment = attachment;
      rest.advance(1);
    } else if (parse_gradient(g, v)) {
      rest.advance(1);
    } else if (v.is_color() && (every_colour || n < 4)) {
      gool::color_v c;
      c.from_value_css(v);
      if (every_colour || n == 0) layer_colour = c;
      if (n < 4) colours[n] = c.word();
      ++n;
      rest.advance(1);
    } else if (read_position(layer, rest)) {
    } else if (read_repeat(layer, rest)) {
    } else {
      break;
    }
  }
  return n;
}

}  // namespace

bool parse_image_value(html::document* d, image_ref& ref, const tool::value& v) {
  if (tool::value::is_none(v)) {
    ref.clear();
    return true;
  }
  if (!d) return false;
  if (v.is_string() && v.units() == tool::value::string_url) return take_url(d, ref, v.get_chars());
  if (v.is_function()) {
    const tool::function_value* f = v.get_map();
    size_t n = f->params.size();
    if (f->name.view() == tool::wchars(u"image-map") && (n == 1 || n == 2)) {
      tool::wstring map = f->params.value_at(0).to_string();
      tool::wstring cell = n == 2 ? f->params.value_at(1).to_string() : tool::wstring();
      ref = d->image_map_cell(map.view(), cell.view());
      return true;
    }
    if (f->name.view() == tool::wchars(u"url") && n == 1) {
      tool::wstring text = f->params.value_at(0).to_string();
      return take_url(d, ref, text.view());
    }
    return false;
  }
  if (v.is_string()) {
    tool::wchars text = v.get_chars();
    if (tool::like(text, u"url(*)")) return take_url(d, ref, tool::wchars(text.start + 4, text.length - 5));
  }
  return false;
}

tool::handle<gradient> corner_gradient(const uint64_t (&c)[4]) {
  tool::handle<linear_gradient> g(new linear_gradient);
  g->start.x.set_percent(0);
  g->start.y.set_percent(0);
  if (c[0] == c[1] && c[2] == c[3]) {
    g->end.x.set_percent(0);
    g->end.y.set_percent(100);
    g->add_stop(0, c[0]);
    g->add_stop(1, c[2]);
  } else if (c[0] == c[3] && c[1] == c[2]) {
    g->end.x.set_percent(100);
    g->end.y.set_percent(0);
    g->add_stop(0, c[0]);
    g->add_stop(1, c[1]);
  } else {
    return nullptr;
  }
  return g.ptr();
}

void parse_background(html::document* d, style& s, tool::slice<tool::value> values) {
  reset_layer(s.background, s.background_color, s.background_gradient);
  uint64_t c[4] = {0, 0, 0, 0};
  if (read_layer(d, s.background, s.background_color, s.background_gradient, values, false, c) != 4) return;
  if (tool::handle<gradient> g = corner_gradient(c)) s.background_gradient = g;
}

void parse_foreground(html::document* d, style& s, tool::slice<tool::value> values) {
  reset_layer(s.foreground, s.foreground_color, s.foreground_gradient);
  uint64_t c[4] = {0, 0, 0, 0};
  read_layer(d, s.foreground, s.foreground_color, s.foreground_gradient, values, true, c);
}

void parse_border_side(style& s, int side, tool::slice<tool::value> values) {
  if (side < 0 || side > 3) return;
  if (values.length == 1 && tool::value::is_inherit(values[0])) {
    s.border_styles[side] = int_inherit;
    s.border_widths[side] = length_value::make_keyword(length_value::kw_inherit);
    s.border_colors[side].assign(gool::color_v::inherit);
    return;
  }
  for (const tool::value& v : values) {
    int32_t style_word;
    length_value width;
    if (keyword_of(keywords::border_style, v, style_word)) {
      s.border_styles[side] = style_word;
    } else if (!v.is_color() && width.evaluate(v, 2)) {
      s.border_widths[side] = std::move(width);
    } else if (v.is_color()) {
      s.border_colors[side].from_value_css(v);
    }
  }
}

void parse_border(style& s, tool::slice<tool::value> values) {
  parse_border_side(s, 0, values);
  for (int side = 1; side < 4; ++side) {
    s.border_styles[side] = s.border_styles[0];
    s.border_widths[side] = s.border_widths[0];
    s.border_colors[side] = s.border_colors[0];
  }
}

void parse_outline(style& s, tool::slice<tool::value> values) {
  bool width_read = false;
  for (const tool::value& v : values) {
    int32_t style_word;
    length_value l;
    if (keyword_of(keywords::border_style, v, style_word)) {
      s.outline_style = style_word;
    } else if (!v.is_color() && l.evaluate(v, 0)) {
      (width_read ? s.outline_offset : s.outline_width) = std::move(l);
      width_read = true;
    } else if (v.is_color()) {
      s.outline_color.from_value_css(v);
    }
  }
}

void parse_list_style(html::document* d, style& s, tool::slice<tool::value> values) {
  for (const tool::value& v : values) {
    int32_t word;
    if (tool::value::is_none(v))
      s.list_style_type = 0;
    else if (parse_image_value(d, s.list_style_image, v)) {
    } else if (keyword_of(keywords::list_style_position, v, word))
      s.list_style_position = word;
    else if (keyword_of(keywords::list_style_type, v, word))
      s.list_style_type = word;
  }
}

}  // namespace html
