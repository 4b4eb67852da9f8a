// LZF, the byte-oriented Lempel-Ziv codec of resource archives and of script byte compression.
#pragma once

#include <cstdint>

#include "tool/slice.h"

namespace tool {

// The most bytes one stream byte can expand to: a three-byte back reference copies 264 bytes.
constexpr uint32_t lzf_max_expansion = 88;

// Compresses n input bytes into out (capacity bytes). Answers the stream length, or 0 for an
// empty input or when the stream plus one byte does not fit.
uint32_t lzf_compress(const byte* in, uint32_t n, byte* out, uint32_t capacity);

// Expands an LZF stream into out (capacity bytes) and answers the number of bytes written. Stops
// when the output is full or the input is used up. On an error answers 0 and sets errno: E2BIG
// when a run does not fit the output, EINVAL when the stream is invalid.
uint32_t lzf_decompress(const byte* in, uint32_t n, byte* out, uint32_t capacity);

}  // namespace tool
