// Index: the key range and direction of an Index object in a native record, keys converted as
// stored fields are, adding, removing and reading objects by key, and walking the range with a
// B-tree iterator (`next` and the language's iteration, which walks a copy).
#include "vks/storage/index_class.h"

#include <cstring>
#include <memory>
#include <vector>

#include "storage/db_api.h"
#include "vks/runtime/dispatch.h"
#include "vks/runtime/errors.h"
#include "vks/runtime/layouts.h"
#include "vks/runtime/native.h"
#include "vks/runtime/persistence.h"
#include "vks/runtime/roots.h"
#include "vks/runtime/vectors.h"
#include "vks/runtime/vm.h"
#include "vks/storage/storage_binding.h"

namespace vks {

namespace {

// One bound of a range: the key's field type and payload; absent means no bound.
struct index_key {
  bool present = false;
  uint32_t type = dbFieldBytes;
  std::vector<uint8_t> bytes;
  const void* data() const { return present ? static_cast<const void*>(bytes.data()) : nullptr; }
  uint32_t size() const { return uint32_t(bytes.size()); }
};

struct index_state {
  dbBtreeIterator* iterator = nullptr;
  index_key low, high;
  bool ascending = true, low_inclusive = true, high_inclusive = true;
  ~index_state() { close(); }
  void close() {
    db_iterator_close(iterator);
    iterator = nullptr;
  }
  // The key type handed to the engine: that of the bound present (both have one type). With
  // no bound at all the engine takes the index's own type.
  uint32_t key_type() const { return low.present ? low.type : high.type; }
};

void index_finalize(VM*, value v) {
  delete reinterpret_cast<index_state*>(native_pointer(v));
  native_pointer(v) = 0;
}

index_state* state_of(value v) { return reinterpret_cast<index_state*>(native_pointer(v)); }

int argn(VM* vm) { return vm->arg_count() - 2; }
value arg_or(VM* vm, int i, value fallback) { return argn(vm) > i ? *vm->arg(3 + i) : fallback; }

// The linked Index's open database; raises when the Index is not linked to an open Storage.
dbDatabase* database_of(VM* vm, value self) {
  if (!is_index(self)) vm->throw_error(err_type_expected, self, "Index");
  value storage = link_of(self);
  storage_binding* b = storage && is_storage(storage) ? binding_of(storage) : nullptr;
  if (!b || !b->db || !state_of(self)) vm->throw_error(err_storage, "Index is not initialized");
  return b->db;
}

// A key from a script value as a stored field has it; null gives no key.
index_key key_of(VM* vm, value v) {
  index_key k;
  if (v == NULL_VALUE || v == UNDEFINED_VALUE || v == VOID_VALUE) return k;
  if (!scalar_field(vm, v, &k.type, &k.bytes))
    vm->throw_error(err_type_expected, v, "integer, float, string, date or color");
  k.present = true;
  return k;
}

// The object of each id; each reads its fields at its first access.
void objects_of(VM* vm, value self, const uint32_t* ids, size_t n, GC_vector& out) {
  value storage = link_of(self);
  protector_t hold(vm, storage);
  object_loader load(vm, &storage);
  for (size_t i = 0; i < n; ++i) out.items.push_back(load.object_of_oid(ids[i]));
}

value object_of(VM* vm, value self, uint32_t id) {
  GC_vector found(vm);
  objects_of(vm, self, &id, 1, found);
  return found.items[0];
}

// Adds the object under the key; it becomes persistent and is written first.
void insert(VM* vm, value self, value key, value object, bool replace) {
  dbDatabase* db = database_of(vm, self);
  index_key k = key_of(vm, key);
  value storage = link_of(self);
  uint32_t index_id = id_of(self);
  protector_t hold(vm, object);
  save_reachable(vm, storage, object);
  if (!db_index_insert(db, index_id, k.data(), k.type, k.size(), id_of(object), replace))
    vm->throw_error(err_storage, "Cannot insert object into index");
}

value ix_add(VM* vm, value self, value) {
  value object = arg_or(vm, 1, UNDEFINED_VALUE);
  if (!is_plain_object(object))
    vm->throw_error(err_type_expected, object, "Index can hold only Objects");
  insert(vm, self, arg_or(vm, 0, NULL_VALUE), object, arg_or(vm, 2, FALSE_VALUE) == TRUE_VALUE);
  return TRUE_VALUE;
}

value ix_remove(VM* vm, value self, value) {
  dbDatabase* db = database_of(vm, self);
  index_key k = key_of(vm, arg_or(vm, 0, NULL_VALUE));
  value object = arg_or(vm, 1, UNDEFINED_VALUE);
  uint32_t oid = (is_plain_object(object) || is_array(object)) && link_of(object) == link_of(self)
                     ? id_of(object)
                     : 0;
  return bool_value(db_index_remove(db, id_of(self), k.data(), k.type, k.size(), oid));
}

value ix_select(VM* vm, value self, value) {
  database_of(vm, self);
  index_key low = key_of(vm, arg_or(vm, 0, NULL_VALUE));
  index_key high = key_of(vm, arg_or(vm, 1, NULL_VALUE));
  if (low.present && high.present && low.type != high.type)
    vm->throw_error(err_storage, "Min and max keys are of different types");
  value selection = make_index(vm, link_of(self), id_of(self));
  index_state* s = state_of(selection);
  s->ascending = arg_or(vm, 2, TRUE_VALUE) != FALSE_VALUE;
  s->low_inclusive = arg_or(vm, 3, TRUE_VALUE) != FALSE_VALUE;
  s->high_inclusive = arg_or(vm, 4, TRUE_VALUE) != FALSE_VALUE;
  s->low = std::move(low);
  s->high = std::move(high);
  return selection;
}

void open_iterator(dbDatabase* db, value self) {
  index_state* s = state_of(self);
  s->iterator = db_iterator_open(db, id_of(self), s->key_type(), s->low.data(), s->low.size(),
                                 s->low_inclusive, s->high.data(), s->high.size(),
                                 s->high_inclusive, s->ascending);
}

// The object at the iterator's next id, or void at the end, where the iterator is dropped.
value step(VM* vm, value self) {
  index_state* s = state_of(self);
  uint32_t id = db_iterator_next(s->iterator);
  if (!id) {
    s->close();
    return VOID_VALUE;
  }
  return object_of(vm, self, id);
}

value ix_next(VM* vm, value self, value) {
  dbDatabase* db = database_of(vm, self);
  if (!state_of(self)->iterator) open_iterator(db, self);
  return step(vm, self);
}

value ix_clear(VM* vm, value self, value) {
  db_index_clear(database_of(vm, self), id_of(self));
  return UNDEFINED_VALUE;
}

value ix_find(VM* vm, value self, value) {
  database_of(vm, self);
  vm->throw_error(err_storage, "Not implemented yet.");
}

// The entries the range walks: those between the bounds, less those under a bound it excludes.
value ix_length(VM* vm, value self, value) {
  dbDatabase* db = database_of(vm, self);
  index_state* s = state_of(self);
  uint32_t type = s->key_type();
  tool::array<uint32_t> ids;
  int64_t count = db_index_find(db, id_of(self), type, s->low.data(), s->low.size(), s->high.data(),
                                s->high.size(), ids);
  auto under = [&](const index_key& k) {
    return int64_t(
        db_index_find(db, id_of(self), type, k.data(), k.size(), k.data(), k.size(), ids));
  };
  if (s->low.present && !s->low_inclusive) count -= under(s->low);
  if (s->high.present && !s->high_inclusive) count -= under(s->high);
  return int_value(int32_t(count < 0 ? 0 : count));
}

// True while the Index is linked to an open Storage, as for persistent objects.
value ix_persistent(VM*, value self, value) { return bool_value(is_linked_to_open_storage(self)); }

void ix_set_asc(VM* vm, value self, value v, value) {
  database_of(vm, self);
  if (v != TRUE_VALUE && v != FALSE_VALUE) vm->throw_error(err_storage, "Boolean expected");
  state_of(self)->ascending = v == TRUE_VALUE;
}

// index[key]: undefined, the object of a unique index, or an Array of a non-unique one's objects.
value ix_get_item(VM* vm, value self, value key) {
  dbDatabase* db = database_of(vm, self);
  index_key k = key_of(vm, key);
  if (!k.present) return UNDEFINED_VALUE;
  tool::array<uint32_t> ids;
  uint32_t n = db_index_find(db, id_of(self), k.type, k.data(), k.size(), k.data(), k.size(), ids);
  if (n == 0) return UNDEFINED_VALUE;
  if (db_index_is_unique(db, id_of(self))) return object_of(vm, self, ids[0]);
  GC_vector found(vm);
  objects_of(vm, self, ids.begin(), n, found);
  value list = vm->new_array(n);
  for (uint32_t i = 0; i < n; ++i) array_store(list, i, found.items[i]);
  return list;
}

void ix_set_item(VM* vm, value self, value key, value object) {
  database_of(vm, self);
  if (!is_plain_object(object)) vm->throw_error(err_type_expected, object, "instance of object");
  insert(vm, self, key, object, true);
}

// The language's iteration walks a copy of the Index, so `next` on the Index is not disturbed.
value ix_iterate(VM* vm, value* cursor, value self, int) {
  dbDatabase* db = database_of(vm, self);
  protector_t hold(vm, self);
  if (*cursor == VOID_VALUE) {
    value copy = make_index(vm, link_of(self), id_of(self));
    index_state* from = state_of(self);
    index_state* to = state_of(copy);
    to->low = from->low;
    to->high = from->high;
    to->ascending = from->ascending;
    to->low_inclusive = from->low_inclusive;
    to->high_inclusive = from->high_inclusive;
    open_iterator(db, copy);
    *cursor = copy;
  }
  if (!is_index(*cursor) || !state_of(*cursor) || !state_of(*cursor)->iterator)
    vm->throw_error(err_storage, "Iterator is not initialized");
  return step(vm, *cursor);
}

native_method_def methods[] = {
    VKS_METHOD("add", ix_add),
    VKS_METHOD("remove", ix_remove),
    VKS_METHOD("select", ix_select),
    VKS_METHOD("next", ix_next),
    VKS_METHOD("clear", ix_clear),
    VKS_METHOD("find", ix_find),
    VKS_END_METHODS,
};

native_property_def properties[] = {
    VKS_PROPERTY("length", ix_length, nullptr),
    VKS_PROPERTY("persistent", ix_persistent, nullptr),
    VKS_PROPERTY("asc", nullptr, ix_set_asc),
    VKS_END_PROPERTIES,
};

}  // namespace

bool is_index(value v) { return is_owned_instance(v, index_finalize); }

value make_index(VM* vm, value storage, uint32_t id) {
  dispatch* d = owning_class(vm, index_finalize);
  if (!d) vm->throw_error(err_no_instance);
  protector_t hold(vm, storage);
  auto state = std::make_unique<index_state>();
  value v = vm->new_native_object(d);
  native_pointer(v) = reinterpret_cast<value>(state.release());
  set_link(v, storage, id, persist_loaded);
  if (storage_binding* b = binding_of(storage)) b->table.put(id, v);
  return v;
}

value index_for_id(VM* vm, value storage, uint32_t id) {
  if (storage_binding* b = binding_of(storage))
    if (value known = b->table.find(id); known && is_index(known)) return known;
  return make_index(vm, storage, id);
}

void define_index_class(VM* vm) {
  if (owning_class(vm, index_finalize)) return;
  dispatch* d = define_owning_class(vm, "Index", methods, properties, nullptr, index_finalize);
  d->get_item = ix_get_item;
  d->set_item = ix_set_item;
  d->next = ix_iterate;
}

}  // namespace vks
