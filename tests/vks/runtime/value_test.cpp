// Value words, type records and the comparisons every part of the runtime shares.
#include <cmath>
#include <limits>

#include "vks/runtime/compare.h"
#include "vks/runtime/convert.h"
#include "vks/runtime/dispatch.h"
#include "vks/runtime/range.h"
#include "vks/runtime/symbols.h"
#include "vks/runtime/vectors.h"
#include "runtime_fixture.h"

namespace vks::testing {
namespace {

TEST(ValueWord, Boxing) {
  struct {
    double d;
    value word;
  } cases[] = {
      {0.0, 0xFFFFFFFFFFFFFFFFull},
      {-1.0, 0x400FFFFFFFFFFFFFull},
      {std::numeric_limits<double>::quiet_NaN(), NAN_VALUE},
      {-std::numeric_limits<double>::quiet_NaN(), NAN_VALUE},
      {std::numeric_limits<double>::infinity(), INF_VALUE},
      {-std::numeric_limits<double>::infinity(), INF_VALUE},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.d);
    EXPECT_EQ(float_value(c.d), c.word);
  }
  for (double d : {0.0, -1.0, 1.5, -1e300, 4.9e-324, std::numeric_limits<double>::max()}) {
    EXPECT_TRUE(is_float(float_value(d)));
    EXPECT_EQ(to_float(float_value(d)), d);
  }
  EXPECT_TRUE(std::isnan(to_float(NAN_VALUE)));
  EXPECT_EQ(int_value(-1), 0x00030000FFFFFFFFull);
  EXPECT_EQ(to_int(int_value(-2000000000)), -2000000000);
  EXPECT_EQ(color_value(0x000000FF), 0x00040000000000FFull);  // opaque red
  EXPECT_EQ(TRUE_VALUE, 0x0002000000000004ull);
  EXPECT_EQ(FALSE_VALUE, 0x0002000000000005ull);
}

TEST(ValueWord, RecordsOfWords) {
  static value no_record[3] = {0, 0, 0};
  static dispatch* plain[3] = {&object_dispatch, nullptr, nullptr};
  struct {
    value word;
    const dispatch* record;
  } cases[] = {
      {float_value(2.5), &float_dispatch},
      {0, &null_dispatch},
      {0x0008000000000000ull, &null_dispatch},
      {ptr_value(no_record), &null_dispatch},  // a null first word
      {TRUE_VALUE, &symbol_dispatch},
      {int_value(3), &integer_dispatch},
      {color_value(1), &color_dispatch},
      {unit_value(tag_length, 1000, 7), &length_dispatch},
      {unit_value(tag_angle, 1000, 0), &angle_dispatch},
      {unit_value(tag_duration, 1000, 0), &duration_dispatch},
      {ptr_value(plain), &object_dispatch},
      // A typed view of a record without secondary types fails every operation.
      {ptr_value(plain, 10), &broken_heart_dispatch},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.word);
    EXPECT_EQ(dispatch_of(c.word), c.record);
  }
}

TEST(ValueWord, FamiliesGoTwoLevelsDeep) {
  dispatch child = object_dispatch, grandchild = object_dispatch, great = object_dispatch;
  child.base = &array_dispatch;
  grandchild.base = &child;
  great.base = &grandchild;
  EXPECT_TRUE(is_family(&child, &array_dispatch));
  EXPECT_TRUE(is_family(&grandchild, &array_dispatch));
  EXPECT_FALSE(is_family(&great, &array_dispatch));
}

using Values = Machine;

TEST_F(Values, NullReferencesRaiseWithoutReadingMemory) {
  for (value word : {value(0), value(0x0008000000000000ull)}) {
    value out = 0;
    value obj = word;
    EXPECT_EQ(error_of([&] { get_property(vm, &obj, symbol_of("width"), &out); }), err_text);
    EXPECT_EQ(narrow(vm->error_message()), "attempt to get property 'width' of nullptr");
    EXPECT_EQ(error_of([&] { set_property(vm, word, symbol_of("x"), int_value(1)); }),
              err_type_expected);
  }
}

