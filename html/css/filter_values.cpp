// Filter lists and image transformation chains from declaration values.
#include "html/css/filter_values.h"

#include <algorithm>
#include <cmath>

#include "gool/color_conversions.h"
#include "gool/image_filters.h"
#include "html/css/color_value.h"
#include "html/css/length_value.h"
#include "html/css/style.h"
#include "html/view/view.h"
#include "tool/array_value.h"
#include "tool/function_value.h"

namespace html {

namespace {

using filter_ptr = tool::handle<gool::image_filter>;

const tool::value& arg(const tool::function_value* f, int i) { return f->params.value_at(i); }
bool named(const tool::function_value* f, const char16_t* name) { return f->name.view() == tool::wchars(name); }

// ---- The filter list grammar

bool is_shadow_length(const tool::value& v) { return v.is_length() || (v.is_int() && v.get_int() == 0); }

bool valid_filter_call(const tool::value& v) {
  if (!v.is_function()) return false;
  const tool::function_value* f = v.get_map();
  size_t n = f->params.size();
  if (named(f, u"invert")) return true;
  if (named(f, u"blur")) return n == 1 && arg(f, 0).is_length();
  for (const char16_t* name : {u"brightness", u"contrast", u"grayscale", u"opacity", u"saturate", u"sepia"})
    if (named(f, name)) return n == 1 && is_number_or_percent(arg(f, 0));
  if (named(f, u"hue-rotate")) return n == 1 && is_angle(arg(f, 0));
  if (named(f, u"drop-shadow")) {
    // Its words: one argument of several words, or several arguments.
    tool::array<tool::value> all;
    for (size_t i = 0; i < n; ++i) {
      const tool::value& a = arg(f, int(i));
      if (tool::array_value* items = a.get_array())
        for (const tool::value& w : items->items) all.push(w);
      else
        all.push(a);
    }
    int lengths = 0, colours = 0;
    for (const tool::value& w : all) {
      if (is_shadow_length(w))
        ++lengths;
      else if (w.is_color())
        ++colours;
      else
        return false;
    }
    return lengths >= 2 && lengths <= 4 && colours <= 1;
  }
  return false;
}

// ---- Image filters

void report(const char* message) { debug_printf(2, 2, "%s", message); }
void report_text(const char* format, const tool::value& v) {
  tool::wstring text = v.is_string() ? v.get_string() : v.to_string();
  debug_printf(2, 2, format, text.c_str());
}

// A number of the filter functions: integers, floats, currency, durations and angles, and lengths
// of the scaled units over 1000; anything else 0.
double number_of(const tool::value& v) {
  switch (v.type()) {
    case tool::value::t_int:
    case tool::value::t_float:
    case tool::value::t_duration:
    case tool::value::t_angle:
      return v.get_double();
    case tool::value::t_currency:
      return double(v.get_int64()) / 10000.0;
    case tool::value::t_length:
      return v.get_double();  // scaled units over 1000, others 0
    default:
      return 0;
  }
}

float clamped(double v, double hi) {
  if (!(v >= 0)) return 0;  // NaN too
  return float(std::min(v, hi));
}

// A colour argument: a string goes through the word conversion first.
bool color_argument(const tool::value& a, gool::argb& out) {
  tool::value v = a.is_string() ? value_from_css_word(a.get_chars()) : a;
  if (!v.is_color()) return false;
  gool::color_v c;
  c.from_value_css(v);
  if (!c.is_set()) return false;
  out = c.to_pixel(nullptr);
  return true;
}

gool::hsv hsv_of(gool::argb p) {
  return gool::rgb_to_hsv(gool::rgb{uint8_t(gool::pixel_red(p)), uint8_t(gool::pixel_green(p)),
                                    uint8_t(gool::pixel_blue(p))});
}

filter_ptr color_schema(const tool::function_value* f) {
  size_t n = f->params.size();
  if (n == 1) {
    const tool::value& a = arg(f, 0);
    if (a.is_string() && a.get_chars() == tool::wchars(u"system")) {
      auto* s = new gool::image_filter_color_schema_5;
      const unsigned codes[5] = {0x15, 0x10, 0x0F, 0x16, 0x14};
      for (int i = 0; i < 5; ++i) s->colors[i] = gool::color_v(gool::color_v::special(codes[i])).to_pixel(nullptr);
      return filter_ptr(s);
    }
    gool::argb c;
    if (!color_argument(a, c)) {
      report("image-transformation, color-schema() function: bad color value\n");
      return nullptr;
    }
    auto* s = new gool::image_filter_color_schema_1;
    s->color = c;
    return filter_ptr(s);
  }
  if (n == 5) {
    tool::handle<gool::image_filter_color_schema_5> s(new gool::image_filter_color_schema_5);
    for (int i = 0; i < 5; ++i) {
      if (!color_argument(arg(f, i), s->colors[i])) {
        report("image-transformation, color-schema() function: bad color value\n");
        return nullptr;
      }
    }
    return filter_ptr(s.ptr());
  }
  report("image-transformation, color-schema() function: wrong number of arguments - either 1 or 5\n");
  return nullptr;
}

// contrast, brightness and gamma: `which` -1 all three, else the one argument's slot.
filter_ptr contrast_brightness_gamma(const tool::function_value* f, int which, const char* wrong_count) {
  size_t want = which < 0 ? 3 : 1;
  if (f->params.size() != want) {
    report(wrong_count);
    return nullptr;
  }
  auto* g = new gool::image_filter_contrast_brightness_gamma;
  if (which < 0) {
    g->contrast = clamped(number_of(arg(f, 0)), 1);
    g->brightness = clamped(number_of(arg(f, 1)), 1);
    g->gamma = clamped(number_of(arg(f, 2)), 4);
  } else {
    float v = clamped(number_of(arg(f, 0)), 1);  // gamma alone is kept within 0-1 as well
    (which == 0 ? g->contrast : which == 1 ? g->brightness : g->gamma) = v;
  }
  return filter_ptr(g);
}

}  // namespace

bool is_number_or_percent(const tool::value& v) { return v.is_number() || length_values::is_percent_length(v); }

bool is_angle(const tool::value& v) { return v.is_angle(); }

bool parse_filter_list(tool::handle<filter_v::list_t>& list, tool::slice<tool::value> values) {
  for (const tool::value& v : values) {
    if (tool::value::is_none(v)) {
      list = new filter_v::list_t;
      return true;
    }
    if (!valid_filter_call(v)) return false;
  }
  if (!values.length) return true;
  tool::handle<filter_v::list_t> fresh(new filter_v::list_t);
  for (const tool::value& v : values) fresh->items.push(v);
  list = fresh;
  return true;
}

filter_ptr make_image_filter(const tool::value& v) {
  if (tool::value::is_none(v)) return filter_ptr(new gool::image_filter_none);
  if (!v.is_function()) return nullptr;
  const tool::function_value* f = v.get_map();
  size_t n = f->params.size();
  if (named(f, u"color-schema")) return color_schema(f);
  if (named(f, u"contrast-brightness-gamma"))
    return contrast_brightness_gamma(
        f, -1, "image-transformation, contrast-brightness-gamma() function: wrong number of arguments - 3\n");
  if (named(f, u"contrast"))
    return contrast_brightness_gamma(f, 0, "image-transformation, contrast() function: wrong number of arguments - 1\n");
  if (named(f, u"brightness"))
    return contrast_brightness_gamma(f, 1,
                                     "image-transformation, brightness() function: wrong number of arguments - 1\n");
  if (named(f, u"gamma"))
    return contrast_brightness_gamma(f, 2, "image-transformation, gamma() function: wrong number of arguments - 1\n");
  if (named(f, u"colorize")) {
    if (n != 1) {
      report("image-transformation, colorize() function: wrong number of arguments - 1\n");
      return nullptr;
    }
    gool::argb c;
    if (!color_argument(arg(f, 0), c)) {
      report_text("image-transformation, colorize() function: bad color value: %S\n", arg(f, 0));
      return nullptr;
    }
    auto* z = new gool::image_filter_colorize;
    z->color = c;
    return filter_ptr(z);
  }
  if (named(f, u"hue") || named(f, u"saturation")) {
    bool hue = named(f, u"hue");
    if (n != 1) {
      report(hue ? "image-transformation, hue() function: wrong number of arguments - 1\n"
                 : "image-transformation, saturation() function: wrong number of arguments - 1\n");
      return nullptr;
    }
    const tool::value& a = arg(f, 0);
    float amount;
    gool::argb c;
    if (a.is_number()) {
      amount = float(number_of(a));
    } else if (hue && a.is_angle()) {
      amount = float(a.get_double() * 180.0 / M_PI);
    } else if (color_argument(a, c)) {
      gool::hsv h = hsv_of(c);
      amount = hue ? h.h : h.s;
    } else {
      report_text(hue ? "image-transformation, hue() function: bad hue value: %S\n"
                      : "image-transformation, saturation() function: bad color value: %S\n",
                  a);
      return nullptr;
    }
    gool::image_filter_float_t* x = hue ? static_cast<gool::image_filter_float_t*>(new gool::image_filter_hue)
                                        : new gool::image_filter_saturation;
    x->amount = amount;
    return filter_ptr(x);
  }
  if (named(f, u"opacity")) {
    if (n != 1) {
      report("image-transformation, opacity() function: wrong number of arguments - 1\n");
      return nullptr;
    }
    const tool::value& a = arg(f, 0);
    if (!a.is_float() && !a.is_int()) {
      report("image-transformation, opacity() function: bad opacity value\n");
      return nullptr;
    }
    auto* o = new gool::image_filter_opacity;
    o->amount = a.is_float() ? float(a.get_double()) : float(a.get_int()) / 255.0f;
    return filter_ptr(o);
  }
  if (named(f, u"flip-x")) return filter_ptr(new gool::image_filter_flip_x);
  if (named(f, u"flip-y")) return filter_ptr(new gool::image_filter_flip_y);
  debug_printf(2, 2, "image-transformation, function '%S' is not supported\n", f->name.c_str());
  return nullptr;
}

void parse_image_transformation(image_layer& layer, tool::slice<tool::value> values) {
  gool::image_filter* last = nullptr;
  for (const tool::value& v : values) {
    if (v.is_string() && v.get_chars() == tool::wchars(u"~")) {
      layer.layer_word = 1;
      continue;
    }
    filter_ptr f = make_image_filter(v);
    if (!f) {
      layer.transformation = nullptr;
      layer.layer_word = 0;
      return;
    }
    gool::image_filter* step = f.ptr();
    if (!last)
      layer.transformation = f;
    else
      last->next = f;
    last = step;
  }
}

tool::value value_from_css_word(tool::wchars text) {
  if (text == tool::wchars(u"none")) return tool::value::make_null(0xAFEE);
  length_value l;
  l.parse(text, 1);
  if (l.is_set()) {
    if (tool::object* e = l.expression_object()) return tool::value::make_resource(static_cast<tool::resource*>(e));
    return tool::value(l.number(), l.unit_code());
  }
  gool::color_v c;
  c.parse_keyword(text);
  if (c.is_set()) return tool::value::make_color(c.word());
  return tool::value(tool::wstring(text), tool::value::string_symbol);
}

}  // namespace html
