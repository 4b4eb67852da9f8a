// The class Bytes: texts in base64 and named charsets, MD5 and CRC-32, compression (gzip,
// zlib and the LZF container), data URLs, comparison, and files.
#pragma once

#include <cstdint>

#include "tool/array.h"
#include "tool/slice.h"

namespace vks {

class VM;

void define_bytes_class(VM* vm);

// The LZF container: the length as four big-endian bytes, then the LZF stream.
tool::array<uint8_t> lzf_container_compress(tool::slice<uint8_t> in);
// False for fewer than four bytes, an announced length above `limit` or above what the input
// can expand to, or a stream that does not expand to exactly the announced length.
bool lzf_container_decompress(tool::slice<uint8_t> in, uint64_t limit, tool::array<uint8_t>& out);

}  // namespace vks