TEST_F(Values, Truthiness) {
  value empty = vm->new_string(nullptr, 0);
  protector_t hold(vm, empty);
  for (value v : {VOID_VALUE, UNDEFINED_VALUE, NULL_VALUE, FALSE_VALUE, int_value(0),
                  float_value(0.0), float_value(-0.0), empty})
    EXPECT_FALSE(is_true(v)) << printed(vm, v);
  value text = vm->new_string(u"a", 1);
  for (value v : {NAN_VALUE, INF_VALUE, TRUE_VALUE, int_value(-1), color_value(0),
                  unit_value(tag_length, 0, 7), text, symbol_of("x")})
    EXPECT_TRUE(is_true(v)) << printed(vm, v);
}

TEST_F(Values, Equalities) {
  value s = 0, t = 0, a = 0, b = 0;
  protector_t hold(vm, s, t, a, b);
  s = vm->new_string(u"abc", 3);
  t = vm->new_string(u"abc", 3);
  a = vm->new_array(2);
  b = vm->new_array(2);
  for (value arr : {a, b}) {
    array_store(arr, 0, int_value(1));
    array_store(arr, 1, int_value(2));
  }
  value abc = symbol_of("abc");
  EXPECT_TRUE(strict_equal(s, t));
  EXPECT_FALSE(strict_equal(a, b));
  EXPECT_TRUE(loose_equal(vm, a, b));
  EXPECT_TRUE(loose_equal(vm, s, abc));
  EXPECT_TRUE(loose_equal(vm, abc, s));
  EXPECT_TRUE(loose_equal(vm, UNDEFINED_VALUE, NULL_VALUE));
  EXPECT_TRUE(loose_equal(vm, int_value(0), FALSE_VALUE));
  // Key equality: a String and a symbol of the same text either way; a float equals an
  // integer only as the first operand.
  EXPECT_TRUE(key_equal(s, abc));
  EXPECT_TRUE(key_equal(abc, s));
  EXPECT_TRUE(key_equal(float_value(1.0), int_value(1)));
  EXPECT_FALSE(key_equal(int_value(1), float_value(1.0)));
}

TEST_F(Values, SelfHoldingArraysCompareWithoutRecursingForever) {
  value a = 0, b = 0;
  protector_t hold(vm, a, b);
  a = vm->new_array(1);
  b = vm->new_array(1);
  array_store(a, 0, a);
  array_store(b, 0, b);
  EXPECT_TRUE(loose_equal(vm, a, b));
}

TEST_F(Values, Ordering) {
  // A comparison, not a difference: the extremes do not wrap.
  EXPECT_LT(compare_values(vm, int_value(-2000000000), int_value(2000000000), false), 0);
  EXPECT_GT(compare_values(vm, int_value(2000000000), int_value(-2000000000), false), 0);
  EXPECT_LT(compare_values(vm, unit_value(tag_duration, -2000000000, 1),
                           unit_value(tag_duration, 2000000000, 1), false), 0);
  EXPECT_EQ(compare_values(vm, float_value(0.1 + 0.2), float_value(0.3), false), 0);
  EXPECT_LT(compare_values(vm, float_value(1.0), int_value(2), false), 0);
  value a = 0, b = 0;
  protector_t hold(vm, a, b);
  a = vm->new_array(3);
  b = vm->new_array(2);
  for (uint32_t i = 0; i < 3; ++i) array_store(a, i, int_value(int32_t(i)));
  for (uint32_t i = 0; i < 2; ++i) array_store(b, i, int_value(int32_t(i)));
  EXPECT_EQ(compare_values(vm, a, b, false), 1);
  EXPECT_EQ(compare_values(vm, b, a, false), -1);
  EXPECT_LT(compare_values(vm, symbol_of("abc"), symbol_of("abd"), false), 0);
  // Values without an order raise unless the order is total.
  EXPECT_EQ(error_of([&] { compare_values(vm, color_value(1), color_value(2), false); }),
            err_type);
  EXPECT_NE(compare_values(vm, color_value(1), color_value(2), true), 0);
  // A float against something that is no number raises error 6.
  EXPECT_EQ(error_of([&] { compare_values(vm, float_value(1), color_value(2), true); }),
            err_type_expected);
}

