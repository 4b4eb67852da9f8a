// The dispatch loop: one opcode byte at a time against the accumulator and the value stack,
// with the handler search that unwinds a script error to the nearest `try` of the task.
//
// Invariants the loop keeps and relies on:
// - pc points into the bytes of vm->code; before an instruction runs it is checked to lie whole
//   inside them, so operands are read without further bounds checks;
// - literal indexes, branch targets, environment levels and slots are checked where they are
//   used (loaded code is verified, but the loop does not trust it);
// - temporaries lie between vm->top and the innermost frame, and nothing pops past them;
// - the integer and float fast paths give exactly what arith, order_values and equal_values
//   give for those operands; everything else goes through them;
// - the fast paths for branches on true and false, for the remainder by a positive integer, and
//   for reading an item inside a loaded Array and writing one inside an Array that no storage or
//   observer watches give what is_true, arith and the Array's item operations give;
// - named reads, writes and method lookups on plain objects keep the invariants stated in
//   property_fast.h.
#include "vks/interp/interpreter.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "vks/interp/environment.h"
#include "vks/interp/event_handlers.h"
#include "vks/runtime/debug_hooks.h"
#include "vks/interp/interpreter_internal.h"
#include "vks/interp/object_class.h"
#include "vks/interp/operators.h"
#include "vks/interp/property_fast.h"
#include "vks/interp/watchdog.h"
#include "vks/interp/task_support.h"
#include "vks/runtime/compare.h"
#include "vks/runtime/convert.h"
#include "vks/runtime/members.h"
#include "vks/runtime/modules.h"
#include "vks/runtime/native.h"
#include "vks/runtime/object.h"
#include "vks/runtime/opcodes.h"
#include "vks/runtime/range.h"
#include "vks/runtime/stream.h"
#include "vks/runtime/symbols.h"
#include "vks/runtime/persistence.h"
#include "vks/runtime/vectors.h"

