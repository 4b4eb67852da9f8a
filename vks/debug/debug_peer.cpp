// The debugger's stepping rules and coverage counting, driven by the machine's hooks, and the
// environment a stop reports.
#include "vks/debug/debug_peer.h"

#include <algorithm>

#include "vks/debug/plain_copy.h"
#include "vks/interp/environment.h"
#include "vks/interp/frame_walk.h"
#include "vks/interp/interpreter.h"
#include "vks/runtime/layouts.h"
#include "vks/runtime/roots.h"
#include "vks/runtime/stream.h"
#include "vks/runtime/symbols.h"
#include "vks/runtime/vectors.h"
#include "vks/runtime/vm.h"

namespace vks {

namespace {

// The most records and maps a stop reports.
constexpr size_t max_stop_records = 256;

// The printed form of a value, as a String.
value described(VM* vm, value v) {
  string_stream out;
  out.print_value(vm, v);
  tool::wstring text = out.to_string();
  return vm->new_string(text.c_str(), text.length());
}

}  // namespace

void debug_peer::SourceFileDef::count(int line) {
  if (line < 0) return;
  if (counters.size() <= size_t(line)) counters.resize(size_t(line) + 1, 0);
  ++counters[size_t(line)];
}

void debug_peer::reset_step_target() {
  step_file = 0;
  step_line = 0;
}

void debug_peer::reset_stepping() {
  step_out = false;
  step_next = false;
  step_file = 0;
  step_line = 0;
  step_frame = 0;
}

void debug_peer::on_enter(VM*, value code) {
  if (in_handler) return;
  current_file = code_source_file(code);
  if (coverage && is_symbol(current_file) &&
      (!current_source || current_source->file != current_file))
    current_source = register_source(current_file);
}

void debug_peer::on_return(VM* vm, value code) {
  if (in_handler) return;
  // The frame being left is still the innermost one: a step from it, or from a frame it was
  // called from, stops at the next line that runs.
  uint64_t leaving = innermost_call_frame(vm);
  if (step_frame && leaving && leaving <= step_frame) step_next = true;
  current_file = code_source_file(code);
}

void debug_peer::on_line(VM* vm, int line) {
  if (in_handler) return;
  if (coverage && is_symbol(current_file)) {
    // A return into another file's code changes the file counted.
    if (!current_source || current_source->file != current_file)
      current_source = register_source(current_file);
    current_source->count(line);
  }
  bool halt = false;
  if (step_next) {
    step_next = false;
    halt = true;
  } else if (step_frame) {
    uint64_t here = innermost_call_frame(vm);
    // Lines of calls made from the stepped line run deeper and never stop a step.
    if (here < step_frame)
      halt = true;
    else if (here == step_frame && !step_out)
      halt = line != step_line || current_file != step_file;
  }
  if (!halt) {
    auto found = std::find_if(breakpoints.rbegin(), breakpoints.rend(), [&](const breakpoint& b) {
      return b.file == current_file && b.line == line;
    });
    if (found == breakpoints.rend()) return;
  }
  stop(vm, line);
}

void debug_peer::on_debug_break(VM* vm, int line) {
  if (in_handler) return;
  stop(vm, line);
}

void debug_peer::stop(VM* vm, int line) {
  // The handler may replace or remove the peer while it runs.
  tool::handle<debug_peer> keep(this);
  reset_stepping();
  step_file = UNDEFINED_VALUE;
  step_line = -1;
  value environment = stop_environment(vm);
  value name = UNDEFINED_VALUE;
  protector_t hold(vm, environment, name);
  if (is_symbol(current_file)) {
    std::u16string text = symbol_name(current_file);
    name = vm->new_string(text.data(), text.size());
  }
  hit_depth = vm->stack_distance(vm->frame);
  uint64_t frame = innermost_call_frame(vm);
  value file = current_file;
  int32_t answer = breakpoint_hit(vm, name, line, environment);
  reset_stepping();
  switch (answer) {
    case answer_step_into: step_next = true; break;
    case answer_step_over:
      step_file = file;
      step_line = line;
      step_frame = frame;
      break;
    case answer_step_out:
      step_out = true;
      step_frame = frame;
      break;
    default: break;
  }
}

void debug_peer::add_breakpoint(value file, int line) {
  for (const breakpoint& b : breakpoints)
    if (b.file == file && b.line == line) return;
  breakpoints.push_back({file, int32_t(line)});
}

void debug_peer::remove_breakpoint(value file, int line) {
  auto at = std::find_if(breakpoints.begin(), breakpoints.end(), [&](const breakpoint& b) {
    return b.file == file && b.line == line;
  });
  if (at != breakpoints.end()) breakpoints.erase(at);
}

debug_peer::SourceFileDef* debug_peer::register_source(value file) {
  tool::handle<SourceFileDef>& slot = sources[file_key{file}];
  if (!slot) slot = new SourceFileDef(file);
  return slot.ptr();
}

void debug_peer::start_coverage() {
  for (size_t i = 0; i < sources.size(); ++i) sources.value_at(int(i))->counters.clear();
  current_source = nullptr;
  coverage = true;
}

void debug_peer::run_started(VM*, bool) {
  // Runs nested in a run (script called back from native code) keep the step going.
  if (run_depth++ == 0) reset_step_target();
}

void debug_peer::run_ended(VM*) {
  // A peer installed during a run sees that run end without its start.
  if (run_depth > 0) --run_depth;
  if (run_depth == 0) reset_stepping();
}

void debug_peer::function_entered(VM* vm, value code, int, int) { on_enter(vm, code); }

void debug_peer::function_left(VM* vm, value, int) { on_return(vm, code_returned_into(vm)); }

void debug_peer::line_reached(VM* vm, int line) { on_line(vm, line); }

void debug_peer::report_stack(VM* vm, int number) { on_debug_break(vm, number); }

void debug_peer::source_compiled(VM*, value file) {
  if (is_symbol(file)) register_source(file);
}

value stop_environment(VM* vm) {
  GC_vector found(vm);
  // The variables, read before anything allocates: a map starts at each 0 word, then pairs of
  // key and value follow.
  size_t maps = 0;
  for_each_frame(vm, [&](const frame_view& f) {
    std::u16string this_key = u"this";
    bool function = !f.block;
    for (value e = f.env; is_environment(e) && maps < max_stop_records; e = outer_environment(e)) {
      found.items.push_back(0);
      ++maps;
      bool was_function = for_each_variable(e, function, [&](value name, value* slot) {
        if (name == symbol_of("this")) {
          found.items.push_back(symbol_of(this_key.data(), this_key.size()));
        } else {
          found.items.push_back(is_symbol(name) || is_string(name) ? name : symbol_of(""));
        }
        found.items.push_back(*slot);
      });
      if (was_function) this_key += u" super";
      function = false;
      // A block's chain leads on to its function's frame, which the walk reaches itself.
      if (f.block) break;
    }
    return maps < max_stop_records;
  });
  value result = vm->new_object(vm->object_class);
  value locals = UNDEFINED_VALUE, map = UNDEFINED_VALUE, trace = UNDEFINED_VALUE;
  protector_t hold(vm, result, locals, map, trace);
  trace = stack_trace_array(vm);
  vm->set_prop(result, symbol_of("stacktrace"), trace);
  locals = vm->new_array(0);
  vm->set_prop(result, symbol_of("locals"), locals);
  for (size_t i = 0; i < found.items.size(); ++i) {
    if (found.items[i] == 0) {
      map = vm->new_object(vm->object_class);
      array_push(vm, locals, map);
      continue;
    }
    // A namespace or class (a module's `this`) is named, not copied with all it holds.
    value v = found.items[i + 1];
    value copy = is_namespace(v) || is_class(v) ? described(vm, v) : plain_copy(vm, v);
    vm->set_prop(map, found.items[i], copy);
    ++i;
  }
  return result;
}

}  // namespace vks
