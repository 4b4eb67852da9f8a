// db_check_integrity: an independent walk of the database structures, used by tests and fuzzing.
#include "storage/db_check.h"

#include <cstring>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "storage/db_btree.h"
#include "storage/db_database.h"
#include "storage/db_fields.h"

namespace {

struct checker {
  checker(dbDatabase& d, bool garbage) : db(d), w(d.working()), allow_garbage(garbage) {}

  dbDatabase& db;
  const dbRootRecord& w;
  std::vector<uint64_t> used;  // one bit per unit claimed by a structure
  std::string problem;
  bool allow_garbage = false;

  bool fail(const std::string& what) {
    if (problem.empty()) problem = what;
    return false;
  }

  bool bit(const std::vector<uint64_t>& v, uint64_t i) const { return v[i / 64] >> (i % 64) & 1; }

  std::vector<uint8_t> bitmap;  // every bitmap page, in order
  std::vector<uint8_t> last_key;  // the last key of the leaves walked so far
  bool has_last = false;
  std::unordered_set<uint32_t> tree_pages;  // pages of every tree
  std::unordered_set<uint32_t> reached;     // ids reachable from the root, the indexes and descriptors
  std::vector<uint32_t> to_scan;
  std::unordered_map<uint32_t, std::vector<uint32_t>> index_ids;  // the ids each index holds
  std::vector<uint32_t>* leaf_ids = nullptr;                       // of the index being walked

  void reach(uint32_t id) {
    if (id && reached.insert(id).second) to_scan.push_back(id);
  }

  bool allocated(uint64_t unit) const {
    return unit / 8 < bitmap.size() && (bitmap[unit / 8] >> (unit % 8) & 1);
  }

  bool claim(uint64_t offset, uint64_t size, const std::string& what) {
    if (offset % dbUnitSize || offset + size > w.size) return fail(what + " lies outside the file");
    for (uint64_t u = offset / dbUnitSize; u < (offset + size + dbUnitSize - 1) / dbUnitSize; ++u) {
      if (bit(used, u)) return fail(what + " overlaps another structure");
      used[u / 64] |= uint64_t(1) << (u % 64);
      if (!allocated(u)) return fail(what + " uses a free unit");
    }
    return true;
  }

  bool tree(uint32_t page, uint32_t height, uint32_t depth, const dbIndexObject& idx, std::vector<uint8_t>* lo,
            std::vector<uint8_t>* hi, std::unordered_set<uint32_t>& seen, uint32_t& leaf_depth) {
    if (!seen.insert(page).second || !tree_pages.insert(page).second) return fail("a B-tree page is reached twice");
    dbGetHandle h;
    db.get_page(h, page);
    const uint8_t* p = h.data();
    uint32_t n;
    std::memcpy(&n, p, 4);
    uint32_t k = dbBtree::key_size(idx.type);
    bool leaf = height == 1;
    auto key = [&](uint32_t i, uint32_t& len) -> const uint8_t* {
      if (k) {
        len = k;
        return p + 8 + i * k;
      }
      uint16_t l, o;
      std::memcpy(&l, p + 12 + 8 * i, 2);
      std::memcpy(&o, p + 14 + 8 * i, 2);
      len = l;
      return p + 8 + o;
    };
    auto id = [&](uint32_t i) {
      uint32_t v;
      std::memcpy(&v, k ? p + 4092 - 4 * i : p + 8 + 8 * i, 4);
      return v;
    };
    if (const char* fault = dbBtree::check_page(idx.type, p, leaf, depth == 1)) return fail(fault);
    for (uint32_t i = 0; i < n; ++i) {
      uint32_t len;
      const uint8_t* kp = key(i, len);
      if (lo && dbBtree::compare(idx.type, lo->data(), uint32_t(lo->size()), kp, len) > 0)
        return fail("a B-tree key lies below its subtree's bound");
      if (hi && dbBtree::compare(idx.type, kp, len, hi->data(), uint32_t(hi->size())) > 0)
        return fail("a B-tree key lies above its subtree's bound");
    }
    if (leaf) {
      if (leaf_depth == 0) leaf_depth = depth;
      if (leaf_depth != depth) return fail("B-tree leaves at different depths");
      // Leaf after leaf, the keys go on ascending.
      for (uint32_t i = 0; i < n; ++i) {
        uint32_t len;
        const uint8_t* kp = key(i, len);
        if (has_last && dbBtree::compare(idx.type, last_key.data(), uint32_t(last_key.size()), kp, len) > 0)
          return fail("B-tree keys out of order across pages");
        last_key.assign(kp, kp + len);
        has_last = true;
        leaf_ids->push_back(id(i));
      }
      return true;
    }
    std::vector<std::vector<uint8_t>> keys;
    std::vector<uint32_t> children;
    for (uint32_t i = 0; i <= n; ++i) {
      children.push_back(id(i));
      if (i < n) {
        uint32_t len;
        const uint8_t* kp = key(i, len);
        keys.emplace_back(kp, kp + len);
      }
    }
    h.release();
    for (uint32_t i = 0; i <= n; ++i) {
      std::vector<uint8_t>* clo = i ? &keys[i - 1] : lo;
      std::vector<uint8_t>* chi = i < n ? &keys[i] : hi;
      if (!tree(children[i], height - 1, depth + 1, idx, clo, chi, seen, leaf_depth)) return false;
    }
    return true;
  }

