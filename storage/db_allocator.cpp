// dbDatabase space management: the bitmap of 32-byte units, the two rovers, the hole bounds, the
// reservation list of allocations in progress, and growth of the bitmap.
#include <algorithm>
#include <array>
#include <cstring>

#include "storage/db_database.h"

namespace {

constexpr uint64_t bitmap_page_span = uint64_t(dbUnitsPerBitmapPage) * dbUnitSize;  // 1 MB
constexpr uint64_t page_units = dbPageSize / dbUnitSize;                            // 128

// Per byte value: free bits at the low end, free bits at the high end, the longest free run and
// where it starts.
struct byte_tables {
  std::array<uint8_t, 256> low{}, high{}, longest{}, longest_start{};
  byte_tables() {
    for (int b = 0; b < 256; ++b) {
      int l = 0;
      while (l < 8 && !(b & (1 << l))) ++l;
      int h = 0;
      while (h < 8 && !(b & (0x80 >> h))) ++h;
      int best = 0, best_at = 0, run = 0;
      for (int i = 0; i < 8; ++i) {
        run = (b & (1 << i)) ? 0 : run + 1;
        if (run > best) best = run, best_at = i - run + 1;
      }
      low[b] = uint8_t(l);
      high[b] = uint8_t(h);
      longest[b] = uint8_t(best);
      longest_start[b] = uint8_t(best_at);
    }
  }
};
const byte_tables tables;

// Sets or clears the units [first, first + count) that fall inside the page covering
// [page_first, page_first + 32768).
void mark_units(uint8_t* bits, uint64_t page_first, uint64_t first, uint64_t count, bool value) {
  uint64_t from = std::max(first, page_first), to = std::min(first + count, page_first + dbUnitsPerBitmapPage);
  for (uint64_t u = from; u < to;) {
    uint64_t i = u - page_first;
    if (i % 8 == 0 && to - u >= 8) {
      uint64_t n = (to - u) / 8;
      std::memset(bits + i / 8, value ? 0xFF : 0, size_t(n));
      u += n * 8;
      continue;
    }
    if (value)
      bits[i / 8] |= uint8_t(1u << (i % 8));
    else
      bits[i / 8] &= uint8_t(~(1u << (i % 8)));
    ++u;
  }
}

}  // namespace

bool dbDatabase::reserved(uint64_t offset, uint64_t size) const {
  for (auto& r : reservations)
    if (offset < r.first + r.second && r.first < offset + size) return true;
  return false;
}

void dbDatabase::extend_file(uint64_t end) {
  if (end > work().size) work().size = uint32_t(end);
}

dbDatabase::scan_result dbDatabase::scan_bitmap(uint64_t units, bool page_request, uint32_t from_page,
                                                uint32_t from_byte, uint32_t end_page) {
  scan_result res;
  uint64_t size = units * dbUnitSize;
  if (page_request) {
    from_byte = (from_byte + 15) & ~15u;
    if (from_byte >= dbPageSize) ++from_page, from_byte = 0;
  }
  uint64_t run = 0, run_start = 0;
  for (uint32_t k = from_page; k < end_page; ++k) {
    uint32_t j = k == from_page ? from_byte : 0;
    uint64_t need = std::min<uint64_t>(units - run, dbUnitsPerBitmapPage);
    if (need >= uint64_t(hole_bound[dbBitmapId + k])) {
      run = 0;
      continue;
    }
    bool from_start = j == 0 && run == 0, refused = false;
    uint64_t base = uint64_t(k) * dbUnitsPerBitmapPage;
    dbGetHandle h;
    get_page(h, dbBitmapId + k);
    const uint8_t* bm = h.data();
    if (page_request) {
      while (j < dbPageSize) {
        if (bm[j] != 0 || (run == 0 && j % 16)) {
          run = 0;
          j = (j | 15) + 1;
          continue;
        }
        if (run == 0) run_start = base + uint64_t(j) * 8;
        run += 8;
        ++j;
        if (run >= units) {
          if (!reserved(run_start * dbUnitSize, size)) {
            res.found = true;
            res.unit = run_start;
            return res;
          }
          refused = true;
          run = 0;
        }
      }
    } else {
      for (; j < dbPageSize; ++j) {
        uint8_t b = bm[j];
        if (b == 0xFF) {
          run = 0;
          continue;
        }
        uint64_t at = base + uint64_t(j) * 8;
        uint64_t candidate = UINT64_MAX;
        if (run + tables.low[b] >= units)
          candidate = run ? run_start : at;
        else if (units <= 8 && tables.longest[b] >= units)
          candidate = at + tables.longest_start[b];
        if (candidate != UINT64_MAX) {
          if (!reserved(candidate * dbUnitSize, size)) {
            res.found = true;
            res.unit = candidate;
            return res;
          }
          refused = true;
          run = 0;
        }
        if (b == 0) {
          if (!run) run_start = at;
          run += 8;
        } else {
          run = tables.high[b];
          run_start = at + 8 - run;
        }
      }
    }
    // Nothing fits here: every free run of this page is shorter than the request (a page
    // request may miss an unaligned run of up to 127 units more).
    if (from_start && run == 0 && !refused) {
      uint64_t bound = std::min<uint64_t>(page_request ? units + page_units - 1 : units, dbUnitsPerBitmapPage);
      hole_bound[dbBitmapId + k] = int32_t(std::min<uint64_t>(bound, uint64_t(hole_bound[dbBitmapId + k])));
    }
  }
  res.tail_run = run;
  return res;
}

