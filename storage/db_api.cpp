// The storage call layer.
//
// Its one path outside the lock: releasing a reader whose handle holds no pin (bytes of the
// file's view or a private copy) touches only the reader, so it takes no lock. A handle that
// pins a frame is released under the lock, as the pool's state changes.
#include "storage/db_api.h"

#include <cstring>
#include <memory>
#include <mutex>
#include <new>

namespace {

// Runs an engine call under the database's lock. A failure after any change (or any failure other
// than a bad key or object, which is found before changing anything) leaves the transaction half
// done, so the database refuses every later change and commit.
template <typename R, typename F>
R guarded(dbDatabase* db, R failure, F&& call, bool needs_open = true) {
  if (!db) return failure;
  std::lock_guard<std::recursive_mutex> lock(db->mutex);
  if (needs_open && !db->is_open()) {
    db->report_error(dbErrNotOpened, "Database not opened");
    return failure;
  }
  uint64_t before = db->change_count();
  try {
    return call();
  } catch (const dbException& e) {
    if (e.code != dbErrBadData || db->change_count() != before) db->set_failed();
  } catch (const std::bad_alloc&) {
    db->report_error(dbErrNoSpace, "Out of memory");
    db->set_failed();
  } catch (...) {
    // An error handler that throws its own exception (a script error) passes through as it is.
    if (db->last_error() != dbErrBadData || db->change_count() != before) db->set_failed();
    throw;
  }
  return failure;
}

dbKey key_of(const void* data, uint32_t size) { return dbKey{data, size}; }

}  // namespace

