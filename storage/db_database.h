// dbDatabase: the object store in one database file. Objects live by 32-bit id; an object index
// maps ids to file offsets; space comes from a bitmap of 32-byte units. Every change of a
// transaction is shadowed (written to new space), and a commit switches the header's current root
// record, so a crash leaves the file at its last committed state.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "storage/db_descriptor_table.h"
#include "storage/db_exception.h"
#include "storage/db_file.h"
#include "storage/db_page_pool.h"

// One of the two root records of the header (all fields little-endian u32).
struct dbRootRecord {
  uint32_t size;                 // bytes of the file in use
  uint32_t index_offset;         // this state's object index
  uint32_t shadow_index_offset;  // the other copy of the index
  uint32_t index_size;           // capacity in entries
  uint32_t shadow_index_size;
  uint32_t index_used;           // ids handed out so far
  uint32_t free_list;            // first freed id (0: none)
  uint32_t bitmap_end;           // id after the last bitmap page
  uint32_t root_object;
  uint32_t class_descriptors;    // newest class descriptor (0: none)
};

// The header page's data (the page is written whole).
struct dbHeader {
  int32_t current_root;  // the root record of the last committed state
  uint32_t dirty;        // 1 while changes were made since the last clean close
  uint32_t initialized;  // 1 once the file was initialised completely
  dbRootRecord root[2];
};
static_assert(sizeof(dbRootRecord) == 40 && sizeof(dbHeader) == 92);

// Index entry flags and reserved ids.
enum : uint32_t {
  dbPageObjectFlag = 1,  // a whole page without object header
  dbModifiedFlag = 2,    // space of the current transaction (working index only)
  dbFreeFlag = 4,        // a freed id: (next << 3) | 4
  dbFlagsMask = 7,
};
enum : uint32_t {
  dbDescriptorClass = 1,
  dbIndexClass = 2,
  dbBitmapId = 3,
  dbBitmapPages = 4096,
  dbFirstUserId = dbBitmapId + dbBitmapPages,  // 4099
  dbUnitSize = 32,
  dbUnitsPerBitmapPage = dbPageSize * 8,       // 32768 units, 1 MB of file
  dbObjectHeaderSize = 8,
};

// A class descriptor loaded in memory: its id and name bytes split into the class name and the
// field names.
struct dbClassDescriptor {
  uint32_t id = 0;
  std::string names;  // the stored name bytes, NUL-terminated strings
  std::vector<uint32_t> fields;  // offsets in names: [0] the class name, then the field names
  const char* class_name() const { return names.c_str(); }
  const char* field(size_t i) const { return i + 1 < fields.size() ? names.c_str() + fields[i + 1] : nullptr; }
  size_t field_count() const { return fields.empty() ? 0 : fields.size() - 1; }
};

// A read handle on an object's bytes: a pinned pool page when the object lies in one page, else a
// private copy.
class dbGetHandle {
 public:
  dbGetHandle() = default;
  ~dbGetHandle() { release(); }
  dbGetHandle(const dbGetHandle&) = delete;
  dbGetHandle& operator=(const dbGetHandle&) = delete;
  const uint8_t* data() const { return bytes; }
  uint32_t size() const { return length; }
  // True while the bytes are a pinned frame of the pool: releasing them then changes the pool.
  bool holds_pin() const { return pinned != nullptr; }
  // Inline for bytes in the view, the handle of nearly every read between transactions.
  void release() {
    if (pinned || !copy.empty()) drop();
    bytes = nullptr;
    length = 0;
  }

 private:
  friend class dbDatabase;
  void drop();  // unpins the frame and frees the copy
  dbPagePool* pool = nullptr;
  const uint8_t* pinned = nullptr;  // null for bytes in the file's view, which need no pin
  std::vector<uint8_t> copy;
  const uint8_t* bytes = nullptr;
  uint32_t length = 0;
};

// A write handle: as a read handle, with the pages pinned dirty; a private copy is written back on
// release().
class dbPutHandle {
 public:
  dbPutHandle() = default;
  ~dbPutHandle();  // unpins without writing back (only an unwinding error leaves it held)
  dbPutHandle(const dbPutHandle&) = delete;
  dbPutHandle& operator=(const dbPutHandle&) = delete;
  uint8_t* data() { return bytes; }
  uint32_t size() const { return length; }
  void release();

 private:
  friend class dbDatabase;
  dbPagePool* pool = nullptr;
  uint8_t* pinned = nullptr;
  std::vector<uint8_t> copy;
  uint8_t* bytes = nullptr;
  uint32_t length = 0;
  uint64_t offset = 0;
};

