// Box field readers: overflow, scroll manner, corner radii, image positions, sizes and frames and
// the transform origin.
#include "html/css/box_values.h"

#include "html/css/keyword_table.h"
#include "html/css/style.h"
#include "tool/array_value.h"
#include "tool/function_value.h"

namespace html {

namespace {

const tool::value shared_undefined;

bool is_text(const tool::value& v, const char16_t* text) { return v.is_string() && v.get_chars() == tool::wchars(text); }

// A side keyword, compared exactly: 0 left, 1 top, 2 right, 3 bottom (the offset's index); -1.
int side_of(const tool::value& v) {
  if (is_text(v, u"left")) return 0;
  if (is_text(v, u"top")) return 1;
  if (is_text(v, u"right")) return 2;
  if (is_text(v, u"bottom")) return 3;
  return -1;
}

bool is_offset(const tool::value& v) { return v.is_length() || (v.is_int() && v.get_int() == 0); }

length_value converted(const tool::value& v, int kind, bool& ok) {
  length_value l;
  ok = l.evaluate(v, kind);
  return l;
}

length_value percent(int32_t thousandths) { return length_value(thousandths, length_value::percent); }

// Four corner values from one to four radii, in the shorthand's distribution.
bool distribute(const tool::array<length_value>& r, length_value (&corners)[4]) {
  switch (r.size()) {
    case 1: corners[0] = corners[1] = corners[2] = corners[3] = r[0]; return true;
    case 2: corners[0] = corners[2] = r[0], corners[1] = corners[3] = r[1]; return true;
    case 3: corners[0] = r[0], corners[1] = corners[3] = r[1], corners[2] = r[2]; return true;
    case 4: for (int i = 0; i < 4; ++i) corners[i] = r[size_t(i)]; return true;
    default: return false;
  }
}

void add_radius(tool::array<length_value>& to, const tool::value& v) {
  bool ok;
  to.push(converted(v, 2, ok));
}

// The items of the pair's second half: a group of several items spreads.
void add_radii(tool::array<length_value>& to, const tool::value& v) {
  if (tool::array_value* a = v.get_array(); a && v.units() == 0) {
    for (const tool::value& item : a->items) add_radius(to, item);
    return;
  }
  add_radius(to, v);
}

}  // namespace

const tool::value& value_at(tool::slice<tool::value> values, size_t i) {
  return i < values.length ? values[i] : shared_undefined;
}

// ---- Overflow

bool parse_overflow(int32_t& overflow, tool::value& manner, tool::slice<tool::value> values) {
  const tool::value& first = value_at(values, 0);
  int32_t v;
  if (!keyword_from_value(keywords::overflow, first, v)) return false;
  overflow = v;
  if (values.length < 2) return true;
  return parse_scroll_manner(manner, values[1]);
}

bool parse_scroll_manner(tool::value& target, const tool::value& v) {
  bool call = v.is_function() && v.get_map()->name == tool::wstring(u"scroll-manner");
  if (!tool::value::is_none(v) && !(v.is_null() && v.units() == 0xFFFF) && !call) return false;
  target = v;
  return true;
}

// ---- Corner radii

bool parse_border_radius(style& s, tool::slice<tool::value> values) {
  tool::array<length_value> horizontal, vertical;
  bool after = false;
  for (size_t i = 0; i < values.length; ++i) {
    const tool::value& v = values[i];
    tool::array_value* pair = v.get_array();
    if (!after && is_text(v, u"/")) {
      after = true;
    } else if (!after && pair && v.units() == 3 && pair->items.size() == 2) {
      // A slash pair: its first item ends the horizontal radii, its second starts the vertical.
      add_radius(horizontal, pair->items[0]);
      add_radii(vertical, pair->items[1]);
      after = true;
    } else {
      add_radius(after ? vertical : horizontal, v);
    }
  }
  length_value h[4], w[4];
  if (!distribute(horizontal, h)) return false;
  for (int c = 0; c < 4; ++c) s.border_radii[c * 2] = s.border_radii[c * 2 + 1] = h[c];
  if (!vertical.size()) return true;
  if (!distribute(vertical, w)) return false;
  for (int c = 0; c < 4; ++c) s.border_radii[c * 2 + 1] = w[c];
  return true;
}

bool parse_corner_radius(style& s, int corner, tool::slice<tool::value> values) {
  if (corner < 0 || corner > 3 || values.length < 1 || values.length > 2) return false;
  bool ok;
  length_value h = converted(values[0], 2, ok);
  length_value v = values.length == 2 ? converted(values[1], 2, ok) : h;
  s.border_radii[corner * 2] = h;
  s.border_radii[corner * 2 + 1] = v;
  return true;
}

bool parse_corner_radius_axis(style& s, int corner, int axis, tool::slice<tool::value> values) {
  if (corner < 0 || corner > 3 || axis < 0 || axis > 1) return false;
  bool ok;
  s.border_radii[corner * 2 + axis] = converted(value_at(values, 0), 2, ok);
  return true;
}

// ---- Image positions

bool parse_position_component(length_value& target, const tool::value& v) {
  length_value l;
  if (l.evaluate(v, 2)) {
    target = l;
    return true;
  }
  if (!v.is_string()) return false;
  tool::wchars t = v.get_chars();
  if (t == tool::wchars(u"left") || t == tool::wchars(u"top")) target = percent(0);
  else if (t == tool::wchars(u"center")) target = percent(50000);
  else if (t == tool::wchars(u"right") || t == tool::wchars(u"bottom")) target = percent(100000);
  else return false;
  return true;
}

bool parse_position_pair(length_value& x, length_value& y, const tool::value& a, const tool::value& b) {
  bool swap = is_text(a, u"top") || is_text(a, u"bottom") || is_text(b, u"left") || is_text(b, u"right");
  const tool::value& for_x = swap ? b : a;
  const tool::value& for_y = swap ? a : b;
  bool x_ok = parse_position_component(x, for_x);
  bool y_ok = parse_position_component(y, for_y);
  return x_ok && y_ok;
}

namespace {

// A component of the four-offset form: a side word of the other axis ("left" for a top offset,
// "top" for a left one) is refused, so that "left top 1px 2px" is no position.
bool axis_component(length_value& target, const tool::value& v, bool vertical) {
  if (vertical ? is_text(v, u"left") || is_text(v, u"right") : is_text(v, u"top") || is_text(v, u"bottom"))
    return false;
  return parse_position_component(target, v);
}

// "side offset side offset", each offset read with kind 0 (a bare number stays a plain number).
bool side_offset_form(length_value (&o)[4], tool::slice<tool::value> v) {
  int first = side_of(v[0]), second = side_of(v[2]);
  if (first < 0 || second < 0 || !is_offset(v[1]) || !is_offset(v[3])) return false;
  bool a, b;
  length_value l1 = converted(v[1], 0, a), l2 = converted(v[3], 0, b);
  if (!a || !b) return false;
  o[first] = l1;
  o[second] = l2;
  return true;
}

// "side offset other" or "other side offset": the side takes the offset, the other value the
// other axis (left for a vertical side, top for a horizontal one).
bool three_value_form(length_value (&o)[4], tool::slice<tool::value> v) {
  int side;
  const tool::value *offset, *other;
  if (is_offset(v[1])) side = side_of(v[0]), offset = &v[1], other = &v[2];
  else side = side_of(v[1]), offset = &v[2], other = &v[0];
  if (side < 0 || !is_offset(*offset)) return false;
  bool ok;
  length_value l = converted(*offset, 0, ok);
  if (!ok) return false;
  length_value across;
  if (!parse_position_component(across, *other)) return false;
  o[side] = l;
  o[side == 1 || side == 3 ? 0 : 1] = across;
  return true;
}

}  // namespace

bool parse_position(length_value (&offsets)[4], tool::slice<tool::value>& values) {
  length_value o[4];
  for (length_value& l : o) l = length_value::make_keyword(length_value::kw_auto);
  size_t used = 0;
  size_t n = values.length;
  if (n >= 4) {
    tool::slice<tool::value> four(values.start, 4);
    if (side_offset_form(o, four)) {
      used = 4;
    } else if (axis_component(o[1], four[0], true) && axis_component(o[2], four[1], false) &&
               axis_component(o[3], four[2], true) && axis_component(o[0], four[3], false)) {
      used = 4;
    } else {
      return false;
    }
  } else if (n == 3 && three_value_form(o, tool::slice<tool::value>(values.start, 3))) {
    used = 3;
  }
  if (!used && n >= 2 && n < 4) {
    length_value x = o[0], y = o[1];
    if (parse_position_pair(x, y, values[0], values[1])) o[0] = x, o[1] = y, used = 2;
  }
  if (!used && n >= 1 && n < 4 && parse_position_component(o[0], values[0])) {
    o[1] = percent(50000);
    used = 1;
  }
  if (!used) return false;
  for (int i = 0; i < 4; ++i) offsets[i] = o[i];
  values = values.sub(used);
  return true;
}

// ---- Image sizes and frames

bool parse_image_size(length_value& first, length_value& second, tool::slice<tool::value>& values) {
  const tool::value& v = value_at(values, 0);
  if (is_text(v, u"cover") || is_text(v, u"contain")) {
    first = second = length_value::make_keyword(is_text(v, u"cover") ? length_value::kw_cover : length_value::kw_contain);
    values = values.sub(1);
    return true;
  }
  bool ok;
  length_value w = converted(v, 2, ok);
  if (!ok) return false;
  first = w;
  values = values.sub(1);
  length_value h = converted(value_at(values, 0), 2, ok);
  if (values.length && ok) {
    second = h;
    values = values.sub(1);
  } else {
    second = length_value::make_keyword(length_value::kw_auto);
  }
  return true;
}

bool parse_image_frame(int32_t& target, const tool::value& v) {
  if (v.type() == tool::value::t_int) target = v.get_int();
  else if (is_text(v, u"first")) target = 1;
  else if (is_text(v, u"last")) target = -1;
  else if (is_text(v, u"current")) target = -2;
  else if (is_text(v, u"animate")) target = 0;
  else return false;
  return true;
}

// ---- Transform origin and plain lengths

bool parse_transform_origin(style& s, tool::slice<tool::value> values) {
  bool ok;
  if (values.length == 1) {
    s.transform_origin_x = converted(values[0], 2, ok);
    s.transform_origin_y = s.transform_origin_x;
    return ok;
  }
  if (values.length != 2) return false;
  s.transform_origin_x = converted(values[0], 2, ok);
  if (!ok) return false;
  s.transform_origin_y = converted(values[1], 2, ok);
  if (!ok) s.transform_origin_x.clear();
  return ok;
}

bool parse_length_property(length_value& target, const tool::value& v, int kind) { return target.evaluate(v, kind); }

}  // namespace html
