// The Graphics class: the drawing context's life, the state, stroke, fill, gradient and transform
// methods, and the class table (the shapes are graphics_shapes.cpp). A released object reaches
// no surface: every method first asks for the surface and answers its released form without one.
#include "vks/bindings/graphics_class.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "gool/bitmap.h"
#include "gool/brush.h"
#include "gool/graphics.h"
#include "gool/image.h"
#include "html/dom/element.h"
#include "vks/bindings/gradient_ramp.h"
#include "vks/bindings/graphics_natives.h"
#include "vks/bindings/image_class.h"
#include "vks/bindings/path_class.h"
#include "vks/bindings/text_class.h"
#include "vks/bindings/registration.h"
#include "vks/bindings/xvm.h"
#include "vks/runtime/compare.h"
#include "vks/runtime/convert.h"
#include "vks/runtime/dispatch.h"
#include "vks/runtime/errors.h"
#include "vks/runtime/get_args.h"
#include "vks/runtime/layouts.h"
#include "vks/runtime/native.h"
#include "vks/runtime/symbols.h"
#include "vks/runtime/vectors.h"
#include "vks/runtime/vm.h"
#include "vks/values/native_args.h"

namespace vks {

// ---- The drawing context

gfx_ctl::gfx_ctl(xvm* vm, gool::graphics* surface, html::element* e) : target(surface), painted(e) {
  depth = surface ? surface->layer_depth() : 0;
  value obj = vm->new_native_object(vm->graphics_class);
  native_pointer(obj) = reinterpret_cast<value>(this);
  script_object.pin(vm, obj);
}

gfx_ctl::~gfx_ctl() { release(); }

void gfx_ctl::release() {
  if (!script_object.vm()) return;
  if (target)
    while (target->layer_depth() > depth) target->pop_layer();
  native_pointer(script_object.get()) = 0;
  target = nullptr;
  painted = nullptr;
  script_object.unpin();
}

namespace {

dispatch* record(VM* vm) { return static_cast<xvm*>(vm)->graphics_class; }

// A coordinate reaches cairo as a finite float well inside its fixed-point range.
constexpr double coordinate_limit = 1e7;
// A stroke width the surface takes: 0 to this many pixels.
constexpr float max_stroke_width = 1e6f;
// Every join is set with this miter limit.
constexpr float join_miter_limit = 4.0f;

bool is_color_value(VM* vm, value v) {
  uint32_t c = 0;
  return is_int(v) || has_tag(v, tag_color) || (is_tuple(v) && vm->color_of(v, &c));
}

uint32_t color_word(VM* vm, value v) {
  uint32_t c = 0;
  if (is_int(v) || has_tag(v, tag_color)) return uint32_t(v);
  if (is_tuple(v) && vm->color_of(v, &c)) return c;
  vm->throw_error(err_type_expected, v, "color");
}

// ---- Joins, caps and dashes

struct named_code {
  const char* name;
  int code;
};
constexpr named_code join_names[] = {{"mitter", 0}, {"round", 2}, {"bevel", 1}};
constexpr named_code cap_names[] = {{"butt", 0}, {"square", 1}, {"round", 2}};

template <size_t N>
int code_of(VM* vm, value v, const named_code (&names)[N], const char* expected) {
  if (is_int(v)) {
    if (to_int(v) >= 0 && to_int(v) <= 2) return to_int(v);
    vm->throw_error(err_bad_value, v);
  }
  if (is_symbol(v)) {
    for (const named_code& n : names)
      if (v == symbol_of(n.name)) return n.code;
    vm->throw_error(err_bad_value, v);
  }
  vm->throw_error(err_type_expected, v, expected);
}

void set_join(VM* vm, gool::graphics& g, value v, const char* expected) {
  g.set_line_join(code_of(vm, v, join_names, expected), join_miter_limit);
}
void set_cap(VM* vm, gool::graphics& g, value v) { g.set_line_cap(code_of(vm, v, cap_names, "integer or symbol")); }

// The surface's dash styles that have a script name; 5 is its custom pattern.
constexpr int custom_dash_style = 5;
constexpr const char* dash_names[] = {"solid", "dashed", "dotted"};

value stroke_join(VM* vm, value self, value) {
  value join = VOID_VALUE;
  get_args(vm, "V=*|V", &self, record(vm), &join);
  gool::graphics* g = graphics_surface(vm, self);
  if (!g) return UNDEFINED_VALUE;
  if (args::count(vm) == 0) return int_value(g->line_join());
  set_join(vm, *g, join, "integer or symbol");
  return self;
}

value stroke_cap(VM* vm, value self, value) {
  value cap = VOID_VALUE;
  get_args(vm, "V=*|V", &self, record(vm), &cap);
  gool::graphics* g = graphics_surface(vm, self);
  if (!g) return UNDEFINED_VALUE;
  if (args::count(vm) == 0) return int_value(g->line_cap());
  set_cap(vm, *g, cap);
  return self;
}

value stroke_dash(VM* vm, value self, value) {
  value pattern = VOID_VALUE, offset = VOID_VALUE;
  get_args(vm, "V=*|VV", &self, record(vm), &pattern, &offset);
  gool::graphics* g = graphics_surface(vm, self);
  if (!g) return UNDEFINED_VALUE;
  if (args::count(vm) == 0) {
    int style = g->dash_style();
    return style >= 0 && style < 3 ? symbol_of(dash_names[style]) : UNDEFINED_VALUE;
  }
  if (is_symbol(pattern)) {
    if (pattern == UNDEFINED_VALUE) {
      g->set_dash_style(custom_dash_style);
      return self;
    }
    for (int i = 0; i < 3; ++i)
      if (pattern == symbol_of(dash_names[i])) {
        g->set_dash_style(i);
        return self;
      }
    vm->throw_error(err_bad_value, pattern);
  }
  if (!is_array(pattern)) vm->throw_error(err_type_expected, pattern, "symbol");
  std::vector<float> lengths;
  {
    protector_t hold(vm, self, pattern, offset);
    load_array(vm, &pattern);
    for (uint32_t i = 0; i < array_length(pattern); ++i) {
      double d = to_float(to_float(vm, vector_item(word_at(pattern, aw_items), i), true));
      lengths.push_back(std::clamp(drawable(d), 0.0f, float(coordinate_limit)));
    }
  }
  float start = 0;
  if (offset != VOID_VALUE) start = drawable(to_float(to_float(vm, offset, true)));
  if (!(g = graphics_surface(vm, self))) return UNDEFINED_VALUE;  // a conversion may have run script
  g->set_dash_pattern(tool::slice<float>(lengths.data(), lengths.size()), start);
  return self;
}

// ---- Strokes and fills

value stroke_width(VM* vm, value self, value) {
  float width;
  get_args(vm, "V=*f", &self, record(vm), &width);
  if (gool::graphics* g = graphics_surface(vm, self)) g->set_stroke_width(std::clamp(drawable(width), 0.0f, max_stroke_width));
  return self;
}

value stroke_color(VM* vm, value self, value) {
  uint32_t c;
  get_args(vm, "V=*C", &self, record(vm), &c);
  gool::graphics* g = graphics_surface(vm, self);
  if (!g) return UNDEFINED_VALUE;
  g->set_stroke_color(gool::argb_from_bytes(c));
  return self;
}

value no_stroke(VM* vm, value self, value) {
  get_args(vm, "V=*", &self, record(vm));
  gool::graphics* g = graphics_surface(vm, self);
  if (!g) return UNDEFINED_VALUE;
  g->set_stroke_color(0);
  return self;
}

value fill_color(VM* vm, value self, value) {
  uint32_t c = 0;
  get_args(vm, "V=*|C", &self, record(vm), &c);
  gool::graphics* g = graphics_surface(vm, self);
  if (!g) return UNDEFINED_VALUE;
  g->set_fill_color(args::count(vm) == 0 ? 0 : gool::argb_from_bytes(c));
  return self;
}

value no_fill(VM* vm, value self, value) {
  get_args(vm, "V=*", &self, record(vm));
  gool::graphics* g = graphics_surface(vm, self);
  if (!g) return UNDEFINED_VALUE;
  g->set_fill_color(0);
  return self;
}

value fill_image(VM* vm, value self, value) {
  value img = UNDEFINED_VALUE;
  get_args(vm, "V=*V=", &self, record(vm), &img, static_cast<xvm*>(vm)->image_class);
  gool::graphics* g = graphics_surface(vm, self);
  if (g)
    if (gool::image* picture = image_of(static_cast<xvm*>(vm), img)) g->set_fill_image(picture);
  return self;
}

value fill_even_odd(VM* vm, value self, value) {
  uint8_t even_odd = 0;
  get_args(vm, "V=*B", &self, record(vm), &even_odd);
  if (gool::graphics* g = graphics_surface(vm, self)) g->set_fill_even_odd(even_odd != 0);
  return self;
}

// ---- Gradients

// The colour stops of a gradient call from the colours argument on (argument index `colours`):
// two colour values (linear: the 256-stop ramp with the spread; radial: 0.0 and 1.0), an Array of
// colours with positions spread, or with an Array of positions of the same length.
void gradient_stops(VM* vm, int colours, bool linear, gool::gradient_brush& brush) {
  value first = args::at(vm, colours), second = args::at(vm, colours + 1);
  if (is_color_value(vm, first) && is_color_value(vm, second)) {
    const gool::argb a = gool::argb_from_bytes(color_word(vm, first)), b = gool::argb_from_bytes(color_word(vm, second));
    if (!linear) {
      brush.add_stop(a, 0.0f);
      brush.add_stop(b, 1.0f);
      return;
    }
    value spread = args::at(vm, colours + 2);
    const float f = args::is_number(spread) ? float(args::number(spread)) : 1.0f;
    for (const ramp_stop& s : two_color_ramp(a, b, f)) brush.add_stop(s.color, s.position);
    return;
  }
  if (!is_array(first)) vm->throw_error(err_text, "invalid arguments.");
  const bool positioned = is_array(second);
  if (positioned && array_length(second) != array_length(first)) vm->throw_error(err_text, "invalid arguments.");
  load_array(vm, &first);  // gradient arguments are plain arrays; a stored one is read first
  if (positioned) load_array(vm, &second);
  const uint32_t n = array_length(first);
  for (uint32_t i = 0; i < n; ++i) {
    const gool::argb c = gool::argb_from_bytes(color_word(vm, vector_item(word_at(first, aw_items), i)));
    float position = gool::color_stop::unset;
    if (positioned) {
      value p = vector_item(word_at(second, aw_items), i);
      double d = is_float(p) ? to_float(p) : -1;
      if (!(d >= 0 && d <= 1)) vm->throw_error(err_type_expected, p, "float 0.0 .. 1.0 ");
      position = float(d);
    }
    brush.add_stop(c, position);
  }
  if (!positioned) gool::gradient_brush::spread_stops(brush.stops);
}

value linear_gradient(VM* vm, value self, bool fill) {
  float x1, y1, x2, y2;
  value rest = UNDEFINED_VALUE;
  get_args(vm, "V=*ffffV", &self, record(vm), &x1, &y1, &x2, &y2, &rest);
  gool::graphics* g = graphics_surface(vm, self);
  if (!g) return self;
  tool::handle<gool::linear_brush> b(new gool::linear_brush());
  b->start = {drawable(x1), drawable(y1)};
  b->end = {drawable(x2), drawable(y2)};
  gradient_stops(vm, 4, true, *b);
  if (fill) g->set_fill_linear(*b);
  else g->set_stroke_linear(*b);
  return self;
}

value radial_gradient(VM* vm, value self, bool fill) {
  float cx, cy, r;
  value rest = UNDEFINED_VALUE;
  get_args(vm, "V=*fffV", &self, record(vm), &cx, &cy, &r, &rest);
  gool::graphics* g = graphics_surface(vm, self);
  if (!g) return self;
  tool::handle<gool::radial_brush> b(new gool::radial_brush());
  b->center = {drawable(cx), drawable(cy)};
  b->radii = {std::fabs(drawable(r)), std::fabs(drawable(r))};
  gradient_stops(vm, 3, false, *b);
  if (fill) g->set_fill_radial(*b);
  else g->set_stroke_radial(*b);
  return self;
}

value fill_linear(VM* vm, value self, value) { return linear_gradient(vm, self, true); }
value stroke_linear(VM* vm, value self, value) { return linear_gradient(vm, self, false); }
value fill_radial(VM* vm, value self, value) { return radial_gradient(vm, self, true); }
value stroke_radial(VM* vm, value self, value) { return radial_gradient(vm, self, false); }

// ---- Transforms

// The optional centre of a rotation, scaling or skew (arguments `first` and `first` + 1).
gool::pointf centre_at(VM* vm, int first) {
  return {drawable(args::number_or(vm, first, 0, "number")), drawable(args::number_or(vm, first + 1, 0, "number"))};
}

value gfx_rotate(VM* vm, value self, value) {
  float angle;
  get_args(vm, "V=*f", &self, record(vm), &angle);
  if (gool::graphics* g = graphics_surface(vm, self)) g->rotate(drawable(angle), centre_at(vm, 1));
  return self;
}

value gfx_scale(VM* vm, value self, value) {
  float sx, sy;
  get_args(vm, "V=*ff", &self, record(vm), &sx, &sy);
  if (gool::graphics* g = graphics_surface(vm, self)) g->scale({drawable(sx), drawable(sy)}, centre_at(vm, 2));
  return self;
}

value gfx_skew(VM* vm, value self, value) {
  float sx, sy;
  get_args(vm, "V=*ff", &self, record(vm), &sx, &sy);
  // The surface takes its skew angles in degrees.
  const float degrees = 180.0f / 3.14159265f;
  if (gool::graphics* g = graphics_surface(vm, self))
    g->skew({drawable(sx * degrees), drawable(sy * degrees)}, centre_at(vm, 2));
  return self;
}

value gfx_translate(VM* vm, value self, value) {
  float dx, dy;
  get_args(vm, "V=*ff", &self, record(vm), &dx, &dy);
  if (gool::graphics* g = graphics_surface(vm, self)) g->translate({drawable(dx), drawable(dy)});
  return self;
}

value gfx_transform(VM* vm, value self, value) {
  float m[6];
  get_args(vm, "V=*ffffff", &self, record(vm), &m[0], &m[1], &m[2], &m[3], &m[4], &m[5]);
  for (float& v : m) v = drawable(v);
  if (gool::graphics* g = graphics_surface(vm, self)) g->transform_by(gool::affine{m[0], m[1], m[2], m[3], m[4], m[5]});
  return self;
}

value convert(VM* vm, value self, bool to_screen) {
  float x, y = 0;
  get_args(vm, "V=*f|f", &self, record(vm), &x, &y);
  gool::graphics* g = graphics_surface(vm, self);
  if (!g) return UNDEFINED_VALUE;
  if (args::count(vm) < 2) return float_value(to_screen ? g->world_to_screen_length(x) : g->screen_to_world_length(x));
  gool::pointf p = to_screen ? g->world_to_screen({x, y}) : g->screen_to_world({x, y});
  return make_value_list2(vm, float_value(p.x), float_value(p.y));
}

value world_to_screen(VM* vm, value self, value) { return convert(vm, self, true); }
value screen_to_world(VM* vm, value self, value) { return convert(vm, self, false); }

// ---- State and the accepted no-ops

value gfx_save(VM* vm, value self, value) {
  get_args(vm, "V=*", &self, record(vm));
  if (gool::graphics* g = graphics_surface(vm, self)) g->save();
  return self;
}

value gfx_restore(VM* vm, value self, value) {
  get_args(vm, "V=*", &self, record(vm));
  if (gool::graphics* g = graphics_surface(vm, self)) g->restore();
  return self;
}

value gfx_antialiasing(VM* vm, value self, value) {
  value on = UNDEFINED_VALUE;
  get_args(vm, "V=*V", &self, record(vm), &on);
  if (gool::graphics* g = graphics_surface(vm, self)) g->set_antialias(is_true(on));
  return self;
}

value clear_all(VM* vm, value self, value) {
  get_args(vm, "V=*", &self, record(vm));
  return graphics_surface(vm, self) ? self : UNDEFINED_VALUE;
}
value answer_null(VM* vm, value self, value) {
  get_args(vm, "V=*", &self, record(vm));
  return NULL_VALUE;
}
value answer_true(VM* vm, value self, value) {
  get_args(vm, "V=*", &self, record(vm));
  return TRUE_VALUE;
}

// ---- Properties

gool::graphics* property_surface(VM* vm, value self) {
  if (!record(vm) || !is_instance_of(self, record(vm))) return nullptr;
  return graphics_surface(vm, self);
}

value get_line_join(VM* vm, value self, value) {
  gool::graphics* g = property_surface(vm, self);
  return g ? int_value(g->line_join()) : UNDEFINED_VALUE;
}
void set_line_join(VM* vm, value self, value v, value) {
  if (gool::graphics* g = property_surface(vm, self)) set_join(vm, *g, v, "integer");
}
value get_line_cap(VM* vm, value self, value) {
  gool::graphics* g = property_surface(vm, self);
  return g ? int_value(g->line_cap()) : UNDEFINED_VALUE;
}
void set_line_cap(VM* vm, value self, value v, value) {
  if (gool::graphics* g = property_surface(vm, self)) set_cap(vm, *g, v);
}

native_method_def graphics_methods[] = {
    VKS_METHOD("clearAll", clear_all),
    VKS_METHOD("line", gfx_line),
    VKS_METHOD("connector", gfx_connector),
    VKS_METHOD("triangle", gfx_triangle),
    VKS_METHOD("rectangle", gfx_rectangle),
    VKS_METHOD("ellipse", gfx_ellipse),
    VKS_METHOD("arc", gfx_arc),
    VKS_METHOD("star", gfx_star),
    VKS_METHOD("polygon", gfx_polygon),
    VKS_METHOD("polyline", gfx_polyline),
    VKS_METHOD("drawPath", gfx_draw_path),
    VKS_METHOD("drawText", gfx_draw_text),
    VKS_METHOD("pushLayer", gfx_push_layer),
    VKS_METHOD("popLayer", gfx_pop_layer),
    VKS_METHOD("drawImage", gfx_draw_image),
    VKS_METHOD("blendImage", gfx_blend_image),
    VKS_METHOD("copyImage", answer_null),
    VKS_METHOD("fonts", answer_null),
    VKS_METHOD("commit", answer_true),
    VKS_METHOD("lineWidth", stroke_width),
    VKS_METHOD("strokeWidth", stroke_width),
    VKS_METHOD("lineColor", stroke_color),
    VKS_METHOD("strokeColor", stroke_color),
    VKS_METHOD("noLine", no_stroke),
    VKS_METHOD("noStroke", no_stroke),
    VKS_METHOD("lineLinearGradient", stroke_linear),
    VKS_METHOD("strokeLinearGradient", stroke_linear),
    VKS_METHOD("lineRadialGradient", stroke_radial),
    VKS_METHOD("strokeRadialGradient", stroke_radial),
    VKS_METHOD("strokeJoin", stroke_join),
    VKS_METHOD("strokeCap", stroke_cap),
    VKS_METHOD("strokeDash", stroke_dash),
    VKS_METHOD("fillColor", fill_color),
    VKS_METHOD("noFill", no_fill),
    VKS_METHOD("fillImage", fill_image),
    VKS_METHOD("fillEvenOdd", fill_even_odd),
    VKS_METHOD("fillLinearGradient", fill_linear),
    VKS_METHOD("fillRadialGradient", fill_radial),
    VKS_METHOD("rotate", gfx_rotate),
    VKS_METHOD("scale", gfx_scale),
    VKS_METHOD("skew", gfx_skew),
    VKS_METHOD("translate", gfx_translate),
    VKS_METHOD("transform", gfx_transform),
    VKS_METHOD("worldToScreen", world_to_screen),
    VKS_METHOD("screenToWorld", screen_to_world),
    VKS_METHOD("save", gfx_save),
    VKS_METHOD("restore", gfx_restore),
    VKS_METHOD("antialiasing", gfx_antialiasing),
    VKS_END_METHODS,
};

native_property_def graphics_properties[] = {
    VKS_PROPERTY("lineJoin", get_line_join, set_line_join),
    VKS_PROPERTY("lineCap", get_line_cap, set_line_cap),
    VKS_END_PROPERTIES,
};

const constant_def graphics_constants[] = {
    {"JOIN_MITER", int_value(0)},   {"JOIN_ROUND", int_value(2)},        {"JOIN_BEVEL", int_value(1)},
    {"CAP_BUTT", int_value(0)},     {"CAP_SQUARE", int_value(1)},        {"CAP_ROUND", int_value(2)},
    {"ALIGN_START", int_value(1)},  {"ALIGN_END", int_value(2)},         {"ALIGN_CENTER", int_value(3)},
    {"FILL_ONLY", int_value(1)},    {"STROKE_ONLY", int_value(2)},       {"STROKE_AND_FILL", int_value(3)},
    {"FILL_BY_LINE_COLOR", int_value(7)}, {"BLEND_ALPHA", int_value(0)}, {nullptr, 0},
};

}  // namespace

gfx_ctl* graphics_context(VM* vm, value self) {
  if (!record(vm) || !is_instance_of(self, record(vm))) vm->throw_error(err_type_expected, self, "Graphics");
  return reinterpret_cast<gfx_ctl*>(uintptr_t(native_pointer(self)));
}

gool::graphics* graphics_surface(VM* vm, value self) {
  gfx_ctl* ctl = graphics_context(vm, self);
  return ctl ? ctl->surface() : nullptr;
}

float drawable(double v) {
  if (!(v == v)) return 0;
  return float(std::clamp(v, -coordinate_limit, coordinate_limit));
}

void register_graphics_class(xvm* vm) {
  dispatch* d = vm->define_native_class("Graphics", graphics_methods, graphics_properties, graphics_constants);
  if (!d) vm->throw_error(err_memory);
  vm->graphics_class = d;
  {
    // Path and Text live inside the class: scripts reach them as Graphics.Path and Graphics.Text.
    value cls = d->class_value;
    protector_t hold(vm, cls);
    auto_scope inside(vm, cls);
    register_path_class(vm);
    register_text_class(vm);
  }
  // RGBA is the global rgba function itself.
  value ns = vm->global_namespace(), rgba = UNDEFINED_VALUE;
  if (get_property(vm, &ns, symbol_of("rgba"), &rgba) && rgba != UNDEFINED_VALUE) {
    value cls = d->class_value;
    protector_t hold(vm, cls, rgba);
    const constant_def alias[] = {{"RGBA", rgba}, {nullptr, 0}};
    vm->add_constants(&cls, alias);
  }
}

}  // namespace vks
