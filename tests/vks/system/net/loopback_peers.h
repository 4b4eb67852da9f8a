// Loopback peers for the socket classes: a TCP server on 127.0.0.1 that echoes (whole, or back
// one byte at a time), answers nothing or notes what it read, and a raw client of a named pipe
// that writes bytes as they stand. Servers serve each connection on a thread of their own and
// stop when destroyed.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace test {

class tcp_server {
 public:
  enum mode {
    echo,         // writes back what it reads
    byte_by_byte, // writes it back one byte per send, with a pause between them
    silent,       // reads and answers nothing
  };
  explicit tcp_server(mode m = echo) : kind(m) {
    fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(fd, 16);
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    listen_port = ntohs(a.sin_port);
    acceptor = std::thread([this] { serve(); });
  }
  ~tcp_server() {
    stopping = true;
    acceptor.join();
    for (std::thread& t : sessions) t.join();
    ::close(fd);
  }
  int port() const { return listen_port; }
  // Connections that ended from the client's side.
  int ended() const { return ends.load(); }
  // Everything read so far, over all connections.
  std::string received() {
    std::lock_guard<std::mutex> g(m);
    return seen;
  }

 private:
  void serve() {
    while (!stopping) {
      pollfd p{fd, POLLIN, 0};
      if (::poll(&p, 1, 20) <= 0) continue;
      int c = ::accept4(fd, nullptr, nullptr, SOCK_CLOEXEC);
      if (c >= 0) sessions.emplace_back([this, c] { session(c); });
    }
  }
  void session(int c) {
    char buf[4096];
    while (!stopping) {
      pollfd p{c, POLLIN, 0};
      if (::poll(&p, 1, 20) <= 0) continue;
      ssize_t n = ::recv(c, buf, sizeof buf, 0);
      if (n <= 0) {
        ++ends;
        break;
      }
      {
        std::lock_guard<std::mutex> g(m);
        seen.append(buf, size_t(n));
      }
      if (kind == echo) {
        ::send(c, buf, size_t(n), MSG_NOSIGNAL);
      } else if (kind == byte_by_byte) {
        for (ssize_t i = 0; i < n; ++i) {
          ::send(c, buf + i, 1, MSG_NOSIGNAL);
          std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
      }
    }
    ::close(c);
  }

  mode kind;
  int fd = -1, listen_port = 0;
  std::atomic<bool> stopping{false};
  std::atomic<int> ends{0};
  std::mutex m;
  std::string seen;
  std::thread acceptor;
  std::vector<std::thread> sessions;
};

// Connects to the named pipe at `path` (retrying while nobody listens yet, at most 10 s) and
// writes `data`; the connection stays open until the client is destroyed. False when it could
// not connect.
class raw_pipe_client {
 public:
  ~raw_pipe_client() {
    if (fd >= 0) ::close(fd);
  }
  bool connect(const std::string& path) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
      fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
      sockaddr_un a{};
      a.sun_family = AF_UNIX;
      std::strncpy(a.sun_path, path.c_str(), sizeof a.sun_path - 1);
      if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) return true;
      ::close(fd);
      fd = -1;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }
  bool write(const std::string& data) {
    size_t at = 0;
    while (at < data.size()) {
      ssize_t n = ::send(fd, data.data() + at, data.size() - at, MSG_NOSIGNAL);
      if (n <= 0) return false;
      at += size_t(n);
    }
    return true;
  }

 private:
  int fd = -1;
};

// A message as a DataSocket frames it: the 32-bit big-endian length, then the bytes.
inline std::string framed(const std::string& message) {
  uint32_t n = uint32_t(message.size());
  std::string out{char(n >> 24), char(n >> 16), char(n >> 8), char(n)};
  return out + message;
}

}  // namespace test
