// MD5 digests (RFC 1321) of byte ranges and their hexadecimal text.
#pragma once

#include "tool/slice.h"
#include "tool/string.h"

namespace tool {

// Writes the 16-byte MD5 digest of data into digest.
void md5(bytes data, byte digest[16]);

// The digest as 32 lower-case hexadecimal digits, high nibble first.
string md5_hex(const byte digest[16]);

}  // namespace tool
