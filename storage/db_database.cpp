// dbDatabase: opening, recovery and initialisation, ids, object handles, storing, descriptors,
// commit and close.
//
// Reads between transactions take a fast path: the committed state, straight from the file's
// mapped view, past the page pool. Its invariants:
// - Between transactions (no change since the last commit or open) the working index holds what
//   the committed index holds, entry for entry: the commit copies every changed page over after
//   its switch, and opening rebuilds a working index that differs. Reads take the committed one.
// - Every byte of the committed state is in the file: the commit wrote and synchronised it before
//   the switch, and shadowing never writes committed space again while it is committed. The only
//   pages the pool may hold dirty between transactions are those of the working index (the copies
//   the commit made after its switch), which the committed state does not reach; a page that
//   both share keeps the committed bytes unchanged in the file. So the view, which shares the page
//   cache with the writes, shows the committed state exactly.
// - The first change of a transaction (mark_transaction, before any write) ends the fast path; a
//   failed commit leaves the transaction open, and so the pool path, until the file is closed.
// - Pages outside the view (past its length or the file's size, or a file without a view) and
//   every read during a transaction go through the pool, whose own invariants head
//   db_page_pool.cpp; that path stays the reference the tests compare against.
#include "storage/db_database.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unordered_set>

#include "storage/db_segment_config.h"

namespace {

constexpr uint32_t entries_per_page = dbPageSize / 4;
constexpr uint32_t max_index_pages = 1u << 20;  // 4 GB of u32 entries
constexpr uint64_t bitmap_page_span = uint64_t(dbUnitsPerBitmapPage) * dbUnitSize;  // 1 MB
constexpr uint32_t max_descriptor_size = 1u << 20;
const char* const bad_object = "Bad object descriptor";
const char* const refused = "Database refuses changes after an earlier failure";

// Restores a flag when the scope ends, also when unwinding.
struct flag_scope {
  bool& flag;
  explicit flag_scope(bool& f) : flag(f) { flag = true; }
  ~flag_scope() { flag = false; }
};

// The working record of a state: the committed record's fields with the two indexes swapped.
void copy_state(dbRootRecord& w, const dbRootRecord& c) {
  w.size = c.size;
  w.index_used = c.index_used;
  w.free_list = c.free_list;
  w.bitmap_end = c.bitmap_end;
  w.root_object = c.root_object;
  w.class_descriptors = c.class_descriptors;
}
void swap_indexes(dbRootRecord& w, const dbRootRecord& c) {
  w.index_offset = c.shadow_index_offset;
  w.index_size = c.shadow_index_size;
  w.shadow_index_offset = c.index_offset;
  w.shadow_index_size = c.index_size;
}

}  // namespace

void dbGetHandle::drop() {
  if (pinned) {
    const uint8_t* p = pinned;
    pinned = nullptr;
    pool->unpin(p);
  }
  copy.clear();
}

dbPutHandle::~dbPutHandle() {
  if (pinned) pool->unpin(pinned);
}

void dbPutHandle::release() {
  if (pinned) {
    uint8_t* p = pinned;
    pinned = nullptr;
    pool->unpin(p);
  } else if (bytes) {
    std::vector<uint8_t> data = std::move(copy);
    bytes = nullptr;
    pool->write(offset, data.data(), length);
  }
  bytes = nullptr;
  length = 0;
}

dbDatabase::dbDatabase(bool w, size_t pool_pages, error_handler handler)
    : writable(w), pool(this, pool_pages), on_error(std::move(handler)) {
  header_page = static_cast<uint8_t*>(std::aligned_alloc(dbPageSize, dbPageSize));
  if (!header_page) throw std::bad_alloc();
  std::memset(header_page, 0, dbPageSize);
  hdr = reinterpret_cast<dbHeader*>(header_page);
  changed_pages.assign(max_index_pages / 64, 0);
  hole_bound.assign(dbFirstUserId, INT32_MAX);
}

dbDatabase::~dbDatabase() {
  if (opened) close();
  close_file();
  std::free(header_page);
}

void dbDatabase::report_error(int code, const char* message) {
  last_code = code;
  if (on_error)
    on_error(code, message);
  else
    std::fprintf(stderr, "Error %d: %s\n", code, message);
}

void dbDatabase::throw_error(int code, const char* message) {
  report_error(code, message);
  throw dbException{uint32_t(code), message};
}

void dbDatabase::begin_change() {
  if (!opened) throw_error(dbErrNotOpened, "Database not opened");
  if (!writable) throw_error(dbErrNotOpened, "Database is opened read-only");
  if (failed) throw_error(dbErrIO, refused);
}

// ---- opening ----

