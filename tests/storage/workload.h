// A deterministic workload of small transactions over items, an index and a root object that
// lists them, and a snapshot of what a database holds, read through its root.
#pragma once

#include <algorithm>
#include <functional>

#include "db_test_util.h"

namespace dbtest {

struct snapshot {
  std::vector<std::pair<uint32_t, int32_t>> items;  // id, value
  std::vector<std::vector<uint32_t>> indexes;       // per index the root lists: ids in key order
  uint32_t live = 0;                                // data objects in the object index
  bool operator==(const snapshot& o) const { return items == o.items && indexes == o.indexes && live == o.live; }
};

// Data objects (not descriptors, indexes or pages) the working object index holds.
inline uint32_t count_live_objects(dbDatabase* db) {
  uint32_t n = 0;
  for (uint32_t id = dbFirstUserId; id < db->working().index_used; ++id) {
    uint32_t e = db->entry(id);
    if (e == 0 || (e & (dbPageObjectFlag | dbFreeFlag))) continue;
    uint32_t cls;
    db->page_pool().read(e & ~31u, &cls, 4);
    n += cls >= dbFirstUserId;
  }
  return n;
}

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
  std::vector<uint32_t> ids, indexes;
  for (uint32_t i = 0; i < count; ++i) {
    if (!r->next_field()) {
      db_load_end(r);
      return false;
    }
    if (r->field.type == dbFieldIndex) indexes.push_back(uint32_t(r->field.value));
    if (r->field.type == dbFieldObject) ids.push_back(uint32_t(r->field.value));
  }
  db_load_end(r);
  for (uint32_t id : ids) {
    int32_t v;
    if (!load_item(db, id, &v)) return false;
    s->items.emplace_back(id, v);
  }
  // Every index holds every item once.
  for (uint32_t index : indexes) {
    tool::array<uint32_t> ids;
    if (db_index_find(db, index, 0, nullptr, 0, nullptr, 0, ids) != s->items.size()) return false;
    s->indexes.emplace_back(ids.begin(), ids.end());
  }
  s->live = count_live_objects(db);
  return true;
}

// Runs transactions first..last; after each successful commit calls committed(t), and before
// each commit, inside the transaction, pending(t) when given. Stops at the first failure.
// Transaction t adds an item, changes one every third, and deletes one every fifth.
inline void run_workload(dbDatabase* db, int first, int last, const std::function<void(int)>& committed,
                         const std::function<void(int)>& pending) {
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
    if (pending) pending(t);
    if (!db_commit(db)) return;
    committed(t);
  }
}

inline void run_workload(dbDatabase* db, int first, int last, const std::function<void(int)>& committed) {
  run_workload(db, first, last, committed, {});
}

// The name an item of a value is found under in the string index (shared by several items).
inline std::string item_name(int32_t value) { return "name-" + std::to_string((value < 0 ? -value : value) % 53); }

// Transactions of hundreds of changes each, over an integer index (unique) and a string index (not
// unique): six in a row insert 400 and 400 items (the roots split), change 150, delete all but 100
// (the roots collapse), insert 450 and delete all but 50. Transaction t does step (t - 1) % 6.
// The callbacks are those of run_workload.
inline void run_bulk_workload(dbDatabase* db, int first, int last, const std::function<void(int)>& committed,
                              const std::function<void(int)>& pending) {
  uint32_t root = db_get_root(db);
  uint32_t by_value = 0, by_name = 0;
  std::vector<std::pair<uint32_t, int32_t>> items;
  if (root) {
    snapshot s;
    if (!take_snapshot(db, &s)) return;
    items = s.items;
    dbObjectReader* r = db_load(db, root);
    if (!r) return;
    db_load_next(r);
    while (r->next_field())
      if (r->field.type == dbFieldIndex) (by_value ? by_name : by_value) = uint32_t(r->field.value);
    db_load_end(r);
  } else {
    root = db_new_oid(db);
    by_value = db_create_index(db, dbKeyInteger, true);
    by_name = db_create_index(db, dbKeyString, false);
    if (!root || !by_value || !by_name) return;
  }
  auto index_item = [&](uint32_t id, int32_t value, bool add) {
    std::string name = item_name(value);
    if (add)
      return db_index_insert(db, by_value, &value, dbKeyInteger, 4, id, false) &&
             db_index_insert(db, by_name, name.data(), dbKeyString, uint32_t(name.size()), id, false);
    return db_index_remove(db, by_value, &value, dbKeyInteger, 4, id) &&
           db_index_remove(db, by_name, name.data(), dbKeyString, uint32_t(name.size()), id);
  };
  for (int t = first; t <= last; ++t) {
    int step = (t - 1) % 6;
    if (step == 0 || step == 1 || step == 4) {
      for (int i = 0; i < (step == 4 ? 450 : 400); ++i) {
        uint32_t id = db_new_oid(db);
        int32_t value = t * 1000 + i;
        if (!id || !store_item(db, id, value, std::string(size_t(i % 5) * 20, 'b'))) return;
        if (!index_item(id, value, true)) return;
        items.emplace_back(id, value);
      }
    } else if (step == 2) {
      for (size_t i = 0; i < items.size(); i += items.size() / 150 + 1) {
        auto& it = items[i];
        if (!index_item(it.first, it.second, false)) return;
        it.second = -it.second;  // unique still: no two items share a magnitude
        if (!store_item(db, it.first, it.second, "changed") || !index_item(it.first, it.second, true)) return;
      }
    } else {
      size_t keep = step == 3 ? 100 : 50;
      for (size_t n = 0; items.size() > keep; ++n) {
        auto gone = items.begin() + ptrdiff_t((size_t(t) * 31 + n * 7) % items.size());
        if (!index_item(gone->first, gone->second, false)) return;
        db_free_object(db, gone->first);
        items.erase(gone);
      }
    }
    std::sort(items.begin(), items.end(), [](auto& a, auto& b) { return a.second < b.second; });
    dbObjectWriter* w = db_store_begin(db, root, "Root");
    if (!w) return;
    w->begin_container(dbFieldArrayHeader, uint32_t(items.size() + 2));
    w->write_value(dbFieldIndex, &by_value, 4);
    w->write_value(dbFieldIndex, &by_name, 4);
    for (auto& it : items) w->write_value(dbFieldObject, &it.first, 4);
    if (!db_store_end(w)) return;
    db_set_root(db, root);
    if (pending) pending(t);
    if (!db_commit(db)) return;
    committed(t);
  }
}

inline void run_bulk_workload(dbDatabase* db, int first, int last, const std::function<void(int)>& committed) {
  run_bulk_workload(db, first, last, committed, {});
}

}  // namespace dbtest
