// Byte code of style expressions: one opcode byte, then its operands as 4-byte little-endian
// signed ints; jump operands and code offsets count bytes from the start of the code.
#pragma once

#include <cstdint>

namespace tool::eval {

enum opcode : uint8_t {
  op_line = 0,  // line
  op_push = 1,
  op_add = 3,
  op_sub = 4,
  op_mul = 5,
  op_div = 6,
  op_mod = 7,
  op_pow = 8,
  op_neg = 9,
  op_not = 10,
  op_const = 11,  // pool index
  op_true = 12,
  op_false = 13,
  op_null = 14,
  op_cancel = 15,
  op_env = 16,
  op_self = 17,
  op_get_attr = 19,  // symbol
  op_set_attr = 20,  // symbol
  op_get_state = 21,  // symbol
  op_set_state = 22,  // symbol
  op_get_local = 23,  // index | depth << 16
  op_set_local = 24,  // index | depth << 16
  op_call = 25,  // symbol, count of pushed values (callee included)
  op_ret = 26,
  op_each = 27,
  op_jump_false = 28,  // offset
  op_jump_true = 29,  // offset
  op_jump = 30,  // offset
  op_lt = 31,
  op_le = 32,
  op_gt = 33,
  op_ge = 34,
  op_eq = 35,
  op_ne = 36,
  op_bit_or = 37,
  op_bit_and = 38,
  op_enter = 39,  // local count
  op_closure = 40,  // code offset of the function's enter
  op_get_style = 41,  // symbol
  op_set_style = 42,  // symbol
  op_range = 43,
  op_get_global = 44,  // symbol
  op_like = 45,
  op_last = op_like,
};

// Operands that follow the opcode (0 for the unused and unknown codes).
inline int operand_count(uint8_t op) {
  switch (op) {
    case op_line: case op_const: case op_get_attr: case op_set_attr: case op_get_state:
    case op_set_state: case op_get_local: case op_set_local: case op_jump_false:
    case op_jump_true: case op_jump: case op_enter: case op_closure: case op_get_style:
    case op_set_style: case op_get_global:
      return 1;
    case op_call:
      return 2;
    default:
      return 0;
  }
}

// Units that mark the runtime's own values.
inline constexpr uint32_t cancel_units = 0xAFED;    // on a null: stops a loop
inline constexpr uint32_t function_units = 0xF000;  // on a resource: a function value

}  // namespace tool::eval
