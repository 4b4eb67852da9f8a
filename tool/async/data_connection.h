// tool::async::data_connection: whole messages over a stream connection, each framed as a 32-bit
// big-endian length and that many bytes. A frame announcing more than the message limit fails
// the connection (UV_EMSGSIZE) before anything is allocated for it.
#pragma once

#include "tool/array.h"
#include "tool/async/pipe_connection.h"

namespace tool::async {

class data_connection : public pipe_connection {
 public:
  explicit data_connection(dispatch* d) : pipe_connection(d) {}

  // Frames and sends one message; false when it was not taken (not connected, a write error,
  // or over 4 GiB - 1, which a frame cannot announce).
  bool send_message(bytes message);

  virtual void on_open() = 0;
  virtual void on_message(bytes message) = 0;
  // Everything handed to the connection has been written.
  virtual void on_drained() = 0;
  virtual void on_close() = 0;
  virtual void on_failure(int uv_error) = 0;

  void on_connected() override { on_open(); }
  // The frame reader: bytes may cut frames anywhere.
  void on_data(bytes data) override;
  void on_written() override;
  void on_closed() override { on_close(); }
  void on_error(int uv_error) override { on_failure(uv_error); }

 private:
  array<byte> inbox;
  array<byte> outbox;
  bool inbox_partial = false;
  bool outbox_pending = false;
  bool sent_whole = false;
};

}  // namespace tool::async
