// The table from object ids to the script values a Storage has handed out: hash buckets of
// {hash, id, index} items over an array of values in insertion order. The buckets double when
// the table holds twice as many ids.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "vks/runtime/value.h"

namespace vks {

class id_table {
 public:
  explicit id_table(uint32_t buckets = 1024) : slots(buckets) {}
  static uint32_t hash(uint32_t id);
  // The value for the id, or 0.
  value find(uint32_t id) const;
  // Enters or replaces the value of an id.
  void put(uint32_t id, value v);
  // Takes the id's value out; the later values move down by one.
  void remove(uint32_t id);
  void clear();
  bool empty() const { return values.empty(); }
  const std::vector<value>& items() const { return values; }
  std::vector<value>& items() { return values; }

 private:
  void grow();
  struct item {
    uint32_t hash;
    uint32_t id;
    int32_t index;
  };
  std::vector<std::vector<item>> slots;
  std::vector<value> values;
};

}  // namespace vks
