// Stops reported to a script handler, with the handler's own code kept out of the debugger.
#include "vks/debug/scriptable_debug_peer.h"

#include "vks/interp/interpreter.h"
#include "vks/runtime/function.h"
#include "vks/runtime/heap.h"
#include "vks/runtime/layouts.h"
#include "vks/runtime/object.h"
#include "vks/runtime/vm.h"

namespace vks {

scriptable_debug_peer::scriptable_debug_peer(VM* vm, value handler)
    : gc_callback(vm), handler(handler) {
  // Made by script, so inside the run that set the handler.
  run_depth = 1;
}

const void* scriptable_debug_peer::tag() {
  static const char t = 0;
  return &t;
}

void scriptable_debug_peer::forward(VM*) { gc_forward(vm_, handler); }

int32_t scriptable_debug_peer::breakpoint_hit(VM* vm, value file_name, int line, value environment) {
  struct handler_flag {
    bool& flag;
    bool saved;
    explicit handler_flag(bool& f) : flag(f), saved(f) { flag = true; }
    ~handler_flag() { flag = saved; }
  } running(in_handler);
  value fn = handler;
  protector_t hold(vm, fn, file_name, environment);
  value ns = has_tag(fn, tag_object) && is_function(fn) ? word_at(fn, fw_ns) : UNDEFINED_VALUE;
  auto_scope inside(vm, has_object_layout(ns) ? ns : vm->current_namespace());
  value args[3] = {file_name, int_value(line), environment};
  value answer = call_function_from_native(vm, fn, NULL_VALUE, args, 3);
  return is_int(answer) ? to_int(answer) : int32_t(answer_continue);
}

scriptable_debug_peer* scriptable_peer_of(VM* vm) {
  debug_hooks* d = vm->debugger.ptr();
  if (!d || d->type_tag() != scriptable_debug_peer::tag()) return nullptr;
  return static_cast<scriptable_debug_peer*>(d);
}

}  // namespace vks
