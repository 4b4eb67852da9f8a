// The dispatch loop: instruction effects, frames and environments, handlers across native
// calls, stack traces, bad opcodes, damaged code and the instruction budget.
#include <string>
#include <vector>

#include "interp_fixture.h"
#include "vks/interp/report.h"
#include "vks/interp/watchdog.h"
#include "vks/runtime/native.h"
#include "vks/runtime/object.h"
#include "vks/runtime/symbols.h"

namespace vks::testing {
namespace {

std::string body(const std::string& s) { return "AFRAME 2 0\n" + s + "\nRETURN\n"; }

// One snippet per instruction: its effect shows in the printed result.
TEST_F(Interp, InstructionEffects) {
  struct row {
    const char* code;
    const char* result;
  } rows[] = {
      {"NOP\nLIT 3", "3"},
      {"T", "true"},
      {"F", "false"},
      {"NULL", "null"},
      {"UNDEFINED", "undefined"},
      {"LIT 0\nNOT", "true"},
      {"LIT 2\nPUSH\nLIT 3\nADD", "5"},
      {"LIT 2\nPUSH\nLIT 3\nSUB", "-1"},
      {"LIT 6\nPUSH\nLIT 7\nMUL", "42"},
      {"LIT 7\nPUSH\nLIT 2\nDIV", "3"},
      {"LIT -7\nPUSH\nLIT 2\nREM", "-1"},
      {"LIT 12\nPUSH\nLIT 10\nBAND", "8"},
      {"LIT 12\nPUSH\nLIT 3\nBOR", "15"},
      {"LIT 12\nPUSH\nLIT 10\nXOR", "6"},
      {"LIT 5\nBNOT", "-6"},
      {"LIT 1\nPUSH\nLIT 33\nSHL", "2"},
      {"LIT -8\nPUSH\nLIT 1\nSHR", "-4"},
      {"LIT -8\nPUSH\nLIT 28\nUSHR", "15"},
      {"LIT 1\nPUSH\nLIT 4\nUSHL", "16"},
      {"LIT 5\nNEG", "-5"},
      {"LIT 5\nINC", "6"},
      {"LIT 5\nDEC", "4"},
      {"LIT 1\nPUSH\nLIT 2\nLT", "true"},
      {"LIT 2\nPUSH\nLIT 2\nLE", "true"},
      {"LIT 2\nPUSH\nLIT 3\nGE", "false"},
      {"LIT 3\nPUSH\nLIT 2\nGT", "true"},
      {"LIT 1\nPUSH\nLIT \"1\"\nEQ", "true"},
      {"LIT 1\nPUSH\nLIT \"1\"\nNE", "false"},
      {"LIT 1\nPUSH\nLIT \"1\"\nEQ_STRONG", "false"},
      {"LIT \"ab\"\nPUSH\nLIT \"ab\"\nEQ_STRONG", "true"},
      {"LIT 1\nPUSH\nLIT 2\nNE_STRONG", "true"},
      {"LIT 4\nPUSH\nLIT 9\nDROP", "4"},
      {"LIT 4\nPUSH\nDUP\nLIT 0\nDROP\nDROP", "4"},
      {"LIT 1\nPUSH\nLIT 2\nPUSH\nOVER\nLIT 0\nDROP\nDROP\nDROP", "1"},
      {"LIT 1\nPUSH\nLIT 2\nDUP2\nDROP\nDROP", "2"},
      {"LIT 1\nPUSH\nLIT 2\nDUP2\nDROP", "1"},
      {"LIT 1\nPUSH\nLIT 2\nPUSH\nLIT 3\nPUSH\nROTATE 3\nDROP", "2"},
      {"LIT 1\nPUSH\nLIT 2\nPUSH\nROTATE 1\nDROP", "2"},
      {"LIT 1\nBRT yes\nLIT 0\nRETURN\nyes: LIT 9", "9"},
      {"LIT 0\nBRF yes\nLIT 0\nRETURN\nyes: LIT 9", "9"},
      {"BR yes\nLIT 0\nRETURN\nyes: LIT 9", "9"},
      {"NOTHING\nBRUNDEF yes\nLIT 0\nRETURN\nyes: LIT 9", "9"},
      {"LIT 1\nBRDEF yes\nLIT 0\nRETURN\nyes: LIT 9", "9"},
      {"NULL\nBRNULL yes\nLIT 0\nRETURN\nyes: LIT 9", "9"},
      {"LIT 3\nSWITCH 1 a 3 b c\na: LIT \"a\"\nRETURN\nb: LIT \"b\"\nRETURN\nc: LIT \"c\"", "b"},
      {"LIT 7\nSWITCH 1 a 3 b c\na: LIT \"a\"\nRETURN\nb: LIT \"b\"\nRETURN\nc: LIT \"c\"", "c"},
      {"ARGSGE 2", "true"},
      {"ARGSGE 3", "false"},
      {"LIT 5\nTYPEOF", "integer"},
      {"LIT \"s\"\nTYPEOF", "string"},
      {"NULL\nTYPEOF", "object"},
      {"NOTHING\nTYPEOF\nPUSH\nLIT #void\nEQ_STRONG", "true"},
      {"LIT 1.5\nTYPEOF", "float"},
      {"NEWVECTOR 3\nTYPEOF", "array"},
      {"NEWVECTOR 2", "undefined,undefined"},
      {"NULL\nPUSH\nLIT 1\nPUSH\nLIT 2\nPUSH\nMAKETUPLE 2\nTYPEOF", "tuple"},
      {"LIT 1\nPUSH\nLIT 2\nPUSH\nNEWVALUES 2\nPUSHV\nDROP", "2"},
      {"LIT 1\nPUSH\nLIT 2\nPUSH\nNEWVALUES 2\nPUSH\nLIT 9\nGET_RVAL 0", "1"},
      {"LIT 1\nPUSH\nNEWVALUES 1\nPUSH\nLIT 9\nGET_RVAL 3", "undefined"},
      {"LIT 4\nPUSH\nGET_RVAL 7\nDROP", "4"},
      {"NEWVECTOR 2\nPUSH\nLIT 5\nARRAY_SET_AT 1\nDESTRUCT_ITEM 1", "5"},
      {"NEWVECTOR 1\nPUSH\nDESTRUCT_ITEM 4\nPUSH\nNOTHING\nEQ_STRONG", "true"},
      {"NEWVECTOR 3\nPUSH\nDESTRUCT_REST 1", "undefined,undefined"},
      {"LIT \"a.b.c\"\nPUSH\nLIT \".\"\nCAR", "a"},
      {"LIT \"a.b.c\"\nPUSH\nLIT \".\"\nCDR", "b.c"},
      {"LIT \"a.b.c\"\nPUSH\nLIT \".\"\nRCAR", "a.b"},
      {"LIT \"a.b.c\"\nPUSH\nLIT \".\"\nRCDR", "c"},
      {"LIT \"abcdef\"\nPUSH\nLIT 1\nPUSH\nLIT 3\nGETRANGE", "bc"},
      {"LIT 7\nTOSTRING\nTYPEOF", "string"},
      {"BC_S_CALL sub\nLIT 4\nRETURN\nsub: LIT 0\nBC_S_RETURN", "4"},
      {"THIS_FUNCTION\nTYPEOF", "function"},
      {"LIT \"x\"\nPUSH\nLIT \"y\"\nADD_INPLACE", "xy"},
      {"LIT 2\nPUSH\nNEWVECTOR 1\nPUSH\nLIT 2\nARRAY_SET_AT 0\nDROP\nIN", "true"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.code);
    std::string got;
    try {
      got = printed(run(body(r.code)));
    } catch (const script_exception& e) {
      got = "error " + std::to_string(e.code) + ": " + message();
    }
    EXPECT_EQ(got, r.result);
  }
}

TEST_F(Interp, ErrorElevenSetNamesTheOpcodeInHex) {
  for (int op : {47, 61, 74, 79, 107, 122, 127, 0x91, 0xFF, 49, 50}) {
    SCOPED_TRACE(op);
    EXPECT_EQ(error_of("AFRAME 2 0\n.byte " + std::to_string(op) + " 0 0 0 0 0 0 0 0\n"), 11);
    char expected[32];
    std::snprintf(expected, sizeof expected, "Bad opcode - %02x", op);
    EXPECT_EQ(message(), expected);
  }
}

// Damaged operands give error 15, never a read outside the code, literals or stack.
TEST_F(Interp, DamagedCodeIsAnInternalError) {
  for (const char* code : {"LIT 0\n.byte 25 200 0", "BR 999", "EREF 0 9", "EREF 5 1", "DROP\nDROP",
                           "LIT 900\nPUSH\nBC_S_RETURN", "EH_PUSH 4000", "ROTATE 9"}) {
    SCOPED_TRACE(code);
    EXPECT_EQ(error_of(body(code)), 15);
  }
  // Running off the end of the code.
  EXPECT_EQ(error_of("AFRAME 2 0\nLIT 1"), 15);
}

// ---- Calls and frames

class Calls : public Interp {
 protected:
  void SetUp() override {
    Interp::SetUp();
    as->assemble(".name pair\nAFRAME 4 0\nEREF 0 3\nPUSH\nEREF 0 4\nADD\nRETURN\n");
    as->assemble(".name first\nAFRAME 3 0\nEREF 0 3\nRETURN\n");
    as->assemble(".name rest\nAFRAMER 3 0\nEREF 0 4\nRETURN\n");
    as->assemble(".name optional\nAFRAME 3 1\nEREF 0 4\nTYPEOF\nRETURN\n");
  }
  // Calls the named function with the given literal arguments from script.
  std::string call_text(const char* name, std::vector<const char*> args) {
    std::string s = "LIT @" + std::string(name) + "\nCLOSE 0\nPUSH\nNULL\nPUSH\nPUSH\n";
    for (const char* a : args) s += std::string("LIT ") + a + "\nPUSH\n";
    return body(s + "CALL " + std::to_string(args.size() + 2));
  }
};

TEST_F(Calls, ArgumentCounts) {
  EXPECT_EQ(printed(run(call_text("pair", {"1", "2"}))), "3");
  EXPECT_EQ(error_of(call_text("pair", {"1"})), err_arg_count);
  EXPECT_EQ(printed(run(call_text("first", {"7", "8", "9"}))), "7");  // extras dropped
  EXPECT_EQ(printed(run(call_text("rest", {"1", "2", "3"}))), "2,3");
  EXPECT_EQ(printed(run(call_text("rest", {"1"}))), "");
  EXPECT_EQ(printed(run(call_text("optional", {"1"}))), "undefined");
  EXPECT_EQ(printed(run(call_text("optional", {"1", "2"}))), "integer");
}

TEST_F(Calls, ArgumentsFromNativeCode) {
  value fn = vm->new_closure(as->code("pair"), UNDEFINED_VALUE, vm->global_namespace());
  value args[] = {int_value(40), int_value(2)};
  EXPECT_EQ(call_function_from_native(vm, fn, NULL_VALUE, args, 2), int_value(42));
  // The machine is as it was: the stack is empty again.
  value again = call_function_from_native(vm, fn, NULL_VALUE, args, 2);
  EXPECT_EQ(again, int_value(42));
}

// A closure made in a loop block reads the block's variables after the block is left, and
// sees later writes through the heap copy.
TEST_F(Calls, ClosureKeepsBlockVariables) {
  as->assemble(".name reader\nAFRAME 2 0\nEREF 1 1\nRETURN\n");
  std::string code = body(
      "FRAME 1 0\n"
      "LIT 7\nESET 0 1\n"
      "LIT @reader\nCLOSE 0\nPUSH\n"
      "LIT 8\nESET 0 1\n"  // written after the closure was made
      "DROP\nUNFRAME\n"
      "PUSH\nNULL\nPUSH\nPUSH\nCALL 2");
  EXPECT_EQ(run(code), int_value(8));
}

TEST_F(Calls, ReturnInBlockLeavesOnlyTheBlock) {
  EXPECT_EQ(run(body("FRAME 0 0\nLIT 1\nRETURN\nLIT 2")), int_value(2));
}

TEST_F(Calls, MethodOfNullNamesNull) {
  EXPECT_EQ(error_of(body("NULL\nPUSH\nLIT #foo\nPUSH\nNULL\nPUSH\nSEND 2")), 9);
  EXPECT_EQ(message(), " (null) has no method - foo");
}

TEST_F(Calls, SendFindsMethodOnLookupStart) {
  value obj = vm->new_object(vm->object_class);
  protector_t hold(vm, obj);
  value fn = vm->new_closure(as->code("first"), UNDEFINED_VALUE, vm->global_namespace());
  vm->set_prop(obj, symbol_of("m"), fn);
  object_define(vm, vm->global_namespace(), symbol_of("obj"), obj);
  EXPECT_EQ(run(body("GREF #obj\nPUSH\nLIT #m\nPUSH\nGREF #obj\nPUSH\nLIT 5\nPUSH\nSEND 3")),
            int_value(5));
  EXPECT_EQ(error_of(body("GREF #obj\nPUSH\nLIT #nope\nPUSH\nGREF #obj\nPUSH\nSEND 2")), 9);
}

// A class called with one object literal fills the instance, then runs `this` without
// arguments; other calls pass their arguments to `this`.
TEST_F(Calls, ClassCallConstructs) {
  value cls = vm->new_class(vm->object_class, symbol_of("C"));
  protector_t hold(vm, cls);
  // this(): this.seen = this.x (undefined when not filled) ; this(a): this.x = a
  value ctor = function_of(
      ".name C.this\nAFRAME 2 1\nEREF 0 3\nBRNULL fill\n"
                   "EREF 0 1\nPUSH\nLIT #x\nPUSH\nEREF 0 3\nSETP\n"
                   "fill: EREF 0 1\nPUSH\nLIT #seen\nPUSH\nEREF 0 1\nPUSH\nLIT #x\nGETP\nSETP\n"
                   "LIT 99\nRETURN\n");
  vm->set_prop(cls, symbol_of("this"), ctor);
  object_define(vm, vm->global_namespace(), symbol_of("C"), cls);
  value lit = vm->new_object(vm->object_class);
  protector_t hold_lit(vm, lit);
  vm->set_prop(lit, symbol_of("x"), int_value(4));
  object_define(vm, vm->global_namespace(), symbol_of("lit"), lit);
  value made = run(body("GREF #C\nPUSH\nNULL\nPUSH\nPUSH\nGREF #lit\nPUSH\nCALL 3"));
  protector_t hold_made(vm, made);
  value out;
  ASSERT_TRUE(get_property(vm, &made, symbol_of("seen"), &out));
  EXPECT_EQ(out, int_value(4));
  value other = run(body("GREF #C\nPUSH\nNULL\nPUSH\nPUSH\nLIT 6\nPUSH\nLIT 7\nPUSH\nCALL 4"));
  ASSERT_TRUE(get_property(vm, &other, symbol_of("x"), &out));
  EXPECT_EQ(out, int_value(6));  // the constructor's 99 is not the result
}

TEST_F(Calls, NamespaceWithoutThisIsNotCallable) {
  value ns = vm->new_namespace(vm->global_namespace(), symbol_of("N"), UNDEFINED_VALUE);
  object_define(vm, vm->global_namespace(), symbol_of("N"), ns);
  EXPECT_EQ(error_of(body("GREF #N\nPUSH\nNULL\nPUSH\nPUSH\nCALL 2")), 6);
  EXPECT_NE(message().find("this namespace is not callable"), std::string::npos);
  EXPECT_EQ(error_of(body("LIT 5\nPUSH\nNULL\nPUSH\nPUSH\nCALL 2")), 6);
}

// ---- Handlers

bool saw_pass = false;

value call_back(VM* vm, value, value) {
  try {
    return call_function_from_native(vm, *vm->arg(3), NULL_VALUE, nullptr, 0);
  } catch (const script_exception&) {
    saw_pass = true;
    throw;
  }
}

native_method_def call_back_def = VKS_METHOD("callBack", call_back);

class Handlers : public Interp {
 protected:
  void SetUp() override {
    Interp::SetUp();
    call_back_def.type = &native_function_dispatch;
    object_define(vm, vm->global_namespace(), symbol_of("callBack"), method_value(&call_back_def));
    as->assemble(".name thrower\nAFRAME 2 0\nLIT 5\nTHROW\n");
    as->assemble(".name failer\nAFRAME 2 0\nLIT 1\nPUSH\nLIT 0\nDIV\nRETURN\n");
  }
};

TEST_F(Handlers, ThrowCrossesNativeCallToTheCallersTry) {
  saw_pass = false;
  value r = run(body(
      "EH_PUSH caught\n"
      "GREF #callBack\nPUSH\nNULL\nPUSH\nPUSH\nLIT @thrower\nCLOSE 0\nPUSH\nCALL 3\n"
      "EH_POP\nLIT \"not caught\"\nRETURN\n"
      "caught: PUSH\nLIT 1\nADD"));
  EXPECT_TRUE(saw_pass);
  EXPECT_EQ(r, int_value(6));  // the thrown 5 itself, not an Error
}

TEST_F(Handlers, RuntimeErrorDeliversAnErrorObject) {
  value r = run(body(
      "EH_PUSH caught\nLIT @failer\nCLOSE 0\nPUSH\nNULL\nPUSH\nPUSH\nCALL 2\nEH_POP\nRETURN\n"
      "caught: PUSH\nLIT #id\nGETP"));
  EXPECT_EQ(r, int_value(err_bad_value));
}

TEST_F(Handlers, NestedHandlersUnwindInOrder) {
  value r = run(body(
      "EH_PUSH outer\nEH_PUSH inner\nLIT 1\nTHROW\n"
      "inner: PUSH\nLIT 10\nADD\nTHROW\n"
      "outer: PUSH\nLIT 100\nADD"));
  EXPECT_EQ(r, int_value(111));
  // Both records are gone: a later throw is not caught.
  EXPECT_EQ(vm->task->handler_count, 0);
  EXPECT_EQ(vm->task->records, nullptr);
}

TEST_F(Handlers, ErrorFromScriptIsRethrownToNativeCallerWithStateRestored) {
  size_t depth = vm->stack_depth();
  EXPECT_EQ(error_of(body("LIT @thrower\nCLOSE 0\nPUSH\nNULL\nPUSH\nPUSH\nCALL 2")), err_thrown);
  EXPECT_EQ(vm->accumulator, int_value(5));
  EXPECT_EQ(vm->stack_depth(), depth);
  EXPECT_EQ(vm->frame, nullptr);
  EXPECT_EQ(vm->code, value(0));
}

TEST_F(Handlers, ExitIsNeverCaught) {
  static native_method_def exit_def = VKS_METHOD("exit", [](VM*, value, value) -> value {
    throw script_exception{err_exit};
  });
  exit_def.type = &native_function_dispatch;
  object_define(vm, vm->global_namespace(), symbol_of("quit"), method_value(&exit_def));
  object_define(vm, vm->global_namespace(), symbol_of("caught"), FALSE_VALUE);
  EXPECT_EQ(error_of(body("EH_PUSH h\nGREF #quit\nPUSH\nNULL\nPUSH\nPUSH\nCALL 2\nEH_POP\n"
                          "RETURN\nh: T\nGSETNS #caught")),
            err_exit);
  value out;
  EXPECT_TRUE(get_property(vm, &vm->global_ns, symbol_of("caught"), &out));
  EXPECT_EQ(out, FALSE_VALUE);
}

TEST_F(Handlers, InstructionBudgetEndsAnEndlessLoopAsAnExit) {
  object_define(vm, vm->global_namespace(), symbol_of("caught"), FALSE_VALUE);
  set_instruction_budget(vm, 1000);
  EXPECT_EQ(error_of(body("EH_PUSH h\nloop: BR loop\nh: T\nGSETNS #caught")), err_exit);
  EXPECT_TRUE(vm->budget_spent);
  value out;
  EXPECT_TRUE(get_property(vm, &vm->global_ns, symbol_of("caught"), &out));
  EXPECT_EQ(out, FALSE_VALUE);
  // Off again, code runs to its end.
  set_instruction_budget(vm, -1);
  EXPECT_EQ(run(body("LIT 3")), int_value(3));
  EXPECT_FALSE(vm->budget_spent);
}

TEST_F(Handlers, TimeLimitRaisesInTheCallAndAtEveryLaterStep) {
  object_define(vm, vm->global_namespace(), symbol_of("caught"), FALSE_VALUE);
  vm->set_stress(false);  // a machine in stress mode is not timed
  vm->watched = true;
  set_script_time_limit(50);
  struct restore {
    VM* vm;
    ~restore() {
      set_script_time_limit(default_script_time_limit_ms);
      vm->watched = false;
    }
  } guard{vm};
  value out;
  // A handler sees the error and may finish...
  run(body("EH_PUSH h\nloop: BR loop\nh: T\nGSETNS #caught"));
  EXPECT_TRUE(get_property(vm, &vm->global_ns, symbol_of("caught"), &out));
  EXPECT_EQ(out, TRUE_VALUE);
  // ...but one that loops again is ended at its first backward branch.
  object_define(vm, vm->global_namespace(), symbol_of("caught_again"), FALSE_VALUE);
  EXPECT_EQ(error_of(body("EH_PUSH h\nloop: BR loop\nh: T\nGSETNS #caught_again\nagain: BR again")), err_time_limit);
  EXPECT_TRUE(get_property(vm, &vm->global_ns, symbol_of("caught_again"), &out));
  EXPECT_EQ(out, TRUE_VALUE);
  // Every outermost call starts a deadline of its own; the budget still ends a run as an exit.
  EXPECT_EQ(run(body("LIT 3")), int_value(3));
  set_instruction_budget(vm, 100000);  // more than one stretch between two clock readings
  EXPECT_EQ(error_of(body("loop: BR loop")), err_exit);
  EXPECT_TRUE(vm->budget_spent);
  set_instruction_budget(vm, -1);
  EXPECT_EQ(vm->budget, -1);  // no deadline outside a call
}

// ---- Stack traces and the Error class

TEST_F(Interp, ThreeLevelStackTraceText) {
  as->assemble(".name c\n.file t.vks\n.line 30\nAFRAME 2 0\nLIT 1\nPUSH\nLIT 0\n.line 31\nDIV\n"
               "RETURN\n");
  as->assemble(".name b\n.file t.vks\n.line 20\nAFRAME 2 0\n.line 21\nLIT @c\nCLOSE 0\nPUSH\n"
               "NULL\nPUSH\nPUSH\nCALL 2\n.line 22\nRETURN\n");
  as->assemble(".name a\n.file t.vks\n.line 10\nAFRAME 2 0\n.line 11\nLIT @b\nCLOSE 0\nPUSH\n"
               "NULL\nPUSH\nPUSH\nCALL 2\n.line 12\nRETURN\n");
  value fn = vm->new_closure(as->code("a"), UNDEFINED_VALUE, vm->global_namespace());
  EXPECT_EQ(error_of_call(fn), err_bad_value);
  value trace;
  value err = vm->accumulator;
  ASSERT_TRUE(get_property(vm, &err, symbol_of("stackTrace"), &trace));
  // The current position names the line of the failing instruction; each caller the line of
  // its call, not that of the instruction the call returns to, which begins the next line.
  EXPECT_EQ(printed(trace), "\tat c (t.vks(31))\n\tat b (t.vks(21))\n\tat a (t.vks(11))\n");
}

TEST_F(Interp, StackTraceArrayAndModuleCode) {
  as->assemble(".name m.vks\n.file m.vks\n.line 3\nAFRAME 2 0\nTRACE\n.line 4\nRETURN\n");
  value r = run(body("LIT @m.vks\nCLOSE 0\nPUSH\nNULL\nPUSH\nPUSH\n.line 7\nCALL 2"));
  EXPECT_EQ(printed(r), "3,m.vks,m.vks,7,test,test.vks");
  // A frame of module code (its name is its file) prints without a function name.
  as->assemble(".name fail\n.file t.vks\n.line 9\nAFRAME 2 0\nLIT 1\nPUSH\nLIT 0\nDIV\n"
               "RETURN\n");
  as->assemble(".name mod.vks\n.file mod.vks\n.line 2\nAFRAME 2 0\nLIT @fail\nCLOSE 0\nPUSH\n"
               "NULL\nPUSH\nPUSH\nCALL 2\nRETURN\n");
  value fn = vm->new_closure(as->code("mod.vks"), UNDEFINED_VALUE, vm->global_namespace());
  EXPECT_EQ(error_of_call(fn), err_bad_value);
  value err = vm->accumulator, trace;
  ASSERT_TRUE(get_property(vm, &err, symbol_of("stackTrace"), &trace));
  EXPECT_EQ(printed(trace), "\tat fail (t.vks(9))\n\tat (mod.vks(2))\n");
}

TEST_F(Interp, ErrorClass) {
  value e = run(body(".line 5\nGREF #Error\nPUSH\nNULL\nPUSH\nPUSH\nLIT \"boom\"\nPUSH\nCALL 3"));
  protector_t hold(vm, e);
  value out;
  ASSERT_TRUE(get_property(vm, &e, symbol_of("id"), &out));
  EXPECT_EQ(out, int_value(err_thrown));
  ASSERT_TRUE(get_property(vm, &e, symbol_of("message"), &out));
  EXPECT_EQ(printed(out), "boom");
  ASSERT_TRUE(get_property(vm, &e, symbol_of("name"), &out));
  EXPECT_EQ(printed(out), "Error");
  ASSERT_TRUE(get_property(vm, &e, symbol_of("stackTrace"), &out));
  EXPECT_EQ(printed(out), "\tat test (test.vks(5))\n");
  // data is writable, the rest read-only.
  set_property(vm, e, symbol_of("data"), int_value(3));
  ASSERT_TRUE(get_property(vm, &e, symbol_of("data"), &out));
  EXPECT_EQ(out, int_value(3));
  EXPECT_EQ(error_of([&] { set_property(vm, e, symbol_of("id"), int_value(1)); }), err_read_only);
}

// Each read of the name runs its getter from native code; the nesting ends with error 2 before
// either stack runs out.
TEST_F(Interp, GetterThatReadsItselfOverflows) {
  as->assemble(".name self\nAFRAME 2 0\nGREF #me\nRETURN\n");
  run(body("LIT @self\nCLOSE 0\nGGETTER #me"));
  EXPECT_EQ(error_of(body("GREF #me")), err_stack_overflow);
  EXPECT_EQ(vm->stack_depth(), 0u);
  EXPECT_EQ(vm->native_depth, 0);
}

TEST_F(Interp, StackOverflowLeavesNullAndPrintsTrace) {
  value deep = function_of(".name deep\nAFRAME 2 0\nGREF #deep\nPUSH\nNULL\nPUSH\nPUSH\nCALL 2\n"
                           "RETURN\n");
  object_define(vm, vm->global_namespace(), symbol_of("deep"), deep);
  string_stream err;
  vm->std_err = &err;
  value r = run(body("EH_PUSH h\nGREF #deep\nPUSH\nNULL\nPUSH\nPUSH\nCALL 2\nRETURN\n"
                     "h: TYPEOF"));
  vm->std_err = blackhole_stream::instance();
  EXPECT_EQ(printed(r), "object");  // null
  std::string text = narrow(err.to_string());
  EXPECT_EQ(text.rfind("Stack overflow!\n\tat deep", 0), 0u) << text.substr(0, 80);
}

}  // namespace
}  // namespace vks::testing
