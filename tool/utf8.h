// UTF-8 ⇄ UTF-16 conversion and the UTF-8 code-point readers.
//
// Decoding rules: a lead byte fixes the length of its sequence (110xxxxx: 2, 1110xxxx: 3,
// 11110xxx: 4). A byte in a continuation position that is not 10xxxxxx still belongs to the
// sequence, contributes zero bits and marks the input malformed. Other non-ASCII bytes outside a
// sequence (stray continuation bytes, F8..FF) are skipped and mark it malformed. A sequence whose
// value is an overlong form, lies above U+10FFFF or is cut off by the end of the input gives
// U+FFFD and marks it malformed. Encoded surrogates (ED A0..BF xx) give their 16-bit unit, so
// that UTF-16 with lone surrogates survives a round trip through UTF-8.
#pragma once

#include <cstddef>
#include <cstdint>

#include "tool/array.h"
#include "tool/slice.h"
#include "tool/string.h"

namespace tool {

enum class utf8_errors {
  engine,   // the rules above
  replace,  // each ill-formed part becomes one U+FFFD and no byte is swallowed (code pages)
};

struct utf8_decoded {
  size_t units = 0;        // UTF-16 units written
  size_t consumed = 0;     // input bytes used (all of them unless decoding stopped)
  bool malformed = false;  // something was malformed (strict decoding stopped there)
};

// Decodes `in` into `out`, which must have room for in.length units: no more are ever written.
// With `strict` decoding stops before the first malformed sequence. With `drop_bom` a leading
// EF BB BF is dropped.
utf8_decoded utf8_to_utf16(bytes in, char16_t* out, bool strict = false, bool drop_bom = true,
                           utf8_errors errors = utf8_errors::engine);

// Encodes `in` into `out`, which must have room for 3 * in.length bytes; returns the bytes
// written. A high surrogate followed by a low one is written as one 4-byte sequence; any other
// unit, a lone surrogate included, as its own 1- to 3-byte sequence (or as U+FFFD when
// `replace_lone_surrogates`).
size_t utf16_to_utf8(wchars in, byte* out, bool replace_lone_surrogates = false);

// Appends the decoded text of `in` to `out` (reserving room for in.length units first, so that
// decoding does not reallocate). A byte-order mark is dropped when `out` was empty. Answers false
// when the input was malformed; with `strict` decoding then stops at the malformed sequence.
bool from_utf8_into(bytes in, array<char16_t>& out, bool strict = false);

// UTF-8 text as a new UTF-16 string (non-strict, leading byte-order mark dropped); `well_formed`,
// when given, receives false if anything was malformed. The string-returning conversions throw
// std::bad_alloc when the result cannot be allocated.
wstring from_utf8(bytes in, bool* well_formed = nullptr);
inline wstring from_utf8(chars in, bool* well_formed = nullptr) {
  return from_utf8(bytes(reinterpret_cast<const byte*>(in.start), in.length), well_formed);
}

// UTF-16 text as UTF-8, preceded by EF BB BF when `signature` is set.
string to_utf8(wchars in, bool signature = false);

// Appends cp as UTF-8 (see encode_utf8).
void append_utf8(uint32_t cp, array<byte>& out);

// Writes cp as UTF-8 into out; returns the byte count: 1 below 0x80, 2 below 0x800, 3 up to
// 0xFFFF, 4 up to 0x1FFFFF, 0 (nothing written) above.
unsigned encode_utf8(uint32_t cp, byte out[4]);

// Writes cp as UTF-16: one unit (returns 1) below 0x10000, a surrogate pair (returns 2) up to
// 0x10FFFF; above that nothing is written and the answer is 0.
unsigned codepoint_to_utf16(uint32_t cp, char16_t out[2]);

// Takes one code point (1 to 4 bytes) off the front of `s`. A NUL byte (consumed) or an empty
// slice gives 0. A missing or malformed continuation byte gives '?' and leaves the bytes read so
// far consumed; a stray byte, an overlong form or a value above U+10FFFF gives '?' as well.
uint32_t utf8_next_codepoint(bytes& s);
uint32_t utf8_next_codepoint(chars& s);

// Reads one code point of 1 to 3 bytes at `index` and advances the index past it. An index at or
// past the end gives 0; a 4-byte sequence (skipped whole), a stray continuation byte or a
// malformed sequence gives '?'.
uint32_t utf8_codepoint_at(bytes s, size_t& index);

}  // namespace tool
