// tool::value: payload references, equality, hashing, conversions and item access.
#include "tool/value.h"

#include <cmath>
#include <type_traits>

#include "tool/array_value.h"
#include "tool/asset.h"
#include "tool/function_value.h"
#include "tool/handle.h"
#include "tool/key_hash.h"
#include "tool/object_proxy.h"
#include "tool/units.h"

namespace tool {

namespace {

using string_block16 = wstring::block;

// Values can hold themselves (an array pushed into itself). Equality, hashing and isolation go
// no deeper than this through nested containers, so a cycle cannot exhaust the stack.
constexpr int max_depth = 1000;
thread_local int depth = 0;

struct depth_guard {
  depth_guard() { ++depth; }
  ~depth_guard() { --depth; }
  bool too_deep() const { return depth > max_depth; }
};

void add_ref(uint32_t type, uint64_t raw) noexcept {
  void* p = reinterpret_cast<void*>(uintptr_t(raw));
  switch (type) {
    case value::t_string:
      wstring::add_ref(static_cast<string_block16*>(p));
      break;
    case value::t_bytes:
      array<byte>::add_ref_block(p);
      break;
    case value::t_array:
      static_cast<array_value*>(p)->add_ref();
      break;
    case value::t_map:
    case value::t_function:
      static_cast<function_value*>(p)->add_ref();
      break;
    case value::t_object:
      static_cast<object_proxy*>(p)->add_ref();
      break;
    case value::t_dom_node:
    case value::t_resource:
      static_cast<resource*>(p)->add_ref();
      break;
    case value::t_asset:
      vom_asset_add_ref(static_cast<vom_asset_t*>(p));
      break;
    default:
      break;
  }
}

// While arrays and maps are released, the releases of shared strings (map keys repeated from
// map to map) are gathered per block and applied as one locked decrement each when the outermost
// container is done. The count only stays high for a while, so the block is never freed early.
struct string_releases {
  static constexpr size_t slots = 64;  // a power of two
  static constexpr size_t probes = 4;  // slots tried from a block's own before one is applied early
  string_block16* blocks[slots];
  int32_t counts[slots];
  uint8_t used[slots];  // the slots taken, in the order they were taken
  uint32_t n_used;
  int depth;

