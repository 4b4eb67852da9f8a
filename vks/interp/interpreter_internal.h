// The interpreter's internals over the machine's private registers: frames, state records,
// calls and name resolution. Only the interpreter library includes this header.
#pragma once

#include <cstdint>
#include <vector>

#include "vks/runtime/layouts.h"
#include "vks/runtime/members.h"
#include "vks/runtime/vm.h"

namespace vks {

// Frame kinds, stored as Integers in a frame's first slot. A construct call leaves `this` as
// its result.
enum frame_kind : int32_t {
  frame_call = 0,
  frame_entry = 1,
  frame_construct = 2,
  frame_block = 4,
};
// Slot offsets of a call or entry frame (twelve slots) and a block frame (eight).
enum : unsigned {
  fs_kind = 0,
  fs_link = 1,
  fs_env = 2,
  fs_ns = 3,
  fs_code = 4,
  fs_function = 5,
  fs_pc_argc = 6,
  fs_env_header = 7,
  call_frame_slots = 12,
  bs_env = 2,
  bs_env_header = 3,
  block_frame_slots = 8,
};

class interpreter {
 public:
  // Registers.
  static value*& top(VM* vm) { return vm->top; }
  static value* base(VM* vm) { return vm->stack_base; }
  static value* limit(VM* vm) { return vm->stack_limit; }
  // Task steps run on the task's own stack.
  static void set_stack(VM* vm, value* limit, value* base) {
    vm->stack_limit = limit;
    vm->stack_base = base;
  }
  static value*& args_frame(VM* vm) { return vm->args_frame; }
  static int& argc(VM* vm) { return vm->argc; }
  static std::vector<CsScope*>& scopes(VM* vm) { return vm->scopes; }

  static bool run(VM* vm);
  static bool interpret(VM* vm, bool resume_throw);

  // Calls: true when completed (result in the accumulator, block popped).
  static bool invoke(VM* vm, int kind, int slots);
  static bool send(VM* vm, int kind, int slots);
  static void enter_function(VM* vm, int kind, int slots);
  // Leaves the innermost frame; true when it was an entry frame.
  static bool leave_frame(VM* vm);
  static void push_block_frame(VM* vm, int n, value descriptor);

  // State records.
  static void capture(VM* vm, state_record* r, int32_t handler);
  static void restore(VM* vm, state_record* r);
  static void unlink(VM* vm, state_record* r);

  // Native entry: runs the block already pushed (method call when `method`), behind a boundary.
  static value native_entry(VM* vm, int slots, bool method);

  // Names.
  static bool get_global(VM* vm, value name, value* out);
  static void set_global(VM* vm, value name, value val, bool create);
  static bool lookup_in_scopes(VM* vm, value name, value* out);
  static void define_var(VM* vm, value name, value val, bool create);
  static void define_global(VM* vm, value name, value val, bool must_be_new, bool overwrite);
  static void define_constant(VM* vm, value name, value val);
  static void define_accessor(VM* vm, value name, value fn, bool setter);
  static void delete_global(VM* vm, value name);

  // Global reads and writes answered by the machine's lookup cache alone (names.cpp states its
  // invariants); false to take the general path.
  static inline bool read_cached_global(VM* vm, value name, value* out);
  static inline bool write_cached_global(VM* vm, value name, value val);
};

// The cache slot of (start, name) among the machine's global lookups.
inline VM::global_lookup& global_lookup_slot(VM* vm, value start, value name) {
  uintptr_t h = uintptr_t((start >> 3) ^ (name * 0x9E3779B1u));
  return vm->global_lookups[(h ^ (h >> 11)) & (VM::global_lookup_slots - 1)];
}

// The remembered record of name from the current namespace, or 0: only while no scope is asked
// first and the entry belongs to this epoch and collection.
inline value cached_global_record(VM* vm, value name, value* holder,
                                  std::vector<CsScope*>& scopes) {
  if (scopes.empty()) return 0;
  CsScope* s = scopes.back();
  if (s->flags & scope_asked_first) return 0;
  value start = vm->ns_register != UNDEFINED_VALUE ? vm->ns_register : s->ns;
  const VM::global_lookup& slot = global_lookup_slot(vm, start, name);
  if (slot.start != start || slot.name != name || slot.epoch != vm->names_epoch ||
      slot.collections != vm->collection_count())
    return 0;
  *holder = slot.holder;
  return slot.record;
}

inline bool interpreter::read_cached_global(VM* vm, value name, value* out) {
  value holder = 0;
  value rec = cached_global_record(vm, name, &holder, vm->scopes);
  if (!rec) return false;
  value stored = vector_item(rec, pt_value);
  if (is_accessor(stored)) return false;
  *out = stored;
  return true;
}

inline bool interpreter::write_cached_global(VM* vm, value name, value val) {
  value holder = 0;
  value rec = cached_global_record(vm, name, &holder, vm->scopes);
  if (!rec || word_at(holder, ow_observer)) return false;
  value stored = vector_item(rec, pt_value);
  if (is_accessor(stored) || (uint32_t(to_int(vector_item(rec, pt_seq))) & property_constant))
    return false;
  vector_item(rec, pt_value) = val;
  return true;
}

// The namespace the chain goes on to from ns: a Class's declaring namespace, else the parent.
value namespace_chain_next(value ns);

}  // namespace vks