bool dbDatabase::open(const char* path) {
  std::lock_guard<std::recursive_mutex> lock(mutex);
  if (opened) {
    report_error(dbErrOpen, "Failed to create database file");
    return false;
  }
  unsigned flags = dbFile::no_buffering | (writable ? 0u : unsigned(dbFile::read_only));
  std::unique_ptr<dbFile> f;
  if (path && path[0] == '@') {
    if (const char* err = db_open_segments(path + 1, flags, &f)) {
      report_error(dbErrOpen, err);
      return false;
    }
  } else {
    f = std::make_unique<dbFile>();
    if (f->open(path, flags) != 0) {
      report_error(dbErrOpen, "Failed to create database file");
      return false;
    }
  }
  return open_file(std::move(f));
}

bool dbDatabase::open(std::unique_ptr<dbFile> f) {
  std::lock_guard<std::recursive_mutex> lock(mutex);
  if (opened || !f) {
    report_error(dbErrOpen, "Failed to create database file");
    return false;
  }
  return open_file(std::move(f));
}

void dbDatabase::close_file() {
  pool.close();
  if (file) {
    file->close();
    file.reset();
  }
}

bool dbDatabase::open_file(std::unique_ptr<dbFile> f) {
  for (uint32_t p : changed_page_list) changed_pages[p / 64] = 0;
  changed_page_list.clear();
  std::fill(hole_bound.begin(), hole_bound.end(), INT32_MAX);
  small_rover = page_rover = rover();
  reservations.clear();
  descriptors.clear();
  descriptors_by_id.clear();
  descriptors_by_name.clear();
  last_descriptor = nullptr;
  allocated_since_gc = 0;
  gc_done = false;
  modified = false;
  failed = false;
  file = std::move(f);

  auto fail = [&](const char* message) {
    close_file();
    if (message) report_error(dbErrOpen, message);
    return false;
  };

  std::memset(header_page, 0, dbPageSize);
  int rc = file->read(0, header_page, dbPageSize);
  if (rc > 0) return fail("Failed to read file header");
  bool short_read = rc < 0;
  if (hdr->current_root != 0 && hdr->current_root != 1)
    return fail("Database file was corrupted: invalid root index");
  committed_root = hdr->current_root;

  bool valid = false;
  const char* problem = check_header(&valid);
  try {
    if (valid) {
      if (problem) return fail(problem);
      if (short_read) return fail("Failed to read object index");
      if (!pool.open(file.get(), comm().size)) return fail("Failed to allocate page pool");
      if (hdr->dirty) {
        if (!writable) return fail("Can not open dirty file in read only mode");
        rebuild_working();
      } else if (!working_mirrors_committed()) {
        // A clean file must hold its committed state twice; rebuild the working copy from it.
        if (!writable) return fail("Header of database file is corrupted");
        rebuild_working();
      }
      committed_ids = working_ids = work().index_used;
      if (const char* err = load_descriptors()) return fail(err);
      opened = true;
      return true;
    }
    if (!writable) return fail("Can not open uninitialized file in read only mode");
    // Only an empty file, or a creation that was cut short, is initialised: anything else may be
    // a damaged database or another file, which stays as it is.
    bool all_zero = std::all_of(header_page, header_page + dbPageSize, [](uint8_t b) { return b == 0; });
    bool fresh = short_read ? all_zero
                            : hdr->current_root == 0 && hdr->dirty <= 1 && hdr->initialized == 0;
    if (!fresh) return fail("Header of database file is corrupted");
    if (const char* err = initialize()) return fail(err);
    opened = true;
    return true;
  } catch (const dbException&) {
    return fail(nullptr);  // reported when thrown
  } catch (const std::bad_alloc&) {
    return fail("Failed to allocate page pool");
  }
}

// Validates the committed root record. *valid follows the plain checks of a usable header; the
// result names a failure found in a header that passed them.
const char* dbDatabase::check_header(bool* valid) {
  const dbRootRecord& r = comm();
  *valid = hdr->initialized == 1 && hdr->dirty <= 1 && r.index_offset < r.size &&
           r.shadow_index_offset < r.size &&
           4 * (uint64_t(r.index_size) + r.shadow_index_size) < r.size &&
           r.index_used <= r.index_size && r.index_used >= dbFirstUserId && r.bitmap_end > dbBitmapId;
  if (!*valid) return nullptr;
  const char* corrupted = "Header of database file is corrupted";
  if (r.index_size != r.shadow_index_size) return corrupted;
  if (r.bitmap_end > dbFirstUserId) return corrupted;
  if (r.size > uint64_t(r.bitmap_end - dbBitmapId) * bitmap_page_span) return corrupted;
  uint64_t io = r.index_offset, so = r.shadow_index_offset, bytes = 4 * uint64_t(r.index_size);
  if (io % 4 || so % 4 || io < dbPageSize || so < dbPageSize) return corrupted;
  if (io + bytes > r.size || so + bytes > r.size) return corrupted;
  if (io < so + bytes && so < io + bytes) return corrupted;
  auto bad_id = [&](uint32_t id) { return id != 0 && (id < dbFirstUserId || id >= r.index_used); };
  if (bad_id(r.free_list) || bad_id(r.root_object) || bad_id(r.class_descriptors)) return corrupted;
  return nullptr;
}

