// LZF compressor and decompressor.
#include "tool/lzf.h"

#include <bit>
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

// Copies exactly n bytes between ranges that do not overlap, with few wide moves for short runs.
inline void copy_exact(byte* d, const byte* s, size_t n) {
  if (n < 4) {
    d[0] = s[0];
    if (n > 1) d[1] = s[1];
    if (n > 2) d[2] = s[2];
  } else if (n < 8) {
    std::memcpy(d, s, 4);
    std::memcpy(d + n - 4, s + n - 4, 4);
  } else if (n <= 16) {
    std::memcpy(d, s, 8);
    std::memcpy(d + n - 8, s + n - 8, 8);
  } else if (n <= 32) {
    std::memcpy(d, s, 16);
    std::memcpy(d + n - 16, s + n - 16, 16);
  } else {
    std::memcpy(d, s, n);
  }
}

// How many leading bytes of a and b agree, from 3 (known equal) up to limit.
inline size_t match_length(const byte* a, const byte* b, size_t limit) {
  size_t len = 3;
  if constexpr (std::endian::native == std::endian::little) {
    for (; len + 8 <= limit; len += 8) {
      uint64_t x, y;
      std::memcpy(&x, a + len, 8);
      std::memcpy(&y, b + len, 8);
      if (x != y) return len + size_t(std::countr_zero(x ^ y)) / 8;
    }
  }
  while (len < limit && a[len] == b[len]) ++len;
  return len;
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
        size_t len = match_length(in + cand, in + p, limit);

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
      copy_exact(op, ip, len);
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
      copy_exact(op, ref, len);
    } else if (d >= 7) {
      // The copy overlaps the bytes it produces, but each 8-byte step reads bytes already written.
      size_t k = 0;
      for (; k + 8 <= len; k += 8) std::memcpy(op + k, ref + k, 8);
      for (; k < len; ++k) op[k] = ref[k];
    } else {
      for (size_t k = 0; k < len; ++k) op[k] = ref[k];
    }
    op += len;
  }
  return uint32_t(op - out);
}

}  // namespace tool
