// The composing methods of the Graphics class: layers over rectangles, paths, image masks and the
// boxes of the painted element, with opacity and CSS filters; bitmaps drawn and blended, and
// formatted text placed at keypad anchors. Destination numbers are checked finite and saturated
// before any integer arithmetic.
#include <algorithm>
#include <cmath>
#include <string>

#include "gool/bitmap.h"
#include "gool/graphics.h"
#include "gool/image.h"
#include "gool/path.h"
#include "html/css/style.h"
#include "html/dom/element.h"
#include "html/layout/text_layout_block.h"
#include "html/paint/background_layers.h"
#include "html/paint/filter_graph.h"
#include "html/view/view.h"
#include "tool/array_value.h"
#include "tool/value.h"
#include "vks/bridge/bridge.h"
#include "vks/bindings/graphics_class.h"
#include "vks/bindings/graphics_natives.h"
#include "vks/bindings/image_class.h"
#include "vks/bindings/path_class.h"
#include "vks/bindings/text_class.h"
#include "vks/bindings/xview.h"
#include "vks/bindings/xvm.h"
#include "vks/runtime/compare.h"
#include "vks/runtime/convert.h"
#include "vks/runtime/dispatch.h"
#include "vks/runtime/errors.h"
#include "vks/runtime/get_args.h"
#include "vks/runtime/layouts.h"
#include "vks/runtime/native.h"
#include "vks/runtime/vm.h"
#include "vks/values/native_args.h"

