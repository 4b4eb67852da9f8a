// dbDescriptorTable: class descriptors found by their key bytes (the name bytes, or the 4 bytes
// of the id in memory order) in 1013 buckets; a key hashes as h = (h << 2) xor byte over its
// bytes from 0, taken modulo 1013 as an unsigned number.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct dbClassDescriptor;

class dbDescriptorTable {
 public:
  static constexpr uint32_t buckets = 1013;
  static uint32_t hash(const void* key, size_t size);

  // Adds the descriptor under the key, replacing one already there under the same key.
  void add(const void* key, size_t size, dbClassDescriptor* d);
  dbClassDescriptor* find(const void* key, size_t size) const;
  void clear();

 private:
  struct entry {
    std::string key;
    dbClassDescriptor* descriptor;
  };
  std::array<std::vector<entry>, buckets> chains;
};
