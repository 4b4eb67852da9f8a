// The shared budget of decoded pictures: bitmaps decoded from their source bytes count their
// pixels against one process-wide budget. Past it, the least recently used give their pixels
// back (and their device copies with them) and decode them again from the source bytes the next
// time anything reads them.
#pragma once

#include <cstdint>

namespace gool {

class bitmap;

// 512 MiB unless changed; 0 sets the default again.
constexpr uint64_t default_picture_budget = uint64_t(512) << 20;
uint64_t decoded_picture_budget();
// A smaller budget gives pixels back at once.
void set_decoded_picture_budget(uint64_t bytes);
// Bytes of pixels the cached pictures hold now.
uint64_t decoded_picture_bytes();

// Takes a bitmap whose pixels are the decoding of its source bytes (as the decoder left them)
// into the cache as the most recently used picture. Bitmaps without source bytes stay out.
void cache_decoded_picture(bitmap& b);

}  // namespace gool
