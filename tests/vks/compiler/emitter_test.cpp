// The emitter: literal sharing, LINE opcodes and the line table, operand limits, the code
// buffer, and the recursion limits of the parser.
#include "compiler_fixture.h"
#include "vks/runtime/layouts.h"

namespace vks::testing {
namespace {

using Emitter = Compiler;

TEST_F(Emitter, LiteralsShareByWord) {
  // Symbols and numbers share a slot; two Strings with the same text get two.
  EXPECT_EQ(code(u"[#a, #a, 1, 1, 'x', 'x']"),
            "NEWVECTOR 6; PUSHV; LIT x; ARRAY_SET_AT 5; LIT x; ARRAY_SET_AT 4; LIT 1; ARRAY_SET_AT 3; "
            "LIT 1; ARRAY_SET_AT 2; LIT a; ARRAY_SET_AT 1; LIT a; ARRAY_SET_AT 0; DROP");
  value c = code_of(u"[#a, #a, 1, 1, 'x', 'x']");
  EXPECT_EQ(vector_count(c), uint64_t(code_items + 4));
}

TEST_F(Emitter, LineOpcodesOnlyInDebugMode) {
  EXPECT_EQ(listing(u"a +\nb").find("LINE"), std::string::npos);
  cc->debug_lines = true;
  EXPECT_EQ(listing(u"a +\nb"),
            "0000 LINE 1\n"
            "0003 AFRAME 2 0\n"
            "0006 LINE 2\n"  // the parser had reached line 2 when the tree was emitted
            "0009 GREF #6 a\n"
            "0012 PUSHV\n"
            "0013 GREF #7 b\n"
            "0016 ADD\n"
            "0017 RETURN\n");
  // Data expressions never carry LINE.
  EXPECT_EQ(listing(u"{a: 1}\n", true).find("LINE"), std::string::npos);
}

TEST_F(Emitter, LineTablePairs) {
  cc->debug_lines = true;
  value c = code_of(u"\n1");
  value lines = vector_item(c, ci_lines);
  ASSERT_EQ(bytes_length(lines), size_t(16));
  const uint8_t* p = bytes_data(lines);
  auto at = [&](int i) { return int32_t(p[i] | p[i + 1] << 8 | p[i + 2] << 16 | p[i + 3] << 24); };
  EXPECT_EQ(at(0), 2);   // line of the first instruction
  EXPECT_EQ(at(4), 0);
  EXPECT_EQ(at(8), 2);   // the final pair: after RETURN
  EXPECT_EQ(at(12), 10);
  // Without debug lines the table is the same, so that traces name lines, but the code carries
  // no LINE.
  cc->debug_lines = false;
  value plain = code_of(u"\n1");
  ASSERT_EQ(bytes_length(vector_item(plain, ci_lines)), size_t(16));
  EXPECT_EQ(bytes_data(vector_item(plain, ci_lines))[0], 2);
  EXPECT_EQ(listing(u"\n1").find("LINE"), std::string::npos);
}

TEST_F(Emitter, LineAboveTheOperandRangeSaturates) {
  cc->debug_lines = true;
  value f = cc->compile_expression(open(u"x"), 70000);
  value c = word_at(f, fw_code);
  EXPECT_EQ(disassemble(vm, c).substr(0, 16), "0000 LINE 65535\n");
  const uint8_t* p = bytes_data(vector_item(c, ci_lines));
  EXPECT_EQ(int32_t(p[0] | p[1] << 8 | p[2] << 16 | p[3] << 24), 70000);
}

TEST_F(Emitter, NestingTooDeep) {
  for (const char16_t* open_char : {u"(", u"!", u"[", u"f(", u"a = ", u"|| "}) {
    std::u16string text;
    for (int i = 0; i < 100000; ++i) text += open_char;
    text += u"1";
    EXPECT_EQ(message(text), "nesting too deep") << utf8(open_char);
  }
  std::u16string data;
  for (int i = 0; i < 100000; ++i) data += u"[";
  EXPECT_EQ(message(data, true), "nesting too deep");
  // Long flat chains build deep trees; they are bounded too.
  std::u16string sum = u"a";
  for (int i = 0; i < 100000; ++i) sum += u" + a";
  EXPECT_EQ(message(sum), "nesting too deep");
  std::u16string members = u"a";
  for (int i = 0; i < 100000; ++i) members += u".b";
  EXPECT_EQ(message(members), "nesting too deep");
  // Runs of comments are skipped without recursion.
  std::u16string comments;
  for (int i = 0; i < 100000; ++i) comments += u"/**/ //\n";
  EXPECT_EQ(message(comments + u"1"), "");
  // Ordinary depths compile.
  EXPECT_EQ(message(u"((((((((((((((((((((((((((((((((1))))))))))))))))))))))))))))))))"), "");
}

TEST_F(Emitter, OperandLimits) {
  auto repeated = [](const char16_t* head, const char16_t* item, int n, const char16_t* tail) {
    std::u16string t = head;
    for (int i = 0; i < n; ++i) {
      if (i) t += u", ";
      t += item;
    }
    return t + tail;
  };
  EXPECT_EQ(message(repeated(u"f(", u"1", 253, u")")), "");
  EXPECT_EQ(message(repeated(u"f(", u"1", 254, u")")), "too many arguments (at most 253)");
  EXPECT_EQ(message(repeated(u"(", u"1", 255, u")")), "");
  EXPECT_EQ(message(repeated(u"(", u"1", 256, u")")), "too many values in a list (at most 255)");
  EXPECT_EQ(message(repeated(u"[", u"a", 257, u"] = s")), "too many items in a pattern (at most 256)");
  std::u16string params = u"|";
  for (int i = 0; i < 253; ++i) params += u"p" + std::u16string(1, char16_t('a' + i / 26)) + std::u16string(1, char16_t('a' + i % 26)) + u",";
  EXPECT_EQ(message(params + u"z| 1"), "too many names in one scope (at most 255)");
  params.pop_back();
  EXPECT_EQ(message(params + u"| 1"), "");

  // Code of one function past 65,535 bytes: each item below takes 6 bytes.
  EXPECT_EQ(error_of([&] { code_of(repeated(u"[", u"x", 11000, u"]")); }), 4098);
  EXPECT_EQ(error_of([&] { code_of(repeated(u"[", u"x", 10000, u"]")); }), -1);
}

TEST_F(Emitter, TooManyLiterals) {
  cc->reset(false);
  for (int i = 0; i < 65529; ++i) ASSERT_EQ(cc->add_literal(int_value(i)), uint32_t(6 + i));
  EXPECT_EQ(cc->add_literal(int_value(7)), uint32_t(6 + 7));  // shared: no new slot
  EXPECT_EQ(error_of([&] { cc->add_literal(int_value(-1)); }), 4099);
}

}  // namespace
}  // namespace vks::testing
