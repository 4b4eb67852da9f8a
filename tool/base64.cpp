// Base64 encoding in lines of 80 characters and tolerant decoding, written through streams in
// blocks.
#include "tool/base64.h"

#include <array>

namespace tool {
namespace {

constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Each byte's six-bit value, or -1 for a character outside the alphabet.
constexpr std::array<int8_t, 256> decoding = [] {
  std::array<int8_t, 256> t{};
  t.fill(-1);
  for (int i = 0; i < 64; ++i) t[static_cast<unsigned char>(alphabet[i])] = int8_t(i);
  return t;
}();

template <typename C>
bool decode(slice<C> text, stream_o<byte>& out) {
  byte block[256];
  size_t used = 0;
  bool ok = true;
  uint32_t bits = 0;
  int held = 0;
  for (C c : text) {
    int v = decoding[static_cast<unsigned>(c) & 0xFF];
    if (v < 0) continue;
    bits = (bits << 6) | unsigned(v);
    held += 6;
    if (held >= 8) {
      held -= 8;
      block[used++] = byte(bits >> held);
      if (used == sizeof block) {
        ok = out.write(block, used) && ok;
        used = 0;
      }
    }
  }
  if (used) ok = out.write(block, used) && ok;
  return ok;
}

}  // namespace

bool base64_encode(bytes data, stream_o<char>& out) {
  constexpr size_t groups_per_line = 20;
  char line[groups_per_line * 4 + 1];
  size_t used = 0;
  bool ok = true;
  const byte* p = data.start;
  size_t left = data.length;
  for (; left >= 3; p += 3, left -= 3) {
    uint32_t v = uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    line[used++] = alphabet[v >> 18];
    line[used++] = alphabet[(v >> 12) & 63];
    line[used++] = alphabet[(v >> 6) & 63];
    line[used++] = alphabet[v & 63];
    if (used == groups_per_line * 4) {
      line[used++] = '\n';
      ok = out.write(line, used) && ok;
      used = 0;
    }
  }
  if (left) {
    uint32_t v = uint32_t(p[0]) << 16 | (left == 2 ? uint32_t(p[1]) << 8 : 0);
    line[used++] = alphabet[v >> 18];
    line[used++] = alphabet[(v >> 12) & 63];
    line[used++] = left == 2 ? alphabet[(v >> 6) & 63] : '=';
    line[used++] = '=';
  }
  if (used) ok = out.write(line, used) && ok;
  return ok;
}

bool base64_decode(chars text, stream_o<byte>& out) { return decode(text, out); }
bool base64_decode(wchars text, stream_o<byte>& out) { return decode(text, out); }

}  // namespace tool
