// Argument unpacking: codes, the optional and probe parts, modifiers and their errors.
#include <cmath>
#include <limits>

#include "vks/runtime/symbols.h"
#include "runtime_fixture.h"

namespace vks::testing {
namespace {

using GetArgs = Machine;

// Runs `body` inside a native call whose words are `this` then args.
template <typename F>
int unpack(VM* vm, std::initializer_list<value> args, F body) {
  static std::function<void(VM*)> run;
  run = [&](VM* m) { body(m); };
  return error_of([&] {
    call(vm, [](VM* m, value, value) { run(m); return UNDEFINED_VALUE; }, UNDEFINED_VALUE, args);
  });
}

TEST_F(GetArgs, OptionalIntegerKeepsItsDefault) {
  int32_t n = 42;
  int result = 0;
  EXPECT_EQ(unpack(vm, {}, [&](VM* m) { result = get_args(m, "**|i", &n); }), -1);
  EXPECT_GT(result, 0);
  EXPECT_EQ(n, 42);
  value s = vm->new_string(u"7", 1);
  EXPECT_EQ(unpack(vm, {s}, [&](VM* m) { get_args(m, "**|i", &n); }), err_type_expected);
  EXPECT_EQ(narrow(vm->error_message()), "Wrong type - String(\"7\"), expected instance of integer");
}

TEST_F(GetArgs, MissingRequiredArguments) {
  int32_t n = 0;
  int result = -5;
  EXPECT_EQ(unpack(vm, {}, [&](VM* m) { get_args(m, "**i", &n); }), err_arg_count);
  EXPECT_EQ(unpack(vm, {}, [&](VM* m) { result = get_args(m, "|**i", &n); }), -1);
  EXPECT_EQ(result, 0);
}

TEST_F(GetArgs, ProbeModeReturnsZeroForAReceiverOfAnotherClass) {
  value arr = vm->new_array(0);
  // The receiver is the `this` word: call with an Array receiver, asking for a Tuple.
  static int probe_result;
  static value probe_out;
  probe_out = 0;
  call(vm, [](VM* m, value, value) {
         probe_result = get_args(m, "|V=*", &probe_out, &tuple_dispatch);
         return UNDEFINED_VALUE;
       }, arr, {});
  EXPECT_EQ(probe_result, 0);
  EXPECT_EQ(probe_out, 0u);
}

TEST_F(GetArgs, NumericConversions) {
  struct {
    const char* format;
    value arg;
    double expected;
  } doubles[] = {
      {"**G", unit_value(tag_angle, 15708, 0), 15708 / 10000.0 * 57.2957795},
      {"**d", unit_value(tag_angle, 15708, 0), 1.5708},
      {"**d", unit_value(tag_length, 2000, 8), 192.0},  // 2in at 96 per inch
      {"**D", int_value(3), 3.0},
  };
  for (auto& c : doubles) {
    double d = 0;
    EXPECT_EQ(unpack(vm, {c.arg}, [&](VM* m) { get_args(m, c.format, &d); }), -1) << c.format;
    EXPECT_NEAR(d, c.expected, 1e-9) << c.format;
  }
  struct {
    const char* format;
    value arg;
    int32_t expected;
    int error;
  } ints[] = {
      {"**I", float_value(2.9), 2, -1},
      {"**I", float_value(-2.9), -2, -1},
      {"**I", TRUE_VALUE, 1, -1},
      {"**I", float_value(1e30), std::numeric_limits<int32_t>::max(), -1},  // saturates
      {"**I", NAN_VALUE, 0, -1},
      {"**i", unit_value(tag_length, 5900, 7), 5, -1},
      {"**i", float_value(2.9), 0, err_type_expected},
      {"**T", unit_value(tag_duration, 1500, 1), 1500, -1},
      {"**T", float_value(1.0), 0, err_type_expected},
  };
  for (auto& c : ints) {
    int32_t n = 0;
    EXPECT_EQ(unpack(vm, {c.arg}, [&](VM* m) { get_args(m, c.format, &n); }), c.error)
        << c.format;
    if (c.error < 0) {
      EXPECT_EQ(n, c.expected) << c.format;
    }
  }
  float f = 0;
  EXPECT_EQ(unpack(vm, {float_value(1e300)}, [&](VM* m) { get_args(m, "**F", &f); }), -1);
  EXPECT_EQ(f, std::numeric_limits<float>::max());
  int16_t s = 0;
  EXPECT_EQ(unpack(vm, {int_value(0x12345)}, [&](VM* m) { get_args(m, "**s", &s); }), -1);
  EXPECT_EQ(s, 0x2345);
  EXPECT_EQ(unpack(vm, {float_value(1)}, [&](VM* m) { get_args(m, "|**s", &s); }), err_type);
}

TEST_F(GetArgs, TextAndSymbols) {
  const char16_t* chars = nullptr;
  int32_t length = -1;
  value sym = symbol_of("width");
  EXPECT_EQ(unpack(vm, {sym}, [&](VM* m) { get_args(m, "**S#", &chars, &length); }), -1);
  EXPECT_EQ(length, 5);
  EXPECT_EQ(std::u16string(chars, 5), u"width");
  EXPECT_EQ(unpack(vm, {UNDEFINED_VALUE}, [&](VM* m) { get_args(m, "**S?#", &chars, &length); }),
            -1);
  EXPECT_EQ(chars, nullptr);
  EXPECT_EQ(length, 0);
  // S rejects other values with error 5, even when probing.
  EXPECT_EQ(unpack(vm, {int_value(1)}, [&](VM* m) { get_args(m, "|**S", &chars); }), err_type);
  uint32_t id = 0;
  EXPECT_EQ(unpack(vm, {sym}, [&](VM* m) { get_args(m, "**L", &id); }), -1);
  EXPECT_EQ(id, symbol_id(sym));
}

// An appended String that no longer ends its buffer is copied before its characters are given,
// so they end with a NUL as every String's do.
TEST_F(GetArgs, TextOfAnEarlierAppendEndsWithANul) {
  std::u16string text(40, u'k');
  value s = vm->new_string(text.data(), text.size());
  value later = UNDEFINED_VALUE;
  protector_t hold(vm, s, later);
  s = vm->concat_strings(s, vm->new_string(u"!", 1), true);
  later = vm->concat_strings(s, vm->new_string(u"more", 4), true);
  ASSERT_FALSE(string_terminated(s));
  const char16_t* chars = nullptr;
  EXPECT_EQ(unpack(vm, {s}, [&](VM* m) { get_args(m, "**S", &chars); }), -1);
  EXPECT_EQ(std::u16string(chars), text + u"!");
}

TEST_F(GetArgs, TypedValuesAndNativePointers) {
  probe_class probe(vm);
  value obj = probe.make();
  protector_t hold(vm, obj);
  void* p = nullptr;
  EXPECT_EQ(unpack(vm, {obj}, [&](VM* m) { get_args(m, "**P=", &p, probe.record); }), -1);
  EXPECT_EQ(p, &probe.finalized);
  value v = int_value(5), first = 0;
  // V= in the optional part keeps the default for a value of another type.
  EXPECT_EQ(unpack(vm, {obj, int_value(1)},
                   [&](VM* m) { get_args(m, "**V|V=", &first, &v, &array_dispatch); }),
            -1);
  EXPECT_EQ(v, int_value(5));
  EXPECT_EQ(unpack(vm, {int_value(1)}, [&](VM* m) { get_args(m, "**V=", &v, &array_dispatch); }),
            err_type_expected);
  EXPECT_EQ(narrow(vm->error_message()), "Wrong type - Integer(1), expected instance of Array");
  v = int_value(9);
  EXPECT_EQ(unpack(vm, {UNDEFINED_VALUE}, [&](VM* m) { get_args(m, "**V?", &v); }), -1);
  EXPECT_EQ(v, 0u);
}

TEST_F(GetArgs, UnknownCodesRaiseEvenWhenProbing) {
  int32_t n = 0;
  EXPECT_EQ(unpack(vm, {int_value(1)}, [&](VM* m) { get_args(m, "|**x", &n); }),
            err_bad_parse_code);
}

TEST_F(GetArgs, CallablesAndColours) {
  value m = 0;
  EXPECT_EQ(unpack(vm, {int_value(1)}, [&](VM* mm) { get_args(mm, "**M", &m); }),
            err_type_expected);
  EXPECT_EQ(narrow(vm->error_message()), "Wrong type - Integer(1), expected instance of function");
  value fn = vm->new_closure(NULL_VALUE, NULL_VALUE, NULL_VALUE);
  protector_t hold(vm, fn);
  EXPECT_EQ(unpack(vm, {fn}, [&](VM* mm) { get_args(mm, "**m", &m); }), -1);
  EXPECT_EQ(m, fn);
  uint32_t c = 0;
  EXPECT_EQ(unpack(vm, {color_value(0xFF0000FF)}, [&](VM* mm) { get_args(mm, "**C", &c); }), -1);
  EXPECT_EQ(c, 0xFF0000FFu);
}

}  // namespace
}  // namespace vks::testing
