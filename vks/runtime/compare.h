// Value comparisons the interpreter and the built-in classes share: truthiness, identity, key
// equality (asymmetric on purpose), loose equality and ordering.
#pragma once

#include <cstdint>

#include "vks/runtime/value.h"

namespace vks {

class VM;

value to_boolean(value v);
bool is_true(value v);
bool strict_equal(value a, value b);
// A float first operand equals an integer of the same number; an integer first never a float.
bool key_equal(value a, value b);
bool loose_equal(VM* vm, value a, value b);
// Negative, zero or positive. With total clear, values with no order raise error 5.
int compare_values(VM* vm, value a, value b, bool total);
// −1, 0 or 1 by unsigned code units; a prefix is less.
int compare_strings(value a, value b);

// Dated values (Dates) order and compare by their time value. The class that makes them installs
// the reader once per process; it answers false for any other value.
using time_value_reader = bool (*)(value v, int64_t* time);
void set_time_value_reader(time_value_reader reader);
// Whether the value is dated (a Date).
bool is_dated(value v);
// Both values dated: their order (−1, 0, 1) into `order`.
bool order_dated(value a, value b, int& order);

}  // namespace vks
