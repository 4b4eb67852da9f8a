// Socket: the transport chosen per object (a named pipe without a port, TCP with one, TLS over
// TCP with the flag as well), its events, and the class with its own members (listen, connect,
// send, close).
#include "vks/system/socket_class.h"

#include "tool/async/dispatch.h"
#include "tool/handle.h"
#include "vks/runtime/dispatch.h"
#include "vks/runtime/get_args.h"
#include "vks/runtime/roots.h"
#include "vks/runtime/vm.h"
#include "vks/system/socket_support.h"
#include "vks/system/system_functions.h"

namespace vks {

// ---- Events

void connection::on_connected() {
  deliver_guarded(machine, [&] { fire(u"connect"); });
}

void connection::fire_text(const tool::wstring& text) {
  if (text.is_empty() || !attached()) return;
  tool::handle<connection> hold(this);
  deliver_guarded(machine, [&] {
    if (attached()) fire(u"data", machine->new_string(text.view()));
  });
}

void connection::on_data(tool::bytes data) {
  if (attached()) fire_text(decoder.decode(data));
}

void connection::on_written() {
  deliver_guarded(machine, [&] { fire(u"send"); });
}

void connection::on_error(int uv_error) {
  deliver_guarded(machine, [&] {
    if (attached()) fire(u"error", status_symbol(uv_error));
  });
}

void connection::on_closed() {
  tool::handle<connection> hold(this);
  fire_text(decoder.finish());
  deliver_guarded(machine, [&] { fire(u"close"); });
  detach();
}

bool connection::type_name_is(tool::chars name) const {
  return name == tool::chars("connection.vks") || async_native::type_name_is(name);
}

listener::listener(tool::async::dispatch* d, VM* vm, value handler) : connection(d) {
  pair_listener(this, vm, handler);
}

void listener::on_incoming() { offer_incoming<connection>(this); }

// ---- Members

namespace {

value socket_listen(VM* vm, value, value) {
  value handler = 0;
  const char16_t* name = nullptr;
  int32_t length = 0, port = 0;
  uint8_t tls = 0;
  get_args(vm, "**mS#|i|b", &handler, &name, &length, &port, &tls);
  // Taken before anything is allocated: a collection moves the argument's characters.
  tool::string host = tool::wide_to_ansi(tool::wchars(name, size_t(length)));
  tool::handle<listener> l = new listener(tool::async::dispatch::current(true), vm, handler);
  value obj = l->script_object;
  protector_t keep(vm, obj);
  // The listener made before the gate is left to the collector when the gate refuses.
  if (port) require_feature(vm, feature_socket_io, gate_socket_io);
  bool started = port ? l->listen(host.view(), port, tls != 0) : l->listen_pipe(host.view());
  return started ? obj : UNDEFINED_VALUE;
}

value socket_connect(VM* vm, value, value) {
  const char16_t* name = nullptr;
  int32_t length = 0, port = 0;
  uint8_t tls = 0;
  get_args(vm, "**S#|i|b", &name, &length, &port, &tls);
  if (port) require_feature(vm, feature_socket_io, gate_socket_io);
  tool::handle<connection> c = new connection(tool::async::dispatch::current(true));
  tool::string host = tool::wide_to_ansi(tool::wchars(name, size_t(length)));
  if (!port) {
    // A pipe connect reports every failure later, on the object returned.
    value obj = c->pair(vm);
    protector_t keep(vm, obj);
    start_pipe_connect(c, host);
    return obj;
  }
  if (!c->connect(host.view(), port, tls != 0)) return NULL_VALUE;
  return c->pair(vm);
}

value socket_send(VM* vm, value self, value) {
  connection* c = attached_socket<connection>(vm, self);
  value what = UNDEFINED_VALUE;
  get_args(vm, "**V", &what);
  bool text = false;
  tool::array<uint8_t> out = bytes_to_send(vm, what, "string or bytes", lone_surrogates::kept, &text);
  tool::handle<connection> hold(c);
  c->send(out.as_slice());
  return self;
}

native_method_def socket_methods[] = {
    VKS_METHOD("listen", socket_listen),
    VKS_METHOD("connect", socket_connect),
    VKS_METHOD("send", socket_send),
    VKS_END_METHODS,
};

}  // namespace

dispatch* connection::make_class(VM* vm) {
  return async_object<connection, VM, 1>::make_class(vm, socket_methods, nullptr);
}

}  // namespace vks