void dbDatabase::set_bits(uint64_t first_unit, uint64_t units, bool value) {
  uint64_t last = first_unit + units;
  for (uint64_t k = first_unit / dbUnitsPerBitmapPage; k * dbUnitsPerBitmapPage < last; ++k) {
    if (dbBitmapId + k >= work().bitmap_end) throw_error(dbErrBadData, "Bad object descriptor");
    dbPutHandle h;
    modify_page_object(h, uint32_t(dbBitmapId + k));
    mark_units(h.data(), k * dbUnitsPerBitmapPage, first_unit, units, value);
    h.release();
  }
}

// Shadowing: the object id gets a copy of its bytes at offset and an entry with the new-space flag.
void dbDatabase::move_object(uint32_t id, uint64_t offset, uint64_t size) {
  if (!id) return;
  uint32_t e = entry(id);
  pool.copy(offset, e & ~uint32_t(31), size);
  set_entry(id, uint32_t(offset) | (e & dbFlagsMask) | dbModifiedFlag);
}

uint64_t dbDatabase::allocate(uint32_t request, uint32_t id) {
  if (committing) throw_error(dbErrIO, "Allocation while committed space is being freed");
  mark_transaction();
  ++changes;
  uint64_t size = (uint64_t(request) + dbUnitSize - 1) & ~uint64_t(dbUnitSize - 1);
  if (size == 0) size = dbUnitSize;
  uint64_t units = size / dbUnitSize;
  allocated_since_gc += size;
  bool page_request = size % dbPageSize == 0;
  rover& r = page_request ? page_rover : small_rover;
  uint32_t end = work().bitmap_end - dbBitmapId;
  if (r.page >= end) r = rover();

  scan_result s = scan_bitmap(units, page_request, r.page, r.byte, end);
  uint64_t tail = s.tail_run;
  if (!s.found && (r.page || r.byte)) s = scan_bitmap(units, page_request, 0, 0, std::min(r.page + 1, end));

  uint64_t offset;
  if (s.found) {
    offset = s.unit * dbUnitSize;
    uint64_t end_byte = (s.unit + units) / 8;
    r.page = uint32_t(end_byte / dbPageSize);
    r.byte = uint32_t(end_byte % dbPageSize);
    reservations.emplace_back(offset, size);
    struct pop_guard {
      std::vector<std::pair<uint64_t, uint64_t>>& list;
      ~pop_guard() { list.pop_back(); }
    } pop{reservations};
    extend_file(offset + size);
    move_object(id, offset, size);
    set_bits(s.unit, units, true);
  } else {
    offset = extend_bitmap(size, units, page_request, tail);
    move_object(id, offset, size);
  }
  return offset;
}

