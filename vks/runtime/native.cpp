// Native methods and properties (static records shared by every machine), native classes with
// their run-time type records and Type objects, native instances and native functors, and member
// access through class objects.
#include "vks/runtime/native.h"

#include <cstring>
#include <string>
#include <vector>

#include "vks/runtime/layouts.h"
#include "vks/runtime/members.h"
#include "vks/runtime/object.h"
#include "vks/runtime/stream.h"
#include "vks/runtime/symbols.h"
#include "vks/runtime/vm.h"

namespace vks {

namespace {

script_caller the_script_caller = nullptr;

value gc_move(VM* vm, value v) { return vm->gc_move_object(v); }

// ---- Static records: they never move; heap copies with a data word do.

size_t record_size(value) { return sizeof(native_method_def); }

value record_copy(VM* vm, value v) { return word_at(v, 5) ? vm->gc_move_object(v) : v; }

void record_scan(VM* vm, value v) { gc_forward(vm, word_at(v, 5)); }

bool print_native_method(VM*, value v, stream* out, int) {
  auto* m = static_cast<native_method_def*>(ptr_of(v));
  return out->put_str("[native-method ") && out->put_str(m->name) && out->put_str("]");
}

bool print_native_property(VM*, value v, stream* out, int) {
  auto* p = static_cast<native_property_def*>(ptr_of(v));
  return out->put_str("[native-property ") && out->put_str(p->name) && out->put_str("]");
}

// ---- Native instances: object words, the native-list link, then the native data.

size_t native_size(value v) {
  dispatch* d = dispatch_of(v);
  int32_t data = d->instance_size < 8 ? 8 : d->instance_size;
  return size_t(nw_pointer * 8 + (uint64_t(data) + 7) / 8 * 8);
}


value native_construct(VM* vm, value cls) {
  auto* record = reinterpret_cast<dispatch*>(native_pointer(cls));
  return vm->new_native_object(record);
}

bool native_set(VM* vm, value obj, value key, value val) { return vm->set_prop(obj, key, val); }

// o[k] = v on a native instance: frozen 38, "prototype" 17, else an own property.
void native_set_item(VM* vm, value obj, value key, value val) {
  if (object_access(obj) & access_frozen) vm->throw_error(err_frozen, obj);
  if (key == PROTOTYPE_SYMBOL) vm->throw_error(err_read_only, key);
  if (value rec = find_property(vm, obj, key)) {
    vector_item(rec, pt_value) = storable(val);
    return;
  }
  object_add_prop(vm, obj, key, val);
}

// A member declared on a native instance is a new constant; an existing one is error 30.
bool native_define(VM* vm, value obj, value key, value val) {
  if (find_property(vm, obj, key)) {
    std::string name(tool::string(print_to_string(vm, key).view()).c_str());
    vm->throw_error(err_already_defined, name.c_str());
  }
  object_add_prop(vm, obj, key, val, property_constant);
  return true;
}

value* native_expando(value v) { return &word_at(v, ow_expando); }

// ---- Type instances: the native pointer is a type record.

value type_construct(VM* vm, value cls) {
  auto* record = reinterpret_cast<dispatch*>(native_pointer(cls));
  if (!record || !record->construct) vm->throw_error(err_no_instance);
  return record->construct(vm, cls);
}

bool type_print(VM*, value v, stream* out, int) {
  auto* record = reinterpret_cast<dispatch*>(native_pointer(v));
  return out->put_str("[type ") && out->put_str(record ? record->name : "") &&
         out->put_str("]");
}

// ---- Native functors

bool functor_print(VM*, value v, stream* out, int) {
  return out->printf(u"[native-functor %llx]",
                     static_cast<unsigned long long>(native_pointer(v)));
}

void functor_finalize(VM*, value v) {
  if (auto* f = reinterpret_cast<tool::resource*>(native_pointer(v))) f->release();
}

}  // namespace

dispatch native_function_dispatch = {
    "NativeFunction", &native_function_dispatch, no_property, no_set_property, no_construct,
    print_native_method, record_size, record_copy, record_scan, word_hash, no_item,
    no_set_item, nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0, nullptr, nullptr, nullptr,
    nullptr};

dispatch native_property_dispatch = {
    "native-property", &native_property_dispatch, no_property, no_set_property, no_construct,
    print_native_property, record_size, record_copy, record_scan, word_hash, no_item,
    no_set_item, nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0, nullptr, nullptr, nullptr,
    nullptr};

dispatch native_object_dispatch = {
    "NativeObject", &object_dispatch, object_get_prop, native_set, native_construct,
    print_object_default, native_size, gc_move, native_scan, word_hash, object_get_item,
    native_set_item, nullptr, native_define, nullptr, nullptr, nullptr, 0, 8, nullptr,
    nullptr, native_expando, nullptr};

dispatch native_functor_dispatch = {
    "NativeFunctor", &native_functor_dispatch, object_get_prop, native_set, no_construct,
    functor_print, native_size, gc_move, native_scan, word_hash, object_get_item,
    object_set_item, nullptr, nullptr, nullptr, nullptr, nullptr, 0, 8, functor_finalize,
    nullptr, native_expando, nullptr};

void ignore_write(VM*, value, value, value) {}

// ---- Member access

value resolve_accessor(VM* vm, value stored, value self, value key) {
  return resolve_accessor(vm, stored, self, key, self);
}

value resolve_accessor(VM* vm, value stored, value self, value key, value holder) {
  if (!has_tag(stored, tag_object)) return stored;
  dispatch* d = dispatch_of(stored);
  if (d == &native_property_dispatch) {
    auto* p = static_cast<native_property_def*>(ptr_of(stored));
    if (!p->get) vm->throw_error(err_write_only, key);
    return p->get(vm, self, p->data);
  }
  if (d == &property_dispatch) {
    value arg = VOID_VALUE;
    return call_member(vm, stored, self, super_of(holder), &arg, 1);
  }
  if (d == &virtual_property_dispatch) {
    value getter = vector_item(stored, 0);
    if (!is_function(getter) && !is_native_function(getter))
      vm->throw_error(err_write_only, key);
    return call_member(vm, getter, self, super_of(holder), nullptr, 0);
  }
  return stored;
}

bool native_property_set(VM* vm, const native_property_def* prop, value self, value val) {
  if (!prop->set) vm->throw_error(err_read_only, symbol_of(prop->name));
  if (prop->set == ignore_write) return false;
  prop->set(vm, self, val, prop->data);
  vm->raise_pending_error();
  return true;
}

bool assign_accessor(VM* vm, value stored, value self, value key, value val) {
  dispatch* d = dispatch_of(stored);
  if (d == &native_property_dispatch)
    return native_property_set(vm, static_cast<native_property_def*>(ptr_of(stored)), self,
                               val);
  if (d == &property_dispatch) {
    call_function(vm, stored, self, &val, 1);
    return true;
  }
  if (d == &virtual_property_dispatch) {
    value setter = vector_item(stored, 1);
    if (!is_function(setter) && !is_native_function(setter))
      vm->throw_error(err_read_only, key);
    call_function(vm, setter, self, &val, 1);
    return true;
  }
  return false;
}

bool get_class_member(VM* vm, value cls, value self, value key, value* out) {
  value from = 0;
  for (value c = cls; c && c != from && c != UNDEFINED_VALUE && c != NULL_VALUE;
       from = c, c = word_at(c, ow_proto)) {
    if (!has_object_layout(c)) break;
    if (value rec = find_property(vm, c, key)) {
      *out = resolve_accessor(vm, vector_item(rec, pt_value), self, key, c);
      return true;
    }
  }
  return false;
}

bool set_class_member(VM* vm, value cls, value self, value key, value val) {
  value from = 0;
  for (value c = cls; c && c != from && c != UNDEFINED_VALUE && c != NULL_VALUE;
       from = c, c = word_at(c, ow_proto)) {
    if (!has_object_layout(c)) break;
    if (value rec = find_property(vm, c, key)) {
      value stored = vector_item(rec, pt_value);
      if (!is_accessor(stored)) {
        if (uint32_t(to_int(vector_item(rec, pt_seq))) & property_constant)
          vm->throw_error(err_read_only, key);
        return false;
      }
      return assign_accessor(vm, stored, self, key, val);
    }
  }
  return false;
}

void set_script_caller(script_caller f) { the_script_caller = f; }

value super_of(value holder) {
  return has_object_layout(holder) ? word_at(holder, ow_proto) : UNDEFINED_VALUE;
}

value call_function(VM* vm, value fn, value self, const value* args, int n) {
  return call_member(vm, fn, self, super_of(self), args, n);
}

value call_member(VM* vm, value fn, value self, value super, const value* args, int n) {
  if (is_native_function(fn)) return vm->call_native(fn, self, args, n);
  if (the_script_caller && (is_function(fn) || is_of(fn, &property_dispatch) ||
                            is_of(fn, &native_functor_dispatch)))
    return the_script_caller(vm, fn, self, super, args, n);
  vm->throw_error(err_not_supported, fn, "call");
}

bool is_instance_of(value v, const dispatch* record) {
  dispatch* d = dispatch_of(v);
  return d == record || d->base == record;
}

std::vector<const dispatch*>& static_records() {
  static std::vector<const dispatch*> records;
  return records;
}

void register_static_record(const dispatch* d) { static_records().push_back(d); }

// ---- Attaching tables

void VM::add_methods(value* cls, native_method_def* methods) {
  if (!methods) return;
  push(*cls);
  for (native_method_def* m = methods; m->name; ++m) {
    m->type = &native_function_dispatch;
    value key = symbol_of(m->name);
    set_property(this, at_top(), key, method_value(m));
  }
  *cls = pop();
}

void VM::add_properties(value* cls, native_property_def* props) {
  if (!props) return;
  push(*cls);
  for (native_property_def* p = props; p->name; ++p) {
    p->type = &native_property_dispatch;
    value key = symbol_of(p->name);
    set_property(this, at_top(), key, ptr_value(p));
  }
  *cls = pop();
}

void VM::add_constants(value* cls, const constant_def* constants) {
  if (!constants) return;
  dispatch* d = dispatch_of(*cls);
  if (!d->define) return;
  push(*cls);
  for (const constant_def* c = constants; c->name; ++c)
    dispatch_of(at_top())->define(this, at_top(), symbol_of(c->name), c->val);
  *cls = pop();
}

// ---- Native classes

dispatch* VM::new_type_record(const char* name) {
  size_t n = std::strlen(name);
  void* block;
  try {
    block = alloc_block(sizeof(dispatch) + n + 1);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  auto* d = static_cast<dispatch*>(block);
  *d = native_object_dispatch;
  char* text = reinterpret_cast<char*>(d + 1);
  std::memcpy(text, name, n + 1);
  d->name = text;
  d->base = d;
  d->instance_size = 8;
  d->define = native_define;
  d->class_value = 0;
  d->next_type = type_list;
  type_list = d;
  return d;
}

dispatch* VM::define_native_type(const char* name, native_method_def* methods,
                                 native_property_def* props, const constant_def* constants) {
  dispatch* d = new_type_record(name);
  if (!d) return nullptr;
  value cls = new_native_object(type_dispatch ? type_dispatch : d);
  native_pointer(cls) = reinterpret_cast<value>(d);
  d->class_value = cls;  // forwarded as a root from here on
  add_methods(&d->class_value, methods);
  add_properties(&d->class_value, props);
  add_constants(&d->class_value, constants);
  return d;
}

dispatch* VM::define_native_class(const char* name, native_method_def* methods,
                                  native_property_def* props, const constant_def* constants) {
  dispatch* d = define_native_type(name, methods, props, constants);
  if (!d) return nullptr;
  d->construct = native_construct;
  value ns = current_namespace();
  dispatch_of(ns)->define(this, ns, symbol_of(name), d->class_value);
  return d;
}

value VM::define_type_class(const char* name, dispatch* record) {
  value cls = new_native_object(type_dispatch);
  native_pointer(cls) = reinterpret_cast<value>(record);
  protector_t hold(this, cls);
  value ns = current_namespace();
  dispatch_of(ns)->define(this, ns, symbol_of(name), cls);
  return cls;
}

value VM::new_native_object(dispatch* record) {
  int32_t data = record->instance_size < 8 ? 8 : record->instance_size;
  value v = allocate(nw_pointer * 8 + (uint64_t(data) + 7) / 8 * 8);
  word_at(v, ow_type) = reinterpret_cast<value>(record);
  word_at(v, ow_proto) = record->class_value ? record->class_value : UNDEFINED_VALUE;
  word_at(v, ow_props) = UNDEFINED_VALUE;
  word_at(v, ow_handlers) = NULL_VALUE;
  add_native_instance(v);
  return v;
}

// The "Type" record: native instances whose pointer is a type record.
void VM::make_type_record() {
  type_dispatch = new_type_record("Type");
  if (!type_dispatch) throw_error(err_memory);
  type_dispatch->construct = type_construct;
  type_dispatch->print = type_print;
  value cls = new_native_object(type_dispatch);
  native_pointer(cls) = reinterpret_cast<value>(type_dispatch);
  type_dispatch->class_value = cls;
}

bool VM::is_known_record(const dispatch* d) const {
  static const dispatch* const builtins[] = {
      &object_dispatch,       &class_dispatch,          &namespace_dispatch,
      &native_object_dispatch, &function_dispatch,      &property_dispatch,
      &native_function_dispatch, &native_functor_dispatch, &native_property_dispatch,
      &compiled_code_dispatch, &string_dispatch,        &bytes_dispatch,
      &fixed_vector_dispatch, &property_tuple_dispatch, &hash_table_dispatch,
      &virtual_property_dispatch, &array_dispatch,      &tuple_dispatch,
      &value_list_dispatch};
  for (const dispatch* b : builtins)
    if (b == d) return true;
  for (const dispatch* r = type_list; r; r = r->next_type)
    if (r == d) return true;
  for (const dispatch* r : static_records())
    if (r == d) return true;
  return false;
}

void native_scan(VM* vm, value v) {
  for (unsigned w : {ow_storage, ow_proto, ow_props, ow_observer, ow_handlers, ow_expando})
    gc_forward(vm, word_at(v, w));
  if (!vm->is_verifying()) vm->add_native_instance(v);
}

dispatch* define_owning_class(VM* vm, const char* name, native_method_def* methods,
                              native_property_def* props, const constant_def* constants,
                              finalizer finalize, void (*scan)(VM* vm, value v)) {
  dispatch* d = vm->define_native_class(name, methods, props, constants);
  if (!d) vm->throw_error(err_memory);
  d->finalize = finalize;
  if (scan) d->scan = scan;
  return d;
}

dispatch* owning_class(VM* vm, finalizer finalize) {
  for (dispatch* d = vm->runtime_types(); d; d = d->next_type)
    if (d->finalize == finalize) return d;
  return nullptr;
}

bool is_owned_instance(value v, finalizer finalize) {
  return has_tag(v, tag_object) && dispatch_of(v)->finalize == finalize;
}

value new_native_functor(VM* vm, tool::resource* functor) {
  value v = vm->new_native_object(&native_functor_dispatch);
  functor->add_ref();
  native_pointer(v) = reinterpret_cast<value>(functor);
  return v;
}

tool::resource* native_functor_of(value v) {
  if (!is_of(v, &native_functor_dispatch)) return nullptr;
  return reinterpret_cast<tool::resource*>(native_pointer(v));
}

namespace {
functor_caller the_functor_caller = nullptr;
}

void set_functor_caller(functor_caller f) { the_functor_caller = f; }

value call_native_functor(VM* vm, value functor, const value* args, int n) {
  if (!the_functor_caller) vm->throw_error(err_not_available, "native functor call");
  return the_functor_caller(vm, functor, args, n);
}

}  // namespace vks
