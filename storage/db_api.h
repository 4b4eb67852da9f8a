// The storage call layer: plain functions over an opaque database pointer. Each takes the
// database's lock, calls the engine and turns every engine failure into its failure result (the
// failure was reported through the database's error handler first); no exception crosses it.
#pragma once

#include <cstdint>
#include <vector>

#include "storage/db_btree.h"
#include "storage/db_database.h"
#include "storage/db_objects.h"
#include "tool/array.h"

// Opens (or creates, when writable) the database at a UTF-8 path; null on failure.
dbDatabase* db_open(const char* path, bool writable, dbDatabase::error_handler handler = {});
// Closes (committing a pending transaction) and destroys the database.
void db_close(dbDatabase* db);
// Commits; false when the commit failed or was refused.
bool db_commit(dbDatabase* db);
void db_set_root(dbDatabase* db, uint32_t id);
// The working root object, 0 when none.
uint32_t db_get_root(dbDatabase* db);
// A new id with no object yet; 0 on failure.
uint32_t db_new_oid(dbDatabase* db);
void db_free_object(dbDatabase* db, uint32_t id);
// Runs the collector (a no-op while a transaction is pending); false on failure.
bool db_collect_garbage(dbDatabase* db);

// Starts storing the object id of a class; null on failure.
dbObjectWriter* db_store_begin(dbDatabase* db, uint32_t id, const char* class_name);
// Stores the object and deletes the writer; false when storing failed.
bool db_store_end(dbObjectWriter* writer);

// Opens an object for reading; null on failure. An object whose class word names no descriptor
// gives a reader without one (after error 4).
dbObjectReader* db_load(dbDatabase* db, uint32_t id);
// Decodes the next field and returns the descriptor's next field name; at the end releases and
// deletes the reader and returns null.
const char* db_load_next(dbObjectReader* reader);
void db_load_end(dbObjectReader* reader);
// Opens an object into a reader the caller keeps, without allocating: false on failure (the
// reader then holds nothing). The caller reads the fields with next_field() and releases the
// object with db_load_release before the reader's next object or its end.
bool db_load_into(dbDatabase* db, uint32_t id, dbObjectReader& reader);
void db_load_release(dbObjectReader& reader);

uint32_t db_create_index(dbDatabase* db, uint32_t type, bool unique);
bool db_index_insert(dbDatabase* db, uint32_t index, const void* key, uint32_t type, uint32_t size,
                     uint32_t oid, bool replace);
bool db_index_remove(dbDatabase* db, uint32_t index, const void* key, uint32_t type, uint32_t size,
                     uint32_t oid);
bool db_index_is_unique(dbDatabase* db, uint32_t index);
// Collects the ids of the keys from low to high (both inclusive; a null key is an open bound)
// into ids; their count, 0 on failure.
uint32_t db_index_find(dbDatabase* db, uint32_t index, uint32_t type, const void* low, uint32_t low_size,
                       const void* high, uint32_t high_size, tool::array<uint32_t>& ids);
void db_index_clear(dbDatabase* db, uint32_t index);

// An iterator over a key range (null keys are open bounds); null on failure. The caller deletes
// it with db_iterator_close.
dbBtreeIterator* db_iterator_open(dbDatabase* db, uint32_t index, uint32_t type, const void* low,
                                  uint32_t low_size, bool low_inclusive, const void* high, uint32_t high_size,
                                  bool high_inclusive, bool ascending);
// The next id, 0 at the end or on failure.
uint32_t db_iterator_next(dbBtreeIterator* it);
void db_iterator_close(dbBtreeIterator* it);
