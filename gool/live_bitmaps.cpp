// The process-wide ring of live bitmaps, guarded by the pixel lock.
#include "gool/live_bitmaps.h"

#include "gool/bitmap.h"
#include "gool/pixel_lock.h"

namespace gool {

namespace {
// Never destroyed: bitmaps held by other globals may unlink themselves at exit.
tool::l2elem<bitmap>& ring_head() {
  static auto* head = new tool::l2elem<bitmap>();
  return *head;
}
}  // namespace

void link_live_bitmap(bitmap* b) {
  tool::critical_section::lock guard(pixel_lock());
  b->link_after(ring_head().prev_link());
}

void unlink_live_bitmap(bitmap* b) {
  tool::critical_section::lock guard(pixel_lock());
  b->unlink();
}

size_t live_bitmap_count() {
  tool::critical_section::lock guard(pixel_lock());
  size_t n = 0;
  auto& head = ring_head();
  for (auto* e = head.next_link(); e != &head; e = e->next_link()) ++n;
  return n;
}

void drop_bitmap_caches() {
  tool::critical_section::lock guard(pixel_lock());
  auto& head = ring_head();
  // A bitmap on the ring is not yet destroying itself (its destructor unlinks it under this lock
  // before anything else); the call is not virtual, so no vtable in change is read.
  for (auto* e = head.next_link(); e != &head; e = e->next_link()) e->item()->bitmap::drop_caches();
}

}  // namespace gool
