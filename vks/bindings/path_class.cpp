// The Graphics.Path class: a vector outline built from commands or SVG path data, combined with
// another, hit-tested and measured. An object holds one reference on its backend path, or none
// after destroy; every method answers its released form then.
#include "vks/bindings/path_class.h"

#include <cmath>

#include "gool/application.h"
#include "gool/path.h"
#include "gool/process_services.h"
#include "html/svg/svg_path_parser.h"
#include "html/view/view.h"
#include "vks/bindings/graphics_natives.h"
#include "vks/bindings/xview.h"
#include "vks/bindings/xvm.h"
#include "vks/runtime/compare.h"
#include "vks/runtime/convert.h"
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

using gool::pointf;

xvm* machine(VM* vm) { return static_cast<xvm*>(vm); }
dispatch* record(VM* vm) { return machine(vm)->path_class; }

gool::path*& payload(value v) { return *reinterpret_cast<gool::path**>(&native_pointer(v)); }

// The path of a Path receiver (error 6 for another `this`); null after destroy.
gool::path* own_path(VM* vm, value self) {
  if (!record(vm) || !is_instance_of(self, record(vm))) vm->throw_error(err_type_expected, self, "Path");
  return payload(self);
}

pointf at(float x, float y) { return {drawable(x), drawable(y)}; }

// The optional relative flag at argument `index`.
bool relative_flag(VM* vm, int index) { return args::count(vm) > index && is_true(args::at(vm, index)); }

// A new empty path from the process's graphics application, else from the current view's.
tool::handle<gool::path> new_backend_path(VM* vm) {
  gool::application* app = gool::process_application();
  if (!app)
    if (xview* v = machine(vm)->current_view()) app = v->graphics_application();
  return app ? app->create_path() : nullptr;
}

void path_finalize(VM*, value v) {
  gool::path* p = payload(v);
  payload(v) = nullptr;
  if (p) p->release();
}

value attach(VM* vm, value self, tool::handle<gool::path> p) {
  if (!is_instance_of(self, record(vm))) self = vm->new_native_object(record(vm));
  path_finalize(vm, self);
  if (p) {
    p->add_ref();
    payload(self) = p.ptr();
  }
  return self;
}

value path_this(VM* vm, value self, value) {
  value data = UNDEFINED_VALUE;
  get_args(vm, "V*|V", &self, &data);
  protector_t hold(vm, self, data);
  tool::handle<gool::path> p = new_backend_path(vm);
  if (!p) vm->throw_error(err_not_available, "graphics");
  if (is_string(data) && string_length(data) > 0) {
    tool::wstring text = string_text(data);
    tool::wchars cursor = text.view();
    if (!html::svg_path_parser::parse(*p, cursor)) vm->throw_error(err_text, "wrong path initialization format");
  }
  return attach(vm, self, p);
}

value path_reset(VM* vm, value self, value) {
  get_args(vm, "V=*", &self, record(vm));
  if (gool::path* p = own_path(vm, self)) p->reset();
  return self;
}

value path_move_to(VM* vm, value self, value) {
  float x, y;
  get_args(vm, "V=*ff|*", &self, record(vm), &x, &y);
  if (gool::path* p = own_path(vm, self)) p->move_to(at(x, y), relative_flag(vm, 2));
  return self;
}

value path_line_to(VM* vm, value self, value) {
  float x, y;
  get_args(vm, "V=*ff|*", &self, record(vm), &x, &y);
  if (gool::path* p = own_path(vm, self)) p->line_to(at(x, y), relative_flag(vm, 2));
  return self;
}

value path_hline_to(VM* vm, value self, value) {
  float x;
  get_args(vm, "V=*f|*", &self, record(vm), &x);
  if (gool::path* p = own_path(vm, self)) p->hline_to(drawable(x), relative_flag(vm, 1));
  return self;
}

value path_vline_to(VM* vm, value self, value) {
  float y;
  get_args(vm, "V=*f|*", &self, record(vm), &y);
  if (gool::path* p = own_path(vm, self)) p->vline_to(drawable(y), relative_flag(vm, 1));
  return self;
}

value path_arc_to(VM* vm, value self, value) {
  float x1, y1, x2, y2, r;
  get_args(vm, "V=*fffff|*", &self, record(vm), &x1, &y1, &x2, &y2, &r);
  if (gool::path* p = own_path(vm, self))
    gool::path::tangent_arc_to(*p, at(x1, y1), at(x2, y2), std::fabs(drawable(r)), relative_flag(vm, 5));
  return self;
}

value path_arc(VM* vm, value self, value) {
  float cx, cy, rx, ry, start, sweep;
  get_args(vm, "V=*fffff|f", &self, record(vm), &cx, &cy, &rx, &ry, &start, &sweep);
  if (args::count(vm) < 6) {  // cx, cy, r, start, sweep
    sweep = start;
    start = ry;
    ry = rx;
  }
  if (gool::path* p = own_path(vm, self))
    gool::arc_to_path(*p, at(cx, cy), {std::fabs(drawable(rx)), std::fabs(drawable(ry))}, drawable(start), drawable(sweep));
  return self;
}