TEST_F(Values, ContainersStoreTheLastOfAValueListAndUndefinedForVoid) {
  value list = make_value_list3(vm, int_value(1), int_value(2), int_value(3)), arr = 0;
  protector_t hold(vm, list, arr);
  arr = vm->new_array(2);
  array_store(arr, 0, VOID_VALUE);
  array_store(arr, 1, list);
  EXPECT_EQ(vector_item(word_at(arr, aw_items), 0), UNDEFINED_VALUE);
  EXPECT_EQ(vector_item(word_at(arr, aw_items), 1), int_value(3));
  EXPECT_EQ(printed(vm, list), "3");
  EXPECT_EQ(printed(vm, VOID_VALUE), "undefined");
}

TEST_F(Values, Conversions) {
  value digits = 0, bad = 0, real = 0;
  protector_t hold(vm, digits, bad, real);
  digits = vm->new_string(u"4294967295", 10);
  bad = vm->new_string(u"12x", 3);
  real = vm->new_string(u"2.5", 3);
  EXPECT_EQ(to_integer(vm, digits), int_value(-1));
  EXPECT_EQ(to_integer(vm, bad), NULL_VALUE);
  EXPECT_EQ(error_of([&] { to_integer(vm, bad, true); }), err_type_expected);
  EXPECT_EQ(to_integer(vm, TRUE_VALUE), int_value(1));
  EXPECT_EQ(to_float(vm, real), float_value(2.5));
  EXPECT_EQ(to_float(vm, NULL_VALUE), int_value(0));
  EXPECT_EQ(printed(vm, to_string_value(vm, int_value(-12))), "-12");
  EXPECT_EQ(printed(vm, to_string_value(vm, float_value(0.5))), "0.500000");
  // Lengths in pixels: absolute units through points at 96 per inch.
  EXPECT_DOUBLE_EQ(length_pixels(vm, unit_value(tag_length, 1000, 8)), 96.0);
  EXPECT_NEAR(length_pixels(vm, unit_value(tag_length, 1000, 11)), 1.333, 0.001);
  EXPECT_DOUBLE_EQ(length_pixels(vm, unit_value(tag_length, 2500, 1)), 2.5);  // em stays
  EXPECT_EQ(saturate_int(1e20), std::numeric_limits<int32_t>::max());
  EXPECT_EQ(saturate_int(std::nan("")), 0);
  EXPECT_EQ(saturate_float(-1e300), std::numeric_limits<float>::lowest());
}

TEST_F(Values, RangesAndEscaping) {
  value s = vm->new_string(u"hello", 5);
  protector_t hold(vm, s);
  EXPECT_EQ(printed(vm, value_range(vm, s, int_value(-3), UNDEFINED_VALUE)), "llo");
  EXPECT_EQ(value_range(vm, s, int_value(7), UNDEFINED_VALUE), UNDEFINED_VALUE);
  EXPECT_EQ(printed(vm, value_range(vm, s, int_value(4), int_value(1))), "ell");
  value a = vm->new_array(4);
  protector_t hold_a(vm, a);
  for (uint32_t i = 0; i < 4; ++i) array_store(a, i, int_value(int32_t(i)));
  EXPECT_EQ(printed(vm, value_range(vm, a, int_value(1), int_value(-2))), "1,2");
  EXPECT_EQ(array_length(value_range(vm, a, int_value(3), int_value(1))), 0u);
  EXPECT_EQ(error_of([&] { value_range(vm, int_value(1), int_value(0), int_value(1)); }),
            err_not_supported);
  EXPECT_EQ(xml_escape(tool::wchars(u"<a href=\"x\">\t&'", 15)),
            tool::wstring(u"&lt;a href=&quot;x&quot;&gt;&#9;&amp;&apos;"));
}

}  // namespace
}  // namespace vks::testing
