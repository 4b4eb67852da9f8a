// What the Storage and Index classes share: a Storage's binding, the storage link persistent
// values carry (words 2 and 3: the Storage, then the id and the flags), the stored form of
// single values, reading stored objects, and saving from one value.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "storage/db_api.h"
#include "vks/runtime/layouts.h"
#include "vks/runtime/roots.h"
#include "vks/runtime/value.h"
#include "vks/storage/id_table.h"

namespace vks {

class VM;

constexpr int err_storage = 33;

struct storage_binding {
  dbDatabase* db = nullptr;
  id_table table{1024};
  std::unordered_map<std::string, value> classes;  // forwarded by the Storage object's scan
  bool autocommit = true;
  // Objects and arrays whose fields were read, and stored objects written: what a test or a
  // diagnostic can ask of a Storage.
  uint64_t reads = 0, writes = 0;
};

static_assert(unsigned(ow_storage) == unsigned(aw_storage) &&
              unsigned(ow_persist) == unsigned(aw_persist));

inline value& link_of(value v) { return word_at(v, ow_storage); }
inline uint32_t id_of(value v) { return uint32_t(word_at(v, ow_persist)); }
inline uint32_t flags_of(value v) { return uint32_t(word_at(v, ow_persist) >> 32); }
inline void set_link(value v, value storage, uint32_t id, uint32_t flags) {
  word_at(v, ow_storage) = storage;
  word_at(v, ow_persist) = value(id) | (value(flags) << 32);
}
inline void clear_link(value v) {
  word_at(v, ow_storage) = 0;
  word_at(v, ow_persist) = 0;
}

bool is_storage(value v);
// The binding of a Storage; null once it is closed.
storage_binding* binding_of(value storage);

// The stored form of a value that is neither an Object, an Array nor an Index: its field type
// and payload (null: type 7 without bytes). False for those and for values that are not stored.
bool scalar_field(VM* vm, value v, uint32_t* type, std::vector<uint8_t>* payload);

// Reads stored objects of one Storage: one script object per id. Objects and Arrays come back
// unread (an Array with its stored length), their fields read at their first access
// (`load_object`/`load_array` of the runtime). The Storage word is the caller's, kept current
// across collections.
class object_loader {
 public:
  object_loader(VM* vm, value* storage) : vm(vm), storage(storage) {}
  // The script object of a stored id: the one handed out before, or a new one.
  value object_of_oid(uint32_t id);
  // Reads the fields of a linked Object or Array and answers its word (reading may move it).
  value load(value v);

 private:
  value restore_class(const std::string& name);
  value read_value(const dbObjectReader& r);
  VM* vm;
  value* storage;
};

// Makes the Object or Array persistent in the Storage, then writes it and every new or changed
// object it reaches, with a work list.
void save_reachable(VM* vm, value storage, value v);

// Whether the value is linked to a Storage that is open.
bool is_linked_to_open_storage(value v);

}  // namespace vks
