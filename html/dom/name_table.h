// html::name_table: case-insensitive interning of narrow names. Each name gets a dense 1-based
// number in order of first use and keeps the form it was first registered in; ASCII letters
// compare lowered, other bytes as they are. Names are found through an open-addressed hash index
// whose hash is keyed per table at random, so that no document can pick names that collide; the
// numbers stay distinct at any count memory holds.
#pragma once

#include <cstddef>
#include <cstdint>

#include "tool/array.h"
#include "tool/slice.h"
#include "tool/string.h"

namespace html {

class name_table {
 public:
  // Room for `expected` names is made up front.
  explicit name_table(size_t expected = 0);
  name_table(const name_table&) = delete;
  name_table& operator=(const name_table&) = delete;

  // The 1-based number of the name (up to its first NUL), which is added when absent; 0 only when
  // the table cannot grow.
  uint32_t find_or_insert(tool::chars name);
  // The 1-based number of the name, or 0 when it was never added.
  uint32_t find(tool::chars name) const;
  // The name with the 1-based number n as first registered; empty when there is none.
  tool::string name_of(uint32_t n) const { return tool::string(view_of(n)); }
  // The same characters in the table's own store, valid until the next name is added.
  tool::chars view_of(uint32_t n) const;
  size_t size() const { return ends.size(); }

 private:
  struct slot {
    uint32_t number;  // 0: empty
    uint32_t hash;
  };
  uint32_t hash_of(tool::chars name) const;
  // The slot holding the name, or the empty slot where it would go.
  size_t probe(tool::chars name, uint32_t hash) const;
  // Doubles the index; false when that cannot be allocated (the index stays as it was).
  bool grow();

  uint64_t key;               // the hash's random base
  tool::array<char> pool;     // the names as first registered, back to back
  tool::array<uint64_t> ends; // name n ends at ends[n - 1] in the pool
  tool::array<slot> slots;    // a power of two in size, at most half full
};

}  // namespace html
