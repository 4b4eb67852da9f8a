// Functions and compiled code: the frame shape read by the code-shape properties, names,
// the lazily made prototype, printing.
#include "vks/runtime/function.h"
#include "vks/runtime/object.h"
#include "vks/runtime/opcodes.h"
#include "vks/runtime/symbols.h"
#include "vks/runtime/vectors.h"
#include "runtime_fixture.h"

namespace vks::testing {
namespace {

class Functions : public Machine {
 protected:
  // A function whose code opens with the given bytes and carries the given full name.
  value make_function(std::initializer_list<uint8_t> code, value name) {
    std::vector<uint8_t> bytes(code);
    value bc = vm->new_bytes(bytes.data(), bytes.size());
    protector_t hold(vm, bc, name);
    value c = vm->new_compiled_code(0, name, UNDEFINED_VALUE, bc, UNDEFINED_VALUE);
    protector_t hold_code(vm, c);
    return vm->new_closure(c, UNDEFINED_VALUE, vm->global_namespace());
  }
  value read(value f, const char* name) {
    value out = 0;
    protector_t hold(vm, f);
    EXPECT_TRUE(get_property(vm, &f, symbol_of(name), &out)) << name;
    return out;
  }
};

TEST_F(Functions, CodeShapeProperties) {
  // Two required parameters and one optional, behind a leading LINE instruction.
  value f = make_function({op_LINE, 7, 0, op_AFRAME, 4, 1, op_RETURN}, symbol_of("a.b"));
  protector_t hold(vm, f);
  EXPECT_EQ(read(f, "length"), int_value(3));
  EXPECT_EQ(read(f, "optionals"), int_value(1));
  EXPECT_EQ(read(f, "variable"), FALSE_VALUE);
  value rest = make_function({op_AFRAMER, 3, 0}, symbol_of("whole"));
  protector_t hold_rest(vm, rest);
  EXPECT_EQ(read(rest, "variable"), TRUE_VALUE);
  EXPECT_EQ(read(rest, "length"), int_value(1));
  // Names: the last dot-separated segment, or the whole name.
  EXPECT_EQ(read(f, "name"), symbol_of("b"));
  EXPECT_EQ(read(rest, "name"), symbol_of("whole"));
  EXPECT_EQ(read(f, "fullName"), symbol_of("a.b"));
  EXPECT_EQ(read(f, "namespace"), vm->global_namespace());
  EXPECT_EQ(error_of([&] { set_property(vm, f, symbol_of("namespace"), int_value(1)); }),
            err_type_expected);
  EXPECT_EQ(error_of([&] { set_property(vm, f, symbol_of("length"), int_value(1)); }),
            err_read_only);
}

TEST_F(Functions, PrototypeIsMadeOnceWithItsConstructor) {
  value f = make_function({op_AFRAME, 2, 0}, UNDEFINED_VALUE);
  protector_t hold(vm, f);
  value p1 = read(f, "prototype");
  protector_t hold_p(vm, p1);
  vm->collect_garbage();
  EXPECT_EQ(read(f, "prototype"), p1);
  value ctor = 0;
  ASSERT_TRUE(get_property(vm, &p1, CONSTRUCTOR_SYMBOL, &ctor));
  EXPECT_EQ(ctor, f);
  value arr = vm->new_array(0);
  EXPECT_EQ(error_of([&] { set_property(vm, f, PROTOTYPE_SYMBOL, arr); }), err_type_expected);
  EXPECT_EQ(narrow(vm->error_message()).substr(narrow(vm->error_message()).size() - 6), "object");
}

TEST_F(Functions, Printing) {
  value anon = make_function({op_AFRAME, 2, 0}, UNDEFINED_VALUE);
  protector_t hold(vm, anon);
  EXPECT_EQ(printed(vm, anon), "[object Function]");
  value named = make_function({op_AFRAME, 2, 0}, symbol_of("Foo.bar"));
  protector_t hold_named(vm, named);
  EXPECT_EQ(printed(vm, named), "[method Foo.bar]");
  value code = word_at(named, fw_code);
  EXPECT_EQ(printed(vm, code), "[bytecode Foo.bar]");
  value prop = vm->new_property_function(code, UNDEFINED_VALUE, UNDEFINED_VALUE);
  EXPECT_EQ(printed(vm, prop), "[property Foo.bar]");
  EXPECT_EQ(error_of([&] { construct(vm, prop); }), err_no_instance);
  value apply = 0, fc = vm->function_class;
  ASSERT_TRUE(get_property(vm, &fc, symbol_of("apply"), &apply));
  EXPECT_EQ(printed(vm, apply), "[native-method apply]");
  value length = 0;
  ASSERT_TRUE(get_property(vm, &fc, symbol_of("length"), &length));
  EXPECT_EQ(length, UNDEFINED_VALUE);  // a non-function receiver reads undefined
}

value add_two(VM* vm, value, value) {
  int32_t a = 0, b = 0;
  get_args(vm, "**ii", &a, &b);
  return int_value(a + b);
}

TEST_F(Functions, ApplyAndCallOnNativeFunctions) {
  static native_method_def adder = VKS_METHOD("add", add_two);
  adder.type = &native_function_dispatch;
  value fn = method_value(&adder);
  value fc = vm->function_class, apply = 0, call_fn = 0;
  ASSERT_TRUE(get_property(vm, &fc, symbol_of("apply"), &apply));
  ASSERT_TRUE(get_property(vm, &fc, symbol_of("call"), &call_fn));
  value list = vm->new_array(1);
  protector_t hold(vm, list);
  array_store(list, 0, int_value(5));
  value args[] = {NULL_VALUE, int_value(2), list};
  EXPECT_EQ(vm->call_native(apply, fn, args, 3), int_value(7));
  value call_args[] = {int_value(0), int_value(3), int_value(4)};
  EXPECT_EQ(vm->call_native(call_fn, fn, call_args, 3), int_value(7));
  // call with only a String as thisArg raises error 5; apply without thisArg error 4.
  value text = vm->new_string(u"s", 1);
  EXPECT_EQ(error_of([&] { vm->call_native(call_fn, fn, &text, 1); }), err_type);
  EXPECT_EQ(error_of([&] { vm->call_native(apply, fn, nullptr, 0); }), err_arg_count);
}

}  // namespace
}  // namespace vks::testing
