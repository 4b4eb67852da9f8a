// Readers of keyword-valued properties: font variant, text decoration, float, attachment, page
// breaks, drag and drop, popup position, cursor and mapping.
#include "html/css/keyword_values.h"

#include <algorithm>

#include "html/css/font_face.h"
#include "html/css/keyword_table.h"
#include "html/dom/document.h"
#include "tool/function_value.h"
#include "tool/object_proxy.h"

namespace html {

namespace {

constexpr uint32_t marker_inherit = 0xFFFF;
constexpr uint64_t current_color_word = gool::color_v::special(3);

bool is_inherit_marker(const tool::value& v) { return v.is_null() && v.units() == marker_inherit; }

bool is_text(const tool::value& v, const char16_t* text) { return v.is_string() && v.get_chars() == tool::wchars(text); }

// The text a keyword is compared with: a string's own, or the word a marker was read from.
tool::wchars keyword_text(const tool::value& v) {
  if (v.is_string()) return v.get_chars();
  if (!v.is_null()) return {};
  switch (v.units()) {
    case 0xFFFF: return tool::wchars(u"inherit");
    case 0xAFEE: return tool::wchars(u"none");
    case 0xAFEF: return tool::wchars(u"auto");
    default: return {};
  }
}

// The value of the first row whose text equals the value's keyword text exactly.
struct text_row {
  const char16_t* text;
  int32_t value;
};
template <size_t N>
bool exact_lookup(const text_row (&rows)[N], const tool::value& v, int32_t& out) {
  tool::wchars t = keyword_text(v);
  for (const text_row& r : rows) {
    if (t == tool::wchars(r.text)) {
      out = r.value;
      return true;
    }
  }
  return false;
}

// A keyword of an enumeration from a string, an enumeration value or a marker; numbers are left
// to the callers' own rules.
bool enum_item(const keyword_table& table, const tool::value& v, int32_t& out) {
  if (!v.is_string() && !v.is_enum() && !v.is_null()) return false;
  return keyword_from_value(table, v, out);
}

}  // namespace

// ---- Font variant and text decoration

bool parse_font_variant(int32_t& ligatures, int32_t& caps, tool::slice<tool::value> values) {
  bool any = false;
  for (const tool::value& item : values) {
    int32_t v;
    if (keyword_from_value(keywords::font_variant_ligatures, item, v)) {
      if (v == 0) ligatures = 0;
      else if (ligatures == enum_unset) ligatures = v;
      else ligatures |= v;
      any = true;
    } else if (keyword_from_value(keywords::font_variant_caps, item, v)) {
      caps = v;
      any = true;
    }
  }
  return any;
}

bool parse_text_decoration(int32_t& line, int32_t& style, gool::color_v& color, length_value& thickness,
                           tool::slice<tool::value> values) {
  for (const tool::value& item : values) {
    int32_t v;
    if (enum_item(keywords::text_decoration, item, v)) {
      line = v;
    } else if (enum_item(keywords::text_decoration_style, item, v)) {
      style = v;
    } else if (is_text(item, u"currentcolor")) {
      color.assign(current_color_word);
    } else if (item.is_color()) {
      color.from_value_css(item);
    } else {
      length_value l;
      if (!l.evaluate(item, 2)) return false;
      thickness = std::move(l);
    }
  }
  if (style != enum_unset && line == enum_unset) line = 1;
  return true;
}

// ---- Float, attachment, page breaks, drag and drop

bool parse_float(tool::value& target, const tool::value& v) {
  if (tool::value::is_none(v)) {
    target = tool::value::make_enum(0, &keywords::float_side);
  } else if (is_inherit_marker(v)) {
    target = v;
  } else if (v.is_symbol()) {
    tool::wchars t = v.get_chars();
    if (t == tool::wchars(u"left")) target = tool::value::make_enum(1, &keywords::float_side);
    else if (t == tool::wchars(u"right")) target = tool::value::make_enum(2, &keywords::float_side);
    else return false;
  } else {
    target = v;
  }
  return true;
}

bool parse_attachment(int32_t& target, const tool::value& v) {
  static constexpr text_row rows[] = {{u"scroll", 0}, {u"fixed", 1}, {u"local", 2}};
  return exact_lookup(rows, v, target);
}

bool parse_page_break(int32_t& target, const tool::value& v) {
  length_value l;
  if (l.evaluate(v, 2) && l.unit() == length_value::percent) {
    target = std::clamp(l.number() / 1000, 0, 100);
    return true;
  }
  static constexpr text_row rows[] = {{u"auto", -1}, {u"always", 0}, {u"avoid", 100}};
  return exact_lookup(rows, v, target);
}

bool parse_draggable(int32_t& target, const tool::value& v) {
  if (tool::value::is_none(v)) {
    target = 0;
    return true;
  }
  if (tool::value::is_inherit(v)) {
    target = enum_inherit;
    return true;
  }
  static constexpr text_row rows[] = {{u"only-copy", 1}, {u"only-move", 2}, {u"copy-move", 3}};
  return exact_lookup(rows, v, target);
}

bool parse_drop(int32_t& target, const tool::value& v) {
  if (tool::value::is_inherit(v)) {
    target = enum_inherit;
    return true;
  }
  static constexpr text_row rows[] = {
      {u"insert", 0}, {u"recycle", 1}, {u"append", 2}, {u"prepend", 3}, {u"replace", 4}};
  return exact_lookup(rows, v, target);
}

// ---- Popup position

bool popup_position_keyword(tool::wchars text, int32_t& out) {
  static constexpr text_row rows[] = {
      {u"inherit", enum_inherit}, {u"default", 0},       {u"top-left", 7},     {u"top-center", 8},
      {u"top-right", 9},          {u"middle-left", 4},   {u"middle-center", 5}, {u"middle-right", 6},
      {u"bottom-left", 1},        {u"bottom-center", 2}, {u"bottom-right", 3}, {u"at-start", 20},
      {u"at-end", 22},            {u"at-head", 24},      {u"at-tail", 18}};
  for (const text_row& r : rows) {
    if (text == tool::wchars(r.text)) {
      out = r.value;
      return true;
    }
  }
  return false;
}

namespace {

bool popup_lookup(const tool::value& v, int32_t& out) { return popup_position_keyword(keyword_text(v), out); }

}  // namespace

bool parse_popup_position(int32_t& first, int32_t& second, tool::slice<tool::value> values) {
  if (values.length == 1) {
    const tool::value& v = values[0];
    if (tool::value::is_none(v)) {
      first = second = 0;
      return true;
    }
    if (tool::value::is_inherit(v)) {
      first = second = enum_inherit;
      return true;
    }
    return popup_lookup(v, second);
  }
  if (values.length != 2) return false;
  int32_t a, b;
  if (!popup_lookup(values[0], a) || !popup_lookup(values[1], b)) return false;
  first = a;
  second = b;
  return true;
}

// ---- Cursor

int cursor_keyword(tool::wchars text) {
  static constexpr text_row rows[] = {
      {u"auto", 0},      {u"default", 0},   {u"text", 1},       {u"wait", 2},       {u"crosshair", 3},
      {u"nw-resize", 5}, {u"se-resize", 5}, {u"ne-resize", 6},  {u"sw-resize", 6},  {u"e-resize", 7},
      {u"w-resize", 7},  {u"ew-resize", 7}, {u"n-resize", 8},   {u"s-resize", 8},   {u"ns-resize", 8},
      {u"move", 9},      {u"no", 10},       {u"no-drop", 10},   {u"help", 12},      {u"pointer", 13},
      {u"copy", 14},     {u"drag-copy", 14}, {u"drag-move", 15}};
  for (const text_row& r : rows)
    if (text == tool::wchars(r.text)) return r.value;
  return -1;
}

namespace {

tool::handle<gool::cursor> load_cursor(html::document* doc, const tool::value& url,
                                       const gool::geom::point_t<int>* hot_spot) {
  if (!doc) return nullptr;
  tool::string text = value_to_narrow_string(url);
  return doc->cursor(doc->view(), text.view(), hot_spot);
}

// The cursor an object value stands for: its plain value when that holds a cursor.
gool::cursor* cursor_of_object(tool::object_proxy* object) {
  tool::value plain;
  if (!object || !object->isolate(plain)) return nullptr;
  return dynamic_cast<gool::cursor*>(plain.get_resource());
}

}  // namespace

bool parse_cursor(html::document* doc, tool::handle<gool::cursor>& target, tool::slice<tool::value> values) {
  if (values.length == 3) {
    if (!value_is_url(values[0]) || !values[1].is_int() || !values[2].is_int()) return false;
    gool::geom::point_t<int> hot{values[1].get_int(), values[2].get_int()};
    target = load_cursor(doc, values[0], &hot);
    return true;
  }
  if (!values.length) return false;
  const tool::value& v = values[0];
  if (is_inherit_marker(v)) {
    target = gool::cursor::inherit();
    return true;
  }
  if (value_is_url(v)) {
    target = load_cursor(doc, v, nullptr);
    return true;
  }
  if (tool::value::is_none(v)) {
    target = gool::cursor::stock(16);
    return true;
  }
  if (v.is_resource()) {
    if (auto* c = dynamic_cast<gool::cursor*>(v.get_resource())) {
      target = c;
      return true;
    }
    return false;
  }
  if (v.is_object() && v.units() == 1) {
    target = cursor_of_object(v.get_object());
    return true;
  }
  int index = cursor_keyword(keyword_text(v));
  if (index < 0) return false;
  target = gool::cursor::stock(index);
  return true;
}

// ---- Mapping

namespace {

constexpr uint32_t mapping_groups = 10;
constexpr uint32_t mapping_bits = (1u << (3 * mapping_groups)) - 1;  // bits 0-29

// Every group set to the mode.
constexpr uint32_t all_groups(uint32_t mode) {
  uint32_t w = 0;
  for (uint32_t g = 0; g < mapping_groups; ++g) w |= mode << (3 * g);
  return w;
}

// The mode a marker, name or call name stands for; 0 for none of them.
uint32_t mapping_mode_of(tool::wchars name) {
  if (name == tool::wchars(u"none")) return 2;
  if (name == tool::wchars(u"inherit")) return 1;
  if (name == tool::wchars(u"left-to-right")) return 3;
  if (name == tool::wchars(u"top-to-right")) return 4;
  return 0;
}

// The groups a part name covers, as a mask of 3-bit fields; 0 for an unknown name.
uint32_t mapping_part_mask(tool::wchars name) {
  static constexpr struct {
    const char16_t* text;
    int first, last;
  } parts[] = {{u"margin", 0, 0},
               {u"padding", 1, 1},
               {u"border", 2, 2},
               {u"background-position", 3, 3},
               {u"background-image", 4, 4},
               {u"foreground-position", 5, 5},
               {u"foreground-image", 6, 6},
               {u"list-style-image", 7, 7},
               {u"layout", 8, 8},
               {u"alignment", 9, 9},
               {u"background", 3, 4},
               {u"foreground", 5, 6}};
  for (const auto& p : parts) {
    if (name != tool::wchars(p.text)) continue;
    uint32_t mask = 0;
    for (int g = p.first; g <= p.last; ++g) mask |= 7u << (3 * g);
    return mask;
  }
  return 0;
}

}  // namespace

bool parse_mapping(uint32_t& word, tool::slice<tool::value> values) {
  for (const tool::value& item : values) {
    uint32_t mode = 0;
    if (tool::value::is_none(item)) mode = 2;
    else if (is_inherit_marker(item)) mode = 1;
    else if (item.is_string()) {
      tool::wchars t = item.get_chars();
      if (t == tool::wchars(u"left-to-right")) mode = 3;
      else if (t == tool::wchars(u"top-to-right")) mode = 4;
    }
    if (mode) {
      word = (word & ~mapping_bits) | all_groups(mode);
      continue;
    }
    const tool::function_value* call = item.is_function() ? item.get_map() : nullptr;
    if (!call || !(mode = mapping_mode_of(call->name.view()))) return false;
    uint32_t fresh = 0;
    for (size_t i = 0; i < call->params.size(); ++i) {
      const tool::value& arg = call->params.value_at(int(i));
      uint32_t mask = arg.is_string() ? mapping_part_mask(arg.get_chars()) : 0;
      if (!mask) return false;
      fresh = (fresh & ~mask) | (all_groups(mode) & mask);
    }
    word = fresh;
  }
  return true;
}

}  // namespace html
