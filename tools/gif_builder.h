// Writes small GIF files for the decoder tests, picture scenes and benchmarks: a real LZW encoder
// (dictionary, code-width growth, a clear code when the table is full), colour tables, graphic
// control and loop extensions, interlaced frames and raw blocks for damaged files.
#pragma once

#include <cstdint>
#include <algorithm>
#include <map>
#include <utility>
#include <vector>

namespace gool::test {

using byte_vector = std::vector<uint8_t>;

// The LZW data of the indices (minimum code size m) as sub-blocks ending with the zero block.
inline byte_vector gif_lzw(const std::vector<uint8_t>& indices, int m, bool end_code = true) {
  byte_vector packed;
  uint32_t acc = 0;
  int nbits = 0;
  const int clear = 1 << m, end = clear + 1;
  int next = clear + 2;
  auto width = [&] {
    int w = m + 1;
    while (w < 12 && next - 1 >= (1 << w)) ++w;
    return w;
  };
  auto emit = [&](int code) {
    acc |= uint32_t(code) << nbits;
    nbits += width();
    while (nbits >= 8) {
      packed.push_back(uint8_t(acc));
      acc >>= 8;
      nbits -= 8;
    }
  };
  std::map<std::pair<int, int>, int> dict;
  emit(clear);
  if (!indices.empty()) {
    int prefix = indices[0];
    for (size_t i = 1; i < indices.size(); ++i) {
      int k = indices[i];
      auto it = dict.find({prefix, k});
      if (it != dict.end()) {
        prefix = it->second;
        continue;
      }
      emit(prefix);
      if (next < 4096) {
        dict[{prefix, k}] = next++;
      } else {
        emit(clear);
        dict.clear();
        next = clear + 2;
      }
      prefix = k;
    }
    emit(prefix);
  }
  if (end_code) emit(end);
  if (nbits > 0) packed.push_back(uint8_t(acc));
  byte_vector out = {uint8_t(m)};
  for (size_t at = 0; at < packed.size(); at += 255) {
    size_t n = std::min<size_t>(255, packed.size() - at);
    out.push_back(uint8_t(n));
    out.insert(out.end(), packed.begin() + long(at), packed.begin() + long(at + n));
  }
  out.push_back(0);
  return out;
}

struct gif_frame {
  int left = 0, top = 0, width = 0, height = 0;
  std::vector<uint8_t> indices;  // width x height, rows top to bottom
  bool control = true;           // write a graphic control extension
  int delay = 0, disposal = 0, transparent = -1;
  std::vector<uint8_t> local_rgb;  // a local table (size a power of two, 2 to 256 entries)
  bool interlaced = false;
  int min_code_size = 0;  // 0: 8
};

class gif_builder {
 public:
  byte_vector bytes;

  // The header; an empty global table writes none.
  gif_builder(int width, int height, const std::vector<uint8_t>& global_rgb = {}) {
    put("GIF89a");
    u16(width);
    u16(height);
    int n = table_code(global_rgb.size() / 3);
    bytes.push_back(uint8_t(global_rgb.empty() ? 0 : 0x80 | n));
    bytes.push_back(0);
    bytes.push_back(0);
    pad_table(global_rgb);
  }

  gif_builder& loop(int count) {
    bytes.insert(bytes.end(), {0x21, 0xFF, 11});
    put("NETSCAPE2.0");
    bytes.insert(bytes.end(), {3, 1});
    u16(count);
    bytes.push_back(0);
    return *this;
  }

  gif_builder& frame(const gif_frame& f) {
    if (f.control) {
      bytes.insert(bytes.end(), {0x21, 0xF9, 4});
      bytes.push_back(uint8_t((f.disposal & 7) << 2 | (f.transparent >= 0 ? 1 : 0)));
      u16(f.delay);
      bytes.push_back(uint8_t(f.transparent >= 0 ? f.transparent : 0));
      bytes.push_back(0);
    }
    bytes.push_back(0x2C);
    u16(f.left);
    u16(f.top);
    u16(f.width);
    u16(f.height);
    int n = table_code(f.local_rgb.size() / 3);
    bytes.push_back(uint8_t((f.local_rgb.empty() ? 0 : 0x80 | n) | (f.interlaced ? 0x40 : 0)));
    pad_table(f.local_rgb);
    std::vector<uint8_t> order = f.indices;
    if (f.interlaced) {
      order.clear();
      static const int start[4] = {0, 4, 2, 1}, step[4] = {8, 8, 4, 2};
      for (int pass = 0; pass < 4; ++pass)
        for (int y = start[pass]; y < f.height; y += step[pass])
          order.insert(order.end(), f.indices.begin() + long(y) * f.width,
                       f.indices.begin() + long(y + 1) * f.width);
    }
    int m = f.min_code_size ? f.min_code_size : 8;
    byte_vector data = gif_lzw(order, m);
    bytes.insert(bytes.end(), data.begin(), data.end());
    return *this;
  }

  gif_builder& raw(const byte_vector& b) {
    bytes.insert(bytes.end(), b.begin(), b.end());
    return *this;
  }
  gif_builder& trailer() {
    bytes.push_back(0x3B);
    return *this;
  }

 private:
  void put(const char* s) {
    while (*s) bytes.push_back(uint8_t(*s++));
  }
  void u16(int v) {
    bytes.push_back(uint8_t(v));
    bytes.push_back(uint8_t(v >> 8));
  }
  // n such that 2 << n entries hold the table.
  static int table_code(size_t entries) {
    int n = 0;
    while (n < 7 && size_t(2) << n < entries) ++n;
    return n;
  }
  void pad_table(const std::vector<uint8_t>& rgb) {
    if (rgb.empty()) return;
    size_t entries = size_t(2) << table_code(rgb.size() / 3);
    bytes.insert(bytes.end(), rgb.begin(), rgb.end());
    bytes.insert(bytes.end(), entries * 3 - rgb.size(), 0);
  }
};

}  // namespace gool::test
