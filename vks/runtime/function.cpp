// Script functions and properties (closures over a code object, an environment and a
// namespace), compiled code objects, and the Function class's members.
#include <cstring>

#include "vks/runtime/function.h"
#include "vks/runtime/layouts.h"
#include "vks/runtime/members.h"
#include "vks/runtime/native.h"
#include "vks/runtime/object.h"
#include "vks/runtime/opcodes.h"
#include "vks/runtime/stream.h"
#include "vks/runtime/symbols.h"
#include "vks/runtime/vectors.h"
#include "vks/runtime/vm.h"

namespace vks {

namespace {

value gc_move(VM* vm, value v) { return vm->gc_move_object(v); }

size_t function_size(value) { return function_words * 8; }

void scan_function(VM* vm, value f) {
  for (unsigned w : {fw_code, fw_env, fw_prototype, fw_ns, fw_pending}) gc_forward(vm, word_at(f, w));
  for (unsigned w : {ow_storage, ow_proto, ow_props, ow_observer, ow_handlers, ow_expando})
    gc_forward(vm, word_at(f, w));
}

value code_name(value f) {
  value code = word_at(f, fw_code);
  if (!is_of(code, &compiled_code_dispatch)) return UNDEFINED_VALUE;
  return vector_item(code, ci_name);
}

bool print_named(VM* vm, value v, value name, const char* prefix, stream* out, int flags) {
  if (name == UNDEFINED_VALUE || name == NULL_VALUE || name == 0)
    return print_object_default(vm, v, out, flags);
  return out->put_str(prefix) && print_value(vm, name, out) && out->put_str("]");
}

bool print_function(VM* vm, value f, stream* out, int flags) {
  return print_named(vm, f, code_name(f), "[method ", out, flags);
}

bool print_property(VM* vm, value f, stream* out, int flags) {
  return print_named(vm, f, code_name(f), "[property ", out, flags);
}

// The prototype object of a function, made on first use with its constructor link.
value function_prototype(VM* vm, value f) {
  value proto = word_at(f, fw_prototype);
  if (proto != UNDEFINED_VALUE) return proto;
  protector_t hold(vm, f);
  proto = vm->new_object(vm->object_class);
  protector_t hold_proto(vm, proto);
  object_set_item(vm, proto, CONSTRUCTOR_SYMBOL, f);
  word_at(f, fw_prototype) = proto;
  return proto;
}

bool function_get(VM* vm, value* f, value key, value* out) {
  if (key == PROTOTYPE_SYMBOL) {
    *out = function_prototype(vm, *f);
    return true;
  }
  if (vm->function_class && get_class_member(vm, vm->function_class, *f, key, out)) return true;
  return object_get_prop(vm, f, key, out);
}

bool function_set(VM* vm, value f, value key, value val) {
  if (key == PROTOTYPE_SYMBOL) {
    if (!is_plain_object(val)) vm->throw_error(err_type_expected, val, "object");
    protector_t hold(vm, f, val);
    object_set_item(vm, val, CONSTRUCTOR_SYMBOL, f);
    word_at(f, fw_prototype) = val;
    return true;
  }
  if (vm->function_class && set_class_member(vm, vm->function_class, f, key, val)) return true;
  object_set_item(vm, f, key, val);
  return true;
}

value make_function(VM* vm, dispatch* record, value code, value env, value ns) {
  protector_t hold(vm, code, env, ns);
  value f = vm->allocate(function_words * 8);
  word_at(f, ow_type) = reinterpret_cast<value>(record);
  word_at(f, ow_proto) = UNDEFINED_VALUE;
  word_at(f, ow_props) = UNDEFINED_VALUE;
  word_at(f, ow_handlers) = NULL_VALUE;
  word_at(f, fw_code) = code;
  word_at(f, fw_env) = env;
  word_at(f, fw_ns) = ns;
  word_at(f, fw_pending) = UNDEFINED_VALUE;
  word_at(f, fw_prototype) = UNDEFINED_VALUE;
  return f;
}

value construct_function(VM* vm, value) {
  return make_function(vm, &function_dispatch, NULL_VALUE, NULL_VALUE, NULL_VALUE);
}

// Enumerating a function calls it with the mode; its result is the next key.
value function_next(VM* vm, value*, value f, int mode) {
  value arg = int_value(mode);
  return call_function(vm, f, vm->current_namespace(), &arg, 1);
}

// ---- Compiled code

size_t code_size(value v) { return size_t(3 + vector_count(v)) * 8; }

void scan_code(VM* vm, value v) {
  uint64_t n = vector_count(v);
  for (uint64_t i = 0; i < n; ++i) gc_forward(vm, vector_item(v, size_t(i)));
}

bool print_code(VM* vm, value c, stream* out, int flags) {
  return print_named(vm, c, vector_item(c, ci_name), "[bytecode ", out, flags);
}

}  // namespace

dispatch function_dispatch = {
    "Function", &function_dispatch, function_get, function_set, construct_function,
    print_function, function_size, gc_move, scan_function, word_hash, object_get_item,
    object_set_item, function_next, object_define, nullptr, nullptr, nullptr, 0, 0, nullptr,
    nullptr, nullptr, nullptr};

dispatch property_dispatch = {
    "Property", &property_dispatch, function_get, function_set, no_construct, print_property,
    function_size, gc_move, scan_function, word_hash, object_get_item, object_set_item, nullptr,
    nullptr, nullptr, nullptr, nullptr, 0, 0, nullptr, nullptr, nullptr, nullptr};

dispatch compiled_code_dispatch = {
    "CompiledCode", &compiled_code_dispatch, no_property, no_set_property, no_construct,
    print_code, code_size, gc_move, scan_code, word_hash, no_item, no_set_item, nullptr,
    nullptr, nullptr, nullptr, nullptr, 0, 0, nullptr, nullptr, nullptr, nullptr};

value VM::new_closure(value code, value env, value ns) {
  return make_function(this, &function_dispatch, code, env, ns);
}

value VM::new_property_function(value code, value env, value ns) {
  return make_function(this, &property_dispatch, code, env, ns);
}

value VM::new_compiled_code(size_t literals, value full_name, value params, value bytecode,
                            value lines) {
  check_room(4);
  push(full_name);
  push(params);
  push(bytecode);
  push(lines);
  value c = new_vector(code_items + literals, &compiled_code_dispatch);
  vector_item(c, ci_lines) = pop();
  vector_item(c, ci_bytecode) = pop();
  vector_item(c, ci_params) = pop();
  vector_item(c, ci_name) = pop();
  vector_item(c, ci_source) = UNDEFINED_VALUE;
  vector_item(c, ci_flags) = int_value(0);
  return c;
}

const uint8_t* compiled_code_bytes(value code) {
  if (!is_of(code, &compiled_code_dispatch)) return nullptr;
  value b = vector_item(code, ci_bytecode);
  return is_bytes(b) ? bytes_data(b) : nullptr;
}

// ---- The frame shape of a code object, read past a leading LINE as function entry does.

frame_shape code_frame_shape(value code) {
  frame_shape shape;
  const uint8_t* p = compiled_code_bytes(code);
  if (!p) return shape;
  size_t n = bytes_length(vector_item(code, ci_bytecode));
  size_t at = 0;
  if (n >= 3 && p[0] == op_LINE) at = 3;
  if (at + 3 > n || (p[at] != op_AFRAME && p[at] != op_AFRAMER)) return shape;
  shape.valid = true;
  shape.variable = p[at] == op_AFRAMER;
  shape.required = p[at + 1];
  shape.optional = p[at + 2];
  return shape;
}

// ---- Function class members

namespace {

value fn_this(VM* vm, value, value) {
  int n = vm->arg_count() - 2;
  if (n < 1) vm->throw_error(err_arg_count, *vm->arg(2));
  for (int i = 0; i < n; ++i)
    if (!is_string(*vm->arg(3 + i))) vm->throw_error(err_type, *vm->arg(3 + i));
  compiler* cc = vm->compiler_state();
  if (!cc) vm->throw_error(err_not_available, "compiler");
  value f = cc->compile_function(vm, 3, n);
  if (!is_function(f)) return NULL_VALUE;
  // `new Function(...)` keeps the object the class allocated as its result: give it the code.
  value self = *vm->arg(1);
  if (!is_of(self, &function_dispatch) || word_at(self, fw_code) != NULL_VALUE) return f;
  for (unsigned w : {fw_code, fw_env, fw_ns}) word_at(self, w) = word_at(f, w);
  return self;
}

bool callable(value v) { return is_function(v) || is_native_function(v); }

value this_or_namespace(VM* vm, value v) {
  return v == UNDEFINED_VALUE || v == NULL_VALUE ? vm->current_namespace() : v;
}

value fn_apply(VM* vm, value self, value) {
  if (!callable(self)) vm->throw_error(err_type, self);
  int n = vm->arg_count() - 2;
  if (n < 1) vm->throw_error(err_arg_count, *vm->arg(2));
  if (n > 1) {
    protector_t hold(vm, self);
    load_array(vm, vm->arg(2 + n));
  }
  value target = this_or_namespace(vm, *vm->arg(3));
  if (n == 1) return call_function(vm, self, target, nullptr, 0);
  value list = *vm->arg(2 + n);
  if (!is_array(list)) vm->throw_error(err_type, list);
  std::vector<value> args;
  for (int i = 4; i < 2 + n; ++i) args.push_back(*vm->arg(i));
  for (uint32_t i = 0; i < array_length(list); ++i)
    args.push_back(vector_item(word_at(list, aw_items), i));
  // The arguments travel on the value stack, where the collector forwards them.
  return call_function(vm, self, target, args.data(), int(args.size()));
}

value fn_call(VM* vm, value self, value) {
  if (!callable(self)) vm->throw_error(err_type, self);
  int n = vm->arg_count() - 2;
  if (n < 1) vm->throw_error(err_arg_count, *vm->arg(2));
  value target = *vm->arg(3);
  if (n == 1) {
    if (!is_object(target) && target != UNDEFINED_VALUE && target != NULL_VALUE)
      vm->throw_error(err_type, target);
    return call_function(vm, self, this_or_namespace(vm, target), nullptr, 0);
  }
  std::vector<value> args;
  for (int i = 4; i < 2 + n + 1; ++i) args.push_back(*vm->arg(i));
  return call_function(vm, self, target, args.data(), int(args.size()));
}

value full_name_of(value self) {
  return is_function(self) ? code_name(self) : UNDEFINED_VALUE;
}

value get_name(VM* vm, value self, value) {
  value name = full_name_of(self);
  if (name == UNDEFINED_VALUE || name == NULL_VALUE) return UNDEFINED_VALUE;
  std::u16string text = is_symbol(name) ? symbol_name(name) : [&] {
    tool::wstring w = print_to_string(vm, name);
    return std::u16string(w.c_str(), w.length());
  }();
  size_t dot = text.rfind(u'.');
  if (dot != std::u16string::npos) text = text.substr(dot + 1);
  return symbol_of(text.c_str(), text.size() ? text.size() : 0);
}

value get_full_name(VM*, value self, value) { return full_name_of(self); }

value get_arguments(VM*, value self, value) {
  if (!is_function(self)) return UNDEFINED_VALUE;
  value code = word_at(self, fw_code);
  return is_of(code, &compiled_code_dispatch) ? vector_item(code, ci_params) : UNDEFINED_VALUE;
}

frame_shape shape_of(value self) {
  return is_function(self) ? code_frame_shape(word_at(self, fw_code)) : frame_shape{};
}

value get_length(VM*, value self, value) {
  frame_shape s = shape_of(self);
  return s.valid ? int_value(s.required + s.optional - 2) : UNDEFINED_VALUE;
}

value get_optionals(VM*, value self, value) {
  frame_shape s = shape_of(self);
  return s.valid ? int_value(s.optional) : UNDEFINED_VALUE;
}

value get_variable(VM*, value self, value) {
  frame_shape s = shape_of(self);
  return s.valid ? bool_value(s.variable) : UNDEFINED_VALUE;
}

value get_namespace(VM*, value self, value) {
  return is_function(self) ? word_at(self, fw_ns) : UNDEFINED_VALUE;
}

void set_namespace(VM* vm, value self, value val, value) {
  if (!is_function(self)) return;
  if (!is_object(val)) vm->throw_error(err_type_expected, val, "object or namespace");
  word_at(self, fw_ns) = val;
}

native_method_def function_methods[] = {
    VKS_METHOD("this", fn_this), VKS_METHOD("apply", fn_apply), VKS_METHOD("call", fn_call),
    VKS_END_METHODS};

native_property_def function_properties[] = {
    VKS_PROPERTY("name", get_name, nullptr),
    VKS_PROPERTY("fullName", get_full_name, nullptr),
    VKS_PROPERTY("arguments", get_arguments, nullptr),
    VKS_PROPERTY("length", get_length, nullptr),
    VKS_PROPERTY("optionals", get_optionals, nullptr),
    VKS_PROPERTY("variable", get_variable, nullptr),
    VKS_PROPERTY("namespace", get_namespace, set_namespace),
    VKS_END_PROPERTIES};

}  // namespace

native_method_def* function_class_methods() { return function_methods; }
native_property_def* function_class_properties() { return function_properties; }

}  // namespace vks
