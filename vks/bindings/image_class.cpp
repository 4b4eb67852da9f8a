// The Image class. Construction reads its arguments by type; an element snapshot lays the element
// out at the requested size for the drawing and back afterwards. Sizes are checked in 64 bits
// before any bitmap exists. Pixel reads and writes hold the pixel lock; the arithmetic is
// image_pixels.cpp.
#include "vks/bindings/image_class.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "gool/application.h"
#include "gool/bitmap.h"
#include "gool/graphics.h"
#include "gool/image.h"
#include "gool/image_writer.h"
#include "gool/pixel_lock.h"
#include "html/dom/element.h"
#include "html/layout/layout_factory.h"
#include "html/view/view.h"
#include "tool/utf8.h"
#include "vks/bindings/graphics_class.h"
#include "vks/bindings/image_pixels.h"
#include "vks/bindings/registration.h"
#include "vks/bindings/xview.h"
#include "vks/bindings/xvm.h"
#include "vks/interp/interpreter.h"
#include "vks/runtime/dispatch.h"
#include "vks/runtime/errors.h"
#include "vks/runtime/get_args.h"
#include "vks/runtime/layouts.h"
#include "vks/runtime/native.h"
#include "vks/runtime/roots.h"
#include "vks/runtime/symbols.h"
#include "vks/runtime/vm.h"
#include "vks/values/native_args.h"

namespace vks {

namespace {

xvm* machine(VM* vm) { return static_cast<xvm*>(vm); }
dispatch* record(VM* vm) { return machine(vm)->image_class; }

// The clear colour of a surface that keeps the bitmap's pixels under the drawing.
constexpr gool::argb keep_pixels = 0x00AFAFAF;
// The JPEG writer's standard quality, used for a quality outside 1 to 100.
constexpr int standard_jpeg_quality = 75;

gool::image*& payload(value v) { return *reinterpret_cast<gool::image**>(&native_pointer(v)); }

// The image of an Image receiver (error 6 for another `this`); null after destroy.
gool::image* own_image(VM* vm, value self) {
  if (!record(vm) || !is_instance_of(self, record(vm))) vm->throw_error(err_type_expected, self, "Image");
  return payload(self);
}

gool::bitmap* as_bitmap(gool::image* img) {
  return img && img->is_bitmap() && img->is_valid() ? static_cast<gool::bitmap*>(img) : nullptr;
}

// A bitmap for pixel reads: the image itself, or a rendering of it at its size.
tool::handle<gool::bitmap> readable_bitmap(gool::image* img) {
  if (!img) return nullptr;
  if (gool::bitmap* b = as_bitmap(img)) return b;
  gool::point size = img->size();
  if (size.x < 1 || size.y < 1 || size.x > max_image_side || size.y > max_image_side) return nullptr;
  tool::handle<gool::bitmap> b = img->to_bitmap(nullptr, size);
  return b && b->is_valid() ? b : nullptr;
}

tool::handle<gool::bitmap> new_bitmap(VM* vm, int64_t width, int64_t height, gool::argb background) {
  check_image_size(machine(vm), width, height);
  tool::handle<gool::bitmap> b(new gool::bitmap({int(width), int(height)}, true));
  if (!b->is_valid()) vm->throw_error(err_memory);
  if (background) b->fill(background);
  return b;
}

// A surface whose drawing is written back into the bitmap when it goes.
tool::handle<gool::graphics> surface_over(html::view* v, gool::bitmap* b, gool::argb clear) {
  gool::application* app = v ? v->graphics_application() : nullptr;
  return app ? app->create_bitmap_bits_graphics(b, clear, true) : nullptr;
}

// Turns antialiasing on for a scope and puts the previous mode back.
class antialiased {
 public:
  explicit antialiased(gool::graphics& g) : surface(g), was(g.set_antialias(true)) {}
  antialiased(const antialiased&) = delete;
  antialiased& operator=(const antialiased&) = delete;
  ~antialiased() { surface.set_antialias(was); }

