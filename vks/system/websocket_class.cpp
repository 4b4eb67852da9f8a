// WebSocket: connecting to a ws or wss URL within a timeout, frames queued until the handshake,
// its events, and the class with its own members (connect, send, close).
#include "vks/system/websocket_class.h"

#include "tool/async/dispatch.h"
#include "tool/handle.h"
#include "tool/utf8.h"
#include "vks/runtime/dispatch.h"
#include "vks/runtime/get_args.h"
#include "vks/runtime/roots.h"
#include "vks/runtime/vm.h"
#include "vks/system/socket_support.h"
#include "vks/system/system_functions.h"

namespace vks {

namespace {

constexpr int32_t default_timeout_ms = 10000;

}  // namespace

// The timer lives apart from its connection: its handle closes on the loop, after the
// connection may be gone, and frees itself then.
struct ws_connection::connect_timer {
  uv_timer_t handle{};
  ws_connection* owner = nullptr;
};

void ws_connection::limit_connect(int32_t ms) {
  stop_timer();
  if (!loop()) return;
  timer = new connect_timer();
  timer->owner = this;
  uv_timer_init(loop(), &timer->handle);
  uv_update_time(loop());  // the loop's clock may be stale while scripts run: counted from now
  timer->handle.data = timer;
  uv_timer_start(&timer->handle, on_timeout, uint64_t(ms < 0 ? 0 : ms), 0);
}

void ws_connection::stop_timer() {
  if (!timer) return;
  timer->owner = nullptr;
  uv_timer_stop(&timer->handle);
  uv_close(reinterpret_cast<uv_handle_t*>(&timer->handle),
           [](uv_handle_t* h) { delete static_cast<connect_timer*>(h->data); });
  timer = nullptr;
}

void ws_connection::on_timeout(uv_timer_t* t) {
  ws_connection* self = static_cast<connect_timer*>(t->data)->owner;
  if (!self) return;
  tool::handle<ws_connection> hold(self);
  self->stop_timer();
  // Resolving counts as connecting here: the limit covers the whole way to "connect".
  if (self->is_handshake_done() || self->current_state() == idle || self->current_state() >= closing) return;
  self->on_error(UV_ETIMEDOUT);
  self->close_connection();
}

void ws_connection::send_or_queue(tool::array<uint8_t> payload, int32_t opcode) {
  if (is_handshake_done()) {
    send_frame(payload.as_slice(), opcode);
    return;
  }
  queued_frame f;
  f.payload = std::move(payload);
  f.opcode = opcode;
  waiting.push(std::move(f));
}

// ---- Events

void ws_connection::on_open() {
  tool::handle<ws_connection> hold(this);
  stop_timer();
  // What was sent before the handshake goes first, in order.
  tool::array<queued_frame> frames = std::move(waiting);
  waiting = tool::array<queued_frame>();
  for (queued_frame& f : frames) send_frame(f.payload.as_slice(), f.opcode);
  deliver_guarded(machine, [&] { fire(u"connect"); });
}

void ws_connection::on_text(tool::wchars message) {
  deliver_guarded(machine, [&] {
    if (attached()) fire(u"text", machine->new_string(message));
  });
}

void ws_connection::on_binary(tool::bytes message) {
  deliver_guarded(machine, [&] {
    if (attached()) fire(u"binary", machine->new_bytes(message.start, message.length));
  });
}

void ws_connection::on_error_text(tool::wchars message) {
  deliver_guarded(machine, [&] {
    if (attached()) fire(u"error", machine->new_string(message));
  });
}

void ws_connection::on_close() {
  tool::handle<ws_connection> hold(this);
  stop_timer();
  waiting.clear();
  deliver_guarded(machine, [&] { fire(u"close"); });
  detach();
}

bool ws_connection::type_name_is(tool::chars name) const {
  return name == tool::chars("ws_connection.vks") || name == tool::chars("websocket_connection.tool") ||
         async_native::type_name_is(name);
}

// ---- Members

namespace {

value ws_connect(VM* vm, value, value) {
  require_feature(vm, feature_socket_io, gate_socket_io);
  const char16_t* url = nullptr;
  int32_t length = 0, timeout = default_timeout_ms;
  get_args(vm, "**S#|T", &url, &length, &timeout);
  tool::handle<ws_connection> c = new ws_connection(tool::async::dispatch::current(true));
  // The rule picks TLS for wss in any case (the parser lowers the scheme) and the default port.
  tool::string text = tool::to_utf8(tool::wchars(url, size_t(length)));
  if (!tool::async::connect_websocket(*c, text.view())) return NULL_VALUE;
  c->limit_connect(timeout);
  return c->pair(vm);
}

value ws_send(VM* vm, value self, value) {
  ws_connection* c = attached_socket<ws_connection>(vm, self);
  value what = UNDEFINED_VALUE;
  get_args(vm, "**V", &what);
  bool text = false;
  // A lone surrogate has no UTF-8 form: it goes as U+FFFD, so the peer gets valid text.
  tool::array<uint8_t> payload = bytes_to_send(vm, what, "String or Bytes", lone_surrogates::replaced, &text);
  tool::handle<ws_connection> hold(c);
  c->send_or_queue(std::move(payload), text ? ws_connection::text : ws_connection::binary);
  return self;
}

native_method_def ws_methods[] = {
    VKS_METHOD("connect", ws_connect),
    VKS_METHOD("send", ws_send),
    VKS_END_METHODS,
};

}  // namespace

dispatch* ws_connection::make_class(VM* vm) {
  return async_object<ws_connection, VM, 1>::make_class(vm, ws_methods, nullptr);
}

}  // namespace vks
