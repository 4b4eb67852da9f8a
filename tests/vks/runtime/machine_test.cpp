// The machine: the thread's current machine, scopes, the value stack, the global constants,
// the owner-thread slots and native calls.
#include <thread>

#include "tool/async/dispatch.h"
#include "vks/runtime/object.h"
#include "vks/runtime/symbols.h"
#include "runtime_fixture.h"

namespace vks::testing {
namespace {

TEST(MachineThread, FirstMachineOfAThreadIsCurrentUntilDestroyed) {
  std::thread([] {
    auto* first = new VM;
    auto* second = new VM;
    EXPECT_EQ(current_vm(), first);
    delete first;
    EXPECT_EQ(current_vm(), nullptr);
    delete second;
    tool::async::dispatch::end_thread();
  }).join();
}

TEST(MachineThread, RunOnOwnerThreadFromAnotherThreadQueues) {
  VM vm;
  ASSERT_EQ(current_vm(), &vm);
  bool ran_here = false;
  EXPECT_TRUE(vm.run_sync([&] { ran_here = true; }));
  EXPECT_TRUE(ran_here);
  std::atomic<int> ran{0};
  std::atomic<bool> answered{false}, result{true};
  std::thread other([&] {
    result = vm.run_sync([&] { ran = 1; });
    answered = true;
  });
  // The waiting poster returns once the owner's dispatcher ran the call.
  while (!answered) tool::async::dispatch::current()->pump();
  other.join();
  EXPECT_FALSE(result);
  EXPECT_EQ(ran, 1);
}

using MachineTest = Machine;

TEST_F(MachineTest, GlobalConstants) {
  value global = vm->global_namespace();
  for (const char* name : {"undefined", "void", "true", "false"}) {
    value out = 0;
    EXPECT_TRUE(get_property(vm, &global, symbol_of(name), &out)) << name;
    EXPECT_EQ(out, symbol_of(name));
    EXPECT_EQ(error_of([&] { set_property(vm, global, symbol_of(name), int_value(1)); }),
              err_read_only);
  }
  value out = 0;
  ASSERT_TRUE(get_property(vm, &global, symbol_of("Function"), &out));
  EXPECT_EQ(out, vm->function_class);
  EXPECT_EQ(printed(vm, out), "[type Function]");
  ASSERT_TRUE(get_property(vm, &global, symbol_of("Type"), &out));
  EXPECT_EQ(printed(vm, out), "[type Type]");
}

TEST_F(MachineTest, AutoScopeRestoresTheNamespace) {
  value ns = vm->new_namespace(vm->global_namespace(), symbol_of("inner"), UNDEFINED_VALUE);
  protector_t hold(vm, ns);
  EXPECT_EQ(vm->current_namespace(), vm->global_namespace());
  {
    auto_scope scope(vm, ns);
    EXPECT_EQ(vm->current_namespace(), ns);
    vm->ns_register = vm->global_namespace();  // a script changed the register meanwhile
    vm->collect_garbage();
    EXPECT_EQ(scope.ns, ns);  // forwarded with the scope stack
  }
  EXPECT_EQ(vm->ns_register, UNDEFINED_VALUE);
  EXPECT_EQ(vm->current_namespace(), vm->global_namespace());
}

TEST_F(MachineTest, NamespaceOfReusesAChildWithTheSameClass) {
  value name = symbol_of("ns-child");
  value first = vm->namespace_of(UNDEFINED_VALUE, name);
  protector_t hold(vm, first);
  object_define(vm, vm->global_namespace(), name, first);
  EXPECT_EQ(vm->namespace_of(UNDEFINED_VALUE, name), first);
  EXPECT_NE(vm->namespace_of(int_value(1), name), first);
}

TEST_F(MachineTest, ValueStackOverflowsAtItsSize) {
  size_t depth = vm->stack_depth();
  for (size_t i = depth; i < VM::stack_words; ++i) vm->push(int_value(int32_t(i)));
  EXPECT_EQ(error_of([&] { vm->push(int_value(0)); }), err_stack_overflow);
  EXPECT_EQ(error_of([&] { vm->check_room(1); }), err_stack_overflow);
  // Saved positions are distances from the base.
  value* top = &vm->at_top();
  EXPECT_EQ(vm->stack_position(vm->stack_distance(top)), top);
  vm->drop(VM::stack_words - depth);
}

value echo_second(VM* vm, value, value) {
  value a = 0, b = 0;
  get_args(vm, "**VV", &a, &b);
  return b;
}

TEST_F(MachineTest, NativeCallsSeeTheirArgumentsAndRestoreTheFrame) {
  int argc = vm->arg_count();
  size_t depth = vm->stack_depth();
  EXPECT_EQ(call(vm, echo_second, NULL_VALUE, {int_value(1), int_value(2)}), int_value(2));
  EXPECT_EQ(vm->arg_count(), argc);
  EXPECT_EQ(vm->stack_depth(), depth);
  EXPECT_EQ(error_of([&] { call(vm, echo_second, NULL_VALUE, {int_value(1)}); }),
            err_arg_count);
  EXPECT_EQ(vm->stack_depth(), depth);
}

}  // namespace
}  // namespace vks::testing
