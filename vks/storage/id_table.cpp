// The id table: the 32-bit id hash, lookups and removals that keep the value array dense.
#include "vks/storage/id_table.h"

namespace vks {

uint32_t id_table::hash(uint32_t k) {
  uint32_t h = k * 0xFFFFu;
  h = ((~h >> 5) ^ ~h) * 9u;
  h ^= h >> 13;
  h += ~(h << 9);
  h ^= h >> 17;
  return h;
}

value id_table::find(uint32_t id) const {
  uint32_t h = hash(id);
  for (const item& it : slots[h % slots.size()])
    if (it.hash == h && it.id == id) return values[size_t(it.index)];
  return 0;
}

void id_table::put(uint32_t id, value v) {
  uint32_t h = hash(id);
  auto& bucket = slots[h % slots.size()];
  for (item& it : bucket)
    if (it.hash == h && it.id == id) {
      values[size_t(it.index)] = v;
      return;
    }
  bucket.push_back(item{h, id, int32_t(values.size())});
  values.push_back(v);
  if (values.size() > 2 * slots.size()) grow();
}

// Doubles the buckets, so chains stay short however small the table was made.
void id_table::grow() {
  std::vector<std::vector<item>> wider(slots.size() * 2);
  for (auto& bucket : slots)
    for (const item& it : bucket) wider[it.hash % wider.size()].push_back(it);
  slots = std::move(wider);
}

void id_table::remove(uint32_t id) {
  uint32_t h = hash(id);
  auto& bucket = slots[h % slots.size()];
  for (size_t i = 0; i < bucket.size(); ++i) {
    if (bucket[i].hash != h || bucket[i].id != id) continue;
    int32_t index = bucket[i].index;
    bucket.erase(bucket.begin() + long(i));
    values.erase(values.begin() + index);
    for (auto& b : slots)
      for (item& it : b)
        if (it.index > index) --it.index;
    return;
  }
}

void id_table::clear() {
  for (auto& b : slots) b.clear();
  values.clear();
}

}  // namespace vks