bool dbDatabase::working_mirrors_committed() const {
  const dbRootRecord& c = committed();
  const dbRootRecord& w = working();
  return w.index_offset == c.shadow_index_offset && w.shadow_index_offset == c.index_offset &&
         w.index_size == c.shadow_index_size && w.shadow_index_size == c.index_size &&
         w.size == c.size && w.index_used == c.index_used && w.free_list == c.free_list &&
         w.bitmap_end == c.bitmap_end && w.root_object == c.root_object &&
         w.class_descriptors == c.class_descriptors;
}

// Recovery: the working record and index become a copy of the committed ones.
void dbDatabase::rebuild_working() {
  const dbRootRecord& c = comm();
  dbRootRecord& w = work();
  copy_state(w, c);
  swap_indexes(w, c);
  uint64_t bytes = (uint64_t(c.index_used) * 4 + dbPageSize - 1) / dbPageSize * dbPageSize;
  bytes = std::min<uint64_t>(bytes, uint64_t(c.index_size) * 4);
  pool.copy(w.index_offset, c.index_offset, bytes);
}

const char* dbDatabase::initialize() {
  uint32_t g = initial_index_size < dbFirstUserId
                   ? 5120
                   : (initial_index_size + entries_per_page - 1) / entries_per_page * entries_per_page;
  std::memset(header_page, 0, dbPageSize);
  committed_root = 0;
  dbRootRecord& r0 = hdr->root[0];
  dbRootRecord& r1 = hdr->root[1];
  r0.index_offset = r1.shadow_index_offset = dbPageSize;
  r1.index_offset = r0.shadow_index_offset = dbPageSize + 4 * g;
  r0.index_size = r0.shadow_index_size = r1.index_size = r1.shadow_index_size = g;
  r0.index_used = r1.index_used = dbFirstUserId;

  uint64_t m = 8 * uint64_t(g) + dbPageSize;
  uint32_t n = uint32_t((m + 0xFF000 - 1) / 0xFF000);
  uint64_t used_bits = (m + uint64_t(dbPageSize) * n) / dbUnitSize;
  size_t bitmap_bytes = size_t(n) * dbPageSize;
  std::unique_ptr<uint8_t, decltype(&std::free)> bitmap(
      static_cast<uint8_t*>(std::aligned_alloc(dbPageSize, bitmap_bytes)), &std::free);
  constexpr size_t image_bytes = 20480;
  std::unique_ptr<uint8_t, decltype(&std::free)> image(
      static_cast<uint8_t*>(std::aligned_alloc(dbPageSize, image_bytes)), &std::free);
  if (!bitmap || !image) return "Failed to allocate page pool";
  std::memset(bitmap.get(), 0, bitmap_bytes);
  std::memset(bitmap.get(), 0xFF, size_t(used_bits / 8));
  if (used_bits % 8) bitmap.get()[used_bits / 8] = uint8_t((1u << (used_bits % 8)) - 1);
  if (file->write(m, bitmap.get(), bitmap_bytes) != 0) return "Failed to write to the file";

  uint32_t* entries = reinterpret_cast<uint32_t*>(image.get());
  std::memset(entries, 0, image_bytes);
  entries[0] = dbFreeFlag;
  for (uint32_t i = 0; i < n; ++i) entries[dbBitmapId + i] = uint32_t(m + uint64_t(i) * dbPageSize) | 3;
  for (uint32_t i = dbBitmapId + n; i < dbFirstUserId; ++i) entries[i] = dbFreeFlag;
  if (file->write(r1.index_offset, image.get(), image_bytes) != 0) return "Failed to write index to the file";

  r0.bitmap_end = r1.bitmap_end = n + dbBitmapId;
  r0.size = r1.size = uint32_t(m + uint64_t(n) * dbPageSize);
  if (!pool.open(file.get(), r0.size)) return "Failed to allocate page pool";

  // The committed index gets the bitmap pages without the new-space flag.
  for (uint32_t i = 0; i < n; ++i) write_u32(r1.index_offset + 4 * uint64_t(dbBitmapId + i),
                                             uint32_t(m + uint64_t(i) * dbPageSize) | dbPageObjectFlag);
  pool.copy(r0.index_offset, r1.index_offset, 4 * uint64_t(dbFirstUserId));

  hdr->dirty = 1;
  if (file->write(0, header_page, dbPageSize) != 0) {
    pool.close();
    return "Failed to write to the file";
  }
  try {
    pool.flush();
  } catch (const dbException&) {
    pool.close();
    return "Failed to complete file initialization";
  }
  hdr->initialized = 1;
  if (file->write(0, header_page, dbPageSize) != 0 || file->flush() != 0) {
    pool.close();
    return "Failed to complete file initialization";
  }
  committed_ids = working_ids = dbFirstUserId;
  return nullptr;
}

