// The interpreter loop of style expressions: frames, function values, calls and loops.
#include "html/css/eval/vm.h"

#include <iterator>

#include "html/css/eval/errors.h"
#include "html/css/eval/opcodes.h"
#include "html/css/eval/symbols.h"
#include "html/view/view.h"
#include "tool/array_value.h"
#include "tool/wildcard.h"

namespace tool::eval {

namespace {

int32_t read_int(const byte* p) {
  return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}

bool is_cancel(const value& v) { return v.is_null() && v.units() == cancel_units; }

// Counts a native nesting level for its scope.
struct depth_scope {
  explicit depth_scope(size_t& depth) : depth(depth) { ++depth; }
  ~depth_scope() { --depth; }
  size_t& depth;
};

}  // namespace

vm::vm(conduit* program, object* env, object* self) : program(program), env(env), self(self) {}

vm::~vm() {
  // Frames and function values refer to each other (a local holding a function made in its own
  // frame); emptying the locals breaks those rings. Function values that outlive the run keep
  // their frames, without locals: no host calls them after the run.
  for (handle<frame>& f : frames) f->locals.clear();
  for (handle<frame>& f : captured_frames) f->locals.clear();
}

value vm::make_function(closure* c) { return value::make_resource(c, function_units); }

vm::closure* vm::closure_of(const value& v) {
  if (!v.is_resource() || v.units() != function_units) return nullptr;
  return static_cast<closure*>(v.get_resource());
}

object* vm::object_of(const value& v) {
  if (!v.is_dom_node()) return nullptr;
  return dynamic_cast<object*>(v.get_resource());
}

value vm::object_value(object* o) const {
  return o ? value::make_dom_node(static_cast<resource*>(o)) : value();
}

void vm::raise(int code, int32_t symbol) {
  static const char* const messages[] = {
      nullptr,
      "is not a number",
      "attribute '%S' not found or is read only",
      "attribute '%S' not found",
      "state flag '%S' not found or is read only",
      "state flag '%S' not found",
      "function '%S' not found",
      "bad length unit value",
      nullptr,
      "left side is not enumerable",
      "is not a function",
      nullptr,
      "wrong number of arguments",
      "attempt to get/set attribute '%S' on null",
      "attempt to get/set property '%S' on null",
      "attempt to get/set state '%S' on null",
      "step limit exceeded",
      "call depth limit exceeded",
  };
  const char* format = code > 0 && code < int(std::size(messages)) ? messages[code] : nullptr;
  wstring name = symbol_name(symbol);
  string message = format_message(format ? format : "runtime error", name.c_str());
  throw eval_runtime_error(code, message, program ? program->source : string(), line + 1);
}

void vm::charge(uint64_t chars) {
  steps += int64_t(chars / 16);
  if (steps > step_budget) raise(16);
}

value vm::pop() {
  if (stack.is_empty()) return value();
  return stack.pop();
}

void vm::drop(int32_t n) {
  size_t k = n < 0 ? 0 : size_t(n);
  if (k > stack.size()) k = stack.size();
  stack.size(ptrdiff_t(stack.size() - k));
}

value run(vm& m) {
  m.stack.clear();
  m.stack.reserve(128);
  m.accumulator.clear();
  m.steps = 0;
  if (!m.program || m.program->code.is_empty()) return value();
  handle<vm::closure> top(new vm::closure);
  m.accumulator = vm::make_function(top.ptr());
  m.argument_base = m.argument_count = 0;
  m.return_position = int32_t(m.program->code.size());
  m._eval(0);
  return m.accumulator;
}

bool vm::_eval(int32_t pos) {
  if (native_depth >= max_depth) raise(17);
  depth_scope nested(native_depth);
  const size_t frames_at_entry = frames.size();
  const array<byte>& code = program->code;
  const int32_t size = int32_t(code.size());
  while (pos >= 0 && pos < size) {
    if (++steps > step_budget) raise(16);
    const byte* p = code.head() + pos;
    uint8_t op = p[0];
    int n = operand_count(op);
    if (pos + 1 + 4 * n > size) return false;  // a cut-off operand ends the code
    int32_t a = n > 0 ? read_int(p + 1) : 0;
    int32_t b = n > 1 ? read_int(p + 5) : 0;
    pos += 1 + 4 * n;
    switch (op) {
      case op_line: line = a; break;
      case op_push: stack.push(accumulator); break;
      case op_add: accumulator = add(pop(), accumulator); break;
      case op_sub: case op_mul: case op_div: case op_mod: case op_pow:
        accumulator = arithmetic(op, pop(), accumulator);
        break;
      case op_neg:
        if (accumulator.is_float())
          accumulator = value(-accumulator.get_double());
        else if (accumulator.is_int())
          accumulator = value(int32_t(0u - uint32_t(accumulator.get_int())));
        else
          accumulator.clear();
        break;
      case op_not: {
        const value& v = accumulator;
        bool r;
        if (v.is_bool()) r = !v.get_bool();
        else if (v.is_float()) r = v.get_double() == 0;
        else if (v.is_int()) r = v.get_int() == 0;
        else if (v.is_string()) r = v.get_chars().empty();
        else r = !v.get_bool();
        accumulator = value(r);
        break;
      }
      case op_const: accumulator = program->constant(a); break;
      case op_true: accumulator = value(true); break;
      case op_false: accumulator = value(false); break;
      case op_null: accumulator.clear(); break;
      case op_cancel: accumulator = value::make_null(cancel_units); break;
      case op_env: accumulator = object_value(env.ptr()); break;
      case op_self: accumulator = object_value(self.ptr()); break;
      case op_get_attr: case op_set_attr: case op_get_state: case op_set_state:
      case op_get_style: case op_set_style:
        member(op, a);
        break;
      case op_get_local: {
        frame* f = local_frame(a >> 16);
        accumulator = f ? f->locals.get_item(size_t(a & 0xFFFF)) : value();
        break;
      }
      case op_set_local: {
        frame* f = local_frame(a >> 16);
        if (!f) break;
        if (!f->locals.is_array()) f->locals = value::make_array();
        array<value>& items = f->locals.get_array()->items;
        size_t index = size_t(a & 0xFFFF);
        if (index >= items.size()) items.size(ptrdiff_t(index + 1));
        items[index] = accumulator;
        break;
      }
      case op_call: call(a, b, pos); break;
      case op_ret:
        if (ret(pos, frames_at_entry)) return true;
        break;
      case op_each:
        return_position = pos;
        each();
        break;
      case op_jump_false:
        if (!is_true(accumulator)) pos = a;
        break;
      case op_jump_true:
        if (is_true(accumulator)) pos = a;
        break;
      case op_jump: pos = a; break;
      case op_lt: case op_le: case op_gt: case op_ge: case op_eq: case op_ne: {
        value l = pop();
        charge(text_cost(l) + text_cost(accumulator));
        accumulator = compare(op, l, accumulator);
        break;
      }
      case op_bit_or: {
        int32_t l = pop().get_int();
        accumulator = value(l | accumulator.get_int());
        break;
      }
      case op_bit_and: {
        int32_t l = pop().get_int();
        accumulator = value(l & accumulator.get_int());
        break;
      }
      case op_enter: enter(a); break;
      case op_closure: {
        handle<closure> c(new closure);
        c->code_offset = a;
        if (frames.size()) c->captured = frames.last();
        accumulator = make_function(c.ptr());
        break;
      }
      case op_range: {
        int32_t from = pop().get_int();
        accumulator = value::make_range(from, accumulator.get_int());
        break;
      }
      case op_get_global: {
        value out;
        wstring name = symbol_name(a);
        if (!env || !env->get_var(name, out)) out.clear();
        accumulator = out;
        break;
      }
      case op_like: {
        wstring text = pop().to_string();
        wstring pattern = accumulator.to_string();
        // A star makes the matcher retry the rest of the pattern at each position of the text.
        uint64_t n = text.length(), m = pattern.length();
        charge(n + m + (pattern.view().index_of(u'*') >= 0 ? n * m / 64 : 0));
        accumulator = value(tool::match(text, pattern.c_str()) >= 0);
        break;
      }
      default:
        html::debug_printf(2, 0, "unknown bytecode=%d\n", int(op));
        break;
    }
  }
  return false;
}

vm::frame* vm::local_frame(int32_t depth) {
  if (frames.is_empty()) return nullptr;
  frame* f = frames.last().ptr();
  for (int32_t i = 0; i < depth && f; ++i) {
    closure* c = closure_of(f->function);
    f = c ? c->captured.ptr() : nullptr;
  }
  return f;
}

void vm::call(int32_t symbol, int32_t count, int32_t& pos) {
  if (count < 0) count = 0;
  if (size_t(count) > stack.size()) count = int32_t(stack.size());
  argument_count = count;
  argument_base = int32_t(stack.size()) - count;
  accumulator = value::make_null();
  if (count == 0) return;
  value callee = stack[size_t(argument_base)];
  if (closure_of(callee)) {
    return_position = pos;
    accumulator = callee;
    pos = closure_of(callee)->code_offset;  // its enter takes the arguments off the stack
    return;
  }
  const value* args = stack.head() + argument_base + 1;
  int32_t argc = count - 1;
  value out = value::make_null();
  if (callee.is_string()) {
    if (!call_string_method(symbol, callee, args, argc, out)) raise(6, symbol);
  } else if (object* o = object_of(callee)) {
    bool handled = o == env.ptr() && call_builtin(symbol, args, argc, out);
    if (!handled && !o->call(symbol_name(symbol), argc, args, out)) raise(6, symbol);
  } else if (callee.is_object() && callee.units() == 1) {
    if (env || !call_builtin(symbol, args, argc, out)) raise(6, symbol);
  }
  accumulator = out;
  drop(count);
}

void vm::enter(int32_t count) {
  if (frames.size() >= max_depth) raise(17);
  handle<frame> f(new frame);
  f->return_offset = return_position;
  f->function = accumulator;
  if (count > 0) {
    if (count > 0x10000) count = 0x10000;  // local slots carry a 16-bit index
    f->locals = value::make_array(size_t(count));
    array<value>& items = f->locals.get_array()->items;
    for (int32_t i = 1; i < argument_count; ++i) {
      size_t slot = size_t(argument_base + i);
      if (slot >= stack.size()) break;
      if (size_t(i - 1) >= items.size()) items.size(ptrdiff_t(i));
      items[size_t(i - 1)] = stack[slot];
    }
  }
  frames.push(f);
  drop(argument_count);
  argument_count = 0;
}

bool vm::ret(int32_t& pos, size_t frames_at_entry) {
  if (frames.size()) {
    handle<frame> f = frames.pop();
    pos = f->return_offset;
    if (f->ref_count() > 1) captured_frames.push(f);
  }
  return frames.size() == frames_at_entry;
}

struct vm::each_enumerator : object::enumerator {
  each_enumerator(vm* m, const value& fn) : m(m), fn(fn) {}
  bool visit(const value& item) override { return !is_cancel(m->call_closure(fn, item)); }
  vm* m;
  value fn;
};

void vm::each() {
  value collection = pop();
  value fn = accumulator;
  if (!closure_of(fn)) raise(10);
  if (object* o = object_of(collection)) {
    each_enumerator e(this, fn);
    o->enumerate(e);
    accumulator = value(true);
  } else if (collection.is_array()) {
    array<value> items = collection.get_array()->items;  // shared: the loop may change the array
    for (const value& item : items)
      if (is_cancel(call_closure(fn, item))) break;
    accumulator = value(true);
  } else if (collection.is_string()) {
    wstring text = collection.get_string();
    for (char16_t c : text) {
      accumulator = call_closure(fn, value(int32_t(c)));
      if (is_cancel(accumulator)) break;
    }
  } else if (collection.is_range()) {
    for (int64_t i = collection.range_from(); i <= collection.range_to(); ++i) {
      accumulator = call_closure(fn, value(int32_t(i)));
      if (is_cancel(accumulator)) break;
    }
  } else {
    raise(9);
  }
}

value vm::call_closure(const value& fn, const value& arg) {
  closure* c = closure_of(fn);
  if (!c) return value();
  accumulator = fn;
  int32_t offset = c->code_offset;
  const array<byte>& code = program->code;
  int32_t locals = 0;
  if (offset >= 0 && size_t(offset) + 5 <= code.size() && code[size_t(offset)] == op_enter)
    locals = read_int(code.head() + offset + 1);
  int32_t passed = locals < 1 ? 0 : 1;
  stack.push(object_value(env.ptr()));
  if (passed) stack.push(arg);
  argument_count = 1 + passed;
  argument_base = int32_t(stack.size()) - argument_count;
  _eval(offset);
  return accumulator;
}

void vm::member(uint8_t op, int32_t symbol) {
  bool set = op == op_set_attr || op == op_set_state || op == op_set_style;
  value target = set ? pop() : accumulator;
  int on_null = op == op_get_attr || op == op_set_attr ? 13 : op == op_get_style || op == op_set_style ? 14 : 15;
  if (target.is_undefined() || target.is_null()) raise(on_null, symbol);
  if (op == op_get_attr && symbol == sym_length && target.is_string()) {
    accumulator = value(int32_t(target.get_chars().length));
    return;
  }
  int refused = op == op_get_attr || op == op_get_style ? 3
                : op == op_set_attr || op == op_set_style ? 2
                : op == op_get_state ? 5 : 4;
  object* o = object_of(target);
  if (!o) raise(refused, symbol);
  wstring name = symbol_name(symbol);
  value out;
  bool ok = false;
  switch (op) {
    case op_get_attr: ok = o->get_attr(name, out); break;
    case op_set_attr: ok = o->set_attr(name, accumulator); break;
    case op_get_state: ok = o->get_state(name, out); break;
    case op_set_state: ok = o->set_state(name, accumulator); break;
    case op_get_style: ok = o->get_style(name, out); break;
    case op_set_style: ok = o->set_style(name, accumulator); break;
  }
  if (!ok) raise(refused, symbol);
  if (!set) accumulator = out;
}

bool is_true(const value& v) {
  switch (v.type()) {
    case value::t_undefined: return false;
    case value::t_float: return v.get_double() != 0 || v.get_double() != v.get_double();
    case value::t_int: case value::t_bool: return v.get_int() != 0;
    case value::t_null: return false;
    case value::t_dom_node: {
      object* o = vm::object_of(v);
      return o ? o->is_valid() : v.get_resource() != nullptr;
    }
    default: return true;
  }
}

}  // namespace tool::eval
