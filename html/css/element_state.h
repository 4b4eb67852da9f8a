// html::element_state: setting bits of an element's state word from outside (behaviours, the view,
// scripts) with the masking and the exclusive pairs every setter must keep.
#pragma once

#include <cstdint>

namespace html::element_state {

// Bits 0-39 and 56-58; the computed and reserved bits are never stored this way.
inline constexpr uint64_t settable_mask = 0x070000FFFFFFFFFFull;

// The word with the settable part of `bits` ORed in; of an exclusive pair the bit given wins and
// the other is cleared (expanded/collapsed, 33/34, content-editable/non-editable, checked/unchecked).
uint64_t set(uint64_t word, uint64_t bits);

// Sets or clears "rtl" (0x20000000); setting it also clears "ltr" (0x10000000), clearing it
// leaves "ltr" alone.
constexpr uint64_t set_rtl(uint64_t word, bool on) {
  return on ? (word | 0x20000000u) & ~uint64_t(0x10000000u) : word & ~uint64_t(0x20000000u);
}

}  // namespace html::element_state
