// html::box_shadow_params and html::box_shadow_cache: the key of a blurred shadow bitmap and the
// per-view table that keeps the bitmaps, dropped whole when it is full, so repaints and boxes of
// one size and shadow blur once.
#pragma once

#include <cstddef>
#include <cstdint>

#include "gool/shadow_bitmap.h"
#include "tool/handle.h"
#include "tool/hash_table.h"

namespace html {

struct box_shadow_params {
  int32_t inset = 0;  // 1 for an inset shadow
  int32_t x = 0, y = 0, blur = 0, spread = 0;
  uint32_t color = 0;     // BGRA pixel, alpha in the top byte
  int32_t radii[8] = {};  // (x, y) of top-left, top-right, bottom-right, bottom-left
  int32_t width = 0, height = 0;

  // Every field in record order, each mixed and folded into the running value.
  uint32_t hash() const;
  bool operator==(const box_shadow_params&) const = default;
};

class box_shadow_cache {
 public:
  static constexpr size_t max_bitmaps = 32;
  // Pixels the cached bitmaps may hold together.
  static constexpr int64_t max_pixels = int64_t(1) << 26;

  bool find(const box_shadow_params& key, tool::handle<gool::shadow_bitmap>& out) const;
  // The key's index in the value array; -1 when absent and not inserting. Inserting adds an
  // empty slot at the end.
  int index_of(const box_shadow_params& key, bool insert);
  // Stores a built bitmap; the whole cache is dropped first when it holds 32 bitmaps or the
  // bitmap would take it above the pixel budget.
  void store(const box_shadow_params& key, gool::shadow_bitmap* bitmap);
  void clear();

  size_t size() const { return table.size(); }
  int64_t pixels() const { return pixel_total; }
  // The budget in force; tests lower it.
  int64_t pixel_budget = max_pixels;
  // Largest bitmap (in pixels) a builder made for this view: a hook for inspection.
  int64_t largest_built = 0;
  void note_built(int64_t w, int64_t h) {
    if (w * h > largest_built) largest_built = w * h;
  }

 private:
  tool::hash_table<box_shadow_params, tool::handle<gool::shadow_bitmap>> table{32};
  int64_t pixel_total = 0;
};

}  // namespace html
