// The value family of the public function table: hosts create, read, change, convert and call
// engine values (the 16-byte tool::value record) through plain functions. Every function runs on
// the caller's thread without a lock and answers 0 done, 1 invalid parameter (a required pointer is
// null, or a count the engine refuses), 2 incompatible type; no exception leaves one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "tool/value.h"
#include "velkin.h"

namespace api {

using value_t = tool::value;
// The host's callbacks: an enumeration step (parameter, key, item; 0 stops the walk), a native
// functor's invoke (parameter, argument count, arguments, result) and its release (parameter).
// They keep the host's types, VALUE and not the engine value: each is called through its own type.
using value_enum_callback = KEY_VALUE_CALLBACK;
using functor_invoke_callback = NATIVE_FUNCTOR_INVOKE;
using functor_release_callback = NATIVE_FUNCTOR_RELEASE;

// An engine value as the host's VALUE, which lays it out.
inline const VALUE* host_value(const value_t* v) { return reinterpret_cast<const VALUE*>(v); }

// Arrays the family makes or grows for a host stay at or below this many items.
inline constexpr int64_t max_host_array_items = 16777216;

// Result codes of the family.
enum value_result : int32_t {
  value_ok = 0,
  value_bad_parameter = 1,
  value_incompatible_type = 2,
  value_equal = -1,  // value_compare only
};

int32_t value_init(value_t* v);
int32_t value_clear(value_t* v);
int32_t value_compare(const value_t* a, const value_t* b);
int32_t value_copy(value_t* dst, const value_t* src);
int32_t value_isolate(value_t* v);
int32_t value_type(const value_t* v, uint32_t* type, uint32_t* units);
int32_t value_string_data(const value_t* v, const char16_t** chars, uint32_t* length);
int32_t value_string_data_set(value_t* v, const char16_t* chars, uint32_t length, uint32_t units);
int32_t value_int_data(const value_t* v, int32_t* out);
int32_t value_int_data_set(value_t* v, int32_t number, uint32_t type, uint32_t units);
int32_t value_int64_data(const value_t* v, int64_t* out);
int32_t value_int64_data_set(value_t* v, int64_t number, uint32_t type, uint32_t utc);
int32_t value_float_data(const value_t* v, double* out);
int32_t value_float_data_set(value_t* v, double number, uint32_t type, uint32_t units);
int32_t value_binary_data(const value_t* v, const uint8_t** bytes, uint32_t* length);
int32_t value_binary_data_set(value_t* v, const uint8_t* bytes, uint32_t length, uint32_t type,
                               uint32_t units);
int32_t value_elements_count(const value_t* v, int32_t* count);
int32_t value_nth_element_value(const value_t* v, int32_t index, value_t* out);
int32_t value_nth_element_value_set(value_t* v, int32_t index, const value_t* item);
int32_t value_nth_element_key(const value_t* v, int32_t index, value_t* out);
int32_t value_enum_elements(const value_t* v, value_enum_callback callback, void* param);
int32_t value_set_value_to_key(value_t* v, const value_t* key, const value_t* item);
int32_t value_get_value_of_key(const value_t* v, const value_t* key, value_t* out);
// The text of a value, cut after value_text_limit() characters and then ending with the marker.
int32_t value_to_string(value_t* v, uint32_t mode);
inline constexpr size_t default_value_text_limit = size_t(1) << 24;
inline constexpr std::u16string_view cut_text_marker = u"\u2026(cut)";
size_t value_text_limit();
// 0 sets the default again.
void set_value_text_limit(size_t chars);
int32_t value_from_string(value_t* v, const char16_t* chars, uint32_t length, uint32_t mode);
int32_t value_invoke(const value_t* fn, value_t* self, uint32_t argc, const value_t* argv,
                      value_t* out);
int32_t value_native_functor_set(value_t* v, functor_invoke_callback invoke,
                                  functor_release_callback release, void* param);
uint32_t value_is_native_functor(const value_t* v);  // a boolean, not a result

// The length units whose number is kept in thousandths (em, ex, %, *, px, in, cm, mm, pt, pc,
// dip, width(%), height(%), vw, vh, ppx); the family stores 0 for any other unit.
inline constexpr uint32_t scaled_unit_mask = 0x8F3F9E;
constexpr bool is_scaled_unit(uint32_t unit) { return unit < 32 && (scaled_unit_mask >> unit & 1); }

}  // namespace api
