// The UTF-8 "ANSI"/"OEM" code pages and the piecewise decoder.
#include "tool/codepage.h"

#include <cstring>
#include <new>

#include "tool/utf8.h"

namespace tool {

namespace {

wstring decode(bytes in) {
  wstring s;
  if (!in.length) return s;
  if (!s.size(in.length, false)) throw std::bad_alloc();
  s.size(utf8_to_utf16(in, s.writable_chars(), false, false, utf8_errors::replace).units);
  return s;
}

string encode(wchars in) {
  string s;
  if (!in.length) return s;
  if (!s.size(in.length * 3, false)) throw std::bad_alloc();
  s.size(utf16_to_utf8(in, reinterpret_cast<byte*>(s.writable_chars()), true));
  return s;
}

bytes as_bytes(chars c) { return bytes(reinterpret_cast<const byte*>(c.start), c.length); }

// Bytes at the end of `in` that begin a sequence the input does not complete.
size_t incomplete_tail(bytes in) {
  size_t n = in.length;
  for (size_t back = 1; back <= 3 && back <= n; ++back) {
    byte b = in.start[n - back];
    if ((b & 0xC0) == 0x80) continue;  // a continuation byte: look further back
    if (b < 0xC0 || b >= 0xF8) return 0;
    size_t len = b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    return len > back ? back : 0;
  }
  return 0;
}

}  // namespace

wstring ansi_to_wide(chars text) { return decode(as_bytes(text)); }
string wide_to_ansi(wchars text) { return encode(text); }
wstring from_oem(chars text) { return decode(as_bytes(text)); }
string to_oem(wchars text) { return encode(text); }

// Like the other constructors, these leave the empty string when the text cannot be allocated.
template <>
string_t<char16_t, char>::string_t(slice<char> s) : b_(empty_block()) {
  try {
    *this = ansi_to_wide(s);
  } catch (const std::bad_alloc&) {
  }
}
template <>
string_t<char, char16_t>::string_t(slice<char16_t> s) : b_(empty_block()) {
  try {
    *this = wide_to_ansi(s);
  } catch (const std::bad_alloc&) {
  }
}

wstring codepage_piece_decoder::decode(bytes piece) {
  wstring text;
  if (held_count_) {
    // Complete the held sequence with the first bytes of this piece.
    byte joined[4];
    std::memcpy(joined, held_, held_count_);
    size_t take = 0;
    while (held_count_ + take < 4 && take < piece.length && (piece.start[take] & 0xC0) == 0x80) {
      joined[held_count_ + take] = piece.start[take];
      ++take;
    }
    bytes head(joined, held_count_ + take);
    if (take < piece.length || incomplete_tail(head) == 0) {
      text = tool::decode(head);
      held_count_ = 0;
      piece.advance(take);
    } else {  // still incomplete: the whole piece joins the held bytes
      std::memcpy(held_, joined, head.length);
      held_count_ = head.length;
      return text;
    }
  }
  size_t tail = incomplete_tail(piece);
  if (tail) std::memcpy(held_, piece.start + (piece.length - tail), tail);
  held_count_ = tail;
  piece.advance(0, tail);
  if (text.is_empty()) return tool::decode(piece);
  text += tool::decode(piece);
  return text;
}

wstring codepage_piece_decoder::finish() {
  wstring text = tool::decode(bytes(held_, held_count_));
  held_count_ = 0;
  return text;
}

}  // namespace tool
