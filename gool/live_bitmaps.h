// The list of live bitmaps: every bitmap links itself in at construction and out at destruction,
// from any thread, under the pixel lock; dropping every bitmap's device caches walks it under the
// same lock.
#pragma once

#include <cstddef>

namespace gool {

class bitmap;

void link_live_bitmap(bitmap* b);
void unlink_live_bitmap(bitmap* b);
size_t live_bitmap_count();
// Calls drop_caches on every live bitmap, from the first to the list head.
void drop_bitmap_caches();

}  // namespace gool
