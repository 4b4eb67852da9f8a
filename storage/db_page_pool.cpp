// dbPagePool: hash lookup by page offset, LRU eviction of unpinned pages, ordered flushing, and
// clean pages read in place from the file's mapped view.
//
// The mapped view is the fast path of reads. Its invariants:
// - A dirty page is always served from its frame: it holds bytes of this transaction that the
//   file does not have yet.
// - A clean page below file_size and inside the view may be served from the view without a
//   frame, a copy or a pin. The view shares the page cache with the file's writes, so it shows
//   every page written back (flushed or evicted dirty): the file holds exactly what a clean frame
//   holds, or what the pool would read into one.
// - A view address handed out stays valid until close (the view never moves), and keeps showing
//   the file's bytes; once the page is pinned dirty, the pool's frame is the current one and the
//   generation changes, so a reader that keeps an address across calls must check it.
// - A filter of page numbers is a superset of the dirty pages (set when a page is made dirty,
//   cleared only once none is): a page outside it holds in any frame what the file holds, so its
//   reads go to the view without looking at the pool (between transactions, nearly every read).
// - Pages at or past file_size never come from the view (they are zero frames, as before).
#include "storage/db_page_pool.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include <sys/mman.h>
#include <unistd.h>

#include "storage/db_database.h"
#include "storage/db_file.h"

namespace {
constexpr size_t huge_page = size_t(2) << 20;
}

dbPagePool::dbPagePool(dbDatabase* owner, size_t pages) : db(owner), pool_size(pages ? pages : 1) {}

dbPagePool::~dbPagePool() { close(); }

bool dbPagePool::open(dbFile* f, uint64_t size) {
  close();
  ++gen;
  size_t hsize = 16384;
  while (hsize < pool_size) hsize *= 2;
  // Large pools sit on 2 MB boundaries and ask for huge pages: a scan touches frames all over the
  // pool, and small pages would cost a TLB miss on nearly every object.
  size_t bytes = pool_size * dbPageSize, align = dbPageSize;
  if (bytes >= huge_page) {
    align = huge_page;
    bytes = (bytes + huge_page - 1) / huge_page * huge_page;
  }
  frames = static_cast<uint8_t*>(std::aligned_alloc(align, bytes));
  if (!frames) return false;
  if (align == huge_page) ::madvise(frames, bytes, MADV_HUGEPAGE);
  file = f;
  file_size = size;
  view = file->view(size, &view_length);
  hash.assign(hsize, 0);
  hash_mask = hsize - 1;
  desc.assign(pool_size + 1, descriptor{0, 0, 0, 0, 0, -1});
  free_desc = 0;
  used = 0;
  dirty.clear();
  std::fill(dirty_filter.begin(), dirty_filter.end(), 0);
  return true;
}

void dbPagePool::close() {
  ++gen;
  std::free(frames);
  frames = nullptr;
  file = nullptr;
  view = nullptr;
  view_length = 0;
  desc.clear();
  hash.clear();
  dirty.clear();
}

size_t dbPagePool::pinned() const {
  size_t n = 0;
  for (size_t i = 1; i < desc.size(); ++i) n += desc[i].pins > 0;
  return n;
}

void dbPagePool::fail(int code, const char* message) { db->throw_error(code, message); }

void dbPagePool::lru_unlink(int32_t d) {
  desc[desc[d].prev].next = desc[d].next;
  desc[desc[d].next].prev = desc[d].prev;
}

void dbPagePool::lru_push_front(int32_t d) {
  desc[d].next = desc[0].next;
  desc[d].prev = 0;
  desc[desc[0].next].prev = d;
  desc[0].next = d;
}

void dbPagePool::hash_unlink(int32_t d) {
  int32_t* p = &hash[(desc[d].offset >> 12) & hash_mask];
  while (*p != d) p = &desc[*p].collision;
  *p = desc[d].collision;
}

void dbPagePool::mark_dirty(int32_t d) {
  desc[d].dirty_pos = int32_t(dirty.size());
  dirty.push_back(d);
  uint64_t bit = (desc[d].offset / dbPageSize) % dirty_filter_bits;
  dirty_filter[bit / 64] |= uint64_t(1) << (bit % 64);
}

