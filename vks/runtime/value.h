// vks::value: the 64-bit word every script value is. Numbers, colours, units and symbols live in
// the word; everything else is a tagged address of a heap object whose first word is its type
// record. Words are built and taken apart here without memory access or allocation.
#pragma once

#include <bit>
#include <cstdint>

namespace vks {

using value = uint64_t;

// Tags in bits 48-51 of a word that is not a float. Tag 1 is never built.
enum : unsigned {
  tag_null = 0,
  tag_symbol = 2,
  tag_integer = 3,
  tag_color = 4,
  tag_length = 5,
  tag_angle = 6,
  tag_duration = 7,
  tag_object = 8,  // 9 to 15: typed views of the same object
};

constexpr uint64_t float_mask = 0xFFF0000000000000ull;
constexpr uint64_t payload_mask = 0x0000FFFFFFFFFFFFull;

constexpr value make_value(unsigned tag, uint64_t payload) {
  return (uint64_t(tag & 0xF) << 48) | (payload & payload_mask);
}
constexpr bool is_float(value v) { return (v & float_mask) != 0; }
// The tag of a word that is not a float.
constexpr unsigned tag_of(value v) { return unsigned(v >> 48) & 0xF; }
constexpr bool has_tag(value v, unsigned tag) { return !is_float(v) && tag_of(v) == tag; }

// The fixed symbols used as word constants (their ids are seeded first, in this order).
constexpr value symbol_value(uint32_t id) { return make_value(tag_symbol, id); }
constexpr value VOID_VALUE = symbol_value(1);
constexpr value UNDEFINED_VALUE = symbol_value(2);
constexpr value NULL_VALUE = symbol_value(3);
constexpr value TRUE_VALUE = symbol_value(4);
constexpr value FALSE_VALUE = symbol_value(5);
constexpr value PROTOTYPE_SYMBOL = symbol_value(6);
constexpr value NAN_VALUE = symbol_value(11);
constexpr value INF_VALUE = symbol_value(12);
constexpr value CONSTRUCTOR_SYMBOL = symbol_value(13);

constexpr bool is_symbol(value v) { return has_tag(v, tag_symbol); }
constexpr uint32_t symbol_id(value v) { return uint32_t(v); }

constexpr value int_value(int32_t i) { return make_value(tag_integer, uint32_t(i)); }
constexpr bool is_int(value v) { return has_tag(v, tag_integer); }
constexpr int32_t to_int(value v) { return int32_t(uint32_t(v)); }

constexpr value bool_value(bool b) { return b ? TRUE_VALUE : FALSE_VALUE; }
constexpr bool is_bool(value v) { return v == TRUE_VALUE || v == FALSE_VALUE; }

// Boxing: a NaN becomes #NaN, either infinity #Inf; any other double is stored complemented.
constexpr value float_value(double d) {
  uint64_t bits = std::bit_cast<uint64_t>(d);
  if ((bits & 0x7FF0000000000000ull) == 0x7FF0000000000000ull)
    return (bits & 0x000FFFFFFFFFFFFFull) ? NAN_VALUE : INF_VALUE;
  return ~bits;
}
// The double of a float word; #NaN reads as the quiet NaN. Other words give 0.
constexpr double to_float(value v) {
  if (is_float(v)) return std::bit_cast<double>(~v);
  if (v == NAN_VALUE) return std::bit_cast<double>(0x7FF8000000000000ull);
  if (v == INF_VALUE) return std::bit_cast<double>(0x7FF0000000000000ull);
  return 0;
}

// Units held in the word: a signed 32-bit value and a unit byte.
constexpr value unit_value(unsigned tag, int32_t v, unsigned unit) {
  return make_value(tag, (uint64_t(unit & 0xFF) << 32) | uint32_t(v));
}
constexpr unsigned unit_of(value v) { return unsigned(v >> 32) & 0xFF; }
constexpr value color_value(uint32_t rgba) { return make_value(tag_color, rgba); }

// Heap references: the address in the low 48 bits.
constexpr bool is_heap_tag(value v) { return !is_float(v) && tag_of(v) >= tag_object; }
inline value ptr_value(const void* p, unsigned tag = tag_object) {
  return make_value(tag, uint64_t(reinterpret_cast<uintptr_t>(p)));
}
inline void* ptr_of(value v) { return reinterpret_cast<void*>(uintptr_t(v & payload_mask)); }
// The n-th 64-bit word of the object a reference points at.
inline value& word_at(value v, unsigned n) { return static_cast<value*>(ptr_of(v))[n]; }

}  // namespace vks
