// tool::async::websocket_connection: the client side of RFC 6455 over a stream connection (TLS
// for "wss"). It sends the opening handshake, checks the answer's accept value, reassembles
// fragmented messages (control frames between fragments leave them intact) and masks every
// frame it sends with a key from the strong random source.
#pragma once

#include "tool/array.h"
#include "tool/async/pipe_connection.h"
#include "tool/slice.h"
#include "tool/string.h"
#include "tool/url.h"

namespace tool::async {

class websocket_connection : public pipe_connection {
 public:
  enum : int32_t { continuation = 0, text = 1, binary = 2, close_frame = 8, ping = 9, pong = 10 };

  explicit websocket_connection(dispatch* d) : pipe_connection(d) {}

  // Frames one message (FIN set, masked when the mask flag is) and hands it to the stream;
  // false when the connection is not active.
  bool send_frame(bytes payload, int32_t opcode);

  virtual void on_open() = 0;
  virtual void on_text(wchars message) = 0;
  virtual void on_binary(bytes message) = 0;
  virtual void on_close() = 0;
  virtual void on_error_text(wchars message) = 0;

  // Sends the opening handshake.
  void on_connected() override;
  // Before the handshake is accepted: the answer; then frames.
  void on_data(bytes data) override;
  void on_written() override;
  void on_closed() override { on_close(); }
  void on_error(int uv_error) override;

  url target;       // the connection's URL, with its port filled in
  bool mask = true;  // mask outgoing frames

  bool is_handshake_done() const { return opened; }
  const string& handshake_key() const { return key; }
  // The accept value a server must answer to a key.
  static string accept_for(chars key);

 private:
  void read_answer(bytes data);
  void read_frames();
  // One whole message or control frame; false once the connection is failing.
  bool deliver(int32_t opcode, bytes payload);
  void fail_text(const char* text);
  // Closing or closed: nothing more is read.
  bool ending() const { return current_state() == closing || current_state() == closed; }

  int32_t current_opcode = 0;
  array<byte> message;
  array<byte> frames;
  array<byte> output;
  bool sending = false;
  bool opened = false;
  string key;
};

// Connects a WebSocket to a "ws" or "wss" URL: TLS for "wss"; a URL without a port gets 443 for
// "wss", else 80, so the Host header always names the port. False (after on_error) when it fails.
bool connect_websocket(websocket_connection& c, chars url_text);

}  // namespace tool::async
