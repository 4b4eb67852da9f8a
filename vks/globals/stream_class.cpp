// The printing part of the Stream class and the standard-stream globals.
#include "vks/globals/stream_class.h"

#include "vks/runtime/dispatch.h"
#include "vks/runtime/errors.h"
#include "vks/runtime/layouts.h"
#include "vks/runtime/native.h"
#include "vks/runtime/opcodes.h"
#include "vks/runtime/symbols.h"
#include "vks/runtime/vectors.h"
#include "vks/runtime/vm.h"

namespace vks {

namespace {

value stream_operator(VM* vm, int op, value left, value right);

// Stream objects are the native instances whose record has the stream operator hook.
bool is_stream_object(value v) {
  return has_tag(v, tag_object) && dispatch_of(v)->op == stream_operator &&
         dispatch_of(v)->finalize != nullptr;
}

dispatch* stream_record(VM* vm) {
  for (dispatch* d = vm->runtime_types(); d; d = d->next_type)
    if (d->op == stream_operator) return d;
  return nullptr;
}

int argn(VM* vm) { return vm->arg_count() - 2; }

stream* receiver(VM* vm, value self) {
  if (!is_stream_object(self)) vm->throw_error(err_type_expected, self, "Stream");
  return reinterpret_cast<stream*>(native_pointer(self));
}

value stream_print(VM* vm, value self, value) {
  stream* s = receiver(vm, self);
  if (!s) return FALSE_VALUE;
  for (int i = 0; i < argn(vm); ++i) {
    if (i) s->put_char(' ');
    print_printed(vm, *vm->arg(3 + i), s);
  }
  return TRUE_VALUE;
}

value stream_println(VM* vm, value self, value data) {
  if (stream_print(vm, self, data) == FALSE_VALUE) return FALSE_VALUE;
  stream* s = receiver(vm, self);
  s->put_char('\n');
  s->flush_line();
  return TRUE_VALUE;
}

value stream_text(VM* vm, value self, value) {
  stream* s = receiver(vm, self);
  if (!s) return FALSE_VALUE;
  for (int i = 0; i < argn(vm); ++i) print_text(vm, *vm->arg(3 + i), s);
  return TRUE_VALUE;
}

value stream_text_line(VM* vm, value self, value data) {
  if (stream_text(vm, self, data) == FALSE_VALUE) return FALSE_VALUE;
  stream* s = receiver(vm, self);
  bool ok = s->put_char('\n');
  s->flush_line();
  return bool_value(ok);
}

native_method_def stream_methods[] = {
    VKS_METHOD("print", stream_print),
    VKS_METHOD("println", stream_println),
    VKS_METHOD("$", stream_text),
    VKS_METHOD("$n", stream_text_line),
    VKS_END_METHODS,
};

const char* name_for_error(stream* s) {
  static thread_local std::string text;
  const char16_t* n = s ? s->name() : nullptr;
  text = n ? tool::string(tool::wchars(n, std::char_traits<char16_t>::length(n))).c_str()
           : "stream";
  return text.c_str();
}

// `stream << value` writes the value and yields the stream; `>>` is not a stream operation.
value stream_operator(VM* vm, int op, value left, value right) {
  stream* s = reinterpret_cast<stream*>(native_pointer(left));
  if (op == op_SHL) {
    if (!s || !print_printed(vm, right, s)) vm->throw_error(26, name_for_error(s));
    return left;
  }
  if (op == op_SHR) vm->throw_error(26, name_for_error(s));
  return left;
}

void stream_finalize(VM*, value v) {
  if (auto* s = reinterpret_cast<stream*>(native_pointer(v))) {
    native_pointer(v) = 0;
    s->close();
  }
}

bool stream_print_slot(VM*, value v, stream* out, int) {
  return out->put_str("[object Stream]") && (void(v), true);
}

}  // namespace

bool print_printed(VM* vm, value v, stream* out) {
  if (is_value_list(v)) v = value_list_last(v, false);
  if (v == VOID_VALUE) v = UNDEFINED_VALUE;
  return out->print_value(vm, v);
}

bool print_text(VM* vm, value v, stream* out) {
  if (is_symbol(v) && v != UNDEFINED_VALUE && v != NULL_VALUE && v != TRUE_VALUE &&
      v != FALSE_VALUE && v != VOID_VALUE) {
    std::u16string name = symbol_name(v);
    return out->put_chars(name.data(), name.size());
  }
  return print_printed(vm, v, out);
}

value new_stream_object(VM* vm, stream* s) {
  dispatch* d = stream_record(vm);
  value obj = vm->new_native_object(d);
  native_pointer(obj) = reinterpret_cast<value>(s);
  return obj;
}

stream* stream_of(VM* vm, value v) {
  (void)vm;
  if (!is_stream_object(v)) return nullptr;
  return reinterpret_cast<stream*>(native_pointer(v));
}

void define_stream_class(VM* vm) {
  dispatch* d = vm->define_native_class("Stream", stream_methods, nullptr, nullptr);
  if (!d) vm->throw_error(err_memory);
  d->finalize = stream_finalize;
  d->op = stream_operator;
  d->print = stream_print_slot;
  stream** slots[] = {&vm->std_in, &vm->std_out, &vm->std_err};
  const char* names[] = {"stdin", "stdout", "stderr"};
  for (int i = 0; i < 3; ++i) {
    value obj = new_stream_object(vm, new indirect_stream(slots[i]));
    vm->set_prop(vm->global_namespace(), symbol_of(names[i]), obj);
  }
}

}  // namespace vks
