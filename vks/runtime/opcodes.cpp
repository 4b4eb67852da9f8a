// The opcode table and instruction lengths.
#include "vks/runtime/opcodes.h"

namespace vks {

namespace {

struct table {
  opcode_info entries[256] = {};
  constexpr table() {
    entries[0] = {"NOP", operands::none};
    entries[1] = {"BRT", operands::target};
    entries[2] = {"BRF", operands::target};
    entries[3] = {"BR", operands::target};
    entries[4] = {"T", operands::none};
    entries[5] = {"NULL", operands::none};
    entries[6] = {"PUSH", operands::none};
    entries[7] = {"NOT", operands::none};
    entries[8] = {"ADD", operands::none};
    entries[9] = {"SUB", operands::none};
    entries[10] = {"MUL", operands::none};
    entries[11] = {"DIV", operands::none};
    entries[12] = {"REM", operands::none};
    entries[13] = {"BAND", operands::none};
    entries[14] = {"BOR", operands::none};
    entries[15] = {"XOR", operands::none};
    entries[16] = {"BNOT", operands::none};
    entries[17] = {"SHL", operands::none};
    entries[18] = {"SHR", operands::none};
    entries[19] = {"LT", operands::none};
    entries[20] = {"LE", operands::none};
    entries[21] = {"EQ", operands::none};
    entries[22] = {"NE", operands::none};
    entries[23] = {"GE", operands::none};
    entries[24] = {"GT", operands::none};
    entries[25] = {"LIT", operands::literal};
    entries[26] = {"GREF", operands::literal};
    entries[27] = {"GSET", operands::literal};
    entries[28] = {"GETP", operands::none};
    entries[29] = {"SETP", operands::none};
    entries[30] = {"RETURN", operands::none};
    entries[31] = {"CALL", operands::byte};
    entries[32] = {"SEND", operands::byte};
    entries[33] = {"EREF", operands::byte_byte};
    entries[34] = {"ESET", operands::byte_byte};
    entries[35] = {"FRAME", operands::byte_literal};
    entries[36] = {"UNFRAME", operands::none};
    entries[37] = {"VREF", operands::none};
    entries[38] = {"VSET", operands::none};
    entries[39] = {"NEG", operands::none};
    entries[40] = {"INC", operands::none};
    entries[41] = {"DEC", operands::none};
    entries[42] = {"DUP2", operands::none};
    entries[43] = {"DROP", operands::none};
    entries[44] = {"DUP", operands::none};
    entries[45] = {"OVER", operands::none};
    entries[46] = {"NEWOBJECT", operands::byte};
    entries[48] = {"NEWVECTOR", operands::u16};
    entries[49] = {"AFRAME", operands::byte_byte};
    entries[50] = {"AFRAMER", operands::byte_byte};
    entries[51] = {"CLOSE", operands::byte};
    entries[52] = {"SWITCH", operands::switch_table};
    entries[53] = {"ARGSGE", operands::byte};
    entries[54] = {"PUSHSCOPE", operands::none};
    entries[55] = {"THROW", operands::none};
    entries[56] = {"UNDEFINED", operands::none};
    entries[57] = {"INSTANCEOF", operands::none};
    entries[58] = {"TYPEOF", operands::none};
    entries[59] = {"EH_PUSH", operands::target};
    entries[60] = {"EH_POP", operands::none};
    entries[62] = {"IN", operands::none};
    entries[63] = {"NEXT", operands::u16};
    entries[64] = {"NOTHING", operands::none};
    entries[65] = {"BRDEF", operands::target};
    entries[66] = {"OUTPUT", operands::none};
    entries[67] = {"EQ_STRONG", operands::none};
    entries[68] = {"NE_STRONG", operands::none};
    entries[69] = {"GETRANGE", operands::none};
    entries[70] = {"F", operands::none};
    entries[71] = {"SETPM", operands::none};
    entries[72] = {"GSETNS_NEW_CONST", operands::literal};
    entries[73] = {"PUSH_NS", operands::none};
    entries[80] = {"POP_NS", operands::none};
    entries[81] = {"THIS_FUNCTION", operands::none};
    entries[82] = {"BRUNDEF", operands::target};
    entries[83] = {"INCLUDE", operands::none};
    entries[84] = {"LIKE", operands::none};
    entries[85] = {"DEBUG", operands::debug};
    entries[86] = {"BC_S_CALL", operands::target};
    entries[87] = {"BC_S_RETURN", operands::none};
    entries[88] = {"NEWCLASS", operands::byte};
    entries[89] = {"USHL", operands::none};
    entries[90] = {"USHR", operands::none};
    entries[91] = {"NS", operands::none};
    entries[92] = {"CAR", operands::none};
    entries[93] = {"CDR", operands::none};
    entries[94] = {"RCAR", operands::none};
    entries[95] = {"RCDR", operands::none};
    entries[96] = {"GSETNS", operands::literal};
    entries[97] = {"ROTATE", operands::byte};
    entries[98] = {"INCLUDE LIBRARY", operands::none};
    entries[99] = {"ASSERT", operands::byte};
    entries[100] = {"MAKETUPLE", operands::u16};
    entries[101] = {"GET_RVAL", operands::byte};
    entries[102] = {"DESTRUCT_ITEM", operands::byte};
    entries[103] = {"DESTRUCT_REST", operands::byte};
    entries[104] = {"DESTRUCT_PROP", operands::literal};
    entries[105] = {"DESTRUCT_PROPS_REST", operands::literal_list};
    entries[106] = {"GSETNS_NEW", operands::literal};
    entries[108] = {"ROOT_NS", operands::none};
    entries[109] = {"DELETE", operands::none};
    entries[110] = {"GDELETE", operands::literal};
    entries[111] = {"DELETEP", operands::none};
    entries[112] = {"TRACE", operands::none};
    entries[113] = {"GSETNEW", operands::literal};
    entries[114] = {"NEWTUPLE", operands::u16};
    entries[115] = {"CLASSFIELD", operands::literal};
    entries[116] = {"LINE", operands::u16};
    entries[117] = {"LIKE_ALT", operands::none};
    entries[118] = {"AWAIT", operands::none};
    entries[119] = {"YIELD", operands::none};
    entries[120] = {"EVENTFN", operands::none};
    entries[121] = {"ADD_INPLACE", operands::none};
    entries[128] = {"SPREAD", operands::none};
    entries[129] = {"CALL_SPREAD", operands::byte};
    entries[130] = {"SEND_SPREAD", operands::byte};
    entries[131] = {"ARRAY_SET_AT", operands::u16};
    entries[132] = {"ARRAY_SPREAD_AT", operands::u16};
    entries[133] = {"TUPLE_SET_AT", operands::u16};
    entries[134] = {"TUPLE_SPREAD_AT", operands::u16};
    entries[135] = {"NEWVALUES", operands::byte};
    entries[136] = {"PUSHV", operands::none};
    entries[137] = {"DEBUG_LOG", operands::byte_byte};
    entries[138] = {"IMPORT", operands::none};
    entries[139] = {"PROP_AT", operands::u16};
    entries[140] = {"GGETTER", operands::literal};
    entries[141] = {"GSETTER", operands::literal};
    entries[142] = {"OBJECT_SPREAD", operands::none};
    entries[143] = {"BRNULL", operands::target};
    entries[144] = {"TOSTRING", operands::none};
  }
};

constexpr table opcodes;

uint16_t u16_at(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }

}  // namespace

const opcode_info& opcode_of(uint8_t op) { return opcodes.entries[op]; }

size_t instruction_length(const uint8_t* code, size_t n, size_t at) {
  if (at >= n) return 0;
  const opcode_info& info = opcode_of(code[at]);
  if (!info.name) return 0;
  size_t len = 1;
  switch (info.layout) {
    case operands::none: break;
    case operands::byte: len = 2; break;
    case operands::u16:
    case operands::literal:
    case operands::target: len = 3; break;
    case operands::byte_byte: len = 3; break;
    case operands::byte_literal: len = 4; break;
    case operands::switch_table:
      if (at + 3 > n) return 0;
      len = 3 + size_t(u16_at(code + at + 1)) * 4 + 2;
      break;
    case operands::debug:
      if (at + 2 > n) return 0;
      len = code[at + 1] == 2 ? 4 : 2;
      break;
    case operands::literal_list:
      if (at + 2 > n) return 0;
      len = 2 + size_t(code[at + 1]) * 2;
      break;
  }
  return at + len <= n ? len : 0;
}

}  // namespace vks
