// Fast paths of the dispatch loop for named properties of plain objects: reading and writing an
// own property, and finding a method on the chain of classes above an instance.
//
// Invariants (each answers exactly what the general operation answers, or declines):
// - only a plain Object that belongs to no storage and a symbol key other than "prototype" are
//   taken; anything else, and every miss, goes the general way;
// - an own record is found by the walk the store itself makes: exact words, and the walk declines
//   at the first key that is no symbol (such a key may compare equal to the symbol);
// - a record whose value is an accessor, a write to a frozen object, to a constant or to an object
//   with an observer are declined;
// - a remembered member names the record a walk over classes found, above an instance whose own
//   store lacks the key; it is used only in the epoch (VM::names_epoch) and collection it was
//   remembered in: adding a name to a class, removing any name and changing any parent bump the
//   epoch. The record's value is read afresh at every use;
// - an Array without a parent object of its own reads its members from the Array class alone: a
//   remembered record of that class serves it under the same epoch and collection rule, a native
//   getter is called as the general read calls it, and the lookup start stays the receiver.
#pragma once

#include "vks/runtime/dispatch.h"
#include "vks/runtime/layouts.h"
#include "vks/runtime/members.h"
#include "vks/runtime/native.h"
#include "vks/runtime/vm.h"

namespace vks {

// What the walk of an own store found.
enum class own_lookup { declined, missing, found };

// The own record of key on a plain object without storage; declines what the walk cannot tell.
inline own_lookup find_own_plain(value obj, value key, value* record) {
  if (!is_symbol(key) || key == PROTOTYPE_SYMBOL || !has_tag(obj, tag_object) ||
      dispatch_of(obj) != &object_dispatch || word_at(obj, ow_storage))
    return own_lookup::declined;
  value chain = word_at(obj, ow_props);
  if (has_tag(chain, tag_object) && dispatch_of(chain) == &hash_table_dispatch)
    return own_lookup::declined;
  for (; chain && chain != UNDEFINED_VALUE; chain = vector_item(chain, pt_next)) {
    value k = vector_item(chain, pt_key);
    if (k == key) {
      *record = chain;
      return own_lookup::found;
    }
    if (!is_symbol(k)) return own_lookup::declined;
  }
  return own_lookup::missing;
}

// Reads an own plain property; false to take the general path.
inline bool fast_get_own(value obj, value key, value* out) {
  value rec = 0;
  if (find_own_plain(obj, key, &rec) != own_lookup::found) return false;
  value v = vector_item(rec, pt_value);
  if (is_accessor(v)) return false;
  *out = v;
  return true;
}

// Writes an own plain property that holds a plain value; false to take the general path.
inline bool fast_set_own(value obj, value key, value v) {
  value rec = 0;
  if (find_own_plain(obj, key, &rec) != own_lookup::found) return false;
  if ((object_access(obj) & access_frozen) || word_at(obj, ow_observer)) return false;
  if (is_accessor(vector_item(rec, pt_value)) ||
      (uint32_t(to_int(vector_item(rec, pt_seq))) & property_constant))
    return false;
  vector_item(rec, pt_value) = v;
  return true;
}

inline VM::member_lookup& member_slot(VM* vm, value proto, value key) {
  uintptr_t h = uintptr_t((proto >> 3) ^ (key * 0x9E3779B1u));
  return vm->member_lookups[(h ^ (h >> 11)) & (VM::member_lookup_slots - 1)];
}

// The remembered lookup of (proto, key) when it is still valid, or null.
inline const VM::member_lookup* remembered(VM* vm, value proto, value key) {
  const VM::member_lookup& slot = member_slot(vm, proto, key);
  if (slot.proto != proto || slot.key != key || slot.epoch != vm->names_epoch ||
      slot.collections != vm->collection_count())
    return nullptr;
  return &slot;
}

// The remembered record of key on the Array class for an Array without a parent object of its
// own, or 0.
inline value array_member_record(VM* vm, value arr, value key) {
  if (!is_symbol(key) || key == PROTOTYPE_SYMBOL || !has_tag(arr, tag_object) ||
      dispatch_of(arr) != &array_dispatch || word_at(arr, aw_proto) != UNDEFINED_VALUE ||
      !vm->array_class)
    return 0;
  const VM::member_lookup* slot = remembered(vm, vm->array_class, key);
  return slot ? slot->record : 0;
}

// A method of a plain object found on its classes (the value and the class holding it), or of an
// Array on the Array class (the lookup start stays the receiver); false to take the general path.
inline bool cached_member(VM* vm, value obj, value key, value* out, value* holder) {
  value rec = 0;
  own_lookup own = find_own_plain(obj, key, &rec);
  if (own == own_lookup::declined) {
    value found = array_member_record(vm, obj, key);
    if (!found || is_accessor(vector_item(found, pt_value))) return false;
    *out = vector_item(found, pt_value);
    *holder = obj;
    return true;
  }
  if (own != own_lookup::missing) return false;
  const VM::member_lookup* slot = remembered(vm, word_at(obj, ow_proto), key);
  if (!slot) return false;
  value v = vector_item(slot->record, pt_value);
  if (is_accessor(v)) return false;
  *out = v;
  *holder = slot->holder;
  return true;
}

// A named read of an Array member through the remembered record: plain values and native
// getters; false to take the general path.
inline bool fast_get_array_member(VM* vm, value arr, value key, value* out) {
  value rec = array_member_record(vm, arr, key);
  if (!rec) return false;
  value v = vector_item(rec, pt_value);
  if (has_tag(v, tag_object) && dispatch_of(v) == &native_property_dispatch) {
    auto* p = static_cast<native_property_def*>(ptr_of(v));
    if (!p->get) return false;
    *out = p->get(vm, arr, p->data);
    return true;
  }
  if (is_accessor(v)) return false;
  *out = v;
  return true;
}

// Remembers where key is found above a plain object whose chain holds only classes, or on the
// Array class for an Array without a parent object of its own.
void remember_member(VM* vm, value obj, value key);
void remember_array_member(VM* vm, value arr, value key);

}  // namespace vks
