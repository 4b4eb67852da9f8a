// Grapheme clusters and emoji presentation with ICU.
#include "pal/text/clusters.h"

#include <unicode/ubrk.h>
#include <unicode/uchar.h>
#include <unicode/utf16.h>

namespace pal::text {

namespace {

// Each thread keeps one character iterator; opening one parses its rules.
struct character_iterator {
  UBreakIterator* bi = nullptr;
  character_iterator() {
    UErrorCode err = U_ZERO_ERROR;
    bi = ubrk_open(UBRK_CHARACTER, "", nullptr, 0, &err);
    if (U_FAILURE(err)) bi = nullptr;
  }
  ~character_iterator() {
    if (bi) ubrk_close(bi);
  }
};

constexpr UChar32 text_selector = 0xFE0E, emoji_selector = 0xFE0F, joiner = 0x200D,
                  keycap = 0x20E3;
// The first character whose default presentation is emoji (WATCH).
constexpr UChar32 first_presentation_emoji = 0x231A;

bool is_tag(UChar32 c) { return c >= 0xE0020 && c <= 0xE007F; }

}  // namespace

void cluster_starts(const char16_t* text, size_t n, std::vector<uint8_t>& starts) {
  starts.assign(n + 1, 0);
  starts[n] = 1;
  if (n == 0 || !text) return;
  thread_local character_iterator it;
  UErrorCode err = U_ZERO_ERROR;
  if (it.bi && n <= size_t(INT32_MAX))
    ubrk_setText(it.bi, reinterpret_cast<const UChar*>(text), int32_t(n), &err);
  if (!it.bi || n > size_t(INT32_MAX) || U_FAILURE(err)) {
    for (size_t i = 0; i < n;) {
      starts[i] = 1;
      U16_FWD_1(text, i, n);
    }
    return;
  }
  for (int32_t p = ubrk_first(it.bi); p != UBRK_DONE; p = ubrk_next(it.bi))
    if (size_t(p) <= n) starts[size_t(p)] = 1;
  ubrk_setText(it.bi, nullptr, 0, &err);  // holds no pointer into the caller's text
}

bool is_emoji_cluster(const char16_t* text, size_t n) {
  if (!text || n == 0) return false;
  size_t i = 0;
  UChar32 first;
  U16_NEXT(text, i, n, first);
  // A lone character is an emoji only by its default presentation; none lies below U+231A.
  if (i == n) return first >= first_presentation_emoji && u_hasBinaryProperty(first, UCHAR_EMOJI_PRESENTATION);
  bool pictograph = u_hasBinaryProperty(first, UCHAR_EXTENDED_PICTOGRAPHIC);
  bool regional = u_hasBinaryProperty(first, UCHAR_REGIONAL_INDICATOR);
  bool sequence = false;
  while (i < n) {
    UChar32 c;
    U16_NEXT(text, i, n, c);
    if (c == text_selector) return false;
    if (c == emoji_selector || c == keycap) sequence = true;
    else if (u_hasBinaryProperty(c, UCHAR_EMOJI_MODIFIER) && u_hasBinaryProperty(first, UCHAR_EMOJI))
      sequence = true;
    else if (regional && u_hasBinaryProperty(c, UCHAR_REGIONAL_INDICATOR))
      sequence = true;
    else if ((c == joiner || is_tag(c)) && pictograph)
      sequence = true;
  }
  return sequence || u_hasBinaryProperty(first, UCHAR_EMOJI_PRESENTATION);
}

}  // namespace pal::text
