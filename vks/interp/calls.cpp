// Calls: CALL and SEND by callee type, function entry with its frame, and the entry points
// through which native code calls script behind a boundary record.
#include <cstring>
#include <vector>

#include "vks/interp/environment.h"
#include "vks/interp/interpreter.h"
#include "vks/interp/interpreter_internal.h"
#include "vks/interp/property_fast.h"
#include "vks/interp/task_support.h"
#include "vks/runtime/debug_hooks.h"
#include "vks/runtime/function.h"
#include "vks/runtime/members.h"
#include "vks/runtime/native.h"
#include "vks/runtime/object.h"
#include "vks/runtime/opcodes.h"
#include "vks/runtime/symbols.h"
#include "vks/runtime/vectors.h"

namespace vks {

namespace {

bool is_callable(value v) {
  if (!has_tag(v, tag_object)) return false;
  dispatch* d = dispatch_of(v);
  return is_family(d, &function_dispatch) || d == &property_dispatch ||
         is_family(d, &native_function_dispatch) || d == &native_functor_dispatch ||
         d == &class_dispatch;
}

// A class object of a native type: a Type instance whose pointer is the record.
bool is_type_class(VM* vm, value v) {
  return has_tag(v, tag_object) && vm->type_record() && dispatch_of(v) == vm->type_record();
}

// The `this` member of a class without calling accessors; undefined when none.
value constructor_of(VM* vm, value cls) {
  static const value this_symbol = symbol_of("this");
  value from = 0;
  for (value c = cls; has_object_layout(c) && c != from; from = c, c = word_at(c, ow_proto)) {
    if (value rec = find_property(vm, c, this_symbol)) return vector_item(rec, pt_value);
    if (is_type_class(vm, c)) break;
  }
  return UNDEFINED_VALUE;
}

}  // namespace

// ---- Function entry

void interpreter::enter_function(VM* vm, int kind, int slots) {
  value* callee = vm->top + slots;
  value fn = *callee;
  value code = word_at(fn, fw_code);
  const uint8_t* bytes = code_bytes_of(code);
  if (!bytes) vm->throw_error(err_type_expected, fn, "function");
  size_t len = code_length_of(code);
  size_t at = 0;
  if (len >= 3 && bytes[0] == op_LINE) at = 3;
  if (at + 3 > len || (bytes[at] != op_AFRAME && bytes[at] != op_AFRAMER))
    vm->throw_error(err_internal);
  bool rest = bytes[at] == op_AFRAMER;
  int required = bytes[at + 1], optional = bytes[at + 2];
  int total = required + optional;
  int n = slots;
  if (n < required) vm->throw_error(err_arg_count, fn);
  if (!rest && n > total) {
    vm->top += n - total;  // extra arguments are dropped
    n = total;
  }
  if (rest) {
    uint32_t extras = n > total ? uint32_t(n - total) : 0;
    value list = vm->new_array(extras);
    for (uint32_t i = 0; i < extras; ++i) array_store(list, i, vm->top[extras - 1 - i]);
    vm->top += extras;
    n -= int(extras);
    vm->check_room(size_t(total - n) + 1);
    while (n < total) {
      *--vm->top = UNDEFINED_VALUE;
      ++n;
    }
    *--vm->top = list;
    ++total;
    ++n;
  } else {
    vm->check_room(size_t(total - n));
    while (n < total) {
      *--vm->top = UNDEFINED_VALUE;
      ++n;
    }
  }
  vm->check_room(14);
  if (rest) {
    // The list's allocation may have moved the function and its code.
    fn = *callee;
    code = word_at(fn, fw_code);
    bytes = code_bytes_of(code);
  }
  *--vm->top = vector_item(code, ci_params);
  *--vm->top = word_at(fn, fw_env);
  value* f = vm->top - call_frame_slots;
  uint64_t pc_offset = vm->code && vm->pc ? uint64_t(vm->pc - vm->code_base) : 0;
  f[fs_kind] = int_value(kind);
  f[fs_link] = int_value(vm->frame ? int32_t(vm->stack_distance(vm->frame)) : 0);
  f[fs_env] = vm->env;
  f[fs_ns] = vm->ns_register;
  f[fs_code] = vm->code;
  f[fs_function] = fn;
  f[fs_pc_argc] = make_value(tag_integer, (uint64_t(uint16_t(vm->argc)) << 32) | uint32_t(pc_offset));
  f[fs_env_header] = reinterpret_cast<value>(&stack_environment_dispatch);
  f[fs_env_header + 1] = 0;
  f[fs_env_header + 2] = uint64_t(total + 2);
  f[fs_env_header + 3] = 0;
  f[fs_env_header + 4] = 0;
  vm->top = f;
  vm->frame = f;
  vm->env = ptr_value(&f[fs_env_header]);
  value ns = word_at(fn, fw_ns);
  if (has_object_layout(ns)) vm->ns_register = ns;
  vm->code = code;
  vm->code_base = bytes;
  vm->pc = bytes + at + 3;
  if (vm->debugger) vm->debugger->function_entered(vm, code, code_line_at(code, 0), slots - 2);
  vm->argc = slots;
}

// ---- CALL

bool interpreter::invoke(VM* vm, int kind, int slots) {
  value* callee = vm->top + slots;
  value f = *callee;
  dispatch* d = dispatch_of(f);
  if (d == &function_dispatch) {
    // The common case first: a plain script function, entered unless it is a generator or
    // async function (which the general path below hands to the tasks).
    value code = word_at(f, fw_code);
    value flags = is_of(code, &compiled_code_dispatch) ? vector_item(code, ci_flags) : 0;
    if (!is_int(flags) || !(to_int(flags) & 3)) {
      enter_function(vm, kind, slots);
      return false;
    }
  }
  auto native_call = [&](auto&& call) {
    value* saved_frame = vm->args_frame;
    int saved_argc = vm->argc;
    struct restore {
      VM* vm;
      value* frame;
      int argc;
      ~restore() {
        vm->args_frame = frame;
        vm->argc = argc;
      }
    } undo{vm, saved_frame, saved_argc};
    vm->args_frame = callee;
    vm->argc = slots;
    value r = call();
    vm->accumulator = r;
    vm->top = callee + 1;
  };
  if (is_family(d, &native_function_dispatch)) {
    auto* m = static_cast<native_method_def*>(ptr_of(f));
    native_call([&] { return m->fn(vm, callee[-1], m->data); });
    vm->raise_pending_error();
    return true;
  }
  if (d == &native_functor_dispatch) {
    native_call([&] {
      std::vector<value> args;
      for (int i = 3; i <= vm->arg_count(); ++i) args.push_back(*vm->arg(i));
      return call_native_functor(vm, f, args.data(), int(args.size()));
    });
    return true;
  }
  if (d == &class_dispatch || is_type_class(vm, f)) {
    value ctor = constructor_of(vm, f);
    protector_t hold(vm, ctor);
    value inst = construct(vm, f);
    callee = vm->top + slots;
    value arg = slots == 3 ? vm->top[0] : 0;
    if (slots == 3 && is_plain_object(inst) && is_plain_object(arg) &&
        word_at(arg, ow_proto) == vm->object_class) {
      // An object literal fills the instance; the constructor then runs without arguments.
      protector_t hold_inst(vm, inst);
      load_object(vm, &vm->top[0]);
      arg = vm->top[0];
      object_props_iterator it(vm, arg);
      value key, val;
      while (it.next(&key, &val)) set_property(vm, inst, key, val);
      vm->top = callee + 1;
      if (ctor != UNDEFINED_VALUE) call_function_from_native(vm, ctor, inst, nullptr, 0);
      vm->accumulator = inst;
      return true;
    }
    callee[-1] = inst;
    if (ctor == UNDEFINED_VALUE) {
      vm->accumulator = inst;
      vm->top = callee + 1;
      return true;
    }
    *callee = ctor;
    if (is_function(ctor)) return invoke(vm, kind | frame_construct, slots);
    protector_t hold_inst(vm, inst);
    invoke(vm, kind, slots);
    // A native constructor may make the object itself (Error does).
    if (!has_tag(vm->accumulator, tag_object)) vm->accumulator = inst;
    return true;
  }
  if (d == &namespace_dispatch) {
    value ctor = constructor_of(vm, f);
    if (ctor == UNDEFINED_VALUE)
      vm->throw_error(err_type_expected, f, "this namespace is not callable");
    *callee = ctor;
    return invoke(vm, kind, slots);
  }
  if (d == &tuple_dispatch && is_function(word_at(f, tw_tag))) {
    // A virtual node: its component function gives the callee.
    value args[3];
    for (uint32_t i = 0; i < 3; ++i) args[i] = i < tuple_count(f) ? tuple_items(f)[i] : NULL_VALUE;
    value made = call_in_scope(vm, word_at(*callee, tw_tag), args, 3);
    callee = vm->top + slots;
    *callee = made;
    if (!is_function(made)) vm->throw_error(err_type_expected, made, "function");
    return invoke(vm, kind, slots);
  }
  if (!is_function(f) && d != &property_dispatch) {
    // A missing global pushed straight after its read is the callee: the trace names it.
    const VM::missed_global& m = vm->missed;
    if (f == VOID_VALUE && m.slot == callee && m.code == vm->code &&
        m.collections == vm->collection_count() && vm->code_base &&
        vm->code_base[m.after] == op_PUSHV)
      vm->failed_callee = m.name;
    vm->throw_error(err_type_expected, f, "function");
  }
  value code = word_at(f, fw_code);
  if (is_of(code, &compiled_code_dispatch) && is_int(vector_item(code, ci_flags)) &&
      (to_int(vector_item(code, ci_flags)) & 3)) {
    const task_hooks* tasks = installed_task_hooks();
    if (!tasks) vm->throw_error(err_not_available, "generator or async call");
    tasks->start(vm, slots, (to_int(vector_item(code, ci_flags)) & 2) != 0);
    return true;
  }
  enter_function(vm, kind, slots);
  return false;
}

// ---- SEND

bool interpreter::send(VM* vm, int kind, int slots) {
  value* block = vm->top + slots;
  value receiver = block[0], selector = block[-1];
  if (receiver == VOID_VALUE || receiver == UNDEFINED_VALUE || receiver == NULL_VALUE)
    vm->throw_error(9, "", receiver, selector);
  block[-1] = receiver;
  block[0] = selector;
  if (!is_callable(selector) && !is_of(selector, &property_dispatch)) {
    value out = UNDEFINED_VALUE;
    // The lookup start's slot becomes the object that holds the method: super calls in the
    // method start above it, not above the receiver's class, so an inherited override never
    // finds itself again.
    value holder = 0;
    bool found;
    if (cached_member(vm, block[-2], selector, &out, &holder)) {
      block[-2] = holder;
      found = true;
    } else {
      value start = block[-2];
      uint32_t collections = vm->collection_count();
      found = get_member(vm, &block[-2], selector, &out, &block[-2]);
      if (found && vm->collection_count() == collections) remember_member(vm, start, selector);
    }
    block = vm->top + slots;
    if (found && out != UNDEFINED_VALUE && out != VOID_VALUE) {
      block[0] = out;
    } else {
      receiver = block[-1];
      dispatch* d = dispatch_of(receiver);
      if (d->call_method) {
        value* saved_frame = vm->args_frame;
        int saved_argc = vm->argc;
        vm->args_frame = block;
        vm->argc = slots;
        value result = UNDEFINED_VALUE;
        bool done = d->call_method(vm, receiver, block[0], slots, &result);
        vm->args_frame = saved_frame;
        vm->argc = saved_argc;
        if (done) {
          vm->accumulator = result;
          vm->top = vm->top + slots + 1;
          return true;
        }
      }
      vm->throw_error(9, d->name, block[-1], block[0]);
    }
  }
  block[-2] = super_of(block[-2]);
  // `new` of a native class sends its native `this` itself and keeps a copy of the new object
  // under the call block; a constructor that makes the object itself (Bytes, Error) puts its
  // result there instead.
  bool native_constructor =
      is_of(selector, &native_function_dispatch) && block[1] == block[-1] &&
      std::strcmp(static_cast<native_method_def*>(ptr_of(selector))->name, "this") == 0;
  bool done = invoke(vm, kind, slots);
  if (native_constructor && has_tag(vm->accumulator, tag_object)) vm->top[0] = vm->accumulator;
  return done;
}

// ---- Entries from native code

value interpreter::native_entry(VM* vm, int slots, bool method) {
  vm->check_native_stack();
  struct boundary {
    VM* vm;
    state_record rec;
    bool linked = true;
    explicit boundary(VM* v) : vm(v) {}
    ~boundary() {
      if (linked) interpreter::unlink(vm, &rec);
    }
  } b(vm);
  // The record must describe the state before the block was pushed.
  capture(vm, &b.rec, -1);
  b.rec.top = vm->stack_distance(vm->top + slots + 1);
  try {
    bool done = method ? send(vm, frame_entry, slots) : invoke(vm, frame_entry, slots);
    if (!done) interpret(vm, false);
  } catch (const script_exception&) {
    unlink(vm, &b.rec);
    b.linked = false;
    restore(vm, &b.rec);
    throw;
  }
  return vm->accumulator;
}

namespace {

void push_block(VM* vm, value a, value b, value c, const value* args, int n) {
  vm->check_room(size_t(n) + 3);
  vm->push(a);
  vm->push(b);
  vm->push(c);
  for (int i = 0; i < n; ++i) vm->push(args[i]);
}

}  // namespace

value call_method(VM* vm, value receiver, value selector, value lookup, const value* args,
                  int n) {
  push_block(vm, receiver, selector, lookup, args, n);
  return interpreter::native_entry(vm, n + 2, true);
}

value call_function_from_native(VM* vm, value fn, value self, const value* args, int n) {
  return call_member_from_native(vm, fn, self, super_of(self), args, n);
}

value call_member_from_native(VM* vm, value fn, value self, value super, const value* args,
                              int n) {
  if (!is_callable(fn)) return call_method(vm, self, fn, self, args, n);
  push_block(vm, fn, self, super, args, n);
  return interpreter::native_entry(vm, n + 2, false);
}

value call_in_scope(VM* vm, value fn, const value* args, int n) {
  value ns = vm->current_scope()->ns;
  push_block(vm, fn, ns, ns, args, n);
  return interpreter::native_entry(vm, n + 2, false);
}

value run_code(VM* vm, value code, value ns) {
  protector_t hold(vm, ns);
  value fn = vm->new_closure(code, UNDEFINED_VALUE, ns);
  return call_function_from_native(vm, fn, ns, nullptr, 0);
}

}  // namespace vks
