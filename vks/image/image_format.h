// The compiled-image byte format: the header of magic, kind and four version numbers, and the
// tags of the values that follow. Every integer is big-endian.
#pragma once

#include <cstdint>

namespace vks::image {

constexpr uint8_t magic = 0x63;  // "c"
enum kind : uint8_t { kind_code = 1, kind_value = 2 };
constexpr uint32_t versions[4] = {4, 4, 7, 0};
constexpr int header_bytes = 18;
// Containers nest at most this deep in what is written or read.
constexpr int max_depth = 1000;

enum tag : uint8_t {  // "it": image tag
  it_undefined = 0,
  it_null = 1,
  it_true = 2,
  it_false = 3,
  it_reference = 4,
  it_code = 5,
  it_array = 6,
  it_object = 7,
  it_symbol = 8,
  it_string = 9,
  it_integer = 10,
  it_float = 11,
  it_bytes = 12,
  it_date = 13,
  it_color = 14,
  it_length = 15,
  it_tuple = 16,
  it_angle = 17,
  it_duration = 18,
};

}  // namespace vks::image
