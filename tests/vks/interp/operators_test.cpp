// Operators by operand type: arithmetic with its errors and wrap-around, concatenation, loose
// and strict equality, ordering, `like`, `instanceof`, and the loop guards of the recursive ones.
#include <climits>
#include <string>

#include "interp_fixture.h"
#include "vks/interp/operators.h"
#include "vks/runtime/compare.h"
#include "vks/runtime/object.h"
#include "vks/runtime/opcodes.h"
#include "vks/runtime/symbols.h"
#include "vks/runtime/vectors.h"

namespace vks::testing {
namespace {

class Operators : public Interp {
 protected:
  // The printed result, or "error N".
  std::string outcome(const std::function<value()>& f) {
    try {
      return printed(f());
    } catch (const script_exception& e) {
      return "error " + std::to_string(e.code);
    }
  }
};

TEST_F(Operators, Arithmetic) {
  value px2 = unit_value(tag_length, 2000, 1);
  struct row {
    int op;
    value left, right;
    const char* result;
  } rows[] = {
      {op_DIV, int_value(7), int_value(0), "error 24"},
      {op_REM, int_value(7), int_value(0), "error 24"},
      {op_DIV, float_value(7.0), int_value(0), "#Inf"},
      {op_DIV, int_value(INT_MIN), int_value(-1), "-2147483648"},
      {op_REM, int_value(INT_MIN), int_value(-1), "0"},
      {op_ADD, int_value(INT_MAX), int_value(1), "-2147483648"},
      {op_MUL, int_value(65536), int_value(65536), "0"},
      {op_SUB, int_value(INT_MIN), int_value(1), "2147483647"},
      {op_SHL, int_value(1), int_value(33), "2"},
      {op_SHR, int_value(-16), int_value(2), "-4"},
      {op_USHR, int_value(-1), int_value(28), "15"},
      {op_DIV, int_value(-7), int_value(2), "-3"},
      {op_ADD, float_value(1.5), int_value(1), "2.500000"},
      {op_REM, float_value(1.5), int_value(1), "error 5"},
      {op_BAND, int_value(1), float_value(1.0), "error 5"},
      {op_SUB, int_value(1), TRUE_VALUE, "error 6"},
      {op_SUB, NULL_VALUE, int_value(1), "error 6"},
      // A plain number before a unit value: only + and * may exchange their operands.
      {op_DIV, int_value(10), px2, "error 39"},
      {op_REM, int_value(10), px2, "error 39"},
      {op_SHL, int_value(10), px2, "error 39"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(std::to_string(r.op) + " " + printed(r.left) + " " + printed(r.right));
    EXPECT_EQ(outcome([&] { return arith(vm, r.op, r.left, r.right); }), r.result);
  }
  EXPECT_EQ(outcome([&] { return arith(vm, op_DIV, int_value(7), int_value(0)); }), "error 24");
  EXPECT_EQ(message(), "Bad value - Integer(0)");  // names the right operand
  EXPECT_EQ(outcome([&] { return arith(vm, op_DIV, int_value(10), px2); }), "error 39");
  EXPECT_EQ(message().rfind("'/' - incompatible operands Integer(10) and Length(", 0), 0u) << message();
}

TEST_F(Operators, UnaryOperators) {
  EXPECT_EQ(unary_op(vm, op_NEG, int_value(INT_MIN)), int_value(INT_MIN));
  EXPECT_EQ(unary_op(vm, op_INC, int_value(INT_MAX)), int_value(INT_MIN));
  value len = unit_value(tag_length, 2000, 1);
  EXPECT_EQ(unary_op(vm, op_INC, len), unit_value(tag_length, 3000, 1));
  EXPECT_EQ(unary_op(vm, op_DEC, unit_value(tag_angle, 5, 2)), unit_value(tag_angle, -9995, 2));
  EXPECT_EQ(outcome([&] { return unary_op(vm, op_BNOT, len); }), "error 6");
  EXPECT_EQ(outcome([&] { return unary_op(vm, op_BNOT, float_value(1.5)); }), "error 5");
  EXPECT_EQ(outcome([&] { return unary_op(vm, op_NEG, str("x")); }), "error 6");
}

TEST_F(Operators, ConcatenationConvertsTheOtherOperand) {
  EXPECT_EQ(printed(run("AFRAME 2 0\nLIT 1\nPUSH\nLIT \"a\"\nADD\nRETURN\n")), "1a");
  EXPECT_EQ(printed(run("AFRAME 2 0\nLIT \"a\"\nPUSH\nLIT 1\nADD\nRETURN\n")), "a1");
  // Appending never changes the String that another variable still holds.
  value r = run("AFRAME 2 0\nFRAME 2 0\nLIT \"s\"\nESET 0 1\n"
                "EREF 0 1\nPUSH\nLIT \"a\"\nADD_INPLACE\nESET 0 1\nESET 0 2\n"
                "EREF 0 1\nPUSH\nLIT \"b\"\nADD_INPLACE\nESET 0 1\n"
                "EREF 0 2\nUNFRAME\nRETURN\n");
  EXPECT_EQ(printed(r), "sa");
}

TEST_F(Operators, Equality) {
  // Operands by name: "s:" a String, "i:" an Integer, "f:" a Float, else a symbol word.
  auto make = [&](const std::string& spec) -> value {
    if (spec.rfind("s:", 0) == 0) return str(spec.substr(2).c_str());
    if (spec.rfind("i:", 0) == 0) return int_value(std::stoi(spec.substr(2)));
    if (spec.rfind("f:", 0) == 0) return float_value(std::stod(spec.substr(2)));
    if (spec == "nan") return NAN_VALUE;
    if (spec == "void") return VOID_VALUE;
    return symbol_of(spec.c_str());
  };
  struct row {
    const char *a, *b;
    bool loose, strict;
  } rows[] = {
      {"i:1", "s:1", true, false},         {"null", "undefined", true, false},
      {"null", "i:0", false, false},       {"f:1.0", "i:1", true, false},
      {"nan", "nan", false, true},         {"s:ab", "s:ab", true, true},
      {"true", "i:1", true, false},        {"s:true", "true", true, false},
      {"void", "undefined", true, false},  {"s:10", "f:10.0", true, false},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(std::string(r.a) + " vs " + r.b);
    value a = make(r.a), b = 0;
    protector_t hold(vm, a, b);
    b = make(r.b);
    EXPECT_EQ(equal_values(vm, a, b), r.loose);
    EXPECT_EQ(strict_equal(a, b), r.strict);
  }
  value a = vm->new_array(2), b = 0;
  protector_t hold(vm, a, b);
  b = vm->new_array(2);
  array_store(a, 0, int_value(1));
  array_store(b, 0, int_value(1));
  EXPECT_TRUE(equal_values(vm, a, b));
  array_store(b, 1, int_value(2));
  EXPECT_FALSE(equal_values(vm, a, b));
}

TEST_F(Operators, Ordering) {
  EXPECT_GT(order_values(vm, str("10"), int_value(9)), 0);
  EXPECT_LT(order_values(vm, float_value(1.0), int_value(2)), 0);
  EXPECT_LT(order_values(vm, int_value(INT_MIN), int_value(1)), 0);  // no difference overflow
  EXPECT_GT(order_values(vm, unit_value(tag_duration, INT_MAX, 1), unit_value(tag_duration, -5, 1)),
            0);
  value a = str("a");
  protector_t hold(vm, a);
  EXPECT_LT(order_values(vm, a, str("b")), 0);
  EXPECT_EQ(outcome([&] { return int_value(order_values(vm, str("a"), NULL_VALUE)); }),
            "error 5");
}

TEST_F(Operators, SelfHoldingValuesRaiseLoopErrors) {
  value a = vm->new_array(1), b = 0, t = 0, u = 0, p = 0, v = 0;
  protector_t hold(vm, a, b, t, u, p, v);
  b = vm->new_array(1);
  array_store(a, 0, a);
  array_store(b, 0, b);
  EXPECT_EQ(outcome([&] { return int_value(order_values(vm, a, b)); }), "error 31");
  EXPECT_EQ(message(), "comparison of vectors with loops");
  EXPECT_EQ(outcome([&] { return bool_value(equal_values(vm, a, b)); }), "error 31");
  t = vm->new_tuple(1, UNDEFINED_VALUE);
  u = vm->new_tuple(1, UNDEFINED_VALUE);
  tuple_items(t)[0] = t;
  tuple_items(u)[0] = u;
  EXPECT_EQ(outcome([&] { return bool_value(equal_values(vm, t, u)); }), "error 31");
  p = vm->new_object(vm->object_class);
  v = vm->new_object(vm->object_class);
  vm->set_prop(p, symbol_of("x"), p);
  vm->set_prop(v, symbol_of("x"), v);
  EXPECT_EQ(outcome([&] { return bool_value(like_value(vm, v, p)); }), "error 31");
  EXPECT_EQ(message(), "comparison of objects with loops");
  EXPECT_EQ(outcome([&] { return bool_value(equal_values(vm, p, v)); }), "error 31");
}

TEST_F(Operators, DeeplyNestedArraysEndWithStackOverflow) {
  value a = vm->new_array(0), b = 0;
  protector_t hold(vm, a, b);
  b = vm->new_array(0);
  for (int i = 0; i < 100000; ++i) {
    value next = vm->new_array(1);
    array_store(next, 0, a);
    a = next;
    next = vm->new_array(1);
    array_store(next, 0, b);
    b = next;
    if (vm->stress_mode() && i > 2000) break;  // a collection per allocation is slow
  }
  if (vm->stress_mode()) return;
  EXPECT_EQ(outcome([&] { return bool_value(equal_values(vm, a, b)); }), "error 2");
  EXPECT_EQ(outcome([&] { return int_value(order_values(vm, a, b)); }), "error 2");
}

TEST_F(Operators, Like) {
  value arr = vm->new_array(2), pat = 0, obj = 0, opat = 0;
  protector_t hold(vm, arr, pat, obj, opat);
  value item = str("abc");
  array_store(arr, 0, item);
  array_store(arr, 1, int_value(2));
  pat = vm->new_array(1);
  item = str("a*");
  array_store(pat, 0, item);
  value text = str("abc");
  protector_t hold_text(vm, text);
  EXPECT_TRUE(like_value(vm, text, str("a?c")));
  EXPECT_FALSE(like_value(vm, int_value(1), str("*")));
  EXPECT_TRUE(like_value(vm, int_value(1), symbol_of("any")));
  EXPECT_FALSE(like_value(vm, VOID_VALUE, symbol_of("any")));
  EXPECT_TRUE(like_value(vm, arr, pat));
  EXPECT_FALSE(like_value(vm, pat, arr));  // fewer items than the pattern
  obj = vm->new_object(vm->object_class);
  item = str("xyz");
  vm->set_prop(obj, symbol_of("k"), item);
  opat = vm->new_object(vm->object_class);
  item = str("x*");
  vm->set_prop(opat, symbol_of("k"), item);
  EXPECT_TRUE(like_value(vm, obj, opat));
  EXPECT_TRUE(like_value(vm, int_value(3), float_value(3.0)) == false);  // different types
}

TEST_F(Operators, InstanceOfAndIn) {
  value base = vm->new_class(vm->object_class, symbol_of("B")), derived = 0, o = 0, a = 0;
  protector_t hold(vm, base, derived, o, a);
  derived = vm->new_class(base, symbol_of("D"));
  o = vm->new_object(derived);
  EXPECT_TRUE(instance_of(vm, o, base));
  EXPECT_FALSE(instance_of(vm, base, o));
  a = vm->new_array(1);
  array_store(a, 0, int_value(4));
  EXPECT_TRUE(instance_of(vm, a, vm->array_class));
  EXPECT_TRUE(member_in(vm, int_value(4), a));
  value four = str("4");
  EXPECT_FALSE(member_in(vm, four, a));  // strict
  vm->set_prop(o, symbol_of("p"), int_value(1));
  EXPECT_TRUE(member_in(vm, symbol_of("p"), o));
  EXPECT_EQ(outcome([&] { return bool_value(instance_of(vm, o, int_value(3))); }), "error 5");
}

}  // namespace
}  // namespace vks::testing
