// The debugger in process: the variable maps a stop reports through a closure's environments,
// and the identities of two machines alive together.
#include <gtest/gtest.h>

#include <string>

#include "tests/vks/support/run_script.h"
#include "vks/debug/vm_class.h"
#include "vks/globals/globals.h"
#include "vks/runtime/dispatch.h"
#include "vks/runtime/layouts.h"
#include "vks/runtime/object.h"
#include "vks/runtime/symbols.h"

namespace vks {
namespace {

class DebuggerRun : public testing::ScriptRun {
 protected:
  void SetUp() override {
    install_debugging();
    make_machine(0);
  }
  void install(VM* m) override {
    install_globals(m);
    m->compiler_state()->set_debug_mode(true);
  }
};

TEST_F(DebuggerRun, AClosureStopListsItsEnvironmentsInnermostFirst) {
  const char* program =
      "function outer(p) {\n"
      "  var q = p + 1;\n"
      "  function inner(r) {\n"
      "    return r + q;\n"
      "  }\n"
      "  return inner(5);\n"
      "}\n"
      "VM.breakpointHitHandler = function(file, line, env) {\n"
      "  for (var m in env.locals) {\n"
      "    var keys = Object.keys(m);\n"
      "    if (keys.length) stdout.println(keys.join(','));\n"
      "  }\n"
      "  stdout.println(env.stacktrace[0][1], ' ', env.stacktrace[1][1], ' ', file);\n"
      "};\n"
      "VM.addBreakpoint('test.vks', 4);\n"
      "stdout.println(outer(1));\n";
  // inner's own scope, outer's block with q and inner, outer's own scope one function further
  // out; then the calling frame of outer: its block and its own scope; then the program's.
  EXPECT_EQ(run_source(std::string(program), options{}),
            "this,r\nq,inner\nthis super,p\nq,inner\nthis,p\nthis\n"
            "outer.inner   outer   test.vks\n7\n");
}

// The text of `VM.id` in a machine, read through the class's own property.
std::string machine_id(VM* vm) {
  value cls = vector_item(find_property(vm, vm->global_namespace(), symbol_of("VM")), pt_value);
  value id = UNDEFINED_VALUE;
  EXPECT_TRUE(dispatch_of(cls)->get_property(vm, &cls, symbol_of("id"), &id));
  return is_string(id) ? testing::narrow(std::u16string(string_data(id), string_length(id))) : "";
}

TEST_F(DebuggerRun, TwoMachinesAliveHaveDifferentIdentities) {
  VM* other = new VM;
  std::string mine = machine_id(vm), theirs = machine_id(other);
  EXPECT_FALSE(mine.empty());
  EXPECT_NE(mine, theirs);
  EXPECT_EQ(mine, machine_id(vm));
  delete other;
}

}  // namespace
}  // namespace vks
