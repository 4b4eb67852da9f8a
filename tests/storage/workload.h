// A deterministic workload of small transactions over items, an index and a root object that
// lists them, and a snapshot of what a database holds, read through its root.
#pragma once

#include <algorithm>
#include <functional>

#include "db_test_util.h"

namespace dbtest {

struct snapshot {
  std::vector<std::pair<uint32_t, int32_t>> items;  // id, value
  std::vector<uint32_t> indexed;                    // ids in key order
  bool operator==(const snapshot& o) const { return items == o.items && indexed == o.indexed; }
};

// What the database holds, read from its root; false when the root cannot be read.
inline bool take_snapshot(dbDatabase* db, snapshot* s) {
  *s = snapshot();
  uint32_t root = db_get_root(db);
  if (!root) return true;
  dbObjectReader* r = db_load(db, root);
  if (!r) return false;
  if (!db_load_next(r)) return false;
  if (r->field.type != dbFieldArrayHeader) {
    db_load_end(r);
    return false;
  }
  uint32_t count = r->field.count;
  uint32_t index = 0;
  std::vector<uint32_t> ids;
  for (uint32_t i = 0; i < count; ++i) {
    if (!r->next_field()) {
      db_load_end(r);
      return false;
    }
    if (r->field.type == dbFieldIndex) index = uint32_t(r->field.value);
    if (r->field.type == dbFieldObject) ids.push_back(uint32_t(r->field.value));
  }
  db_load_end(r);
  for (uint32_t id : ids) {
    int32_t v;
    if (!load_item(db, id, &v)) return false;
    s->items.emplace_back(id, v);
  }
  if (index) {
    tool::array<uint32_t> ids;
    if (db_index_find(db, index, dbKeyInteger, nullptr, 0, nullptr, 0, ids) != s->items.size()) return false;
    s->indexed.assign(ids.begin(), ids.end());
  }
  return true;
}

// Runs transactions first..last; after each successful commit calls committed(t). Stops at the
// first failure. Transaction t adds an item, changes one every third, and deletes one every fifth.
inline void run_workload(dbDatabase* db, int first, int last, const std::function<void(int)>& committed) {
  uint32_t root = db_get_root(db);
  uint32_t index = 0;
  std::vector<std::pair<uint32_t, int32_t>> items;
  if (root) {
    snapshot s;
    if (!take_snapshot(db, &s)) return;
    items = s.items;
    dbObjectReader* r = db_load(db, root);
    if (!r) return;
    db_load_next(r);
    while (r->next_field())
      if (r->field.type == dbFieldIndex) index = uint32_t(r->field.value);
    db_load_end(r);
  } else {
    root = db_new_oid(db);
    index = db_create_index(db, dbKeyInteger, true);
    if (!root || !index) return;
  }
  for (int t = first; t <= last; ++t) {
    uint32_t id = db_new_oid(db);
    int32_t value = t * 10;
    if (!id || !store_item(db, id, value, std::string(size_t(t % 7) * 30, 'a'))) return;
    if (!db_index_insert(db, index, &value, dbKeyInteger, 4, id, false)) return;
    items.emplace_back(id, value);
    if (t % 3 == 0) {
      auto& it = items[size_t(t) % items.size()];
      if (!db_index_remove(db, index, &it.second, dbKeyInteger, 4, 0)) return;
      it.second += 1;
      if (!store_item(db, it.first, it.second, "changed")) return;
      if (!db_index_insert(db, index, &it.second, dbKeyInteger, 4, it.first, false)) return;
    }
    if (t % 5 == 0 && items.size() > 1) {
      auto gone = items.begin() + ptrdiff_t(size_t(t) % items.size());
      if (!db_index_remove(db, index, &gone->second, dbKeyInteger, 4, 0)) return;
      db_free_object(db, gone->first);
      items.erase(gone);
    }
    std::sort(items.begin(), items.end(), [](auto& a, auto& b) { return a.second < b.second; });
    dbObjectWriter* w = db_store_begin(db, root, "Root");
    if (!w) return;
    w->begin_container(dbFieldArrayHeader, uint32_t(items.size() + 1));
    w->write_value(dbFieldIndex, &index, 4);
    for (auto& it : items) w->write_value(dbFieldObject, &it.first, 4);
    if (!db_store_end(w)) return;
    db_set_root(db, root);
    if (!db_commit(db)) return;
    committed(t);
  }
}

}  // namespace dbtest
