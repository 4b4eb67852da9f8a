// tool::async::pipe_connection: the one stream connection (a named pipe, TCP, or TLS over TCP) of
// a thread's dispatcher. Everything it sees arrives through its virtual notifications on that
// thread; bytes are delivered once and in order, and sends made during a write are queued.
#pragma once

#include <uv.h>

#include <cstdint>
#include <memory>

#include "tool/array.h"
#include "tool/async/entity.h"
#include "tool/slice.h"
#include "tool/string.h"

namespace tool::async {

class tls_stream;

class pipe_connection : public entity {
 public:
  enum : int32_t { idle = 0, resolving = 1, listening = 2, connecting = 3, connected = 4, closing = 5, closed = 6 };
  enum : uint8_t { named_pipe = 0, tcp = 1, tls_tcp = 2 };

  explicit pipe_connection(dispatch* d);
  ~pipe_connection() override;

  // A false answer from these means on_error has been called and the connection is closing.
  bool connect_pipe(chars name);
  bool listen_pipe(chars name);
  bool connect(chars host, int port, bool tls);
  bool listen(chars host, int port, bool tls);
  // On a listening connection: takes the waiting client into `c`, which is then connected.
  bool accept(pipe_connection* c);
  // Hands bytes to the stream: answers their count, or 0 when not connected or the write failed.
  size_t send(bytes data);
  // Writes `output`; answers its size, or 0 after a write error.
  size_t flush();

  virtual bool is_open() { return state == listening || state == connected; }
  virtual bool is_linked() { return state == connecting || state == connected; }
  // Starts closing: 0 when idle or already closing, 1 when already closed, else the result of
  // cancelling the pending request (0 when there is none).
  virtual int close_connection();

  virtual void on_connected() {}
  virtual void on_data(bytes /*data*/) {}
  virtual void on_written() {}
  virtual void on_closed() {}
  virtual void on_incoming() {}
  virtual void on_error(int /*uv_error*/) {}

  void close() override { close_connection(); }
  bool active() override { return state == listening || state == connecting || state == connected; }
  bool finished() override { return (state == idle || state == closed) && !resolve_pending; }

  int32_t current_state() const { return state; }
  uint8_t current_kind() const { return kind; }
  // Buffers waiting behind the write under way.
  size_t queued() const { return queue.size(); }
  bool writing() const { return !output.is_empty(); }
  // The local port of a TCP connection or listener (0 when it has none).
  int local_port() const;
  // The file a named pipe of this name lives at, or an empty string with *error set.
  static string pipe_path(chars name, int* error);

 protected:
  // Reports the error and closes; answers false for the callers' convenience.
  bool fail(int uv_error);

 private:
  static void on_resolved(uv_getaddrinfo_t* r, int status, struct addrinfo* res);
  static void on_connect(uv_connect_t* r, int status);
  static void on_listen(uv_stream_t* s, int status);
  static void on_alloc(uv_handle_t* h, size_t suggested, uv_buf_t* buf);
  static void on_read(uv_stream_t* s, ssize_t n, const uv_buf_t* buf);
  static void on_write(uv_write_t* w, int status);
  static void on_handle_closed(uv_handle_t* h);

  struct raw_write;
  static void on_raw_written(uv_write_t* w, int status);

  void init_handle(uint8_t k);
  // TLS: ciphertext the session produced goes out in order (what uv_try_write leaves, by uv_write).
  bool write_ciphertext();
  void tls_read(bytes ciphertext);
  bool reading_state() const { return state == connected || (kind == tls_tcp && state == connecting); }
  void start_reading();
  uv_stream_t* stream_handle() { return reinterpret_cast<uv_stream_t*>(&h); }

  int32_t state = idle;
  uint8_t kind = named_pipe;
  union {
    uv_pipe_t pipe;
    uv_tcp_t tcp;
  } h{};
  bool handle_open = false;
  bool resolve_pending = false;
  bool listen_after_resolve = false;
  uv_getaddrinfo_t resolve_request{};
  uv_connect_t connect_request{};
  uv_write_t write_request{};
  array<byte> output;
  array<byte> input;
  array<array<byte>> queue;
  array<byte> cipher;  // the ciphertext of the current write, held until it completes
  std::unique_ptr<tls_stream> tls;
  string listening_path;  // the socket file a pipe listener removes when it closes
};

}  // namespace tool::async
