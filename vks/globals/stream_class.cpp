// The class Stream (files, strings, printing, printf and scanf, characters and lines), the
// standard-stream globals, and the String members printf and scanf.
#include "vks/globals/stream_class.h"

#include <string>

#include "vks/globals/scan_format.h"
#include "vks/globals/stream_printf.h"

#include "vks/runtime/dispatch.h"
#include "vks/runtime/errors.h"
#include "vks/runtime/layouts.h"
#include "vks/runtime/native.h"
#include "vks/runtime/opcodes.h"
#include "vks/runtime/roots.h"
#include "vks/runtime/symbols.h"
#include "vks/runtime/vectors.h"
#include "vks/runtime/vm.h"

namespace vks {

namespace {

value stream_operator(VM* vm, int op, value left, value right);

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

// A string stream that refused to grow past its limit makes the method fail with error 1.
void check_growth(VM* vm, stream* s) {
  auto* text = dynamic_cast<string_stream*>(forwarded_stream(s));
  if (text && text->take_refusal()) vm->throw_error(err_memory);
}

value stream_print(VM* vm, value self, value) {
  stream* s = receiver(vm, self);
  if (!s) return FALSE_VALUE;
  for (int i = 0; i < argn(vm); ++i) {
    if (i) s->put_char(' ');
    print_printed(vm, *vm->arg(3 + i), s);
  }
  check_growth(vm, s);
  return TRUE_VALUE;
}

value stream_println(VM* vm, value self, value data) {
  if (stream_print(vm, self, data) == FALSE_VALUE) return FALSE_VALUE;
  stream* s = receiver(vm, self);
  s->put_char('\n');
  s->flush_line();
  check_growth(vm, s);
  return TRUE_VALUE;
}

value stream_text(VM* vm, value self, value) {
  stream* s = receiver(vm, self);
  if (!s) return FALSE_VALUE;
  for (int i = 0; i < argn(vm); ++i) print_text(vm, *vm->arg(3 + i), s);
  check_growth(vm, s);
  return TRUE_VALUE;
}

value stream_text_line(VM* vm, value self, value data) {
  if (stream_text(vm, self, data) == FALSE_VALUE) return FALSE_VALUE;
  stream* s = receiver(vm, self);
  bool ok = s->put_char('\n');
  s->flush_line();
  check_growth(vm, s);
  return bool_value(ok);
}

value stream_printf_method(VM* vm, value self, value) {
  stream* s = receiver(vm, self);
  if (argn(vm) < 1) vm->throw_error(err_arg_count, self);
  if (!s) return FALSE_VALUE;
  stream_printf(s, vm, 0);
  check_growth(vm, s);
  return TRUE_VALUE;
}

value stream_scanf(VM* vm, value self, value) {
  stream* s = receiver(vm, self);
  if (!s) return FALSE_VALUE;
  return scan_stream(s, vm, argn(vm) > 0 ? *vm->arg(3) : UNDEFINED_VALUE);
}

tool::wstring text_of_stream(stream* s) {
  stream* target = forwarded_stream(s);
  if (auto* text = dynamic_cast<string_stream*>(target)) return text->to_string();
  const char16_t* n = target ? target->name() : nullptr;
  return n ? tool::wstring(n) : tool::wstring();
}

value stream_to_string(VM* vm, value self, value) {
  stream* s = receiver(vm, self);
  if (!s) return UNDEFINED_VALUE;
  tool::wstring text = text_of_stream(s);
  return vm->new_string(text.c_str(), text.length());
}

value stream_close(VM* vm, value self, value) {
  stream* s = receiver(vm, self);
  if (!s) return FALSE_VALUE;
  value text = UNDEFINED_VALUE;
  protector_t hold(vm, self, text);
  if (argn(vm) > 0 && *vm->arg(3) == TRUE_VALUE) {
    tool::wstring t = text_of_stream(s);
    text = vm->new_string(t.c_str(), t.length());
  }
  native_pointer(self) = 0;
  if (!s->close()) return FALSE_VALUE;
  return text == UNDEFINED_VALUE ? TRUE_VALUE : text;
}

value stream_getc(VM* vm, value self, value) {
  stream* s = receiver(vm, self);
  if (!s) return UNDEFINED_VALUE;
  int c = s->get_char();
  if (c == -2) vm->throw_error(27);
  return c < 0 ? UNDEFINED_VALUE : int_value(c);
}

value stream_putc(VM* vm, value self, value) {
  stream* s = receiver(vm, self);
  if (!s || argn(vm) < 1 || !is_int(*vm->arg(3))) return FALSE_VALUE;
  bool ok = s->put_char(to_int(*vm->arg(3)));
  check_growth(vm, s);
  return bool_value(ok);
}

// The next line without its line feed; a leading signature and a CR before the LF dropped.
value stream_readln(VM* vm, value self, value) {
  stream* s = receiver(vm, self);
  if (!s) return UNDEFINED_VALUE;
  std::u16string line;
  bool any = false, ended = false;
  for (;;) {
    int c = s->get_char();
    if (c == -2) vm->throw_error(27);
    if (c < 0) break;
    any = true;
    if (c == '\n') {
      ended = true;
      break;
    }
    line += char16_t(c);
  }
  if (!any) return UNDEFINED_VALUE;
  size_t from = !line.empty() && line[0] == 0xFEFF ? 1 : 0;
  size_t n = line.size();
  if (ended && n > from && line[n - 1] == u'\r') --n;
  return vm->new_string(line.data() + from, n - from);
}

value stream_open_file(VM* vm, value, value) {
  if (argn(vm) < 1 || !is_string(*vm->arg(3))) vm->throw_error(err_type_expected, *vm->arg(3), "String");
  value p = *vm->arg(3);
  tool::wstring path(tool::wchars(string_data(p), string_length(p)));
  std::string mode;
  if (argn(vm) > 1 && is_string(*vm->arg(4))) {
    value m = *vm->arg(4);
    mode = tool::string(tool::wchars(string_data(m), string_length(m))).c_str();
  }
  stream* s = vm->open_file_stream(path, mode.c_str());
  if (!s) return NULL_VALUE;
  return new_stream_object(vm, s);
}

value stream_open_socket(VM*, value, value) { return NULL_VALUE; }

value stream_open_string(VM* vm, value, value) {
  string_stream_sd* s;
  value init = argn(vm) > 0 ? *vm->arg(3) : UNDEFINED_VALUE;
  if (argn(vm) == 0 || is_int(init))
    s = new string_stream_sd(size_t(64));
  else if (is_string(init))
    s = new string_stream_sd(string_data(init), string_length(init));
  else
    return NULL_VALUE;
  s->set_limit(vm->object_limit());
  return new_stream_object(vm, s);
}

value get_is_input(VM* vm, value self, value) {
  stream* s = receiver(vm, self);
  return bool_value(s && s->is_input());
}

value get_is_output(VM* vm, value self, value) {
  stream* s = receiver(vm, self);
  return bool_value(s && s->is_output());
}

value get_encoding(VM* vm, value self, value) {
  stream* s = forwarded_stream(receiver(vm, self));
  if (!s) return UNDEFINED_VALUE;
  return symbol_of(s->get_encoder()->name());
}

void set_encoding(VM* vm, value self, value val, value) {
  stream* s = forwarded_stream(receiver(vm, self));
  std::u16string name = is_string(val) ? std::u16string(string_data(val), string_length(val))
                        : is_symbol(val) ? symbol_name(val)
                                         : std::u16string();
  encoder* codec = name == u"raw" ? encoder::raw() : name == u"utf-8" ? encoder::utf8() : nullptr;
  if (!codec) vm->throw_error(err_type_expected, val, "unsupported encoding");
  if (!s) return;
  s->set_encoder(codec);
  codec->attach(s);
}

value get_name(VM* vm, value self, value) {
  stream* s = receiver(vm, self);
  if (!s) return UNDEFINED_VALUE;
  const char16_t* n = s->name();
  return n ? vm->new_string(n, std::char_traits<char16_t>::length(n)) : vm->new_string(u"", 0);
}

native_method_def stream_methods[] = {
    VKS_METHOD("openFile", stream_open_file),
    VKS_METHOD("openSocket", stream_open_socket),
    VKS_METHOD("openString", stream_open_string),
    VKS_METHOD("close", stream_close),
    VKS_METHOD("print", stream_print),
    VKS_METHOD("println", stream_println),
    VKS_METHOD("$", stream_text),
    VKS_METHOD("$n", stream_text_line),
    VKS_METHOD("printf", stream_printf_method),
    VKS_METHOD("scanf", stream_scanf),
    VKS_METHOD("toString", stream_to_string),
    VKS_METHOD("getc", stream_getc),
    VKS_METHOD("putc", stream_putc),
    VKS_METHOD("readln", stream_readln),
    VKS_END_METHODS,
};

native_property_def stream_properties[] = {
    VKS_PROPERTY("isInput", get_is_input, nullptr),
    VKS_PROPERTY("isOutput", get_is_output, nullptr),
    VKS_PROPERTY("encoding", get_encoding, set_encoding),
    VKS_PROPERTY("name", get_name, nullptr),
    VKS_END_PROPERTIES,
};

// String.printf (the receiver ignored) and String.scanf over the receiver's characters.
value string_printf(VM* vm, value, value) {
  string_stream out;
  out.set_limit(vm->object_limit());
  stream_printf(&out, vm, 0);
  if (out.take_refusal()) vm->throw_error(err_memory);
  tool::wstring text = out.to_string();
  return vm->new_string(text.c_str(), text.length());
}

value string_scanf(VM* vm, value self, value) {
  if (!is_string(self)) vm->throw_error(err_type_expected, self, "String");
  // A copy: the String may move while the scanned values are allocated.
  std::u16string chars(string_data(self), string_length(self));
  string_i_stream in(chars.data(), chars.size());
  in.set_name(u"");
  return scan_stream(&in, vm, argn(vm) > 0 ? *vm->arg(3) : UNDEFINED_VALUE);
}

native_method_def string_format_methods[] = {
    VKS_METHOD("printf", string_printf),
    VKS_METHOD("scanf", string_scanf),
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
    bool ok = s && print_printed(vm, right, s);
    if (s) check_growth(vm, s);
    if (!ok) vm->throw_error(26, name_for_error(s));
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

// Stream objects are the native instances whose record has the stream operator hook.
bool is_stream_object(value v) {
  return has_tag(v, tag_object) && dispatch_of(v)->op == stream_operator &&
         dispatch_of(v)->finalize != nullptr;
}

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
  dispatch* d = define_owning_class(vm, "Stream", stream_methods, stream_properties, nullptr,
                                    stream_finalize);
  d->op = stream_operator;
  d->print = stream_print_slot;
  stream** slots[] = {&vm->std_in, &vm->std_out, &vm->std_err};
  const char* names[] = {"stdin", "stdout", "stderr"};
  for (int i = 0; i < 3; ++i) {
    value obj = new_stream_object(vm, new indirect_stream(slots[i]));
    vm->set_prop(vm->global_namespace(), symbol_of(names[i]), obj);
  }
  vm->add_methods(&vm->string_class, string_format_methods);
}

}  // namespace vks
