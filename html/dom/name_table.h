// html::name_table: case-insensitive interning of narrow names. Each name gets a dense number in
// order of first use and keeps the form it was first registered in; letters compare after ASCII
// lowering, other bytes as they are.
#pragma once

#include <cstddef>
#include <cstdint>

#include "tool/hash_table.h"
#include "tool/slice.h"
#include "tool/string.h"

namespace html {

class name_table {
 public:
  explicit name_table(size_t bucket_count = 256) : names(bucket_count) {}
  name_table(const name_table&) = delete;
  name_table& operator=(const name_table&) = delete;

  // The 1-based number of the name, which is added when absent.
  uint32_t find_or_insert(tool::chars name);
  // The 1-based number of the name, or 0 when it was never added.
  uint32_t find(tool::chars name) const;
  // The name with the 1-based number n as first registered; empty when there is none.
  tool::string name_of(uint32_t n) const;
  size_t size() const { return names.size(); }

 private:
  // Lower-cased name -> the name as first registered; the value index is the number - 1.
  tool::hash_table<tool::string, tool::string> names;
};

}  // namespace html
