// Fuzzes the decoding of a child's output: the bytes, cut into pieces at points the input
// chooses (single bytes included), decode through the piecewise decoder to exactly the text of
// the whole decoded at once.
#include <cstdint>
#include <cstdlib>

#include "tool/codepage.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  // The first byte seeds the piece lengths; the rest is the output.
  uint32_t state = data[0] * 2654435761u + 1;
  tool::bytes whole(data + 1, size - 1);
  tool::wstring all = tool::from_oem(tool::chars(reinterpret_cast<const char*>(whole.start), whole.length));

  tool::codepage_piece_decoder decoder;
  tool::wstring pieces;
  size_t at = 0;
  while (at < whole.length) {
    state = state * 1103515245u + 12345u;
    size_t length = 1 + (state >> 16) % 7;  // 1 to 7 bytes: every cut of a 4-byte sequence occurs
    if (length > whole.length - at) length = whole.length - at;
    pieces += decoder.decode(tool::bytes(whole.start + at, length));
    at += length;
  }
  pieces += decoder.finish();
  check(pieces == all);
  return 0;
}