// ---- descriptors ----

void dbDatabase::add_descriptor(uint32_t id, const uint8_t* name_bytes, uint32_t length) {
  auto d = std::make_unique<dbClassDescriptor>();
  d->id = id;
  d->names.assign(reinterpret_cast<const char*>(name_bytes), length);
  if (d->names.empty() || d->names.back() != '\0') d->names.push_back('\0');
  for (uint32_t i = 0; i < d->names.size(); i += uint32_t(std::strlen(d->names.c_str() + i)) + 1)
    d->fields.push_back(i);
  last_descriptor = nullptr;
  descriptors_by_name.add(d->names.data(), d->names.size(), d.get());
  descriptors_by_id.add(&d->id, sizeof d->id, d.get());
  descriptors.push_back(std::move(d));
}

const char* dbDatabase::load_descriptors() {
  std::unordered_set<uint32_t> seen;
  for (uint32_t id = work().class_descriptors; id;) {
    if (!seen.insert(id).second) return bad_object;  // a cycle
    uint32_t size = 0;
    uint64_t off = 0;
    if (!find_object(id, false, &off, &size)) return bad_object;
    if (size < 12 || size > max_descriptor_size) return bad_object;
    std::vector<uint8_t> rec(size);
    pool.read(off, rec.data(), size);
    uint32_t word[3];
    std::memcpy(word, rec.data(), 12);
    if (word[0] != dbDescriptorClass) return bad_object;
    add_descriptor(id, rec.data() + 12, size - 12);
    id = word[2];
  }
  return nullptr;
}

const dbClassDescriptor* dbDatabase::find_descriptor(uint32_t id) const {
  // Scans load run after run of objects of one class.
  if (last_descriptor && last_descriptor->id == id) return last_descriptor;
  const dbClassDescriptor* d = descriptors_by_id.find(&id, sizeof id);
  if (d) last_descriptor = d;
  return d;
}

// ---- index entries ----

uint64_t dbDatabase::entry_location(const dbRootRecord& r, uint32_t id) const {
  return r.index_offset + 4 * uint64_t(id);
}

uint32_t dbDatabase::read_u32(uint64_t offset) {
  uint32_t v;
  pool.read(offset, &v, 4);
  return v;
}

void dbDatabase::write_u32(uint64_t offset, uint32_t value) {
  uint8_t* page = pool.get(offset - offset % dbPageSize, true);
  std::memcpy(page + offset % dbPageSize, &value, 4);
  pool.unpin(page);
}

const uint8_t* dbDatabase::page_in_place(uint64_t page) const {
  if (!modified)
    if (const uint8_t* p = pool.mapped(page)) return p;
  return pool.resident(page);
}

uint32_t dbDatabase::read_entry(const dbRootRecord& r, uint32_t id) {
  uint64_t at = entry_location(r, id);
  if (const uint8_t* page = page_in_place(at - at % dbPageSize)) {
    uint32_t e;
    std::memcpy(&e, page + at % dbPageSize, 4);
    return e;
  }
  return read_u32(at);
}

uint32_t dbDatabase::entry(uint32_t id) {
  const dbRootRecord& r = reading();
  if (id >= r.index_size) throw_error(dbErrBadData, bad_object);
  return read_entry(r, id);
}

uint32_t dbDatabase::committed_entry(uint32_t id) {
  if (id >= comm().index_size) throw_error(dbErrBadData, bad_object);
  return read_entry(comm(), id);
}

void dbDatabase::mark_index_page(uint32_t id) {
  uint32_t p = id / entries_per_page;
  uint64_t bit = uint64_t(1) << (p % 64);
  if (!(changed_pages[p / 64] & bit)) {
    changed_pages[p / 64] |= bit;
    changed_page_list.push_back(p);
  }
}

void dbDatabase::set_entry(uint32_t id, uint32_t value) {
  if (id >= work().index_size) throw_error(dbErrBadData, bad_object);
  mark_transaction();
  ++changes;
  mark_index_page(id);
  write_u32(entry_location(work(), id), value);
}

void dbDatabase::mark_transaction() {
  if (modified) return;
  modified = true;
  if (!hdr->dirty) {
    hdr->dirty = 1;
    write_header("Failed to write header to the file");
    pool.flush();
  }
}

void dbDatabase::write_header(const char* message) {
  if (file->write(0, header_page, dbPageSize) != 0) throw_error(dbErrIO, message);
}

