// The script class Index: a B-tree index of a Storage from keys (integers, floats, strings, dates,
// colours) to stored objects, and selections that walk a key range in either direction.
#pragma once

#include <cstdint>

#include "vks/runtime/value.h"

namespace vks {

class VM;

bool is_index(value v);
// A new Index object for the index id, entered in the Storage's id table in place of any older.
value make_index(VM* vm, value storage, uint32_t id);
// The Index object the Storage's id table holds for the id, or a new one.
value index_for_id(VM* vm, value storage, uint32_t id);
// Defines the class in a machine (with the Storage class).
void define_index_class(VM* vm);

}  // namespace vks
