// LZF compressor and decompressor.
#include "tool/lzf.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <new>

namespace tool {

namespace {

constexpr size_t hash_slots = 32768;
constexpr size_t max_distance = 8192;
constexpr size_t max_match = 264;
constexpr size_t max_literals = 32;

inline size_t slot_of(const byte* p) {
  uint32_t v = (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
  return ((((v >> 4) ^ v) >> 5) + 3 * v) & (hash_slots - 1);
}

}  // namespace

uint32_t lzf_compress(const byte* in, uint32_t in_len, byte* out, uint32_t capacity) {
  if (!in_len || !in) return 0;
  // Slots hold input positions; 0 is "none", so position 0 never serves as a candidate.
  std::unique_ptr<uint32_t[]> table(new (std::nothrow) uint32_t[hash_slots]());
  if (!table) return 0;

  const size_t n = in_len, cap = capacity;
  size_t p = 0, o = 0, pending = 0;  // the pending literals are in[p - pending, p)

  while (p < n) {
    if (p + 2 < n) {
      size_t h = slot_of(in + p);
      size_t cand = table[h];
      table[h] = uint32_t(p);
      size_t d = p - cand - 1;
      if (cand != 0 && d < max_distance && p + 4 < n && in[cand] == in[p] &&
          in[cand + 1] == in[p + 1] && in[cand + 2] == in[p + 2]) {
        size_t limit = n - p - 2 < max_match ? n - p - 2 : max_match;
        size_t len = 3;
        while (len < limit && in[cand + len] == in[p + len]) ++len;

        if (!(o + pending + 4 < cap)) return 0;
        if (pending) {
          out[o++] = byte(pending - 1);
          std::memcpy(out + o, in + p - pending, pending);
          o += pending;
          pending = 0;
        }
        size_t l = len - 2;
        if (l < 7) {
          out[o++] = byte((l << 5) | (d >> 8));
        } else {
          out[o++] = byte((7 << 5) | (d >> 8));
          out[o++] = byte(l - 7);
        }
        out[o++] = byte(d & 255);

        // Every position inside the match becomes a candidate; the last one still has a key,
        // since a match ends at least two bytes before the end.
        for (size_t q = p + 1; q < p + len; ++q) table[slot_of(in + q)] = uint32_t(q);
        p += len;
        continue;
      }
    }
    ++p;
    if (++pending == max_literals) {
      if (!(o + max_literals + 1 < cap)) return 0;
      out[o++] = byte(max_literals - 1);
      std::memcpy(out + o, in + p - max_literals, max_literals);
      o += max_literals;
      pending = 0;
    }
  }
  if (pending) {
    if (!(o + pending + 1 < cap)) return 0;
    out[o++] = byte(pending - 1);
    std::memcpy(out + o, in + n - pending, pending);
    o += pending;
  }
  return uint32_t(o);
}

uint32_t lzf_decompress(const byte* in, uint32_t in_len, byte* out, uint32_t capacity) {
  if (!in_len || !in) return 0;
  const byte* ip = in;
  const byte* const in_end = in + in_len;
  byte* op = out;
  byte* const out_end = out + capacity;

  while (ip < in_end && op < out_end) {
    unsigned c = *ip++;
    if (c < 32) {
      size_t len = c + 1;
      if (size_t(out_end - op) < len) {
        errno = E2BIG;
        return 0;
      }
      if (size_t(in_end - ip) < len) {
        errno = EINVAL;
        return 0;
      }
      std::memcpy(op, ip, len);
      op += len;
      ip += len;
      continue;
    }
    size_t len = c >> 5;
    if (len == 7) {
      if (ip >= in_end) {
        errno = EINVAL;
        return 0;
      }
      len += *ip++;
    }
    if (ip >= in_end) {
      errno = EINVAL;
      return 0;
    }
    size_t d = (size_t(c & 31) << 8) | *ip++;
    len += 2;
    if (size_t(out_end - op) < len) {
      errno = E2BIG;
      return 0;
    }
    if (size_t(op - out) <= d) {
      errno = EINVAL;
      return 0;
    }
    const byte* ref = op - d - 1;
    if (d == 0) {
      std::memset(op, *ref, len);
    } else if (len <= d + 1) {
      std::memcpy(op, ref, len);
    } else {
      // The copy overlaps the bytes it produces: byte by byte.
      for (size_t k = 0; k < len; ++k) op[k] = ref[k];
    }
    op += len;
  }
  return uint32_t(op - out);
}

}  // namespace tool
