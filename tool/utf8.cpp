// UTF-8 ⇄ UTF-16 conversion: the bulk converters (with a 16-byte ASCII fast path), the
// code-point readers and the byte-stream reader.
#include "tool/utf8.h"

#include <bit>
#include <cstring>
#include <new>

#include "tool/stream.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tool {

namespace {

static_assert(std::endian::native == std::endian::little, "the 4-byte tests read p[0] as the low byte");

constexpr uint32_t replacement = 0xFFFD;
constexpr uint32_t smallest[5] = {0, 0, 0x80, 0x800, 0x10000};  // least value per sequence length

inline bool is_continuation(byte b) { return (b & 0xC0) == 0x80; }
inline unsigned sequence_length(byte lead) { return lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4; }

inline char16_t* put_utf16(char16_t* o, uint32_t cp) {
  if (cp < 0x10000) {
    *o++ = char16_t(cp);
  } else {
    *o++ = char16_t((cp >> 10) + 0xD7C0);
    *o++ = char16_t((cp & 0x3FF) | 0xDC00);
  }
  return o;
}

// One malformed or irregular sequence at p (p < end, *p >= 0x80); writes at most one unit per
// byte consumed, so the output never outgrows the input.
inline const byte* decode_irregular(const byte* p, const byte* end, char16_t*& o, utf8_errors errors) {
  byte c = *p;
  if (c < 0xC0 || c >= 0xF8) {
    if (errors == utf8_errors::replace) *o++ = char16_t(replacement);
    return p + 1;
  }
  unsigned len = sequence_length(c);
  uint32_t cp = c & (0x7F >> len);
  if (errors == utf8_errors::replace) {
    unsigned k = 1;
    for (; k < len && p + k < end && is_continuation(p[k]); ++k) cp = (cp << 6) | (p[k] & 0x3F);
    bool whole = k == len && cp >= smallest[len] && cp <= 0x10FFFF;
    o = put_utf16(o, whole ? cp : replacement);
    return p + k;
  }
  if (size_t(end - p) < len) {  // cut off by the end of the input
    *o++ = char16_t(replacement);
    return end;
  }
  for (unsigned k = 1; k < len; ++k) {
    cp <<= 6;
    if (is_continuation(p[k])) cp |= p[k] & 0x3F;
  }
  if (cp < smallest[len] || cp > 0x10FFFF) cp = replacement;
  o = put_utf16(o, cp);
  return p + len;
}

}  // namespace

utf8_decoded utf8_to_utf16(bytes in, char16_t* out, bool strict, bool drop_bom, utf8_errors errors) {
  const byte* p = in.start;
  const byte* const end = p + in.length;
  char16_t* o = out;
  utf8_decoded r;
  if (drop_bom && in.length >= 3 && p[0] == 0xEF && p[1] == 0xBB && p[2] == 0xBF) p += 3;
  while (p < end) {
    byte c = *p;
    if (c < 0x80) {
      *o++ = c;
      ++p;
#if defined(__SSE2__)
      // A run of ASCII, 16 bytes at a time. Units written never exceed bytes consumed, so 16
      // units fit wherever 16 bytes remain.
      if (p < end && *p < 0x80) {
        const __m128i zero = _mm_setzero_si128();
        while (end - p >= 16) {
          __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
          _mm_storeu_si128(reinterpret_cast<__m128i*>(o), _mm_unpacklo_epi8(v, zero));
          _mm_storeu_si128(reinterpret_cast<__m128i*>(o + 8), _mm_unpackhi_epi8(v, zero));
          int mask = _mm_movemask_epi8(v);
          if (mask) {
            unsigned n = unsigned(__builtin_ctz(unsigned(mask)));
            p += n;
            o += n;
            break;
          }
          p += 16;
          o += 16;
        }
      }
#endif
      continue;
    }
    if (end - p >= 4) {
      // The well-formed sequences, tested on four bytes at once (little-endian: p[0] lowest).
      uint32_t w;
      std::memcpy(&w, p, 4);
      if ((w & 0xC0E0) == 0x80C0) {
        if (c >= 0xC2) {
          *o++ = char16_t(((w & 0x1F) << 6) | ((w >> 8) & 0x3F));
          p += 2;
          continue;
        }
      } else if ((w & 0xC0C0F0) == 0x8080E0) {
        uint32_t cp = ((w & 0x0F) << 12) | ((w >> 2) & 0xFC0) | ((w >> 16) & 0x3F);
        if (cp >= 0x800) {
          *o++ = char16_t(cp);
          p += 3;
          continue;
        }
      } else if ((w & 0xC0C0C0F8) == 0x808080F0) {
        uint32_t cp = ((w & 0x07) << 18) | ((w << 4) & 0x3F000) | ((w >> 10) & 0xFC0) | ((w >> 24) & 0x3F);
        if (cp >= 0x10000 && cp <= 0x10FFFF) {
          o = put_utf16(o, cp);
          p += 4;
          continue;
        }
      }
    } else if (c >= 0xC2 && c <= 0xDF) {
      if (end - p >= 2 && is_continuation(p[1])) {
        *o++ = char16_t(((c & 0x1F) << 6) | (p[1] & 0x3F));
        p += 2;
        continue;
      }
    } else if (c >= 0xE0 && c <= 0xEF) {
      if (end - p >= 3 && is_continuation(p[1]) && is_continuation(p[2])) {
        uint32_t cp = ((c & 0x0F) << 12) | ((p[1] & 0x3F) << 6) | (p[2] & 0x3F);
        if (cp >= 0x800) {
          *o++ = char16_t(cp);
          p += 3;
          continue;
        }
      }
    }
    r.malformed = true;
    if (strict) break;
    p = decode_irregular(p, end, o, errors);
  }
  r.units = size_t(o - out);
  r.consumed = size_t(p - in.start);
  return r;
}