class dbDatabase {
 public:
  using error_handler = std::function<void(int code, const char* message)>;

  dbDatabase(bool writable, size_t pool_pages = 1024, error_handler handler = {});
  ~dbDatabase();
  dbDatabase(const dbDatabase&) = delete;
  dbDatabase& operator=(const dbDatabase&) = delete;

  // Opens or creates the database at a UTF-8 path ("@file" names a segment configuration).
  bool open(const char* path);
  // Opens over a file object that is already open (taking it).
  bool open(std::unique_ptr<dbFile> file);
  // Commits a pending transaction, marks the file clean and closes it. After a failure that
  // refuses changes, closes without committing and leaves the file to be recovered.
  void close();
  void commit();

  bool is_open() const { return opened; }
  bool is_writable() const { return writable; }
  // True once a failure inside a change or a commit refuses every later change.
  bool has_failed() const { return failed; }
  bool in_transaction() const { return modified; }

  // Ids.
  uint32_t allocate_oid();
  void free_oid(uint32_t id);
  // Frees an object and its id (its space now when it belongs to this transaction, else at
  // commit). Entry 0 frees only the id.
  void free_object(uint32_t id);

  // Object access. Errors in ids, entries and sizes throw error 4.
  void get_object(dbGetHandle& h, uint32_t id);
  void modify_object(dbPutHandle& h, uint32_t id);
  // Hints that a scan will soon load the object id: starts moving its index entry into the CPU
  // cache (early) or, when the entry's page is in the pool, the object's first bytes (late). Reads
  // no file, pins nothing and reports nothing; a bad id or entry is left to get_object.
  void prefetch_entry(uint32_t id);
  void prefetch_object(uint32_t id);
  // The object's index entry when its index page is resident (no read is started for it).
  bool resident_entry(uint32_t id, uint32_t& e);
  // Hints that a scan will soon read the page object id: asks the system to bring its page of the
  // file in (read-ahead through the view). Reads no file, pins nothing and reports nothing.
  void prefetch_page(uint32_t id);
  // Pins the page that holds a page object, or an object lying inside one page, and returns the
  // object's first byte; the caller unpins it with page_pool().unpin. A clean page read from the
  // file's view takes no pin (its address stays valid until close). Error 4 for any other id.
  const uint8_t* object_address(uint32_t id);
  // Page objects (bitmap and B-tree pages).
  void get_page(dbGetHandle& h, uint32_t id, bool committed_state = false);
  // A read handle on the bytes at a location already checked.
  void handle_object(dbGetHandle& h, uint64_t offset, uint32_t size);
  void modify_page_object(dbPutHandle& h, uint32_t id);
  // A new page object under a new id, zero-filled and pinned for writing.
  uint32_t new_page_object(dbPutHandle& h);
  void free_page_object(uint32_t id);

  // Stores packed bytes (the first 8 left for the header) as the object id of the class whose
  // name bytes are given (class name, then field names, each NUL-terminated).
  void store_object(uint32_t id, const std::string& names, std::vector<uint8_t>& packed);
  // Stores a ready-made record (descriptor or index object) under a new id.
  uint32_t store_class(const uint8_t* record, uint32_t size);

  // Space.
  uint64_t allocate(uint32_t size, uint32_t id = 0);
  void free_space(uint64_t offset, uint32_t size);
  void free_space_later(uint64_t offset, uint32_t size);

  void collect_garbage();

  void set_root(uint32_t id);
  uint32_t get_root() const;
  const dbClassDescriptor* find_descriptor(uint32_t id) const;

  void report_error(int code, const char* message);
  [[noreturn]] void throw_error(int code, const char* message);
  // Throws unless the database is open, writable and has not failed.
  void begin_change();
  // Called by the call layer when an exception left a change half done.
  void set_failed() { failed = true; }
  // Counts every change; the call layer compares it to tell a check before any change.
  uint64_t change_count() const { return changes; }
  // The code of the last error reported.
  int last_error() const { return last_code; }

  // State read by the integrity checker, the B-tree and tests.
  const dbHeader& header() const { return *hdr; }
  const dbRootRecord& working() const { return hdr->root[1 - committed_root]; }
  const dbRootRecord& committed() const { return hdr->root[committed_root]; }
  uint32_t entry(uint32_t id);            // working index
  uint32_t committed_entry(uint32_t id);  // committed index
  // Checks that id names a stored object (not entry 0, not a page, not free) and reads its
  // offset and size, bounded by the working or the committed state. Throws error 4.
  uint64_t object_location(uint32_t id, uint32_t* size, bool committed_state = false);
  // As object_location, but answers false for a bad object instead of reporting it.
  bool find_object(uint32_t id, bool committed_state, uint64_t* offset, uint32_t* size);
  uint64_t page_location(uint32_t id, bool committed_state = false);
  bool valid_user_id(uint32_t id, bool committed_state = false) const {
    const dbRootRecord& r = committed_state ? committed() : working();
    return id >= dbFirstUserId && id < r.index_used && id < r.index_size;
  }
  dbPagePool& page_pool() { return pool; }