void dbPagePool::dirty_remove(int32_t d) {
  int32_t pos = desc[d].dirty_pos;
  if (pos < 0) return;
  int32_t last = dirty.back();
  dirty[size_t(pos)] = last;
  desc[last].dirty_pos = pos;
  dirty.pop_back();
  desc[d].dirty_pos = -1;
}

uint8_t* dbPagePool::get(uint64_t offset, bool make_dirty) {
  if (make_dirty)
    ++gen;
  else if (const uint8_t* v = clean_view(offset))
    return const_cast<uint8_t*>(v);
  int32_t* bucket = &hash[(offset >> 12) & hash_mask];
  for (int32_t d = *bucket; d; d = desc[d].collision) {
    if (desc[d].offset != offset) continue;
    if (desc[d].pins++ == 0) lru_unlink(d);
    if (make_dirty && desc[d].dirty_pos < 0) mark_dirty(d);
    return frame(d);
  }
  const uint8_t* mapped = in_view(offset);
  if (mapped && !make_dirty) return const_cast<uint8_t*>(mapped);  // callers of a clean page only read
  ++gen;
  int32_t d;
  if (free_desc) {
    d = free_desc;
    free_desc = desc[d].next;
  } else if (size_t(used) < pool_size) {
    d = ++used;
  } else {
    d = desc[0].prev;  // the least recently used unpinned page
    if (d == 0) fail(dbErrNoSpace, "Page pool is exhausted");
    if (desc[d].dirty_pos >= 0) {
      if (file->write(desc[d].offset, frame(d), dbPageSize) != 0) fail(dbErrIO, "Failed to write page");
      dirty_remove(d);
      if (desc[d].offset + dbPageSize > file_size) file_size = desc[d].offset + dbPageSize;
    }
    hash_unlink(d);
    lru_unlink(d);
  }
  descriptor& e = desc[d];
  e.offset = offset;
  e.pins = 1;
  e.dirty_pos = -1;
  uint8_t* f = frame(d);
  if (mapped) {
    std::memcpy(f, mapped, dbPageSize);
  } else if (offset < file_size) {
    int rc = file->read(offset, f, dbPageSize);
    if (rc > 0) {
      e.pins = 0;
      e.next = free_desc;
      free_desc = d;
      fail(dbErrIO, "Failed to read page");
    }
  } else {
    std::memset(f, 0, dbPageSize);
  }
  e.collision = *bucket;
  *bucket = d;
  if (make_dirty) mark_dirty(d);
  return f;
}

const uint8_t* dbPagePool::in_view(uint64_t offset) {
  if (offset + dbPageSize > file_size || !file) return nullptr;
  if (offset + dbPageSize > view_length) {
    // The file grew since the view was last extended.
    view = file->view(file_size, &view_length);
    if (!view || offset + dbPageSize > view_length) return nullptr;
  }
  return view + offset;
}

const uint8_t* dbPagePool::resident(uint64_t offset) const {
  if (!frames) return nullptr;
  if (const uint8_t* v = clean_view(offset)) return v;
  for (int32_t d = hash[(offset >> 12) & hash_mask]; d; d = desc[size_t(d)].collision)
    if (desc[size_t(d)].offset == offset) return frames + size_t(d - 1) * dbPageSize;
  if (view && offset + dbPageSize <= std::min(file_size, view_length)) return view + offset;
  return nullptr;
}

void dbPagePool::read_ahead(uint64_t offset) const {
  if (!view || offset + dbPageSize > std::min(file_size, view_length)) return;
  static const uintptr_t system_page = uintptr_t(::sysconf(_SC_PAGESIZE));
  uintptr_t at = reinterpret_cast<uintptr_t>(view + offset);
  uintptr_t start = at - at % system_page;
  ::madvise(reinterpret_cast<void*>(start), size_t(at + dbPageSize - start), MADV_WILLNEED);
}

