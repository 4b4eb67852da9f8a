// dbBtree: B-tree indexes of 4096-byte pages mapping keys of one type to object ids, unique or
// not, and dbBtreeIterator, which walks a key range in either direction.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

class dbDatabase;

// Key types (the field type codes of the stored-field format).
enum : uint32_t {
  dbKeyObject = 0, dbKeyArray = 1, dbKeyIndex = 2,  // unsigned 32-bit ids
  dbKeyByte = 3,                                    // signed 8-bit
  dbKeyInteger = 4,                                 // signed 32-bit
  dbKeyDate = 5,                                    // signed 64-bit time value
  dbKeyFloat = 6,                                   // double; NaN above +inf, all NaNs equal
  dbKeyString = 7,                                  // 1 to 2040 bytes, bytewise
  dbKeyColor = 10,                                  // signed 32-bit
};

// The index object stored under an index id.
struct dbIndexObject {
  uint32_t class_word;  // 2
  uint32_t size;        // 28
  uint32_t root;        // root page id (0: empty)
  uint32_t height;      // 0 when empty, 1 when the root is a leaf
  uint32_t type;
  uint32_t reserved;
  uint32_t unique;
};
static_assert(sizeof(dbIndexObject) == 28);

// A key argument: bytes and their count (the fixed-size types read their size from the front).
struct dbKey {
  const void* data = nullptr;
  uint32_t size = 0;
};

class dbBtree {
 public:
  static constexpr uint32_t max_string_key = 2040;
  static constexpr uint32_t max_height = 32;

  // Bytes of a key of a fixed-size type; 0 for strings, and for unknown types.
  static uint32_t key_size(uint32_t type);
  static bool valid_type(uint32_t type);
  // Three-way comparison in the order of the key type.
  static int compare(uint32_t type, const uint8_t* a, uint32_t a_size, const uint8_t* b, uint32_t b_size);

  // The first structural fault of a B-tree page on its own, or null: more keys than fit, a string
  // key outside its page, keys out of order, or a page without keys where none can be empty: a root
  // never, a page of fixed-size keys never. A string page below the root may (two long keys do not
  // fit one inner page, so a split can leave one side with a child and no key, and a child under
  // such a page has no sibling to merge with).
  static const char* check_page(uint32_t type, const uint8_t* page, bool leaf, bool root);

  // A new empty index object; its id.
  static uint32_t create(dbDatabase& db, uint32_t type, bool unique);
  // Reads and checks an index object (error 4 when it is not one).
  static dbIndexObject read_index(dbDatabase& db, uint32_t index_id, bool committed_state = false);
  // Checks a key against the index: its type, and the size of a string key (error 4).
  static void check_key(dbDatabase& db, const dbIndexObject& index, uint32_t type, const dbKey& key);

  // False for a duplicate key in a unique index (the old id stays unless replace is set).
  static bool insert(dbDatabase& db, uint32_t index_id, uint32_t type, const dbKey& key, uint32_t oid,
                     bool replace);
  // Removes the key (with oid 0) or the (key, oid) pair; false when there is none.
  static bool remove(dbDatabase& db, uint32_t index_id, uint32_t type, const dbKey& key, uint32_t oid);
  // Frees every page; the index becomes empty.
  static void drop(dbDatabase& db, uint32_t index_id);
  // Drops the tree and frees the index object and its id.
  static void destroy(dbDatabase& db, uint32_t index_id);
  // Appends the ids of the keys from low to high, both inclusive; an absent bound is open.
  static void find(dbDatabase& db, uint32_t index_id, uint32_t type, const dbKey* low, const dbKey* high,
                   std::vector<uint32_t>& ids);
  // Calls visit for every id in the leaves of a committed tree (for the collector). A page that
  // fails check_page, or holds a key outside its parent's separators, throws error 4.
  static void mark(dbDatabase& db, uint32_t root, uint32_t type, uint32_t height,
                   const std::function<void(uint32_t)>& visit);
};

// A range walk. It keeps no page pinned between steps, re-reads and re-checks each page once the
// pool may have changed it, and ends quietly when the tree changed under it so that a position no
// longer exists.
class dbBtreeIterator {
 public:
  // Opens on a range; an absent bound is open. Throws error 4 for a key of the wrong type.
  void open(dbDatabase& db, uint32_t index_id, uint32_t type, const dbKey* low, bool low_inclusive,
            const dbKey* high, bool high_inclusive, bool ascending);
  // The id at the current position, then advances; 0 at the end.
  uint32_t next();
  dbDatabase* database() const { return db; }

 private:
  bool descend(uint32_t page, size_t level, bool first_time);
  bool advance();
  bool climb();
  bool beyond_far_bound();
  const uint8_t* current_leaf();
  template <typename Tree, typename View>
  bool beyond(const Tree& t, const View& v, int32_t pos) const;

  dbDatabase* db = nullptr;
  uint32_t height = 0, type = 0;
  uint32_t fixed_key_size = 0;  // bytes of a fixed-size key; 0 for strings
  std::vector<uint8_t> low, high;
  bool has_low = false, has_high = false;
  bool low_inclusive = true, high_inclusive = true, ascending = true;
  bool at_end = true;
  struct level {
    uint32_t page;
    int32_t pos;
  };
  std::vector<level> path;
  // The current leaf's frame, kept unpinned between steps and used again while the pool's
  // generation shows that nothing was changed, evicted or read since it was checked.
  const uint8_t* leaf_frame = nullptr;
  uint32_t leaf_page = 0;
  uint64_t leaf_generation = 0;
};