bool dbDatabase::find_object(uint32_t id, bool committed_state, uint64_t* offset, uint32_t* size) {
  if (!valid_user_id(id, committed_state)) return false;
  const dbRootRecord& r = committed_state ? comm() : reading();
  uint32_t e = read_entry(r, id);
  if (e == 0 || (e & (dbPageObjectFlag | dbFreeFlag | 0x18))) return false;
  uint64_t off = e & ~uint32_t(31);
  if (off < dbPageSize || off + dbObjectHeaderSize > r.size) return false;
  uint32_t head[2];
  pool.read(off, head, sizeof head);
  if (head[1] < dbObjectHeaderSize || head[1] > max_object_size || off + head[1] > r.size) return false;
  *offset = off;
  *size = head[1];
  return true;
}

uint64_t dbDatabase::object_location(uint32_t id, uint32_t* size, bool committed_state) {
  uint64_t off = 0;
  if (!find_object(id, committed_state, &off, size)) throw_error(dbErrBadData, bad_object);
  return off;
}

uint64_t dbDatabase::page_location(uint32_t id, bool committed_state) {
  const dbRootRecord& r = committed_state ? comm() : work();
  bool bitmap = id >= dbBitmapId && id < r.bitmap_end;
  if (!bitmap && !valid_user_id(id, committed_state)) throw_error(dbErrBadData, bad_object);
  uint32_t e = committed_state ? committed_entry(id) : entry(id);
  if (!(e & dbPageObjectFlag) || (e & (dbFreeFlag | 0xFF8))) throw_error(dbErrBadData, bad_object);
  uint64_t off = e & ~uint32_t(dbPageSize - 1);
  if (off < dbPageSize || off + dbPageSize > r.size) throw_error(dbErrBadData, bad_object);
  return off;
}

// ---- handles ----

void dbDatabase::handle_object(dbGetHandle& h, uint64_t off, uint32_t size) {
  h.release();
  h.pool = &pool;
  if (off % dbPageSize + size <= dbPageSize) {
    const uint8_t* page = pool.get(off - off % dbPageSize, false);
    h.pinned = pool.is_frame(page) ? page : nullptr;
    h.bytes = page + off % dbPageSize;
  } else {
    h.copy.resize(size);
    pool.read(off, h.copy.data(), size);
    h.bytes = h.copy.data();
  }
  h.length = size;
}

void dbDatabase::put_handle(dbPutHandle& h, uint64_t off, uint32_t size) {
  h.release();
  h.pool = &pool;
  h.offset = off;
  if (off % dbPageSize + size <= dbPageSize) {
    uint8_t* page = pool.get(off - off % dbPageSize, true);
    h.pinned = page;
    h.bytes = page + off % dbPageSize;
  } else {
    h.copy.resize(size);
    pool.read(off, h.copy.data(), size);
    h.bytes = h.copy.data();
  }
  h.length = size;
}

void dbDatabase::get_object(dbGetHandle& h, uint32_t id) {
  h.release();
  if (!valid_user_id(id)) throw_error(dbErrBadData, bad_object);
  uint32_t e = entry(id);
  const dbRootRecord& r = reading();
  uint64_t off = e & ~uint32_t(31);
  if (e == 0 || (e & (dbPageObjectFlag | dbFreeFlag | 0x18)) || off < dbPageSize ||
      off + dbObjectHeaderSize > r.size)
    throw_error(dbErrBadData, bad_object);
  // The header and, most often, the whole object are on the one page pinned here (or read in
  // place from the view between transactions).
  const uint8_t* page = modified ? nullptr : pool.mapped(off - off % dbPageSize);
  if (!page) page = pool.get(off - off % dbPageSize, false);
  uint32_t size;
  std::memcpy(&size, page + off % dbPageSize + 4, 4);
  if (size < dbObjectHeaderSize || size > max_object_size || off + size > r.size) {
    pool.unpin(page);
    throw_error(dbErrBadData, bad_object);
  }
  h.pool = &pool;
  h.length = size;
  if (off % dbPageSize + size <= dbPageSize) {
    h.pinned = pool.is_frame(page) ? page : nullptr;
    h.bytes = page + off % dbPageSize;
    return;
  }
  pool.unpin(page);
  h.copy.resize(size);
  pool.read(off, h.copy.data(), size);
  h.bytes = h.copy.data();
}

void dbDatabase::prefetch_entry(uint32_t id) {
  if (!valid_user_id(id)) return;
  uint64_t at = entry_location(reading(), id);
  if (const uint8_t* page = page_in_place(at - at % dbPageSize)) __builtin_prefetch(page + at % dbPageSize);
}

bool dbDatabase::resident_entry(uint32_t id, uint32_t& e) {
  if (!valid_user_id(id)) return false;
  uint64_t at = entry_location(reading(), id);
  const uint8_t* index_page = page_in_place(at - at % dbPageSize);
  if (!index_page) return false;
  std::memcpy(&e, index_page + at % dbPageSize, 4);
  return true;
}

