// dbPagePool: a cache of 4096-byte pages of the database file. Pages are pinned while used, dirty
// pages are written back in file order on flush, and the least recently used unpinned page is
// evicted when a frame is needed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class dbDatabase;
class dbFile;

inline constexpr uint32_t dbPageSize = 4096;

class dbPagePool {
 public:
  dbPagePool(dbDatabase* db, size_t pages);
  ~dbPagePool();
  dbPagePool(const dbPagePool&) = delete;
  dbPagePool& operator=(const dbPagePool&) = delete;

  // Takes the file (not owned) whose first file_size bytes hold data; false when the frames
  // cannot be allocated.
  bool open(dbFile* file, uint64_t file_size);
  // Drops every page without writing and frees the frames.
  void close();
  bool is_open() const { return frames != nullptr; }

  // The pinned frame of the page at offset (a multiple of 4096); with dirty set the page will be
  // written back. A clean page not in the pool comes straight from the file's mapped view when
  // there is one (read only; unpin is then a no-op). Throws (through the database) on I/O failure
  // or when every frame is pinned.
  uint8_t* get(uint64_t offset, bool dirty);
  // The frame of a page already in the pool, or its bytes in the file's mapped view, without
  // pinning it or touching the file; null when the page is neither. The address stays valid only
  // until the next get.
  const uint8_t* resident(uint64_t offset) const;
  // The page's bytes in the mapped view whatever the pool holds, or null outside the view. Only
  // for bytes that no frame can hold otherwise: the committed state between transactions.
  const uint8_t* mapped(uint64_t offset) const {
    return offset + dbPageSize <= file_size && offset + dbPageSize <= view_length ? view + offset : nullptr;
  }
  // True for an address in a frame (one that get pinned), false for one in the mapped view.
  bool is_frame(const void* address) const {
    const uint8_t* a = static_cast<const uint8_t*>(address);
    return a >= frames && a < frames + pool_size * dbPageSize;
  }
  // Asks the system to read the page at offset into memory ahead of its use, when it would be
  // read through the view; nothing otherwise.
  void read_ahead(uint64_t offset) const;
  // Unpins the page that holds the address (nothing for an address in the mapped view).
  void unpin(const void* address);
  // Copies length bytes (rounded up to 4) from src to dst, page by page.
  void copy(uint64_t dst, uint64_t src, uint64_t length);
  // Writes bytes at offset, page by page.
  void write(uint64_t offset, const void* data, uint64_t length);
  // Reads bytes at offset, page by page.
  void read(uint64_t offset, void* data, uint64_t length);
  // Writes every dirty page in offset order, then flushes the file. Throws on failure.
  void flush();

  // Changes whenever a frame may hold another page or other bytes than before: every dirty pin,
  // every page read into a frame, every flush, open and close. A reader that kept a frame
  // address without a pin may use it again while this stays the same.
  uint64_t generation() const { return gen; }
  size_t size() const { return pool_size; }
  size_t pinned() const;
  size_t dirty_pages() const { return dirty.size(); }
  uint64_t file_size = 0;

 private:
  struct descriptor {
    int32_t next, prev;  // LRU list; descriptor 0 is the head
    int32_t collision;   // hash chain
    int32_t pins;
    uint64_t offset;
    int32_t dirty_pos;   // index in the dirty list, -1 when clean
  };

  uint8_t* frame(int32_t d) { return frames + size_t(d - 1) * dbPageSize; }
  // The page in the view when it cannot be dirty (its bit in the dirty filter is clear): a clean
  // frame holds what the file holds, so the view answers without a look at the pool.
  const uint8_t* clean_view(uint64_t offset) const {
    uint64_t bit = (offset / dbPageSize) % dirty_filter_bits;
    return view && offset + dbPageSize <= file_size && offset + dbPageSize <= view_length &&
                   !(dirty_filter[bit / 64] & (uint64_t(1) << (bit % 64)))
               ? view + offset
               : nullptr;
  }
  void mark_dirty(int32_t d);
  // The page's bytes in the mapped view (extending the view when the file grew), or null.
  const uint8_t* in_view(uint64_t offset);
  void lru_unlink(int32_t d);
  void lru_push_front(int32_t d);
  void hash_unlink(int32_t d);
  void dirty_remove(int32_t d);
  [[noreturn]] void fail(int code, const char* message);

  dbDatabase* db;
  dbFile* file = nullptr;
  size_t pool_size;
  std::vector<descriptor> desc;
  std::vector<int32_t> hash;
  uint64_t hash_mask = 0;
  int32_t free_desc = 0;  // head of the free-descriptor list (0: empty)
  int32_t used = 0;       // descriptors ever used
  uint8_t* frames = nullptr;
  std::vector<int32_t> dirty;
  uint64_t gen = 0;
  const uint8_t* view = nullptr;  // the file's first view_length bytes, mapped read-only
  uint64_t view_length = 0;
  // One bit per page number modulo its size, set for every page made dirty and cleared when no
  // page is dirty (after a flush): a clear bit proves the page clean, a set one proves nothing.
  static constexpr uint64_t dirty_filter_bits = 65536;
  std::vector<uint64_t> dirty_filter = std::vector<uint64_t>(dirty_filter_bits / 64, 0);
};
