// A WebSocket server for tests (RFC 6455 server side over loopback, plain or over a TLS session
// of the TLS echo server): a peer that reads requests and frames and sends answers, the frame
// encoder, the good upgrade answer to a request, and a plain server running a script per
// connection.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>

#include "tool/async/websocket_connection.h"

namespace test {

// One side of a server connection: a socket or a TLS session over it.
struct peer {
  int fd = -1;
  SSL* ssl = nullptr;
  std::string pending;  // read but not yet used

  bool fill() {
    char buf[64 * 1024];
    int n = ssl ? SSL_read(ssl, buf, sizeof buf) : int(::recv(fd, buf, sizeof buf, 0));
    if (n <= 0) return false;
    pending.append(buf, size_t(n));
    return true;
  }
  bool need(size_t n) {
    while (pending.size() < n)
      if (!fill()) return false;
    return true;
  }
  void send(const std::string& s) {
    size_t at = 0;
    while (at < s.size()) {
      int n = ssl ? SSL_write(ssl, s.data() + at, int(s.size() - at)) : int(::send(fd, s.data() + at, s.size() - at, MSG_NOSIGNAL));
      if (n <= 0) return;
      at += size_t(n);
    }
  }
  // The request head up to its empty line.
  std::string request() {
    size_t end;
    while ((end = pending.find("\r\n\r\n")) == std::string::npos)
      if (!fill()) return {};
    std::string head = pending.substr(0, end + 4);
    pending.erase(0, end + 4);
    return head;
  }
  struct frame {
    bool fin = false, masked = false;
    int opcode = -1, length_code = 0;
    std::string key, payload;
  };
  bool read_frame(frame& f) {
    if (!need(2)) return false;
    f.fin = pending[0] & 0x80;
    f.opcode = pending[0] & 0x0F;
    f.masked = pending[1] & 0x80;
    f.length_code = pending[1] & 0x7F;
    uint64_t len = uint64_t(f.length_code);
    size_t header = 2 + (len == 126 ? 2 : len == 127 ? 8 : 0) + (f.masked ? 4 : 0);
    if (!need(header)) return false;
    if (len == 126) len = uint64_t(uint8_t(pending[2])) << 8 | uint8_t(pending[3]);
    if (len == 127) {
      len = 0;
      for (int i = 0; i < 8; ++i) len = len << 8 | uint8_t(pending[2 + i]);
    }
    if (f.masked) f.key = pending.substr(header - 4, 4);
    if (!need(header + len)) return false;
    f.payload = pending.substr(header, len);
    if (f.masked)
      for (size_t i = 0; i < len; ++i) f.payload[i] = char(f.payload[i] ^ f.key[i % 4]);
    pending.erase(0, header + len);
    return true;
  }
};

inline std::string frame_bytes(int opcode, const std::string& payload, bool fin = true) {
  std::string h(1, char((fin ? 0x80 : 0) | opcode));
  if (payload.size() <= 125) {
    h += char(payload.size());
  } else if (payload.size() <= 0xFFFF) {
    h += char(126);
    h += char(payload.size() >> 8);
    h += char(payload.size());
  } else {
    h += char(127);
    for (int i = 7; i >= 0; --i) h += char(uint64_t(payload.size()) >> (8 * i));
  }
  return h + payload;
}

inline std::string header_value(const std::string& head, const std::string& name) {
  size_t p = head.find("\r\n" + name + ": ");
  if (p == std::string::npos) return {};
  p += name.size() + 4;
  return head.substr(p, head.find("\r\n", p) - p);
}

inline std::string good_answer(const std::string& request) {
  std::string key = header_value(request, "Sec-WebSocket-Key");
  tool::string accept = tool::async::websocket_connection::accept_for(tool::chars(key.data(), key.size()));
  return "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Accept: " +
         std::string(accept.c_str()) + "\r\n\r\n";
}

// A plain server on 127.0.0.1 running `script` for each connection, one at a time.
class ws_server {
 public:
  explicit ws_server(std::function<void(peer&)> script) : script(std::move(script)) {
    fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(fd, 8);
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    listen_port = ntohs(a.sin_port);
    thread = std::thread([this] {
      while (!stopping) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 50) <= 0) continue;
        int c = ::accept4(fd, nullptr, nullptr, SOCK_CLOEXEC);
        if (c < 0) continue;
        timeval tv{10, 0};
        ::setsockopt(c, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
        ::setsockopt(c, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
        peer pr;
        pr.fd = c;
        this->script(pr);
        ::close(c);
      }
    });
  }
  ~ws_server() {
    stopping = true;
    thread.join();
    ::close(fd);
  }
  int port() const { return listen_port; }

 private:
  std::function<void(peer&)> script;
  int fd = -1, listen_port = 0;
  std::atomic<bool> stopping{false};
  std::thread thread;
};

}  // namespace test