void dbDatabase::prefetch_object(uint32_t id) {
  uint32_t e;
  if (!resident_entry(id, e)) return;
  uint64_t off = e & ~uint32_t(31);
  if (e == 0 || (e & (dbPageObjectFlag | dbFreeFlag | 0x18)) || off < dbPageSize || off >= work().size) return;
  const uint8_t* page = page_in_place(off - off % dbPageSize);
  if (!page) return;
  // The header and the first fields; a small object often spans two cache lines.
  size_t in_page = size_t(off % dbPageSize);
  __builtin_prefetch(page + in_page);
  __builtin_prefetch(page + std::min<size_t>(in_page + 63, dbPageSize - 1));
}

void dbDatabase::prefetch_page(uint32_t id) {
  uint32_t e;
  if (!resident_entry(id, e)) return;
  uint64_t off = e & ~uint32_t(dbPageSize - 1);
  if (!(e & dbPageObjectFlag) || (e & (dbFreeFlag | 0xFF8)) || off < dbPageSize || off >= work().size) return;
  pool.read_ahead(off);
}

const uint8_t* dbDatabase::object_address(uint32_t id) {
  bool known = (id >= dbBitmapId && id < work().bitmap_end) || valid_user_id(id);
  if (known && (entry(id) & dbPageObjectFlag)) return pool.get(page_location(id), false);
  uint32_t size;
  uint64_t off = object_location(id, &size);
  if (off % dbPageSize + size > dbPageSize) throw_error(dbErrBadData, bad_object);
  return pool.get(off - off % dbPageSize, false) + off % dbPageSize;
}

void dbDatabase::get_page(dbGetHandle& h, uint32_t id, bool committed_state) {
  uint64_t off = page_location(id, committed_state);
  handle_object(h, off, dbPageSize);
}

// Moves an object or page of this transaction's committed state to new space.
void dbDatabase::shadow(uint32_t id, uint32_t size, uint64_t old_offset) {
  allocate(size, id);
  free_space_later(old_offset, size);
}

void dbDatabase::modify_object(dbPutHandle& h, uint32_t id) {
  uint32_t size;
  uint64_t off = object_location(id, &size);
  if (!(entry(id) & dbModifiedFlag)) {
    shadow(id, size, off);
    off = object_location(id, &size);
  }
  put_handle(h, off, size);
}

void dbDatabase::modify_page_object(dbPutHandle& h, uint32_t id) {
  uint64_t off = page_location(id);
  if (!(entry(id) & dbModifiedFlag)) {
    shadow(id, dbPageSize, off);
    off = page_location(id);
  }
  put_handle(h, off, dbPageSize);
}

uint32_t dbDatabase::new_page_object(dbPutHandle& h) {
  uint32_t id = allocate_oid();
  uint64_t off = allocate(dbPageSize);
  set_entry(id, uint32_t(off) | dbPageObjectFlag | dbModifiedFlag);
  put_handle(h, off, dbPageSize);
  std::memset(h.data(), 0, dbPageSize);
  return id;
}

void dbDatabase::free_page_object(uint32_t id) {
  uint64_t off = page_location(id);
  if (entry(id) & dbModifiedFlag)
    free_space(off, dbPageSize);
  else
    free_space_later(off, dbPageSize);
  free_oid(id);
}

// ---- ids ----

uint32_t dbDatabase::allocate_oid() {
  mark_transaction();
  dbRootRecord& w = work();
  if (w.free_list) {
    uint32_t id = w.free_list;
    if (!valid_user_id(id)) throw_error(dbErrBadData, bad_object);
    uint32_t e = entry(id);
    uint32_t next = e >> 3;
    if ((e & dbFlagsMask) != dbFreeFlag || (next && !valid_user_id(next)))
      throw_error(dbErrBadData, bad_object);
    w.free_list = next;
    set_entry(id, 0);
    return id;
  }
  uint32_t id = w.index_used;
  if (uint64_t(id) + 1 > w.index_size) {
    uint64_t capacity = uint64_t(w.index_size) * 2;
    if (capacity * 4 > 0x80000000u) throw_error(dbErrNoSpace, "Out of memory");
    uint64_t old_offset = w.index_offset, old_bytes = uint64_t(w.index_size) * 4;
    uint64_t off = allocate(uint32_t(capacity * 4));
    pool.copy(off, w.index_offset, uint64_t(w.index_used) * 4);
    w.index_offset = uint32_t(off);
    w.index_size = uint32_t(capacity);
    free_space(old_offset, uint32_t(old_bytes));
  }
  w.index_used = id + 1;
  working_ids = id + 1;
  set_entry(id, 0);
  return id;
}

void dbDatabase::free_oid(uint32_t id) {
  if (!valid_user_id(id)) throw_error(dbErrBadData, bad_object);
  dbRootRecord& w = work();
  set_entry(id, (w.free_list << 3) | dbFreeFlag);
  w.free_list = id;
}

