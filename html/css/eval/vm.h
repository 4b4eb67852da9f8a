// tool::eval::vm: the stack machine that runs a conduit's byte code against an environment object
// (global names, host functions, length conversion) and a self object. One vm serves one run; a
// run has a budget of instructions and a limit on nested calls, so no expression can hang or
// exhaust the thread that runs it.
#pragma once

#include <cstdint>

#include "html/css/eval/conduit.h"
#include "tool/array.h"
#include "tool/handle.h"
#include "tool/object.h"
#include "tool/resource.h"
#include "tool/value.h"

namespace tool::eval {

class vm {
 public:
  // Instructions one run may execute (error 16 beyond).
  static constexpr int64_t step_budget = 100000;
  // Frames and nested native calls one run may hold (error 17 beyond).
  static constexpr size_t max_depth = 256;

  // A function's activation: where it returns to, the function value and its locals.
  struct frame : resource {
    int32_t return_offset = 0;
    value function;
    value locals;  // an array, or undefined without locals
  };
  // A function value's payload: the offset of its enter instruction and the frame that was on
  // top when it was made (its enclosing function's locals).
  struct closure : resource {
    int32_t code_offset = 0;
    handle<frame> captured;
  };

  // Any of the three may be null.
  vm(conduit* program, object* env, object* self);
  ~vm();
  vm(const vm&) = delete;
  vm& operator=(const vm&) = delete;

  // The interpreter loop from `pos`: true when a ret brings the frames back to their depth at
  // entry, false when the position leaves the code.
  bool _eval(int32_t pos);
  // Calls a function value with one argument from native code; the result.
  value call_closure(const value& fn, const value& arg);
  // Pixels of a number or length (lengths through env); false when env refuses.
  bool to_pixels(const value& v, int32_t& out);

  // A function value over a new closure.
  static value make_function(closure* c);
  // The closure of a function value, or null.
  static closure* closure_of(const value& v);
  // The object of an object value (type 14), or null.
  static object* object_of(const value& v);

  value accumulator;
  int32_t line = 0;

 private:
  friend value run(vm& m);
  struct each_enumerator;

  handle<conduit> program;
  handle<object> env;
  handle<object> self;
  array<value> stack;
  array<handle<frame>> frames;
  // Frames popped while a closure still held them: their locals may hold that closure back.
  array<handle<frame>> captured_frames;
  int32_t argument_base = 0;
  int32_t argument_count = 0;
  int32_t return_position = 0;
  int64_t steps = 0;
  size_t native_depth = 0;

  [[noreturn]] void raise(int code, int32_t symbol = -1);
  // Counts work on `chars` characters of text against the budget (error 16 beyond it), so that
  // long strings cost in proportion to their length.
  void charge(uint64_t chars);
  // Text length of a value for the charge: strings only.
  static uint64_t text_cost(const value& v) { return v.is_string() ? v.get_chars().length : 0; }
  value pop();
  void drop(int32_t n);
  value object_value(object* o) const;
  frame* local_frame(int32_t depth);
  void call(int32_t symbol, int32_t count, int32_t& pos);
  void enter(int32_t count);
  bool ret(int32_t& pos, size_t frames_at_entry);
  void each();
  void member(uint8_t op, int32_t symbol);
  bool call_builtin(int32_t symbol, const value* args, int32_t argc, value& out);
  bool call_string_method(int32_t symbol, const value& callee, const value* args, int32_t argc,
                          value& out);
  int32_t int_of(const value& v);
  value add(const value& l, const value& r);
  value concatenation(const value& l, const value& r);
  value arithmetic(uint8_t op, const value& l, const value& r);
};

// Runs the vm's conduit from the start; the result (undefined for an empty conduit). Throws
// eval_runtime_error.
value run(vm& m);

// Truth of a value for the conditional jumps.
bool is_true(const value& v);
// The comparison of an opcode (lt ... ne): a bool, or undefined when either side is.
value compare(uint8_t op, const value& l, const value& r);
// The order of min, max and limit.
bool value_less(const value& a, const value& b);

}  // namespace tool::eval
