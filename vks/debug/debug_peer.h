// vks::debug_peer: what a machine's debugger keeps — breakpoints, the stepping state and the
// per-file line counters — and how it decides, at each line the interpreter reports, whether
// execution stops. A stop builds the stack and locals and asks `breakpoint_hit` how to go on.
#pragma once

#include <cstdint>
#include <vector>

#include "tool/handle.h"
#include "tool/hash_table.h"
#include "tool/resource.h"
#include "vks/runtime/debug_hooks.h"
#include "vks/runtime/value.h"

namespace vks {

class VM;

// What the handler of a stop answers.
enum step_answer : int32_t {
  answer_continue = 1,
  answer_step_into = 2,
  answer_step_over = 3,
  answer_step_out = 4,
};

class debug_peer : public debug_hooks {
 public:
  // The line counters of one source file, indexed by line and grown on demand.
  class SourceFileDef : public tool::resource {
   public:
    explicit SourceFileDef(value file) : file(file) {}
    void count(int line);
    value file;
    std::vector<int32_t> counters;
  };
  struct breakpoint {
    value file;  // the symbol of the source URL
    int32_t line;
  };
  // Keys of `sources`: a file symbol, hashed by its low 32 bits.
  struct file_key {
    value file = 0;
    uint64_t hash() const { return file & 0xFFFFFFFFu; }
    bool operator==(const file_key& o) const { return file == o.file; }
  };

  debug_peer() : sources(32) {}

  // The stop's report; the answer is one of step_answer (anything else continues).
  virtual int32_t breakpoint_hit(VM* vm, value file_name, int line, value environment) = 0;

  void reset_step_target();
  void reset_stepping();
  void on_enter(VM* vm, value code);
  void on_return(VM* vm, value code);
  void on_line(VM* vm, int line);
  // A `debug break` statement: a stop without looking at breakpoints.
  void on_debug_break(VM* vm, int line);

  void add_breakpoint(value file, int line);
  void remove_breakpoint(value file, int line);
  // The record of a file, made on first sight.
  SourceFileDef* register_source(value file);

  // Coverage: every registered file's counters emptied, counting on; and off again.
  void start_coverage();
  void stop_coverage() { coverage = false; }

  // The frame of the stop being reported (its position on the frame stack), or 0 when no
  // report is running: a stopped frame is read only while its handler runs.
  uint64_t reported_frame() const { return in_handler ? hit_depth : 0; }

  // The machine's hooks.
  void run_started(VM* vm, bool resume) override;
  void run_ended(VM* vm) override;
  void function_entered(VM* vm, value code, int line, int argc) override;
  void function_left(VM* vm, value code, int line) override;
  void line_reached(VM* vm, int line) override;
  void report_stack(VM* vm, int number) override;
  void source_compiled(VM* vm, value file) override;

  std::vector<breakpoint> breakpoints;
  // The stop target of a step: the file and line stepped from, and the call frame they ran in
  // (0: none); a step over stops at another line of that frame or once it has returned.
  value step_file = 0;
  int32_t step_line = 0;
  uint64_t step_frame = 0;
  bool step_next = false;
  value current_file = UNDEFINED_VALUE;
  bool coverage = false;
  uint64_t hit_depth = 0;
  bool in_handler = false;
  // A step out: stop at the first line once the call frame `step_frame` has returned.
  bool step_out = false;
  tool::handle<SourceFileDef> current_source;
  // Interpreter runs under way: stepping belongs to the outermost one.
  int run_depth = 0;
  tool::hash_table<file_key, tool::handle<SourceFileDef>> sources;

 protected:
  // Builds the environment of a stop and reports it; then acts on the answer.
  void stop(VM* vm, int line);
};

// The environment of a stop as a script Object {stacktrace, locals}: at most 256 call records
// [line, function name, file], the running code first, and at most 256 maps of variables,
// innermost first, each value a plain copy.
value stop_environment(VM* vm);

}  // namespace vks
