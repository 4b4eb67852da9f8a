// tool::dictionary<K, V, N>: insertion-ordered key/value pairs. Up to five pairs are searched in
// order; from the sixth on, N hash buckets (lists of pair indices, newest first) find them. A
// dictionary filled at once with up to 16 distinct keys is searched in order until a pair is added.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "tool/array.h"
#include "tool/key_hash.h"

namespace tool {

template <typename K, typename V, size_t N = 11>
class dictionary {
  static_assert(N > 0);

 public:
  struct pair {
    K key{};
    V value{};
    bool operator==(const pair& o) const { return key == o.key && value == o.value; }
  };

  dictionary() = default;
  // A copy owns its own pairs.
  dictionary(const dictionary& o) { *this = o; }
  dictionary& operator=(const dictionary& o) {
    if (this == &o) return *this;
    array<pair> fresh;
    fresh.assign(o.pairs);
    clear();
    pairs = std::move(fresh);
    if (o.has_buckets()) index_all(size());  // on failure the pairs are still found, in order
    return *this;
  }
  ~dictionary() = default;

  size_t size() const { return pairs.size(); }
  bool is_empty() const { return pairs.size() == 0; }
  bool has_buckets() const { return index.size() != 0; }

  // Index of the pair whose key equals `key`, else -1; creating appends {key, default value}
  // and answers its index.
  template <typename Q = K>
  int get_index(const Q& key, bool create = false) {
    uint32_t h = hash_key(key);
    int i = lookup(key, h);
    if (i >= 0 || !create) return i;
    return append_pair(pair{K(key), V()}, h);
  }

  // Appends a pair without looking for an equal key (the positional arguments of a call all have
  // the undefined key) and answers its index.
  int push(const K& key, const V& value) { return append_pair(pair{key, value}, hash_key(key)); }
  // Appends {key, value} without looking for the key: for callers that know it is not there yet.
  void append_new(K&& key, V&& value) {
    uint32_t h = has_buckets() ? hash_key(key) : 0;  // without buckets the hash is not used
    append_pair(pair{std::move(key), std::move(value)}, h);
  }
  // As append_new, with the key's hash_key already at hand.
  void append_new(K&& key, V&& value, uint32_t hash) {
    append_pair(pair{std::move(key), std::move(value)}, hash);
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
    return i < 0 ? nullptr : &pairs[size_t(i)].value;
  }
  template <typename Q = K>
  V* find(const Q& key) {
    int i = index_of(key);
    return i < 0 ? nullptr : &pairs[size_t(i)].value;
  }
  // The key's value, made (default) when absent.
  V& operator[](const K& key) { return pairs[size_t(get_index(key, true))].value; }

  // Reading by index: out of range gives the shared empty pair.
  const pair& pair_at(int i) const { return pairs.at(i); }
  const K& key_at(int i) const { return pairs.at(i).key; }
  const V& value_at(int i) const { return pairs.at(i).value; }
  // Writing by index goes straight to the value; callers keep the index in range.
  V& value_at(int i) { return pairs[size_t(i)].value; }

  const pair* begin() const { return pairs.begin(); }
  const pair* end() const { return pairs.end(); }

  // On an empty dictionary: takes over n pairs of distinct keys whose bytes lie at `from` (the
  // caller forgets its copies without destroying them: for keys and values that are plain records),
  // with each key's hash_key in `hashes`. Up to 16 pairs need no buckets: distinct keys are found
  // alike by searching in order.
  void adopt_distinct(const void* from, size_t n, const uint32_t* hashes) {
    if (!n || !is_empty()) return;
    if (n > flat_distinct) index_from(hashes, n);  // first: a failure leaves the caller's pairs untouched
    // Pair by pair: a few fixed-size moves beat a string copy's start-up for maps this small.
    char* to = reinterpret_cast<char*>(pairs.append_moved(n));
    const char* source = static_cast<const char*>(from);
    for (size_t i = 0; i < n; ++i) std::memcpy(to + i * sizeof(pair), source + i * sizeof(pair), sizeof(pair));
  }

  // On an empty dictionary, prepares for n pairs: buckets when n reaches six.
  void reserve(size_t n) {
    if (!is_empty()) return;
    pairs.reserve(n);
    if (n > 5) index_all(n);
  }

  // Takes in every pair of `o` in order: a pair whose key reports itself undefined is appended
  // as a positional item, any other sets its key (replacing the value of a key already held).
  void assign(const dictionary& o) {
    if (this == &o) return;
    for (const pair& p : o) {
      if constexpr (requires(const K& k) { k.is_undefined(); }) {
        if (p.key.is_undefined()) {
          push(p.key, p.value);
          continue;
        }
      }
      (*this)[p.key] = p.value;
    }
  }

