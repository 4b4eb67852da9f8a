// The style-expression compiler: tokens, the byte code of small programs, what the parse levels
// mean when run, and every compile error with its message and line.
#include "html/css/eval/compiler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "html/css/eval/number_text.h"
#include "html/css/eval/symbols.h"
#include "tests/html/css/eval/eval_fixture.h"

namespace {

using namespace tool::eval;
using eval_test::compile_calc;
using eval_test::compile_condition;
using tool::value;
using tool::wchars;

// Expected code: opcodes and 4-byte little-endian operands.
struct code_builder {
  std::vector<uint8_t> bytes;
  code_builder& op(uint8_t o) {
    bytes.push_back(o);
    return *this;
  }
  code_builder& op(uint8_t o, int32_t a) { return op(o).i32(a); }
  code_builder& i32(int32_t v) {
    for (int i = 0; i < 4; ++i) bytes.push_back(uint8_t(uint32_t(v) >> (8 * i)));
    return *this;
  }
};

std::vector<uint8_t> code_of(conduit* c) { return std::vector<uint8_t>(c->code.begin(), c->code.end()); }

TEST(ExpressionCompiler, GoldenCode) {
  int32_t a = symbol_of(u"a"), b = symbol_of(u"b"), x = symbol_of(u"x"), t = symbol_of(u"$t");
  {
    auto c = compile_condition(u"a || b");
    code_builder e;
    e.op(op_line, 0).op(op_enter, 0).op(op_get_global, a).op(op_jump_true, 25).op(op_get_global, b).op(op_ret);
    EXPECT_EQ(code_of(c.ptr()), e.bytes);
  }
  {
    auto c = compile_calc(u"x ? 1 # 2");
    code_builder e;
    e.op(op_line, 0).op(op_enter, 0).op(op_get_global, x).op(op_jump_false, 30).op(op_const, 0)
        .op(op_jump, 35).op(op_const, 1).op(op_ret);
    EXPECT_EQ(code_of(c.ptr()), e.bytes);
    EXPECT_EQ(c->constant(0), value(1));
    EXPECT_EQ(c->constant(1), value(2));
  }
  {
    // Two parameters, read as locals 0 and 1 of the function's own frame.
    auto c = compile_condition(u"@(a b) a + b");
    code_builder e;
    e.op(op_line, 0).op(op_enter, 0).op(op_jump, 33).op(op_enter, 2).op(op_get_local, 0).op(op_push)
        .op(op_get_local, 1).op(op_add).op(op_ret).op(op_closure, 15).op(op_ret);
    EXPECT_EQ(code_of(c.ptr()), e.bytes);
  }
  {
    // One argument: the text pieces and the embedded values added up.
    auto c = compile_condition(u"$t(a<1>b)");
    code_builder e;
    e.op(op_line, 0).op(op_enter, 0).op(op_env).op(op_push).op(op_const, 0).op(op_push).op(op_const, 1)
        .op(op_add).op(op_push).op(op_const, 2).op(op_add).op(op_push).op(op_call, t).i32(2).op(op_ret);
    EXPECT_EQ(code_of(c.ptr()), e.bytes);
    EXPECT_EQ(c->constant(0), value(u"a"));
    EXPECT_EQ(c->constant(2), value(u"b"));
  }
}

TEST(ExpressionCompiler, LineRecordsPrecedeTheFirstInstructionAndEachNewLine) {
  auto c = tool::handle<conduit>(new conduit);
  compiler comp(c.ptr(), 7);
  comp.compile_expression(u"a ||\n\n b");
  code_builder e;
  e.op(op_line, 7).op(op_enter, 0).op(op_get_global, symbol_of(u"a")).op(op_jump_true, 30)
      .op(op_line, 9).op(op_get_global, symbol_of(u"b")).op(op_ret);
  EXPECT_EQ(code_of(c.ptr()), e.bytes);
}

TEST(ExpressionCompiler, EqualConstantsShareOneIndex) {
  auto c = compile_calc(u"1 + 1 + \"1\" + url(1) + 1.0");
  EXPECT_EQ(c->constant_count(), 4u);  // int, string, URL and float stay distinct
  EXPECT_EQ(c->constant(2).units(), uint32_t(value::string_url));
  EXPECT_TRUE(c->constant(9).is_undefined());
}

struct token_case {
  const char16_t* text;
  std::vector<std::pair<int, std::u16string>> tokens;  // code, text (compared when not empty)
};

TEST(ExpressionCompiler, Tokens) {
  const token_case cases[] = {
      {u"1..5", {{tk_number, u"1"}, {tk_range, u""}, {tk_number, u"5"}}},
      {u"1.5.2", {{tk_number, u"1.5"}, {'.', u""}, {tk_number, u"2"}}},
      {u".5 x*.25em a.5", {{tk_number, u".5"}, {tk_name, u"x"}, {'*', u""}, {tk_length, u".25em"}, {tk_name, u"a"},
                           {'.', u""}, {tk_number, u"5"}}},
      {u"10px 50% 2s 10ms 3*", {{tk_length, u"10px"}, {tk_length, u"50%"}, {tk_duration, u"2"},
                                {tk_duration, u"10m"}, {tk_length, u"3*"}}},
      {u"a-b a - b -x", {{tk_name, u"a-b"}, {tk_name, u"a"}, {'-', u""}, {tk_name, u"b"}, {tk_name, u"-x"}}},
      {u"-> <= >= == != @( :: && || < > = ! & | : . /",
       {{tk_arrow, u""}, {tk_le, u""}, {tk_ge, u""}, {tk_eq, u""}, {tk_ne, u""}, {tk_function, u""},
        {tk_scope, u""}, {tk_and, u""}, {tk_or, u""}, {'<', u""}, {'>', u""}, {'=', u""}, {'!', u""},
        {'&', u""}, {'|', u""}, {':', u""}, {'.', u""}, {'/', u""}}},
      {u"and or like self True", {{tk_and, u""}, {tk_or, u""}, {tk_like, u""}, {tk_self, u""}, {tk_name, u"True"}}},
      {u"@w @ x", {{tk_const, u"w"}, {tk_const, u""}, {tk_name, u"x"}}},
      {u"\"a\\tb\\\"c\" \"open", {{tk_string, u"a\tb\"c"}, {tk_string, u"open"}}},
      {u"a /* x\n */ b // c\n d", {{tk_name, u"a"}, {tk_name, u"b"}, {tk_name, u"d"}}},
      {u"$f _g", {{tk_name, u"$f"}, {tk_name, u"_g"}}},
  };
  for (const token_case& tc : cases) {
    SCOPED_TRACE(testing::Message() << "case " << (&tc - cases));
    tool::handle<conduit> c(new conduit);
    compiler comp(c.ptr());
    comp.set_text(tc.text);
    for (const auto& [code, text] : tc.tokens) {
      EXPECT_EQ(comp.next_token(), code);
      if (!text.empty()) {
        EXPECT_EQ(eval_test::key(comp.token_text()), text);
      }
    }
    EXPECT_EQ(comp.next_token(), tk_eof);
  }
}

TEST(ExpressionCompiler, NumberConversionSkipsBlanksAndSaturates) {
  const double inf = std::numeric_limits<double>::infinity();
  struct {
    const char16_t* text;
    double value;
    std::u16string rest;
  } cases[] = {
      {u"  +2.5e1x", 25, u"x"},
      {u"-1e2000", -inf, u""},
      {u"1e2000", inf, u""},
      {u"1e-2000", 0, u""},
      {u"-1e-2000", -0.0, u""},
      {u"5e", 5, u"e"},
      {u"e5", 0, u"e5"},
      {u"12.5.3", 12.5, u".3"},
  };
  for (const auto& tc : cases) {
    wchars text(tc.text);
    double v = tool::eval::parse_double(text);
    EXPECT_EQ(v, tc.value) << eval_test::key(wchars(tc.text)).size();
    EXPECT_EQ(std::signbit(v), std::signbit(tc.value));
    EXPECT_EQ(eval_test::key(text), tc.rest);
  }
}

TEST(ExpressionCompiler, CommentsCountLines) {
  tool::handle<conduit> c(new conduit);
  compiler comp(c.ptr(), 3);
  comp.set_text(u"/* \n\n */ // x\n a");
  EXPECT_EQ(comp.next_token(), tk_name);
  EXPECT_EQ(comp.line(), 6);
}

using eval_test::run_case;

TEST(ExpressionCompiler, ParseLevelsGiveTheirMeaning) {
  tool::handle<eval_test::fake_env> env(new eval_test::fake_env);
  env->names[u"x"] = value(16);
  env->names[u"a"] = value(7);
  env->names[u"b"] = value(2);
  env->names[u"a-b"] = value(100);
  const run_case cases[] = {
      {u"x / 2 * 4", value(2)},  // the divisor is '2 * 4'
      {u"x / 4 / 2", value(8)},  // x / (4 / 2)
      {u"x * 2 / 4", value(8)},
      {u"a-b", value(100)},
      {u"a - b", value(5)},
      {u"1 + 2 * 3", value(7)},
      {u"-2 ^ 2", value(4)},  // the base is negated first
      {u"2 ^ 3 ^ 2", value(512)},
      {u"1 < 2 == true", value(true)},
      {u"1 | 2 & 3", value(3)},
      {u"1..5", value::make_range(1, 5)},
      {u"10px", value::make_length(10000, html::length_value::px)},
      {u"50%", value::make_length(50000, html::length_value::percent)},
      {u"10pxx", value()},  // not wholly a length
      {u"2s", value::make_duration(2)},
      {u"10ms", value::make_duration(0.01)},
      {u"12", value(12)},
      {u"1.5", value(1.5)},
      {u"-.5 * 4", value(-2.0)},
      {u"99999999999", value(99999999999.0)},
      {u"'^A'", value(int32_t(65 | 0x80000000u))},
      {u"'UP'", value(38)},
      {u"'ab'", value(98)},
      {u"'abc'", value(0)},
      {u"'x'", value(120)},
      {u"''", value(0)},
      {u"url( a\\)b )", value(u" a)b ", value::string_url)},
      {u"(1, 2)", value(2)},
      {u"(1 2,)", value(2)},
      {u"0 ? 1", value(0)},  // a false condition without an else part leaves the condition
      {u"1 ? 2 # 3", value(2)},
      {u"0 ? 2 # 0 ? 3 # 4", value(4)},
      {u"0 || 0 || 5", value(5)},
      {u"3 && 0 && 5", value(0)},
      {u"y = 3, y ? z = 4 # 0, z", value(4)},  // assignment in the then-part
      {u"y = 5, y", value(5)},
      {u"(return 7), 8", value(7)},
      {u"twice(4)", value(8)},
      {u"max(1, ", value(1)},  // cut off where an argument would begin
      {u"max(", value()},
      {u"f = 0, f = @(a, b) a * b, f(6, 7)", value(42)},
      {u"f = 0, f = @(n) n < 2 ? 1 # n * f(n - 1), f(5)", value(120)},
      {u"k = 10, g = @() @(v) v + k, h = g(), h(5)", value(15)},  // a captured enclosing local
      {u"s = 0, 1 .. 3 -> @(i) s = s + i, s", value(6)},
  };
  eval_test::expect_runs(cases, std::size(cases), env.ptr(), nullptr);
}

TEST(ExpressionCompiler, ConditionListsMeanOrAndReturnTheRest) {
  tool::handle<eval_test::fake_env> env(new eval_test::fake_env);
  env->names[u"yes"] = value(true);
  env->names[u"no"] = value(false);
  struct {
    const char16_t* text;
    bool result;
    std::u16string rest;
  } cases[] = {
      {u"no, yes", true, u""},
      {u"no, no", false, u""},
      {u"!old-themes && !new-themes", true, u""},
      {u"yes { color: red }", true, u" color: red }"},
      {u"no and yes or yes", true, u""},
  };
  for (const auto& tc : cases) {
    wchars rest;
    auto c = compile_condition(tc.text, &rest);
    EXPECT_EQ(eval_test::run(c.ptr(), env.ptr(), nullptr).get_bool(), tc.result) << eval_test::key(tc.text).size();
    EXPECT_EQ(eval_test::key(rest), tc.rest);
  }
}

struct resolver : const_resolver {
  bool resolve(wchars name, value& out) override {
    if (eval_test::key(name) != u"gap") return false;
    out = value::make_length(4000, html::length_value::px);
    return true;
  }
};

TEST(ExpressionCompiler, ConstantsComeFromTheResolver) {
  resolver r;
  auto c = compile_calc(u"@gap", &r);
  EXPECT_EQ(eval_test::run(c.ptr(), nullptr, nullptr), value::make_length(4000, html::length_value::px));
}

struct error_case {
  const char16_t* text;
  bool calc;  // a calc() body, else a condition list
  int kind;
  const char* message;
  int line;
};

TEST(ExpressionCompiler, Errors) {
  resolver r;
  const error_case cases[] = {
      {u"a ~ b", false, 0, "unknown character with code 0x7e", 1},
      {u"a +\n\n ]", false, 1, "unexpected token ']'", 3},
      {u"f(1 2)", false, 1, "unexpected token 'number'", 1},
      {u"f(1", false, 1, "unexpected token '<eof>'", 1},
      {u"a.", false, 1, "unexpected token '<eof>'", 1},
      {u"a::5", false, 1, "unexpected token 'number'", 1},
      {u"$t(a<1 2>b)", false, 1, "unexpected token 'number'", 1},
      {u"!!a", false, 1, "unexpected token '!'", 1},
      {u"(a b", false, 2, "got '<eof>' but required )", 1},
      {u"@(a 1) a", false, 2, "got 'number' but required ')'", 1},
      {u"x -> 5", true, 2, "got 'number' but required function name or function declaration: '(' params ')' statement ", 1},
      {u"a = b = 1", true, 3, "is not an l-value", 1},
      {u"self.w=", true, 1, "unexpected token '<eof>'", 1},
      {u"(a =), b", true, 1, "unexpected token ')'", 1},
      {u"\n1 = 2", true, 3, "is not an l-value", 2},
      {u"@other", false, 5, "unknown variable 'const'", 1},
  };
  for (const error_case& ec : cases) {
    SCOPED_TRACE(ec.message);
    try {
      if (ec.calc)
        compile_calc(ec.text, &r);
      else
        compile_condition(ec.text, nullptr, &r);
      ADD_FAILURE() << "compiled";
    } catch (const parse_error& e) {
      EXPECT_EQ(e.kind(), ec.kind);
      EXPECT_STREQ(e.what(), ec.message);
      EXPECT_EQ(e.line, ec.line);
      EXPECT_TRUE(e.source.is_empty());
    }
  }
}

TEST(ExpressionCompiler, DeepNestingIsAnErrorNotACrash) {
  const std::u16string nests[] = {
      std::u16string(100000, u'('),
      [] {
        std::u16string s;
        for (int i = 0; i < 100000; ++i) s += u"1 ^ ";
        return s;
      }(),
      [] {
        std::u16string s;
        for (int i = 0; i < 100000; ++i) s += u"0 ? 1 # ";
        return s;
      }(),
      [] {
        std::u16string s;
        for (int i = 0; i < 100000; ++i) s += u"@() ";
        return s;
      }(),
  };
  for (const std::u16string& text : nests) {
    try {
      compile_calc(wchars(text.data(), text.size()));
      ADD_FAILURE() << "compiled";
    } catch (const parse_error& e) {
      EXPECT_EQ(e.kind(), 6);
      EXPECT_STREQ(e.what(), "expression is too deeply nested");
    }
  }
  // Nesting that real sheets use stays well inside the limit.
  std::u16string fifty = std::u16string(50, u'(') + u"1" + std::u16string(50, u')');
  EXPECT_EQ(eval_test::run(compile_calc(wchars(fifty.data(), fifty.size())).ptr(), nullptr, nullptr), value(1));
}

}  // namespace
