// Fuzzes what peers send to script sockets: after a mode byte the input is cut at "@@" into
// reads, fed to the accepted side of a connected DataSocket pair and then to a WebSocket whose
// handshake was answered. Script observers send back, close and collect as the mode byte says.
// Messages past the (small) limit fail the connection; a crash, a leak, a hang or undefined
// behaviour is a finding.
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "tool/async/dispatch.h"
#include "tool/async/message_limit.h"
#include "tool/async/pipe_connection.h"
#include "tool/handle.h"
#include "vks/compiler/script_compiler.h"
#include "vks/globals/globals.h"
#include "vks/interp/interpreter.h"
#include "vks/runtime/errors.h"
#include "vks/runtime/layouts.h"
#include "vks/runtime/object.h"
#include "vks/runtime/roots.h"
#include "vks/runtime/stream.h"
#include "vks/runtime/symbols.h"
#include "vks/runtime/vm.h"
#include "vks/system/data_socket.h"
#include "vks/system/system_namespace.h"
#include "vks/system/websocket_class.h"

namespace {

constexpr uint64_t limit = 1 << 16;

// Observers that answer each event as the mode's bits say, and the two connections.
constexpr char prelude[] =
    "var mode = 0, n = 0, accepted = null, client = null, listener = null, ws = null, ready = 0;\n"
    "function watch(s, kind) {\n"
    "  s.on(kind, function(v) {\n"
    "    ++n;\n"
    "    if (mode & 1) this.send(v);\n"
    "    if ((mode & 2) && n % 2) gc();\n"
    "    if ((mode & 4) && n % 3 == 0) this.close();\n"
    "  }).on('error', function(e) { if (mode & 8) this.close(); })\n"
    "    .on('close', function() { if (mode & 16) gc(); });\n"
    "}\n"
    "function pair(name) {\n"
    "  listener = Net.DataSocket.listen(function(s) { accepted = s; watch(s, 'data'); ++ready; return true; }, name);\n"
    "  client = Net.DataSocket.connect(name).on('connect', function() { ++ready; });\n"
    "}\n"
    "function websocket(url) { ws = Net.WebSocket.connect(url); watch(ws, 'text'); watch(ws, 'binary'); }\n"
    "function end() {\n"
    "  for (var s in [listener, client, accepted, ws]) if (s && s.active) s.close();\n"
    "  listener = client = accepted = ws = null;\n"
    "}\n";

// The server side of the WebSocket: a listener that takes the client in and ignores it.
struct tcp_listener : tool::async::pipe_connection {
  explicit tcp_listener(tool::async::dispatch* d) : pipe_connection(d) {}
  void on_incoming() override {
    peer = new tool::async::pipe_connection(tool::async::dispatch::current(true));
    accept(peer);
  }
  tool::handle<tool::async::pipe_connection> peer;
};

void run(vks::VM* vm, const std::string& source) {
  tool::wstring text(tool::string(source.c_str()).view());
  vks::string_i_stream in(text.c_str(), text.length());
  try {
    vks::CsScope scope(vm, vm->global_namespace());
    vks::load_stream(&scope, &in, nullptr);
  } catch (const vks::script_exception&) {
  }
}

vks::value global(vks::VM* vm, const char* name) {
  vks::value rec = vks::find_property(vm, vm->global_namespace(), vks::symbol_of(name));
  return rec ? vks::vector_item(rec, vks::pt_value) : vks::UNDEFINED_VALUE;
}

template <typename T>
T* native_of(vks::value v) {
  if (!vks::is_object(v) || !vks::native_pointer(v)) return nullptr;
  return static_cast<T*>(reinterpret_cast<vks::async_native*>(vks::native_pointer(v)));
}

template <typename C>
void pump_until(C cond) {
  tool::async::dispatch* d = tool::async::dispatch::current(true);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!cond() && std::chrono::steady_clock::now() < deadline) {
    d->pump();
    d->wait(1);
  }
}

vks::VM* machine() {
  static vks::VM* vm = [] {
    vks::install_compiler();
    vks::install_system();
    vks::set_default_features(vks::feature_socket_io);
    auto* m = new vks::VM;
    vks::set_default_features(0);
    static vks::string_stream sink;
    m->std_out = m->std_err = &sink;
    m->set_heap_limit(64u << 20);
    vks::install_interpreter(m);
    vks::install_globals(m);
    run(m, prelude);
    return m;
  }();
  return vm;
}

// Feeds each read while the connection is still connected.
template <typename T>
void feed(T* c, const std::string& in) {
  if (!c) return;
  tool::handle<T> hold(c);
  size_t at = 0;
  while (at <= in.size() && c->current_state() == tool::async::pipe_connection::connected) {
    size_t cut = in.find("@@", at);
    if (cut == std::string::npos) cut = in.size();
    c->on_data(tool::bytes(reinterpret_cast<const tool::byte*>(in.data()) + at, cut - at));
    at = cut + 2;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tool::async::set_message_limit(limit);
  vks::VM* vm = machine();
  std::string in(reinterpret_cast<const char*>(data), size);
  int mode = in.empty() ? 0 : uint8_t(in[0]);
  if (!in.empty()) in.erase(0, 1);
  run(vm, "mode = " + std::to_string(mode) + "; n = 0; ready = 0; pair('fuzz-sockets-" + std::to_string(::getpid()) + "');");
  pump_until([&] { return global(vm, "ready") == vks::int_value(2); });
  feed(native_of<vks::data_connection>(global(vm, "accepted")), in);

  tool::handle<tcp_listener> server = new tcp_listener(tool::async::dispatch::current(true));
  server->listen(tool::chars("127.0.0.1"), 0, false);
  pump_until([&] { return server->current_state() != tool::async::pipe_connection::resolving; });
  if (int port = server->local_port()) {
    run(vm, "websocket('ws://127.0.0.1:" + std::to_string(port) + "/');");
    auto* ws = native_of<vks::ws_connection>(global(vm, "ws"));
    pump_until([&] { return !ws || ws->current_state() != tool::async::pipe_connection::resolving; });
    pump_until([&] { return !ws || ws->current_state() != tool::async::pipe_connection::connecting; });
    if (ws && ws->current_state() == tool::async::pipe_connection::connected) {
      tool::handle<vks::ws_connection> hold(ws);
      std::string key(ws->handshake_key().c_str());
      tool::string accept = tool::async::websocket_connection::accept_for(tool::chars(key.data(), key.size()));
      std::string answer = "HTTP/1.1 101 Switching Protocols\r\nSec-WebSocket-Accept: " + std::string(accept.c_str()) + "\r\n\r\n";
      ws->on_data(tool::bytes(reinterpret_cast<const tool::byte*>(answer.data()), answer.size()));
      feed(ws, in);
    }
  }
  run(vm, "end();");
  server->close_connection();
  if (server->peer) server->peer->close_connection();
  pump_until([&] { return !tool::async::dispatch::current(true)->pump(); });
  return 0;
}
