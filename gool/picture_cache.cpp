// The decoded-picture cache: one list of cached bitmaps from least to most recently used and the
// bytes their pixels hold, both under the pixel lock. Giving pixels back drops the bitmap's device
// copies too; decoding again goes through the same readers, so the pixels come back as they were.
#include "gool/picture_cache.h"

#include <atomic>

#include "gool/bitmap.h"
#include "gool/pixel_lock.h"
#include "tool/debug_output.h"

namespace gool {

namespace {
std::atomic<uint64_t> budget{default_picture_budget};
// The two most recently used pictures keep their pixels whatever the budget: a caller may hold
// the pixels of one picture while it reads another (a blit from one bitmap into another).
constexpr int kept_most_recent = 2;
}  // namespace

struct picture_cache {
  static picture_cache& state() {
    // Never destroyed: cached bitmaps held by other globals leave the cache at exit.
    static auto* s = new picture_cache();
    return *s;
  }

  bitmap* oldest = nullptr;
  bitmap* newest = nullptr;
  uint64_t held = 0;  // bytes of the cached bitmaps whose pixels are in memory

  static uint64_t bytes_of(const bitmap& b) { return uint64_t(b.pixel_total()) * sizeof(argb); }

  void unlink(bitmap& b) {
    (b.older ? b.older->newer : oldest) = b.newer;
    (b.newer ? b.newer->older : newest) = b.older;
    b.older = b.newer = nullptr;
  }
  void link_newest(bitmap& b) {
    b.older = newest;
    b.newer = nullptr;
    (newest ? newest->newer : oldest) = &b;
    newest = &b;
  }

  static void admit(bitmap& b) {
    if (b.source.size() == 0 || b.pixel_total() == 0) return;
    tool::critical_section::lock guard(pixel_lock());
    if (b.pix.size() == b.pixel_total()) state().add(b);
  }

  void add(bitmap& b) {
    if (b.cached.load(std::memory_order_relaxed)) return;
    b.decoded_generation = int32_t(b.generation());
    b.pixels_given_back = false;
    link_newest(b);
    held += bytes_of(b);
    b.cached.store(true, std::memory_order_release);
    make_room();
  }

  void forget(bitmap& b) {
    if (!b.cached.load(std::memory_order_relaxed)) return;
    unlink(b);
    if (!b.pixels_given_back) held -= bytes_of(b);
    b.pixels_given_back = false;
    b.cached.store(false, std::memory_order_release);
  }

  void touch(bitmap& b) {
    if (newest == &b) return;
    unlink(b);
    link_newest(b);
  }

  // Gives back the pixels of the least recently used pictures until the held bytes fit the
  // budget. A picture changed since it was decoded leaves the cache with its pixels instead.
  void make_room() {
    const uint64_t limit = budget.load(std::memory_order_relaxed);
    bitmap* kept = newest;
    for (int k = 1; k < kept_most_recent && kept; ++k) kept = kept->older;
    for (bitmap* b = oldest; b && held > limit && b != kept;) {
      bitmap* next = b->newer;
      if (!b->pixels_given_back) {
        if (int32_t(b->generation()) != b->decoded_generation) {
          forget(*b);
        } else {
          held -= bytes_of(*b);
          b->pixels_given_back = true;
          b->pix = tool::array<argb>();
          b->bitmap::drop_caches();
        }
      }
      b = next;
    }
  }

  // Decodes the source bytes again into the bitmap, room made first so that the peak stays near
  // the budget. A source that no longer decodes to the same size leaves blank pixels.
  void decode_again(bitmap& b) {
    held += bytes_of(b);
    b.pixels_given_back = false;
    make_room();
    tool::handle<image> again = image::create_from_bytes(b.source.as_slice(), b.url.view());
    bitmap* decoded = again && again->is_bitmap() ? static_cast<bitmap*>(again.ptr()) : nullptr;
    if (decoded && decoded->width == b.width && decoded->height == b.height &&
        decoded->pix.size() == b.pixel_total()) {
      std::swap(b.pix, decoded->pix);
      return;
    }
    tool::debug_print(0, 1, "picture <%s> no longer decodes: shown blank\n", b.url.c_str());
    forget(b);
  }
};

uint64_t decoded_picture_budget() { return budget.load(std::memory_order_relaxed); }

void set_decoded_picture_budget(uint64_t bytes) {
  budget.store(bytes ? bytes : default_picture_budget, std::memory_order_relaxed);
  tool::critical_section::lock guard(pixel_lock());
  picture_cache::state().make_room();
}

uint64_t decoded_picture_bytes() {
  tool::critical_section::lock guard(pixel_lock());
  return picture_cache::state().held;
}

void cache_decoded_picture(bitmap& b) { picture_cache::admit(b); }

void bitmap::ensure_decoded() {
  if (!cached.load(std::memory_order_acquire)) return;
  tool::critical_section::lock guard(pixel_lock());
  if (!cached.load(std::memory_order_relaxed)) return;
  picture_cache& c = picture_cache::state();
  c.touch(*this);
  if (pixels_given_back) c.decode_again(*this);
}

void bitmap::leave_cache() {
  if (!cached.load(std::memory_order_acquire)) return;
  tool::critical_section::lock guard(pixel_lock());
  picture_cache::state().forget(*this);
}

void bitmap::keep_pixels() {
  if (!cached.load(std::memory_order_acquire)) return;
  tool::critical_section::lock guard(pixel_lock());
  ensure_decoded();
  picture_cache::state().forget(*this);
}

}  // namespace gool
