// Evaluation of colour calls: color(), var(), hsl(), hsv(), tint() and morph(), kept as a
// function word when the base colour needs the element that paints it.
#include <cmath>

#include "gool/color_conversions.h"
#include "html/css/color_mix.h"
#include "html/css/color_names.h"
#include "html/css/color_resolution.h"
#include "html/css/color_value.h"
#include "html/dom/attribute_names.h"
#include "tool/function_value.h"

namespace gool::detail {

namespace {

using tool::value;

constexpr uint32_t percent_unit = 3;

// Argument i of a call read through a const view: out of range it is the shared empty item, where
// the writing accessor would index past the arguments.
const value& arg_at(const tool::function_value* f, int i) { return f->params.value_at(i); }

bool is_percent(const value& v) { return v.type() == value::t_length && v.units() == percent_unit; }

// A percentage as its fraction (50% is 0.5), a float as it is, anything else 1.
double amount(const value& v) {
  if (is_percent(v)) return v.get_length_thousandths() / 100000.0;
  if (v.is_function() && v.get_map()->name == u"length") {
    const value& inner = arg_at(v.get_map(), 0);
    if (is_percent(inner)) return inner.get_length_thousandths() / 100000.0;
  }
  if (v.type() == value::t_float) return v.get_double();
  return 1;
}

double clamp(double v, double lo, double hi) {
  if (std::isnan(v)) return lo < 0 && hi > 0 ? 0 : lo;
  return v < lo ? lo : v > hi ? hi : v;
}

// The atom of a colour-variable name, or -1 when the name has none that fits a colour word's 14
// bits (such a name is unknown).
int32_t color_atom(const value& name) {
  tool::string narrow(name.get_chars());
  int32_t atom = html::attribute_name_to_id(narrow.view());
  return atom >= 0 && uint32_t(atom) <= color_word::max_atom ? atom : -1;
}

// Stores a result, releasing what out held before.
bool set(color_v& out, uint64_t word) {
  out.assign(word);
  return true;
}

// Keeps the call itself as a function word, to be evaluated again by the element that paints it.
bool defer(tool::function_value* f, color_v& out) {
  uint64_t word = color_word::of_function(f);
  if (!word) return false;
  return set(out, word);
}

// True for a word whose colour only the painting element knows.
bool needs_element(uint64_t word) {
  unsigned tag = color_word::tag(word);
  return tag == 1 || tag == 2 || word == color_word::special(code_current_color);
}

argb with_rgb(argb p, rgb c) { return make_pixel(pixel_alpha(p), c.r, c.g, c.b); }
rgb rgb_of(argb p) { return rgb{uint8_t(pixel_red(p)), uint8_t(pixel_green(p)), uint8_t(pixel_blue(p))}; }

// var(name, fallback): a variable whose fallback is the second argument resolved now.
bool eval_var(tool::function_value* f, color_v& out, color_name_resolver* r, int depth) {
  if (f->params.size() != 2) return false;
  const value& name = arg_at(f, 0);
  const value& fallback = arg_at(f, 1);
  if (!name.is_string() || !(fallback.type() == value::t_color || value::is_color_call(fallback)))
    return false;
  color_v fb = read_color_value(fallback, false, depth + 1);
  uint32_t pixel = color_pixel(fb.word(), r, depth + 1);
  uint32_t direct = uint32_t(direct_word(pixel));
  int32_t atom = color_atom(name);
  return set(out, atom < 0 ? direct : color_word::variable(unsigned(atom), direct));
}

bool eval_hue_call(tool::function_value* f, color_v& out, bool value_form) {
  if (f->params.size() != 3) return false;
  float h = float(clamp_trunc(arg_at(f, 0).get_int(), 0, 360));
  float s = float(clamp_trunc(arg_at(f, 1).get_int(), 0, 100)) / 100;
  float third = float(clamp_trunc(arg_at(f, 2).get_int(), 0, 100)) / 100;
  rgb c = value_form ? hsv_to_rgb(hsv{h, s, third}) : hsl_to_rgb(hsl{h, s, third});
  return set(out, color_word::direct(c.r, c.g, c.b, 255));
}

// Moves a 0-1 quantity toward 0 (negative k) or 1 (positive k) by the fraction |k|.
float toward(float q, double k) { return float(k < 0 ? q + q * k : q + (1 - q) * k); }

bool eval_tint(tool::function_value* f, color_v& out, argb base) {
  hsl c = rgb_to_hsl(rgb_of(base));
  double l = clamp(amount(arg_at(f, 1)), -1, 1);
  double s = 0;
  if (f->params.size() > 2) {
    const value& third = arg_at(f, 2);
    if (is_percent(third) || third.type() == value::t_float) s = clamp(amount(third), -1, 1);
  }
  c.s = toward(c.s, s);
  c.l = toward(c.l, l);
  rgb x = hsl_to_rgb(c);
  return set(out, color_word::direct(x.r, x.g, x.b, 255));
}

enum class step_result { done, fail, defer };

// One keyed morph operation on the pixel p.
step_result morph_step(tool::function_value* f, const tool::wstring& key, const value& arg, argb& p,
                       color_name_resolver* r, int depth) {
  auto adjust_hsl = [&](auto change) {
    hsl c = rgb_to_hsl(rgb_of(p));
    change(c);
    p = with_rgb(p, hsl_to_rgb(c));
  };
  if (key == u"hue" || key == u"rotate") {
    double angle = arg.type() == value::t_angle ? arg.get_double() * 360 / 6.2831855 : amount(arg) * 360;
    angle = std::fmod(angle, 360.0);
    if (std::isnan(angle)) angle = 0;
    bool rotate = key == u"rotate";
    adjust_hsl([&](hsl& c) {
      double h = rotate ? c.h + angle : angle;
      if (h < 0) h += 360;
      if (h > 360) h -= 360;
      c.h = float(h);
    });
  } else if (key == u"lightness" || key == u"lighten" || key == u"darken") {
    double a = amount(arg);
    adjust_hsl([&](hsl& c) {
      double l = key == u"lightness" ? a : key == u"lighten" ? c.l + a : c.l - a;
      c.l = float(clamp(l, 0, 1));
    });
  } else if (key == u"saturation" || key == u"saturate" || key == u"desaturate") {
    double a = amount(arg);
    adjust_hsl([&](hsl& c) {
      double s = key == u"saturation" ? a : key == u"saturate" ? c.s + a : c.s - a;
      c.s = float(clamp(s, 0, 1));
    });
  } else if (key == u"opacity") {
    p = uint32_t(clamp_trunc(amount(arg) * 255, 0, 255)) << 24 | (p & 0x00FFFFFF);
  } else if (key == u"opacify") {
    int add = clamp_trunc(amount(arg) * 255, -255, 255);
    p = uint32_t(clamp_trunc(int(pixel_alpha(p)) + add, 0, 255)) << 24 | (p & 0x00FFFFFF);
  } else if (key == u"mix") {
    if (f->params.size() < 3) return step_result::fail;
    const value& other = arg_at(f, 1);
    if (other.type() != value::t_color && !value::is_color_call(other)) return step_result::fail;
    color_v c = read_color_value(other, false, depth + 1);
    if (!r && needs_element(c.word())) return step_result::defer;
    p = color_mix(p, color_pixel(c.word(), r, depth + 1), clamp(amount(arg), 0, 1));
  } else if (key == u"grayscale") {
    uint32_t g = (77 * pixel_red(p) + 151 * pixel_green(p) + 28 * pixel_blue(p)) >> 8;
    p = color_mix(p, make_pixel(pixel_alpha(p), g, g, g), clamp(amount(arg), 0, 1));
  } else if (key == u"sepia") {
    double R = pixel_red(p), G = pixel_green(p), B = pixel_blue(p);
    auto ch = [](double v) { return uint32_t(clamp_trunc(v, 0, 255)); };
    argb target = make_pixel(pixel_alpha(p), ch(0.393 * R + 0.769 * G + 0.189 * B),
                             ch(0.349 * R + 0.686 * G + 0.168 * B), ch(0.272 * R + 0.534 * G + 0.131 * B));
    p = color_mix(p, target, clamp(amount(arg), 0, 1));
  } else {
    return step_result::fail;
  }
  return step_result::done;
}

bool eval_morph(tool::function_value* f, color_v& out, color_name_resolver* r, int depth, argb p) {
  for (int i = 1, n = int(f->params.size()); i < n; ++i) {
    const value& key = f->params.key_at(i);
    if (!key.is_string() || key.get_chars().length == 0) continue;  // positional
    switch (morph_step(f, key.get_string(), arg_at(f, i), p, r, depth)) {
      case step_result::fail:
        return false;
      case step_result::defer:
        return defer(f, out);
      case step_result::done:
        break;
    }
  }
  return set(out, direct_word(p));
}

}  // namespace

bool eval_color_call(tool::function_value* f, color_v& out, color_name_resolver* r, int depth) {
  if (!f || depth > color_depth_limit) return false;
  const tool::wstring& name = f->name;
  if (name == u"var") return eval_var(f, out, r, depth);
  if (name == u"color") {
    if (f->params.size() != 1 || !arg_at(f, 0).is_string()) return false;
    int32_t atom = color_atom(arg_at(f, 0));
    constexpr uint32_t clear_black = 0xFF000000;
    return set(out, atom < 0 ? clear_black : color_word::variable(unsigned(atom), clear_black));
  }
  if (name == u"hsl") return eval_hue_call(f, out, false);
  if (name == u"hsv") return eval_hue_call(f, out, true);
  bool tint = name == u"tint";
  if (!tint && name != u"morph") return false;
  if (f->params.size() < 2) return false;
  color_v base = read_color_value(arg_at(f, 0), true, depth + 1);
  if (!base.is_set()) return false;
  if (!r && needs_element(base.word())) return defer(f, out);
  argb p = color_pixel(base.word(), r, depth + 1);
  return tint ? eval_tint(f, out, p) : eval_morph(f, out, r, depth, p);
}

}  // namespace gool::detail