value path_quadratic_to(VM* vm, value self, value) {
  float cx, cy, x, y;
  get_args(vm, "V=*ffff|*", &self, record(vm), &cx, &cy, &x, &y);
  if (gool::path* p = own_path(vm, self)) p->quadratic_to(at(x, y), at(cx, cy), relative_flag(vm, 4));
  return self;
}

value path_bezier_to(VM* vm, value self, value) {
  float c1x, c1y, c2x, c2y, x, y;
  get_args(vm, "V=*ffffff|*", &self, record(vm), &c1x, &c1y, &c2x, &c2y, &x, &y);
  if (gool::path* p = own_path(vm, self)) p->cubic_to(at(x, y), at(c1x, c1y), at(c2x, c2y), relative_flag(vm, 6));
  return self;
}

value path_even_odd(VM* vm, value self, value) {
  uint8_t on = 0;
  get_args(vm, "V=*B", &self, record(vm), &on);
  if (gool::path* p = own_path(vm, self)) p->set_even_odd(on != 0);
  return UNDEFINED_VALUE;
}

value path_close(VM* vm, value self, value) {
  get_args(vm, "V=*", &self, record(vm));
  if (gool::path* p = own_path(vm, self)) p->close();
  return self;
}

value path_inside(VM* vm, value self, value) {
  float x, y;
  get_args(vm, "V=*ff", &self, record(vm), &x, &y);
  gool::path* p = own_path(vm, self);
  if (!p) return UNDEFINED_VALUE;
  return p->contains(at(x, y)) ? TRUE_VALUE : FALSE_VALUE;
}

// The operators of combine, in the backend's mode order.
constexpr const char* combine_names[] = {"union", "intersect", "xor", "exclude"};

value path_combine(VM* vm, value self, value) {
  value op = UNDEFINED_VALUE, other = UNDEFINED_VALUE;
  get_args(vm, "V=*VV=", &self, record(vm), &op, &other, record(vm));
  int mode = -1;
  for (int i = 0; i < 4; ++i)
    if (op == symbol_of(combine_names[i])) mode = i;
  if (mode < 0) vm->throw_error(err_bad_value, op);
  gool::path *a = own_path(vm, self), *b = payload(other);
  if (!a || !b) return NULL_VALUE;
  a->end();
  b->end();
  tool::handle<gool::path> result = a->combine(mode, b);
  return result ? new_path_object(machine(vm), result) : NULL_VALUE;
}

value path_bounds(VM* vm, value self, value) {
  get_args(vm, "V=*", &self, record(vm));
  gool::path* p = own_path(vm, self);
  if (!p) return UNDEFINED_VALUE;
  // The backend's bounds are inclusive; scripts get the outline's outer edges.
  gool::rectf r = p->bounds();
  return make_value_list4(vm, float_value(r.left), float_value(r.top), float_value(r.right + 1), float_value(r.bottom + 1));
}

value path_destroy(VM* vm, value self, value) {
  own_path(vm, self);
  path_finalize(vm, self);
  return UNDEFINED_VALUE;
}

value get_last(VM* vm, value self, value) {
  if (!record(vm) || !is_instance_of(self, record(vm))) return UNDEFINED_VALUE;
  gool::path* p = payload(self);
  if (!p || p->no_open_figure()) return UNDEFINED_VALUE;
  pointf c = p->current_point();
  return make_value_list2(vm, float_value(c.x), float_value(c.y));
}

native_method_def path_methods[] = {
    VKS_METHOD("this", path_this),
    VKS_METHOD("reset", path_reset),
    VKS_METHOD("moveTo", path_move_to),
    VKS_METHOD("lineTo", path_line_to),
    VKS_METHOD("hlineTo", path_hline_to),
    VKS_METHOD("vlineTo", path_vline_to),
    VKS_METHOD("arcTo", path_arc_to),
    VKS_METHOD("arc", path_arc),
    VKS_METHOD("quadraticCurveTo", path_quadratic_to),
    VKS_METHOD("bezierCurveTo", path_bezier_to),
    VKS_METHOD("fillEvenOdd", path_even_odd),
    VKS_METHOD("close", path_close),
    VKS_METHOD("isPointInside", path_inside),
    VKS_METHOD("combine", path_combine),
    VKS_METHOD("bounds", path_bounds),
    VKS_METHOD("destroy", path_destroy),
    VKS_END_METHODS,
};

native_property_def path_properties[] = {
    VKS_PROPERTY("last", get_last, nullptr),
    VKS_END_PROPERTIES,
};

}  // namespace

gool::path* path_of(xvm* vm, value v) {
  if (!vm->path_class || !has_tag(v, tag_object) || !is_instance_of(v, vm->path_class)) return nullptr;
  return payload(v);
}

value new_path_object(xvm* vm, gool::path* p) {
  if (!p || !vm->path_class) return NULL_VALUE;
  tool::handle<gool::path> hold(p);
  value v = vm->new_native_object(vm->path_class);
  p->add_ref();
  payload(v) = p;
  return v;
}

void register_path_class(xvm* vm) {
  dispatch* d = vm->define_native_class("Path", path_methods, path_properties, nullptr);
  if (!d) vm->throw_error(err_memory);
  d->finalize = path_finalize;
  vm->path_class = d;
}

}  // namespace vks
