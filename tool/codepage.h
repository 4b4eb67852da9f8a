// The "ANSI" and "OEM" code pages, which are UTF-8 on this platform: 8-bit text ⇄ UTF-16 with
// the usual replacement of ill-formed input (U+FFFD), and a decoder for text that arrives in
// pieces (console and child-process output) that carries a split sequence over to the next piece.
#pragma once

#include <cstddef>

#include "tool/slice.h"
#include "tool/string.h"

namespace tool {

wstring ansi_to_wide(chars text);
string wide_to_ansi(wchars text);
wstring from_oem(chars text);
string to_oem(wchars text);

class codepage_piece_decoder {
 public:
  // The text of `piece`; an incomplete sequence at its end is kept for the next piece.
  wstring decode(bytes piece);
  wstring decode(chars piece) { return decode(bytes(reinterpret_cast<const byte*>(piece.start), piece.length)); }
  // What is still held back, as text (an incomplete sequence gives U+FFFD).
  wstring finish();

 private:
  byte held_[3] = {};
  size_t held_count_ = 0;
};

}  // namespace tool
