// vks::connection and vks::listener: the native sides of a script Socket, a stream of text and
// bytes over a named pipe, TCP or TLS, and the listener that hands each incoming connection to
// its "accept" observers as a new Socket.
#pragma once

#include "tool/async/pipe_connection.h"
#include "tool/codepage.h"
#include "vks/system/async_connection.h"

namespace vks {

class VM;

class connection : public async_connection<tool::async::pipe_connection, connection> {
 public:
  static constexpr const char* class_name = "Socket";
  explicit connection(tool::async::dispatch* d) : async_connection(d) {}

  void on_connected() override;
  // The text of what arrived: a UTF-8 sequence cut by the read is completed by the next one.
  void on_data(tool::bytes data) override;
  void on_written() override;
  // What is left of a cut sequence arrives as U+FFFD, then "close".
  void on_closed() override;
  void on_error(int uv_error) override;

  bool type_name_is(tool::chars name) const override;

  static dispatch* make_class(VM* vm);

 private:
  void fire_text(const tool::wstring& text);
  tool::codepage_piece_decoder decoder;
};

class listener : public connection {
 public:
  // Pairs itself with a new Socket and adds the handler as its "accept" observer.
  listener(tool::async::dispatch* d, VM* vm, value handler);
  void on_incoming() override;
};

}  // namespace vks
