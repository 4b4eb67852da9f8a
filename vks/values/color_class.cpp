// Color members and the `color` function. A colour word holds red in bits 0-7, green 8-15, blue
// 16-23 and 255 minus the alpha in 24-31; HSL and HSV changes go through the engine's colour
// conversions and keep the alpha unless a member says otherwise.
#include "vks/values/color_class.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "gool/argb.h"
#include "gool/color_conversions.h"
#include "html/css/color_mix.h"
#include "html/css/color_value.h"
#include "vks/runtime/convert.h"
#include "vks/runtime/errors.h"
#include "vks/runtime/native.h"
#include "vks/runtime/stream.h"
#include "vks/runtime/symbols.h"
#include "vks/runtime/vm.h"
#include "vks/values/native_args.h"

namespace vks {

namespace {

struct channels {
  uint32_t r = 0, g = 0, b = 0, a = 255;
};

channels split(value c) {
  uint32_t w = uint32_t(c);
  return {w & 255, (w >> 8) & 255, (w >> 16) & 255, 255 - (w >> 24)};
}

value join(channels c) {
  return color_value(c.r | c.g << 8 | c.b << 16 | (255 - c.a) << 24);
}

uint32_t clamp_byte(int64_t v) { return uint32_t(std::clamp<int64_t>(v, 0, 255)); }
double clamp_unit(double v) { return std::isnan(v) ? 0 : std::clamp(v, 0.0, 1.0); }

value self_color(VM* vm, value self) {
  if (!has_tag(self, tag_color)) vm->throw_error(err_type_expected, self, "Color");
  return self;
}

// A colour text read by the engine's colour reader (ASCII lowered) and resolved to a pixel;
// false when the reader gives no colour, with `out` the failure word's pixel.
bool read_text(const std::u16string& t, channels& out) {
  std::string lowered;
  for (char16_t ch : t) lowered += ch < 128 ? char(std::tolower(int(ch))) : '?';
  gool::color_v word(gool::color_parse(tool::chars(lowered.data(), lowered.size())));
  gool::argb p = word.to_pixel(nullptr);
  out = {gool::pixel_red(p), gool::pixel_green(p), gool::pixel_blue(p), gool::pixel_alpha(p)};
  return word.is_set();
}

channels parse_text(const std::u16string& t) {
  channels c;
  read_text(t, c);
  return c;
}

// An alpha argument of rgba: Integer clamped, Float over [0, 1] × 255; otherwise `keep`.
uint32_t rgba_alpha(value v, uint32_t keep) {
  if (is_int(v)) return clamp_byte(to_int(v));
  if (is_float(v) || v == NAN_VALUE) return uint32_t(clamp_unit(to_float(v)) * 255);
  return keep;
}

uint32_t rgba_channel(value v) {
  if (is_int(v)) return uint32_t(to_int(v)) & 255;
  if (is_float(v)) return uint32_t(saturate_int(to_float(v) * 255)) & 255;
  return 0;
}

// The four forms: a text and optional alpha, a colour, one Integer of 24 bits, or channels.
value make_rgba(VM* vm) {
  value first = args::at(vm, 0);
  if (is_string(first)) {
    tool::wstring t = string_text(first);
    channels c = parse_text(std::u16string(t.c_str(), t.length()));
    c.a = rgba_alpha(args::at(vm, 1), c.a);
    return join(c);
  }
  if (has_tag(first, tag_color)) return first;
  if (args::count(vm) == 1 && is_int(first))
    return color_value(uint32_t(to_int(first)) & 0xFFFFFF);
  channels c{rgba_channel(first), rgba_channel(args::at(vm, 1)), rgba_channel(args::at(vm, 2)),
             rgba_alpha(args::at(vm, 3), 255)};
  return join(c);
}

value color_rgba(VM* vm, value, value) { return make_rgba(vm); }

value color_parse(VM* vm, value, value) { return join(parse_text(args::text_at(vm, 0))); }

// A hue argument: degrees as a number, or an Angle in degrees.
double hue_at(VM* vm, int i) {
  value v = args::at(vm, i);
  if (has_tag(v, tag_angle)) return to_int(v) / 10000.0 * 57.2957795;
  return args::number_at(vm, i, "float or angle");
}

// The alpha argument of hsl and hsv.
uint32_t hs_alpha(value v) {
  if (is_int(v)) return to_int(v) < 0 ? 0 : to_int(v) > 255 ? 255 : uint32_t(to_int(v));
  if (is_float(v) || v == NAN_VALUE) return uint32_t(clamp_unit(to_float(v)) * 255);
  return 255;
}

value with_rgb(gool::rgb x, uint32_t alpha) { return join({x.r, x.g, x.b, alpha}); }

value color_hsl(VM* vm, value, value) {
  gool::hsl c{float(hue_at(vm, 0)), float(args::number_at(vm, 1)), float(args::number_at(vm, 2))};
  return with_rgb(gool::hsl_to_rgb(c), hs_alpha(args::at(vm, 3)));
}

value color_hsv(VM* vm, value, value) {
  gool::hsv c{float(hue_at(vm, 0)), float(args::number_at(vm, 1)), float(args::number_at(vm, 2))};
  return with_rgb(gool::hsv_to_rgb(c), hs_alpha(args::at(vm, 3)));
}

gool::hsl to_hsl(value c) {
  channels x = split(c);
  return gool::rgb_to_hsl(gool::rgb{uint8_t(x.r), uint8_t(x.g), uint8_t(x.b)});
}

value color_to_hsl(VM* vm, value self, value) {
  gool::hsl h = to_hsl(self_color(vm, self));
  return make_value_list3(vm, float_value(h.h), float_value(h.s), float_value(h.l));
}

value color_to_hsv(VM* vm, value self, value) {
  channels x = split(self_color(vm, self));
  gool::hsv h = gool::rgb_to_hsv(gool::rgb{uint8_t(x.r), uint8_t(x.g), uint8_t(x.b)});
  return make_value_list3(vm, float_value(h.h), float_value(h.s), float_value(h.v));
}

// One HSL component changed, the alpha kept.
template <typename Change>
value change_hsl(VM* vm, value self, Change change) {
  self_color(vm, self);
  gool::hsl h = to_hsl(self);
  change(h);
  return with_rgb(gool::hsl_to_rgb(h), split(self).a);
}

float clamped(double v) { return float(clamp_unit(v)); }

value color_hue(VM* vm, value self, value) {
  double x = hue_at(vm, 0);
  return change_hsl(vm, self, [&](gool::hsl& h) { h.h = float(x); });
}
value color_rotate(VM* vm, value self, value) {
  double x = hue_at(vm, 0);
  return change_hsl(vm, self, [&](gool::hsl& h) { h.h = float(std::fmod(h.h + x, 360.0)); });
}
value color_lightness(VM* vm, value self, value) {
  double x = args::number_at(vm, 0);
  return change_hsl(vm, self, [&](gool::hsl& h) { h.l = clamped(x); });
}
value color_saturation(VM* vm, value self, value) {
  double x = args::number_at(vm, 0);
  return change_hsl(vm, self, [&](gool::hsl& h) { h.s = clamped(x); });
}
value color_lighten(VM* vm, value self, value) {
  double x = args::number_at(vm, 0);
  return change_hsl(vm, self, [&](gool::hsl& h) { h.l = clamped(h.l + x); });
}
value color_darken(VM* vm, value self, value) {
  double x = args::number_at(vm, 0);
  return change_hsl(vm, self, [&](gool::hsl& h) { h.l = clamped(h.l - x); });
}
value color_saturate(VM* vm, value self, value) {
  double x = args::number_at(vm, 0);
  return change_hsl(vm, self, [&](gool::hsl& h) { h.s = clamped(h.s + x); });
}
value color_desaturate(VM* vm, value self, value) {
  double x = args::number_at(vm, 0);
  return change_hsl(vm, self, [&](gool::hsl& h) { h.s = clamped(h.s - x); });
}
// Lowers the saturation by the fraction `amount` (1.0, the default, gives gray).
value color_grayscale(VM* vm, value self, value) {
  double amount = clamp_unit(args::number_or(vm, 0, 1.0));
  return change_hsl(vm, self, [&](gool::hsl& h) { h.s = clamped(h.s * (1 - amount)); });
}

value color_opacity(VM* vm, value self, value) {
  channels c = split(self_color(vm, self));
  c.a = clamp_byte(saturate_int(args::number_at(vm, 0) * 255));
  return join(c);
}
value color_opacify(VM* vm, value self, value) {
  channels c = split(self_color(vm, self));
  c.a = clamp_byte(int64_t(c.a) - saturate_int(args::number_at(vm, 0) * 255));
  return join(c);
}

// A ratio applied to a component: towards 0 when negative, towards 1 when positive.
float apply_ratio(float v, double a) {
  a = std::isnan(a) ? 0 : std::clamp(a, -1.0, 1.0);
  if (a < 0) return float(v + a * v);
  if (a > 0) return float(v + (1 - v) * a);
  return v;
}

value color_tint(VM* vm, value self, value) {
  self_color(vm, self);
  gool::hsl h = to_hsl(self);
  h.l = apply_ratio(h.l, args::number_at(vm, 0));
  if (args::given(vm, 1)) h.s = apply_ratio(h.s, args::number_at(vm, 1));
  if (args::given(vm, 2)) h.h = float(h.h + hue_at(vm, 2));
  return with_rgb(gool::hsl_to_rgb(h), 255);
}

value color_morph(VM* vm, value, value) {
  value a = args::at(vm, 0), b = args::at(vm, 1);
  if (!has_tag(a, tag_color)) vm->throw_error(err_type_expected, a, "Color");
  if (!has_tag(b, tag_color)) vm->throw_error(err_type_expected, b, "Color");
  double t = clamp_unit(args::number_at(vm, 2));
  channels x = split(a), y = split(b);
  gool::argb mixed = gool::color_mix(gool::make_pixel(x.a, x.r, x.g, x.b),
                                     gool::make_pixel(y.a, y.r, y.g, y.b), t);
  return join({gool::pixel_red(mixed), gool::pixel_green(mixed), gool::pixel_blue(mixed),
               gool::pixel_alpha(mixed)});
}

value color_to_float(VM* vm, value self, value) {
  return float_value(double(int32_t(uint32_t(self_color(vm, self)))));
}
value color_to_integer(VM* vm, value self, value) {
  return int_value(int32_t(uint32_t(self_color(vm, self))));
}

value color_to_string(VM* vm, value self, value) {
  channels c = split(self_color(vm, self));
  char buffer[64];
  value form = args::at(vm, 0);
  std::u16string name = is_symbol(form) ? symbol_name(form) : u"RGB";
  if (!args::given(vm, 0) || name == u"RGB")
    std::snprintf(buffer, sizeof buffer, "#%02x%02x%02x", c.r, c.g, c.b);
  else if (name == u"rgb")
    std::snprintf(buffer, sizeof buffer, "rgb(%u,%u,%u)", c.r, c.g, c.b);
  else if (name == u"rgba")
    std::snprintf(buffer, sizeof buffer, "rgba(%u,%u,%u,%f)", c.r, c.g, c.b, c.a / 255.0);
  else
    buffer[0] = 0;
  return vm->new_string_cstr(buffer);
}

value color_r(VM* vm, value self, value) { return int_value(int32_t(split(self_color(vm, self)).r)); }
value color_g(VM* vm, value self, value) { return int_value(int32_t(split(self_color(vm, self)).g)); }
value color_b(VM* vm, value self, value) { return int_value(int32_t(split(self_color(vm, self)).b)); }
value color_a(VM* vm, value self, value) { return int_value(int32_t(split(self_color(vm, self)).a)); }

native_method_def color_methods[] = {
    VKS_METHOD("rgba", color_rgba),           VKS_METHOD("parse", color_parse),
    VKS_METHOD("hsl", color_hsl),             VKS_METHOD("hsv", color_hsv),
    VKS_METHOD("toHSL", color_to_hsl),        VKS_METHOD("toHSV", color_to_hsv),
    VKS_METHOD("tint", color_tint),           VKS_METHOD("morph", color_morph),
    VKS_METHOD("hue", color_hue),             VKS_METHOD("rotate", color_rotate),
    VKS_METHOD("lightness", color_lightness), VKS_METHOD("saturation", color_saturation),
    VKS_METHOD("lighten", color_lighten),     VKS_METHOD("darken", color_darken),
    VKS_METHOD("saturate", color_saturate),   VKS_METHOD("desaturate", color_desaturate),
    VKS_METHOD("opacity", color_opacity),     VKS_METHOD("opacify", color_opacify),
    VKS_METHOD("grayscale", color_grayscale), VKS_METHOD("toFloat", color_to_float),
    VKS_METHOD("toInteger", color_to_integer), VKS_METHOD("toString", color_to_string),
    VKS_METHOD("toHtmlString", color_to_string), VKS_METHOD("toCssString", color_to_string),
    VKS_METHOD("toUrlString", color_to_string), VKS_END_METHODS};

native_property_def color_properties[] = {
    VKS_PROPERTY("r", color_r, nullptr), VKS_PROPERTY("g", color_g, nullptr),
    VKS_PROPERTY("b", color_b, nullptr), VKS_PROPERTY("a", color_a, nullptr),
    VKS_END_PROPERTIES};

native_method_def color_globals[] = {VKS_METHOD("rgb", color_rgba),
                                     VKS_METHOD("rgba", color_rgba), VKS_END_METHODS};

// ---- The `color` function: called, it makes a colour as rgba does; its properties are colour
// names (color.red) and its items symbols read as "#name" (color[#ff0000]).

bool color_function_get(VM* vm, value* obj, value key, value* out) {
  channels c;
  if (is_symbol(key) && read_text(symbol_name(key), c)) {
    *out = join(c);
    return true;
  }
  return native_function_dispatch.get_property(vm, obj, key, out);
}

// A symbol key is read as "#" and its name; text the reader cannot read gives undefined.
value color_function_item(VM* vm, value obj, value key) {
  if (!is_symbol(key)) vm->throw_error(err_no_property, obj, key);
  channels c;
  return read_text(u"#" + symbol_name(key), c) ? join(c) : UNDEFINED_VALUE;
}

bool print_color_function(VM*, value v, stream* out, int) {
  auto* m = static_cast<native_method_def*>(ptr_of(v));
  return out->put_str("[native-method ") && out->put_str(m->name) && out->put_str("]");
}

size_t color_function_size(value) { return sizeof(native_method_def); }

dispatch color_function_dispatch = {
    "ColorFunction", &native_function_dispatch, color_function_get, no_set_property,
    no_construct, print_color_function, color_function_size, same_word, scan_nothing,
    word_hash, color_function_item, no_set_item, nullptr, nullptr, nullptr, nullptr, nullptr,
    0, 0, nullptr, nullptr, nullptr, nullptr};

// A static record of that kind, shared by every machine; its type never changes.
native_method_def color_function = {&color_function_dispatch, 0, "color", color_rgba, 0, 0};

}  // namespace

void install_color_records() { register_static_record(&color_function_dispatch); }

void define_color_class(VM* vm) {
  vm->add_methods(&vm->color_class, color_methods);
  vm->add_properties(&vm->color_class, color_properties);
  value ns = vm->global_namespace();
  vm->add_methods(&ns, color_globals);
  vm->push(ns);
  set_property(vm, vm->at_top(), symbol_of("color"), method_value(&color_function));
  vm->pop();
}

}  // namespace vks