namespace vks {

namespace {

xvm* machine(VM* vm) { return static_cast<xvm*>(vm); }
dispatch* record(VM* vm) { return machine(vm)->graphics_class; }

// Script coordinates saturate here, so x + width − 1 stays exact in 32 bits.
constexpr double coordinate_saturation = 16777216.0;
constexpr int byte_max = 255;

bool is_colour(VM* vm, value v) {
  uint32_t c = 0;
  return has_tag(v, tag_color) || (is_tuple(v) && vm->color_of(v, &c));
}
uint32_t colour_word(VM* vm, value v) {
  uint32_t c = 0;
  if (has_tag(v, tag_color)) return uint32_t(v);
  vm->color_of(v, &c);
  return c;
}

int32_t whole(double d) { return int32_t(std::trunc(d)); }

// An opacity Float as a byte: × 255, truncated, within 0..255.
uint8_t opacity_byte(double f) {
  if (!(f == f)) return 0;
  return uint8_t(std::clamp(std::trunc(f * byte_max), 0.0, double(byte_max)));
}

// ---- Layers

// The optional opacity of the path and mask forms: a Float, else "opacity shall be a float".
uint8_t float_opacity(VM* vm, int index) {
  if (args::count(vm) <= index) return byte_max;
  value v = args::at(vm, index);
  if (!is_float(v) && v != NAN_VALUE && v != INF_VALUE) vm->throw_error(err_type_expected, v, "opacity shall be a float");
  return opacity_byte(to_float(v));
}

gool::bitmap* mask_bitmap(gool::image* img, tool::handle<gool::bitmap>& rendered) {
  if (img->is_bitmap() && img->is_valid()) return static_cast<gool::bitmap*>(img);
  gool::point size = img->size();
  if (size.x < 1 || size.y < 1 || size.x > max_image_side || size.y > max_image_side) return nullptr;
  rendered = img->to_bitmap(nullptr, size);
  return rendered && rendered->is_valid() ? rendered.ptr() : nullptr;
}

bool is_filter_value(value v) { return is_tuple(v) || is_array(v); }

// A layer filter: the description kept as an engine value (one function as a list of one), the
// graph built from it when the layer is composed, with the painted element or else the document
// root as the style context. No current view, no filter.
gool::graphics::filter_builder build_filter(VM* vm, value description, html::element* painted) {
  xview* v = machine(vm)->current_view();
  if (!v) return nullptr;
  tool::value converted;
  to_tool_value(converted, vm, description, true);
  tool::array<tool::value> items;
  if (tool::array_value* list = converted.get_array())
    for (const tool::value& item : list->items) items.push(item);
  else
    items.push(converted);
  tool::handle<html::view> view(v);
  tool::handle<html::element> context(painted ? painted : v->root_element.ptr());
  return [view, context, items](gool::filter_graph_builder& b) {
    return html::build_filter_graph(view.ptr(), context.ptr(), items.as_slice(), b);
  };
}

// The optional values after the shape: an opacity Float and a filter in either order, the first
// of each kind counting.
struct layer_options {
  uint8_t opacity = byte_max;
  bool has_opacity = false;
  value filter = UNDEFINED_VALUE;
};
layer_options read_layer_options(VM* vm, int from) {
  layer_options o;
  for (int i = from; i < args::count(vm) && i < from + 2; ++i) {
    value v = args::at(vm, i);
    if (is_float(v) && !o.has_opacity) {
      o.opacity = opacity_byte(to_float(v));
      o.has_opacity = true;
    } else if (is_filter_value(v) && o.filter == UNDEFINED_VALUE) {
      o.filter = v;
    }
  }
  return o;
}

// The rectangle form: four numbers or lengths, then an opacity Float and a filter in either order.
void push_rectangle_layer(VM* vm, gool::graphics& g, html::element* painted) {
  const char* names[4] = {"x", "y", "width", "height"};
  double n[4];
  for (int i = 0; i < 4; ++i) {
    value v = args::at(vm, i);
    if (has_tag(v, tag_length)) v = float_value(length_pixels(vm, v));
    n[i] = saturated_coordinate(vm, v, names[i]);
  }
  layer_options o = read_layer_options(vm, 4);
  gool::graphics::filter_builder filters = o.filter != UNDEFINED_VALUE ? build_filter(vm, o.filter, painted) : nullptr;
  const int32_t x = whole(n[0]), y = whole(n[1]);
  g.push_layer(gool::rect(x, y, x + whole(n[2]) - 1, y + whole(n[3]) - 1), o.opacity, filters);
}

constexpr const char* box_names[] = {"background-area", "border-box", "padding-box", "margin-box", "client-box", "inner-box"};

// The element box form, in the element's own coordinates. Without a filter the opacity is not
// applied, and a rounded background area clips by its outline.
void push_box_layer(VM* vm, value self, gool::graphics& g, html::element* e, value box) {
  html::view* v = machine(vm)->current_view();
  if (!v || !v->owns(e) || !e->is_connected()) vm->throw_error(err_type_expected, self, "is not in the DOM");
  layer_options o = read_layer_options(vm, 1);
  gool::graphics::filter_builder filters = o.filter != UNDEFINED_VALUE ? build_filter(vm, o.filter, e) : nullptr;
  const uint8_t opacity = filters ? o.opacity : uint8_t(byte_max);
  gool::rect r;
  if (box == symbol_of("border-box") || box == symbol_of("background-area")) {
    r = e->border_box(v, 0);
  } else if (box == symbol_of("padding-box")) {
    r = e->padding_box(v, 0);
  } else if (box == symbol_of("margin-box")) {
    r = e->margin_box(v, 0);
  } else if (box == symbol_of("client-box")) {
    r = e->client_rect(v);
  } else {
    gool::point size = e->size();
    r = gool::rect(0, 0, size.x - 1, size.y - 1);
  }
  if (box == symbol_of("background-area") && !filters) {
    gool::rect out = r;
    tool::handle<gool::path> outline;
    tool::handle<html::style> s(e->used_style(v, nullptr, 1));
    if (s && html::rounded_clip_path(*s, v, &g, r, out, outline, e) && outline) {
      outline->end();
      g.push_path_layer(outline, byte_max);
      return;
    }
  }
  g.push_layer(r, opacity, filters);
}

}  // namespace

double saturated_coordinate(VM* vm, value v, const char* name) {
  double d = 0;
  if (is_int(v)) d = to_int(v);
  else if (is_float(v)) d = to_float(v);
  else if (has_tag(v, tag_length)) d = length_pixels(vm, v);
  else vm->throw_error(err_type_expected, v, (std::string(name) + " shall be a number").c_str());
  if (!std::isfinite(d)) vm->throw_error(err_type_expected, v, (std::string(name) + " shall be a number").c_str());
  return std::clamp(d, -coordinate_saturation, coordinate_saturation);
}

value gfx_push_layer(VM* vm, value self, value) {
  get_args(vm, "V=*|*", &self, record(vm));
  gool::graphics* g = graphics_surface(vm, self);
  if (!g) return self;
  const int n = args::count(vm);
  const value first = args::at(vm, 0);
  if (n >= 4 && n <= 6) {
    push_rectangle_layer(vm, *g, graphics_context(vm, self)->element());
    return self;
  }
  if ((n == 1 || n == 2) && machine(vm)->path_class && is_instance_of(first, machine(vm)->path_class)) {
    const uint8_t opacity = float_opacity(vm, 1);
    if (gool::path* p = path_of(machine(vm), first)) {
      p->end();
      g->push_path_layer(p, opacity);
    }
    return self;
  }
  if ((n == 2 || n == 3) && machine(vm)->image_class && is_instance_of(first, machine(vm)->image_class)) {
    const bool positive = is_true(args::at(vm, 1));
    const uint8_t opacity = float_opacity(vm, 2);
    tool::handle<gool::bitmap> rendered;
    if (gool::image* img = image_of(machine(vm), first))
      if (gool::bitmap* mask = mask_bitmap(img, rendered)) g->push_mask_layer(mask, positive, opacity);
    return self;
  }
  if (n >= 1 && n <= 3 && is_symbol(first)) {
    bool known = false;
    for (const char* name : box_names) known = known || first == symbol_of(name);
    if (!graphics_context(vm, self)->element())
      vm->throw_error(err_type_expected, first, "layer shape is applicable only to element's graphics");
    if (!known) vm->throw_error(err_type_expected, first, "unknown box specifier");
    push_box_layer(vm, self, *g, graphics_context(vm, self)->element(), first);
    return self;
  }
  vm->throw_error(err_text, "unrecognized parameters");
}

value gfx_pop_layer(VM* vm, value self, value) {
  get_args(vm, "V=*", &self, record(vm));
  gfx_ctl* ctl = graphics_context(vm, self);
  // Never below the depth the context began with: those are the engine's own layers.
  if (ctl && ctl->surface() && ctl->surface()->layer_depth() > ctl->base_depth()) ctl->surface()->pop_layer();
  return self;
}

// ---- Images

namespace {

// The source (sx, sy, sw, sh) clipped to the image: start into 0..W, end to W − 1; false when empty.
bool clip_source(double sx, double sy, double sw, double sh, gool::point size, gool::rect& out) {
  const int32_t left = std::clamp(whole(sx), 0, size.x), top = std::clamp(whole(sy), 0, size.y);
  const int32_t right = std::min(whole(sx) + whole(sw) - 1, size.x - 1), bottom = std::min(whole(sy) + whole(sh) - 1, size.y - 1);
  out = gool::rect(left, top, right, bottom);
  return right >= left && bottom >= top;
}

value draw_image(VM* vm, value self, bool blend) {
  value picture = UNDEFINED_VALUE;
  get_args(vm, "V=*V=|*", &self, record(vm), &picture, machine(vm)->image_class);
  gool::graphics* g = graphics_surface(vm, self);
  gool::image* img = image_of(machine(vm), picture);
  if (!g || !img) return UNDEFINED_VALUE;
  // The numbers run until the first non-number; blendImage may have an opacity after them.
  int numbers = 0;
  while (numbers + 1 < args::count(vm) && numbers < 8) {
    value v = args::at(vm, numbers + 1);
    if (!args::is_number(v) && !has_tag(v, tag_length)) break;
    ++numbers;
  }
  int opacity = byte_max;
  if (blend) {
    if (numbers == 3 || numbers == 5 || numbers == 7) --numbers;  // the last number is the opacity
    value o = args::at(vm, numbers + 1);
    if (numbers + 1 < args::count(vm)) {
      if (is_int(o)) opacity = to_int(o);
      else if (is_float(o)) opacity = int(std::clamp(std::trunc(to_float(o) * byte_max), -1.0, 1e9));
      if (opacity > byte_max) opacity = byte_max;
    }
    if (args::count(vm) > numbers + 2) vm->throw_error(err_arg_count, self);
  } else if (args::count(vm) != numbers + 1) {
    vm->throw_error(err_arg_count, self);
  }
  if (numbers != 2 && numbers != 4 && numbers != 6 && !(numbers == 8 && !blend)) vm->throw_error(err_arg_count, self);
  static const char* names[8] = {"x", "y", "width", "height", "x", "y", "width", "height"};
  double n[8];
  for (int i = 0; i < numbers; ++i) n[i] = saturated_coordinate(vm, args::at(vm, i + 1), names[i]);
  if (!(g = graphics_surface(vm, self)) || !(img = image_of(machine(vm), picture))) return UNDEFINED_VALUE;
  if (opacity <= 0) return self;
  const gool::point size = img->size();
  const double pixel = g->screen_to_world_length(1.0f);
  gool::rect source(0, 0, size.x - 1, size.y - 1);
  double w = 0, h = 0;
  switch (numbers) {
    case 2: w = size.x * pixel, h = size.y * pixel; break;
    case 4: w = n[2], h = n[3]; break;
    case 6:
      if (!clip_source(n[2], n[3], n[4], n[5], size, source)) return self;
      w = source.width(), h = source.height();
      if (!blend) w *= pixel, h *= pixel;
      break;
    default:
      if (!clip_source(n[4], n[5], n[6], n[7], size, source)) return self;
      w = n[2], h = n[3];
  }
  if (size.x < 1 || size.y < 1) return self;
  const gool::rectf destination{float(n[0]), float(n[1]), float(n[0] + w - 1), float(n[1] + h - 1)};
  g->draw_image_part_f(img, destination, source, uint8_t(opacity));
  return self;
}

}  // namespace

value gfx_draw_image(VM* vm, value self, value) { return draw_image(vm, self, false); }
value gfx_blend_image(VM* vm, value self, value) { return draw_image(vm, self, true); }

// ---- Text

value gfx_draw_text(VM* vm, value self, value) {
  value text = UNDEFINED_VALUE;
  get_args(vm, "V=*V=|*", &self, record(vm), &text, machine(vm)->text_class);
  const double x = saturated_coordinate(vm, args::at(vm, 1), "x"), y = saturated_coordinate(vm, args::at(vm, 2), "y");
  const value first = args::count(vm) > 3 ? args::at(vm, 3) : UNDEFINED_VALUE;
  const value second = args::count(vm) > 4 ? args::at(vm, 4) : UNDEFINED_VALUE;
  uint32_t colour = 0;
  int anchor = 0;
  if (is_int(first)) {
    anchor = to_int(first);
  } else if (is_colour(vm, first)) {
    colour = colour_word(vm, first);
    if (is_int(second)) anchor = to_int(second);
  } else if (is_colour(vm, second)) {
    colour = colour_word(vm, second);
  }
  gool::graphics* g = graphics_surface(vm, self);
  html::text_layout_block* t = text_of_object(machine(vm), text);
  if (!g || !t) return self;
  const gool::geom::point_t<float> box = t->box_size();
  double left = x, top = y;
  if (anchor >= 1 && anchor <= 9) {
    const int column = (anchor - 1) % 3, row = (anchor - 1) / 3;  // row 0 is the bottom (1, 2, 3)
    if (column == 1) left = x - box.x / 2;
    else if (column == 2) left = x - box.x + 1;
    if (row == 1) top = y - box.y / 2;
    else if (row == 0) top = y - box.y + 1;
  }
  g->draw_text_layout(*t, gool::pointf(float(left), float(top)), colour ? gool::argb_from_bytes(colour) : 0);
  return self;
}

}  // namespace vks
