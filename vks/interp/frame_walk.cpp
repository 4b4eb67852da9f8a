// Reading frames and environments for a debugger, over the interpreter's frame layout.
#include "vks/interp/frame_walk.h"

#include "vks/interp/environment.h"
#include "vks/interp/interpreter_internal.h"
#include "vks/runtime/dispatch.h"
#include "vks/runtime/layouts.h"
#include "vks/runtime/symbols.h"

namespace vks {

namespace {

// The slot of variable k (1-based) among an environment's n items.
value* variable_slot(value* items, uint64_t n, uint64_t k) { return k < n ? &items[n - k] : nullptr; }

}  // namespace

void for_each_frame(VM* vm, const std::function<bool(const frame_view&)>& fn) {
  for (value* fr = vm->frame; fr; fr = vm->stack_position(uint64_t(to_int(fr[fs_link])))) {
    frame_view v;
    v.block = to_int(fr[fs_kind]) == frame_block;
    v.position = vm->stack_distance(fr);
    v.env = ptr_value(&fr[v.block ? bs_env_header : fs_env_header]);
    v.self = UNDEFINED_VALUE;
    if (!v.block) {
      uint64_t n = 0;
      value* items = environment_items(v.env, &n);
      if (value* slot = items ? variable_slot(items, n, 1) : nullptr) v.self = *slot;
    }
    if (!fn(v)) return;
  }
}

uint64_t innermost_call_frame(VM* vm) {
  for (value* fr = vm->frame; fr; fr = vm->stack_position(uint64_t(to_int(fr[fs_link]))))
    if (to_int(fr[fs_kind]) != frame_block) return vm->stack_distance(fr);
  return 0;
}

value code_returned_into(VM* vm) {
  value* fr = vm->frame;
  if (!fr || to_int(fr[fs_kind]) == frame_block) return 0;
  return fr[fs_code];
}

value code_source_file(value code) {
  if (!code || !is_of(code, &compiled_code_dispatch)) return UNDEFINED_VALUE;
  return vector_item(code, ci_source);
}

bool for_each_variable(value e, bool function,
                       const std::function<void(value name, value* slot)>& fn) {
  uint64_t n = 0;
  value* items = environment_items(e, &n);
  if (!items || n < 2) return false;
  value names = items[1];
  bool listed = is_tuple(names);
  if (listed && word_at(names, tw_tag) == symbol_of("args")) function = true;
  // A function's variables follow its `this` and super slots; a block's come first.
  uint64_t first = function ? 3 : 1;
  if (function) fn(symbol_of("this"), variable_slot(items, n, 1));
  if (!listed) return function;
  for (uint32_t i = 0; i < tuple_count(names); ++i)
    if (value* slot = variable_slot(items, n, first + i)) fn(tuple_items(names)[i], slot);
  return function;
}

value outer_environment(value e) {
  uint64_t n = 0;
  value* items = environment_items(e, &n);
  return items && n ? items[0] : UNDEFINED_VALUE;
}

}  // namespace vks
