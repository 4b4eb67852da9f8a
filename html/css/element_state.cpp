// Setting state bits with the settable mask and the exclusive pairs.
#include "html/css/element_state.h"

#include "html/dom/state_bits.h"

namespace html::element_state {

namespace {
// Clears the partner of whichever bit of the pair was given; the first of the pair wins a tie.
uint64_t exclude(uint64_t word, uint64_t bits, uint64_t first, uint64_t second) {
  if (bits & first) return word & ~second;
  if (bits & second) return word & ~first;
  return word;
}
}  // namespace

uint64_t set(uint64_t word, uint64_t bits) {
  word |= bits & settable_mask;
  word = exclude(word, bits, state_expanded, state_collapsed);
  word = exclude(word, bits, state_focusable_tab, state_not_focusable);
  word = exclude(word, bits, state_content_editable, state_bit(57));
  word = exclude(word, bits, state_checked, state_unchecked);
  return word;
}

}  // namespace html::element_state
