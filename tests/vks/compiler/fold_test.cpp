// Constant folding: the operators and operand kinds that fold, what they give, and what is left
// to the run time.
#include "compiler_fixture.h"

namespace vks::testing {
namespace {

using Fold = Compiler;

TEST_F(Fold, FoldedResults) {
  struct row {
    const char16_t* source;
    const char* code;
  } rows[] = {
      {u"1 + 2 * 3", "LIT 7"},
      {u"60 * 60 * 24", "LIT 86400"},
      {u"'a' + 'b'", "LIT ab"},
      {u"7 / 2", "LIT 3"},
      {u"-7 / 2", "LIT -3"},
      {u"7 % -2", "LIT 1"},
      {u"-7 % 2", "LIT -1"},
      {u"7.0 / 2", "LIT 3.500000"},
      {u"2147483647 + 1", "LIT -2147483648"},
      {u"65536 * 65536", "LIT 0"},
      {u"1 <<< 33", "LIT 2"},
      {u"-8 >>> 1", "LIT 2147483644"},
      {u"6 & 3 | 8 ^ 1", "LIT 11"},
      {u"1 < 2.5", "LIT true"},
      {u"1 == 1.0", "LIT true"},
      {u"2 >= 3", "LIT false"},
      {u"!0", "LIT true"},
      {u"!2.5", "LIT false"},
      {u"-(3)", "LIT -3"},
      {u"~0", "LIT -1"},
      {u"!(1 || 0)", "LIT false"},
      {u"!(1 && 0)", "LIT true"},
      {u"1 + 2.5", "LIT 3.500000"},
      // The machine's ordering of floats has a tolerance; folding follows it.
      {u"0.1 + 0.2 <= 0.3", "LIT true"},
      {u"0.1 + 0.2 == 0.3", "LIT false"},
      // The quotient and remainder that overflow fold as the machine computes them.
      {u"-2147483648 / -1", "LIT -2147483648"},
      {u"-2147483648 % -1", "LIT 0"},
      {u"x + 2 * 3", "GREF x; PUSHV; LIT 6; ADD"},
  };
  for (const row& r : rows) EXPECT_EQ(code(r.source), r.code) << utf8(r.source);
}

TEST_F(Fold, LeftToTheRunTime) {
  struct row {
    const char16_t* source;
    const char* code;
  } rows[] = {
      {u"1 / 0", "LIT 1; PUSHV; LIT 0; DIV"},
      {u"1 % 0", "LIT 1; PUSHV; LIT 0; REM"},
      {u"1 << 2", "LIT 1; PUSHV; LIT 2; SHL"},
      {u"1 === 1", "LIT 1; PUSHV; LIT 1; EQ_STRONG"},
      {u"#a + #b", "LIT a; PUSHV; LIT b; ADD"},
      {u"5.5 % 2", "LIT 5.500000; PUSHV; LIT 2; REM"},
      {u"(1 || 0) + 1", "LIT 1; BRT ->0012; LIT 0; PUSHV; LIT 1; ADD"},
      {u"1 || 0", "LIT 1; BRT ->0012; LIT 0"},
      {u"1px + 1px", "LIT [object Length]; PUSHV; LIT [object Length]; ADD"},
      {u"!'a'", "LIT a; NOT"},
      {u"true + 1", "T; PUSHV; LIT 1; ADD"},
  };
  for (const row& r : rows) EXPECT_EQ(code(r.source), r.code) << utf8(r.source);
  // NaN and the infinities are words of their own at run time: their comparisons wait for it,
  // while the divisions fold to those words.
  value c = code_of(u"0.0 / 0.0 == 0.0 / 0.0");
  EXPECT_EQ(compact(disassemble(vm, c)).substr(compact(disassemble(vm, c)).size() - 3), " EQ");
  EXPECT_EQ(vector_item(c, 6), NAN_VALUE);
  c = code_of(u"1.0 / 0 > 1");
  EXPECT_EQ(vector_item(c, 6), INF_VALUE);
  EXPECT_EQ(compact(disassemble(vm, c)).substr(compact(disassemble(vm, c)).size() - 3), " GT");
}

}  // namespace
}  // namespace vks::testing