  bool run() {
    if (!db.is_open()) return fail("database not open");
    if (w.index_used > w.index_size || w.bitmap_end > dbFirstUserId) return fail("bad root record");
    used.assign(uint64_t(w.size) / dbUnitSize / 64 + 1, 0);
    for (uint32_t id = dbBitmapId; id < w.bitmap_end; ++id) {
      dbGetHandle h;
      db.get_page(h, id);
      bitmap.insert(bitmap.end(), h.data(), h.data() + dbPageSize);
    }
    if (!claim(0, dbPageSize, "the header")) return false;
    if (!claim(w.index_offset, 4 * uint64_t(w.index_size), "the working index")) return false;
    if (w.shadow_index_offset != w.index_offset &&
        !claim(w.shadow_index_offset, 4 * uint64_t(w.shadow_index_size), "the shadow index"))
      return false;
    for (uint32_t id = dbBitmapId; id < w.bitmap_end; ++id) {
      uint32_t e = db.entry(id);
      if (!(e & dbPageObjectFlag) || (e & dbFreeFlag)) return fail("a bitmap page entry is not a page");
      if (!claim(e & ~uint32_t(dbPageSize - 1), dbPageSize, "a bitmap page")) return false;
    }
    std::vector<uint32_t> indexes, objects, page_objects;
    for (uint32_t id = dbFirstUserId; id < w.index_used; ++id) {
      uint32_t e = db.entry(id);
      if (e == 0 || (e & dbFreeFlag)) continue;
      if (e & dbPageObjectFlag) {
        if (!claim(e & ~uint32_t(dbPageSize - 1), dbPageSize, "a page object")) return false;
        page_objects.push_back(id);
        continue;
      }
      uint64_t off;
      uint32_t size;
      if (!db.find_object(id, false, &off, &size)) return fail("object " + std::to_string(id) + " is damaged");
      if (!claim(off, size, "object " + std::to_string(id))) return false;
      uint32_t cls;
      db.page_pool().read(off, &cls, 4);
      if (cls == dbIndexClass) indexes.push_back(id);
      objects.push_back(id);
    }
    // The free list: every link is a freed id, and there is no cycle.
    std::unordered_set<uint32_t> free_ids;
    for (uint32_t id = w.free_list; id; id = db.entry(id) >> 3) {
      if (id < dbFirstUserId || id >= w.index_used) return fail("the free list leaves the index");
      if ((db.entry(id) & dbFlagsMask) != dbFreeFlag) return fail("the free list holds a live id");
      if (!free_ids.insert(id).second) return fail("the free list has a cycle");
    }
    for (uint32_t id : indexes) {
      leaf_ids = &index_ids[id];
      dbIndexObject idx = dbBtree::read_index(db, id);
      if (!idx.root) continue;
      std::unordered_set<uint32_t> seen;
      uint32_t leaf_depth = 0;
      has_last = false;
      if (!tree(idx.root, idx.height, 1, idx, nullptr, nullptr, seen, leaf_depth)) return false;
    }
    for (uint32_t id : page_objects)
      if (!tree_pages.count(id)) return fail("page " + std::to_string(id) + " belongs to no index");
    if (db.in_transaction()) return true;
    // Outside a transaction nothing is garbage: every object is reached from the root object (through
    // references and the ids of the indexes so reached) or is a class descriptor, and every
    // allocated unit belongs to a structure.
    reach(w.root_object);
    for (uint32_t id = w.class_descriptors, steps = 0; id && steps < w.index_used; ++steps) {
      reach(id);
      uint64_t off;
      uint32_t size, word[3];
      if (!db.find_object(id, false, &off, &size) || size < 12) break;
      db.page_pool().read(off, word, 12);
      id = word[2];
    }
    while (!to_scan.empty()) {
      uint32_t id = to_scan.back();
      to_scan.pop_back();
      uint64_t off;
      uint32_t size;
      if (!db.find_object(id, false, &off, &size)) continue;
      dbGetHandle h;
      db.handle_object(h, off, size);
      uint32_t cls;
      std::memcpy(&cls, h.data(), 4);
      if (cls == dbIndexClass) {
        for (uint32_t held : index_ids[id]) reach(held);
        continue;
      }
      if (cls < dbFirstUserId) continue;
      reach(cls);
      uint32_t cursor = dbObjectHeaderSize;
      dbField f;
      while (db_decode_field(h.data(), size, &cursor, &f) > 0)
        if (f.type <= dbFieldIndex) reach(uint32_t(f.value));
    }
    for (uint32_t id : objects)
      if (!allow_garbage && !reached.count(id)) return fail("object " + std::to_string(id) + " is allocated but unreachable");
    for (uint64_t u = 0; u < uint64_t(w.size) / dbUnitSize; ++u)
      if (allocated(u) && !bit(used, u))
        return fail("unit at offset " + std::to_string(u * dbUnitSize) + " is allocated but unused");
    return true;
  }
};

}  // namespace

std::string db_check_integrity(dbDatabase& db, bool allow_garbage) {
  std::lock_guard<std::recursive_mutex> lock(db.mutex);
  checker c(db, allow_garbage);
  try {
    c.run();
  } catch (const dbException& e) {
    c.fail(std::string("engine error: ") + e.message);
  }
  return c.problem;
}