namespace vks {

dispatch spread_proxy_dispatch = {
    "SpreadProxy", &spread_proxy_dispatch, no_property, no_set_property, no_construct,
    print_object_default,
    [](value v) { return size_t(3 + vector_count(v)) * 8; },
    [](VM* vm, value v) { return vm->gc_move_object(v); },
    [](VM* vm, value v) { gc_forward(vm, vector_item(v, 0)); },
    word_hash, no_item, no_set_item, nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0, nullptr,
    nullptr, nullptr, nullptr};

namespace {

[[noreturn]] void internal_error(VM* vm) { vm->throw_error(err_internal); }

size_t code_length(value code) { return code_length_of(code); }

// Values a loaded image cannot be trusted with are checked here: literal indexes, branch
// targets and stack depths.
value literal_at(VM* vm, unsigned i) {
  if (i >= vector_count(vm->code)) internal_error(vm);
  return vector_item(vm->code, i);
}

// `len` is the running code's length, which the loop keeps (a collection moves the code but
// never changes its length).
inline void jump_to(VM* vm, unsigned target, size_t len) {
  if (target >= len) internal_error(vm);
  const uint8_t* to = vm->code_base + target;
  // Backward branches spend the budget, so every loop does.
  if (to <= vm->pc) spend_step(vm);
  vm->pc = to;
}

// The length of each instruction whose operands have a fixed size, 0 for the others (variable
// layouts, and numbers that are no instruction), which instruction_length measures.
struct fixed_lengths {
  uint8_t of[256] = {};
  fixed_lengths() {
    for (unsigned op = 0; op < 256; ++op) {
      const opcode_info& info = opcode_of(uint8_t(op));
      if (!info.name) continue;
      switch (info.layout) {
        case operands::none: of[op] = 1; break;
        case operands::byte: of[op] = 2; break;
        case operands::u16:
        case operands::literal:
        case operands::target:
        case operands::byte_byte: of[op] = 3; break;
        case operands::byte_literal: of[op] = 4; break;
        default: break;
      }
    }
  }
};
const uint8_t* fixed_instruction_lengths() {
  static const fixed_lengths table;
  return table.of;
}

// Whether the instruction at `at` lies whole inside the code: what instruction_length tells.
inline bool lies_whole(const uint8_t* code, size_t len, size_t at, const uint8_t* fixed) {
  unsigned n = fixed[code[at]];
  return n ? at + n <= len : instruction_length(code, len, at) != 0;
}

// The handler of each opcode in the dispatch loop's table: its position in the list below (the
// order of the loop's table after its first entry), 0 for the instructions the switch runs.
struct dispatch_index {
  uint8_t of[256] = {};
  constexpr dispatch_index() {
    constexpr opcode hot[][5] = {
        {op_NOP},
        {op_BRT},
        {op_BRF},
        {op_BR},
        {op_T},
        {op_NULL},
        {op_PUSH},
        {op_ADD, op_ADD_INPLACE},
        {op_SUB, op_MUL},
        {op_REM},
        {op_DIV},
        {op_INC, op_DEC},
        {op_LT, op_LE, op_GE, op_GT},
        {op_EQ, op_NE},
        {op_EQ_STRONG, op_NE_STRONG},
        {op_LIT},
        {op_GREF},
        {op_GSET},
        {op_GETP},
        {op_SETP},
        {op_VREF},
        {op_VSET},
        {op_RETURN, op_UNFRAME},
        {op_CALL, op_SEND},
        {op_EREF, op_ESET},
        {op_FRAME},
        {op_DROP},
        {op_DUP},
        {op_OVER},
        {op_DUP2},
        {op_UNDEFINED},
        {op_NOTHING},
        {op_LINE},
        {op_PUSHV},
        {op_BRDEF},
        {op_BRUNDEF},
        {op_BRNULL},
        {op_F},
        {op_NEWVECTOR},
        {op_NOT},
        {op_PUSHSCOPE},
        {op_NEWOBJECT},
        {op_NEXT},
        {op_BAND, op_BOR, op_XOR, op_USHL, op_USHR},
        {op_SHL, op_SHR},
        {op_TYPEOF},
        {op_INSTANCEOF},
        {op_CLOSE}};
    for (unsigned i = 0; i < sizeof hot / sizeof hot[0]; ++i)
      for (opcode o : hot[i])
        if (o != op_NOP || i == 0) of[o] = uint8_t(i + 1);
  }
};

// Whether the operands are a Float and an Integer in either order, and the double of either kind:
// what arith computes in floating point for them.
inline bool float_and_int(value a, value b) {
  return (is_float(a) && is_int(b)) || (is_int(a) && is_float(b));
}
inline double as_double(value v) { return is_int(v) ? double(to_int(v)) : to_float(v); }

bool is_bad_opcode(unsigned op) {
  return op > 0x90 || op == 47 || op == 61 || (op >= 74 && op <= 79) || op == 107 ||
         (op >= 122 && op <= 127);
}

value stored(value v) { return storable(v); }

}  // namespace

// ---- State records

void interpreter::capture(VM* vm, state_record* r, int32_t handler) {
  r->root_ns = vm->current_scope()->ns;
  r->ns = vm->ns_register;
  r->env = vm->env;
  r->code = vm->code;
  r->pc_offset = vm->code && vm->pc ? uint32_t(vm->pc - vm->code_base) : 0;
  r->top = vm->stack_distance(vm->top);
  r->frame = vm->frame ? vm->stack_distance(vm->frame) : 0;
  r->args_frame = vm->stack_distance(vm->args_frame);
  r->argc = vm->argc;
  r->handler = handler;
  r->scope_depth = vm->scopes.size();
  r->next = vm->task->records;
  vm->task->records = r;
  if (handler >= 0) ++vm->task->handler_count;
}

void interpreter::unlink(VM* vm, state_record* r) {
  Exec* task = vm->task;
  // Records above this one belong to runs that ended with it.
  while (task->records && task->records != r) {
    state_record* above = task->records;
    task->records = above->next;
    if (above->handler >= 0) {
      --task->handler_count;
      delete above;
    }
  }
  if (task->records == r) task->records = r->next;
  r->next = nullptr;
}

void interpreter::restore(VM* vm, state_record* r) {
  vm->top = vm->stack_position(r->top);
  vm->frame = vm->stack_position(r->frame);
  vm->args_frame = vm->stack_position(r->args_frame);
  vm->argc = r->argc;
  vm->env = live_environment(r->env);
  vm->ns_register = r->ns;
  vm->code = r->code;
  vm->code_base = r->code ? compiled_code_bytes(r->code) : nullptr;
  vm->pc = vm->code_base ? vm->code_base + r->pc_offset : nullptr;
}

// ---- Frames

void interpreter::push_block_frame(VM* vm, int n, value descriptor) {
  vm->check_room(size_t(n) + 10);
  for (int i = 0; i < n; ++i) *--vm->top = UNDEFINED_VALUE;
  *--vm->top = descriptor;
  *--vm->top = vm->env;
  value* b = vm->top - block_frame_slots;
  b[0] = int_value(frame_block);
  b[1] = int_value(vm->frame ? int32_t(vm->stack_distance(vm->frame)) : 0);
  b[bs_env] = vm->env;
  b[bs_env_header] = reinterpret_cast<value>(&stack_environment_dispatch);
  b[bs_env_header + 1] = 0;
  b[bs_env_header + 2] = uint64_t(n + 2);
  b[bs_env_header + 3] = 0;
  b[bs_env_header + 4] = 0;
  vm->top = b;
  vm->frame = b;
  vm->env = ptr_value(&b[bs_env_header]);
}

bool interpreter::leave_frame(VM* vm) {
  value* f = vm->frame;
  if (!f) internal_error(vm);
  int32_t kind = to_int(f[fs_kind]);
  if (vm->debugger && kind != frame_block && vm->code)
    vm->debugger->function_left(vm, vm->code,
                                code_line_at(vm->code, uint32_t(vm->pc - vm->code_base)));
  vm->frame = vm->stack_position(uint64_t(to_int(f[fs_link])));
  if (kind == frame_block) {
    uint64_t count = f[bs_env_header + 2];
    vm->env = live_environment(f[bs_env]);
    vm->top = f + block_frame_slots + count;
    return false;
  }
  uint64_t count = f[fs_env_header + 2];
  if (kind & frame_construct) {
    // The constructed object is the result whatever the constructor returned.
    uint64_t n = 0;
    value* items = environment_items(ptr_value(&f[fs_env_header]), &n);
    if (items && n) vm->accumulator = items[n - 1];
  }
  vm->ns_register = f[fs_ns];
  vm->env = live_environment(f[fs_env]);
  vm->code = f[fs_code];
  vm->code_base = vm->code ? code_bytes_of(vm->code) : nullptr;
  uint64_t pc_argc = f[fs_pc_argc] & payload_mask;
  vm->pc = vm->code_base ? vm->code_base + uint32_t(pc_argc) : nullptr;
  vm->argc = int(pc_argc >> 32);
  vm->top = f + call_frame_slots + count + 1;  // just above the callee slot
  return (kind & frame_entry) != 0;
}

// ---- Running

bool interpreter::interpret(VM* vm, bool resume_throw) {
  Exec* task = vm->task;
  task->suspended = false;
  vm->check_native_stack();
  struct depth {
    VM* vm;
    // The outermost run of a call from native code is the one the time limit measures.
    explicit depth(VM* v) : vm(v) {
      if (vm->native_depth++ == 0) watchdog_enter(vm);
    }
    ~depth() {
      if (--vm->native_depth == 0) watchdog_leave(vm);
      if (vm->debugger) vm->debugger->run_ended(vm);
    }
  } nesting(vm);
  if (vm->debugger) vm->debugger->run_started(vm, resume_throw);
  for (;;) {
    try {
      if (resume_throw) {
        resume_throw = false;
        throw script_exception{err_thrown};
      }
      return run(vm);
    } catch (const script_exception& e) {
      if (e.code == err_exit) throw;  // exit is never caught
      state_record* r = task->records;
      if (task->handler_count > 0 && r && r->handler >= 0) {
        task->records = r->next;
        --task->handler_count;
        restore(vm, r);
        vm->pc = vm->code_base + r->handler;
        delete r;
        continue;
      }
      throw;
    }
  }
}

bool interpret(VM* vm, bool resume_throw) { return interpreter::interpret(vm, resume_throw); }

bool interpreter::run(VM* vm) {
  auto push = [vm](value v) {
    if (vm->top <= vm->stack_limit) vm->throw_error(err_stack_overflow);
    *--vm->top = v;
  };
  // Temporaries lie between the stack top and the innermost frame; nothing reads past them.
  auto pop = [vm]() -> value {
    if (vm->top >= (vm->frame ? vm->frame : vm->stack_base)) internal_error(vm);
    return *vm->top++;
  };
  auto u8 = [vm]() -> unsigned { return *vm->pc++; };
  auto u16 = [vm]() -> unsigned {
    unsigned v = unsigned(vm->pc[0]) | unsigned(vm->pc[1]) << 8;
    vm->pc += 2;
    return v;
  };
  auto need = [vm](size_t n) {
    if (size_t((vm->frame ? vm->frame : vm->stack_base) - vm->top) < n) internal_error(vm);
  };

  // The length of the running code, read again when a call or return changes the code or a
  // collection may have put another code object at the same address.
  value len_of = 0;
  uint32_t len_at = 0;
  size_t len = 0;
  const uint8_t* fixed = fixed_instruction_lengths();
  // Threaded dispatch: each common instruction ends in a copy of the instruction fetch and an
  // indirect jump of its own, so the processor predicts each successor apart; the others run
  // through the switch. Both give the same checks before an instruction runs. The jump runs no
  // destructor: nothing with one (a protector_t, a container) may be alive at a VKS_NEXT.
  static void* const handlers[] = {
      &&op_in_switch, &&op_hot_NOP, &&op_hot_BRT, &&op_hot_BRF, &&op_hot_BR, &&op_hot_T,
      &&op_hot_NULL, &&op_hot_PUSH, &&op_hot_ADD, &&op_hot_SUB, &&op_hot_REM, &&op_hot_DIV,
      &&op_hot_INC, &&op_hot_LT, &&op_hot_EQ, &&op_hot_EQ_STRONG, &&op_hot_LIT, &&op_hot_GREF,
      &&op_hot_GSET, &&op_hot_GETP, &&op_hot_SETP, &&op_hot_VREF, &&op_hot_VSET, &&op_hot_RETURN,
      &&op_hot_CALL, &&op_hot_EREF, &&op_hot_FRAME, &&op_hot_DROP, &&op_hot_DUP, &&op_hot_OVER,
      &&op_hot_DUP2, &&op_hot_UNDEFINED, &&op_hot_NOTHING, &&op_hot_LINE, &&op_hot_PUSHV,
      &&op_hot_BRDEF, &&op_hot_BRUNDEF, &&op_hot_BRNULL, &&op_hot_F, &&op_hot_NEWVECTOR,
      &&op_hot_NOT, &&op_hot_PUSHSCOPE, &&op_hot_NEWOBJECT, &&op_hot_NEXT, &&op_hot_BAND,
      &&op_hot_SHL, &&op_hot_TYPEOF, &&op_hot_INSTANCEOF, &&op_hot_CLOSE};
  static constexpr dispatch_index index_of{};
  unsigned op = 0;
  value& acc = vm->accumulator;
  // Up to here every instruction of the running code lies whole (the longest fixed one is four
  // bytes); the code, its length and its bytes stay until a call, a return or a collection.
  const uint8_t* whole_below = nullptr;
#define VKS_NEXT()                                                                       \
  {                                                                                      \
    if (vm->code != len_of || vm->collection_count() != len_at || vm->pc >= whole_below) \
      goto next_checked;                                                                 \
    op = *vm->pc++;                                                                      \
    goto *handlers[index_of.of[op]];                                                     \
  }
  for (;;) {
  next_checked:
    if (vm->code != len_of || vm->collection_count() != len_at) {
      len_of = vm->code;
      len_at = vm->collection_count();
      len = code_length(len_of);
      whole_below = len >= 8 && vm->code_base ? vm->code_base + (len - 7) : nullptr;
    }
    size_t at = size_t(vm->pc - vm->code_base);
    if (at >= len || (len - at < 8 && !lies_whole(vm->code_base, len, at, fixed))) {
      if (at < len && is_bad_opcode(vm->code_base[at]))
        vm->throw_error(11, int(vm->code_base[at]));
      internal_error(vm);
    }
    op = u8();
    goto *handlers[index_of.of[op]];
  op_in_switch:
    switch (op) {
      op_hot_NOP:
      case op_NOP: VKS_NEXT();
      op_hot_BRT:
      case op_BRT: {
        unsigned t = u16();
        if (acc == TRUE_VALUE || (acc != FALSE_VALUE && is_true(acc))) jump_to(vm, t, len);
        VKS_NEXT();
      }
      op_hot_BRF:
      case op_BRF: {
        unsigned t = u16();
        if (acc == FALSE_VALUE || (acc != TRUE_VALUE && !is_true(acc))) jump_to(vm, t, len);
        VKS_NEXT();
      }
      op_hot_BR:
      case op_BR: jump_to(vm, u16(), len); VKS_NEXT();
      op_hot_T:
      case op_T: acc = TRUE_VALUE; VKS_NEXT();
      op_hot_NULL:
      case op_NULL: acc = NULL_VALUE; VKS_NEXT();
      op_hot_PUSH:
      case op_PUSH: push(acc); VKS_NEXT();
      op_hot_NOT:
      case op_NOT: acc = bool_value(!is_true(acc)); VKS_NEXT();
      op_hot_ADD:
      case op_ADD:
      case op_ADD_INPLACE: {
        need(1);
        value left = vm->top[0];
        if (is_int(left) && is_int(acc))
          acc = int_value(int32_t(uint32_t(to_int(left)) + uint32_t(to_int(acc))));
        else if (is_float(left) && is_float(acc))
          acc = float_value(to_float(left) + to_float(acc));
        else if (float_and_int(left, acc))
          acc = float_value(as_double(left) + as_double(acc));
        else if (is_string(left) || is_string(acc))
          acc = concat_values(vm, left, acc, op == op_ADD_INPLACE);
        else
          acc = arith(vm, op_ADD, left, acc);
        ++vm->top;
        VKS_NEXT();
      }
      op_hot_SUB:
      case op_SUB:
      case op_MUL: {
        need(1);
        value left = vm->top[0];
        if (is_int(left) && is_int(acc)) {
          uint32_t a = uint32_t(to_int(left)), b = uint32_t(to_int(acc));
          acc = int_value(int32_t(op == op_SUB ? a - b : a * b));
        } else if ((is_float(left) && is_float(acc)) || float_and_int(left, acc)) {
          double a = as_double(left), b = as_double(acc);
          acc = float_value(op == op_SUB ? a - b : a * b);
        } else {
          acc = arith(vm, int(op), left, acc);
        }
        ++vm->top;
        VKS_NEXT();
      }
      op_hot_REM:
      case op_REM:
        need(1);
        // A positive integer divisor: what int_arith answers.
        if (is_int(vm->top[0]) && is_int(acc) && to_int(acc) > 0)
          acc = int_value(to_int(vm->top[0]) % to_int(acc));
        else
          acc = arith(vm, int(op), vm->top[0], acc);
        ++vm->top;
        VKS_NEXT();
      op_hot_DIV:
      case op_DIV: {
        need(1);
        value left = vm->top[0];
        if ((is_float(left) && is_float(acc)) || float_and_int(left, acc))
          acc = float_value(as_double(left) / as_double(acc));
        else
          acc = arith(vm, int(op), left, acc);
        ++vm->top;
        VKS_NEXT();
      }
      op_hot_BAND:
      case op_BAND:
      case op_BOR:
      case op_XOR:
      case op_USHL:
      case op_USHR: {
        need(1);
        acc = arith(vm, int(op), vm->top[0], acc);
        ++vm->top;
        VKS_NEXT();
      }
      op_hot_SHL:
      case op_SHL:
      case op_SHR: {
        need(1);
        value left = vm->top[0];
        dispatch* d = dispatch_of(left);
        if (d->op && !is_int(left) && !is_float(left))
          acc = d->op(vm, int(op), left, acc);
        else
          acc = arith(vm, int(op), left, acc);
        ++vm->top;
        VKS_NEXT();
      }
      op_hot_INC:
      case op_INC:
      case op_DEC:
        if (is_int(acc)) {
          uint32_t x = uint32_t(to_int(acc));
          acc = int_value(int32_t(op == op_INC ? x + 1 : x - 1));
        } else {
          acc = unary_op(vm, int(op), acc);
        }
        VKS_NEXT();
      case op_BNOT:
      case op_NEG: acc = unary_op(vm, int(op), acc); break;
      op_hot_LT:
      case op_LT:
      case op_LE:
      case op_GE:
      case op_GT: {
        need(1);
        value left = vm->top[0];
        int r = is_int(left) && is_int(acc)
                    ? (to_int(left) > to_int(acc)) - (to_int(left) < to_int(acc))
                    : order_values(vm, left, acc, int(op));
        ++vm->top;
        acc = bool_value(op == op_LT ? r < 0 : op == op_LE ? r < 1 : op == op_GE ? r >= 0 : r > 0);
        VKS_NEXT();
      }
      op_hot_EQ:
      case op_EQ:
      case op_NE: {
        need(1);
        value left = vm->top[0];
        bool eq = is_int(left) && is_int(acc) ? left == acc : equal_values(vm, left, acc);
        ++vm->top;
        acc = bool_value(op == op_EQ ? eq : !eq);
        VKS_NEXT();
      }
      op_hot_EQ_STRONG:
      case op_EQ_STRONG:
      case op_NE_STRONG: {
        value left = pop();
        bool eq = strict_equal(left, acc);
        acc = bool_value(op == op_EQ_STRONG ? eq : !eq);
        VKS_NEXT();
      }
      op_hot_LIT:
      case op_LIT: acc = literal_at(vm, u16()); VKS_NEXT();
      op_hot_GREF:
      case op_GREF: {
        value out, name = literal_at(vm, u16());
        if (read_cached_global(vm, name, &out) || get_global(vm, name, &out)) {
          acc = out;
        } else {
          acc = VOID_VALUE;
          vm->missed = {name, vm->code, uint32_t(vm->pc - vm->code_base), vm->top - 1,
                        vm->collection_count()};
        }
        VKS_NEXT();
      }
      op_hot_GSET:
      case op_GSET: {
        value name = literal_at(vm, u16()), v = stored(acc);
        if (!write_cached_global(vm, name, v)) set_global(vm, name, v, false);
        VKS_NEXT();
      }
      case op_GSETNEW: set_global(vm, literal_at(vm, u16()), stored(acc), true); break;
      case op_GSETNS:
        define_global(vm, literal_at(vm, u16()), stored(acc), false, true);
        break;
      case op_GSETNS_NEW:
        define_global(vm, literal_at(vm, u16()), stored(acc), true, false);
        break;
      case op_GSETNS_NEW_CONST: define_constant(vm, literal_at(vm, u16()), stored(acc)); break;
      case op_GGETTER:
      case op_GSETTER:
        define_accessor(vm, literal_at(vm, u16()), acc, op == op_GSETTER);
        break;
      case op_GDELETE:
        delete_global(vm, literal_at(vm, u16()));
        acc = TRUE_VALUE;
        break;
      op_hot_GETP:
      case op_GETP: {
        need(1);
        value out = UNDEFINED_VALUE;
        if (!fast_get_own(vm->top[0], acc, &out) &&
            !fast_get_array_member(vm, vm->top[0], acc, &out)) {
          value key = acc;
          if (!get_property(vm, &vm->top[0], key, &out)) out = UNDEFINED_VALUE;
          remember_array_member(vm, vm->top[0], key);
        }
        ++vm->top;
        acc = out;
        VKS_NEXT();
      }
      op_hot_SETP:
      case op_SETP: {
        need(2);
        value key = vm->top[0];
        value obj = vm->top[1];
        value v = stored(acc);
        if (!fast_set_own(obj, key, v)) {
          dispatch* d = dispatch_of(obj);
          if (!d->set_property || !d->set_property(vm, obj, key, v))
            vm->throw_error(err_no_property, vm->top[1], vm->top[0]);
        }
        vm->top += 2;
        VKS_NEXT();
      }
      case op_SETPM: {
        need(2);
        value target = vm->top[1];
        if (!has_object_layout(target))
          vm->throw_error(err_type_expected, target, "either <class> or <object>");
        if (is_function(acc) && (is_class(target) || is_namespace(target)))
          word_at(acc, fw_ns) = target;
        dispatch* d = dispatch_of(target);
        // A member of an object literal or a path declaration is an ordinary writable own
        // property (the last of two equal keys wins); classes and namespaces define constants.
        if (is_plain_object(target))
          object_set_item(vm, target, vm->top[0], stored(acc));
        else if (d->define)
          d->define(vm, target, vm->top[0], stored(acc));
        else
          object_define(vm, target, vm->top[0], stored(acc));
        vm->top += 2;
        break;
      }
      op_hot_VREF:
      case op_VREF: {
        need(1);
        value obj = vm->top[0];
        // An item of a loaded Array by an index inside it: what array_get_item answers.
        if (is_int(acc) && has_tag(obj, tag_object) && dispatch_of(obj) == &array_dispatch &&
            uint32_t(to_int(acc)) < array_length(obj) && !is_unloaded_persistent(obj))
          acc = vector_item(word_at(obj, aw_items), uint32_t(to_int(acc)));
        else
          acc = get_item(vm, obj, acc);
        ++vm->top;
        VKS_NEXT();
      }
      op_hot_VSET:
      case op_VSET: {
        need(2);
        value obj = vm->top[1], key = vm->top[0];
        // An item inside an Array that no storage or observer watches: what array_set_item does.
        if (is_int(key) && has_tag(obj, tag_object) && dispatch_of(obj) == &array_dispatch &&
            uint32_t(to_int(key)) < array_length(obj) && !word_at(obj, aw_storage) &&
            !word_at(obj, aw_observer))
          vector_item(word_at(obj, aw_items), uint32_t(to_int(key))) = stored(acc);
        else
          set_item(vm, obj, key, stored(acc));
        vm->top += 2;
        VKS_NEXT();
      }
      case op_DELETE:
      case op_DELETEP: {
        need(1);
        value obj = vm->top[0];
        dispatch* d = dispatch_of(obj);
        bool removed = d->remove && d->remove(vm, obj, acc, obj);
        ++vm->top;
        acc = bool_value(removed);
        break;
      }
      op_hot_RETURN:
      case op_RETURN:
      case op_UNFRAME:
        if (leave_frame(vm)) return true;
        VKS_NEXT();
      op_hot_CALL:
      case op_CALL:
      case op_SEND: {
        unsigned n = u8();
        need(n + 1);
        spend_step(vm);
        if (op == op_CALL)
          invoke(vm, frame_call, int(n));
        else
          send(vm, frame_call, int(n));
        VKS_NEXT();
      }
      case op_CALL_SPREAD:
      case op_SEND_SPREAD: {
        unsigned n = u8();
        need(n + 1);
        int count = 2;
        // Rebuild the arguments in place of the n − 2 argument slots.
        value list = vm->new_array(0);
        protector_t hold(vm, list);
        for (unsigned i = n - 2; i-- > 0;) {
          value a = vm->top[i];
          if (has_tag(a, tag_object) && dispatch_of(a) == &spread_proxy_dispatch) {
            if (const task_hooks* tasks = installed_task_hooks())
              if (value values = tasks->spread(vm, vector_item(a, 0)))
                vector_item(vm->top[i], 0) = values;
            value inner = vector_item(vm->top[i], 0);
            if (is_array(inner) && is_unloaded_persistent(inner)) {
              load_array(vm, &inner);
              vector_item(vm->top[i], 0) = inner;
            }
            if (is_array(inner)) {
              for (uint32_t k = 0; k < array_length(inner); ++k) {
                array_push(vm, list, vector_item(word_at(inner, aw_items), k));
                inner = vector_item(vm->top[i], 0);
              }
            } else if (is_tuple(inner)) {
              for (uint32_t k = 0; k < tuple_count(inner); ++k) {
                array_push(vm, list, tuple_items(inner)[k]);
                inner = vector_item(vm->top[i], 0);
              }
            } else {
              array_push(vm, list, inner);
            }
          } else {
            array_push(vm, list, a);
          }
        }
        vm->top += n - 2;
        uint32_t k = array_length(list);
        vm->check_room(k);
        for (uint32_t i = 0; i < k; ++i) *--vm->top = vector_item(word_at(list, aw_items), i);
        count += int(k);
        if (op == op_CALL_SPREAD)
          invoke(vm, frame_call, count);
        else
          send(vm, frame_call, count);
        break;
      }
      op_hot_EREF:
      case op_EREF:
      case op_ESET: {
        unsigned level = u8(), k = u8();
        value e = vm->env;
        for (unsigned i = 0; i < level; ++i) {
          uint64_t n = 0;
          value* items = environment_items(e, &n);
          if (!items || !n) internal_error(vm);
          e = items[0];
        }
        uint64_t n = 0;
        value* items = environment_items(e, &n);
        if (!items || k == 0 || k > n) internal_error(vm);
        if (op == op_EREF)
          acc = items[n - k];
        else
          items[n - k] = stored(acc);
        VKS_NEXT();
      }
      op_hot_FRAME:
      case op_FRAME: {
        unsigned n = u8();
        value descriptor = literal_at(vm, u16());
        push_block_frame(vm, int(n), descriptor);
        VKS_NEXT();
      }
      op_hot_DUP2:
      case op_DUP2: {
        need(1);
        vm->check_room(2);
        value x = vm->top[0];
        *--vm->top = acc;
        *--vm->top = x;
        VKS_NEXT();
      }
      op_hot_DROP:
      case op_DROP: acc = pop(); VKS_NEXT();
      op_hot_DUP:
      case op_DUP:
        need(1);
        push(vm->top[0]);
        VKS_NEXT();
      op_hot_OVER:
      case op_OVER:
        need(2);
        push(vm->top[1]);
        VKS_NEXT();
      op_hot_NEWOBJECT:
      case op_NEWOBJECT: {
        unsigned with_call = u8();
        if (!with_call) {
          acc = construct(vm, acc);
          VKS_NEXT();
        }
        vm->check_room(4);
        if (is_function(acc)) {
          value proto = UNDEFINED_VALUE;
          get_property(vm, &acc, PROTOTYPE_SYMBOL, &proto);
          value o = vm->new_object(proto);
          push(o);
          push(o);
          push(acc);
          push(acc);
        } else {
          value o = construct(vm, acc);
          // A native class's own constructor is sent directly, which marks the call as a `new`.
          value selector = symbol_of("this");
          if (has_object_layout(acc))
            if (value rec = find_property(vm, acc, selector))
              if (is_of(vector_item(rec, pt_value), &native_function_dispatch))
                selector = vector_item(rec, pt_value);
          push(o);
          push(o);
          push(selector);
          push(acc);
        }
        VKS_NEXT();
      }
      op_hot_NEWVECTOR:
      case op_NEWVECTOR: acc = vm->new_array(u16()); VKS_NEXT();
      case op_AFRAME:
      case op_AFRAMER: vm->throw_error(11, int(op));
      op_hot_CLOSE:
      case op_CLOSE: {
        unsigned kind = u8();
        vm->env = close_environments(vm, vm->env);
        if (kind > 6) VKS_NEXT();
        if (!is_of(acc, &compiled_code_dispatch)) vm->throw_error(err_bad_parse_code);
        value ns = vm->current_namespace();
        if (kind == 3 || kind == 4)
          acc = vm->new_property_function(acc, vm->env, ns);
        else
          acc = vm->new_closure(acc, vm->env, ns);
        if (kind == 5) {
          value name = pop();
          vector_item(word_at(acc, fw_code), ci_name) = name;
        }
        VKS_NEXT();
      }
      case op_SWITCH: {
        unsigned count = u16();
        size_t here = size_t(vm->pc - vm->code_base);
        if (here + size_t(count) * 4 + 2 > code_length(vm->code)) internal_error(vm);
        unsigned target = 0;
        bool found = false;
        for (unsigned i = 0; i < count; ++i) {
          unsigned lit = u16(), to = u16();
          if (!found && equal_values(vm, acc, literal_at(vm, lit))) {
            target = to;
            found = true;
          }
        }
        unsigned def = u16();
        jump_to(vm, found ? target : def, len);
        break;
      }
      case op_ARGSGE: acc = bool_value(vm->argc >= int(u8())); break;
      op_hot_PUSHSCOPE:
      case op_PUSHSCOPE: {
        vm->check_room(2);
        value ns = vm->current_namespace();
        *--vm->top = ns;
        *--vm->top = has_object_layout(ns) ? word_at(ns, ow_proto) : UNDEFINED_VALUE;
        VKS_NEXT();
      }
      case op_THROW: throw script_exception{err_thrown};
      op_hot_UNDEFINED:
      case op_UNDEFINED: acc = UNDEFINED_VALUE; VKS_NEXT();
      op_hot_INSTANCEOF:
      case op_INSTANCEOF: {
        value left = pop();
        acc = bool_value(instance_of(vm, left, acc));
        VKS_NEXT();
      }
      op_hot_TYPEOF:
      case op_TYPEOF: acc = type_symbol(vm, acc); VKS_NEXT();
      case op_EH_PUSH: {
        unsigned handler = u16();
        if (handler >= code_length(vm->code)) internal_error(vm);
        auto* r = new state_record;
        capture(vm, r, int32_t(handler));
        break;
      }
      case op_EH_POP: {
        state_record* r = vm->task->records;
        if (r && r->handler >= 0) {
          vm->task->records = r->next;
          --vm->task->handler_count;
          delete r;
        }
        break;
      }
      case op_IN: {
        value left = pop();
        acc = bool_value(member_in(vm, left, acc));
        break;
      }
      op_hot_NEXT:
      case op_NEXT: {
        unsigned arg = u16();
        need(2);
        value coll = vm->top[1];
        dispatch* d = dispatch_of(coll);
        if (!d->next) {
          if (coll == VOID_VALUE || coll == UNDEFINED_VALUE || coll == NULL_VALUE) {
            acc = VOID_VALUE;
            VKS_NEXT();
          }
          vm->throw_error(err_not_supported, coll, "enumeration");
        }
        {
          // Its own block: the hold must end before the jump, which runs no destructor.
          value cursor = vm->top[0];
          protector_t hold(vm, cursor);
          value r = d->next(vm, &cursor, coll, int(arg));
          vm->top[0] = cursor;
          acc = r;
        }
        VKS_NEXT();
      }
      op_hot_NOTHING:
      case op_NOTHING: acc = VOID_VALUE; VKS_NEXT();
      op_hot_BRDEF:
      case op_BRDEF: {
        unsigned t = u16();
        if (acc != VOID_VALUE) jump_to(vm, t, len);
        VKS_NEXT();
      }
      op_hot_BRUNDEF:
      case op_BRUNDEF: {
        unsigned t = u16();
        if (acc == VOID_VALUE) jump_to(vm, t, len);
        VKS_NEXT();
      }
      op_hot_BRNULL:
      case op_BRNULL: {
        unsigned t = u16();
        if (acc == VOID_VALUE || acc == UNDEFINED_VALUE || acc == NULL_VALUE) jump_to(vm, t, len);
        VKS_NEXT();
      }
      case op_OUTPUT: vm->std_out->print_value(vm, acc); break;
      case op_GETRANGE: {
        need(2);
        value r = value_range(vm, vm->top[1], vm->top[0], acc);
        vm->top += 2;
        acc = r;
        break;
      }
      op_hot_F:
      case op_F: acc = FALSE_VALUE; VKS_NEXT();
      case op_PUSH_NS:
        push(vm->ns_register);
        vm->ns_register = acc;
        break;
      case op_POP_NS: vm->ns_register = pop(); break;
      case op_THIS_FUNCTION: {
        acc = NULL_VALUE;
        for (value* f = vm->frame; f; f = vm->stack_position(uint64_t(to_int(f[fs_link])))) {
          if (to_int(f[fs_kind]) != frame_block) {
            acc = f[fs_function];
            break;
          }
        }
        break;
      }
      case op_INCLUDE: {
        const module_hooks* hooks = installed_module_hooks();
        if (!hooks) vm->throw_error(err_not_available, "include");
        acc = hooks->include(vm, acc);
        break;
      }
      case op_INCLUDE_LIBRARY: {
        const module_hooks* hooks = installed_module_hooks();
        if (!hooks || !hooks->include_library) vm->throw_error(err_not_available, "include library");
        acc = hooks->include_library(vm, acc);
        break;
      }
      case op_IMPORT: {
        const module_hooks* hooks = installed_module_hooks();
        if (!hooks) vm->throw_error(err_not_available, "import");
        acc = hooks->import(vm, acc);
        break;
      }
      case op_AWAIT:
      case op_YIELD: {
        const task_hooks* tasks = installed_task_hooks();
        if (!tasks) vm->throw_error(err_not_available, op == op_AWAIT ? "await" : "yield");
        (op == op_AWAIT ? tasks->await : tasks->yield)(vm);
        return false;
      }
      case op_EVENTFN: {
        value fn = pop();
        add_event_function(vm, acc, fn);
        break;
      }
      case op_LIKE:
      case op_LIKE_ALT: {
        value left = pop();
        acc = bool_value(like_value(vm, left, acc));
        break;
      }
      case op_DEBUG: {
        unsigned sub = u8();
        if (sub == 2) {
          unsigned number = u16();
          if (vm->debugger) vm->debugger->report_stack(vm, int(number));
        } else if (sub == 0) {
          vm->std_out->put_str("\ndebug namespaces:\n");
          value from = 0;
          for (value ns = vm->current_namespace(); has_object_layout(ns) && ns != from;) {
            vm->std_out->print_value(vm, ns);
            vm->std_out->put_str("\n");
            from = ns;
            ns = namespace_chain_next(ns);
          }
        } else if (sub == 1) {
          vm->std_out->put_str("\ndebug stacktrace:\n");
          print_stack_trace(vm, vm->std_out);
        }
        break;
      }
      case op_BC_S_CALL: {
        unsigned t = u16();
        push(int_value(int32_t(vm->pc - vm->code_base)));
        jump_to(vm, t, len);
        break;
      }
      case op_BC_S_RETURN: {
        value off = pop();
        if (!is_int(off) || to_int(off) < 0) internal_error(vm);
        jump_to(vm, unsigned(to_int(off)), len);
        break;
      }
      case op_NEWCLASS: {
        unsigned is_cls = u8();
        value parent = pop();
        if (parent == UNDEFINED_VALUE) parent = vm->current_scope()->ns;
        if (is_cls) {
          acc = vm->new_class(parent, acc);
        } else {
          value ns = vm->current_namespace();
          value found = 0;
          if (has_object_layout(ns))
            if (value rec = find_property(vm, ns, acc)) found = vector_item(rec, pt_value);
          if (found && is_namespace(found) && word_at(found, ow_proto) == parent) {
            acc = found;
          } else {
            protector_t hold(vm, ns);
            value made = vm->new_namespace(parent, acc, UNDEFINED_VALUE);
            word_at(made, cw_enclosing) = ns;
            acc = made;
          }
        }
        break;
      }
      case op_NS: acc = vm->current_namespace(); break;
      case op_ROOT_NS: acc = vm->current_scope()->ns; break;
      case op_CAR:
      case op_CDR:
      case op_RCAR:
      case op_RCDR: {
        value left = pop();
        if (!is_string(left)) vm->throw_error(err_type_expected, left, "string");
        switch (op) {
          case op_CAR: acc = vm->string_head(left, acc); break;
          case op_CDR: acc = vm->string_tail(left, acc); break;
          case op_RCAR: acc = vm->string_head_last(left, acc); break;
          default: acc = vm->string_tail_last(left, acc); break;
        }
        break;
      }
      case op_ROTATE: {
        unsigned n = u8();
        if (n < 2) break;
        need(n);
        value x = vm->top[0];
        for (unsigned i = 0; i + 1 < n; ++i) vm->top[i] = vm->top[i + 1];
        vm->top[n - 1] = x;
        break;
      }
      case op_ASSERT: {
        unsigned n = u8();
        if (n < 2) internal_error(vm);
        need(n);
        value cond = vm->top[n - 1];
        if (is_true(cond)) {
          vm->top += n;
          break;
        }
        value text = vm->top[n - 2];
        if (n == 2) vm->throw_error(35, text);
        value list = vm->new_array(n - 2);
        for (unsigned i = 0; i < n - 2; ++i)
          array_store(list, i, vm->top[n - 3 - i]);
        vm->throw_error(36, vm->top[n - 2], list);
      }
      case op_MAKETUPLE: {
        unsigned n = u16();
        need(n + 1);
        value t = vm->new_tuple(n, UNDEFINED_VALUE);
        for (unsigned i = 0; i < n; ++i) tuple_items(t)[n - 1 - i] = stored(vm->top[i]);
        vm->top += n;
        word_at(t, tw_tag) = pop();
        acc = t;
        break;
      }
      case op_NEWTUPLE: {
        unsigned n = u16();
        need(1);
        value t = vm->new_tuple(n, UNDEFINED_VALUE);
        word_at(t, tw_tag) = pop();
        acc = t;
        break;
      }
      case op_GET_RVAL: {
        unsigned i = u8();
        need(1);
        value x = vm->top[0];
        if (x == VOID_VALUE) break;
        if (is_value_list(x))
          acc = i < vector_count(x) ? vector_item(x, i) : UNDEFINED_VALUE;
        else
          acc = x;
        break;
      }
      case op_DESTRUCT_ITEM: {
        unsigned i = u8();
        need(1);
        load_array(vm, &vm->top[0]);
        value x = vm->top[0];
        if (is_array(x) && array_length(x) > i)
          acc = vector_item(word_at(x, aw_items), i);
        else if (is_tuple(x) && tuple_count(x) > i)
          acc = tuple_items(x)[i];
        else
          acc = VOID_VALUE;
        break;
      }
      case op_DESTRUCT_REST: {
        unsigned i = u8();
        need(1);
        load_array(vm, &vm->top[0]);
        value x = vm->top[0];
        if (!is_array(x) && !is_tuple(x)) {
          acc = UNDEFINED_VALUE;
          break;
        }
        uint32_t n = is_array(x) ? array_length(x) : tuple_count(x);
        uint32_t k = n > i ? n - i : 0;
        value list = vm->new_array(k);
        x = vm->top[0];
        const value* from = is_array(x) ? &vector_item(word_at(x, aw_items), 0) : tuple_items(x);
        for (uint32_t j = 0; j < k; ++j) array_store(list, j, from[i + j]);
        acc = list;
        break;
      }
      case op_DESTRUCT_PROP: {
        value name = literal_at(vm, u16());
        need(1);
        if (!has_object_layout(vm->top[0])) {
          acc = VOID_VALUE;
          break;
        }
        value out;
        acc = get_property(vm, &vm->top[0], name, &out) ? out : VOID_VALUE;
        break;
      }
      case op_DESTRUCT_PROPS_REST: {
        unsigned count = u8();
        value names = vm->new_array(count);
        for (unsigned i = 0; i < count && i < array_length(names); ++i)
          array_store(names, i, literal_at(vm, u16()));
        need(1);
        value x = vm->top[0];
        if (!is_plain_object(x)) {
          if (has_object_layout(x)) acc = x;
          break;
        }
        acc = object_clone_except(vm, x, names, UNDEFINED_VALUE);
        break;
      }
      case op_TRACE: acc = stack_trace_array(vm); break;
      case op_CLASSFIELD: define_class_field(vm, literal_at(vm, u16()), acc); break;
      op_hot_LINE:
      case op_LINE: {
        unsigned line = u16();
        if (vm->debugger) vm->debugger->line_reached(vm, int(line));
        VKS_NEXT();
      }
      case op_SPREAD: {
        value p = vm->new_vector(1, &spread_proxy_dispatch);
        vector_item(p, 0) = acc;
        acc = p;
        break;
      }
      case op_ARRAY_SET_AT: {
        unsigned i = u16();
        need(1);
        value a = vm->top[0];
        if (!is_array(a)) internal_error(vm);
        if (i >= array_length(a)) array_resize(vm, a, i + 1);
        array_store(vm->top[0], i, acc);
        break;
      }
      case op_ARRAY_SPREAD_AT: {
        unsigned i = u16();
        need(1);
        value a = vm->top[0];
        if (!is_array(a)) internal_error(vm);
        if (const task_hooks* tasks = installed_task_hooks())
          if (value values = tasks->spread(vm, acc)) acc = values;
        load_array(vm, &acc);
        a = vm->top[0];
        if (!is_array(acc) && !is_tuple(acc)) {
          if (i >= array_length(a)) array_resize(vm, a, i + 1);
          array_store(vm->top[0], i, acc);
          break;
        }
        // New items: the head before i, the spread items, the tail after i.
        value src = acc;
        protector_t hold(vm, src);
        uint32_t k = is_array(src) ? array_length(src) : tuple_count(src);
        uint32_t n = array_length(a);
        uint32_t head = std::min<uint32_t>(i, n);
        uint32_t tail = n > i ? n - i - 1 : 0;
        uint64_t total = uint64_t(head) + k + tail;
        if (total > heap_size_cap / 8) vm->throw_error(err_memory);
        value fresh = vm->new_array(size_t(total));
        a = vm->top[0];
        value* items = &vector_item(word_at(a, aw_items), 0);
        for (uint32_t j = 0; j < head; ++j) array_store(fresh, j, items[j]);
        const value* s = is_array(src) ? &vector_item(word_at(src, aw_items), 0) : tuple_items(src);
        for (uint32_t j = 0; j < k; ++j) array_store(fresh, head + j, s[j]);
        for (uint32_t j = 0; j < tail; ++j) array_store(fresh, head + k + j, items[i + 1 + j]);
        word_at(a, aw_items) = word_at(fresh, aw_items);
        word_at(a, aw_length) = total;
        break;
      }
      case op_TUPLE_SET_AT: {
        unsigned i = u16();
        need(1);
        value t = vm->top[0];
        if (!is_tuple(t) || i >= tuple_count(t)) internal_error(vm);
        tuple_items(t)[i] = stored(acc);
        break;
      }
      case op_TUPLE_SPREAD_AT: {
        unsigned i = u16();
        need(1);
        value t = vm->top[0];
        if (!is_tuple(t) || i >= tuple_count(t)) internal_error(vm);
        if (const task_hooks* tasks = installed_task_hooks())
          if (value values = tasks->spread(vm, acc)) acc = values;
        load_array(vm, &acc);
        t = vm->top[0];
        if (!is_array(acc) && !is_tuple(acc)) {
          tuple_items(t)[i] = stored(acc);
          break;
        }
        value src = acc;
        protector_t hold(vm, src);
        uint32_t k = is_array(src) ? array_length(src) : tuple_count(src);
        uint32_t n = tuple_count(t);
        uint64_t total = uint64_t(n) - 1 + k;
        if (total > heap_size_cap / 8) vm->throw_error(err_memory);
        value fresh = vm->new_tuple(size_t(total), UNDEFINED_VALUE);
        t = vm->top[0];
        word_at(fresh, tw_tag) = word_at(t, tw_tag);
        for (uint32_t j = 0; j < i; ++j) tuple_items(fresh)[j] = tuple_items(t)[j];
        const value* s = is_array(src) ? &vector_item(word_at(src, aw_items), 0) : tuple_items(src);
        for (uint32_t j = 0; j < k; ++j) tuple_items(fresh)[i + j] = s[j];
        for (uint32_t j = i + 1; j < n; ++j) tuple_items(fresh)[k + j - 1] = tuple_items(t)[j];
        vm->top[0] = fresh;
        break;
      }
      case op_NEWVALUES: {
        unsigned n = u8();
        need(n);
        value list = vm->new_value_list(n ? n : 1);
        for (unsigned i = 0; i < n; ++i) vector_item(list, n - 1 - i) = vm->top[i];
        vm->top += n;
        acc = list;
        break;
      }
      op_hot_PUSHV:
      case op_PUSHV: push(is_value_list(acc) ? value_list_last(acc) : acc); VKS_NEXT();
      case op_DEBUG_LOG: {
        unsigned flags = u8(), n = u8();
        need(n);
        std::vector<value> values(vm->top, vm->top + n);
        std::reverse(values.begin(), values.end());
        if (vm->has_debug_output())
          vm->debug_log(values.data(), int(n), (flags & 1) ? "subject" : nullptr, 0,
                        (flags & 2) != 0);
        vm->top += n;
        break;
      }
      case op_PROP_AT: {
        // The i-th own property in insertion order: a module lists its default export first,
        // while store order would give the newest.
        unsigned i = u16();
        value found = VOID_VALUE;
        if (has_object_layout(acc)) load_object(vm, &acc);
        if (has_object_layout(acc) && object_count(acc) > i) {
          std::vector<prop_entry> props;
          object_props_snapshot(acc, props);
          if (props.size() > i) {
            auto earlier = [](const prop_entry& a, const prop_entry& b) { return a.seq < b.seq; };
            std::nth_element(props.begin(), props.begin() + i, props.end(), earlier);
            found = resolve_accessor(vm, props[i].val, acc, props[i].key);
          }
        }
        acc = found;
        break;
      }
      case op_OBJECT_SPREAD: {
        need(1);
        if (!is_plain_object(acc)) break;
        load_object(vm, &acc);
        object_props_iterator it(vm, acc);
        value key, val;
        while (it.next(&key, &val)) set_property(vm, vm->top[0], key, val);
        break;
      }
      case op_TOSTRING:
        if (!is_array(acc) && !is_tuple(acc) && !has_object_layout(acc) && !is_string(acc))
          acc = to_string_value(vm, acc);
        break;
      default: vm->throw_error(11, int(op));
    }
  }
}

#undef VKS_NEXT

}  // namespace vks