void dbDatabase::free_object(uint32_t id) {
  if (!valid_user_id(id)) throw_error(dbErrBadData, bad_object);
  uint32_t e = entry(id);
  if (e == 0) {  // an id without an object: only the id goes
    free_oid(id);
    return;
  }
  uint32_t size;
  uint64_t off = object_location(id, &size);  // checks the size before anything is freed
  if (e & dbModifiedFlag)
    free_space(off, size);
  else
    free_space_later(off, size);
  free_oid(id);
}

void dbDatabase::set_root(uint32_t id) {
  if (id && !valid_user_id(id)) throw_error(dbErrBadData, bad_object);
  mark_transaction();
  ++changes;
  work().root_object = id;
}

uint32_t dbDatabase::get_root() const { return working().root_object; }

// ---- storing ----

uint32_t dbDatabase::store_class(const uint8_t* record, uint32_t size) {
  uint32_t id = allocate_oid();
  uint64_t off = allocate(size);
  set_entry(id, uint32_t(off) | dbModifiedFlag);
  pool.write(off, record, size);
  return id;
}

void dbDatabase::store_object(uint32_t id, const std::string& names, std::vector<uint8_t>& packed) {
  if (!valid_user_id(id)) throw_error(dbErrBadData, bad_object);
  uint32_t e = entry(id);
  if (e & (dbPageObjectFlag | dbFreeFlag)) throw_error(dbErrBadData, bad_object);
  if (packed.size() < dbObjectHeaderSize || packed.size() > max_object_size)
    throw_error(dbErrBadData, bad_object);
  uint32_t size = uint32_t(packed.size());
  uint32_t old_size = 0;
  uint64_t old_off = e ? object_location(id, &old_size) : 0;

  dbClassDescriptor* desc;
  if (dbClassDescriptor* found = descriptors_by_name.find(names.data(), names.size())) {
    desc = found;
  } else {
    std::vector<uint8_t> rec(12 + names.size());
    uint32_t word[3] = {dbDescriptorClass, uint32_t(rec.size()), work().class_descriptors};
    std::memcpy(rec.data(), word, 12);
    std::memcpy(rec.data() + 12, names.data(), names.size());
    uint32_t did = store_class(rec.data(), uint32_t(rec.size()));
    work().class_descriptors = did;
    add_descriptor(did, rec.data() + 12, uint32_t(names.size()));
    desc = descriptors_by_id.find(&did, sizeof did);
  }
  uint32_t head[2] = {desc->id, size};
  std::memcpy(packed.data(), head, sizeof head);

  uint64_t off;
  if (e == 0) {
    off = allocate(size);
    set_entry(id, uint32_t(off) | dbModifiedFlag);
  } else if (e & dbModifiedFlag) {
    if ((old_size + dbUnitSize - 1) / dbUnitSize == (size + dbUnitSize - 1) / dbUnitSize) {
      off = old_off;
    } else {
      off = allocate(size);
      free_space(old_off, old_size);
      set_entry(id, uint32_t(off) | dbModifiedFlag);
    }
  } else {
    off = allocate(size);
    free_space_later(old_off, old_size);
    set_entry(id, uint32_t(off) | dbModifiedFlag);
  }
  pool.write(off, packed.data(), size);
}

// ---- commit and close ----

