// vks::dispatch: the type record every script word maps to, the built-in records, the mapping
// from a word to its record (`dispatch_of`) and the type tests. Generic code works on words only
// through these slots, never through a switch over types.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "vks/runtime/value.h"

namespace vks {

class VM;
class stream;

struct dispatch {
  const char* name;
  dispatch* base;  // a root type points to itself
  bool (*get_property)(VM* vm, value* obj, value key, value* out);
  bool (*set_property)(VM* vm, value obj, value key, value val);
  value (*construct)(VM* vm, value cls);
  bool (*print)(VM* vm, value v, stream* out, int flags);
  size_t (*size)(value v);  // heap bytes, a multiple of 8 and at least 24 for heap objects
  value (*copy)(VM* vm, value v);
  void (*scan)(VM* vm, value v);
  uint32_t (*hash)(value v);
  value (*get_item)(VM* vm, value obj, value key);
  void (*set_item)(VM* vm, value obj, value key, value val);
  value (*next)(VM* vm, value* cursor, value obj, int mode);
  bool (*define)(VM* vm, value obj, value key, value val);
  bool (*remove)(VM* vm, value obj, value key, value from);
  bool (*call_method)(VM* vm, value obj, value name, int argc, value* result);
  dispatch** sub_types;  // records of the typed views, tags 9 to 15
  value class_value;
  int32_t instance_size;
  void (*finalize)(VM* vm, value v);
  // Binary operators with this kind on the left; a unit kind answers 0 for operands it does not take.
  value (*op)(VM* vm, int opcode, value left, value right);
  value* (*expando)(value v);
  dispatch* next_type;
};

// The built-in records, one per process.
extern dispatch object_dispatch, class_dispatch, namespace_dispatch, native_object_dispatch;
extern dispatch function_dispatch, property_dispatch, native_function_dispatch;
extern dispatch native_functor_dispatch, native_property_dispatch, compiled_code_dispatch;
extern dispatch string_dispatch, bytes_dispatch, symbol_dispatch;
extern dispatch integer_dispatch, float_dispatch, color_dispatch, length_dispatch;
extern dispatch angle_dispatch, duration_dispatch;
extern dispatch fixed_vector_dispatch, property_tuple_dispatch, hash_table_dispatch;
extern dispatch virtual_property_dispatch, array_dispatch, tuple_dispatch, value_list_dispatch;
extern dispatch null_dispatch, broken_heart_dispatch;

// The records of the immediate kinds by tag, null to duration.
extern dispatch* const immediate_dispatches[tag_object];

// The record of any word. Immediate kinds need no memory access; references read one word.
// Inline: every type test goes through it, and the interpreter makes several per instruction.
inline dispatch* dispatch_of(value v) {
  // Heap objects first: the common case is one test and one load, no table jump.
  if (has_tag(v, tag_object)) {
    auto* p = static_cast<dispatch**>(ptr_of(v));
    return p && *p ? *p : &null_dispatch;
  }
  if (is_float(v)) return &float_dispatch;
  // Immediates read a table by their tag (tag 1 is never built and reads as a Float).
  if (tag_of(v) < tag_object) return immediate_dispatches[tag_of(v)];
  // Typed views of an object: the object's own record lists them.
  auto* p = static_cast<dispatch**>(ptr_of(v));
  if (!p || !*p) return &null_dispatch;
  dispatch* own = *p;
  if (!own->sub_types) return &broken_heart_dispatch;
  return own->sub_types[tag_of(v) - 9];
}

// A record is of a family when it is the family's record, its base is, or its base's base is.
inline bool is_family(const dispatch* d, const dispatch* family) {
  return d == family || d->base == family || d->base->base == family;
}
inline bool is_of(value v, const dispatch* d) { return dispatch_of(v) == d; }
inline bool is_family_of(value v, const dispatch* family) {
  return is_family(dispatch_of(v), family);
}
inline bool is_string(value v) { return is_of(v, &string_dispatch); }
inline bool is_tuple(value v) { return is_of(v, &tuple_dispatch); }
inline bool is_value_list(value v) { return is_of(v, &value_list_dispatch); }
inline bool is_namespace(value v) { return is_of(v, &namespace_dispatch); }
inline bool is_plain_object(value v) { return is_of(v, &object_dispatch); }
inline bool is_array(value v) { return is_family_of(v, &array_dispatch); }
inline bool is_function(value v) { return is_family_of(v, &function_dispatch); }
inline bool is_bytes(value v) { return is_of(v, &bytes_dispatch); }
bool is_object(value v);  // the Object, Function or NativeObject family
inline bool is_class(value v) { return is_of(v, &class_dispatch); }

// Slot invokers: a missing slot raises the operation's error.
bool get_property(VM* vm, value* obj, value key, value* out);
void set_property(VM* vm, value obj, value key, value val);
value construct(VM* vm, value cls);
value get_item(VM* vm, value obj, value key);
void set_item(VM* vm, value obj, value key, value val);
bool remove_property(VM* vm, value obj, value key);
// Enumeration: start with the cursor void; the end is the key void.
value next_key(VM* vm, value* cursor, value obj, int mode);
bool print_value(VM* vm, value v, stream* out, int flags = 0);
uint32_t hash_value(value v);

// Static records of later kinds make themselves known to the heap verifier at start-up.
void register_static_record(const dispatch* d);
std::vector<const dispatch*>& static_records();

// Slots that families share.
size_t immediate_size(value v);
value same_word(VM* vm, value v);
void scan_nothing(VM* vm, value v);
uint32_t word_hash(value v);
bool no_property(VM* vm, value* obj, value key, value* out);
bool no_set_property(VM* vm, value obj, value key, value val);
value no_item(VM* vm, value obj, value key);
void no_set_item(VM* vm, value obj, value key, value val);
value no_construct(VM* vm, value cls);
bool print_object_default(VM* vm, value v, stream* out, int flags);

}  // namespace vks
