// Mapping words to type records, the records of the null reference and of the collector's
// forwarding record, the slots families share, and the slot invokers generic code calls.
#include "vks/runtime/dispatch.h"

#include "vks/runtime/heap.h"
#include "vks/runtime/layouts.h"
#include "vks/runtime/stream.h"
#include "vks/runtime/symbols.h"
#include "vks/runtime/vm.h"

namespace vks {

// ---- Shared slots

size_t immediate_size(value) { return 8; }
value same_word(VM*, value v) { return v; }
void scan_nothing(VM*, value) {}
uint32_t word_hash(value v) { return uint32_t(v); }

bool no_property(VM* vm, value* obj, value key, value*) {
  vm->throw_error(err_no_property, *obj, key);
}
bool no_set_property(VM* vm, value obj, value key, value) {
  vm->throw_error(err_no_property, obj, key);
}
value no_item(VM* vm, value obj, value key) { vm->throw_error(err_no_property, obj, key); }
void no_set_item(VM* vm, value obj, value key, value) {
  vm->throw_error(err_no_property, obj, key);
}
value no_construct(VM* vm, value) { vm->throw_error(err_no_instance); }

bool print_object_default(VM*, value v, stream* out, int) {
  return out->put_str("[object ") && out->put_str(dispatch_of(v)->name) && out->put_str("]");
}

// ---- The null reference: raises its tabled errors, never reads behind the word.

namespace {

std::string narrow_name(value key) {
  tool::wstring w = print_to_string(nullptr, key);
  return std::string(tool::string(w.view()).c_str());
}

bool null_get(VM* vm, value*, value key, value*) {
  std::string text = "attempt to get property '" + narrow_name(key) + "' of nullptr";
  vm->throw_error(err_text, text.c_str());
}
bool null_set(VM* vm, value, value key, value) {
  std::string text = "object, attempt to set property \"" + narrow_name(key) + "\" on nullptr";
  vm->throw_error(err_type_expected, NULL_VALUE, text.c_str());
}
size_t null_size(value) { return 0; }

bool broken_get(VM* vm, value* obj, value key, value*) {
  vm->throw_error(err_no_property, *obj, key);
}
bool broken_set(VM* vm, value, value key, value) {
  std::string text =
      "object, attempt to set property \"" + narrow_name(key) + "\" on GCed object";
  vm->throw_error(err_type_expected, NULL_VALUE, text.c_str());
}
size_t broken_size(value) { return 24; }
value broken_copy(VM*, value v) { return word_at(v, 2); }
bool broken_print(VM*, value, stream* out, int) { return out->put_str("[object BrokenHeart]"); }

}  // namespace

dispatch null_dispatch = {
    "nullptr", &null_dispatch, null_get, null_set, no_construct, print_object_default,
    null_size, same_word, scan_nothing, word_hash, no_item, no_set_item, nullptr, nullptr,
    nullptr, nullptr, nullptr, 0, 0, nullptr, nullptr, nullptr, nullptr};

dispatch* const immediate_dispatches[tag_object] = {
    &null_dispatch,  &float_dispatch, &symbol_dispatch, &integer_dispatch,
    &color_dispatch, &length_dispatch, &angle_dispatch, &duration_dispatch};

dispatch broken_heart_dispatch = {
    "BrokenHeart", &broken_heart_dispatch, broken_get, broken_set, no_construct, broken_print,
    broken_size, broken_copy, scan_nothing, word_hash, no_item, no_set_item, nullptr, nullptr,
    nullptr, nullptr, nullptr, 0, 0, nullptr, nullptr, nullptr, nullptr};

bool is_object(value v) {
  dispatch* d = dispatch_of(v);
  return is_family(d, &object_dispatch) || is_family(d, &function_dispatch) ||
         is_family(d, &native_object_dispatch);
}

// ---- Invokers

bool get_property(VM* vm, value* obj, value key, value* out) {
  dispatch* d = dispatch_of(*obj);
  if (!d->get_property) vm->throw_error(err_no_property, *obj, key);
  return d->get_property(vm, obj, key, out);
}

void set_property(VM* vm, value obj, value key, value val) {
  dispatch* d = dispatch_of(obj);
  if (!d->set_property) vm->throw_error(err_no_property, obj, key);
  d->set_property(vm, obj, key, val);
}

value construct(VM* vm, value cls) {
  dispatch* d = dispatch_of(cls);
  if (!d->construct) vm->throw_error(err_no_instance);
  return d->construct(vm, cls);
}

value get_item(VM* vm, value obj, value key) {
  dispatch* d = dispatch_of(obj);
  if (!d->get_item) vm->throw_error(err_no_property, obj, key);
  return d->get_item(vm, obj, key);
}

void set_item(VM* vm, value obj, value key, value val) {
  dispatch* d = dispatch_of(obj);
  if (!d->set_item) vm->throw_error(err_no_property, obj, key);
  d->set_item(vm, obj, key, val);
}

bool remove_property(VM* vm, value obj, value key) {
  dispatch* d = dispatch_of(obj);
  if (!d->remove) vm->throw_error(err_not_supported, obj, "remove");
  return d->remove(vm, obj, key, obj);
}

value next_key(VM* vm, value* cursor, value obj, int mode) {
  if (obj == VOID_VALUE || obj == UNDEFINED_VALUE || obj == NULL_VALUE) return VOID_VALUE;
  dispatch* d = dispatch_of(obj);
  if (!d->next) vm->throw_error(err_not_supported, obj, "enumeration");
  return d->next(vm, cursor, obj, mode);
}

bool print_value(VM* vm, value v, stream* out, int flags) {
  if (is_value_list(v)) {
    uint64_t n = vector_count(v);
    v = n ? vector_item(v, size_t(n - 1)) : VOID_VALUE;
  }
  if (v == VOID_VALUE) v = UNDEFINED_VALUE;
  if (flags) return dispatch_of(v)->print(vm, v, out, flags);
  return out->print_value(vm, v);
}

uint32_t hash_value(value v) {
  dispatch* d = dispatch_of(v);
  return d->hash ? d->hash(v) : uint32_t(v);
}

}  // namespace vks
