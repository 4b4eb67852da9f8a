// The operators of the interpreter by operand type: arithmetic and bitwise, unary, ordering,
// equality, `like`, `instanceof`, `in`, `typeof` and string concatenation.
#pragma once

#include "vks/runtime/value.h"

namespace vks {

class VM;

// Binary arithmetic for the opcodes ADD (8) to XOR (15), SHL (17), SHR (18), USHL (89), USHR (90).
value arith(VM* vm, int op, value left, value right);
// NEG (39), INC (40), DEC (41), BNOT (16) of one value.
value unary_op(VM* vm, int op, value v);
// The signed order of two values; error 5 when they have none, 31 for arrays holding themselves,
// 39 naming the comparison `op` for lengths with no conversion between their units.
int order_values(VM* vm, value left, value right, int op = 19);
// The text of left then right as a new String (either is converted to its String form);
// `append` (the `+=` operator) lets a long result take an append buffer (VM::concat_strings).
value concat_values(VM* vm, value left, value right, bool append = false);
// Loose equality; values holding themselves raise error 31.
bool equal_values(VM* vm, value left, value right);
bool like_value(VM* vm, value v, value pattern);
// The `like` test of a pattern kind defined above this library (RegExp): −1 when pattern is not of
// that kind, else 0 or 1. Installed once by the library that defines the kind.
using like_matcher = int (*)(VM* vm, value v, value pattern);
void set_like_matcher(like_matcher m);
bool instance_of(VM* vm, value v, value cls);
bool member_in(VM* vm, value v, value collection);
value type_symbol(VM* vm, value v);
// The operator's text in messages (8 "+" … 24 ">"); "?" for any other code.
const char* operator_text(int op);

}  // namespace vks
