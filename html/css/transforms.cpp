// Transform functions: reading the declaration, matrices, copies, equality, hashes,
// interpolation and the text and value forms.
#include "html/css/transforms.h"

#include <cmath>

#include "html/css/pixels.h"
#include "html/css/style.h"
#include "html/css/style_hash.h"
#include "html/dom/element.h"
#include "html/view/view.h"
#include "tool/function_value.h"
#include "tool/mul_div.h"

namespace html {

using namespace style_hash;

namespace {

constexpr float degree = 0.0174533f;
constexpr uint32_t marker_none = 0xAFEE;

// ---- Reading the arguments

// An angle argument in radians: an angle's own, a number as degrees, anything else 0.
float angle_of(const tool::value& v) {
  if (v.is_angle()) return float(v.get_double());
  if (v.is_int() || v.is_float()) return float(v.get_double()) * degree;
  return 0;
}

bool length_of(const tool::value& v, length_value& out) { return out.evaluate(v, 0); }

bool factor_of(const tool::value& v, float& out) {
  if (!v.is_int() && !v.is_float()) return false;
  out = float(v.get_double());
  return true;
}

// A matrix entry: a number, the number of a length in one of the listed units, the stored
// number of a duration or angle, else 0.
float entry_of(const tool::value& v) {
  if (v.is_int() || v.is_float() || v.is_duration() || v.is_angle()) return float(v.get_double());
  if (v.type() != tool::value::t_length) return 0;
  switch (v.units()) {
    case length_value::em: case length_value::ex: case length_value::percent: case length_value::flex:
    case length_value::px: case length_value::in: case length_value::cm: case length_value::mm:
    case length_value::pt: case length_value::pc: case length_value::dip: case length_value::width_percent:
    case length_value::height_percent: case length_value::vw: case length_value::vh: case length_value::ppx:
      return float(v.get_length_thousandths()) / 1000;
    default:
      return 0;
  }
}

// One call as a function; null when the name or the argument count fits no form.
tool::handle<transform_t> read_call(const tool::function_value& f) {
  tool::array<tool::value> args;
  for (size_t i = 0; i < f.params.size(); ++i) args.push(f.params.value_at(int(i)));
  if (args.size() == 1 && args[0].is_array()) {
    tool::value spread = args[0];
    args = tool::array<tool::value>();
    for (size_t i = 0; i < spread.size(); ++i) args.push(spread.get_item(i));
  }
  size_t n = args.size();
  tool::wchars name = f.name.view();
  if (name == tool::wchars(u"translate")) {
    if (n < 1 || n > 2) return nullptr;
    tool::handle<x_translation> t(new x_translation);
    if (!length_of(args[0], t->x)) return nullptr;
    if (n == 2) {
      if (!length_of(args[1], t->y)) return nullptr;
    } else {
      t->y = length_value(0, length_value::px);
    }
    return t;
  }
  if (name == tool::wchars(u"scale")) {
    if (n < 1 || n > 2) return nullptr;
    tool::handle<x_scaling> s(new x_scaling);
    if (!factor_of(args[0], s->sx)) return nullptr;
    if (n == 2 ? !factor_of(args[1], s->sy) : false) return nullptr;
    if (n == 1) s->sy = s->sx;
    return s;
  }
  if (name == tool::wchars(u"rotate")) {
    if (n != 1 && n != 3) return nullptr;
    tool::handle<x_rotation> r(new x_rotation);
    r->angle = angle_of(args[0]);
    if (n == 3 && (!length_of(args[1], r->origin_x) || !length_of(args[2], r->origin_y))) return nullptr;
    return r;
  }
  if (name == tool::wchars(u"skew")) {
    if (n < 1 || n > 2) return nullptr;
    tool::handle<x_skew> k(new x_skew);
    k->ax = angle_of(args[0]);
    k->ay = n == 2 ? angle_of(args[1]) : k->ax;
    return k;
  }
  if (name == tool::wchars(u"matrix")) {
    if (n != 6) return nullptr;
    tool::handle<x_matrix> m(new x_matrix);
    float* entries[] = {&m->a, &m->b, &m->c, &m->d, &m->e, &m->f};
    for (size_t i = 0; i < 6; ++i) *entries[i] = entry_of(args[i]);
    return m;
  }
  return nullptr;
}

// ---- Resolving lengths

// Views and elements that take part in length resolution implement the length interfaces.
length_view* length_view_of(html::view* v) { return dynamic_cast<length_view*>(v); }
length_element* length_element_of(html::element* e) { return dynamic_cast<length_element*>(e); }

// A length as pixels on one axis, percentages of the border box's width or height.
float axis_pixels(html::view* v, html::element* e, const length_value& l, bool vertical) {
  gool::geom::rect_t<int> box = e ? e->border_box(v, 0) : gool::geom::rect_t<int>();
  int32_t w = box.empty() ? 0 : box.width(), h = box.empty() ? 0 : box.height();
  pixels p(length_view_of(v), length_element_of(e), l, w, h);
  return vertical ? p.height_pixels() : p.width_pixels();
}

// Zero or unset lengths are equal; others when every unit and number is the same.
bool same_length(const length_value& a, const length_value& b) {
  auto nil = [](const length_value& l) { return l.unit() == 0 || l.number() == 0; };
  if (nil(a) && nil(b)) return true;
  for (int i = 0; i < 3; ++i)
    if (a.units[i] != b.units[i] || a.numbers[i] != b.numbers[i]) return false;
  return true;
}

length_value between(html::view* v, html::element* e, const length_value& from, const length_value& to,
                     float t) {
  length_value out;
  lengths::interpolate(out, length_view_of(v), length_element_of(e), from, to, t);
  return out;
}

float lerp(float from, float to, float t) { return from + (to - from) * t; }

// Whole degrees of an angle, truncated toward zero and saturated. The degrees are first rounded
// to 1/10000, so that 10deg stored as single-precision radians still prints 10, not 9.
int32_t whole_degrees(float radians) {
  double degrees = double(radians) * 180.0 / M_PI;
  if (std::fabs(degrees) < 1e12) degrees = std::round(degrees * 1e4) / 1e4;
  return tool::trunc_i32(degrees);
}

uint32_t bits(float f) { return std::bit_cast<uint32_t>(f); }

tool::value call_of(const char16_t* name, std::initializer_list<tool::value> args) {
  tool::handle<tool::function_value> f(new tool::function_value(name));
  for (const tool::value& a : args) f->append(tool::value(), a);
  return tool::value::make_function(f);
}

// Interpolation reads both ends as functions of its own kind.
bool same_kind(const transform_t& self, const transform_t& from, const transform_t& to) {
  return from.kind() == self.kind() && to.kind() == self.kind();
}

template <typename T>
const T& as(const transform_t& f) {
  return static_cast<const T&>(f);
}

}  // namespace

// ---- Translation

gool::affine& x_translation::apply(html::view* v, html::element* e, gool::affine& m) const {
  return m.multiply(gool::affine::translation(axis_pixels(v, e, x, false), axis_pixels(v, e, y, true)));
}

tool::handle<transform_t> x_translation::neutral() const {
  tool::handle<x_translation> n(new x_translation);
  n->x = n->y = length_value(0, length_value::ppx);
  return n;
}

tool::handle<transform_t> x_translation::clone() const {
  tool::handle<x_translation> n(new x_translation);
  n->x = x;
  n->y = y;
  return n;
}

bool x_translation::equals(const style_object& other) const {
  if (other.kind() != kind()) return false;
  const auto& o = static_cast<const x_translation&>(other);
  return same_length(x, o.x) && same_length(y, o.y);
}

void x_translation::interpolate(html::view* v, html::element* e, const transform_t& from, const transform_t& to,
                                float t) {
  if (!same_kind(*this, from, to)) return;
  x = between(v, e, as<x_translation>(from).x, as<x_translation>(to).x, t);
  y = between(v, e, as<x_translation>(from).y, as<x_translation>(to).y, t);
}

void x_translation::to_string(tool::wstring& out) const {
  out = tool::wstring(u"translate(") + x.to_string() + tool::wstring(u",") + y.to_string() + tool::wstring(u")");
}

void x_translation::to_value(tool::value& out) const { out = call_of(u"translate", {x.to_value(), y.to_value()}); }

uint32_t x_translation::hash() const { return of_length(x) + of_length(y); }

// ---- Rotation

gool::affine& x_rotation::apply(html::view* v, html::element* e, gool::affine& m) const {
  gool::affine r = gool::affine::rotation(angle);
  if (!origin_x.is_set() || !origin_y.is_set()) return m.multiply(r);
  float ox = axis_pixels(v, e, origin_x, false), oy = axis_pixels(v, e, origin_y, true);
  return m.multiply(gool::affine::translation(-ox, -oy)).multiply(r).multiply(gool::affine::translation(ox, oy));
}

tool::handle<transform_t> x_rotation::neutral() const { return tool::handle<transform_t>(new x_rotation); }

tool::handle<transform_t> x_rotation::clone() const {
  tool::handle<x_rotation> n(new x_rotation);
  n->angle = angle;
  return n;
}

bool x_rotation::equals(const style_object& other) const {
  if (other.kind() != kind()) return false;
  const auto& o = static_cast<const x_rotation&>(other);
  return angle == o.angle && same_length(origin_x, o.origin_x) && same_length(origin_y, o.origin_y);
}

void x_rotation::interpolate(html::view*, html::element*, const transform_t& from, const transform_t& to, float t) {
  if (!same_kind(*this, from, to)) return;
  angle = lerp(as<x_rotation>(from).angle, as<x_rotation>(to).angle, t);
}

void x_rotation::to_string(tool::wstring& out) const { out = tool::wstring::format(u"rotate(%d)", whole_degrees(angle)); }

void x_rotation::to_value(tool::value& out) const { out = call_of(u"rotate", {tool::value::make_angle(angle)}); }

uint32_t x_rotation::hash() const {
  return of_length(origin_x) + of_length(origin_y) + uint32_t(tool::trunc_i32(double(angle) * 1000));
}

// ---- Scaling

gool::affine& x_scaling::apply(html::view*, html::element*, gool::affine& m) const {
  return m.multiply(gool::affine::scaling(sx, sy));
}

tool::handle<transform_t> x_scaling::neutral() const { return tool::handle<transform_t>(new x_scaling); }

tool::handle<transform_t> x_scaling::clone() const {
  tool::handle<x_scaling> n(new x_scaling);
  n->sx = sx;
  n->sy = sy;
  return n;
}

bool x_scaling::equals(const style_object& other) const {
  if (other.kind() != kind()) return false;
  const auto& o = static_cast<const x_scaling&>(other);
  return sx == o.sx && sy == o.sy;
}

void x_scaling::interpolate(html::view*, html::element*, const transform_t& from, const transform_t& to, float t) {
  if (!same_kind(*this, from, to)) return;
  sx = lerp(as<x_scaling>(from).sx, as<x_scaling>(to).sx, t);
  sy = lerp(as<x_scaling>(from).sy, as<x_scaling>(to).sy, t);
}

void x_scaling::to_string(tool::wstring& out) const {
  out = tool::wstring::format(u"scale(%f,%f)", double(sx), double(sy));
}

void x_scaling::to_value(tool::value& out) const {
  out = call_of(u"scale", {tool::value(double(sx)), tool::value(double(sy))});
}

uint32_t x_scaling::hash() const { return mix(bits(sy)) + mix(bits(sx)); }

// ---- Skew

gool::affine& x_skew::apply(html::view*, html::element*, gool::affine& m) const {
  return m.multiply(gool::affine{1, std::tan(ay), std::tan(ax), 1, 0, 0});
}

tool::handle<transform_t> x_skew::neutral() const { return tool::handle<transform_t>(new x_skew); }

tool::handle<transform_t> x_skew::clone() const {
  tool::handle<x_skew> n(new x_skew);
  n->ax = ax;
  n->ay = ay;
  return n;
}

bool x_skew::equals(const style_object& other) const {
  if (other.kind() != kind()) return false;
  const auto& o = static_cast<const x_skew&>(other);
  return ax == o.ax && ay == o.ay;
}

void x_skew::interpolate(html::view*, html::element*, const transform_t& from, const transform_t& to, float t) {
  if (!same_kind(*this, from, to)) return;
  ax = lerp(as<x_skew>(from).ax, as<x_skew>(to).ax, t);
  ay = lerp(as<x_skew>(from).ay, as<x_skew>(to).ay, t);
}

void x_skew::to_string(tool::wstring& out) const {
  out = tool::wstring::format(u"skew(%d,%d)", whole_degrees(ax), whole_degrees(ay));
}

void x_skew::to_value(tool::value& out) const {
  out = call_of(u"skew", {tool::value::make_angle(ax), tool::value::make_angle(ay)});
}

uint32_t x_skew::hash() const { return mix(bits(ay)) + mix(bits(ax)); }

// ---- Matrix

gool::affine& x_matrix::apply(html::view*, html::element*, gool::affine& m) const {
  return m.multiply(gool::affine{a, b, c, d, e, f});
}

tool::handle<transform_t> x_matrix::neutral() const { return tool::handle<transform_t>(new x_matrix); }

tool::handle<transform_t> x_matrix::clone() const {
  tool::handle<x_matrix> n(new x_matrix);
  n->a = a, n->b = b, n->c = c, n->d = d, n->e = e, n->f = f;
  return n;
}

bool x_matrix::equals(const style_object& other) const {
  if (other.kind() != kind()) return false;
  const auto& o = static_cast<const x_matrix&>(other);
  const float eps = 1e-7f;
  const float mine[] = {a, b, c, d, e, f}, theirs[] = {o.a, o.b, o.c, o.d, o.e, o.f};
  for (int i = 0; i < 6; ++i)
    if (!(std::fabs(mine[i] - theirs[i]) <= eps)) return false;
  return true;
}

void x_matrix::interpolate(html::view*, html::element*, const transform_t&, const transform_t&, float) {}

void x_matrix::to_string(tool::wstring& out) const {
  out = tool::wstring::format(u"matrix(%g,%g,%g,%g,%g,%g)", double(a), double(b), double(c), double(d), double(e),
                              double(f));
}

void x_matrix::to_value(tool::value& out) const {
  out = call_of(u"matrix", {tool::value(double(a)), tool::value(double(b)), tool::value(double(c)),
                            tool::value(double(d)), tool::value(double(e)), tool::value(double(f))});
}

uint32_t x_matrix::hash() const {
  uint32_t seed = 37;
  for (float x : {a, b, c, d, e, f}) seed = fold(seed, mix(bits(x)));
  return seed;
}

// ---- The list

tool::handle<transforms> transforms::parse(tool::slice<tool::value> values) {
  if (!values.length) return nullptr;
  tool::handle<transforms> list(new transforms);
  if (values[0].is_null() && values[0].units() == marker_none) return list;
  for (const tool::value& v : values) {
    if (!v.is_function()) return nullptr;
    tool::handle<transform_t> f = read_call(*v.get_map());
    if (!f) return nullptr;
    list->items.push(f);
  }
  return list;
}

tool::handle<transforms> transforms::neutral_like(const transforms& list) {
  tool::handle<transforms> out(new transforms);
  for (const auto& f : list.items) out->items.push(f->neutral());
  return out;
}

tool::handle<transforms> transforms::clone(const transforms& list) {
  tool::handle<transforms> out(new transforms);
  for (const auto& f : list.items) out->items.push(f->clone());
  return out;
}

bool transforms::same_structure(const transforms& a, const transforms& b) {
  if (a.items.size() != b.items.size()) return false;
  for (size_t i = 0; i < a.items.size(); ++i)
    if (a.items[i]->kind() != b.items[i]->kind()) return false;
  return true;
}

bool transforms::equals(const transforms& a, const transforms* b) {
  tool::handle<transforms> neutral;
  if (!b) b = neutral = neutral_like(a);
  if (a.items.size() != b->items.size()) return false;
  for (size_t i = 0; i < a.items.size(); ++i)
    if (!a.items[i]->equals(*b->items[i])) return false;
  return true;
}

tool::value transforms::to_value() const {
  tool::value all = tool::value::make_array(0);
  for (const auto& f : items) {
    tool::value one;
    f->to_value(one);
    all.push(one);
  }
  return all;
}

uint32_t transforms::hash() const {
  uint32_t h = uint32_t(items.size());
  for (size_t i = items.size(); i-- > 0;) h = fold(h, items[i] ? items[i]->hash() : 0);
  return h;
}

bool transforms::same(const transforms* a, const transforms* b) {
  if (a == b) return true;
  if (!a || !b) return false;
  return equals(*a, b);
}

gool::affine& transforms::apply(const transforms& list, html::view* v, html::element* e, gool::affine& m) {
  m = gool::affine::identity();
  for (size_t i = list.items.size(); i-- > 0;)
    if (const transform_t* f = list.items[i].ptr()) f->apply(v, e, m);
  float ox = 0, oy = 0;
  if (e) {
    const html::style* s = e->style(v, nullptr, 1);
    length_value half;
    half.set_percent(50);
    ox = axis_pixels(v, e, s->transform_origin_x.is_set() ? s->transform_origin_x : half, false);
    oy = axis_pixels(v, e, s->transform_origin_y.is_set() ? s->transform_origin_y : half, true);
  }
  gool::affine around = gool::affine::translation(-ox, -oy);
  around.multiply(m).multiply(gool::affine::translation(ox, oy));
  return m = around;
}

}  // namespace html