dbDatabase* db_open(const char* path, bool writable, dbDatabase::error_handler handler) {
  std::unique_ptr<dbDatabase> db;
  try {
    db = std::make_unique<dbDatabase>(writable, 1024, std::move(handler));
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  if (!db->open(path)) return nullptr;
  return db.release();
}

void db_close(dbDatabase* db) {
  if (!db) return;
  {
    std::lock_guard<std::recursive_mutex> lock(db->mutex);
    if (db->is_open()) db->close();
  }
  delete db;
}

bool db_commit(dbDatabase* db) {
  return guarded(db, false, [&] {
    db->commit();
    return true;
  });
}

void db_set_root(dbDatabase* db, uint32_t id) {
  guarded(db, false, [&] {
    db->begin_change();
    db->set_root(id);
    return true;
  });
}

uint32_t db_get_root(dbDatabase* db) {
  return guarded(db, 0u, [&] { return db->get_root(); });
}

uint32_t db_new_oid(dbDatabase* db) {
  return guarded(db, 0u, [&] {
    db->begin_change();
    return db->allocate_oid();
  });
}

void db_free_object(dbDatabase* db, uint32_t id) {
  guarded(db, false, [&] {
    db->begin_change();
    db->free_object(id);
    return true;
  });
}

bool db_collect_garbage(dbDatabase* db) {
  return guarded(db, false, [&] {
    db->collect_garbage();
    return true;
  });
}

dbObjectWriter* db_store_begin(dbDatabase* db, uint32_t id, const char* class_name) {
  return guarded(db, static_cast<dbObjectWriter*>(nullptr),
                 [&] { return new dbObjectWriter(db, id, class_name); });
}

bool db_store_end(dbObjectWriter* writer) {
  if (!writer) return false;
  std::unique_ptr<dbObjectWriter> w(writer);
  return guarded(w->db, false, [&] {
    w->db->begin_change();
    w->db->store_object(w->id, w->names, w->values);
    return true;
  });
}

namespace {

// Opens the object in r (under the database's lock).
void open_object(dbDatabase* db, uint32_t id, dbObjectReader& r) {
  r.reset(db);
  db->get_object(r.handle, id);
  r.end = r.handle.size();
  uint32_t class_word;
  std::memcpy(&class_word, r.handle.data(), 4);
  r.descriptor = db->find_descriptor(class_word);
  if (!r.descriptor) db->report_error(dbErrBadData, "Bad object descriptor");
}

}  // namespace

dbObjectReader* db_load(dbDatabase* db, uint32_t id) {
  return guarded(db, static_cast<dbObjectReader*>(nullptr), [&]() -> dbObjectReader* {
    auto r = std::make_unique<dbObjectReader>();
    open_object(db, id, *r);
    return r.release();
  });
}

bool db_load_into(dbDatabase* db, uint32_t id, dbObjectReader& reader) {
  bool ok = guarded(db, false, [&] {
    open_object(db, id, reader);
    return true;
  });
  if (!ok && db) db_load_release(reader);
  return ok;
}

void db_load_release(dbObjectReader& reader) {
  if (!reader.db) return;
  if (!reader.handle.holds_pin()) {  // bytes of the view or a private copy: the pool is not involved
    reader.handle.release();
    return;
  }
  std::lock_guard<std::recursive_mutex> lock(reader.db->mutex);
  reader.handle.release();
}

const char* db_load_next(dbObjectReader* reader) {
  if (!reader) return nullptr;
  const char* name = nullptr;
  if (reader->descriptor && reader->next_field()) {
    ++reader->field_index;
    name = reader->descriptor->field(size_t(reader->field_index));
  }
  if (!name) db_load_end(reader);
  return name;
}

void db_load_end(dbObjectReader* reader) {
  if (!reader) return;
  db_load_release(*reader);
  delete reader;
}

uint32_t db_create_index(dbDatabase* db, uint32_t type, bool unique) {
  return guarded(db, 0u, [&] {
    db->begin_change();
    if (!dbBtree::valid_type(type)) db->throw_error(dbErrBadData, "Type of the key doesn't match index type");
    return dbBtree::create(*db, type, unique);
  });
}

bool db_index_insert(dbDatabase* db, uint32_t index, const void* key, uint32_t type, uint32_t size,
                     uint32_t oid, bool replace) {
  return guarded(db, false, [&] {
    db->begin_change();
    return dbBtree::insert(*db, index, type, key_of(key, size), oid, replace);
  });
}

bool db_index_remove(dbDatabase* db, uint32_t index, const void* key, uint32_t type, uint32_t size,
                     uint32_t oid) {
  return guarded(db, false, [&] {
    db->begin_change();
    return dbBtree::remove(*db, index, type, key_of(key, size), oid);
  });
}

bool db_index_is_unique(dbDatabase* db, uint32_t index) {
  return guarded(db, false, [&] { return dbBtree::read_index(*db, index).unique != 0; });
}

uint32_t db_index_find(dbDatabase* db, uint32_t index, uint32_t type, const void* low, uint32_t low_size,
                       const void* high, uint32_t high_size, tool::array<uint32_t>& ids) {
  ids.clear();
  return guarded(db, 0u, [&] {
    dbKey lo = key_of(low, low_size), hi = key_of(high, high_size);
    if (!low && !high) type = dbBtree::read_index(*db, index).type;
    std::vector<uint32_t> found;
    dbBtree::find(*db, index, type, low ? &lo : nullptr, high ? &hi : nullptr, found);
    ids.append(found.data(), found.size());
    return uint32_t(found.size());
  });
}

void db_index_clear(dbDatabase* db, uint32_t index) {
  guarded(db, false, [&] {
    db->begin_change();
    dbBtree::drop(*db, index);
    return true;
  });
}

dbBtreeIterator* db_iterator_open(dbDatabase* db, uint32_t index, uint32_t type, const void* low,
                                  uint32_t low_size, bool low_inclusive, const void* high, uint32_t high_size,
                                  bool high_inclusive, bool ascending) {
  return guarded(db, static_cast<dbBtreeIterator*>(nullptr), [&] {
    auto it = std::make_unique<dbBtreeIterator>();
    dbKey lo = key_of(low, low_size), hi = key_of(high, high_size);
    if (!low && !high) type = dbBtree::read_index(*db, index).type;
    it->open(*db, index, type, low ? &lo : nullptr, low_inclusive, high ? &hi : nullptr, high_inclusive,
             ascending);
    return it.release();
  });
}

uint32_t db_iterator_next(dbBtreeIterator* it) {
  if (!it) return 0;
  return guarded(it->database(), 0u, [&] { return it->next(); });
}

void db_iterator_close(dbBtreeIterator* it) { delete it; }
