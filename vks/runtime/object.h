// Objects, classes and namespaces: the own-property store (a chain of PropertyTuples that becomes
// a hash table at the ninth property) and the property read path.
#pragma once

#include <cstdint>
#include <vector>

#include "vks/runtime/dispatch.h"
#include "vks/runtime/roots.h"
#include "vks/runtime/value.h"

namespace vks {

class VM;

// Change kinds told to an observer.
enum change_kind : int {
  change_add = 0,
  change_update = 1,
  change_delete = 2,
  change_add_range = 3,
  change_update_range = 4,
  change_delete_range = 5,
};

// Reads a persistent object whose fields were not read yet from its storage; every operation
// below does this first. Reading may collect: the word is replaced, and the caller holds any other
// word it still needs. Code that walks an object's store itself calls it before the walk.
void load_object(VM* vm, value* obj);

// Whether any value is an Object or Array of a storage not read yet; the reading of either.
bool is_unloaded_persistent_value(value v);
void load_persistent(VM* vm, value* v);

// The own PropertyTuple of key, or 0. Reports the key's hash and bucket (−1 on a chain).
value find_property(VM* vm, value obj, value key, uint32_t* hash = nullptr,
                    int32_t* bucket = nullptr);
// Links a new record; error 37 when the object is sealed or frozen.
void object_add_prop(VM* vm, value obj, value key, value val, uint32_t flags = 0);
bool object_get_prop(VM* vm, value* obj, value key, value* out);
// The read of a method by name: as the type's get-property operation, and for objects and classes
// *holder (a rooted slot, which may be obj itself) is left holding the object of the prototype
// chain that holds the key; for other types it is not touched.
bool get_member(VM* vm, value* obj, value key, value* out, value* holder);
bool object_define(VM* vm, value obj, value key, value val);
value object_get_item(VM* vm, value obj, value key);
// Removes an own property: error 37 on a sealed or frozen object, 17 for a constant; false when
// there is none.
bool object_delete_prop(VM* vm, value obj, value key, value from);
void object_set_item(VM* vm, value obj, value key, value val);
// Sets an own property without looking at the prototype chain (used when copying): error 38 on
// a frozen object; a missing key is added through the object's set-item operation.
void object_set_own_prop(VM* vm, value obj, value key, value val);
// The store used when an object is loaded from storage: never refuses a frozen or sealed object
// and does not mark it modified. An own record is overwritten ("update"); a name held by an
// inherited accessor or constant is left alone; otherwise a record is added ("add").
void object_put_prop(VM* vm, value obj, value key, value val);
// The next key (mode below 2) or (key, value) pair in store order; the cursor starts void and
// becomes undefined at the end, where the result is void.
value object_next(VM* vm, value* cursor, value obj, int mode);
// The number of buckets of a hashed store, 0 for a chain.
uint32_t object_bucket_count(value obj);

// Whether a record reads its instances as objects: with object_get_prop itself, or with a reader
// of its own in front of a base that reads so (Element answers behaviour names first).
inline bool reads_as_object(const dispatch* d) {
  return d->get_property == object_get_prop || d->base->get_property == object_get_prop;
}

// Whether the value carries the object words and an own-property store: objects, classes,
// namespaces, functions and native instances (also of run-time records, whose base is
// themselves). Inline: every chain walk asks it at each link.
inline bool has_object_layout(value v) {
  dispatch* d = dispatch_of(v);
  return is_family(d, &object_dispatch) || is_family(d, &function_dispatch) ||
         is_family(d, &native_object_dispatch) || reads_as_object(d);
}

// Walks an object's own properties in storage order (chain order; a hash table bucket by bucket),
// with the store and the current record pinned, so allocations between steps are safe. A
// persistent object is walked as it is: callers load it first when they need its fields.
class object_props_iterator {
 public:
  object_props_iterator(VM* vm, value obj);
  // The next property with its flag bits and insertion number; false at the end.
  bool next(value* key, value* val, uint32_t* flags = nullptr, uint32_t* seq = nullptr);

 private:
  bool advance_bucket();
  pinned_value store;
  pinned_value entry;  // the record to give next, 0 when a bucket must be found
  uint32_t bucket = 0;
  bool hashed = false;
};

// One own property as the store holds it: its insertion number, key and value.
struct prop_entry {
  uint32_t seq;
  value key;
  value val;
};
// Appends an object's own properties in store order, without pinning anything: the words are
// valid until the next allocation, so callers copy them into roots before they allocate.
void object_props_snapshot(value obj, std::vector<prop_entry>& out);

// An object's own properties in insertion order as key, value pairs held by the vector (walking
// the store gives the newest first).
void object_props_in_order(value obj, GC_vector& pairs);

// What a property or array slot stores for a value: a ValueList's last item, void as undefined.
value storable(value v);

}  // namespace vks
