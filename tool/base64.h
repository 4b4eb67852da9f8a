// Base64 (the "+/" alphabet with "=" padding): encoding with a line feed after every 80
// characters, and a tolerant decoder that skips every character outside the alphabet.
#pragma once

#include "tool/slice.h"
#include "tool/stream.h"

namespace tool {

// Four characters for each three bytes, a line feed after every 20 full groups; a last group of
// one or two bytes ends in "==" or "=". False when the stream refused a write.
bool base64_encode(bytes data, stream_o<char>& out);

// Six bits for each alphabet character, a byte for each eight bits complete; everything else
// ("=", white space, line breaks) is skipped, and UTF-16 text is read by the low byte of each
// code unit. Decoding itself cannot fail: false only when the stream refused a write.
bool base64_decode(chars text, stream_o<byte>& out);
bool base64_decode(wchars text, stream_o<byte>& out);

}  // namespace tool
