// tool::hash_table<K, V>: a fixed number of buckets mapping keys to the index of their value in an
// insertion-ordered value array. Text keys hash with the ELF hash.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "tool/array.h"
#include "tool/key_hash.h"
#include "tool/nocase_text.h"

namespace tool {

template <typename K, typename V>
class hash_table {
 public:
  // The bucket count never changes.
  explicit hash_table(size_t bucket_count = 32)
      : nbuckets(bucket_count ? bucket_count : 1), buckets(new array<item>[nbuckets]) {}
  hash_table(const hash_table&) = delete;
  hash_table& operator=(const hash_table&) = delete;
  virtual ~hash_table() = default;

  // Index of the key's value; -1 when absent and not creating. Creating appends a default value
  // and answers its index. Any key comparable with K and hashing like it can be looked up.
  template <typename Q = K>
  int get_index(const Q& key, bool create = false) {
    uint32_t h = hash_key(key);
    int i = lookup(key, h);
    if (i >= 0 || !create) return i;
    return add(h, key);
  }
  template <typename Q = K>
  int index_of(const Q& key) const {
    return lookup(key, hash_key(key));
  }
  template <typename Q = K>
  bool exists(const Q& key) const {
    return index_of(key) >= 0;
  }
  template <typename Q = K>
  const V* find(const Q& key) const {
    int i = index_of(key);
    return i < 0 ? nullptr : &values[size_t(i)];
  }
  template <typename Q = K>
  V* find(const Q& key) {
    int i = index_of(key);
    return i < 0 ? nullptr : &values[size_t(i)];
  }
  // The key's value, made (default) when absent.
  V& operator[](const K& key) { return values[size_t(get_index(key, true))]; }

  size_t size() const { return values.size(); }
  size_t bucket_count() const { return nbuckets; }
  // Values in insertion order; out of range reads the shared empty value.
  const V& value_at(int i) const { return values.at(i); }
  V& value_at(int i) { return values[size_t(i)]; }
  const array<V>& elements() const { return values; }
  // Keys in the order of their values.
  array<K> keys() const {
    array<K> r;
    r.size(ptrdiff_t(size()));
    for (size_t b = 0; b < nbuckets; ++b)
      for (const item& it : buckets[b]) r[size_t(it.index)] = it.key;
    return r;
  }

  // Find-or-add of a text key without regard to case: the ELF hash over the lower-cased units,
  // a case-blind comparison; a new entry keeps the spelling it was added with.
  template <typename Q = K>
  int find_nocase(const Q& key) {
    wchars k = nocase_detail::text_of(key);
    uint32_t h = nocase_hash(k);
    for (const item& it : bucket_of(h))
      if (it.hash == h && nocase_equal(nocase_detail::text_of(it.key), k)) return it.index;
    return add(h, key);
  }

  // Removes the value at index and its entry; entries of later values move down by one.
  bool remove(int index) {
    if (index < 0 || size_t(index) >= values.size()) return false;
    for (size_t b = 0; b < nbuckets; ++b) {
      array<item>& bucket = buckets[b];
      for (size_t i = 0; i < bucket.size();) {
        item& it = bucket[i];
        if (it.index == index) {
          bucket.remove(i);
          continue;
        }
        if (it.index > index) --it.index;
        ++i;
      }
    }
    values.remove(size_t(index));
    return true;
  }

  void clear() {
    for (size_t b = 0; b < nbuckets; ++b) buckets[b].clear();
    values.clear();
  }

 private:
  struct item {
    uint32_t hash = 0;
    K key{};
    int32_t index = 0;
  };

  array<item>& bucket_of(uint32_t h) const { return buckets[h % nbuckets]; }

  template <typename Q>
  int add(uint32_t h, const Q& key) {
    return append_linked(values, V(), [&](int index) { bucket_of(h).push(item{h, K(key), index}); });
  }

  template <typename Q>
  int lookup(const Q& key, uint32_t h) const {
    for (const item& it : bucket_of(h))
      if (it.hash == h && it.key == key) return it.index;
    return -1;
  }

  size_t nbuckets;
  std::unique_ptr<array<item>[]> buckets;
  array<V> values;
};

}  // namespace tool
