// Storage: the binding of a Storage object (database, id table, class table, autocommit), the
// conversions between script values and stored fields, reading a stored object's fields at its
// first access, and writing back with a work list, so neither recurses per object. A write-back
// writes new objects and arrays and those the object and array operations marked modified.
#include "vks/storage/storage_class.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "storage/db_api.h"
#include "tool/url.h"
#include "tool/utf8.h"
#include "vks/interp/class_names.h"
#include "vks/interp/names.h"
#include "vks/runtime/dispatch.h"
#include "vks/runtime/errors.h"
#include "vks/runtime/heap.h"
#include "vks/runtime/layouts.h"
#include "vks/runtime/native.h"
#include "vks/runtime/object.h"
#include "vks/runtime/persistence.h"
#include "vks/runtime/roots.h"
#include "vks/runtime/stream.h"
#include "vks/runtime/symbols.h"
#include "vks/runtime/vectors.h"
#include "vks/runtime/vm.h"
#include "vks/storage/id_table.h"
#include "vks/storage/index_class.h"
#include "vks/storage/storage_binding.h"
#include "vks/values/date_class.h"

namespace vks {

namespace {

using binding = storage_binding;

// The open Storage objects of each machine, oldest first. Not roots: after a collection the
// entries of those it moved are updated, and a Storage's finaliser takes itself out.
std::mutex lists_lock;
std::unordered_map<VM*, std::vector<value>> open_lists;

std::vector<value> open_storages(VM* vm) {
  std::lock_guard<std::mutex> hold(lists_lock);
  auto found = open_lists.find(vm);
  return found == open_lists.end() ? std::vector<value>() : found->second;
}

void add_open(VM* vm, value storage) {
  std::lock_guard<std::mutex> hold(lists_lock);
  open_lists[vm].push_back(storage);
}

void remove_open(VM* vm, value storage) {
  std::lock_guard<std::mutex> hold(lists_lock);
  auto found = open_lists.find(vm);
  if (found == open_lists.end()) return;
  auto& list = found->second;
  for (size_t i = list.size(); i-- > 0;)
    if (list[i] == storage) list.erase(list.begin() + long(i));
  if (list.empty()) open_lists.erase(found);
}

bool is_linkable(value v) { return is_plain_object(v) || is_array(v); }

void storage_finalize(VM* vm, value v);

}  // namespace

bool is_storage(value v) { return is_owned_instance(v, storage_finalize); }
storage_binding* binding_of(value storage) {
  return reinterpret_cast<storage_binding*>(native_pointer(storage));
}

namespace {

std::string utf8_of(const std::u16string& s) {
  return tool::to_utf8(tool::wchars(s.data(), s.size())).c_str();
}

// ---- Values to fields

bool is_storable(value v) {
  if (is_float(v)) return true;
  switch (tag_of(v)) {
    case tag_symbol:
    case tag_integer:
    case tag_color:
      return true;
    case tag_object:
      return is_string(v) || is_bytes(v) || is_plain_object(v) || is_array(v) || is_date_object(v) ||
             is_index(v);
    default:
      return false;
  }
}

// Links the value to this Storage under a new id, new and modified. A value of another Storage
// leaves that one's table; its fields must have been read (see read_foreign).
uint32_t make_persistent(value storage, binding* b, value v) {
  if (link_of(v) == storage && id_of(v)) return id_of(v);
  uint32_t id = db_new_oid(b->db);
  if (!id) return 0;
  if (value other = link_of(v); other && is_storage(other))
    if (binding* previous = binding_of(other)) previous->table.remove(id_of(v));
  set_link(v, storage, id, persist_loaded | persist_modified);
  b->table.put(id, v);
  return id;
}

bool is_foreign_unread(value storage, value v) {
  return is_linkable(v) && link_of(v) && link_of(v) != storage && is_unloaded_persistent(v);
}

}  // namespace

bool scalar_field(VM* vm, value v, uint32_t* type, std::vector<uint8_t>* payload) {
  payload->clear();
  auto put = [&](uint32_t t, const void* p, size_t n) {
    *type = t;
    if (n) payload->assign(static_cast<const uint8_t*>(p), static_cast<const uint8_t*>(p) + n);
    return true;
  };
  if (v == NULL_VALUE) return put(dbFieldBytes, nullptr, 0);
  if (v == TRUE_VALUE || v == FALSE_VALUE) {
    uint8_t flag = v == TRUE_VALUE;
    return put(dbFieldBool, &flag, 1);
  }
  if (is_int(v)) {
    int32_t i = to_int(v);
    return put(dbFieldInteger, &i, 4);
  }
  if (is_float(v)) {
    double d = to_float(v);
    return put(dbFieldFloat, &d, 8);
  }
  if (is_symbol(v)) {
    std::string name = utf8_of(symbol_name(v));
    put(dbFieldBytes, nullptr, 0);
    payload->push_back(dbBytesSymbol);
    payload->insert(payload->end(), name.begin(), name.end());
    return true;
  }
  if (has_tag(v, tag_color)) {
    uint32_t c = uint32_t(v);
    return put(dbFieldColor, &c, 4);
  }
  if (is_string(v)) {
    size_t n = string_length(v);
    if (n > (UINT32_MAX - 1) / 2) vm->throw_error(err_memory);
    const char16_t* units = string_data(v);
    put(dbFieldBytes, nullptr, 0);
    payload->resize(1 + 2 * n);
    (*payload)[0] = dbBytesString;
    for (size_t i = 0; i < n; ++i) {
      (*payload)[1 + 2 * i] = uint8_t(units[i]);
      (*payload)[2 + 2 * i] = uint8_t(units[i] >> 8);
    }
    return true;
  }
  if (is_date_object(v)) {
    int64_t t = date_ticks(v);
    return put(dbFieldDate, &t, 8);
  }
  if (is_bytes(v)) {
    put(dbFieldBytes, nullptr, 0);
    payload->resize(1 + size_t(bytes_length(v)));
    (*payload)[0] = dbBytesRaw;
    if (bytes_length(v)) std::memcpy(payload->data() + 1, bytes_data(v), bytes_length(v));
    return true;
  }
  return false;
}

namespace {

// Writes one value; Objects and Arrays are made persistent and go on the work list. An Index of
// another Storage, or of none, is stored as null.
void write_field(VM* vm, value storage, binding* b, dbObjectWriter& w, value v,
                 std::vector<value>* work) {
  if (is_plain_object(v) || is_array(v)) {
    uint32_t id = make_persistent(storage, b, v);
    if (!id) vm->throw_error(err_storage, "Can't save object.");
    if (work) work->push_back(v);
    return w.write_value(is_array(v) ? dbFieldArray : dbFieldObject, &id, 4);
  }
  if (is_index(v)) {
    uint32_t id = link_of(v) == storage ? id_of(v) : 0;
    return id ? w.write_value(dbFieldIndex, &id, 4) : w.write_null();
  }
  uint32_t type;
  std::vector<uint8_t> payload;
  if (!scalar_field(vm, v, &type, &payload)) return w.write_null();
  w.write_value(type, payload.data(), uint32_t(payload.size()));
}

std::string class_name_of(value v) {
  if (is_array(v)) return "Array";
  value cls = word_at(v, ow_proto);
  return is_class(cls) ? utf8_of(class_full_name(cls)) : std::string();
}

// The fields of an Object or Array as the store keeps them. No script value is allocated, so the
// words stay where they are.
std::unique_ptr<dbObjectWriter> encode(VM* vm, value storage, binding* b, value v,
                                       std::vector<value>* work) {
  std::string cls = class_name_of(v);
  std::unique_ptr<dbObjectWriter> w(db_store_begin(b->db, id_of(v), cls.c_str()));
  if (!w) vm->throw_error(err_storage, "Can't save object.");
  if (is_array(v)) {
    uint32_t n = array_length(v);
    w->begin_container(dbFieldArrayHeader, n);
    for (uint32_t i = 0; i < n; ++i) {
      value item = vector_item(word_at(v, aw_items), i);
      if (is_storable(item))
        write_field(vm, storage, b, *w, item, work);
      else
        w->write_null();
    }
    return w;
  }
  uint32_t count = 0;
  {
    object_props_iterator it(vm, v);
    value key, val;
    while (it.next(&key, &val))
      if (is_storable(val)) ++count;
  }
  w->begin_container(dbFieldObjectHeader, count);
  object_props_iterator it(vm, v);
  value key, val;
  while (it.next(&key, &val)) {
    if (!is_storable(val)) continue;
    write_field(vm, storage, b, *w, key, nullptr);
    write_field(vm, storage, b, *w, val, work);
  }
  return w;
}

// The Objects and Arrays an Object's properties or an Array's items hold.
template <typename F>
void each_held(VM* vm, value v, F&& f) {
  if (is_array(v)) {
    for (uint32_t i = 0; i < array_length(v); ++i) f(vector_item(word_at(v, aw_items), i));
    return;
  }
  object_props_iterator it(vm, v);
  value key, val;
  while (it.next(&key, &val)) f(val);
}

// Reads the Objects of another Storage that v holds and that were never read: writing v takes
// them over whole. False when there are such objects but reading must wait (during a
// collection nothing may be allocated).
bool read_foreign(VM* vm, value storage, value* v) {
  bool any = false;
  each_held(vm, *v, [&](value held) { any = any || is_foreign_unread(storage, held); });
  if (!any) return true;
  if (vm->is_collecting()) return false;
  protector_t hold(vm, storage, *v);
  GC_vector foreign(vm);
  each_held(vm, *v, [&](value held) {
    if (is_foreign_unread(storage, held)) foreign.items.push_back(held);
  });
  for (value& held : foreign.items) load_persistent(vm, &held);
  return true;
}

// Writes one Object or Array, with the work list taking what it holds.
void write_one(VM* vm, value storage, binding* b, value v, GC_vector& work) {
  uint32_t id = id_of(v);
  set_link(v, storage, id, persist_loaded);
  std::unique_ptr<dbObjectWriter> w = encode(vm, storage, b, v, &work.items);
  if (!db_store_end(w.release())) vm->throw_error(err_storage, "Can't save object.");
  ++b->writes;
}

// A loaded Object that did not change holds no new object of its own, but what it holds may
// have changed: the work list takes its Objects and Arrays, new ones made persistent.
void walk_unchanged(VM* vm, value storage, binding* b, value v, GC_vector& work) {
  each_held(vm, v, [&](value held) {
    if (!is_linkable(held)) return;
    if (!link_of(held) && !make_persistent(storage, b, held))
      vm->throw_error(err_storage, "Can't save object.");
    work.items.push_back(held);
  });
}

// Writes every object of the work list that is new or changed, and every object they reach that
// is not stored yet, from the last entered to the first. Each object is visited once; an Object
// or Array never read is not descended into.
void save_work(VM* vm, value storage, GC_vector& work) {
  protector_t hold(vm, storage);
  std::unordered_set<uint32_t> visited;
  while (!work.items.empty()) {
    binding* b = binding_of(storage);
    if (!b || !b->db) return;
    value v = work.items.back();
    work.items.pop_back();
    if (!is_linkable(v) || link_of(v) != storage || !(flags_of(v) & persist_loaded)) continue;
    if (visited.count(id_of(v))) continue;
    bool changed = flags_of(v) & persist_modified;
    if (changed) {
      // An object waiting for a foreign one stays modified for the next write-back.
      if (!read_foreign(vm, storage, &v)) continue;
      visited.insert(id_of(v));
      write_one(vm, storage, b, v, work);
    } else {
      visited.insert(id_of(v));
      walk_unchanged(vm, storage, b, v, work);
    }
  }
}

// Writes back every object the table holds (Index objects have nothing to write).
void write_back(VM* vm, value storage) {
  binding* b = binding_of(storage);
  if (!b || !b->db) return;
  GC_vector work(vm);
  work.items.assign(b->table.items().begin(), b->table.items().end());
  save_work(vm, storage, work);
}

}  // namespace

void save_reachable(VM* vm, value storage, value v) {
  binding* b = binding_of(storage);
  if (!b || !b->db || !is_linkable(v)) return;
  protector_t hold(vm, storage, v);
  if (is_foreign_unread(storage, v)) load_persistent(vm, &v);
  b = binding_of(storage);
  if (!b || !b->db) return;
  if (!make_persistent(storage, b, v)) vm->throw_error(err_storage, "Can't save object.");
  GC_vector work(vm);
  work.items.push_back(v);
  save_work(vm, storage, work);
}

// ---- Fields to values

value object_loader::restore_class(const std::string& name) {
  binding* b = binding_of(*storage);
  auto known = b->classes.find(name);
  if (known != b->classes.end()) return known->second;
  if (name.empty()) return vm->object_class;
  tool::wstring wide = tool::from_utf8(tool::chars(name.c_str(), name.size()));
  value cls = get_by_path(vm, vm->global_namespace(), wide.c_str());
  if (is_class(cls)) {
    binding_of(*storage)->classes[name] = cls;
    return cls;
  }
  if (vm->std_err)
    vm->std_err->printf(u"class %s not found while loading object from Storage\n", wide.c_str());
  return vm->object_class;
}

value object_loader::object_of_oid(uint32_t id) {
  binding* b = binding_of(*storage);
  if (value v = b->table.find(id)) return v;
  std::string cls;
  uint32_t length = 0;
  dbObjectReader r;  // on the stack: a walk over many objects allocates no reader for each
  if (db_load_into(b->db, id, r)) {
    if (r.descriptor) cls = r.descriptor->class_name();
    // An array's length is known before its items are read: its container header holds it.
    if (cls == "Array" && r.descriptor->field(0) && r.next_field() && r.field.type == dbFieldArrayHeader)
      length = r.field.count;
    db_load_release(r);
  }
  value v = cls == "Array" ? vm->new_array(length) : vm->new_object(restore_class(cls));
  set_link(v, *storage, id, 0);
  binding_of(*storage)->table.put(id, v);
  return v;
}

value object_loader::read_value(const dbObjectReader& r) {
  const dbField& f = r.field;
  switch (f.type) {
    case dbFieldObject:
    case dbFieldArray:
      return f.value ? object_of_oid(uint32_t(f.value)) : NULL_VALUE;
    case dbFieldIndex:
      return f.value ? index_for_id(vm, *storage, uint32_t(f.value)) : NULL_VALUE;
    case dbFieldBool: return bool_value(f.value != 0);
    case dbFieldInteger: return int_value(int32_t(uint32_t(f.value)));
    case dbFieldDate: return make_date(vm, int64_t(f.value));
    case dbFieldFloat: {
      double d;
      std::memcpy(&d, &f.value, 8);
      return std::isnan(d) ? NAN_VALUE : std::isinf(d) ? INF_VALUE : float_value(d);
    }
    case dbFieldColor: return color_value(uint32_t(f.value));
    case dbFieldBytes: {
      if (f.count == 0) return NULL_VALUE;
      if (f.data[0] == dbBytesRaw) return vm->new_bytes(f.data + 1, f.count - 1);
      if (f.data[0] == dbBytesSymbol)
        return symbol_of(tool::chars(reinterpret_cast<const char*>(f.data + 1), f.count - 1));
      if (f.data[0] == dbBytesString) {
        std::u16string text((f.count - 1) / 2, u'\0');
        for (size_t i = 0; i < text.size(); ++i)
          text[i] = char16_t(f.data[1 + 2 * i] | (f.data[2 + 2 * i] << 8));
        return vm->new_string(text.data(), text.size());
      }
      return UNDEFINED_VALUE;
    }
    default: return UNDEFINED_VALUE;
  }
}

// Reads one object's fields; an object without a container header stays unread and empty.
value object_loader::load(value v) {
  protector_t hold(vm, v);
  binding* b = binding_of(*storage);
  uint32_t id = id_of(v);
  dbObjectReader* r = db_load(b->db, id);
  if (!r) return v;
  struct reader_release {
    dbObjectReader*& r;
    ~reader_release() {
      if (r) db_load_end(r);
    }
  } guard{r};
  if (!db_load_next(r)) {
    r = nullptr;  // released by the call
    return v;
  }
  ++b->reads;
  uint32_t count = r->field.count;
  if (r->field.type == dbFieldArrayHeader && is_array(v)) {
    array_resize(vm, v, count);
    for (uint32_t i = 0; i < count && r->next_field(); ++i) {
      value item = read_value(*r);
      array_store(v, i, item);
    }
  } else if (r->field.type == dbFieldObjectHeader && !is_array(v)) {
    value key = UNDEFINED_VALUE;
    protector_t hold_key(vm, key);
    for (uint32_t i = 0; i < count && r->next_field(); ++i) {
      key = read_value(*r);
      if (!r->next_field()) break;
      value val = read_value(*r);
      object_put_prop(vm, v, key, val);
    }
  }
  // Marked read only now: a write-back while the fields are read must not take it whole, and a
  // read that fails part-way is tried again at the next access. The raw stores above left the
  // modified flag alone.
  set_link(v, *storage, id, persist_loaded);
  return v;
}

bool is_linked_to_open_storage(value v) {
  value storage = link_of(v);
  if (!storage || !is_storage(storage)) return false;
  binding* b = binding_of(storage);
  return b && b->db;
}

namespace {

// ---- Closing

// Turns the table's objects into plain objects and empties the table. A rollback keeps what
// holds nothing that could be written stale: Index objects, and objects never read, which still
// read their fields from the file at their first access.
void drop_table(binding* b, value storage, bool rollback = false) {
  id_table kept;
  for (value v : b->table.items()) {
    if (link_of(v) != storage) continue;
    if (rollback && (is_index(v) || is_unloaded_persistent(v)))
      kept.put(id_of(v), v);
    else
      clear_link(v);
  }
  b->table = std::move(kept);
}

void release(value storage) {
  binding* b = binding_of(storage);
  native_pointer(storage) = 0;
  if (!b) return;
  dbDatabase* db = b->db;
  b->db = nullptr;
  delete b;
  if (db) db_close(db);
}

// A collection's finaliser only drops the table and closes: the collection has written it back
// before anything moved. At the machine's end it writes back first when autocommit is on.
void storage_finalize(VM* vm, value v) {
  binding* b = binding_of(v);
  if (!b) return;
  bool collecting = vm->is_collecting();
  try {
    if (!collecting && b->autocommit) write_back(vm, v);
  } catch (const script_exception&) {
  }
  remove_open(vm, v);
  if (!collecting) drop_table(b, v);
  else
    b->table.clear();
  try {
    release(v);
  } catch (const script_exception&) {
  }
}

// ---- Collector hooks

void before_collection(VM* vm) {
  std::vector<value> list = open_storages(vm);
  for (size_t i = list.size(); i-- > 0;) {
    binding* b = binding_of(list[i]);
    if (!b || !b->db || !b->autocommit) continue;
    try {
      write_back(vm, list[i]);
      db_commit(b->db);
    } catch (const script_exception&) {
    }
  }
}

// Rebuilds the table from the objects this collection moved; the others did not survive.
void gc_trace(VM*, value storage) {
  binding* b = binding_of(storage);
  if (!b) return;
  id_table fresh(32);
  for (value old : b->table.items()) {
    value moved = gc_forwarded(old);
    // Dead, or made persistent in another Storage meanwhile.
    if (!moved || link_of(moved) != storage) continue;
    fresh.put(id_of(moved), moved);
  }
  b->table = std::move(fresh);
}

void after_copy(VM* vm) {
  std::vector<value> list;
  {
    std::lock_guard<std::mutex> hold(lists_lock);
    auto found = open_lists.find(vm);
    if (found == open_lists.end()) return;
    for (value& entry : found->second)
      if (value moved = gc_forwarded(entry)) {
        entry = moved;
        list.push_back(moved);
      }
  }
  for (value storage : list) gc_trace(vm, storage);
}

// Object.store: writes a persistent value through its Storage when it changed.
bool store_value(VM* vm, value v) {
  if (!is_linkable(v) && !is_index(v)) return false;
  value storage = link_of(v);
  if (!storage || !is_storage(storage)) return false;
  binding* b = binding_of(storage);
  if (!b || !b->db) return false;
  if (is_linkable(v)) save_reachable(vm, storage, v);
  return true;
}

// Object.restore: loads a persistent value that was not read yet.
bool restore_value(VM* vm, value v) {
  if (!is_linkable(v) && !is_index(v)) return false;
  value storage = link_of(v);
  if (!storage || !is_storage(storage)) return false;
  binding* b = binding_of(storage);
  if (!b || !b->db) return false;
  load_persistent(vm, &v);
  return true;
}

bool is_persistent(value v) {
  return (is_linkable(v) || is_index(v)) && link_of(v) && is_storage(link_of(v)) &&
         binding_of(link_of(v));
}

// The first access to a persistent Object or Array: its fields are read. A link to a Storage
// that is gone has nothing to read: the value becomes a plain one.
value load_on_access(VM* vm, value v) {
  if (!is_linkable(v)) return v;
  if (!is_linked_to_open_storage(v)) {
    clear_link(v);
    return v;
  }
  value storage = link_of(v);
  protector_t hold(vm, storage, v);
  object_loader loader(vm, &storage);
  return loader.load(v);
}

const persistence_hooks hooks = {before_collection, after_copy,   store_value,
                                 restore_value,     is_persistent, load_on_access};

void storage_scan(VM* vm, value v) {
  if (binding* b = binding_of(v))
    for (auto& entry : b->classes) gc_forward(vm, entry.second);
  native_scan(vm, v);
}

// ---- Members

int argn(VM* vm) { return vm->arg_count() - 2; }
value arg_or(VM* vm, int i, value fallback) { return argn(vm) > i ? *vm->arg(3 + i) : fallback; }

binding* open_binding(VM* vm, value self) {
  if (!is_storage(self)) vm->throw_error(err_type_expected, self, "Storage");
  binding* b = binding_of(self);
  return b && b->db ? b : nullptr;
}

value st_open(VM* vm, value, value) {
  value p = arg_or(vm, 0, UNDEFINED_VALUE);
  if (!is_string(p)) vm->throw_error(err_type_expected, p, "String");
  bool autocommit = arg_or(vm, 1, TRUE_VALUE) != FALSE_VALUE;
  bool writable = arg_or(vm, 2, TRUE_VALUE) != FALSE_VALUE;
  if (!vm->feature_allowed(feature_file_io)) return NULL_VALUE;
  tool::wstring path = tool::url::url_to_path(tool::wchars(string_data(p), string_length(p)));
  tool::string utf8 = tool::to_utf8(path.view());
  dbDatabase* db = db_open(utf8.c_str(), writable, [vm](int, const char* message) {
    vm->throw_error(err_storage, message);
  });
  if (!db) vm->throw_error(err_storage, "Can't open storage.");
  auto b = std::make_unique<binding>();
  b->db = db;
  b->autocommit = autocommit;
  struct closer {
    std::unique_ptr<binding>& b;
    ~closer() {
      if (b) db_close(b->db);
    }
  } close_on_error{b};
  if (writable) db_collect_garbage(db);
  value obj = vm->new_native_object(owning_class(vm, storage_finalize));
  native_pointer(obj) = reinterpret_cast<value>(b.release());
  add_open(vm, obj);
  return obj;
}

value st_close(VM* vm, value self, value) {
  binding* b = open_binding(vm, self);
  if (!b) return FALSE_VALUE;
  if (b->autocommit) write_back(vm, self);
  drop_table(b, self);
  remove_open(vm, self);
  release(self);
  return TRUE_VALUE;
}

value st_commit(VM* vm, value self, value) {
  binding* b = open_binding(vm, self);
  if (!b) return FALSE_VALUE;
  write_back(vm, self);
  db_commit(b->db);
  return TRUE_VALUE;
}

// Forgets the objects handed out that were read; their links are cleared, so none of them writes
// later.
value st_rollback(VM* vm, value self, value) {
  binding* b = open_binding(vm, self);
  if (!b) return FALSE_VALUE;
  drop_table(b, self, true);
  return TRUE_VALUE;
}

value st_deallocate(VM* vm, value self, value) {
  binding* b = open_binding(vm, self);
  value v = arg_or(vm, 0, UNDEFINED_VALUE);
  if (!b || !is_linkable(v) || link_of(v) != self || !id_of(v)) return FALSE_VALUE;
  uint32_t id = id_of(v);
  db_free_object(b->db, id);
  b->table.remove(id);
  clear_link(v);
  return TRUE_VALUE;
}

value st_create_index(VM* vm, value self, value) {
  binding* b = open_binding(vm, self);
  if (!b) return NULL_VALUE;
  static const std::pair<const char*, uint32_t> types[] = {
      {"integer", dbKeyInteger}, {"float", dbKeyFloat}, {"string", dbKeyString},
      {"date", dbKeyDate},       {"color", dbKeyColor}};
  value name = arg_or(vm, 0, UNDEFINED_VALUE);
  uint32_t type = 0;
  bool known = false;
  for (const auto& t : types)
    if (name == symbol_of(t.first)) type = t.second, known = true;
  if (!known) vm->throw_error(err_type_expected, name, "supported types: int, float, string");
  bool unique = arg_or(vm, 1, TRUE_VALUE) != FALSE_VALUE;
  uint32_t id = db_create_index(b->db, type, unique);
  if (!id) vm->throw_error(err_storage, "Can't create index.");
  return make_index(vm, self, id);
}

value get_root(VM* vm, value self, value) {
  binding* b = open_binding(vm, self);
  if (!b) vm->throw_error(err_storage, "Object is corrupted.");
  uint32_t id = db_get_root(b->db);
  if (!id) return NULL_VALUE;
  value storage = self;
  protector_t hold(vm, storage);
  object_loader load(vm, &storage);
  return load.object_of_oid(id);  // read at its first access
}

void set_root(VM* vm, value self, value val, value) {
  binding* b = open_binding(vm, self);
  if (!b) vm->throw_error(err_storage, "Object is corrupted.");
  if (!is_linkable(val)) vm->throw_error(err_type_expected, val, "root can be either object or array");
  if (is_foreign_unread(self, val)) {
    protector_t hold(vm, self, val);
    load_persistent(vm, &val);
    b = open_binding(vm, self);
    if (!b) vm->throw_error(err_storage, "Object is corrupted.");
  }
  uint32_t id = make_persistent(self, b, val);
  if (!id) vm->throw_error(err_storage, "Can not save root object");
  db_set_root(b->db, id);
}

value get_autocommit(VM* vm, value self, value) {
  binding* b = open_binding(vm, self);
  if (!b) vm->throw_error(err_storage, "Object is corrupted.");
  return bool_value(b->autocommit);
}

native_method_def methods[] = {
    VKS_METHOD("open", st_open),
    VKS_METHOD("close", st_close),
    VKS_METHOD("commit", st_commit),
    VKS_METHOD("rollback", st_rollback),
    VKS_METHOD("deallocateObject", st_deallocate),
    VKS_METHOD("createIndex", st_create_index),
    VKS_END_METHODS,
};

native_property_def properties[] = {
    VKS_PROPERTY("root", get_root, set_root),
    VKS_PROPERTY("autocommit", get_autocommit, nullptr),
    VKS_END_PROPERTIES,
};

void define_storage_class(VM* vm) {
  define_owning_class(vm, "Storage", methods, properties, nullptr, storage_finalize, storage_scan);
  define_index_class(vm);
}

}  // namespace

void install_storage() {
  static std::once_flag once;
  std::call_once(once, [] {
    set_persistence_hooks(&hooks);
    add_class_installer(define_storage_class);
  });
}

}  // namespace vks
