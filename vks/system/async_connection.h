// vks::async_connection: the shared native side of the connection classes (Socket, DataSocket,
// WebSocket). A connection entity of the dispatcher that offers close_connection() and active()
// gets the asynchronous object protocol's close, activity and finalizer step from it, and its
// interface lookup from the protocol.
#pragma once

#include "tool/async/dispatch.h"
#include "vks/system/async_object.h"

namespace vks {

class VM;

template <typename Connection, typename T>
class async_connection : public Connection, public async_object<T, VM, 1> {
 public:
  explicit async_connection(tool::async::dispatch* d) : Connection(d) {}

  // `close` and the finalizer both close the connection; it is active while the entity says so.
  void close_action() override { this->close_connection(); }
  bool is_active() override { return this->active(); }
  void closing_step() override { this->close_connection(); }
  void* interface_of(const void* tag) override { return async_native::interface_of(tag); }
};

}  // namespace vks
