// db_check_integrity: an independent walk of the database structures, used by tests and fuzzing.
#include "storage/db_check.h"

#include <cstring>
#include <unordered_set>
#include <vector>

#include "storage/db_btree.h"
#include "storage/db_database.h"

namespace {

struct checker {
  dbDatabase& db;
  const dbRootRecord& w;
  std::vector<uint64_t> used;  // one bit per unit claimed by a structure
  std::string problem;

  bool fail(const std::string& what) {
    if (problem.empty()) problem = what;
    return false;
  }

  bool bit(const std::vector<uint64_t>& v, uint64_t i) const { return v[i / 64] >> (i % 64) & 1; }

  std::vector<uint8_t> bitmap;  // every bitmap page, in order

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
    if (!seen.insert(page).second) return fail("a B-tree page is reached twice");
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
    if (k) {
      uint32_t cap = 4088 / (k + 4);
      if (n > (leaf ? cap : cap - 1)) return fail("a B-tree page holds more keys than it can");
    } else {
      uint32_t items = leaf ? n : n + 1, bytes = 8 * items;
      if (items > 511) return fail("a string page holds too many items");
      for (uint32_t i = 0; i < n; ++i) {
        uint16_t l, o;
        std::memcpy(&l, p + 12 + 8 * i, 2);
        std::memcpy(&o, p + 14 + 8 * i, 2);
        if (l > dbBtree::max_string_key || uint32_t(8 + o) < 8 + 8 * items || 8u + o + l > dbPageSize)
          return fail("a string key lies outside its page");
        bytes += l;
      }
      if (bytes > 4088) return fail("a string page is over full");
    }
    for (uint32_t i = 0; i < n; ++i) {
      uint32_t len;
      const uint8_t* kp = key(i, len);
      if (i > 0) {
        uint32_t pl;
        const uint8_t* pk = key(i - 1, pl);
        if (dbBtree::compare(idx.type, pk, pl, kp, len) > 0) return fail("B-tree keys out of order");
      }
      if (lo && dbBtree::compare(idx.type, lo->data(), uint32_t(lo->size()), kp, len) > 0)
        return fail("a B-tree key lies below its subtree's bound");
      if (hi && dbBtree::compare(idx.type, kp, len, hi->data(), uint32_t(hi->size())) > 0)
        return fail("a B-tree key lies above its subtree's bound");
    }
    if (leaf) {
      if (leaf_depth == 0) leaf_depth = depth;
      if (leaf_depth != depth) return fail("B-tree leaves at different depths");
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
    std::vector<uint32_t> indexes;
    for (uint32_t id = dbFirstUserId; id < w.index_used; ++id) {
      uint32_t e = db.entry(id);
      if (e == 0 || (e & dbFreeFlag)) continue;
      if (e & dbPageObjectFlag) {
        if (!claim(e & ~uint32_t(dbPageSize - 1), dbPageSize, "a page object")) return false;
        continue;
      }
      uint64_t off;
      uint32_t size;
      if (!db.find_object(id, false, &off, &size)) return fail("object " + std::to_string(id) + " is damaged");
      if (!claim(off, size, "object " + std::to_string(id))) return false;
      uint32_t cls;
      db.page_pool().read(off, &cls, 4);
      if (cls == dbIndexClass) indexes.push_back(id);
    }
    // The free list: every link is a freed id, and there is no cycle.
    std::unordered_set<uint32_t> free_ids;
    for (uint32_t id = w.free_list; id; id = db.entry(id) >> 3) {
      if (id < dbFirstUserId || id >= w.index_used) return fail("the free list leaves the index");
      if ((db.entry(id) & dbFlagsMask) != dbFreeFlag) return fail("the free list holds a live id");
      if (!free_ids.insert(id).second) return fail("the free list has a cycle");
    }
    for (uint32_t id : indexes) {
      dbIndexObject idx = dbBtree::read_index(db, id);
      if (!idx.root) continue;
      std::unordered_set<uint32_t> seen;
      uint32_t leaf_depth = 0;
      if (!tree(idx.root, idx.height, 1, idx, nullptr, nullptr, seen, leaf_depth)) return false;
    }
    return true;
  }
};

}  // namespace

std::string db_check_integrity(dbDatabase& db) {
  std::lock_guard<std::recursive_mutex> lock(db.mutex);
  checker c{db, db.working(), {}, {}, {}};
  try {
    c.run();
  } catch (const dbException& e) {
    c.fail(std::string("engine error: ") + e.message);
  }
  return c.problem;
}