// Plain per-unit branches: on text that changes script every few characters they predict better
// than an ASCII fast path or branch-free stores do.
size_t utf16_to_utf8(wchars in, byte* out, bool replace_lone_surrogates) {
  const char16_t* p = in.start;
  const char16_t* const end = p + in.length;
  byte* o = out;
  while (p < end) {
    uint32_t u = *p++;
    if (u < 0x80) {
      *o++ = byte(u);
      continue;
    }
    if (u < 0x800) {
      o[0] = byte(0xC0 | (u >> 6));
      o[1] = byte(0x80 | (u & 0x3F));
      o += 2;
      continue;
    }
    if ((u & 0xF800) == 0xD800) {
      if (u <= 0xDBFF && p < end && (*p & 0xFC00) == 0xDC00) {
        uint32_t cp = ((u - 0xD800) << 10) + (*p++ - 0xDC00) + 0x10000;
        o[0] = byte(0xF0 | (cp >> 18));
        o[1] = byte(0x80 | ((cp >> 12) & 0x3F));
        o[2] = byte(0x80 | ((cp >> 6) & 0x3F));
        o[3] = byte(0x80 | (cp & 0x3F));
        o += 4;
        continue;
      }
      if (replace_lone_surrogates) u = replacement;
    }
    o[0] = byte(0xE0 | (u >> 12));
    o[1] = byte(0x80 | ((u >> 6) & 0x3F));
    o[2] = byte(0x80 | (u & 0x3F));
    o += 3;
  }
  return size_t(o - out);
}

bool from_utf8_into(bytes in, array<char16_t>& out, bool strict) {
  size_t old = out.size();
  if (!in.length) return true;
  out.size(ptrdiff_t(old + in.length));
  utf8_decoded r = utf8_to_utf16(in, out.head() + old, strict, old == 0);
  out.size(ptrdiff_t(old + r.units));
  return !r.malformed;
}

wstring from_utf8(bytes in, bool* well_formed) {
  wstring s;
  utf8_decoded r;
  if (in.length) {
    if (!s.size(in.length, false)) throw std::bad_alloc();
    r = utf8_to_utf16(in, s.writable_chars());
  }
  s.size(r.units);
  if (well_formed) *well_formed = !r.malformed;
  return s;
}

string to_utf8(wchars in, bool signature) {
  string s;
  size_t room = in.length * 3 + (signature ? 3 : 0);
  if (!room) return s;
  if (!s.size(room, false)) throw std::bad_alloc();
  byte* o = reinterpret_cast<byte*>(s.writable_chars());
  size_t n = 0;
  if (signature) {
    o[0] = 0xEF, o[1] = 0xBB, o[2] = 0xBF;
    n = 3;
  }
  n += utf16_to_utf8(in, o + n);
  if (n + n / 2 + 16 < room) {  // much unused room: keep an exactly sized copy
    string exact(s.c_str(), n);
    if (exact.length() == n) return exact;
  }
  s.size(n);
  return s;
}

