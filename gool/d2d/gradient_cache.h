// d2d::gradient_cache: device gradient brushes by gool brush value — 32 buckets keyed by the
// brush's hash and equality, values in insertion order. A creation that failed stays as an empty
// slot (looked up again, it draws nothing again). Past 512 values the oldest is evicted.
#pragma once

#include <cstdint>
#include <vector>

#include "gool/brush.h"
#include "pal/gfx2d/brush.h"
#include "tool/handle.h"

namespace d2d {

template <typename B>
class gradient_cache {
 public:
  static constexpr size_t bucket_count = 32;
  static constexpr size_t capacity = 512;

  // The slot of an equal brush, or -1.
  int find(const B& b) const {
    const uint32_t h = b.hash();
    for (const entry& e : buckets[h % bucket_count])
      if (e.hash == h && e.key.equals(b)) return e.index;
    return -1;
  }

  // The cached device brush; `make` builds it (null on failure) when the brush is new.
  template <typename Make>
  pal::gfx2d::brush* lookup(const B& b, Make make) {
    int i = find(b);
    if (i >= 0) return values[size_t(i)];
    i = int(values.size());
    values.emplace_back();
    entry e{b.hash(), B(b), i};
    // The stops are copied: the caller's array is shared and written in place.
    e.key.stops = tool::array<gool::color_stop>(b.stops.head(), b.stops.size());
    buckets[e.hash % bucket_count].push_back(std::move(e));
    values[size_t(i)] = make(b);
    if (!values[size_t(i)]) return nullptr;
    if (values.size() > capacity) {
      evict_oldest();
      i = find(b);
    }
    return i >= 0 ? values[size_t(i)].ptr() : nullptr;
  }

  size_t size() const { return values.size(); }
  void clear() {
    for (auto& bucket : buckets) bucket.clear();
    values.clear();
  }

 private:
  struct entry {
    uint32_t hash;
    B key;
    int index;
  };

  void evict_oldest() {
    for (auto& bucket : buckets) {
      for (size_t k = 0; k < bucket.size();) {
        if (bucket[k].index == 0) {
          bucket.erase(bucket.begin() + ptrdiff_t(k));
          continue;
        }
        --bucket[k].index;
        ++k;
      }
    }
    values.erase(values.begin());
  }

  std::vector<entry> buckets[bucket_count];
  std::vector<tool::handle<pal::gfx2d::brush>> values;
};

}  // namespace d2d