 private:
  gool::graphics& surface;
  bool was;
};

// ---- Construction

struct image_args {
  int64_t sizes[4] = {0, 0, -1, -1};  // width, height, bitmap width, bitmap height
  int count = 0;
  gool::argb background = 0;
  value painter = UNDEFINED_VALUE;
  html::element* element = nullptr;
};

image_args collect(VM* vm) {
  image_args a;
  for (int i = 0; i < args::count(vm); ++i) {
    value v = args::at(vm, i);
    uint32_t c = 0;
    if (is_int(v)) {
      if (a.count < 4) a.sizes[a.count++] = to_int(v);
    } else if (has_tag(v, tag_color) || (is_tuple(v) && vm->color_of(v, &c))) {
      a.background = gool::argb_from_bytes(has_tag(v, tag_color) ? uint32_t(v) : c);
    } else if (is_function(v)) {
      a.painter = v;
    } else if (html::element* e = machine(vm)->element_of(v)) {
      a.element = e;
    }
  }
  return a;
}

// The element drawn into a bitmap of the requested size, laid out at that size meanwhile.
tool::handle<gool::bitmap> snapshot(VM* vm, image_args& a) {
  tool::handle<html::element> e(a.element);
  html::view* v = e->view();
  if (!v) vm->throw_error(err_text, "element is not a member of the DOM");
  const gool::rect box = e->border_box(v, 0);
  int64_t width = a.sizes[0], height = a.sizes[1];
  if (width < 1 || height < 1) width = box.width(), height = box.height();
  if (width < 1 || height < 1) vm->throw_error(err_text, "dimensions are less or equal to zero");
  check_image_size(machine(vm), width, height);
  int64_t bits_w = a.sizes[2] < 0 ? width : a.sizes[2], bits_h = a.sizes[3] < 0 ? height : a.sizes[3];
  double m = 1;
  if (bits_w != width || bits_h != height) {
    m = std::min(double(bits_w) / double(width), double(bits_h) / double(height));
    bits_w = int64_t(double(width) * m);
    bits_h = int64_t(double(height) * m);
  }
  if (bits_w < 1 || bits_h < 1) vm->throw_error(err_text, "dimensions are less or equal to zero");
  tool::handle<gool::bitmap> bits = new_bitmap(vm, bits_w, bits_h, a.background);

  html::ensure_styled(e, v);
  const bool resized = width != box.width() || height != box.height();
  if (resized) e->layout_at_size(v, {int(width), int(height)});
  else e->ensure_measured(v);
  const gool::rect laid = e->border_box(v, 0);
  {
    tool::handle<gool::graphics> g = surface_over(v, bits, a.background);
    if (g) {
      if (m != 1) g->scale({float(m), float(m)}, {0, 0});
      e->draw(v, g, {-laid.left, -laid.top}, true, true);
      if (a.painter != UNDEFINED_VALUE) paint_with(machine(vm), g, a.painter);
    }
  }
  if (resized) e->layout_at_size(v, {box.width(), box.height()});
  return bits;
}

tool::handle<gool::bitmap> painted(VM* vm, image_args& a) {
  if (a.sizes[0] < 1 || a.sizes[1] < 1) vm->throw_error(err_text, "dimensions are less or equal to zero");
  if (a.painter == UNDEFINED_VALUE) vm->throw_error(err_text, "no element and no painter callback provided");
  tool::handle<gool::bitmap> bits = new_bitmap(vm, a.sizes[0], a.sizes[1], a.background);
  if (xview* v = machine(vm)->current_view()) {
    tool::handle<gool::graphics> g = surface_over(v, bits, a.background);
    if (g) paint_with(machine(vm), g, a.painter);
  }
  return bits;
}

value image_this(VM* vm, value self, value) {
  protector_t hold(vm, self);
  image_args a = collect(vm);
  protector_t hold_painter(vm, a.painter);
  tool::handle<gool::bitmap> bits = a.element ? snapshot(vm, a) : painted(vm, a);
  if (!is_instance_of(self, record(vm))) self = vm->new_native_object(record(vm));
  if (gool::image* old = payload(self)) old->release();
  bits->add_ref();
  payload(self) = bits.ptr();
  return self;
}

// ---- Members

void image_finalize(VM*, value v) {
  gool::image* img = payload(v);
  payload(v) = nullptr;
  if (img) img->release();
}

value image_destroy(VM* vm, value self, value) {
  own_image(vm, self);
  image_finalize(vm, self);
  return UNDEFINED_VALUE;
}

value image_size(VM* vm, value self, value) {
  gool::image* img = own_image(vm, self);
  if (!img) return UNDEFINED_VALUE;
  gool::point s = img->size();
  return make_value_list2(vm, int_value(s.x), int_value(s.y));
}

value bytes_with_type(VM* vm, const tool::array<uint8_t>& data, tool::chars mime, tool::chars url) {
  value b = vm->new_bytes_shared(data), text = UNDEFINED_VALUE;
  protector_t hold(vm, b, text);
  text = vm->new_string(tool::from_utf8(mime).view());
  word_at(b, bw_type) = text;
  text = vm->new_string(tool::from_utf8(url).view());
  word_at(b, bw_name) = text;
  return b;
}

value image_to_bytes(VM* vm, value self, value) {
  gool::image* img = own_image(vm, self);
  value format = args::at(vm, 0), quality_arg = args::at(vm, 1);
  int code = gool::format_png;
  bool raw = false;
  if (format != VOID_VALUE) {
    if (format == symbol_of("png")) code = gool::format_png;
    else if (format == symbol_of("jpeg")) code = gool::format_jpeg;
    else if (format == symbol_of("webp")) code = gool::format_webp;
    else if (format == symbol_of("raw") || format == symbol_of("bgra")) raw = true;
    else vm->throw_error(err_bad_value, format);
  }
  if (!img) return UNDEFINED_VALUE;
  tool::handle<gool::image> hold(img);
  int quality = is_int(quality_arg) ? to_int(quality_arg) : 0;
  // JPEG reads 0 as its worst quality: outside 1-100 it takes its standard one.
  if (code == gool::format_jpeg && (quality < 1 || quality > 100)) quality = standard_jpeg_quality;
  tool::array<uint8_t> data;
  tool::chars mime;
  if (raw) {
    if (gool::bitmap* b = as_bitmap(img)) {
      tool::critical_section::lock guard(gool::pixel_lock());
      data.append(reinterpret_cast<const uint8_t*>(b->pixels()), b->pixel_count() * 4);
    } else {
      tool::bytes source = img->source_bytes();
      data.append(source.start, source.length);
    }
  } else {
    gool::save_image(*img, data, code, quality);
    mime = gool::image_format_mime_type(code);
  }
  if (data.size() == 0) return NULL_VALUE;
  return bytes_with_type(vm, data, mime, img->url.view());
}

value image_from_bytes(VM* vm, value, value) {
  value bytes = UNDEFINED_VALUE;
  get_args(vm, "**V=", &bytes, &bytes_dispatch);
  tool::bytes data(bytes_data(bytes), bytes_length(bytes));
  tool::handle<gool::image> img = gool::image::create_from_bytes(data, tool::chars());
  if (!img) return NULL_VALUE;  // bytes no decoder takes
  return new_image_object(machine(vm), img);
}

value image_color_at(VM* vm, value self, value) {
  int32_t x = 0, y = 0;
  uint32_t c = 0;
  get_args(vm, "V=*ii|C", &self, record(vm), &x, &y, &c);
  tool::handle<gool::bitmap> b = readable_bitmap(payload(self));
  if (!b) return UNDEFINED_VALUE;
  tool::critical_section::lock guard(gool::pixel_lock());
  if (args::count(vm) < 3) {
    std::optional<gool::argb> p = pixel_at(*b, x, y);
    return p ? color_value(gool::argb_from_bytes(*p)) : UNDEFINED_VALUE;
  }
  set_pixel_at(*b, x, y, gool::argb_from_bytes(c));
  return UNDEFINED_VALUE;
}

value image_alpha_mask(VM* vm, value self, value) {
  value mask = UNDEFINED_VALUE;
  uint32_t channel = symbol_id(symbol_of("luminance"));
  get_args(vm, "V=*V=|L", &self, record(vm), &mask, record(vm), &channel);
  const struct {
    const char* name;
    mask_channel c;
  } channels[] = {{"luminance", mask_channel::luminance}, {"r", mask_channel::r}, {"g", mask_channel::g},
                  {"b", mask_channel::b}, {"a", mask_channel::a}};
  gool::bitmap *target = as_bitmap(payload(self)), *from = as_bitmap(payload(mask));
  if (!target || !from) return UNDEFINED_VALUE;
  for (const auto& ch : channels)
    if (symbol_value(channel) == symbol_of(ch.name)) {
      tool::critical_section::lock guard(gool::pixel_lock());
      apply_alpha_mask(*target, *from, ch.c);
    }
  return UNDEFINED_VALUE;
}

value image_update(VM* vm, value self, value) {
  value painter = UNDEFINED_VALUE;
  uint32_t c = 0;
  get_args(vm, "V=*m|C", &self, record(vm), &painter, &c);
  xview* v = machine(vm)->current_view();
  if (!v) vm->throw_error(err_text, "'view' is not available at this point");
  tool::handle<gool::bitmap> b = as_bitmap(payload(self));
  if (!b) vm->throw_error(err_text, "image is not a bitmap");
  protector_t hold(vm, self, painter);
  {
    tool::handle<gool::graphics> g = surface_over(v, b, args::count(vm) >= 2 ? gool::argb_from_bytes(c) : keep_pixels);
    if (g) paint_with(machine(vm), g, painter);
  }
  return self;
}

value image_compose(VM* vm, value self, value) {
  value source = UNDEFINED_VALUE;
  uint32_t op = 0;
  int32_t dx = 0, dy = 0, sx = 0, sy = 0, sw = 0, sh = 0;
  get_args(vm, "V=*V=L|iiiiii", &self, record(vm), &source, record(vm), &op, &dx, &dy, &sx, &sy, &sw, &sh);
  tool::handle<gool::bitmap> dst = as_bitmap(payload(self)), src = as_bitmap(payload(source));
  if (!dst || !src) return UNDEFINED_VALUE;
  const std::u16string wide = symbol_name(symbol_value(op));
  const std::string name(wide.begin(), wide.end());  // the operator names are ASCII
  std::optional<compose_op> which = compose_op_named(name.c_str());
  if (!which) return self;
  gool::rect from;  // empty: the whole source
  if (sw >= 1 && sh >= 1) from = gool::rect(gool::point(sx, sy), gool::point(sw, sh));
  tool::critical_section::lock guard(gool::pixel_lock());
  compose_bitmaps(*dst, *src, *which, {dx, dy}, from);
  return self;
}

// ---- Properties

gool::image* property_image(VM* vm, value self) {
  return record(vm) && is_instance_of(self, record(vm)) ? payload(self) : nullptr;
}
value get_width(VM* vm, value self, value) {
  gool::image* img = property_image(vm, self);
  return img ? int_value(img->size().x) : UNDEFINED_VALUE;
}
value get_height(VM* vm, value self, value) {
  gool::image* img = property_image(vm, self);
  return img ? int_value(img->size().y) : UNDEFINED_VALUE;
}
value get_url(VM* vm, value self, value) {
  gool::image* img = property_image(vm, self);
  return img ? vm->new_string(tool::from_utf8(img->url.view()).view()) : UNDEFINED_VALUE;
}

native_method_def image_methods[] = {
    VKS_METHOD("this", image_this),
    VKS_METHOD("destroy", image_destroy),
    VKS_METHOD("size", image_size),
    VKS_METHOD("toBytes", image_to_bytes),
    VKS_METHOD("fromBytes", image_from_bytes),
    VKS_METHOD("colorAt", image_color_at),
    VKS_METHOD("alphaMask", image_alpha_mask),
    VKS_METHOD("update", image_update),
    VKS_METHOD("compose", image_compose),
    VKS_END_METHODS,
};

native_property_def image_properties[] = {
    VKS_PROPERTY("width", get_width, nullptr),
    VKS_PROPERTY("height", get_height, nullptr),
    VKS_PROPERTY("url", get_url, nullptr),
    VKS_END_PROPERTIES,
};

}  // namespace

void check_image_size(xvm* vm, int64_t width, int64_t height) {
  if (width > max_image_side || height > max_image_side || width * height > max_image_pixels)
    vm->throw_error(err_text, "dimensions are too large");
}

gool::image* image_of(xvm* vm, value v) {
  if ( !vm->image_class || !has_tag(v, tag_object) || !is_instance_of(v, vm->image_class)) return nullptr;
  return payload(v);
}

value new_image_object(xvm* vm, gool::image* img) {
  if (!img || !vm->image_class) return NULL_VALUE;
  tool::handle<gool::image> hold(img);
  value v = vm->new_native_object(vm->image_class);
  img->add_ref();
  payload(v) = img;
  return v;
}

void paint_with(xvm* vm, gool::graphics* surface, value painter) {
  protector_t hold(vm, painter);
  gfx_ctl ctl(vm, surface, nullptr);
  antialiased on(*surface);
  value arg = ctl.object();
  protector_t hold_arg(vm, arg);
  call_in_scope(vm, painter, &arg, 1);
}

void register_image_class(xvm* vm) {
  dispatch* d = vm->define_native_class("Image", image_methods, image_properties, nullptr);
  if (!d) vm->throw_error(err_memory);
  d->finalize = image_finalize;
  vm->image_class = d;
}

}  // namespace vks
