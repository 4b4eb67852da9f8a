// The debugger hook of a machine: the interpreter tells an attached peer when a run starts and
// ends, when a script function is entered and left, each line instruction it passes, and each
// request of the code to report its stack; the compiler tells it of every source it compiled.
// The machine holds the peer counted.
#pragma once

#include "tool/resource.h"
#include "vks/runtime/value.h"

namespace vks {

class VM;

class debug_hooks : public tool::resource {
 public:
  virtual void run_started(VM* vm, bool resume) = 0;
  virtual void run_ended(VM* vm) = 0;
  // The code entered, the line of its first instruction and the number of arguments passed.
  virtual void function_entered(VM* vm, value code, int line, int argc) = 0;
  // The code left and the line it was at; the machine's frame is still the one being left.
  virtual void function_left(VM* vm, value code, int line) = 0;
  virtual void line_reached(VM* vm, int line) = 0;
  // The code asked for its stack and locals to be reported, with a number of its choosing; the
  // peer reads them from the machine's frames.
  virtual void report_stack(VM* vm, int number) = 0;
  // A source stream compiled without error; file is the symbol of its name.
  virtual void source_compiled(VM* /*vm*/, value /*file*/) {}
};

}  // namespace vks
