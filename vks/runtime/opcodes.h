// The instruction set shared by the compiler, the interpreter, the image verifier and the test
// tools: opcode numbers, their names and operand layouts. The compiler's names for the same
// numbers are aliases (TUPLE is MAKETUPLE, VALUE_LIST is NEWVALUES, and so on); VALUE_LIST is
// emitted with a u16 count whose high byte, 0, then runs as NOP, so the table gives NEWVALUES one
// byte.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vks {

enum opcode : uint8_t {
  op_NOP = 0,
  op_BRT = 1,
  op_BRF = 2,
  op_BR = 3,
  op_T = 4,
  op_NULL = 5,
  op_PUSH = 6,
  op_NOT = 7,
  op_ADD = 8,
  op_SUB = 9,
  op_MUL = 10,
  op_DIV = 11,
  op_REM = 12,
  op_BAND = 13,
  op_BOR = 14,
  op_XOR = 15,
  op_BNOT = 16,
  op_SHL = 17,
  op_SHR = 18,
  op_LT = 19,
  op_LE = 20,
  op_EQ = 21,
  op_NE = 22,
  op_GE = 23,
  op_GT = 24,
  op_LIT = 25,
  op_GREF = 26,
  op_GSET = 27,
  op_GETP = 28,
  op_SETP = 29,
  op_RETURN = 30,
  op_CALL = 31,
  op_SEND = 32,
  op_EREF = 33,
  op_ESET = 34,
  op_FRAME = 35,
  op_UNFRAME = 36,
  op_VREF = 37,
  op_VSET = 38,
  op_NEG = 39,
  op_INC = 40,
  op_DEC = 41,
  op_DUP2 = 42,
  op_DROP = 43,
  op_DUP = 44,
  op_OVER = 45,
  op_NEWOBJECT = 46,
  op_NEWVECTOR = 48,
  op_AFRAME = 49,
  op_AFRAMER = 50,
  op_CLOSE = 51,
  op_SWITCH = 52,
  op_ARGSGE = 53,
  op_PUSHSCOPE = 54,
  op_THROW = 55,
  op_UNDEFINED = 56,
  op_INSTANCEOF = 57,
  op_TYPEOF = 58,
  op_EH_PUSH = 59,
  op_EH_POP = 60,
  op_IN = 62,
  op_NEXT = 63,
  op_NOTHING = 64,
  op_BRDEF = 65,
  op_OUTPUT = 66,
  op_EQ_STRONG = 67,
  op_NE_STRONG = 68,
  op_GETRANGE = 69,
  op_F = 70,
  op_SETPM = 71,
  op_GSETNS_NEW_CONST = 72,
  op_PUSH_NS = 73,
  op_POP_NS = 80,
  op_THIS_FUNCTION = 81,
  op_BRUNDEF = 82,
  op_INCLUDE = 83,
  op_LIKE = 84,
  op_DEBUG = 85,
  op_BC_S_CALL = 86,
  op_BC_S_RETURN = 87,
  op_NEWCLASS = 88,
  op_USHL = 89,
  op_USHR = 90,
  op_NS = 91,
  op_CAR = 92,
  op_CDR = 93,
  op_RCAR = 94,
  op_RCDR = 95,
  op_GSETNS = 96,
  op_ROTATE = 97,
  op_INCLUDE_LIBRARY = 98,
  op_ASSERT = 99,
  op_MAKETUPLE = 100,
  op_GET_RVAL = 101,
  op_DESTRUCT_ITEM = 102,
  op_DESTRUCT_REST = 103,
  op_DESTRUCT_PROP = 104,
  op_DESTRUCT_PROPS_REST = 105,
  op_GSETNS_NEW = 106,
  op_ROOT_NS = 108,
  op_DELETE = 109,
  op_GDELETE = 110,
  op_DELETEP = 111,
  op_TRACE = 112,
  op_GSETNEW = 113,
  op_NEWTUPLE = 114,
  op_CLASSFIELD = 115,
  op_LINE = 116,
  op_LIKE_ALT = 117,
  op_AWAIT = 118,
  op_YIELD = 119,
  op_EVENTFN = 120,
  op_ADD_INPLACE = 121,
  op_SPREAD = 128,
  op_CALL_SPREAD = 129,
  op_SEND_SPREAD = 130,
  op_ARRAY_SET_AT = 131,
  op_ARRAY_SPREAD_AT = 132,
  op_TUPLE_SET_AT = 133,
  op_TUPLE_SPREAD_AT = 134,
  op_NEWVALUES = 135,
  op_PUSHV = 136,
  op_DEBUG_LOG = 137,
  op_IMPORT = 138,
  op_PROP_AT = 139,
  op_GGETTER = 140,
  op_GSETTER = 141,
  op_OBJECT_SPREAD = 142,
  op_BRNULL = 143,
  op_TOSTRING = 144,
  // The compiler's names.
  op_TUPLE = op_MAKETUPLE,
  op_GET_ITEM = op_DESTRUCT_ITEM,
  op_GET_REST = op_DESTRUCT_REST,
  op_GET_FIELD = op_DESTRUCT_PROP,
  op_GET_REST_FIELDS = op_DESTRUCT_PROPS_REST,
  op_GSETNS_VAR = op_GSETNS_NEW,
  op_DELETE_PROP = op_DELETE,
  op_DELETE_INDEX = op_DELETEP,
  op_SET_MEMBER_VAR = op_CLASSFIELD,
  op_EVENT_FUNCTION = op_EVENTFN,
  op_ADD_ASSIGN = op_ADD_INPLACE,
  op_SPREAD_ARG = op_SPREAD,
  op_SET_ITEM = op_ARRAY_SET_AT,
  op_SPREAD_ITEMS = op_ARRAY_SPREAD_AT,
  op_SET_ELEMENT = op_TUPLE_SET_AT,
  op_SPREAD_ELEMENTS = op_TUPLE_SPREAD_AT,
  op_VALUE_LIST = op_NEWVALUES,
  op_EXPORT_ITEM = op_PROP_AT,
  op_DEFINE_GETTER = op_GGETTER,
  op_DEFINE_SETTER = op_GSETTER,
  op_SPREAD_PROPS = op_OBJECT_SPREAD,
  op_TO_TEXT = op_TOSTRING,
};

// How an instruction's operands follow its opcode byte. u16 values are little-endian.
enum class operands : uint8_t {
  none,
  byte,          // one byte
  u16,           // a count or index
  literal,       // u16 index of a literal of the code object
  target,        // u16 offset from the code base
  byte_byte,     // two bytes
  byte_literal,  // a byte, then a literal index
  switch_table,  // u16 count, count × {u16 literal, u16 target}, u16 default target
  debug,         // a byte mode; mode 2 adds a u16 line
  literal_list,  // a byte count, then count literal indexes
};

struct opcode_info {
  const char* name;  // null for a number that is no instruction
  operands layout;
};

// The entry of an opcode byte.
const opcode_info& opcode_of(uint8_t op);
// The length of the instruction at code[at] (opcode included), 0 when it is no instruction or
// runs past n.
size_t instruction_length(const uint8_t* code, size_t n, size_t at);

}  // namespace vks
