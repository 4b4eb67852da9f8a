// Process: starting a child with piped streams, its events, sending, terminating, and the class
// with its own members (exec, send, terminate, running, status).
#include "vks/system/process_class.h"

#include "tool/async/dispatch.h"
#include "tool/handle.h"
#include "vks/runtime/dispatch.h"
#include "vks/runtime/errors.h"
#include "vks/runtime/get_args.h"
#include "vks/runtime/layouts.h"
#include "vks/runtime/roots.h"
#include "vks/runtime/symbols.h"
#include "vks/runtime/vm.h"
#include "vks/system/system_functions.h"

namespace vks {

namespace {

constexpr const char* inactive_process = "inactive process";

}  // namespace

// ---- Events

void process::fire_text(const char16_t* event, tool::wchars text) {
  deliver_guarded(machine, [&] {
    if (attached()) fire(tool::wchars(event), machine->new_string(text));
  });
}

void process::on_output(tool::wchars text) { fire_text(u"stdout", text); }
void process::on_error_output(tool::wchars text) { fire_text(u"stderr", text); }

void process::on_input_written(int status) {
  deliver_guarded(machine, [&] { fire(u"stdin", int_value(status)); });
}

void process::on_exit(int status) {
  tool::handle<process> hold(this);
  deliver_guarded(machine, [&] {
    fire(u"terminate", int_value(status));
    resolve(tool::value(int32_t(status)), status >= 0);
  });
  detach();
}

// ---- Members

namespace {

// The process of `this` while attached; error 31 "inactive process" once detached.
process* running_process(VM* vm, value self) {
  process* p = process::native_of(vm, self);
  if (!p) vm->throw_error(err_text, inactive_process);
  return p;
}

value process_exec(VM* vm, value, value) {
  require_feature(vm, feature_file_io, gate_file_io);
  const char16_t* program = nullptr;
  int32_t length = 0;
  value list = UNDEFINED_VALUE, mode = UNDEFINED_VALUE;
  get_args(vm, "**S#|V=|V=", &program, &length, &list, &array_dispatch, &mode, &symbol_dispatch);
  tool::array<tool::wstring> arguments;
  if (list != UNDEFINED_VALUE) {
    for (uint32_t i = 0; i < array_length(list); ++i) {
      value item = vector_item(word_at(list, aw_items), i);
      if (!is_string(item)) vm->throw_error(err_type_expected, item, "string only");
      arguments.push(tool::wstring(tool::wchars(string_data(item), string_length(item))));
    }
  }
  bool detached = mode == symbol_of("detached");
  tool::handle<process> p = new process(tool::async::dispatch::current(true));
  if (!p->exec(tool::wchars(program, size_t(length)), arguments, detached)) return NULL_VALUE;
  return p->pair(vm);
}

// The text of a value to send: a string's characters, a symbol's name, else nothing.
tool::wstring text_to_send(value v) {
  if (is_string(v)) return tool::wstring(tool::wchars(string_data(v), string_length(v)));
  if (is_symbol(v)) {
    std::u16string name = symbol_name(v);
    return tool::wstring(tool::wchars(name.data(), name.size()));
  }
  return tool::wstring();
}

value process_send(VM* vm, value self, value) {
  process* p = running_process(vm, self);
  value what = UNDEFINED_VALUE;
  get_args(vm, "**V", &what);
  if (p->sending()) vm->throw_error(err_text, "previous send is pending");
  tool::wstring text = text_to_send(what);
  if (text.is_empty() || !p->send(text.view())) vm->throw_error(err_text, "send failure");
  return self;
}

value process_terminate(VM* vm, value self, value) {
  running_process(vm, self)->terminate();
  return self;
}

value process_running(VM* vm, value self, value) { return bool_value(process::native_of(vm, self) != nullptr); }

value process_status(VM* vm, value self, value) {
  process* p = process::native_of(vm, self);
  return p ? int_value(p->exit_status()) : UNDEFINED_VALUE;
}

native_method_def process_methods[] = {
    VKS_METHOD("exec", process_exec),
    VKS_METHOD("send", process_send),
    VKS_METHOD("terminate", process_terminate),
    VKS_END_METHODS,
};

native_property_def process_properties[] = {
    VKS_PROPERTY("running", process_running, nullptr),
    VKS_PROPERTY("status", process_status, nullptr),
    VKS_END_PROPERTIES,
};

}  // namespace

dispatch* process::make_class(VM* vm) {
  return thenable_async_object<process, VM, 1>::make_class(vm, process_methods, process_properties);
}

}  // namespace vks
