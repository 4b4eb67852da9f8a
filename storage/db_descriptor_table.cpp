// dbDescriptorTable: chained buckets over the shift-and-xor hash of the key bytes.
#include "storage/db_descriptor_table.h"

#include <cstring>

uint32_t dbDescriptorTable::hash(const void* key, size_t size) {
  const uint8_t* p = static_cast<const uint8_t*>(key);
  uint32_t h = 0;
  for (size_t i = 0; i < size; ++i) h = (h << 2) ^ p[i];
  return h % buckets;
}

void dbDescriptorTable::add(const void* key, size_t size, dbClassDescriptor* d) {
  auto& chain = chains[hash(key, size)];
  for (entry& e : chain)
    if (e.key.size() == size && std::memcmp(e.key.data(), key, size) == 0) {
      e.descriptor = d;
      return;
    }
  chain.push_back(entry{std::string(static_cast<const char*>(key), size), d});
}

dbClassDescriptor* dbDescriptorTable::find(const void* key, size_t size) const {
  for (const entry& e : chains[hash(key, size)])
    if (e.key.size() == size && std::memcmp(e.key.data(), key, size) == 0) return e.descriptor;
  return nullptr;
}

void dbDescriptorTable::clear() {
  for (auto& chain : chains) chain.clear();
}
