// vks::ws_connection: the native side of a script WebSocket, an RFC 6455 client for ws and wss
// URLs. Frames sent before the handshake wait for it; a connect that does not open within its
// timeout fails with "connection timed out".
#pragma once

#include <uv.h>

#include "tool/array.h"
#include "tool/async/websocket_connection.h"
#include "vks/system/async_connection.h"

namespace vks {

class VM;

class ws_connection : public async_connection<tool::async::websocket_connection, ws_connection> {
 public:
  static constexpr const char* class_name = "WebSocket";
  explicit ws_connection(tool::async::dispatch* d) : async_connection(d) {}
  ~ws_connection() override { stop_timer(); }

  // Starts the timer that fails a connect still not open after `ms` milliseconds.
  void limit_connect(int32_t ms);
  // Sends one frame now, or after the handshake while it is under way.
  void send_or_queue(tool::array<uint8_t> payload, int32_t opcode);

  void on_open() override;
  void on_text(tool::wchars message) override;
  void on_binary(tool::bytes message) override;
  void on_close() override;
  void on_error_text(tool::wchars message) override;

  bool type_name_is(tool::chars name) const override;

  static dispatch* make_class(VM* vm);

 private:
  struct connect_timer;
  struct queued_frame {
    tool::array<uint8_t> payload;
    int32_t opcode = 0;
  };
  static void on_timeout(uv_timer_t* t);
  void stop_timer();

  connect_timer* timer = nullptr;
  tool::array<queued_frame> waiting;
};

}  // namespace vks
