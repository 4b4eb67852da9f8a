// vks::data_connection and vks::data_listener: the native sides of a script DataSocket, whole
// script values as value images over a named pipe of this user, and the listener that hands each
// incoming connection to its "accept" observers as a new DataSocket.
#pragma once

#include "tool/async/data_connection.h"
#include "vks/system/async_connection.h"

namespace vks {

class VM;

class data_connection : public async_connection<tool::async::data_connection, data_connection> {
 public:
  static constexpr const char* class_name = "DataSocket";
  explicit data_connection(tool::async::dispatch* d) : async_connection(d) {}

  void on_open() override;
  // Decodes one value image (code refused) and fires "data"; a message that does not decode
  // prints its error and fires "error" with it, the connection staying open.
  void on_message(tool::bytes message) override;
  void on_drained() override;
  void on_close() override;
  void on_failure(int uv_error) override;

  bool type_name_is(tool::chars name) const override;

  static dispatch* make_class(VM* vm);
};

class data_listener : public data_connection {
 public:
  // Pairs itself with a new DataSocket and adds the handler as its "accept" observer.
  data_listener(tool::async::dispatch* d, VM* vm, value handler);
  // Fires "accept" with a new DataSocket; the connection is taken into it only when an observer
  // answered true, else it is turned away so that later clients are still heard.
  void on_incoming() override;
};

}  // namespace vks