template <>
void slice<char16_t>::to_utf8(array<byte>& out, bool signature) const {
  size_t old = out.size();
  out.size(ptrdiff_t(old + length * 3 + (signature ? 3 : 0)));
  byte* o = out.head() + old;
  if (signature) {
    o[0] = 0xEF, o[1] = 0xBB, o[2] = 0xBF;
    o += 3;
  }
  o += utf16_to_utf8(*this, o);
  out.size(o - out.head());
}

void append_utf8(uint32_t cp, array<byte>& out) {
  byte b[4];
  out.append(b, encode_utf8(cp, b));
}

unsigned encode_utf8(uint32_t cp, byte out[4]) {
  if (cp < 0x80) {
    out[0] = byte(cp);
    return 1;
  }
  if (cp < 0x800) {
    out[0] = byte(0xC0 | (cp >> 6));
    out[1] = byte(0x80 | (cp & 0x3F));
    return 2;
  }
  if (cp <= 0xFFFF) {
    out[0] = byte(0xE0 | (cp >> 12));
    out[1] = byte(0x80 | ((cp >> 6) & 0x3F));
    out[2] = byte(0x80 | (cp & 0x3F));
    return 3;
  }
  if (cp <= 0x1FFFFF) {
    out[0] = byte(0xF0 | (cp >> 18));
    out[1] = byte(0x80 | ((cp >> 12) & 0x3F));
    out[2] = byte(0x80 | ((cp >> 6) & 0x3F));
    out[3] = byte(0x80 | (cp & 0x3F));
    return 4;
  }
  return 0;
}

unsigned codepoint_to_utf16(uint32_t cp, char16_t out[2]) {
  if (cp > 0x10FFFF) return 0;
  return unsigned(put_utf16(out, cp) - out);
}

namespace {

// One sequence of at most `max_len` bytes at p[0..n), n >= 1; `used` receives the bytes taken.
// A bad continuation byte ends the sequence without being taken.
uint32_t read_sequence(const byte* p, size_t n, unsigned max_len, size_t& used) {
  byte c = p[0];
  used = 1;
  if (c < 0x80) return c;
  if (c < 0xC0 || c >= 0xF8) return '?';
  unsigned len = sequence_length(c);
  uint32_t cp = c & (0x7F >> len);
  for (unsigned k = 1; k < len; ++k) {
    if (used >= n || !is_continuation(p[used])) return '?';
    cp = (cp << 6) | (p[used++] & 0x3F);
  }
  if (len > max_len || cp < smallest[len] || cp > 0x10FFFF) return '?';
  return cp;
}

}  // namespace

uint32_t utf8_next_codepoint(bytes& s) {
  if (s.empty()) return 0;
  size_t used;
  uint32_t cp = read_sequence(s.start, s.length, 4, used);
  s.advance(used);
  return cp;
}

uint32_t utf8_next_codepoint(chars& s) {
  bytes b(reinterpret_cast<const byte*>(s.start), s.length);
  uint32_t cp = utf8_next_codepoint(b);
  s.advance(s.length - b.length);
  return cp;
}

uint32_t utf8_codepoint_at(bytes s, size_t& index) {
  if (index >= s.length) return 0;
  size_t used;
  uint32_t cp = read_sequence(s.start + index, s.length - index, 3, used);
  index += used;
  return cp;
}

// Thrown by the byte-stream reader on a bad continuation byte and caught by it again.
struct bad_utf8_sequence {};

namespace {

int continuation_bits(stream& in) {
  int b = in.get();
  if (b < 0 || !is_continuation(byte(b))) throw bad_utf8_sequence();
  return b & 0x3F;
}

}  // namespace

int stream::get_utf8_char() {
  int c = get();
  if (c < 0) return -1;
  if (c < 0x80) return c;
  try {
    if ((c & 0xE0) == 0xC0) {
      int cp = ((c & 0x1F) << 6) | continuation_bits(*this);
      return cp < 0x80 ? '?' : cp;
    }
    if ((c & 0xF0) == 0xE0) {
      int cp = (c & 0x0F) << 12;
      cp |= continuation_bits(*this) << 6;
      cp |= continuation_bits(*this);
      return cp < 0x800 ? '?' : cp;
    }
    if ((c & 0xF8) == 0xF0) {
      int cp = (c & 0x07) << 18;
      cp |= continuation_bits(*this) << 12;
      cp |= continuation_bits(*this) << 6;
      cp |= continuation_bits(*this);
      return cp < 0x10000 || cp > 0x10FFFF ? '?' : cp;
    }
  } catch (const bad_utf8_sequence&) {
  }
  return '?';
}

}  // namespace tool
