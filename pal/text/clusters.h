// pal::text clusters: extended grapheme clusters of UTF-16 text (ICU's character break iterator)
// and whether a cluster asks for emoji presentation (ICU's emoji properties), so that a fallback
// or script run never splits what a reader sees as one character and emoji go to a colour face.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace pal::text {

// One byte per UTF-16 unit plus one: 1 where a cluster starts (and at n), else 0. Without ICU's
// iterator every code point starts a cluster.
void cluster_starts(const char16_t* text, size_t n, std::vector<uint8_t>& starts);

// Whether the cluster text[0, n) is shown as an emoji: a character with default emoji
// presentation, any character followed by U+FE0F, a modifier sequence, a regional-indicator
// pair, a keycap, a tag sequence or a joined sequence of pictographs. U+FE0E asks for text.
bool is_emoji_cluster(const char16_t* text, size_t n);

}  // namespace pal::text