  std::recursive_mutex mutex;
  // Objects larger than this are refused as damaged (the store never writes one).
  uint32_t max_object_size = 0x7FFFFFFF;

 private:
  friend struct dbCommitter;
  dbRootRecord& work() { return hdr->root[1 - committed_root]; }
  // The record reads go through: during a transaction the working one, between transactions the
  // committed one (the same entries, all in the file; the working copy's pages may still wait in
  // the pool as dirty frames).
  const dbRootRecord& reading() const { return modified ? working() : committed(); }
  dbRootRecord& comm() { return hdr->root[committed_root]; }

  bool open_file(std::unique_ptr<dbFile> f);
  const char* initialize();
  const char* check_header(bool* valid);
  bool working_mirrors_committed() const;
  void rebuild_working();
  const char* load_descriptors();
  void add_descriptor(uint32_t id, const uint8_t* name_bytes, uint32_t length);
  void write_header(const char* message);
  void close_file();

  void mark_transaction();
  void set_entry(uint32_t id, uint32_t value);
  void mark_index_page(uint32_t id);
  uint64_t entry_location(const dbRootRecord& r, uint32_t id) const;
  // A page read in place, without a pin or a read: between transactions from the view (the head
  // of db_database.cpp says why), else what the pool holds (dbPagePool::resident); null when not.
  const uint8_t* page_in_place(uint64_t page) const;
  uint32_t read_entry(const dbRootRecord& r, uint32_t id);
  uint32_t read_u32(uint64_t offset);
  void write_u32(uint64_t offset, uint32_t value);
  void shadow(uint32_t id, uint32_t size, uint64_t old_offset);
  void put_handle(dbPutHandle& h, uint64_t offset, uint32_t size);

  // Allocator.
  struct rover {
    uint32_t page = 0;  // bitmap page number (id - 3)
    uint32_t byte = 0;
  };
  struct scan_result {
    bool found = false;
    uint64_t unit = 0;       // first unit of the hole
    uint64_t tail_run = 0;   // free units carried at the end of the last page scanned
  };
  scan_result scan_bitmap(uint64_t units, bool page_request, uint32_t from_page, uint32_t from_byte,
                          uint32_t end_page);
  bool reserved(uint64_t offset, uint64_t size) const;
  void set_bits(uint64_t first_unit, uint64_t units, bool value);
  uint64_t extend_bitmap(uint64_t size, uint64_t units, bool page_request, uint64_t tail_run);
  void extend_file(uint64_t end);
  void move_object(uint32_t id, uint64_t offset, uint64_t size);
  void mark_reached(uint32_t id, std::vector<uint64_t>& reached, std::vector<uint64_t>& scanned);

  bool writable;
  uint32_t extension_quantum = 0x80000;
  uint32_t initial_index_size = 10240;
  dbHeader* hdr;
  uint8_t* header_page;
  std::vector<uint64_t> changed_pages;      // one bit per index page
  std::vector<uint32_t> changed_page_list;  // the set bits, in the order they were set
  bool modified = false;
  int committed_root = 0;
  uint64_t file_size_granularity = 0;
  rover small_rover, page_rover;
  std::vector<std::pair<uint64_t, uint64_t>> reservations;  // offset, size
  uint32_t committed_ids = 0, working_ids = 0;
  std::unique_ptr<dbFile> file;
  dbPagePool pool;
  std::vector<int32_t> hole_bound;  // per bitmap page: every free run is shorter, in units
  bool opened = false;
  bool failed = false;
  bool committing = false;  // committed space is being freed: no allocation may follow
  uint64_t changes = 0;
  int last_code = 0;
  std::vector<std::unique_ptr<dbClassDescriptor>> descriptors;  // loaded and stored ones
  dbDescriptorTable descriptors_by_id, descriptors_by_name;
  mutable const dbClassDescriptor* last_descriptor = nullptr;  // the last one found by id
  uint64_t gc_threshold = 0;
  uint64_t allocated_since_gc = 0;
  bool gc_done = false;
  error_handler on_error;
};
