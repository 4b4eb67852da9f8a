// dbDatabase::collect_garbage: mark and sweep over the committed state. Objects unreachable from
// the root object lose their ids; their space returns at the next commit.
#include <cstring>

#include "storage/db_btree.h"
#include "storage/db_database.h"
#include "storage/db_fields.h"

void dbDatabase::collect_garbage() {
  std::lock_guard<std::recursive_mutex> lock(mutex);
  begin_change();
  // The collector sees the committed state only: while a transaction is pending, objects that
  // only its changes refer to would look unreachable.
  if (modified) return;
  uint32_t count = comm().index_used;
  std::vector<uint64_t> reached((count + 63) / 64);
  std::vector<uint32_t> work_list;
  auto mark = [&](uint32_t id) {
    if (!valid_user_id(id, true)) return;
    uint64_t bit = uint64_t(1) << (id % 64);
    if (reached[id / 64] & bit) return;
    reached[id / 64] |= bit;
    work_list.push_back(id);
  };
  mark(comm().root_object);
  while (!work_list.empty()) {
    uint32_t id = work_list.back();
    work_list.pop_back();
    uint32_t e = committed_entry(id);
    if (e == 0 || (e & (dbPageObjectFlag | dbFreeFlag))) continue;
    uint32_t size;
    uint64_t off;
    if (!find_object(id, true, &off, &size)) continue;  // damaged: nothing is followed or freed
    dbGetHandle h;
    handle_object(h, off, size);
    uint32_t class_word;
    std::memcpy(&class_word, h.data(), 4);
    if (class_word == dbIndexClass) {
      if (size < sizeof(dbIndexObject)) continue;
      dbIndexObject idx;
      std::memcpy(&idx, h.data(), sizeof idx);
      h.release();
      dbBtree::mark(*this, idx.root, idx.type, idx.height, mark);
    } else if (class_word >= dbFirstUserId) {
      mark(class_word);
      uint32_t cursor = dbObjectHeaderSize;
      dbField f;
      while (db_decode_field(h.data(), size, &cursor, &f) > 0)
        if (f.type <= dbFieldIndex) mark(uint32_t(f.value));
    }
  }
  gc_done = true;

  for (uint32_t id = dbFirstUserId; id < count; ++id) {
    if (reached[id / 64] & (uint64_t(1) << (id % 64))) continue;
    uint32_t e = committed_entry(id);
    if (e == 0 || (e & (dbPageObjectFlag | dbFreeFlag))) continue;
    uint32_t size;
    uint64_t off;
    if (!find_object(id, true, &off, &size)) continue;
    uint32_t class_word;
    page_pool().read(off, &class_word, 4);
    if (class_word == dbIndexClass) {
      dbBtree::destroy(*this, id);
    } else if (class_word >= dbFirstUserId) {
      free_space_later(off, size);
      free_oid(id);
    }
  }
  allocated_since_gc = 0;
}