  // Removes every pair and the buckets: the dictionary searches in order again.
  void clear() {
    index.clear();
    if (pairs.size()) pairs.size(0);
  }

  // As clear(), for an owner that dismantles its pairs itself: when the pairs' block is held only
  // here, `drop(pairs, n)` gets them in place of their destructors (see array::clear_dropping).
  template <typename Drop>
  void clear_dropping(Drop&& drop) {
    index.clear();
    pairs.clear_dropping(drop);
  }

  // Removes the key's pair; later pairs move down by one.
  template <typename Q = K>
  bool remove(const Q& key) {
    int i = index_of(key);
    if (i < 0) return false;
    pairs.remove(size_t(i));
    if (has_buckets()) index_all(size());
    return true;
  }

  // Equal pair counts, and every key of a found in b with an equal value. A key that reports
  // itself undefined has no hash identity: it must sit at the same index in b with equal value.
  static bool equal(const dictionary& a, const dictionary& b) {
    size_t n = a.size();
    if (n != b.size()) return false;
    for (size_t i = 0; i < n; ++i) {
      const pair& p = a.pairs[i];
      if constexpr (requires(const K& k) { k.is_undefined(); }) {
        if (p.key.is_undefined()) {
          if (!(b.pairs[i] == p)) return false;
          continue;
        }
      }
      const V* v = b.find(p.key);
      if (!v || !(*v == p.value)) return false;
    }
    return true;
  }
  bool operator==(const dictionary& o) const { return equal(*this, o); }

  // Combines the key and value hashes of the pairs in order.
  uint32_t hash() const {
    uint32_t h = uint32_t(size());
    for (const pair& p : pairs) {
      uint32_t t = hash_key(p.key) + 0x9E378201u;
      uint32_t v = hash_key(p.value);
      h = v + ((t + h) << 6) + (t >> 2) + (h >> 2) + 0x3C6EF372u;
    }
    return h;
  }

 private:
  static constexpr size_t flat_distinct = 16;

  int append_pair(pair&& p, uint32_t h) {
    int at = int(pairs.size());
    pairs.push(std::move(p));
    try {
      if (has_buckets())
        enter(at, h);
      else if (pairs.size() > 5)
        index_all(size());
    } catch (...) {
      pairs.pop();
      throw;
    }
    return at;
  }

  template <typename Q>
  int lookup(const Q& key, uint32_t h) const {
    if (has_buckets()) {
      const int32_t* links = index.head();
      for (int32_t i = links[h % N]; i >= 0; i = links[N + size_t(i)])
        if (pairs[size_t(i)].key == key) return i;
      return -1;
    }
    for (size_t i = 0, n = pairs.size(); i < n; ++i)
      if (pairs[i].key == key) return int(i);
    return -1;
  }

  // Puts pair i at the head of its bucket's list.
  void enter(int32_t i, uint32_t h) {
    index.push(index[h % N]);
    index[h % N] = i;
  }

  // (Re)builds the buckets over every pair in index order, with links for `room` pairs; leaves the
  // dictionary as it was when an allocation fails.
  void index_all(size_t room) {
    size_t had = index.capacity() > N ? index.capacity() - N : 0;
    build_index(pairs.size(), room > had ? room : had,
                [this](size_t i) { return hash_key(pairs[i].key); });
  }

  // Builds the buckets of n pairs from their key hashes, with links for exactly n pairs.
  void index_from(const uint32_t* hashes, size_t n) {
    build_index(n, n, [hashes](size_t i) { return hashes[i]; });
  }

  // The buckets of the first n pairs, pair i hashing to hash_of(i), with links for `room` pairs.
  template <typename Hash>
  void build_index(size_t n, size_t room, Hash hash_of) {
    array<int32_t> fresh;
    fresh.reserve(N + room);
    fresh.size(ptrdiff_t(N + n));
    int32_t* links = fresh.head();
    for (size_t b = 0; b < N; ++b) links[b] = -1;
    for (size_t i = 0; i < n; ++i) {
      int32_t& head = links[hash_of(i) % N];
      links[N + i] = head;
      head = int32_t(i);
    }
    index = std::move(fresh);
  }

  array<pair> pairs;
  // The buckets, in one block: N list heads (pair indices, -1 for none), then per pair the next
  // pair index in its bucket (-1 ends). Empty while the pairs are searched in order.
  array<int32_t> index;
};

}  // namespace tool
