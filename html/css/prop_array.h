// html::prop_array: named values keyed by name atom (style variables, custom properties), in the
// order they were first set, with a hash word that every change clears.
#pragma once

#include <cstdint>

#include "tool/array.h"
#include "tool/value.h"

namespace html {

class prop_array {
 public:
  struct entry {
    uint32_t id = 0;
    tool::value val;
    bool operator==(const entry& o) const { return id == o.id && val == o.val; }
  };

  // Stores the value under the id (0xFFFFFFFE and 0xFFFFFFFF count as 0); false when an equal
  // value is already there.
  bool set(uint32_t id, const tool::value& v) {
    if (id >= 0xFFFFFFFEu) id = 0;
    for (entry& e : entries) {
      if (e.id != id) continue;
      if (e.val == v) return false;
      e.val = v;
      hash_word = 0;
      return true;
    }
    entries.push(entry{id, v});
    hash_word = 0;
    return true;
  }
  // The value of the id, or null when absent.
  const tool::value* get(uint32_t id) const {
    if (id >= 0xFFFFFFFEu) id = 0;
    for (const entry& e : entries)
      if (e.id == id) return &e.val;
    return nullptr;
  }
  size_t size() const { return entries.size(); }
  bool is_empty() const { return entries.size() == 0; }
  void clear() {
    entries.clear();
    hash_word = 0;
  }

  tool::array<entry> entries;
  uint32_t hash_word = 0;
};

}  // namespace html
