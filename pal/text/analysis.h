// pal::text analysis helpers over ICU: line-breakpoint bytes (bits 0-1 the condition before a
// character, 2-3 after it, 4 white space, 5 soft hyphen; 0 neutral, 1 can break, 2 may not,
// 3 must), resolved bidi levels and script runs of a paragraph of UTF-16 text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace pal::text {

enum break_condition : uint8_t { neutral = 0, can_break = 1, may_not_break = 2, must_break = 3 };

inline uint8_t break_before(uint8_t b) { return b & 3; }
inline uint8_t break_after(uint8_t b) { return (b >> 2) & 3; }
inline uint8_t with_before(uint8_t b, uint8_t c) { return uint8_t((b & ~3) | c); }
inline uint8_t with_after(uint8_t b, uint8_t c) { return uint8_t((b & ~12) | (c << 2)); }
// The white-space flag of a line-breakpoint byte.
constexpr uint8_t white_space_bit = 16;

// One byte per UTF-16 unit into out (n bytes) for the locale (BCP 47 or ICU form, may be empty).
// False when ICU cannot make the break iterator; out is then neutral.
bool line_breakpoints(const char16_t* text, size_t n, const char* locale, uint8_t* out);

// Resolved levels per UTF-16 unit for a paragraph at level 0 or 1. False when ICU fails.
bool bidi_levels(const char16_t* text, size_t n, bool rtl, uint8_t* levels);

// Calls f(start, length, script, no_visual) for runs of one script, Common and Inherited
// characters joining their neighbours; no_visual marks runs of controls and line or paragraph
// separators. The script is ICU's code (below 1024).
void script_runs(const char16_t* text, size_t n,
                 const std::function<void(size_t, size_t, uint16_t, bool)>& f);

}  // namespace pal::text
