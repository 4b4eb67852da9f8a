// The shared opcode table and the test disassembler over it.
#include "disassembler.h"
#include "vks/runtime/opcodes.h"
#include "vks/runtime/symbols.h"
#include "runtime_fixture.h"

namespace vks::testing {
namespace {

TEST(Opcodes, TableNamesAndLengths) {
  EXPECT_STREQ(opcode_of(op_MAKETUPLE).name, "MAKETUPLE");
  EXPECT_EQ(op_TUPLE, op_MAKETUPLE);
  EXPECT_EQ(op_ADD_ASSIGN, op_ADD_INPLACE);
  EXPECT_EQ(op_VALUE_LIST, 0x87);
  EXPECT_EQ(op_AFRAMER, 50);
  EXPECT_EQ(op_LINE, 116);
  for (int bad : {47, 61, 74, 79, 107, 122, 127, 0x91, 0xFF}) EXPECT_EQ(opcode_of(uint8_t(bad)).name, nullptr) << bad;
  const uint8_t code[] = {op_NEWVALUES, 2, 0, op_SWITCH, 1, 0, 6, 0, 20, 0, 30, 0, op_LIT};
  EXPECT_EQ(instruction_length(code, sizeof code, 0), 2u);  // the u16 count's high byte is a NOP
  EXPECT_EQ(instruction_length(code, sizeof code, 2), 1u);
  EXPECT_EQ(instruction_length(code, sizeof code, 3), 9u);
  EXPECT_EQ(instruction_length(code, sizeof code, 12), 0u);  // LIT cut short
}

using Disassembler = Machine;

TEST_F(Disassembler, OneInstructionALineWithLiteralsDecoded) {
  const uint8_t bytes[] = {op_LINE, 3, 0,      op_AFRAME, 3, 0, op_LIT, 6, 0, op_PUSH,
                           op_GREF, 7, 0,      op_BRF,    20, 0, op_DEBUG, 2, 9, 0,
                           op_RETURN, 0xFF};
  value bc = vm->new_bytes(bytes, sizeof bytes);
  protector_t hold(vm, bc);
  value c = vm->new_compiled_code(2, symbol_of("f"), UNDEFINED_VALUE, bc, UNDEFINED_VALUE);
  vector_item(c, 6) = int_value(42);
  vector_item(c, 7) = symbol_of("width");
  EXPECT_EQ(disassemble(vm, c),
            "0000 LINE 3\n"
            "0003 AFRAME 3 0\n"
            "0006 LIT #6 42\n"
            "0009 PUSH\n"
            "0010 GREF #7 width\n"
            "0013 BRF ->0020\n"
            "0016 DEBUG 2 line 9\n"
            "0020 RETURN\n"
            "0021 ?? ff\n");
}

}  // namespace
}  // namespace vks::testing
