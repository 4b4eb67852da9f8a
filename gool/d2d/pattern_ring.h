// d2d::pattern_ring: the surface's 512 most recent bitmap brushes, each keyed by image, the
// generation of its bitmap when made and the source rectangle; a circular buffer scanned newest
// first, whose entries of an image with a newer generation are cleared on the way.
#pragma once

#include <array>
#include <cstdint>

#include "gool/geom.h"
#include "gool/image.h"
#include "pal/gfx2d/brush.h"
#include "tool/handle.h"

namespace d2d {

class pattern_ring {
 public:
  static constexpr int size_limit = 512;

  struct entry {
    tool::handle<gool::image> image;
    int32_t version = 0;
    gool::rect source;
    tool::handle<pal::gfx2d::bitmap_brush> brush;
  };

  // The brush of the image's source part at its current generation, or null.
  pal::gfx2d::bitmap_brush* find(gool::image* img, gool::rect source) {
    for (int k = 0; k < count; ++k) {
      entry& e = slots[size_t((tail - 1 - k + size_limit) % size_limit)];
      if (e.image.ptr() != img) continue;
      if (int32_t(img->generation()) != e.version) {
        e = entry();
        continue;
      }
      if (e.source == source) return e.brush;
    }
    return nullptr;
  }

  // Stores at the tail, overwriting the oldest entry once the ring is full.
  void store(entry e) {
    slots[size_t(tail)] = std::move(e);
    tail = (tail + 1) % size_limit;
    if (full)
      head = (head + 1) % size_limit;
    else if (++count == size_limit)
      full = true;
  }

  void clear() {
    for (entry& e : slots) e = entry();
    head = tail = count = 0;
    full = false;
  }

  int entries() const { return count; }
  int oldest() const { return head; }
  const entry& at(int slot) const { return slots[size_t(slot)]; }

 private:
  std::array<entry, size_limit> slots;
  int head = 0, tail = 0, count = 0;
  bool full = false;
};

}  // namespace d2d
