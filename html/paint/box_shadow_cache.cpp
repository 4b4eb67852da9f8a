// The shadow key hash and the per-view shadow bitmap cache.
#include "html/paint/box_shadow_cache.h"

#include "html/view/view.h"
#include "tool/int_mix.h"

namespace html {

namespace {
uint32_t mix(uint32_t x) { return tool::int_mix(x); }
uint32_t fold(uint32_t h, uint32_t field) { return h / 4 + mix(field) + h * 64 + 0x9E3779B9u; }
}  // namespace

uint32_t box_shadow_params::hash() const {
  uint32_t h = 13;
  h = fold(h, inset ? 1u : 0u);
  h = fold(h, uint32_t(x));
  h = fold(h, uint32_t(y));
  h = fold(h, uint32_t(blur));
  h = fold(h, uint32_t(spread));
  h = fold(h, color);
  for (int32_t r : radii) h = fold(h, uint32_t(r));
  h = fold(h, uint32_t(width));
  h = fold(h, uint32_t(height));
  return h;
}

bool box_shadow_cache::find(const box_shadow_params& key, tool::handle<gool::shadow_bitmap>& out) const {
  const tool::handle<gool::shadow_bitmap>* v = table.find(key);
  if (!v || v->is_null()) return false;
  out = *v;
  return true;
}

int box_shadow_cache::index_of(const box_shadow_params& key, bool insert) {
  return table.get_index(key, insert);
}

void box_shadow_cache::store(const box_shadow_params& key, gool::shadow_bitmap* bitmap) {
  int64_t px = bitmap ? int64_t(bitmap->size().x) * bitmap->size().y : 0;
  if (table.size() >= max_bitmaps || pixel_total + px > pixel_budget) clear();
  int i = table.get_index(key, true);
  tool::handle<gool::shadow_bitmap>& slot = table.value_at(i);
  if (slot) pixel_total -= int64_t(slot->size().x) * slot->size().y;
  slot = bitmap;
  pixel_total += px;
}

void box_shadow_cache::clear() {
  table.clear();
  pixel_total = 0;
}

box_shadow_cache& view::shadow_cache() {
  if (!shadow_cache_) shadow_cache_ = std::make_unique<box_shadow_cache>();
  return *shadow_cache_;
}

}  // namespace html
