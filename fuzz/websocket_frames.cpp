// Fuzzes the WebSocket reader: the input is cut at "@@" into reads fed to a connection whose
// handshake was accepted, or, when the first byte is odd, to the handshake-answer reader first.
// Delivered messages never exceed the message limit, and nothing crashes or leaks.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "tool/async/message_limit.h"
#include "tool/async/websocket_connection.h"
#include "tool/handle.h"

namespace {

constexpr uint64_t limit = 1 << 16;

void check(bool ok) {
  if (!ok) std::abort();
}

struct recorder : tool::async::websocket_connection {
  recorder() : websocket_connection(nullptr) {}
  void on_open() override {}
  void on_text(tool::wchars m) override { check(m.length <= limit); }
  void on_binary(tool::bytes m) override { check(m.length <= limit); }
  void on_close() override {}
  void on_error_text(tool::wchars m) override { check(m.length > 0); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tool::async::set_message_limit(limit);
  tool::handle<recorder> c = new recorder();
  c->on_connected();  // makes the key; nothing is connected, so nothing is sent
  std::string in(reinterpret_cast<const char*>(data), size);
  if (in.empty() || !(uint8_t(in[0]) & 1)) {
    std::string key(c->handshake_key().c_str());
    tool::string accept = tool::async::websocket_connection::accept_for(tool::chars(key.data(), key.size()));
    std::string answer = "HTTP/1.1 101 Switching Protocols\r\nSec-WebSocket-Accept: " + std::string(accept.c_str()) + "\r\n\r\n";
    c->on_data(tool::bytes(reinterpret_cast<const tool::byte*>(answer.data()), answer.size()));
    check(c->is_handshake_done());
  }
  if (!in.empty()) in.erase(0, 1);
  size_t at = 0;
  while (at <= in.size()) {
    size_t cut = in.find("@@", at);
    if (cut == std::string::npos) cut = in.size();
    c->on_data(tool::bytes(reinterpret_cast<const tool::byte*>(in.data()) + at, cut - at));
    at = cut + 2;
  }
  return 0;
}
