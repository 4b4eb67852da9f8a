// Fixed vectors (and the records shaped like them), value lists, arrays and tuples.
#pragma once

#include <cstdint>

#include "vks/runtime/value.h"

namespace vks {

class VM;

// Reads a persistent Array whose items were not read yet from its storage (its length is known
// before). Every operation on an Array's items does this first and continues with the word it
// leaves, which moves when the reading collects. Whatever changes items or the length marks a
// persistent array modified: the store, resize and push below do it themselves (the reading
// clears the mark at its end), code writing item words directly calls `mark_modified`.
void load_array(VM* vm, value* arr);

// Sets the array's length; growing beyond the capacity reallocates with max(n, length + g),
// g half the length and at least 8.
void array_resize(VM* vm, value arr, uint32_t n);
// Appends one value (ValueList and void rules).
void array_push(VM* vm, value arr, value v);
// Stores item i without bounds checks (ValueList and void rules).
void array_store(value arr, uint32_t i, value v);
// The capacity of an array's element storage.
uint32_t array_capacity(value arr);
// The last item of a value list; with `as_single`, void as undefined.
value value_list_last(value list, bool as_single = false);

}  // namespace vks
