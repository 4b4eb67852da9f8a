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
//   epoch. The record's value is read afresh at every use.
#pragma once

#include "vks/runtime/dispatch.h"
#include "vks/runtime/layouts.h"
#include "vks/runtime/members.h"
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

// A method of a plain object found on its classes: the value and the class holding it; false to
// take the general path.
inline bool cached_member(VM* vm, value obj, value key, value* out, value* holder) {
  value rec = 0;
  if (find_own_plain(obj, key, &rec) != own_lookup::missing) return false;
  value proto = word_at(obj, ow_proto);
  const VM::member_lookup& slot = member_slot(vm, proto, key);
  if (slot.proto != proto || slot.key != key || slot.epoch != vm->names_epoch ||
      slot.collections != vm->collection_count())
    return false;
  value v = vector_item(slot.record, pt_value);
  if (is_accessor(v)) return false;
  *out = v;
  *holder = slot.holder;
  return true;
}

// Remembers where key is found above a plain object whose chain holds only classes.
void remember_member(VM* vm, value obj, value key);

}  // namespace vks
