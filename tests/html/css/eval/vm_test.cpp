// The style-expression runtime: arithmetic and comparison rules, built-in functions and string
// methods, members of objects, loops, runtime errors with their messages and lines, the work
// limits, and byte code that leaves the rules (unknown opcodes, jumps and operands off the end).
#include "html/css/eval/vm.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>

#include "html/css/eval/symbols.h"
#include "tests/html/css/eval/eval_fixture.h"
#include "tool/debug_output.h"

namespace {

using namespace tool::eval;
using eval_test::compile_calc;
using tool::value;
using tool::wchars;

constexpr uint32_t px = html::length_value::px;
constexpr uint32_t ppx = html::length_value::ppx;

struct fixture : testing::Test {
  tool::handle<eval_test::fake_env> env{new eval_test::fake_env};
  tool::handle<eval_test::fake_self> self{new eval_test::fake_self};

  value calc(const char16_t* text, bool with_self = true) {
    return eval_test::run(compile_calc(text).ptr(), env.ptr(), with_self ? self.ptr() : nullptr);
  }
  // The runtime error of the text; code 0 when it ran.
  eval_runtime_error error_of(const char16_t* text, bool with_self = true) {
    try {
      calc(text, with_self);
    } catch (const eval_runtime_error& e) {
      return e;
    }
    return eval_runtime_error(0, tool::string(), tool::string(), 0);
  }
};

using eval_test::run_case;

using Runtime = fixture;

TEST_F(Runtime, ResultsOfExpressions) {
  env->names[u"big"] = value(1e300 * 1e10);  // +infinity
  self->attrs[u"width"] = value(40);
  self->states[u"hover"] = value(true);
  self->styles[u"color"] = value(u"red");
  const run_case cases[] = {
      // division and remainder by zero are no errors
      {u"1 / 0", value()},
      {u"1.0 / 0", value()},
      {u"7 % 0", value()},
      {u"7.5 % 0", value()},
      {u"10px / 0", value()},
      {u"10px % 0", value()},
      {u"7 % 3", value(1)},
      {u"7.5 % 2", value(1.5)},
      {u"2 ^ 10", value(1024)},
      {u"2.0 ^ 0.5", value(std::sqrt(2.0))},
      // the first matching rule of add
      {u"\"a\" + 1", value(u"a1")},
      {u"1 + \"a\"", value(u"1a")},
      {u"1 + 2.5", value(3.5)},
      {u"1.5 + 10px", value(11.5)},
      {u"10px + 5px", value::make_length(15000, ppx)},
      {u"10px + 1", value::make_length(11000, ppx)},
      {u"10px - 4px", value::make_length(6000, ppx)},
      {u"10px * 3", value::make_length(30000, ppx)},
      {u"10px / 4", value::make_length(2500, ppx)},
      {u"10px % 4", value::make_length(2000, ppx)},
      {u"true + true", value(u"truetrue")},
      {u"null + null", value(u"")},
      {u"-(3)", value(-3)},
      {u"-(2.5)", value(-2.5)},
      {u"-\"a\"", value()},
      // comparisons
      {u"null < 1", value()},
      {u"null < 1 ? 1 # 2", value(2)},
      {u"1 < 1.5", value(true)},
      {u"\"b\" > \"abc\"", value(true)},
      {u"\"ab\" <= \"ab\"", value(true)},
      {u"\"a\" == \"a\"", value(true)},
      {u"\"a\" == \"ab\"", value(false)},
      {u"2 == \"2\"", value(true)},
      {u"true != false", value(true)},
      {u"big > 1", value(true)},
      {u"\"hello\" like \"h*o\"", value(true)},
      {u"\"hello\" like \"h?o\"", value(false)},
      {u"!0", value(true)},
      {u"!\"\"", value(true)},
      {u"!2.5", value(false)},
      {u"!null", value(true)},
      {u"6 | 1", value(7)},
      {u"6 & 3", value(2)},
      {u"\"\" ? 1 # 2", value(1)},  // every string is true
      // built-ins
      {u"limit(5, 1, 3)", value(3)},
      {u"limit(0, 1)", value(1)},
      {u"limit(2, 1, 3)", value(2)},
      {u"min(3, 1, 2)", value(1)},
      {u"max(1, 3.5, 2)", value(3.5)},
      {u"max(\"b\", \"c\", \"a\")", value(u"c")},
      {u"min()", value()},
      {u"rgb(1, 2, 3)", value::make_color(0x030201)},
      {u"rgb(257, 0, 0)", value::make_color(0x000001)},
      {u"rgba(255, 0, 0, 0.5)", value::make_color(0x800000FF)},
      {u"int(12px)", value(12)},
      {u"int(2.9)", value(2)},
      {u"int()", value(0)},
      {u"float(3)", value(3.0)},
      {u"pixels(12px)", value(12)},
      {u"pixels(2em)", value(0)},
      {u"length()", value::make_length(0, ppx)},
      {u"length(\"5px\")", value::make_length(5000, px)},
      {u"length(\"5\")", value()},
      {u"length(3)", value::make_length(3000, ppx)},
      // string methods
      {u"\"abc\".length", value(3)},
      {u"\"abc\".substr(-2)", value(u"bc")},
      {u"\"abc\".substr(5)", value(u"")},
      {u"\"abcdef\".substr(1, 2)", value(u"bc")},
      {u"\"abc\".substr(1, 5)", value(u"")},
      {u"\"\".substr(0)", value(u"")},
      {u"\"aBc\".toUpper()", value(u"ABC")},
      {u"\"aBc\".toLower()", value(u"abc")},
      {u"\"x.png\".toUrl()", value(u"x.png", value::string_url)},
      {u"\"a\".compare(\"b\")", value(-1)},
      {u"\"b\".compare(\"a\")", value(1)},
      {u"\"a\".compare(\"A\", true)", value(0)},
      {u"\"Apple\".compare(\"apple\", true)", value(0)},
      {u"\"a\".compare(\"B\", true)", value(-1)},
      // members of self
      {u"self.width", value(40)},
      {u"self:hover", value(true)},
      {u"self::color", value(u"red")},
      {u"self.width = 5, self.width", value(5)},
      {u"self:hover = false, self:hover", value(false)},
      {u"self::color = \"blue\", self::color", value(u"blue")},
      {u"nothing", value()},
      // loops
      {u"s = 0, 1 .. 3 -> @(i) s = s + i * 10, s", value(60)},
      {u"s = 0, 1 .. 3 -> @(i) (s = s + 1, cancel), s", value(1)},
      {u"s = \"\", \"abc\" -> @(c) s = s + c, s", value(u"979899")},
      {u"n = 0, self -> @(v) n = n + v", value(true)},
      {u"1 .. 3 -> @(i) i * 2", value(6)},
      {u"1 .. 3 -> @() 7", value(7)},
  };
  self->items = {value(1), value(2)};
  eval_test::expect_runs(cases, std::size(cases), env.ptr(), self.ptr());
}

TEST_F(Runtime, LoopsCallInOrderAndStopAtCancel) {
  self->items = {value(1), value(2), value(3)};
  self->attrs[u"seen"] = value(u"");
  calc(u"self -> @(v) v == 2 ? cancel # (self.seen = self.seen + v)");
  EXPECT_EQ(self->attrs[u"seen"], value(u"1"));
  // An empty string or range calls nothing and leaves the function value.
  EXPECT_TRUE(vm::closure_of(calc(u"\"\" -> @(c) c")));
  EXPECT_TRUE(vm::closure_of(calc(u"3 .. 1 -> @(i) i")));
  // Across the whole int range the counter does not overflow.
  EXPECT_EQ(calc(u"2147483646 .. 2147483647 -> @(i) i"), value(INT_MAX));
}

TEST_F(Runtime, IntegersWrapAndSaturateWithoutUndefinedBehaviour) {
  const run_case cases[] = {
      {u"(-2147483647 - 1) / -1", value(INT_MIN)},
      {u"(-2147483647 - 1) % -1", value(0)},
      {u"2147483647 + 1", value(INT_MIN)},
      {u"(-2147483647 - 1) - 1", value(INT_MAX)},
      {u"65536 * 65536", value(0)},
      {u"-(-2147483647 - 1)", value(INT_MIN)},
      {u"2 ^ 40", value(INT_MAX)},
      {u"(0 - 2) ^ 41", value(INT_MIN)},
      {u"int(99999999999)", value(INT_MAX)},
      {u"(-2147483647 - 1) .. 2147483647", value::make_range(INT_MIN, INT_MAX)},
  };
  for (const run_case& rc : cases) EXPECT_EQ(calc(rc.text), rc.expected) << tool::string(wchars(rc.text)).c_str();
  // NaN and infinity reach ints as 0 and the nearest end.
  env->names[u"inf"] = value(1e300 * 1e10);
  EXPECT_EQ(calc(u"int(inf)"), value(INT_MAX));
  EXPECT_EQ(calc(u"int(inf - inf)"), value(0));
  EXPECT_EQ(calc(u"1000000000px * 1000"), value::make_length(INT_MAX, ppx));
}

TEST_F(Runtime, RgbaAlphaIsClampedIntoItsByte) {
  env->names[u"inf"] = value(1e300 * 1e10);
  const run_case cases[] = {
      {u"rgba(255, 0, 0, 2)", value::make_color(0x000000FF)},
      {u"rgba(255, 0, 0, -1)", value::make_color(0xFF0000FF)},
      {u"rgba(255, 0, 0, inf - inf)", value::make_color(0xFF0000FF)},
      {u"rgba(255, 0, 0, 1)", value::make_color(0x000000FF)},
      {u"rgba(255, 0, 0, 0)", value::make_color(0xFF0000FF)},
  };
  for (const run_case& rc : cases) {
    value got = calc(rc.text);
    EXPECT_EQ(got, rc.expected) << tool::string(wchars(rc.text)).c_str();
    EXPECT_EQ(got.payload() >> 32, 0u);
  }
}

struct error_case {
  const char16_t* text;
  int code;
  const char* message;
};

TEST_F(Runtime, ErrorsCarryCodeMessageSourceAndLine) {
  self->attrs[u"readonly"] = value(1);
  const error_case cases[] = {
      {u"\"a\" - \"b\"", 1, "is not a number"},
      {u"null * null", 1, "is not a number"},
      {u"\"a\" ^ \"b\"", 1, "is not a number"},
      {u"self.readonly = 2", 2, "attribute 'readonly' not found or is read only"},
      {u"self::readonly = 2", 2, "attribute 'readonly' not found or is read only"},
      {u"self.missing", 3, "attribute 'missing' not found"},
      {u"\"s\".foo", 3, "attribute 'foo' not found"},
      {u"5 .bar", 3, "attribute 'bar' not found"},
      {u"self::missing", 3, "attribute 'missing' not found"},
      {u"self:readonly = 1", 4, "state flag 'readonly' not found or is read only"},
      {u"self:missing", 5, "state flag 'missing' not found"},
      {u"nosuch(1)", 6, "function 'nosuch' not found"},
      {u"\"a\".compare(1)", 6, "function 'compare' not found"},
      {u"2em + 1px", 7, "bad length unit value"},
      {u"1px - 2em", 7, "bad length unit value"},
      {u"5 -> @(i) i", 9, "left side is not enumerable"},
      {u"x = 5, 1 .. 2 -> x", 10, "is not a function"},
      {u"limit(1)", 12, "wrong number of arguments"},
      {u"rgb(1, 2)", 12, "wrong number of arguments"},
      {u"rgba(1, 2, 3)", 12, "wrong number of arguments"},
      {u"null.x", 13, "attempt to get/set attribute 'x' on null"},
      {u"null.x = 1", 13, "attempt to get/set attribute 'x' on null"},
      {u"null::x", 14, "attempt to get/set property 'x' on null"},
      {u"null:x", 15, "attempt to get/set state 'x' on null"},
  };
  for (const error_case& ec : cases) {
    eval_runtime_error e = error_of(ec.text);
    EXPECT_EQ(e.code, ec.code) << ec.message;
    EXPECT_STREQ(e.what(), ec.message);
    EXPECT_EQ(e.source, "test.css");
    EXPECT_EQ(e.line, 1);
  }
  // A media condition has no self; the line is the line of the failing instruction, plus 1.
  auto c = eval_test::compile_condition(u"true &&\n\n self.x");
  try {
    eval_test::run(c.ptr(), env.ptr(), nullptr);
    ADD_FAILURE() << "ran";
  } catch (const eval_runtime_error& e) {
    EXPECT_EQ(e.code, 13);
    EXPECT_EQ(e.line, 3);
  }
}

TEST_F(Runtime, RecursionAndLongLoopsStopAtTheirLimits) {
  eval_runtime_error deep = error_of(u"f = 0, f = @(n) f(n), f(1)");
  EXPECT_EQ(deep.code, 17);
  EXPECT_STREQ(deep.what(), "call depth limit exceeded");
  // Nested loops recurse through native calls.
  EXPECT_EQ(error_of(u"g = 0, g = @(n) (1 .. 2 -> g), g(1)").code, 17);
  eval_runtime_error endless = error_of(u"0 .. 2147483647 -> @(i) i");
  EXPECT_EQ(endless.code, 16);
  EXPECT_STREQ(endless.what(), "step limit exceeded");
  EXPECT_EQ(error_of(u"s = \"x\", 1 .. 20 -> @(i) s = s + s, s -> @(c) c").code, 16);
  // Work on long strings counts by their length: doubling a string, or comparing and matching
  // long ones over and over, ends at the budget long before memory or time run out.
  EXPECT_EQ(error_of(u"s = \"x\", 1 .. 60 -> @(i) s = s + s").code, 16);
  EXPECT_EQ(error_of(u"s = \"x\", 1 .. 17 -> @(i) s = s + s, 1 .. 100000 -> @(i) s == s").code, 16);
  EXPECT_EQ(error_of(u"s = \"x\", 1 .. 12 -> @(i) s = s + s, 1 .. 100000 -> @(i) s like \"*y*\"").code, 16);
  // Recursion within the limit still works, and each run has a budget of its own.
  EXPECT_EQ(calc(u"f = 0, f = @(n) n < 1 ? 0 # 1 + f(n - 1), f(200)"), value(200));
  EXPECT_EQ(calc(u"s = 0, 1 .. 5000 -> @(i) s = s + 1, s"), value(5000));
  EXPECT_EQ(calc(u"s = 0, 1 .. 5000 -> @(i) s = s + 1, s"), value(5000));
}

// Byte code built by hand: what the compiler never emits must still run safely.
struct raw_code : fixture {
  value run_code(std::initializer_list<uint8_t> bytes) {
    tool::handle<conduit> c(new conduit);
    for (uint8_t b : bytes) c->code.push(b);
    return eval_test::run(c.ptr(), env.ptr(), nullptr);
  }
};

std::u16string printed;
void capture(void*, unsigned, unsigned, const char16_t* text, size_t n) { printed.append(text, n); }

TEST_F(raw_code, OpcodesOutsideTheSetArePrintedAndSkipped) {
  printed.clear();
  tool::debug_output_pair saved = tool::set_debug_output({capture, nullptr});
  value v = run_code({op_enter, 0, 0, 0, 0, 200, 2, 18, op_true, op_ret});
  tool::set_debug_output(saved);
  EXPECT_EQ(v, value(true));
  EXPECT_EQ(printed, u"unknown bytecode=200\nunknown bytecode=2\nunknown bytecode=18\n");
}

TEST_F(raw_code, JumpsAndOperandsStayInsideTheCode) {
  EXPECT_TRUE(run_code({}).is_undefined());  // an empty conduit runs nothing
  EXPECT_TRUE(run_code({op_true, op_jump, 0xE8, 0x03, 0, 0, op_false}).get_bool());  // jump past the end
  EXPECT_TRUE(run_code({op_true, op_jump_true, 0xFF, 0xFF, 0xFF, 0xFF, op_false}).get_bool());  // before the start
  EXPECT_TRUE(run_code({op_true, op_const}).get_bool());  // a cut-off operand
  EXPECT_TRUE(run_code({op_const, 9, 0, 0, 0}).is_undefined());  // no such constant
  EXPECT_TRUE(run_code({op_get_local, 5, 0, 3, 0}).is_undefined());  // no frame
  EXPECT_EQ(run_code({op_true, op_call, 1, 0, 0, 0, 99, 0, 0, 0}), value::make_null());  // more than the stack holds
  EXPECT_TRUE(vm::closure_of(run_code({op_ret, op_true})));  // a ret without a frame ends the run
  // A loop made of jumps is stopped by the budget.
  try {
    run_code({op_jump, 0, 0, 0, 0});
    ADD_FAILURE() << "ran";
  } catch (const eval_runtime_error& e) {
    EXPECT_EQ(e.code, 16);
  }
}

TEST(SymbolTable, StartsWithTheBuiltInNames) {
  const char16_t* names[] = {u"unknown", u"length", u"toUpper", u"toLower", u"int", u"float", u"min",
                             u"max", u"limit", u"substr", u"rgb", u"rgba", u"pixels", u"compare", u"toUrl"};
  for (int32_t i = 0; i < 15; ++i) {
    EXPECT_EQ(symbol_name(i), tool::wstring(names[i]));
    EXPECT_EQ(symbol_of(names[i]), i);
  }
  int32_t id = symbol_of(u"a-new-name");
  EXPECT_GE(id, 15);
  EXPECT_EQ(symbol_of(u"a-new-name"), id);
  EXPECT_EQ(symbol_name(id), tool::wstring(u"a-new-name"));
  EXPECT_TRUE(symbol_name(-1).is_empty());
  EXPECT_TRUE(symbol_name(1 << 30).is_empty());
}

TEST(Conduit, IsAnObjectOfTypeCodeMinusOne) {
  tool::handle<conduit> next(new conduit);
  tool::handle<conduit> c(new conduit(next.ptr()));
  tool::object* o = c.ptr();
  EXPECT_EQ(o->type_code(), -1);
  EXPECT_EQ(c->next.ptr(), next.ptr());
  EXPECT_EQ(c->last_result, 0);
  EXPECT_EQ(c->add_constant(value(5)), 0);
  EXPECT_EQ(c->add_constant(value(u"5")), 1);
  EXPECT_EQ(c->add_constant(value(5)), 0);
}

}  // namespace
