// The script class Asset. Its record's operations read the passport afresh on every access (it
// may change between calls) and convert what crosses to the host with the bridge. The host's
// answers are trusted only as far as they can be checked: names must be symbols of the table,
// and a definition without a function is never called.
#include "vks/bridge/asset_class.h"

#include <cstring>
#include <mutex>
#include <vector>

#include "api/include/velkin_asset.h"
#include "tool/function_value.h"
#include "tool/member_def.h"
#include "tool/utf8.h"
#include "vks/bridge/bridge.h"
#include "vks/runtime/dispatch.h"
#include "vks/runtime/errors.h"
#include "vks/runtime/layouts.h"
#include "vks/runtime/native.h"
#include "vks/runtime/object.h"
#include "vks/runtime/stream.h"
#include "vks/runtime/symbols.h"
#include "vks/runtime/tool_value.h"
#include "vks/runtime/vm.h"

namespace vks {

namespace {

using tv = tool::value;

// A method gets at most this many arguments; further ones are not passed.
constexpr int max_method_args = 32;

const char* const already_disposed = "asset:already disposed";
const char* const no_passport = "asset:no passport";

void asset_finalize(VM* vm, value v);

// One reference kept on the asset while a host callback runs.
struct asset_hold {
  explicit asset_hold(vom_asset_t* a) : asset(a) { asset->isa->add_ref(asset); }
  ~asset_hold() { asset->isa->release(asset); }
  asset_hold(const asset_hold&) = delete;
  asset_hold& operator=(const asset_hold&) = delete;
  vom_asset_t* asset;
};

vom_passport_t* passport_of(vom_asset_t* a) { return a->isa->get_passport ? a->isa->get_passport(a) : nullptr; }

bool extendable(const vom_passport_t* p) { return (p->flags & VOM_PASSPORT_EXTENDABLE) != 0; }

int argn(VM* vm) { return vm->arg_count() - 2; }
value arg_at(VM* vm, int i) { return i < argn(vm) ? *vm->arg(3 + i) : UNDEFINED_VALUE; }

// The held asset, or error 31 with the disposed text.
vom_asset_t* live(VM* vm, value obj, const char* disposed) {
  vom_asset_t* a = asset_of(obj);
  if (!a) vm->throw_error(err_text, disposed);
  return a;
}

vom_passport_t* need_passport(VM* vm, vom_asset_t* a, const char* missing) {
  vom_passport_t* p = passport_of(a);
  if (!p) vm->throw_error(err_text, missing);
  return p;
}

tv engine(VM* vm, value v) {
  tv out;
  to_tool_value(out, vm, v, false);
  return out;
}

// The text of the passport's name; empty when it names no symbol.
std::u16string name_text(const vom_passport_t* p) {
  return is_known_symbol(p->name) ? symbol_name(value(p->name)) : std::u16string();
}

// The object's own property (the extendable fallback); false when it has none or it is undefined.
bool own_get(VM* vm, value obj, value key, value* out) {
  value rec = find_property(vm, obj, key);
  if (!rec) return false;
  value v = vector_item(rec, pt_value);
  if (v == UNDEFINED_VALUE) return false;
  *out = v;
  return true;
}

void own_set(VM* vm, value obj, value key, value val) {
  if (value rec = find_property(vm, obj, key)) {
    vector_item(rec, pt_value) = storable(val);
    return;
  }
  object_add_prop(vm, obj, key, val);
}

// ---- Properties

bool asset_get_property(VM* vm, value* obj, value key, value* out) {
  vom_asset_t* a = live(vm, *obj, already_disposed);
  vom_passport_t* p = need_passport(vm, a, no_passport);
  tv got;
  bool answered = false;
  {
    asset_hold hold(a);
    if (p->prop_getter && is_symbol(key)) answered = p->prop_getter(a, key, reinterpret_cast<VALUE*>(&got)) != 0;
    if (!answered && p->properties) {
      for (uint64_t i = 0; i < p->n_properties; ++i) {
        const vom_property_def_t& d = p->properties[i];
        if (d.name != key) continue;
        if (!d.getter) break;
        got.clear();
        if (d.getter(a, reinterpret_cast<VALUE*>(&got))) {
          answered = true;
          break;
        }
      }
    }
  }
  if (answered) {
    *out = to_script_value(vm, got);
    return true;
  }
  return extendable(p) && own_get(vm, *obj, key, out);
}

bool asset_set_property(VM* vm, value obj, value key, value val) {
  vom_asset_t* a = live(vm, obj, already_disposed);
  vom_passport_t* p = need_passport(vm, a, no_passport);
  tv v = engine(vm, val);
  asset_hold hold(a);
  if (p->prop_setter && is_symbol(key) && p->prop_setter(a, key, reinterpret_cast<const VALUE*>(&v))) return true;
  if (p->properties) {
    for (uint64_t i = 0; i < p->n_properties; ++i) {
      const vom_property_def_t& d = p->properties[i];
      if (d.name != key) continue;
      return d.setter && d.setter(a, reinterpret_cast<const VALUE*>(&v)) != 0;
    }
  }
  if (!extendable(p)) vm->throw_error(err_no_property, obj, key);
  protector_t keep(vm, obj, key, val);
  own_set(vm, obj, key, val);
  return true;
}

// ---- Items and enumeration

value asset_get_item(VM* vm, value obj, value key) {
  vom_asset_t* a = live(vm, obj, "already disposed");
  vom_passport_t* p = passport_of(a);
  if (!p || !p->item_getter) vm->throw_error(err_text, "[] unsupported");
  tv k = engine(vm, key), got;
  bool answered;
  {
    asset_hold hold(a);
    answered = p->item_getter(a, reinterpret_cast<const VALUE*>(&k), reinterpret_cast<VALUE*>(&got)) != 0;
  }
  if (answered) return to_script_value(vm, got);
  value own = UNDEFINED_VALUE;
  if (extendable(p)) own_get(vm, obj, key, &own);
  return own;
}

void asset_set_item(VM* vm, value obj, value key, value val) {
  vom_asset_t* a = live(vm, obj, "already disposed");
  vom_passport_t* p = passport_of(a);
  if (p && p->item_setter) {
    tv k = engine(vm, key), v = engine(vm, val);
    asset_hold hold(a);
    if (p->item_setter(a, reinterpret_cast<const VALUE*>(&k), reinterpret_cast<const VALUE*>(&v))) return;
  }
  if (p && extendable(p)) {
    protector_t keep(vm, obj, key, val);
    own_set(vm, obj, key, val);
    return;
  }
  vm->throw_error(err_text, "[] unsupported");
}

value asset_next(VM* vm, value* cursor, value obj, int) {
  vom_asset_t* a = live(vm, obj, "already disposed");
  vom_passport_t* p = passport_of(a);
  if (!p || !p->item_next) vm->throw_error(err_text, "Unsupported operation");
  tv position = engine(vm, *cursor), got;
  bool more;
  {
    asset_hold hold(a);
    more = p->item_next(a, reinterpret_cast<VALUE*>(&position), reinterpret_cast<VALUE*>(&got)) != 0;
  }
  if (!more) return VOID_VALUE;
  // The cursor is the caller's protected slot, so it stays valid while the item is made.
  *cursor = to_script_value(vm, position);
  return to_script_value(vm, got);
}

// ---- Methods

// The definition a call with n arguments takes: the exact count at once, else the first with
// more parameters, else the first with fewer. An exact match without a function ends the search
// with the candidates found before it. Definitions without a function are never candidates.
const vom_method_def_t* choose_method(const vom_passport_t* p, value name, uint64_t n) {
  if (!p->methods) return nullptr;
  const vom_method_def_t *more = nullptr, *fewer = nullptr;
  for (uint64_t i = 0; i < p->n_methods; ++i) {
    const vom_method_def_t& d = p->methods[i];
    if (d.name != name) continue;
    if (d.params == n) {
      if (d.func) return &d;
      break;
    }
    if (!d.func) continue;
    if (d.params > n && !more) more = &d;
    if (d.params < n && !fewer) fewer = &d;
  }
  return more ? more : fewer;
}

bool asset_call_method(VM* vm, value obj, value name, int, value* result) {
  vom_asset_t* a = live(vm, obj, already_disposed);
  vom_passport_t* p = need_passport(vm, a, no_passport);
  int n = argn(vm);
  if (n > max_method_args) n = max_method_args;
  if (n < 0) n = 0;
  const vom_method_def_t* m = choose_method(p, name, uint64_t(n));
  if (!m) {
    tool::string type = tool::to_utf8(tool::wchars(name_text(p).data(), name_text(p).size()));
    vm->throw_error(9, type.c_str(), obj, name);
  }
  std::vector<tv> args(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) to_tool_value(args[size_t(i)], vm, arg_at(vm, i), false);
  tv got;
  bool handled;
  {
    asset_hold hold(a);
    handled = m->func(a, uint32_t(n), reinterpret_cast<const VALUE*>(args.data()), reinterpret_cast<VALUE*>(&got)) != 0;
  }
  if (!handled) return false;
  if (got.is_string() && got.units() == 1) {
    tool::string message = tool::to_utf8(got.get_chars());
    vm->throw_error(err_text, message.c_str());
  }
  *result = to_script_value(vm, got);
  return true;
}

// ---- Printing and the end of an object

bool asset_print(VM*, value v, stream* out, int) {
  std::u16string text;
  if (vom_asset_t* a = asset_of(v)) {
    if (vom_passport_t* p = passport_of(a)) text = name_text(p);
  } else {
    text = u"{disposed}";
  }
  return out->put_str("Asset(") && out->put_chars(text.data(), text.size()) && out->put_str(")");
}

void release_held(value v) {
  auto* a = reinterpret_cast<vom_asset_t*>(native_pointer(v));
  native_pointer(v) = 0;
  if (a) a->isa->release(a);
}

void asset_finalize(VM*, value v) { release_held(v); }

// ---- Static functions of the class: each takes the asset first.

value asset_type_of(VM* vm, value, value) {
  value v = arg_at(vm, 0);
  if (!is_asset_object(v)) return UNDEFINED_VALUE;
  vom_asset_t* a = asset_of(v);
  vom_passport_t* p = a ? passport_of(a) : nullptr;
  if (!p || !is_known_symbol(p->name)) return NULL_VALUE;
  return value(p->name);
}

value asset_dispose(VM* vm, value, value) {
  value v = arg_at(vm, 0);
  if (!is_asset_object(v)) return UNDEFINED_VALUE;
  if (!asset_of(v)) return FALSE_VALUE;
  release_held(v);
  return TRUE_VALUE;
}

// hasMethod and hasProperty: whether a definition of the list has the name.
template <bool Methods>
value asset_has(VM* vm, value, value) {
  value v = arg_at(vm, 0), name = arg_at(vm, 1);
  if (!is_asset_object(v)) return UNDEFINED_VALUE;
  vom_asset_t* a = asset_of(v);
  if (!a) return UNDEFINED_VALUE;
  vom_passport_t* p = passport_of(a);
  if (!p) return FALSE_VALUE;
  if (Methods) {
    for (uint64_t i = 0; p->methods && i < p->n_methods; ++i)
      if (p->methods[i].name == name) return TRUE_VALUE;
  } else {
    for (uint64_t i = 0; p->properties && i < p->n_properties; ++i)
      if (p->properties[i].name == name) return TRUE_VALUE;
  }
  return FALSE_VALUE;
}

native_method_def asset_functions[] = {
    VKS_METHOD("typeOf", asset_type_of),
    VKS_METHOD("dispose", asset_dispose),
    VKS_METHOD("hasMethod", asset_has<true>),
    VKS_METHOD("hasProperty", asset_has<false>),
    VKS_END_METHODS,
};

void define_asset_class(VM* vm) {
  if (owning_class(vm, asset_finalize)) return;
  value ns = vm->global_namespace();
  protector_t hold(vm, ns);
  dispatch* d = define_owning_class(vm, "Asset", asset_functions, nullptr, nullptr, asset_finalize);
  d->get_property = asset_get_property;
  d->set_property = asset_set_property;
  d->print = asset_print;
  d->get_item = asset_get_item;
  d->set_item = asset_set_item;
  d->next = asset_next;
  d->call_method = asset_call_method;
}

}  // namespace

bool is_known_symbol(uint64_t word) {
  uint32_t id = uint32_t(word);
  return word == symbol_value(id) && id != 0 && id <= symbol_count();
}

bool is_asset_object(value v) { return is_owned_instance(v, asset_finalize); }

vom_asset_t* asset_of(value v) {
  return is_asset_object(v) ? reinterpret_cast<vom_asset_t*>(native_pointer(v)) : nullptr;
}

value wrap_asset(VM* vm, vom_asset_t* asset) {
  if (!asset) return NULL_VALUE;
  dispatch* d = owning_class(vm, asset_finalize);
  if (!d) {
    define_asset_class(vm);
    d = owning_class(vm, asset_finalize);
  }
  value obj = vm->new_native_object(d);
  asset->isa->add_ref(asset);
  native_pointer(obj) = reinterpret_cast<value>(asset);
  return obj;
}

tool::value asset_debug_map(VM*, value v) {
  tv map = tv::make_map();
  vom_asset_t* a = asset_of(v);
  vom_passport_t* p = a ? passport_of(a) : nullptr;
  if (!p || !p->properties) return map;
  asset_hold hold(a);
  for (uint64_t i = 0; i < p->n_properties; ++i) {
    const vom_property_def_t& d = p->properties[i];
    if (!d.getter || !is_known_symbol(d.name)) continue;
    tv got;
    if (!d.getter(a, reinterpret_cast<VALUE*>(&got))) continue;
    std::u16string key = symbol_name(value(d.name));
    map.get_map()->append(tv(tool::wchars(key.data(), key.size())), got);
  }
  return map;
}

void install_asset_class(VM* vm) {
  static std::once_flag once;
  std::call_once(once, [] {
    add_class_installer(define_asset_class);
    // Behaviour passports name their members with symbols of this table.
    Velkin::om::set_atom_maker([](const char* name) { return uint64_t(symbol_of(name)); });
  });
  if (vm) define_asset_class(vm);
}

}  // namespace vks
