// Small helpers the bindings share: option reads that tell a missing or mistyped property from a
// given one, the class test, and a root frame of five value slots.
#pragma once

#include <cstdint>

#include "vks/runtime/value.h"

namespace vks {

class VM;

// A property read as a boolean: false, true, or absent (missing, or not a boolean).
enum class opt_bool : int8_t { no = 0, yes = 1, absent = -1 };

// Reads the named property through the value's property-read operation.
opt_bool get_prop_bool_opt(VM* vm, value obj, const char* name);
// The named property's integer; the default when it is missing or not an integer.
int32_t get_prop_int_or(VM* vm, value obj, const char* name, int32_t fallback);
// True when the value is a class.
bool is_class_value(value v);

// Registers five value slots as collector roots of the machine for its lifetime; frames nest
// strictly, as every root frame.
class pin_values5 {
 public:
  pin_values5(VM* vm, value& a, value& b, value& c, value& d, value& e);
  pin_values5(const pin_values5&) = delete;
  pin_values5& operator=(const pin_values5&) = delete;
  ~pin_values5();

 private:
  VM* vm;
};

}  // namespace vks
