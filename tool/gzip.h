// Byte compression through zlib: gzip decoding of HTTP bodies and deflate/inflate for scripts.
#pragma once

#include <cstdint>

#include "tool/array.h"
#include "tool/slice.h"

namespace tool {

// Decodes a gzip stream into out (emptied first). A damaged or truncated stream still answers
// true with the bytes decoded before the damage; false only when zlib cannot start or end the
// stream, or when memory runs out.
bool gunzip(bytes in, array<byte>& out);

// Deflates (compress) or inflates the input, appending to out, with the zlib wrapper
// (zlib_framing) or the gzip wrapper. True exactly when the stream ended properly; the bytes
// produced so far stay in out either way. Output that would take out past `limit` bytes stops
// the work there (answering false), with out filled to the limit.
bool deflate_or_inflate(bool compress, bytes in, array<byte>& out, bool zlib_framing,
                        size_t limit = SIZE_MAX);

}  // namespace tool
