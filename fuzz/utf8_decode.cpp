// Fuzzes the UTF-8 decoders: output bounds, strict decoding as a prefix of lenient decoding,
// round trips through the encoder, the code-point readers, and piecewise decoding of the code
// page, which must not depend on where the input is cut.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "tool/codepage.h"
#include "tool/stream.h"
#include "tool/utf8.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

struct byte_stream : tool::stream {
  const uint8_t* p;
  const uint8_t* end;
  int get() override { return p < end ? *p++ : -1; }
};

bool has_encoded_surrogate(const uint8_t* d, size_t n) {
  for (size_t i = 0; i + 1 < n; ++i)
    if (d[i] == 0xED && d[i + 1] >= 0xA0 && d[i + 1] <= 0xBF) return true;
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tool::bytes in(data, size);
  std::vector<char16_t> lenient(size + 1), strict(size + 1);
  tool::utf8_decoded l = tool::utf8_to_utf16(in, lenient.data());
  tool::utf8_decoded s = tool::utf8_to_utf16(in, strict.data(), true);
  check(l.units <= size && l.consumed == size);
  check(s.units <= l.units && s.malformed == l.malformed);
  check(std::memcmp(strict.data(), lenient.data(), s.units * sizeof(char16_t)) == 0);
  check(l.malformed || s.consumed == size);

  // Encoding the text and decoding it again gives the same units.
  tool::wchars text(lenient.data(), l.units);
  std::vector<uint8_t> utf8(3 * l.units + 1);
  size_t n = tool::utf16_to_utf8(text, utf8.data());
  std::vector<char16_t> again(n + 1);
  tool::utf8_decoded a = tool::utf8_to_utf16(tool::bytes(utf8.data(), n), again.data(), false, false);
  check(!a.malformed && a.units == l.units);
  check(std::memcmp(again.data(), lenient.data(), a.units * sizeof(char16_t)) == 0);
  // Well-formed input without encoded surrogates comes back byte for byte (less a leading mark).
  if (!l.malformed && !has_encoded_surrogate(data, size)) {
    size_t bom = size >= 3 && data[0] == 0xEF && data[1] == 0xBB && data[2] == 0xBF ? 3 : 0;
    check(n == size - bom && std::memcmp(utf8.data(), data + bom, n) == 0);
  }

  // Code-point readers always make progress and answer code points.
  tool::bytes rest = in;
  while (!rest.empty()) {
    size_t before = rest.length;
    check(tool::utf8_next_codepoint(rest) <= 0x10FFFF);
    check(rest.length < before);
  }
  for (size_t i = 0; i < size;) {
    size_t before = i;
    check(tool::utf8_codepoint_at(in, i) <= 0xFFFF);
    check(i > before && i <= size);
  }
  byte_stream bs;
  bs.p = data;
  bs.end = data + size;
  while (bs.get_utf8_char() >= 0) {
  }

  // The code page decoder gives the same text however the input is cut.
  tool::chars whole(reinterpret_cast<const char*>(data), size);
  tool::wstring all = tool::ansi_to_wide(whole);
  check(all.length() <= size);
  size_t cut1 = size ? data[0] % (size + 1) : 0, cut2 = size > 1 ? cut1 + data[1] % (size - cut1 + 1) : cut1;
  tool::codepage_piece_decoder d;
  tool::wstring pieces = d.decode(whole.sub(0, cut1));
  pieces += d.decode(whole.sub(cut1, cut2 - cut1));
  pieces += d.decode(whole.sub(cut2));
  pieces += d.finish();
  check(pieces == all);
  return 0;
}
