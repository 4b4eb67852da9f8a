// Gradient call readers.
#include "html/css/gradient_values.h"

#include "tool/array_value.h"
#include "tool/function_value.h"

namespace html {

namespace {

// The words of one call argument: an array's items, or the value alone.
tool::slice<tool::value> words_of(const tool::value& v) {
  if (tool::array_value* a = v.get_array()) return tool::slice<tool::value>(a->items.head(), a->items.size());
  return tool::slice<tool::value>(&v, 1);
}

bool is_word(const tool::value& v, const char16_t* word) {
  return v.is_string() && v.get_chars() == tool::wchars(word);
}

length_value percent(float p) {
  length_value l;
  l.set_percent(p);
  return l;
}

bool read_length(length_value& out, const tool::value& v) { return v.is_length() && out.evaluate(v, 0); }

}  // namespace

bool parse_radial_size(const tool::value& v, int32_t& size) {
  if (is_word(v, u"closest-side") || is_word(v, u"contain"))
    size = radial_gradient::closest_side;
  else if (is_word(v, u"closest-corner"))
    size = radial_gradient::closest_corner;
  else if (is_word(v, u"farthest-side"))
    size = radial_gradient::farthest_side;
  else if (is_word(v, u"farthest-corner") || is_word(v, u"cover"))
    size = radial_gradient::farthest_corner;
  else
    return false;
  return true;
}

bool parse_gradient_point(const tool::value& v, length_pair& point) {
  tool::slice<tool::value> items = words_of(v);
  if (items.length > 2) return false;
  size_t i = 0;
  bool to = false;
  if (items.length && is_word(items[0], u"to")) to = true, i = 1;
  bool vertical_first = false;
  for (size_t first = i; i < items.length; ++i) {
    const tool::value& w = items[i];
    if (is_word(w, u"left")) {
      point.x = percent(to ? 100 : 0);
    } else if (is_word(w, u"right")) {
      point.x = percent(to ? 0 : 100);
    } else if (is_word(w, u"top") || is_word(w, u"bottom")) {
      bool top = is_word(w, u"top");
      point.y = percent(top == to ? 100 : 0);
      if (i == first) vertical_first = true;
    } else if (is_word(w, u"center")) {
    } else if (w.is_length()) {
      length_value& target = i == first || vertical_first ? point.x : point.y;
      if (!target.evaluate(w, 0)) return false;
    } else {
      return false;
    }
  }
  if (!point.x.is_set()) point.x = percent(50);
  if (!point.y.is_set()) point.y = percent(50);
  return true;
}

bool parse_radial_shape(const tool::value& v, int32_t& shape, int32_t& size, length_pair& radii) {
  tool::slice<tool::value> items = words_of(v);
  if (items.length == 0 || items.length > 2) return false;
  if (items[0].is_string()) {
    int32_t new_size = radial_gradient::farthest_corner;
    if (items.length == 2) {
      if (!items[1].is_string()) return false;
      parse_radial_size(items[1], new_size);  // another word leaves farthest-corner
    }
    if (is_word(items[0], u"circle"))
      shape = radial_gradient::shape_circle;
    else if (is_word(items[0], u"ellipse"))
      shape = radial_gradient::shape_ellipse;
    size = new_size;
    return true;
  }
  length_pair r;
  if (!read_length(r.x, items[0])) return false;
  if (items.length == 2) {
    if (!read_length(r.y, items[1])) return false;
  } else {
    r.y = r.x;
  }
  shape = radial_gradient::shape_explicit;
  radii = std::move(r);
  return true;
}

bool parse_radial_shape_at(const tool::value& v, int32_t& shape, int32_t& size, length_pair& center,
                           length_pair& radii) {
  tool::slice<tool::value> items = words_of(v);
  const tool::value& second = items.length > 1 ? items[1] : tool::value::make_null();
  int32_t new_shape = 0, new_size = size;
  length_pair r;
  size_t used = 0;
  if (items.length >= 2 && is_word(items[0], u"circle")) {
    if (second.is_length()) {
      if (!read_length(r.x, second)) return false;
      r.y = r.x;
      new_shape = radial_gradient::shape_explicit;
    } else if (second.is_string()) {
      if (!parse_radial_size(second, new_size)) return false;
      new_shape = radial_gradient::shape_circle;
    } else {
      return false;
    }
    used = 2;
  } else if (items.length >= 2 && is_word(items[0], u"ellipse")) {
    if (second.is_length() && items.length >= 3 && items[2].is_length()) {
      if (!read_length(r.x, second) || !read_length(r.y, items[2])) return false;
      new_shape = radial_gradient::shape_explicit;
      used = 3;
    } else if (second.is_string()) {
      if (!parse_radial_size(second, new_size)) return false;
      new_shape = radial_gradient::shape_ellipse;
      used = 2;
    } else {
      return false;
    }
  } else {
    return false;
  }
  if (items.length >= used + 3 && is_word(items[used], u"at") && items[used + 1].is_length() &&
      items[used + 2].is_length()) {
    length_pair c;
    if (read_length(c.x, items[used + 1]) && read_length(c.y, items[used + 2])) center = std::move(c);
  }
  shape = new_shape;
  size = new_size;
  if (new_shape == radial_gradient::shape_explicit) radii = std::move(r);
  return true;
}

bool parse_gradient(tool::handle<gradient>& target, const tool::value& v) {
  if (tool::value::is_none(v)) {
    target = null_gradient::instance();
    return true;
  }
  if (!v.is_function()) return false;
  tool::function_value* call = v.get_map();
  size_t argc = call->params.size();
  if (argc < 3) return false;
  auto arg = [&](size_t i) -> const tool::value& { return call->params.value_at(int(i)); };
  size_t next = 0;
  if (call->name.view() == tool::wchars(u"linear-gradient")) {
    tool::handle<linear_gradient> g(new linear_gradient);
    length_pair p;
    if (parse_gradient_point(arg(0), p)) {
      g->start = std::move(p);
      next = 1;
      length_pair e;
      if (parse_gradient_point(arg(1), e)) g->end = std::move(e), next = 2;
    } else {
      length_pair e;
      if (parse_gradient_point(arg(0), e)) g->end = std::move(e), next = 1;
    }
    if (next < argc && arg(next).is_angle()) g->angle = arg(next++).get_angle(0);
    target = g.ptr();
  } else if (call->name.view() == tool::wchars(u"radial-gradient")) {
    tool::handle<radial_gradient> g(new radial_gradient);
    if (parse_radial_shape_at(arg(0), g->shape, g->size, g->center, g->radius)) {
      next = 1;
    } else {
      length_pair c;
      if (parse_gradient_point(arg(0), c)) g->center = std::move(c), next = 1;
      if (parse_radial_shape(arg(next), g->shape, g->size, g->radius)) ++next;
    }
    target = g.ptr();
  } else {
    return false;
  }
  gradient& g = *target;
  for (; next < argc; ++next) {
    const tool::value& a = arg(next);
    if (a.is_color()) {
      gool::color_v c;
      c.from_value_css(a);
      g.add_stop(gradient::unset_position, c.word());
      continue;
    }
    tool::array_value* pair = a.get_array();
    if (pair && pair->items.size() == 2 && pair->items[0].is_color() &&
        length_values::is_percent_length(pair->items[1])) {
      gool::color_v c;
      c.from_value_css(pair->items[0]);
      length_value at;
      at.evaluate(pair->items[1], 0);
      g.add_stop(float(at.number()) / 1000.0f / 100.0f, c.word());
      continue;
    }
    return false;  // the stops read so far stay, unfilled
  }
  g.fill_positions();
  return true;
}

}  // namespace html
