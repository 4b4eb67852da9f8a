// Finding the orientation tag: the JPEG marker walk up to the start of scan, the APP1 "Exif"
// segment, and the TIFF directories (the first one, the Exif and interoperability ones below it).
// Every read checks its offset plus size (in 64 bits) against the TIFF length, a directory is
// walked at most once, and no deeper than level 4, so no input reads outside or loops.
#include "gool/exif_orientation.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <set>

#include "gool/bitmap.h"

namespace gool {

namespace {

class tiff_walk {
 public:
  tiff_walk(const tool::byte* data, uint64_t length, bool little)
      : tiff(data), size(length), le(little) {}

  int orientation = 0;
  int orientation_seen = 0;

  void directory(uint64_t offset, int depth) {
    if (depth > 4 || !walked.insert(offset).second) return;
    if (offset + 2 > size) return;
    uint64_t count = u16(offset);
    for (uint64_t i = 0; i < count; ++i) {
      uint64_t entry = offset + 2 + i * 12;
      if (entry + 12 > size) return;  // a count claiming more entries than fit: stop at the last
      read_entry(entry, depth);
    }
  }

 private:
  const tool::byte* tiff;
  uint64_t size;
  bool le;
  std::set<uint64_t> walked;

  uint32_t u16(uint64_t at) const {
    const tool::byte* p = tiff + at;
    return le ? uint32_t(p[0] | p[1] << 8) : uint32_t(p[0] << 8 | p[1]);
  }
  uint32_t u32(uint64_t at) const {
    const tool::byte* p = tiff + at;
    return le ? uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24
              : uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
  }

  static int type_size(uint32_t type) {
    static const int sizes[13] = {0, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 4, 8};
    return type < 13 ? sizes[type] : 0;
  }

  void read_entry(uint64_t entry, int depth) {
    uint32_t tag = u16(entry), type = u16(entry + 2), count = u32(entry + 4);
    int unit = type_size(type);
    if (unit == 0 || count > 65536 || count == 0) return;
    uint64_t bytes = uint64_t(count) * uint64_t(unit);
    uint64_t value = entry + 8;
    if (bytes > 4) {
      value = u32(entry + 8);
      if (value + bytes > size) return;
    }
    if (tag == 274) {
      if (orientation_seen++ == 0) orientation = read_orientation(type, value);
    } else if (tag == 34665 || tag == 40965) {
      uint64_t sub = u32(entry + 8);
      if (sub < size) directory(sub, depth + 1);
    }
  }

  int read_orientation(uint32_t type, uint64_t at) const {
    double v = 0;
    switch (type) {
      case 1: v = tiff[at]; break;
      case 3: v = u16(at); break;
      case 4: v = u32(at); break;
      case 6: v = int8_t(tiff[at]); break;
      case 8: v = int16_t(u16(at)); break;
      case 9: v = int32_t(u32(at)); break;
      case 5: {
        uint32_t d = u32(at + 4);
        v = d ? double(u32(at)) / d : 0;
        break;
      }
      case 10: {
        int32_t d = int32_t(u32(at + 4));
        v = d ? double(int32_t(u32(at))) / d : 0;
        break;
      }
      case 11: {
        uint32_t bits = u32(at);
        float f;
        std::memcpy(&f, &bits, 4);
        v = f;
        break;
      }
      case 12: {
        uint64_t hi = u32(at + (le ? 4 : 0)), lo = u32(at + (le ? 0 : 4));
        uint64_t bits = hi << 32 | lo;
        std::memcpy(&v, &bits, 8);
        break;
      }
      default: v = 100; break;  // ASCII and UNDEFINED
    }
    if (!(v >= 0 && v < 9)) return 0;  // outside 0-8, and NaN
    return int(v);
  }
};

// An APP1 segment (its bytes after the length): the orientation it gives, 0 for none.
int app1_orientation(const tool::byte* seg, uint64_t seg_length, int& seen) {
  if (seg_length < 14 || std::memcmp(seg, "Exif", 4) != 0) return -1;
  const tool::byte* tiff = seg + 6;
  uint64_t tiff_length = seg_length - 6;
  bool le = tiff[0] == 'I' && tiff[1] == 'I';
  const tool::byte* p = seg + 10;
  uint64_t first = le ? uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24
                      : uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
  uint64_t L = seg_length + 2;
  if (first < 8 || (first > 16 && first + 16 > L)) return -1;
  tiff_walk walk(tiff, tiff_length, le);
  walk.directory(first, 0);
  seen += walk.orientation_seen;
  return walk.orientation_seen ? walk.orientation : -1;
}

}  // namespace

int exif_orientation(tool::bytes data) {
  const tool::byte* p = data.start;
  size_t n = data.length, at = 2;
  if (n < 2 || p[0] != 0xFF || p[1] != 0xD8) return 0;
  int found = 0, seen = 0;
  for (;;) {
    // The next marker: a byte other than 0xFF after a 0xFF.
    while (at < n && p[at] != 0xFF) ++at;
    while (at < n && p[at] == 0xFF) ++at;
    if (at >= n) return 0;
    int marker = p[at++];
    if (n - at < 2) return 0;
    size_t L = size_t(p[at]) << 8 | p[at + 1];
    if (L < 2 || n - at - 2 < L - 2) return 0;
    const tool::byte* seg = p + at + 2;
    at += L;
    if (marker == 0xD9) return 0;
    if (marker == 0xDA) return found;
    if (marker == 0xE1 && seen == 0) {
      int o = app1_orientation(seg, L - 2, seen);
      if (o >= 0) found = o;
    }
  }
}

void apply_orientation(bitmap& b, int orientation) {
  switch (orientation) {
    case 2: b.flip_horizontal(); break;
    case 3: b.flip_vertical(); b.flip_horizontal(); break;
    case 4: b.flip_vertical(); break;
    case 5: b.transpose(); break;
    case 6: b.transpose(); b.flip_horizontal(); break;
    case 7: b.transpose(); b.flip_horizontal(); b.flip_vertical(); break;
    case 8: b.transpose(); b.flip_vertical(); break;
    default: break;
  }
}

}  // namespace gool
