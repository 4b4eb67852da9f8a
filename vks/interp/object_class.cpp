// The script class Object: cloning (a value met again on its own copy path becomes its copy, so
// cycles are copied as cycles), extending and assigning, keys in insertion order, prototype
// access with the loop check, sealing and freezing, and the Object properties.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "vks/interp/event_handlers.h"
#include "vks/interp/interpreter.h"
#include "vks/interp/object_class.h"
#include "vks/interp/reference_path.h"
#include "vks/interp/report.h"
#include "vks/interp/value_kinds.h"
#include "vks/runtime/compare.h"
#include "vks/runtime/layouts.h"
#include "vks/runtime/native.h"
#include "vks/runtime/object.h"
#include "vks/runtime/persistence.h"
#include "vks/runtime/roots.h"
#include "vks/runtime/stream.h"
#include "vks/runtime/symbols.h"
#include "vks/runtime/vectors.h"
#include "vks/runtime/vm.h"

namespace vks {

namespace {

int argn(VM* vm) { return vm->arg_count() - 2; }
value arg_at(VM* vm, int i) { return i < argn(vm) ? *vm->arg(3 + i) : UNDEFINED_VALUE; }

// ---- Deep copies

// The originals on the current copy path with their copies: a value met again becomes its
// copy instead of being copied forever.
class copy_path : public gc_callback {
 public:
  explicit copy_path(VM* vm) : gc_callback(vm) {}
  void forward(VM* vm) override {
    for (auto& p : pairs) {
      gc_forward(vm, p.first);
      gc_forward(vm, p.second);
    }
  }
  value copy_of(value original) const {
    for (auto& p : pairs)
      if (p.first == original) return p.second;
    return 0;
  }
  std::vector<std::pair<value, value>> pairs;
};

value deep_copy(VM* vm, value v, copy_path& path);

value clone_object(VM* vm, value obj, bool deep, copy_path* path) {
  if (!is_plain_object(obj)) return obj;
  vm->check_native_stack();
  protector_t hold(vm, obj);
  load_object(vm, &obj);
  value proto = word_at(obj, ow_proto);
  value copy = vm->new_object(proto == 0 ? UNDEFINED_VALUE : proto);
  protector_t hold_copy(vm, copy);
  if (path) path->pairs.emplace_back(obj, copy);
  object_props_iterator it(vm, obj);
  value key = 0, val = 0;
  protector_t hold_entry(vm, key, val);
  while (it.next(&key, &val)) {
    if (deep && path) val = deep_copy(vm, val, *path);
    object_set_own_prop(vm, copy, key, val);
  }
  if (path) path->pairs.pop_back();
  return copy;
}

value copy_array(VM* vm, value arr, copy_path& path) {
  vm->check_native_stack();
  protector_t hold(vm, arr);
  load_array(vm, &arr);
  value copy = vm->new_array(array_length(arr));
  protector_t hold_copy(vm, copy);
  path.pairs.emplace_back(arr, copy);
  for (uint32_t i = 0; i < array_length(arr) && i < array_length(copy); ++i) {
    value item = deep_copy(vm, vector_item(word_at(arr, aw_items), i), path);
    array_store(copy, i, item);
  }
  path.pairs.pop_back();
  return copy;
}

value deep_copy(VM* vm, value v, copy_path& path) {
  if (!is_plain_object(v) && !is_array(v)) return v;
  if (value seen = path.copy_of(v)) return seen;
  return is_array(v) ? copy_array(vm, v, path) : clone_object(vm, v, true, &path);
}

// Writes the source's own properties through the target's set operation.
void copy_props_into(VM* vm, value target, value source, bool deep) {
  protector_t hold(vm, target, source);
  load_object(vm, &source);
  object_props_iterator it(vm, source);
  value key = 0, val = 0;
  protector_t hold_entry(vm, key, val);
  while (it.next(&key, &val)) {
    if (deep) {
      copy_path path(vm);
      val = deep_copy(vm, val, path);
    }
    set_property(vm, target, key, val);
  }
}

// ---- Methods

value obj_this(VM* vm, value self, value) {
  if (!is_plain_object(self)) vm->throw_error(err_type_expected, self, "Object");
  return self;
}

value print_string(VM* vm, value self, int flags) {
  string_stream s;
  dispatch_of(self)->print(vm, self, &s, flags);
  tool::wstring w = s.to_string();
  return vm->new_string(w.view());
}

value obj_to_string(VM* vm, value self, value) { return print_string(vm, self, 0); }
value obj_to_locale_string(VM* vm, value self, value) { return print_string(vm, self, 1); }
value obj_value_of(VM*, value self, value) { return self; }

value obj_clone(VM* vm, value self, value) {
  bool deep = arg_at(vm, 0) == TRUE_VALUE;
  copy_path path(vm);
  return clone_object(vm, self, deep, &path);
}

value obj_has_own(VM* vm, value self, value) {
  if (!has_object_layout(self)) return FALSE_VALUE;
  load_object(vm, &self);
  return bool_value(find_property(vm, self, arg_at(vm, 0)) != 0);
}

value obj_extend(VM* vm, value self, value) {
  if (!is_plain_object(self)) vm->throw_error(err_type_expected, self, "Object");
  int first = 0;
  bool deep = false;
  if (arg_at(vm, 0) == TRUE_VALUE) {
    deep = true;
    first = 1;
  }
  for (int i = first; i < argn(vm); ++i) {
    value source = arg_at(vm, i);
    if (!is_object(source)) vm->throw_error(err_type_expected, source, "object");
    copy_props_into(vm, *vm->arg(1), source, deep);
  }
  return *vm->arg(1);
}

value obj_property_at(VM* vm, value self, value) {
  value out = UNDEFINED_VALUE;
  value holder = self;
  if (!get_property(vm, &holder, arg_at(vm, 0), &out)) return UNDEFINED_VALUE;
  return out;
}

value obj_remove(VM* vm, value self, value) {
  warning(vm, u"OBSOLETE obj.remove(key) call, use: delete obj[key]");
  self = *vm->arg(1);
  if (!has_object_layout(self)) vm->throw_error(err_type_expected, self, "Object");
  object_delete_prop(vm, self, arg_at(vm, 0), self);
  return UNDEFINED_VALUE;
}

value obj_exists(VM* vm, value self, value) {
  warning(vm, u"OBSOLETE obj.exists(key) call, use: key in obj");
  self = *vm->arg(1);
  if (has_object_layout(self)) load_object(vm, &self);
  value key = arg_at(vm, 0);
  bool deep = arg_at(vm, 1) == TRUE_VALUE;
  value from = 0;
  for (value o = self; has_object_layout(o) && o != from; from = o, o = word_at(o, ow_proto)) {
    if (find_property(vm, o, key)) return TRUE_VALUE;
    if (!deep || !is_plain_object(word_at(o, ow_proto))) break;
  }
  return FALSE_VALUE;
}

uint32_t& access_of(value v) {
  return *reinterpret_cast<uint32_t*>(&word_at(v, is_array(v) ? unsigned(aw_access) : unsigned(ow_access)));
}

value obj_freeze(VM* vm, value, value) {
  value o = arg_at(vm, 0);
  if (!is_object_or_array(o)) return o;
  access_of(o) |= arg_at(vm, 1) == TRUE_VALUE ? 7u : 5u;
  return o;
}

value obj_seal(VM* vm, value, value) {
  value o = arg_at(vm, 0);
  if (!is_object_or_array(o)) return o;
  access_of(o) |= arg_at(vm, 1) == TRUE_VALUE ? 3u : 1u;
  return o;
}

value obj_is_frozen(VM* vm, value, value) {
  value o = arg_at(vm, 0);
  if (!is_object_or_array(o)) return UNDEFINED_VALUE;
  uint32_t need = arg_at(vm, 1) == TRUE_VALUE ? 6u : 4u;
  return bool_value((access_of(o) & need) == need);
}

value obj_is_sealed(VM* vm, value, value) {
  value o = arg_at(vm, 0);
  if (!is_object_or_array(o)) return UNDEFINED_VALUE;
  uint32_t need = arg_at(vm, 1) == TRUE_VALUE ? 3u : 1u;
  return bool_value((access_of(o) & need) == need);
}

// The runtime's quicksort over (insertion number, key) pairs: insertion sort below 10, the
// median of first, middle and last as pivot, the smaller part first through an explicit stack.
using key_pair = std::pair<uint32_t, value>;

void insertion_sort(key_pair* a, size_t n) {
  for (size_t i = 1; i < n; ++i)
    for (size_t j = i; j > 0 && a[j].first < a[j - 1].first; --j) std::swap(a[j], a[j - 1]);
}

void quicksort(key_pair* a, size_t n) {
  std::vector<std::pair<size_t, size_t>> stack{{0, n}};
  while (!stack.empty()) {
    auto [lo, hi] = stack.back();
    stack.pop_back();
    if (hi - lo < 10) {
      insertion_sort(a + lo, hi - lo);
      continue;
    }
    size_t mid = lo + (hi - lo) / 2;
    if (a[mid].first < a[lo].first) std::swap(a[mid], a[lo]);
    if (a[hi - 1].first < a[lo].first) std::swap(a[hi - 1], a[lo]);
    if (a[hi - 1].first < a[mid].first) std::swap(a[hi - 1], a[mid]);
    uint32_t pivot = a[mid].first;
    size_t i = lo, j = hi - 1;
    for (;;) {
      while (a[i].first < pivot) ++i;
      while (pivot < a[j].first) --j;
      if (i >= j) break;
      std::swap(a[i], a[j]);
      ++i;
      --j;
    }
    std::pair<size_t, size_t> left{lo, j + 1}, right{j + 1, hi};
    // The larger part waits on the stack; the smaller one is taken next.
    if (left.second - left.first < right.second - right.first) std::swap(left, right);
    stack.push_back(left);
    stack.push_back(right);
  }
}

value obj_keys(VM* vm, value, value) {
  value o = arg_at(vm, 0);
  if (!has_object_layout(o)) vm->throw_error(err_type_expected, o, "object");
  load_object(vm, &o);
  std::vector<key_pair> pairs;
  {
    object_props_iterator it(vm, o);
    value key, val;
    uint32_t seq = 0;
    while (it.next(&key, &val, nullptr, &seq)) pairs.emplace_back(seq, key);
  }
  quicksort(pairs.data(), pairs.size());
  GC_vector keys(vm);
  for (auto& p : pairs) keys.items.push_back(p.second);
  value list = vm->new_array(keys.items.size());
  for (size_t i = 0; i < keys.items.size(); ++i) array_store(list, uint32_t(i), keys.items[i]);
  return list;
}

value obj_create(VM* vm, value, value) {
  // Prototype lookups read the store directly: a stored object is read before it serves.
  if (argn(vm) > 0) load_persistent(vm, vm->arg(3));
  value proto = arg_at(vm, 0);
  if (proto == NULL_VALUE) proto = UNDEFINED_VALUE;
  if (proto != UNDEFINED_VALUE && !is_plain_object(proto) && !is_class(proto))
    vm->throw_error(err_type_expected, proto, "object or null");
  value props = arg_at(vm, 1);
  if (!is_plain_object(props)) return is_class(proto) ? construct(vm, proto) : vm->new_object(proto);
  value copy = clone_object(vm, props, false, nullptr);
  word_at(copy, ow_proto) = arg_at(vm, 0) == NULL_VALUE ? UNDEFINED_VALUE : arg_at(vm, 0);
  return copy;
}

value obj_assign(VM* vm, value, value) {
  value target = arg_at(vm, 0);
  if (!is_object(target)) vm->throw_error(err_type_expected, target, "object");
  for (int i = 1; i < argn(vm); ++i) {
    value source = arg_at(vm, i);
    if (!is_object(source)) vm->throw_error(err_type_expected, source, "object");
    copy_props_into(vm, arg_at(vm, 0), source, false);
  }
  return arg_at(vm, 0);
}

value& proto_of(value v) { return word_at(v, is_array(v) ? unsigned(aw_proto) : unsigned(ow_proto)); }

value obj_get_prototype(VM* vm, value, value) {
  value o = arg_at(vm, 0);
  if (!is_object_or_array(o)) vm->throw_error(err_type_expected, o, "object, array or function");
  return proto_of(o);
}

value obj_set_prototype(VM* vm, value, value) {
  if (argn(vm) > 1) load_persistent(vm, vm->arg(4));
  value o = arg_at(vm, 0), proto = arg_at(vm, 1);
  if (!is_object_or_array(o)) vm->throw_error(err_type_expected, o, "object, array or function");
  if (proto == NULL_VALUE) proto = UNDEFINED_VALUE;
  if (proto != UNDEFINED_VALUE) {
    if (!is_object_or_array(proto)) vm->throw_error(err_type_expected, proto, "class, object or null");
    std::vector<value> met;
    for (value p = proto; is_object(p); p = word_at(p, ow_proto)) {
      if (p == o) vm->throw_error(err_text, "will create prototype chain loop");
      if (std::find(met.begin(), met.end(), p) != met.end()) break;
      met.push_back(p);
    }
  }
  proto_of(o) = proto;
  return o;
}

// Object.store(obj): true after writing a persistent value through its Storage, else false.
value obj_store(VM* vm, value, value) {
  const persistence_hooks* hooks = installed_persistence_hooks();
  return bool_value(hooks && hooks->store && hooks->store(vm, arg_at(vm, 0)));
}

// The global eval, looked up when called: the module library defines it in the root namespace.
value obj_eval(VM* vm, value self, value) {
  static const value eval_symbol = symbol_of("eval");
  value fn = 0;
  value root = vm->global_namespace();
  if (!get_property(vm, &root, eval_symbol, &fn) || !is_callable(fn))
    vm->throw_error(err_not_available, "EVAL");
  GC_vector hold(vm);
  for (int i = 0; i < argn(vm); ++i) hold.items.push_back(arg_at(vm, i));
  return call_function_from_native(vm, fn, self, hold.items.data(), int(hold.items.size()));
}

value obj_show(VM* vm, value self, value) {
  warning(vm, u"OBSOLETE object.show call(), consider alternative");
  self = *vm->arg(1);
  if (!has_object_layout(self)) vm->throw_error(err_type_expected, self, "Object");
  value target = arg_at(vm, 0);
  // Script streams have no class yet: only the machine's output can be named, by leaving it out.
  if (target != UNDEFINED_VALUE) vm->throw_error(err_type_expected, target, "Stream");
  stream* out = vm->std_out;
  protector_t hold(vm, self);
  load_object(vm, &self);
  out->put_str("Class: ");
  print_repr(vm, word_at(self, ow_proto), out);
  out->put_str("\n");
  if (object_count(self)) {
    out->put_str("Properties:\n");
    object_props_iterator it(vm, self);
    value key = 0, val = 0;
    protector_t hold_entry(vm, key, val);
    while (it.next(&key, &val)) {
      out->put_str("  ");
      print_repr(vm, key, out);
      out->put_str(": ");
      print_repr(vm, val, out);
      out->put_str("\n");
    }
  }
  return self;
}

// The change-observer methods: with exactly two explicit arguments Object.m(obj, f), otherwise
// the older obj.m(f), which warns.
value observer_call(VM* vm, const char16_t* obsolete,
                    value (*work)(VM* vm, value obj, value fn)) {
  if (argn(vm) == 2) return work(vm, arg_at(vm, 0), arg_at(vm, 1));
  warning(vm, obsolete);
  return work(vm, *vm->arg(1), arg_at(vm, 0));
}

value obj_add_observer(VM* vm, value, value) {
  return observer_call(vm, u"OBSOLETE addObserver call, update +plus/+vlist libraries",
                       change_observer_add);
}
value obj_remove_observer(VM* vm, value, value) {
  return observer_call(vm, u"OBSOLETE removeObserver call, update +plus/+vlist libraries",
                       change_observer_remove);
}
value obj_each_observer(VM* vm, value, value) {
  return observer_call(vm, u"OBSOLETE eachObserver call, update +plus/+vlist libraries",
                       change_observer_each);
}

value obj_reference_of(VM* vm, value, value) {
  value obj = arg_at(vm, 0), path = arg_at(vm, 1);
  if (!is_string(path)) vm->throw_error(err_type_expected, path, "string");
  return resolve_path(vm, obj, path);
}

value obj_fire_event(VM* vm, value, value) {
  value target = arg_at(vm, 0), name = arg_at(vm, 1);
  if (!is_object(target)) vm->throw_error(err_type_expected, target, "object or function");
  if (!is_symbol(name)) vm->throw_error(err_type_expected, name, "Symbol");
  value data = argn(vm) > 2 ? arg_at(vm, 2) : 0;
  fire_observers(vm, target, name, data);
  return arg_at(vm, 0);
}

// Object.restore(obj): the persistent value, read from its Storage first when it was not yet.
value obj_restore(VM* vm, value, value) {
  value v = arg_at(vm, 0);
  protector_t hold(vm, v);
  const persistence_hooks* hooks = installed_persistence_hooks();
  if (!hooks || !hooks->restore || !hooks->restore(vm, v)) vm->throw_error(33, "is not persistent");
  return v;
}

value get_length(VM* vm, value self, value) {
  if (has_object_layout(self)) load_object(vm, &self);
  return has_object_layout(self) ? int_value(int32_t(object_count(self))) : UNDEFINED_VALUE;
}

value get_class_name(VM*, value self, value) {
  if (is_class(self)) return word_at(self, cw_name);
  if (is_namespace(self)) return self;
  if (!has_object_layout(self)) return UNDEFINED_VALUE;
  value link = word_at(self, ow_proto);
  return is_class(link) ? word_at(link, cw_name) : link;
}

value get_persistent(VM*, value self, value) {
  const persistence_hooks* hooks = installed_persistence_hooks();
  return bool_value(hooks && hooks->is_persistent && hooks->is_persistent(self));
}

// Class.className: a Class's name; for other values the name of the class they link to.
value get_class_class_name(VM*, value self, value) {
  if (is_class(self)) return word_at(self, cw_name);
  if (!has_object_layout(self)) return UNDEFINED_VALUE;
  value link = word_at(self, ow_proto);
  return is_class(link) ? word_at(link, cw_name) : link;
}

// Only an anonymous class takes a name, and only from a String.
void set_class_class_name(VM*, value self, value val, value) {
  if (!is_class(self) || !is_string(val)) return;
  value name = word_at(self, cw_name);
  if (is_symbol(name) && name != NULL_VALUE && name != UNDEFINED_VALUE) return;
  word_at(self, cw_name) = symbol_of(string_data(val), string_length(val));
}

native_property_def class_properties[] = {
    VKS_PROPERTY("className", get_class_class_name, set_class_class_name), VKS_END_PROPERTIES};

native_method_def methods[] = {
    VKS_METHOD("this", obj_this),
    VKS_METHOD("toLocaleString", obj_to_locale_string),
    VKS_METHOD("toString", obj_to_string),
    VKS_METHOD("valueOf", obj_value_of),
    VKS_METHOD("clone", obj_clone),
    VKS_METHOD("hasOwnProperty", obj_has_own),
    VKS_METHOD("eval", obj_eval),
    VKS_METHOD("extend", obj_extend),
    VKS_METHOD("propertyAt", obj_property_at),
    VKS_METHOD("show", obj_show),
    VKS_METHOD("remove", obj_remove),
    VKS_METHOD("exists", obj_exists),
    VKS_METHOD("isFrozen", obj_is_frozen),
    VKS_METHOD("freeze", obj_freeze),
    VKS_METHOD("isSealed", obj_is_sealed),
    VKS_METHOD("seal", obj_seal),
    VKS_METHOD("addObserver", obj_add_observer),
    VKS_METHOD("removeObserver", obj_remove_observer),
    VKS_METHOD("eachObserver", obj_each_observer),
    VKS_METHOD("referenceOf", obj_reference_of),
    VKS_METHOD("keys", obj_keys),
    VKS_METHOD("create", obj_create),
    VKS_METHOD("assign", obj_assign),
    VKS_METHOD("getPrototypeOf", obj_get_prototype),
    VKS_METHOD("setPrototypeOf", obj_set_prototype),
    VKS_METHOD("store", obj_store),
    VKS_METHOD("restore", obj_restore),
    VKS_METHOD("fireEvent", obj_fire_event),
    VKS_END_METHODS};

native_property_def properties[] = {VKS_PROPERTY("length", get_length, nullptr),
                                    VKS_PROPERTY("className", get_class_name, nullptr),
                                    VKS_PROPERTY("persistent", get_persistent, nullptr),
                                    VKS_END_PROPERTIES};

}  // namespace

value construct_instance(VM* vm, value cls) {
  value defaults = is_class(cls) ? word_at(cls, cw_prototype) : 0;
  if (!is_plain_object(defaults)) return vm->new_object(cls);
  protector_t hold(vm, cls);
  copy_path path(vm);
  value instance = clone_object(vm, defaults, true, &path);
  word_at(instance, ow_proto) = cls;
  return instance;
}

void init_instance_fields(VM* vm, value instance, value cls) {
  value defaults = is_class(cls) ? word_at(cls, cw_prototype) : 0;
  if (!is_plain_object(defaults) || !has_object_layout(instance)) return;
  protector_t hold(vm, instance, defaults);
  object_props_iterator it(vm, defaults);
  value key = 0, val = 0;
  protector_t hold_entry(vm, key, val);
  while (it.next(&key, &val)) {
    // Each instance gets its own copy of a default object or array, one level deep.
    if (is_plain_object(val)) {
      val = clone_object(vm, val, false, nullptr);
    } else if (is_array(val)) {
      load_array(vm, &val);
      value copy = vm->new_array(array_length(val));
      for (uint32_t i = 0; i < array_length(val) && i < array_length(copy); ++i)
        array_store(copy, i, vector_item(word_at(val, aw_items), i));
      val = copy;
    }
    object_set_own_prop(vm, instance, key, val);
  }
}

value object_clone_except(VM* vm, value obj, value list_a, value list_b) {
  if (!is_plain_object(obj)) return obj;
  protector_t hold(vm, obj, list_a, list_b);
  load_object(vm, &obj);
  load_array(vm, &list_a);
  load_array(vm, &list_b);
  auto listed = [](value list, value key) {
    if (is_array(list)) {
      for (uint32_t i = 0; i < array_length(list); ++i)
        if (key_equal(vector_item(word_at(list, aw_items), i), key)) return true;
    } else if (is_tuple(list)) {
      for (uint32_t i = 0; i < tuple_count(list); ++i)
        if (key_equal(tuple_items(list)[i], key)) return true;
    }
    return false;
  };
  value copy = vm->new_object(word_at(obj, ow_proto));
  protector_t hold_copy(vm, copy);
  object_props_iterator it(vm, obj);
  value key = 0, val = 0;
  protector_t hold_entry(vm, key, val);
  while (it.next(&key, &val))
    if (!listed(list_a, key) && !listed(list_b, key)) object_set_item(vm, copy, key, val);
  return copy;
}

value object_clone(VM* vm, value obj, bool deep) {
  copy_path path(vm);
  return clone_object(vm, obj, deep, &path);
}

value copy_props(VM* vm, value target, value source, bool deep) {
  protector_t hold(vm, target);
  copy_props_into(vm, target, source, deep);
  return target;
}

void define_class_field(VM* vm, value key, value val) {
  value cls = vm->current_namespace();
  if (!is_class(cls)) return;
  value defaults = word_at(cls, cw_prototype);
  if (!is_plain_object(defaults)) {
    protector_t hold(vm, cls, key, val);
    defaults = vm->new_object(vm->object_class);
    word_at(cls, cw_prototype) = defaults;
  }
  object_set_item(vm, defaults, key, val);
}

value deep_copy_value(VM* vm, value v) {
  copy_path path(vm);
  return deep_copy(vm, v, path);
}

void add_object_class_members(VM* vm) {
  vm->add_methods(&vm->object_class, methods);
  vm->add_properties(&vm->object_class, properties);
  vm->add_properties(&vm->class_class, class_properties);
}

}  // namespace vks
