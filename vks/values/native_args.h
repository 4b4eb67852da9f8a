// Reading the arguments of a native call of the value classes: counts, positions and the
// common conversions, each raising the script error its caller names.
#pragma once

#include <cstdint>
#include <string>

#include "vks/runtime/symbols.h"
#include "vks/runtime/value.h"
#include "vks/runtime/vm.h"

namespace vks::args {

inline int count(VM* vm) { return vm->arg_count() - 2; }
// The i-th argument (from 0), void when absent.
inline value at(VM* vm, int i) { return i < count(vm) ? *vm->arg(3 + i) : VOID_VALUE; }
inline bool given(VM* vm, int i) {
  value v = at(vm, i);
  return v != VOID_VALUE && v != UNDEFINED_VALUE;
}
inline bool is_number(value v) { return is_int(v) || is_float(v) || v == NAN_VALUE || v == INF_VALUE; }
inline double number(value v) { return is_int(v) ? double(to_int(v)) : to_float(v); }

// A double argument (Integer or Float); anything else raises error 6 naming `expected`.
double number_at(VM* vm, int i, const char* expected = "float");
// An optional double; `otherwise` when absent.
double number_or(VM* vm, int i, double otherwise, const char* expected = "float");
// A String or symbol argument as text; error 6 "string" otherwise.
std::u16string text_at(VM* vm, int i);
// A Float word of d: NaN and infinities become their symbols.
inline value floats(double d) { return float_value(d); }

}  // namespace vks::args

namespace vks::args {

// Reads a decimal number (sign, digits, fraction, exponent) from p and moves p past it; false,
// with p unchanged, when no digit is there. An 'e' not followed by digits is left unread.
bool scan_decimal(const char16_t*& p, const char16_t* end, double& out);

}  // namespace vks::args
