// DataSocket: listening and connecting on named pipes, whole values as value images both ways,
// its events, and the class with its own members (listen, connect, send, close).
#include "vks/system/data_socket.h"

#include "tool/async/dispatch.h"
#include "tool/codepage.h"
#include "tool/handle.h"
#include "vks/image/image_reader.h"
#include "vks/image/image_writer.h"
#include "vks/runtime/dispatch.h"
#include "vks/runtime/get_args.h"
#include "vks/runtime/roots.h"
#include "vks/runtime/stream.h"
#include "vks/runtime/symbols.h"
#include "vks/runtime/vm.h"
#include "vks/system/socket_support.h"

namespace vks {

// ---- Events

void data_connection::on_open() {
  deliver_guarded(machine, [&] { fire(u"connect"); });
}

void data_connection::on_message(tool::bytes message) {
  if (!attached()) return;
  VM* vm = machine;
  tool::handle<data_connection> hold(this);
  deliver_guarded(vm, [&] {
    value v = UNDEFINED_VALUE, error = UNDEFINED_VALUE;
    protector_t keep(vm, v, error);
    try {
      binary_i_stream in(tool::array<uint8_t>(message), false);
      in.set_name(u"message");
      if (!read_value_image(vm, &in, &v, false)) vm->throw_error(22, u"message");
    } catch (const script_exception& e) {
      if (e.code == err_exit) throw;
      error = vm->accumulator;
      vm->std_err->print_value(vm, error);
      vm->std_err->put_str("\n");
      fire(u"error", error);
      return;
    }
    fire(u"data", v);
  });
}

void data_connection::on_drained() {
  deliver_guarded(machine, [&] { fire(u"send"); });
}

void data_connection::on_failure(int uv_error) {
  deliver_guarded(machine, [&] {
    if (attached()) fire(u"error", status_symbol(uv_error));
  });
}

void data_connection::on_close() {
  tool::handle<data_connection> hold(this);
  deliver_guarded(machine, [&] { fire(u"close"); });
  detach();
}

bool data_connection::type_name_is(tool::chars name) const {
  return name == tool::chars("data_connection.vks") || name == tool::chars("data_connection.tool") ||
         async_native::type_name_is(name);
}

data_listener::data_listener(tool::async::dispatch* d, VM* vm, value handler) : data_connection(d) {
  pair_listener(this, vm, handler);
}

void data_listener::on_incoming() { offer_incoming<data_connection>(this); }

// ---- Members

namespace {

tool::string pipe_name(const char16_t* name, int32_t length) {
  return tool::wide_to_ansi(tool::wchars(name, size_t(length)));
}

value data_listen(VM* vm, value, value) {
  value handler = 0;
  const char16_t* name = nullptr;
  int32_t length = 0, unused = 0;
  get_args(vm, "**V=S#|i", &handler, &function_dispatch, &name, &length, &unused);
  // Taken before anything is allocated: a collection moves the argument's characters.
  tool::string pipe = pipe_name(name, length);
  tool::handle<data_listener> l = new data_listener(tool::async::dispatch::current(true), vm, handler);
  value obj = l->script_object;
  protector_t keep(vm, obj);
  if (!l->listen_pipe(pipe.view())) return UNDEFINED_VALUE;
  return obj;
}

value data_connect(VM* vm, value, value) {
  const char16_t* name = nullptr;
  int32_t length = 0, unused = 0;
  get_args(vm, "**S#|i", &name, &length, &unused);
  tool::string pipe = pipe_name(name, length);
  tool::handle<data_connection> c = new data_connection(tool::async::dispatch::current(true));
  // A failure to start is reported later, as "error" and "close" on the object returned.
  value obj = c->pair(vm);
  protector_t keep(vm, obj);
  start_pipe_connect(c, pipe);
  return obj;
}

value data_send(VM* vm, value self, value) {
  data_connection* c = attached_socket<data_connection>(vm, self);
  value what = UNDEFINED_VALUE;
  get_args(vm, "**V", &what);
  binary_o_stream out;
  if (!write_value_image(vm, what, &out)) vm->throw_error(err_type_expected, what, "value an image can carry");
  tool::handle<data_connection> hold(c);
  c->send_message(tool::bytes(out.bytes().head(), out.bytes().size()));
  return self;
}

native_method_def data_methods[] = {
    VKS_METHOD("listen", data_listen),
    VKS_METHOD("connect", data_connect),
    VKS_METHOD("send", data_send),
    VKS_END_METHODS,
};

}  // namespace

dispatch* data_connection::make_class(VM* vm) {
  return async_object<data_connection, VM, 1>::make_class(vm, data_methods, nullptr);
}

}  // namespace vks