  static size_t slot_of(const string_block16* b) {
    return size_t((uint64_t(reinterpret_cast<uintptr_t>(b)) * 0x9E3779B97F4A7C15ull) >> 58);
  }
  void add(string_block16* b) {
    size_t i = slot_of(b);
    for (size_t k = 0; k < probes; ++k) {
      size_t j = (i + k) & (slots - 1);
      if (blocks[j] == b) {
        ++counts[j];
        return;
      }
      if (!blocks[j]) {
        blocks[j] = b, counts[j] = 1;
        used[n_used++] = uint8_t(j);
        return;
      }
    }
    evict(i, b);
  }
  // Every slot tried holds another block: the releases gathered in the first are applied now.
  [[gnu::noinline]] void evict(size_t i, string_block16* b) {
    wstring::release_many(blocks[i], counts[i]);
    blocks[i] = b, counts[i] = 1;
  }
  void flush_all() {
    for (uint32_t k = 0; k < n_used; ++k) {
      size_t j = used[k];
      wstring::release_many(blocks[j], counts[j]);
      blocks[j] = nullptr, counts[j] = 0;
    }
    n_used = 0;
  }
};
constinit thread_local string_releases gathered{};

struct gathering_scope {
  gathering_scope() { ++gathered.depth; }
  ~gathering_scope() {
    if (--gathered.depth == 0 && gathered.n_used) gathered.flush_all();
  }
};

inline void release_string(string_block16* b, string_releases& g) {
  if (b == wstring::empty_block()) return;
  if (wstring::is_sole_holder(b)) return wstring::release_sole(b);  // a secure block wipes itself
  if (g.depth == 0) [[unlikely]] return wstring::release(b);
  g.add(b);
}

void dismantle(array_value* a, string_releases& g);
void dismantle(function_value* f, string_releases& g);

// A string payload released inside a dismantling: a block held only here is freed, the release of
// a shared one is gathered. The shared empty block counts 1 and is never freed.
inline void drop_string(string_block16* b, string_releases& g) {
  if (!wstring::is_sole_holder(b)) return g.add(b);
  if (b != wstring::empty_block()) wstring::release_sole(b);
}

// Releases the payload of an item whose block is being freed, leaving the item as it is where no
// other code can run (strings, arrays and maps held only here); every other payload is released
// as by value::clear, which makes the item undefined first.
inline void drop(value& v, string_releases& g) {
  static_assert(value::t_string == 5 && !value::counted(value::t_undefined) &&
                !value::counted(value::t_null) && !value::counted(value::t_bool) &&
                !value::counted(value::t_int) && !value::counted(value::t_float));
  uint32_t t = v.type();
  if (t < value::t_string) return;  // undefined, null, bool, int, float
  void* p = reinterpret_cast<void*>(uintptr_t(v.payload()));
  if (t == value::t_string) return drop_string(static_cast<string_block16*>(p), g);
  if (t == value::t_map || t == value::t_function) {
    auto* f = static_cast<function_value*>(p);
    if (f->ref_count() == 1) return dismantle(f, g);
  } else if (t == value::t_array) {
    auto* a = static_cast<array_value*>(p);
    if (a->ref_count() == 1) return dismantle(a, g);
  } else if (!value::counted(t)) {
    return;
  }
  v.clear();
}

// Deletes a store held only by the releasing value. When the store is also the only holder of its
// item block, the items are released in one loop over the block (array::clear_dropping).
// Arrays and maps are final and keep the base's release steps (no before_delete of their own).
void dismantle(array_value* a, string_releases& g) {
  static_assert(std::is_final_v<array_value>);
  a->items.clear_dropping([&g](value* items, size_t n) {
    for (value *v = items, *end = items + n; v != end; ++v) drop(*v, g);
  });
  delete a;
}

void dismantle(function_value* f, string_releases& g) {
  static_assert(std::is_final_v<function_value>);
  f->params.clear_dropping([&g](auto* pairs, size_t n) {
    for (auto *p = pairs, *end = pairs + n; p != end; ++p) {
      drop(p->key, g);
      drop(p->value, g);
    }
  });
  delete f;
}

// The release of an array or map value: a store held only by the value is dismantled; the shared
// strings released in it are gathered until the outermost store is done.
template <typename T>
void release_store(T* store) {
  gathering_scope scope;
  if (store->ref_count() == 1)
    dismantle(store, gathered);
  else
    store->release();
}

void release(uint32_t type, uint64_t raw) noexcept {
  void* p = reinterpret_cast<void*>(uintptr_t(raw));
  switch (type) {
    case value::t_string:
      release_string(static_cast<string_block16*>(p), gathered);
      break;
    case value::t_bytes:
      array<byte>::release_block(p);
      break;
    case value::t_array:
      release_store(static_cast<array_value*>(p));
      break;
    case value::t_map:
    case value::t_function:
      release_store(static_cast<function_value*>(p));
      break;
    case value::t_object:
      static_cast<object_proxy*>(p)->release();
      break;
    case value::t_dom_node:
    case value::t_resource:
      static_cast<resource*>(p)->release();
      break;
    case value::t_asset:
      vom_asset_release(static_cast<vom_asset_t*>(p));
      break;
    default:
      break;
  }
}

// Texts of equal length with the same characters up to the first NUL.
bool same_text(wchars a, wchars b) {
  if (a.length != b.length) return false;
  for (size_t i = 0; i < a.length; ++i) {
    if (a[i] != b[i]) return false;
    if (!a[i]) break;
  }
  return true;
}

bool unit_converts(uint32_t unit) {
  switch (unit) {
    case unit_em: case unit_ex: case unit_percent: case unit_star:
    case unit_px: case unit_in: case unit_cm: case unit_mm: case unit_pt: case unit_pc: case unit_dip:
    case unit_width_percent: case unit_height_percent: case unit_vw: case unit_vh:
    case unit_ppx:
      return true;
    default:
      return false;
  }
}

// A double truncated towards zero into 32 bits; NaN gives 0 and out-of-range values saturate.
int32_t truncate_to_int(double d) {
  if (std::isnan(d)) return 0;
  if (d >= 2147483647.0) return INT32_MAX;
  if (d <= -2147483648.0) return INT32_MIN;
  return int32_t(d);
}

void isolate_value(value& v);

void isolate_items(array<value> items) {  // by value: the copy pins the block while we work
  for (size_t i = 0; i < items.size(); ++i) isolate_value(items[i]);
}

void isolate_value(value& v) {
  depth_guard guard;
  if (guard.too_deep()) return;
  switch (v.type()) {
    case value::t_object: {
      handle<object_proxy> object(v.get_object());
      value plain;
      object->isolate(plain);
      isolate_value(plain);
      v = std::move(plain);
      break;
    }
    case value::t_array: {
      handle<array_value> a(v.get_array());
      isolate_items(a->items);
      break;
    }
    case value::t_map:
    case value::t_function: {
      handle<function_value> m(v.get_map());
      for (int i = 0; i < int(m->params.size()); ++i) isolate_value(m->params.value_at(i));
      break;
    }
    default:
      break;
  }
}

// The argument of a "var" call that stands for its value: the second of exactly two.
const value* var_fallback(const value& v) {
  function_value* f = v.get_map();
  if (!v.is_function() || f->name != u"var" || f->params.size() != 2) return nullptr;
  return &f->params.value_at(1);
}

}  // namespace

value& value::operator=(value&& o) noexcept {
  if (this != &o) {
    uint32_t ot = t;
    uint64_t oraw = raw;
    t = o.t, u = o.u, raw = o.raw;
    o.t = o.u = 0, o.raw = 0;
    if (counted(ot)) release(ot, oraw);
  }
  return *this;
}

void value::set_counted(const value& o) noexcept {
  if (this == &o) return;
  // Read the source and take its reference before releasing our payload, which may own it.
  uint32_t nt = o.t, nu = o.u;
  uint64_t nraw = o.raw;
  if (counted(nt)) add_ref(nt, nraw);
  clear();
  t = nt, u = nu, raw = nraw;
}

void value::clear_counted() noexcept {
  uint32_t ot = t;
  uint64_t oraw = raw;
  t = u = 0, raw = 0;  // undefined before the release runs destructors that may look at us
  if (counted(ot)) release(ot, oraw);
}

value value::make_counted(uint32_t type, uint32_t units, void* p) {
  value v;
  if (!p) return v;
  v.t = type, v.u = units, v.raw = uint64_t(reinterpret_cast<uintptr_t>(p));
  add_ref(type, v.raw);
  return v;
}

void value::set_string(const wstring& text, uint32_t units) { set_string(wstring(text), units); }

void value::set_string(wstring&& text, uint32_t units) {
  wstring s(std::move(text));
  if (units == string_secure) s.mark_secure();  // the mark lives on the block: whoever releases it last wipes it
  clear();
  t = t_string, u = units;
  raw = uint64_t(reinterpret_cast<uintptr_t>(s.detach()));
}

value value::symbol(const char* name) { return value(wstring(chars(name)), string_symbol); }

value value::make_fresh(uint32_t type, uint32_t units, resource* fresh) {
  fresh->add_first_ref();
  return make(type, units, uint64_t(reinterpret_cast<uintptr_t>(fresh)));
}

value value::make_array(size_t n, uint32_t units) { return make_fresh(t_array, units, new array_value(n)); }
value value::make_array(slice<value> items, uint32_t units) {
  return make_fresh(t_array, units, new array_value(items));
}
value value::make_map(function_value* map, uint32_t units) {
  return map ? make_counted(t_map, units, map) : make_fresh(t_map, units, new function_value());
}
value value::make_function(function_value* fn, uint32_t units) { return make_counted(t_function, units, fn); }
value value::make_function(wchars name, uint32_t units) {
  return make_fresh(t_function, units, new function_value(name));
}
value value::make_bytes(const array<byte>& data, uint32_t units) {
  value v = make(t_bytes, units, uint64_t(reinterpret_cast<uintptr_t>(data.get_block())));
  array<byte>::add_ref_block(data.get_block());
  return v;
}
value value::make_bytes(tool::bytes data, uint32_t units) { return make_bytes(array<byte>(data), units); }
value value::make_object(object_proxy* object, uint32_t units) { return make_counted(t_object, units, object); }
value value::make_dom_node(resource* node, uint32_t units) { return make_counted(t_dom_node, units, node); }
value value::make_resource(resource* object, uint32_t units) { return make_counted(t_resource, units, object); }
value value::make_asset(vom_asset_t* asset, uint32_t units) { return make_counted(t_asset, units, asset); }

wstring value::get_string() const {
  wstring s;
  if (t == t_string) s.attach(static_cast<string_block16*>(ptr()));
  return s;
}

tool::bytes value::get_bytes() const {
  if (t != t_bytes || !raw) return {};
  return array<byte>::of_block(ptr()).as_slice();  // this value keeps the block alive
}

namespace {

// A length of the keyword unit (6) with the number, directly or as a var() call's fallback.
bool is_keyword_length(const value& v, int32_t number) {
  const value* x = &v;
  for (int hops = 0; hops < max_depth && x->is_function(); ++hops) {
    const value* fallback = var_fallback(*x);
    if (!fallback) return false;
    x = fallback;
  }
  return x->type() == value::t_length && x->units() == 6 && x->get_length_thousandths() == number;
}

}  // namespace

float value::get_angle(float def) const {
  switch (t) {
    case t_angle: return float(get_double());
    case t_int: return float(get_int()) * 0.0174533f;
    case t_float: return float(get_double() * 0.0174533);
    case t_currency: return 0;
    default: return def;
  }
}

float value::get_fraction(float def) const {
  const value* x = this;
  for (int hops = 0; hops < max_depth && x->is_function(); ++hops) {
    const value* fallback = var_fallback(*x);
    if (!fallback) return def;
    x = fallback;
  }
  if (x->t == t_length && x->u == 3) return float(x->get_length_thousandths()) / 1000.0f / 100.0f;
  if (x->t == t_float) return float(x->get_double());
  return def;
}

bool value::is_none(const value& v) { return v.t == t_null && v.u == 0xAFEE; }
bool value::is_auto(const value& v) { return (v.t == t_null && v.u == 0xAFEF) || is_keyword_length(v, 11); }
bool value::is_inherit(const value& v) { return (v.t == t_null && v.u == 0xFFFF) || is_keyword_length(v, 12); }

bool value::is_length_call(const value& v) {
  const value* x = &v;
  for (int hops = 0; hops < max_depth && x->is_function(); ++hops) {
    function_value* f = x->get_map();
    if (f->name == u"length") return true;
    const value* fallback = var_fallback(*x);
    if (!fallback || !f->params.value_at(0).is_string()) return false;
    if (fallback->t == t_length) return true;
    x = fallback;
  }
  return false;
}

bool value::is_color_call(const value& v) {
  static const char16_t* const names[] = {u"color", u"hsl", u"hsv", u"tint", u"morph"};
  const value* x = &v;
  for (int hops = 0; hops < max_depth && x->is_function(); ++hops) {
    function_value* f = x->get_map();
    for (const char16_t* name : names)
      if (f->name == name) return true;
    const value* fallback = var_fallback(*x);
    if (!fallback) return false;
    if (fallback->t == t_color) return true;
    x = fallback;
  }
  return false;
}

bool value::get_bool(bool def) const {
  switch (t) {
    case t_bool:
    case t_dom_node:
      return raw != 0;
    case t_int:
    case t_length:
      return uint32_t(raw) != 0;
    case t_float:
    case t_duration:
    case t_angle:
      return std::trunc(as_double()) != 0;  // 0.5 is false; NaN is true
    case t_string: {
      wchars s = get_chars();
      return !s.empty() && !(s == wchars(u"false"));
    }
    case t_array:
      return get_array()->items.size() != 0;
    case t_map:
      return get_map()->params.size() != 0;
    default:
      return def;
  }
}

int32_t value::get_int(int32_t def) const {
  switch (t) {
    case t_bool:
    case t_int:
      return int32_t(uint32_t(raw));
    case t_float:
      return truncate_to_int(as_double());
    case t_string: {
      wchars s = get_chars();
      int32_t n = 0;
      return s.parse_int(n, 0) ? n : 0;
    }
    case t_length:
      return unit_converts(u) ? int32_t(uint32_t(raw)) / 1000 : 0;
    case t_color:
      return int32_t(uint32_t(raw));
    case t_enum:
      return int32_t(u);
    default:
      return def;
  }
}

double value::get_double(double def) const {
  switch (t) {
    case t_bool:
    case t_int:
      return int32_t(uint32_t(raw));
    case t_float:
    case t_duration:
    case t_angle:
      return as_double();
    case t_string: {
      wchars s = get_chars();
      return s.parse_double(0);
    }
    case t_length:
      return unit_converts(u) ? int32_t(uint32_t(raw)) / 1000.0 : 0;
    default:
      return def;
  }
}

size_t value::size() const {
  if (t == t_array) return get_array()->items.size();
  if (t == t_object) {
    int n = get_object()->size();
    return n > 0 ? size_t(n) : 0;
  }
  if (t == t_map || t == t_function) return get_map()->params.size();
  return 0;
}

value value::get_item(const value& key) const {
  switch (t) {
    case t_map:
    case t_function: {
      const value* v = static_cast<const function_value*>(get_map())->params.find(key);
      return v ? *v : value();
    }
    case t_object:
      // An index reads an item, any other key a property.
      if (key.is_int() && key.get_int() >= 0) return get_object()->get_item(uint32_t(key.get_int()));
      return get_object()->get_prop(key);
    default:
      return value();
  }
}

value value::get_item(size_t index) const {
  switch (t) {
    case t_array: {
      const auto& items = get_array()->items;
      return index < items.size() ? items[index] : value();
    }
    case t_map:
    case t_function: {
      const function_value* m = get_map();
      return index < m->params.size() ? m->params.value_at(int(index)) : value();
    }
    case t_object:
      return index <= UINT32_MAX ? get_object()->get_item(uint32_t(index)) : value();
    default:
      return value();
  }
}

void value::set_item(const value& key, const value& v) {
  value k(key), x(v);  // either may live in the payload we are about to replace
  if (t == t_object) {
    // The object keeps its identity: the store goes through its proxy.
    handle<object_proxy> object(get_object());
    object->set_prop(k, x);
    return;
  }
  if (t != t_map && t != t_function) *this = make_map();
  handle<function_value> m(get_map());
  m->params[k] = x;
}

void value::push(const value& v) {
  value x(v);
  if (t != t_array) *this = make_array();
  handle<array_value> a(get_array());
  a->items.push(x);
}

void value::isolate() { isolate_value(*this); }

bool value::equal(const value& a, const value& b) {
  if (a.t != b.t) return false;
  if (a.raw == b.raw) return a.u == b.u;
  switch (a.t) {
    case t_string:
      return same_text(a.get_chars(), b.get_chars());
    case t_array: {
      depth_guard guard;
      if (guard.too_deep()) return false;
      const array<value>& x = a.get_array()->items;
      const array<value>& y = b.get_array()->items;
      size_t n = x.size();
      if (n != y.size()) return false;
      for (size_t i = n; i-- > 0;)
        if (!equal(x[i], y[i])) return false;
      return true;
    }
    case t_map:
    case t_function: {
      if (a.t == t_map && a.u != b.u) return false;  // a map's hash holds its units
      depth_guard guard;
      if (guard.too_deep()) return false;
      return a.get_map()->equals(*b.get_map());
    }
    case t_object:  // an object's hash holds its units
      return a.u == b.u && a.get_object()->equal(b.get_object());
    default:
      return false;
  }
}

void value::accumulate(value& v, const value& item) {
  if (v.is_undefined()) {
    v = item;
    return;
  }
  array_value* a = v.get_array();
  if (!a) {
    value pair[] = {v, item};
    v = make_array(slice<value>(pair, 2));
    return;
  }
  if (a->ref_count() > 1) {
    value copy = make_array(slice<value>(a->items.head(), a->items.size()), v.units());
    v = copy;
    a = v.get_array();
  }
  a->items.push(item);
}

// Pairs combine by sum so that the hash, like equality, ignores their order.
uint32_t function_value::hash() const {
  uint32_t h = uint32_t(params.size());
  for (const auto& pair : params) {
    uint32_t k = pair.key.hash() + 0x9E378201u;
    h += pair.value.hash() + (k << 6) + (k >> 2) + 0x3C6EF372u;
  }
  return elf_hash(name.view()) ^ (h << 1 | h >> 31);
}

bool function_value::equals(const function_value& o) const {
  return name == o.name && decltype(params)::equal(params, o.params);
}

uint32_t value::hash() const {
  uint32_t n = uint32_t(raw), N = uint32_t(raw >> 32);
  switch (t) {
    case t_undefined:
      return 0;
    case t_bool:
      return t + n;
    case t_int:
    case t_length:
      return t + n + 1 + u;
    case t_float:
    case t_duration:
    case t_angle:
      return t + n + u;
    case t_string:
      return elf_hash(get_chars());
    case t_array: {
      depth_guard guard;
      if (guard.too_deep()) return t + u;
      const array<value>& items = get_array()->items;
      uint32_t h = uint32_t(items.size());
      for (const value& item : items) h = (h >> 2) + (h << 6) + item.hash() + 0x9E3779B9u;
      return h;
    }
    case t_function: {
      depth_guard guard;
      if (guard.too_deep()) return t + u;
      return get_map()->hash();
    }
    case t_color:
      return t + N + n;
    case t_range:
      return t + N * 31 + n;
    case t_enum:
      return n;
    default:
      return t + u;
  }
}

}  // namespace tool