uint64_t dbDatabase::extend_bitmap(uint64_t size, uint64_t units, bool page_request, uint64_t tail) {
  dbRootRecord& w = work();
  uint32_t e = w.bitmap_end;
  if (e >= dbFirstUserId) throw_error(dbErrNoSpace, "Out of memory");
  uint64_t p = (std::max<uint64_t>(extension_quantum, size) + 0xFF000 - 1) / 0xFF000;
  if (e + p > dbFirstUserId) {
    p = (size + 0xFF000 - 1) / 0xFF000;
    if (e + p > dbFirstUserId) throw_error(dbErrNoSpace, "Out of memory");
  }
  uint64_t page_base = uint64_t(e - dbBitmapId) * bitmap_page_span;
  uint64_t f = tail < units ? tail : 0;
  if (page_request && f % page_units) f = 0;
  if (f && reserved(page_base - f * dbUnitSize, f * dbUnitSize)) f = 0;
  uint64_t start = page_base - f * dbUnitSize;
  uint64_t rest = units - f;
  uint64_t pages_off = page_base + (rest + page_units - 1) / page_units * page_units * dbUnitSize;
  uint64_t end = pages_off + p * dbPageSize;
  if (end > uint64_t(e + p - dbBitmapId) * bitmap_page_span || end > UINT32_MAX)
    throw_error(dbErrNoSpace, "Out of memory");
  extend_file(end);

  uint64_t first_unit = page_base / dbUnitSize;
  for (uint64_t i = 0; i < p; ++i) {
    uint64_t off = pages_off + i * dbPageSize;
    uint64_t covers = first_unit + i * dbUnitsPerBitmapPage;
    uint8_t* page = pool.get(off, true);
    std::memset(page, 0, dbPageSize);
    mark_units(page, covers, first_unit, rest, true);
    mark_units(page, covers, pages_off / dbUnitSize, p * page_units, true);
    pool.unpin(page);
    set_entry(uint32_t(e + i), uint32_t(off) | dbPageObjectFlag | dbModifiedFlag);
    bool filled = covers + dbUnitsPerBitmapPage <= first_unit + rest;
    hole_bound[e + i] = filled ? 0 : INT32_MAX;
  }
  w.bitmap_end = uint32_t(e + p);
  rover& r = page_request ? page_rover : small_rover;
  r.page = uint32_t(e - dbBitmapId + rest / dbUnitsPerBitmapPage);
  r.byte = 0;
  if (f) {
    reservations.emplace_back(start, size);
    struct pop_guard {
      std::vector<std::pair<uint64_t, uint64_t>>& list;
      ~pop_guard() { list.pop_back(); }
    } pop{reservations};
    set_bits(start / dbUnitSize, f, true);
  }
  return start;
}

void dbDatabase::free_space(uint64_t offset, uint32_t size) {
  uint64_t units = (uint64_t(size) + dbUnitSize - 1) / dbUnitSize;
  uint64_t first = offset / dbUnitSize;
  set_bits(first, units, false);
  uint64_t bytes = units * dbUnitSize;
  allocated_since_gc = allocated_since_gc > bytes ? allocated_since_gc - bytes : 0;
  rover& r = (offset % dbPageSize == 0 && size >= dbPageSize) ? page_rover : small_rover;
  uint64_t byte = first / 8;
  if (byte / dbPageSize == r.page && byte % dbPageSize < r.byte) r.byte = uint32_t(byte % dbPageSize);
  for (uint64_t k = first / dbUnitsPerBitmapPage; k * dbUnitsPerBitmapPage < first + units; ++k)
    hole_bound[dbBitmapId + k] = INT32_MAX;
}

void dbDatabase::free_space_later(uint64_t offset, uint32_t size) {
  uint64_t first = offset / dbUnitSize, last = first + (uint64_t(size) + dbUnitSize - 1) / dbUnitSize;
  for (uint64_t k = first / dbUnitsPerBitmapPage; k * dbUnitsPerBitmapPage < last; ++k) {
    if (dbBitmapId + k >= work().bitmap_end) throw_error(dbErrBadData, "Bad object descriptor");
    uint32_t id = uint32_t(dbBitmapId + k);
    if (!(entry(id) & dbModifiedFlag)) {
      dbPutHandle h;
      modify_page_object(h, id);
      h.release();
    }
  }
}
