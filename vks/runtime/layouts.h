// Word layouts of the heap kinds the runtime core builds, with their accessors. Every heap
// object starts with its type record and a second header word; sizes are multiples of 8, at
// least 24 bytes. Raw pointers these accessors return are valid only until the next allocation.
#pragma once

#include <cstddef>
#include <cstdint>

#include "vks/runtime/dispatch.h"
#include "vks/runtime/value.h"

namespace vks {

// Object: 11 words; Class and Namespace: 15; a native instance: 11, the native-list link, data.
enum object_word : unsigned {
  ow_type = 0,
  ow_storage = 2,
  ow_persist = 3,
  ow_access = 4,  // 1 sealed, 2 strict, 4 frozen
  ow_proto = 5,
  ow_observer = 6,
  ow_props = 7,  // undefined, the first PropertyTuple of a chain, or a HashTable
  ow_handlers = 8,
  ow_expando = 9,
  ow_count = 10,  // the property count (32 bits)
  object_words = 11,
  cw_name = 11,
  cw_handler = 12,
  cw_enclosing = 13,
  cw_prototype = 14,
  class_words = 15,
  nw_link = 11,      // native instances: the native-list link
  nw_pointer = 12,   // the native pointer, the first data word
  fw_code = 11,      // functions
  fw_env = 12,
  fw_ns = 13,
  fw_pending = 14,
  fw_prototype = 15,
  function_words = 16,
};
enum : uint32_t { access_sealed = 1, access_strict = 2, access_frozen = 4 };

inline uint32_t object_count(value o) { return uint32_t(word_at(o, ow_count)); }
inline uint32_t object_access(value o) { return uint32_t(word_at(o, ow_access)); }
inline value& native_pointer(value v) { return word_at(v, nw_pointer); }

// FixedVector shape (also ValueList, PropertyTuple, HashTable, VirtualProperty, CompiledCode):
// type, header, 64-bit count, items.
inline uint64_t vector_count(value v) { return word_at(v, 2); }
inline value* vector_items(value v) { return &word_at(v, 3); }
inline value& vector_item(value v, size_t i) { return word_at(v, unsigned(3 + i)); }

// PropertyTuple items.
enum : unsigned { pt_key = 0, pt_value = 1, pt_next = 2, pt_seq = 3 };
constexpr uint32_t property_constant = 0x80000000u;

// Array: 9 words.
enum array_word : unsigned {
  aw_storage = 2,
  aw_persist = 3,
  aw_access = 4,
  aw_proto = 5,
  aw_observer = 6,
  aw_length = 7,
  aw_items = 8,  // a FixedVector whose count is the capacity
  array_words = 9,
};
inline uint32_t array_length(value a) { return uint32_t(word_at(a, aw_length)); }

// Tuple: 5 words and the items.
enum tuple_word : unsigned { tw_expando = 2, tw_tag = 3, tw_count = 4, tuple_words = 5 };
inline uint32_t tuple_count(value t) { return uint32_t(word_at(t, tw_count)); }
inline value* tuple_items(value t) { return &word_at(t, tuple_words); }

// String: length and capacity (32 bits each) in word 2, the hash in the low half of word 3, the
// characters from byte 28 with a closing NUL. An appended String (capacity `string_appended`)
// holds no characters of its own: word 4 is its buffer, a String that no script sees, whose
// first `length` units are its text (appends write past the buffer's length, never below it, so
// text once given never changes). Only the String at the buffer's length has a closing NUL.
constexpr size_t string_header_bytes = 28;
constexpr uint32_t string_appended = 0xFFFFFFFFu;
constexpr unsigned string_buffer_word = 4;
inline uint32_t string_length(value s) { return uint32_t(word_at(s, 2)); }
inline uint32_t string_capacity(value s) { return uint32_t(word_at(s, 2) >> 32); }
inline char16_t* string_data(value s) {
  if (string_capacity(s) == string_appended) s = word_at(s, string_buffer_word);
  return reinterpret_cast<char16_t*>(static_cast<uint8_t*>(ptr_of(s)) + string_header_bytes);
}
// Whether s's units end with a NUL: all but an appended String below its buffer's length.
inline bool string_terminated(value s) {
  return string_capacity(s) != string_appended ||
         uint32_t(word_at(word_at(s, string_buffer_word), 2)) == string_length(s);
}
inline uint32_t& string_hash_cell(value s) { return *reinterpret_cast<uint32_t*>(&word_at(s, 3)); }

// Bytes: length, type, name, the shared-buffer link, the shared buffer, then inline bytes.
enum bytes_word : unsigned {
  bw_length = 2,
  bw_type = 3,
  bw_name = 4,
  bw_link = 5,
  bw_buffer = 6,  // a counted block of tool::array<uint8_t>, or 0
  bytes_words = 7,
};
const uint8_t* bytes_data(value b);
size_t bytes_length(value b);
// Drops a dead object's reference to its shared buffer.
void release_bytes_buffer(value b);

// CompiledCode items.
enum code_item : unsigned {
  ci_bytecode = 0,
  ci_lines = 1,
  ci_source = 2,
  ci_params = 3,
  ci_name = 4,
  ci_flags = 5,
  code_items = 6,  // literals follow
};
// The bytecode of a code object, or null.
const uint8_t* compiled_code_bytes(value code);
// The same, and the bytecode's length (0 when none), read in place when the bytes lie inline: the
// interpreter asks at every call and return.
inline const uint8_t* code_bytes_of(value code) {
  if (is_of(code, &compiled_code_dispatch)) {
    value b = vector_item(code, ci_bytecode);
    if (is_of(b, &bytes_dispatch) && !word_at(b, bw_buffer))
      return reinterpret_cast<const uint8_t*>(&word_at(b, bytes_words));
  }
  return compiled_code_bytes(code);
}
inline size_t code_length_of(value code) {
  value b = vector_item(code, ci_bytecode);
  if (!is_of(b, &bytes_dispatch)) return 0;
  return word_at(b, bw_buffer) ? bytes_length(b) : size_t(word_at(b, bw_length));
}

}  // namespace vks