void dbDatabase::commit() {
  std::lock_guard<std::recursive_mutex> lock(mutex);
  if (!opened) throw_error(dbErrNotOpened, "Database not opened");
  if (!modified && !failed) return;  // nothing to do, also on a read-only database
  begin_change();
  uint32_t c = comm().index_used, w = work().index_used;
  bool same_capacity = comm().index_size == work().index_size;

  // 1. A grown working index needs a shadow of its size; the old committed index goes (below,
  // with the other committed space).
  struct release {
    uint64_t offset;
    uint32_t size;
  };
  std::vector<release> old_index;
  if (comm().index_size < work().index_size) {
    uint64_t off = allocate(work().index_size * 4);
    work().shadow_index_offset = uint32_t(off);
    work().shadow_index_size = work().index_size;
    old_index.push_back({comm().index_offset, comm().index_size * 4});
  }

  // 2. Committed space that the transaction replaced or released returns to the working bitmap.
  // Every bitmap page those frees touch is made writable first, so no allocation can follow a
  // free of committed space before the switch.
  std::vector<release> releases;
  for (;;) {
    releases = old_index;
    uint64_t before = changes;
    std::vector<uint32_t> pages(changed_page_list);
    for (uint32_t p : pages) {
      uint32_t first = p * entries_per_page;
      if (first >= c) continue;
      uint32_t last = std::min(c, first + entries_per_page);
      for (uint32_t id = std::max(first, 1u); id < last; ++id) {
        uint32_t ce = committed_entry(id);
        if (ce == 0 || (ce & dbFreeFlag) || ce == entry(id)) continue;
        if (ce & dbPageObjectFlag) {
          uint64_t off = ce & ~uint32_t(dbPageSize - 1);
          if ((ce & 0xFF8) || off < dbPageSize || off + dbPageSize > comm().size) continue;
          releases.push_back({off, dbPageSize});
        } else {
          uint64_t off = ce & ~uint32_t(31);
          if ((ce & 0x18) || off < dbPageSize || off + dbObjectHeaderSize > comm().size) continue;
          uint32_t head[2];
          pool.read(off, head, sizeof head);
          // A damaged size frees nothing: the space stays allocated.
          if (head[1] < dbObjectHeaderSize || off + head[1] > comm().size) continue;
          releases.push_back({off, head[1]});
        }
      }
    }
    for (auto& r : releases) free_space_later(r.offset, r.size);
    if (changes == before) break;
  }
  flag_scope no_alloc(committing);  // until the end of the commit
  for (auto& r : releases) free_space(r.offset, r.size);

  // 3. The new-space flag is cleared in every changed page and every page of new ids.
  std::vector<uint32_t> pages(changed_page_list);
  if (w > c)
    for (uint32_t p = c / entries_per_page; p <= (w - 1) / entries_per_page; ++p)
      if (!(changed_pages[p / 64] & (uint64_t(1) << (p % 64)))) pages.push_back(p);
  for (uint32_t p : pages) {
    uint64_t first = uint64_t(p) * entries_per_page;
    if (first >= work().index_size) continue;
    uint32_t n = uint32_t(std::min<uint64_t>(entries_per_page, work().index_size - first));
    uint64_t off = work().index_offset + first * 4;
    uint32_t done = 0;
    while (done < n) {
      uint64_t at = off + uint64_t(done) * 4;
      uint8_t* page = pool.get(at - at % dbPageSize, true);
      uint32_t k = std::min<uint32_t>(n - done, uint32_t((dbPageSize - at % dbPageSize) / 4));
      uint8_t* q = page + at % dbPageSize;
      for (uint32_t i = 0; i < k; ++i) {
        uint32_t e;
        std::memcpy(&e, q + 4 * i, 4);
        e &= ~uint32_t(dbModifiedFlag);
        std::memcpy(q + 4 * i, &e, 4);
      }
      pool.unpin(page);
      done += k;
    }
  }

  // 4-7. Header (still naming the old state), every page, the switch, and a flush after each.
  write_header("Failed to write header");
  pool.flush();
  hdr->current_root = 1 - committed_root;
  write_header("Failed to flush changes to the disk");
  if (file->flush() != 0) throw_error(dbErrIO, "Failed to flush changes to the disk");

  // 8. The old committed record becomes the working record, a copy of the new committed state.
  committed_root = 1 - committed_root;
  dbRootRecord& nc = comm();
  dbRootRecord& nw = work();
  copy_state(nw, nc);
  if (same_capacity) {
    for (uint32_t p : changed_page_list)
      if (uint64_t(p + 1) * entries_per_page <= c)
        pool.copy(nw.index_offset + uint64_t(p) * dbPageSize, nc.index_offset + uint64_t(p) * dbPageSize,
                  dbPageSize);
    uint32_t pc = c / entries_per_page;
    bool pc_changed = changed_pages[pc / 64] & (uint64_t(1) << (pc % 64));
    if ((pc_changed || w != c) && w > pc * entries_per_page)
      pool.copy(nw.index_offset + uint64_t(pc) * dbPageSize, nc.index_offset + uint64_t(pc) * dbPageSize,
                uint64_t(w - pc * entries_per_page) * 4);
  } else {
    swap_indexes(nw, nc);
    pool.copy(nw.index_offset, nc.index_offset, uint64_t(w) * 4);
  }

  // 9.
  for (uint32_t p : changed_page_list) changed_pages[p / 64] = 0;
  changed_page_list.clear();
  committed_ids = w;
  modified = false;
  gc_done = false;
}

void dbDatabase::close() {
  std::lock_guard<std::recursive_mutex> lock(mutex);
  if (!opened) {
    report_error(dbErrNotOpened, "Database not opened");
    return;
  }
  try {
    if (!failed && writable) {
      if (modified) commit();
      if (hdr->dirty) {
        write_header("Failed to write header to the disk");
        pool.flush();
        hdr->dirty = 0;
        write_header("Failed to write header to the disk");
        if (file->flush() != 0) throw_error(dbErrIO, "Failed to write header to the disk");
      }
    }
  } catch (...) {
    // Reported already (a handler may throw its own error instead): the file keeps dirty set and
    // is recovered when opened next. Closing goes on, also when called by the destructor.
    failed = true;
  }
  descriptors.clear();
  descriptors_by_id.clear();
  descriptors_by_name.clear();
  last_descriptor = nullptr;
  opened = false;
  close_file();
}
