// What the storage library installs into the runtime: reading a persistent object's fields on
// first access, writing storages back before a collection, updating them after live objects were
// copied, and writing them back when the machine ends. Objects, Arrays and Index objects carry a
// storage link (words 2 and 3: the Storage value, then the id in the low and the flags in the
// high 32 bits). The object operations read an object whose loaded flag is clear before they
// touch its properties, and set the modified flag when they change them.
#pragma once

#include <cstdint>

#include "vks/runtime/layouts.h"
#include "vks/runtime/value.h"

namespace vks {

class VM;

enum : uint32_t { persist_loaded = 1, persist_modified = 2 };

struct persistence_hooks {
  // Before anything moves: storages with autocommit write back and commit.
  void (*before_collection)(VM* vm);
  // After live objects were copied, before finalisers run: storages forward what they keep.
  void (*after_copy)(VM* vm);
  // Object.store: writes a persistent value through its Storage; false when it is not persistent.
  bool (*store)(VM* vm, value v);
  // Object.restore: loads a persistent value not read yet; false when it is not persistent.
  bool (*restore)(VM* vm, value v);
  // Whether the value carries a storage link (Objects, Arrays and Index objects).
  bool (*is_persistent)(value v);
  // Reads the fields of a persistent Object or the items of a persistent Array not read yet and
  // answers its word, which moves when the reading collects.
  value (*load)(VM* vm, value v);
};
void set_persistence_hooks(const persistence_hooks* hooks);
const persistence_hooks* installed_persistence_hooks();

// Whether a value with the object words belongs to a storage and its fields were not read yet.
inline bool is_unloaded_persistent(value v) {
  return word_at(v, ow_storage) && !((word_at(v, ow_persist) >> 32) & persist_loaded);
}
// Marks a persistent value changed, so the next write-back stores it.
inline void mark_modified(value v) {
  if (word_at(v, ow_storage)) word_at(v, ow_persist) |= value(persist_modified) << 32;
}

// Reads every Object and Array of a storage not read yet that the value reaches through
// properties, items and Tuple items, so a walk that must not allocate can follow. The word moves
// when reading collects.
void load_reachable(VM* vm, value* v);

// Where the running collection copied an object of the from-space to; 0 when it was not copied.
value gc_forwarded(value old);

}  // namespace vks
