// Compiled expressions run on the interpreter: operator results, optional chains, literals,
// destructuring, lambdas with defaults, and folded constants agreeing with the run time.
#include <gtest/gtest.h>

#include <string>

#include "vks/compiler/script_compiler.h"
#include "vks/interp/interpreter.h"
#include "vks/runtime/errors.h"
#include "vks/runtime/stream.h"
#include "vks/runtime/symbols.h"
#include "vks/runtime/vm.h"

namespace vks::testing {
namespace {

class Run : public ::testing::Test {
 protected:
  VM* vm = nullptr;
  script_compiler* cc = nullptr;
  void SetUp() override {
    install_compiler();
    vm = new VM;
    install_interpreter(vm);
    cc = static_cast<script_compiler*>(vm->compiler_state());
    // Assignment sets existing globals only.
    for (const char* name : {"a", "b", "c", "f", "i", "n", "o", "x", "y"})
      vm->set_prop(vm->global_namespace(), symbol_of(name), UNDEFINED_VALUE);
  }
  void TearDown() override { delete vm; }

  // The printed value of an expression, or "error N" when compiling or running it raised.
  std::string eval(const std::u16string& text, bool data = false) {
    string_i_stream in(text.data(), text.size());
    in.set_name(u"run.vks");
    try {
      value f = data ? cc->compile_data_expression(&in) : cc->compile_expression(&in);
      value r = call_function_from_native(vm, f, vm->global_namespace(), nullptr, 0);
      return tool::string(print_to_string(vm, r).view()).c_str();
    } catch (const script_exception& e) {
      return "error " + std::to_string(e.code) + ": " +
             tool::string(tool::wstring(vm->error_message().c_str()).view()).c_str();
    }
  }
};

TEST_F(Run, Expressions) {
  struct row {
    const char16_t* source;
    const char* result;
  } rows[] = {
      {u"1 + 2 * 3", "7"},
      {u"(a = 5) + a", "10"},
      {u"(x = 1, y = 0 || 2, [x, y])", "1,2"},
      {u"(x = 1, y = 2, (x, y) = (y, x), [x, y])", "2,1"},
      {u"(b = null) ?? 4", "4"},
      {u"(o = {p: {q: 3}}).p?.q", "3"},
      {u"(o = {p: 1}, o.p += 2, o.p)", "3"},
      {u"(o = {p: 1, p: 2}).p", "2"},
      {u"(n = null)?.p?.q", "null"},
      {u"[1, ...[2, 3], 4]", "1,2,3,4"},
      {u"[t: 1, 2]", "[t: 1,2]"},
      {u"([a, b = 2] = [1], [a, b])", "1,2"},
      {u"({p as a, ...b} = {p: 1, q: 2}, a)", "1"},
      {u"{a: 1, b: 2}.b", "2"},
      {u"(|a, b = 10| a + b)(1)", "11"},
      {u"(|a, b = 10| a + b)(1, 2)", "3"},
      {u"(x => x * 2)(21)", "42"},
      // Items are computed from the last one: c is read before c++ runs.
      {u"(c = 1, [c++, c])", "2,1"},
      {u"(c = 1, c++)", "1"},
      {u"(i = 1) && i++ + 10", "11"},
      {u"'a' + 'b'", "ab"},
      {u"(o = {m: |x| x + 1}).m(1)", "2"},
      {u"(o = {m: |x| x + 1})?.m(2)", "3"},
      {u"(n = null)?.m(2)", "null"},
      {u"(o = {p: [5, 6]}, o.p[1]++, o.p)", "5,7"},
      {u"(a = [1, 2, 3, 4], a[1..3])", "2,3"},
      {u"(f = |...r| r)(1, 2, 3)", "1,2,3"},
      {u"(f = |a, b| a * b)(...[6, 7])", "42"},
      {u"(a = 3, (|x| |y| x + y + a)(1)(2))", "6"},
      {u"#sym", "sym"},
      {u"typeof 1", "integer"},
      {u"void 1", "undefined"},
      {u"7 % -2", "1"},
      {u"2147483647 + 1", "-2147483648"},
      {u"-8 >>> 1", "2147483644"},
  };
  for (const row& r : rows) EXPECT_EQ(eval(r.source), r.result) << tool::string(tool::wchars(r.source)).c_str();
}

TEST_F(Run, FoldedConstantsMatchTheRunTime) {
  // Each pair: a folded constant and the same operation on values the compiler cannot fold.
  struct row {
    const char16_t* folded;
    const char16_t* computed;
  } rows[] = {
      {u"0.1 + 0.2 <= 0.3", u"(a = 0.1, b = 0.2, c = 0.3, a + b <= c)"},
      {u"1 == 1.0", u"(a = 1, b = 1.0, a == b)"},
      {u"-7 / 2", u"(a = -7, b = 2, a / b)"},
      {u"-7 % 2", u"(a = -7, b = 2, a % b)"},
      {u"-2147483648 / -1", u"(a = -2147483648, b = -1, a / b)"},
      {u"-2147483648 % -1", u"(a = -2147483648, b = -1, a % b)"},
      {u"1 <<< 33", u"(a = 1, b = 33, a <<< b)"},
      {u"!2.5", u"(a = 2.5, !a)"},
  };
  for (const row& r : rows) {
    std::string computed = eval(r.computed);
    EXPECT_EQ(eval(r.folded), computed.substr(computed.rfind(',') + 1))
        << tool::string(tool::wchars(r.folded)).c_str();
  }
}

// Every constant the compiler folds, computed again at run time: each literal operand is read
// from an array, which the compiler cannot fold.
TEST_F(Run, EveryFoldedRowMatchesTheRunTime) {
  const char16_t* rows[] = {
      u"1 + 2 * 3", u"60 * 60 * 24", u"'a' + 'b'", u"7 / 2", u"-7 / 2", u"7 % -2", u"-7 % 2",
      u"7.0 / 2", u"2147483647 + 1", u"65536 * 65536", u"1 <<< 33", u"-8 >>> 1",
      u"6 & 3 | 8 ^ 1", u"1 < 2.5", u"1 == 1.0", u"2 >= 3", u"!0", u"!2.5", u"-(3)", u"~0",
      u"!(1 || 0)", u"!(1 && 0)", u"1 + 2.5", u"0.1 + 0.2 <= 0.3", u"0.1 + 0.2 == 0.3",
  };
  for (const char16_t* folded : rows) {
    std::u16string from(folded), computed;
    for (size_t i = 0; i < from.size();) {
      char16_t c = from[i];
      bool digit = c >= u'0' && c <= u'9';
      if (digit || c == u'\'') {
        size_t end = i + 1;
        if (digit)
          while (end < from.size() && ((from[end] >= u'0' && from[end] <= u'9') || from[end] == u'.')) ++end;
        else
          end = from.find(u'\'', i + 1) + 1;
        computed += u"[" + from.substr(i, end - i) + u"][0]";
        i = end;
      } else {
        computed += c;
        ++i;
      }
    }
    EXPECT_EQ(eval(folded), eval(computed)) << tool::string(tool::wchars(folded)).c_str();
  }
}

TEST_F(Run, DataExpressions) {
  EXPECT_EQ(eval(u"[x, -2, 'y', true, null]", true), "x,-2,y,true,null");
  EXPECT_EQ(eval(u"{a: b}.c", true), "[object Object]");  // text after the value is not read
}

}  // namespace
}  // namespace vks::testing
