// FixedVector and its look-alikes (ValueList, PropertyTuple, HashTable, VirtualProperty), Array
// and Tuple. Invariant: an array's element storage holds at least `length` items. Growth is
// geometric, so n pushes copy O(n) items; a collection keeps spare capacity up to twice the
// length (plus a few slots), trims a store far above that to half as much again as the length,
// and clears the spare slots it keeps, so that nothing past the length keeps a value alive.
#include "vks/runtime/vectors.h"

#include <algorithm>

#include "vks/runtime/heap.h"
#include "vks/runtime/layouts.h"
#include "vks/runtime/members.h"
#include "vks/runtime/object.h"
#include "vks/runtime/persistence.h"
#include "vks/runtime/stream.h"
#include "vks/runtime/symbols.h"
#include "vks/runtime/vm.h"

namespace vks {

namespace {

value gc_move(VM* vm, value v) { return vm->gc_move_object(v); }

// ---- FixedVector shape

size_t vector_size(value v) { return size_t(3 + vector_count(v)) * 8; }

void scan_vector(VM* vm, value v) {
  uint64_t n = vector_count(v);
  for (uint64_t i = 0; i < n; ++i) gc_forward(vm, vector_item(v, size_t(i)));
}

bool print_items(VM* vm, const value* items, uint64_t n, stream* out) {
  for (uint64_t i = 0; i < n; ++i) {
    if (i && !out->put_char(',')) return false;
    if (!print_value(vm, items[i], out)) return false;
  }
  return true;
}

bool print_vector(VM* vm, value v, stream* out, int) {
  print_chain_guard guard(v);
  if (!guard.entered()) return out->put_str(recursive_marker);
  return out->put_char('[') && out->put_str(dispatch_of(v)->name) && out->put_char(' ') &&
         print_items(vm, vector_items(v), vector_count(v), out) && out->put_char(']');
}

bool print_value_list(VM* vm, value v, stream* out, int flags) {
  return print_value(vm, value_list_last(v, true), out, flags);
}

#define VKS_VECTOR(var, label, base, printer)                                                 \
  dispatch var = {label,       base,         no_property, no_set_property, no_construct,      \
                  printer,     vector_size,  gc_move,     scan_vector,     word_hash,         \
                  no_item,     no_set_item,  nullptr,     nullptr,         nullptr,           \
                  nullptr,     nullptr,      0,           0,               nullptr,           \
                  nullptr,     nullptr,      nullptr}

// ---- Array

// The most capacity a collection keeps for n items, and what it trims a larger store to.
constexpr uint64_t spare_slots = 8;
constexpr uint64_t max_capacity = heap_size_cap / 8;
uint64_t kept_capacity(uint32_t n) { return 2 * uint64_t(n) + spare_slots; }
uint64_t trimmed_capacity(uint32_t n) { return std::max<uint64_t>(uint64_t(n) + n / 2, 1); }

size_t array_size(value) { return array_words * 8; }

void scan_array(VM* vm, value a) {
  for (unsigned w : {aw_storage, aw_proto, aw_observer}) gc_forward(vm, word_at(a, w));
  value items = word_at(a, aw_items);
  if (vm->is_verifying() || !items) {
    gc_forward(vm, word_at(a, aw_items));
    return;
  }
  uint32_t n = array_length(a);
  if (!vm->current_space()->holds(ptr_of(items)) && dispatch_of(items) == &fixed_vector_dispatch &&
      vector_count(items) > n) {
    uint64_t capacity = vector_count(items);  // read before the move overwrites it
    value moved = vm->gc_move_object(items);
    if (moved != items) {
      uint64_t kept = capacity;
      if (capacity > kept_capacity(n)) {
        // The tail far beyond the length is given back: the to-space keeps the new size.
        kept = trimmed_capacity(n);
        vm->trim_last_move((capacity - kept) * 8);
        word_at(moved, 2) = kept;
      }
      // Spare slots hold nothing: what a shrink left there is not kept alive.
      std::fill(vector_items(moved) + n, vector_items(moved) + kept, UNDEFINED_VALUE);
    }
    word_at(a, aw_items) = moved;
    return;
  }
  gc_forward(vm, word_at(a, aw_items));
}

bool print_array(VM* vm, value a, stream* out, int) {
  load_array(vm, &a);
  print_chain_guard guard(a);
  if (!guard.entered()) return out->put_str(recursive_marker);
  return print_items(vm, vector_items(word_at(a, aw_items)), array_length(a), out);
}

value array_get_item(VM* vm, value a, value key) {
  if (!is_int(key)) return UNDEFINED_VALUE;
  int32_t i = to_int(key);
  if (i < 0 || uint32_t(i) >= array_length(a)) return VOID_VALUE;
  load_array(vm, &a);
  return vector_item(word_at(a, aw_items), uint32_t(i));
}

void array_set_item(VM* vm, value a, value key, value val) {
  if (!is_int(key)) vm->throw_error(err_type_expected, key, "only integer as an index");
  int32_t i = to_int(key);
  if (i < 0) vm->throw_error(err_index_range, key);
  protector_t hold(vm, a, val);
  load_array(vm, &a);
  if (uint32_t(i) >= array_length(a)) array_resize(vm, a, uint32_t(i) + 1);
  value& slot = vector_item(word_at(a, aw_items), uint32_t(i));
  if (slot == storable(val)) return;
  slot = storable(val);
  mark_modified(a);
  if (value observer = word_at(a, aw_observer))
    vm->notify_observers(observer, a, key, int_value(i + 1), UNDEFINED_VALUE, change_update_range);
}

bool array_get_prop(VM* vm, value* a, value key, value* out) {
  if (key == PROTOTYPE_SYMBOL) {
    *out = word_at(*a, aw_proto);
    return true;
  }
  value proto = word_at(*a, aw_proto);
  if (is_object(proto) || is_array(proto)) {
    if (is_object(proto))
      if (value rec = find_property(vm, proto, key)) {
        *out = resolve_accessor(vm, vector_item(rec, pt_value), *a, key, proto);
        return true;
      }
  }
  return vm->array_class && get_class_member(vm, vm->array_class, *a, key, out);
}

bool array_set_prop(VM* vm, value a, value key, value val) {
  if (key == PROTOTYPE_SYMBOL) {
    if (val != UNDEFINED_VALUE && !is_object(val) && !is_array(val))
      vm->throw_error(err_type_expected, val, "instance of Object or undefined");
    if (is_unloaded_persistent_value(val)) {
      // Prototype lookups read the store directly: a stored object is read before it serves.
      protector_t hold(vm, a);
      load_persistent(vm, &val);
    }
    word_at(a, aw_proto) = val;
    return true;
  }
  return vm->array_class && set_class_member(vm, vm->array_class, a, key, val);
}

value construct_array(VM* vm, value) { return vm->new_array(0); }

// Enumeration: each step a ValueList (index, item); the cursor holds the next index.
value indexed_next(VM* vm, value* cursor, value obj, uint32_t count, const value* items) {
  uint32_t i = *cursor == VOID_VALUE ? 0 : uint32_t(to_int(*cursor));
  if (i >= count) return VOID_VALUE;
  *cursor = int_value(int32_t(i + 1));
  value item = items[i];
  (void)obj;
  return make_value_list2(vm, int_value(int32_t(i)), item);
}

value array_next(VM* vm, value* cursor, value a, int) {
  if (is_unloaded_persistent(a)) {
    protector_t hold(vm, *cursor);
    load_array(vm, &a);
  }
  return indexed_next(vm, cursor, a, array_length(a), vector_items(word_at(a, aw_items)));
}

bool array_remove(VM* vm, value a, value key, value) {
  if (!is_int(key)) vm->throw_error(err_type_expected, key, "only integer as an index");
  int32_t i = to_int(key);
  uint32_t n = array_length(a);
  if (i < 0 || uint32_t(i) >= n) return false;
  load_array(vm, &a);
  mark_modified(a);
  value* items = vector_items(word_at(a, aw_items));
  std::copy(items + i + 1, items + n, items + i);
  items[n - 1] = UNDEFINED_VALUE;
  word_at(a, aw_length) = n - 1;
  if (value observer = word_at(a, aw_observer))
    vm->notify_observers(observer, a, key, int_value(i + 1), UNDEFINED_VALUE, change_delete_range);
  return true;
}

// ---- Tuple

size_t tuple_size(value t) { return size_t(tuple_words + tuple_count(t)) * 8; }

void scan_tuple(VM* vm, value t) {
  uint32_t n = tuple_count(t);
  for (uint32_t i = 0; i < n; ++i) gc_forward(vm, tuple_items(t)[i]);
  gc_forward(vm, word_at(t, tw_tag));
  if (word_at(t, tw_expando)) gc_forward(vm, word_at(t, tw_expando));
}

bool print_tuple(VM* vm, value t, stream* out, int) {
  print_chain_guard guard(t);
  if (!guard.entered()) return out->put_str(recursive_marker);
  value tag = word_at(t, tw_tag);
  if (!out->put_char('[')) return false;
  bool named = (is_symbol(tag) && tag != UNDEFINED_VALUE) || is_string(tag);
  if (named && !print_value(vm, tag, out)) return false;
  return out->put_str(": ") && print_items(vm, tuple_items(t), tuple_count(t), out) &&
         out->put_char(']');
}

value tuple_get_item(VM* vm, value t, value key) {
  if (!is_int(key)) return UNDEFINED_VALUE;
  int32_t i = to_int(key);
  if (i < 0 || uint32_t(i) >= tuple_count(t)) vm->throw_error(err_index_range, key);
  return tuple_items(t)[i];
}

void tuple_set_item(VM* vm, value t, value key, value val) {
  if (!is_int(key)) vm->throw_error(err_type_expected, key, "only integer as an index");
  int32_t i = to_int(key);
  if (i < 0 || uint32_t(i) >= tuple_count(t)) vm->throw_error(err_index_range, key);
  tuple_items(t)[i] = val;
}

bool tuple_get_prop(VM* vm, value* t, value key, value* out) {
  return vm->tuple_class && get_class_member(vm, vm->tuple_class, *t, key, out);
}

bool tuple_set_prop(VM* vm, value t, value key, value val) {
  return vm->tuple_class && set_class_member(vm, vm->tuple_class, t, key, val);
}

value construct_tuple(VM* vm, value) { return vm->new_tuple(0, UNDEFINED_VALUE); }

value tuple_next(VM* vm, value* cursor, value t, int) {
  return indexed_next(vm, cursor, t, tuple_count(t), tuple_items(t));
}

value* tuple_expando(value t) { return &word_at(t, tw_expando); }

}  // namespace

VKS_VECTOR(fixed_vector_dispatch, "FixedVector", &fixed_vector_dispatch, print_vector);
VKS_VECTOR(property_tuple_dispatch, "PropertyTuple", &fixed_vector_dispatch, print_vector);
VKS_VECTOR(hash_table_dispatch, "HashTable", &hash_table_dispatch, print_vector);
VKS_VECTOR(virtual_property_dispatch, "VirtualProperty", &virtual_property_dispatch,
           print_vector);
VKS_VECTOR(value_list_dispatch, "ValueList", &value_list_dispatch, print_value_list);

dispatch array_dispatch = {
    "Array", &array_dispatch, array_get_prop, array_set_prop, construct_array, print_array,
    array_size, gc_move, scan_array, word_hash, array_get_item, array_set_item, array_next,
    nullptr, array_remove, nullptr, nullptr, 0, 0, nullptr, nullptr, nullptr, nullptr};

dispatch tuple_dispatch = {
    "Tuple", &tuple_dispatch, tuple_get_prop, tuple_set_prop, construct_tuple, print_tuple,
    tuple_size, gc_move, scan_tuple, word_hash, tuple_get_item, tuple_set_item, tuple_next,
    nullptr, nullptr, nullptr, nullptr, 0, 0, nullptr, nullptr, tuple_expando, nullptr};

// ---- Making them

value VM::new_vector(size_t n, dispatch* record) {
  if (n == 0) n = 1;
  if (n > heap_size_cap / 8) throw_error(err_memory);
  value v = allocate((3 + n) * 8);
  word_at(v, 0) = reinterpret_cast<value>(record);
  word_at(v, 2) = n;
  std::fill_n(vector_items(v), n, UNDEFINED_VALUE);
  return v;
}

value VM::new_value_list(size_t n) { return new_vector(n, &value_list_dispatch); }

value VM::new_array(size_t n) {
  if (n > heap_size_cap / 8) throw_error(err_memory);
  value items = new_vector(n, &fixed_vector_dispatch);
  protector_t hold(this, items);
  value a = allocate(array_words * 8);
  word_at(a, 0) = reinterpret_cast<value>(&array_dispatch);
  word_at(a, aw_proto) = UNDEFINED_VALUE;
  word_at(a, aw_length) = n;
  word_at(a, aw_items) = items;
  return a;
}

value VM::new_tuple(size_t n, value tag) {
  if (n > heap_size_cap / 8) throw_error(err_memory);
  protector_t hold(this, tag);
  value t = allocate((tuple_words + n) * 8);
  word_at(t, 0) = reinterpret_cast<value>(&tuple_dispatch);
  word_at(t, tw_tag) = tag;
  word_at(t, tw_count) = n;
  std::fill_n(tuple_items(t), n, UNDEFINED_VALUE);
  return t;
}

value VM::new_tuple3(const char* tag, value a, value b, value c) {
  protector_t hold(this, a, b, c);
  value t = new_tuple(3, symbol_of(tag));
  value* items = tuple_items(t);
  items[0] = a;
  items[1] = b;
  items[2] = c;
  return t;
}

value VM::new_color_tuple(value v) {
  protector_t hold(this, v);
  value t = new_tuple(1, symbol_of("color"));
  tuple_items(t)[0] = v;
  return t;
}

value VM::new_notification(value kind, value obj, value key, value val, value old, value next) {
  protector_t hold(this, kind, obj, key, val, old, next);
  value t = new_tuple(6, symbol_of("notification"));
  value* items = tuple_items(t);
  for (value v : {kind, obj, key, val, old, next}) *items++ = v;
  return t;
}

uint32_t array_capacity(value arr) { return uint32_t(vector_count(word_at(arr, aw_items))); }

void array_store(value arr, uint32_t i, value v) {
  vector_item(word_at(arr, aw_items), i) = storable(v);
  mark_modified(arr);
}

void array_resize(VM* vm, value arr, uint32_t n) {
  uint32_t length = array_length(arr);
  if (n == length) return;
  mark_modified(arr);
  if (n > array_capacity(arr)) {
    // Half as much again as the length, at least 8 more: n pushes copy O(n) items.
    uint64_t g = std::max<uint64_t>(length / 2, 8);
    uint64_t capacity = std::max<uint64_t>(n, std::min<uint64_t>(uint64_t(length) + g, max_capacity));
    protector_t hold(vm, arr);
    value items = vm->new_vector(size_t(capacity), &fixed_vector_dispatch);
    std::copy_n(vector_items(word_at(arr, aw_items)), length, vector_items(items));
    word_at(arr, aw_items) = items;
  } else {
    std::fill(vector_items(word_at(arr, aw_items)) + length,
              vector_items(word_at(arr, aw_items)) + std::max(n, length), UNDEFINED_VALUE);
  }
  word_at(arr, aw_length) = n;
}

void array_push(VM* vm, value arr, value v) {
  protector_t hold(vm, arr, v);
  uint32_t n = array_length(arr);
  array_resize(vm, arr, n + 1);
  array_store(arr, n, v);
}

value value_list_last(value list, bool as_single) {
  uint64_t n = vector_count(list);
  value v = n ? vector_item(list, size_t(n - 1)) : VOID_VALUE;
  return as_single && v == VOID_VALUE ? UNDEFINED_VALUE : v;
}

value make_value_list2(VM* vm, value a, value b) {
  protector_t hold(vm, a, b);
  value list = vm->new_value_list(2);
  vector_item(list, 0) = storable(a);
  vector_item(list, 1) = storable(b);
  return list;
}

value make_value_list3(VM* vm, value a, value b, value c) {
  protector_t hold(vm, a, b, c);
  value list = vm->new_value_list(3);
  vector_item(list, 0) = storable(a);
  vector_item(list, 1) = storable(b);
  vector_item(list, 2) = storable(c);
  return list;
}

value make_value_list4(VM* vm, value a, value b, value c, value d) {
  protector_t hold(vm, a, b, c, d);
  value list = vm->new_value_list(4);
  vector_item(list, 0) = storable(a);
  vector_item(list, 1) = storable(b);
  vector_item(list, 2) = storable(c);
  vector_item(list, 3) = storable(d);
  return list;
}

}  // namespace vks