void dbPagePool::unpin(const void* address) {
  if (!is_frame(address)) return;  // a page of the view: never pinned
  size_t i = size_t(static_cast<const uint8_t*>(address) - frames) / dbPageSize;
  int32_t d = int32_t(i + 1);
  if (--desc[d].pins == 0) lru_push_front(d);
}

void dbPagePool::copy(uint64_t dst, uint64_t src, uint64_t length) {
  length = (length + 3) & ~uint64_t(3);
  while (length) {
    uint64_t in_src = dbPageSize - src % dbPageSize, in_dst = dbPageSize - dst % dbPageSize;
    uint64_t n = std::min({length, in_src, in_dst});
    const uint8_t* s = get(src - src % dbPageSize, false);
    uint8_t* t;
    try {
      t = get(dst - dst % dbPageSize, true);
    } catch (...) {
      unpin(s);
      throw;
    }
    std::memmove(t + dst % dbPageSize, s + src % dbPageSize, size_t(n));
    unpin(t);
    unpin(s);
    src += n;
    dst += n;
    length -= n;
  }
}

void dbPagePool::write(uint64_t offset, const void* data, uint64_t length) {
  const uint8_t* p = static_cast<const uint8_t*>(data);
  while (length) {
    uint64_t n = std::min<uint64_t>(length, dbPageSize - offset % dbPageSize);
    uint8_t* t = get(offset - offset % dbPageSize, true);
    std::memcpy(t + offset % dbPageSize, p, size_t(n));
    unpin(t);
    p += n;
    offset += n;
    length -= n;
  }
}

void dbPagePool::read(uint64_t offset, void* data, uint64_t length) {
  uint8_t* p = static_cast<uint8_t*>(data);
  while (length) {
    uint64_t n = std::min<uint64_t>(length, dbPageSize - offset % dbPageSize);
    uint64_t page = offset - offset % dbPageSize;
    // With a view, a copy needs no pin: a page in the pool is copied from its frame as it stands
    // (its place in the eviction order unchanged, since a clean page is read again from the view
    // for free), else from the view.
    const uint8_t* s = view ? resident(page) : nullptr;
    if (s) {
      std::memcpy(p, s + offset % dbPageSize, size_t(n));
    } else {
      s = get(page, false);
      std::memcpy(p, s + offset % dbPageSize, size_t(n));
      unpin(s);
    }
    p += n;
    offset += n;
    length -= n;
  }
}

void dbPagePool::flush() {
  ++gen;
  std::sort(dirty.begin(), dirty.end(),
            [this](int32_t a, int32_t b) { return desc[a].offset < desc[b].offset; });
  for (size_t i = 0; i < dirty.size(); ++i) desc[dirty[i]].dirty_pos = int32_t(i);
  // Runs of consecutive pages go out in one transfer. Pages leave the list only once written, so
  // a failure keeps the rest for a later attempt.
  std::vector<const uint8_t*> run;
  for (size_t i = 0; i < dirty.size();) {
    size_t j = i + 1;
    while (j < dirty.size() && j - i < 256 && desc[dirty[j]].offset == desc[dirty[j - 1]].offset + dbPageSize) ++j;
    run.clear();
    for (size_t k = i; k < j; ++k) run.push_back(frame(dirty[k]));
    uint64_t first = desc[dirty[i]].offset;
    if (file->write_pages(first, run.data(), run.size()) != 0) {
      dirty.erase(dirty.begin(), dirty.begin() + ptrdiff_t(i));
      for (size_t k = 0; k < dirty.size(); ++k) desc[dirty[k]].dirty_pos = int32_t(k);
      fail(dbErrIO, "Failed to write page");
    }
    for (size_t k = i; k < j; ++k) desc[dirty[k]].dirty_pos = -1;
    uint64_t end = desc[dirty[j - 1]].offset + dbPageSize;
    if (end > file_size) file_size = end;
    i = j;
  }
  dirty.clear();
  std::fill(dirty_filter.begin(), dirty_filter.end(), 0);
  if (file->flush() != 0) fail(dbErrIO, "Failed to flush pages pool");
}
