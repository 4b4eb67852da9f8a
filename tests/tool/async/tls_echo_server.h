// A TLS echo server on 127.0.0.1 for client tests: a test CA and a server certificate for
// "localhost" and 127.0.0.1 made at start, and variants that a careful client must refuse.
#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <thread>

namespace test {

class tls_echo_server {
 public:
  enum variant {
    good,          // signed by the test CA for localhost and 127.0.0.1; echoes
    two_records,   // answers the first bytes with the records "first" and "second" in one send
    self_signed,   // a certificate nobody signed
    expired,       // signed by the test CA, expired an hour ago
    other_host,    // signed by the test CA for another name
    tls11_only,    // offers TLS 1.1 and nothing newer
    stop_in_handshake,  // reads the client's hello and closes
  };
  explicit tls_echo_server(variant v = good);
  // A good server that hands each session (an OpenSSL SSL*) to `session` instead of echoing.
  explicit tls_echo_server(std::function<void(void*)> session);
  ~tls_echo_server();
  int port() const { return listen_port; }
  // The test CA's certificate as a PEM file.
  const std::string& ca_file() const { return ca_path; }

 private:
  void start(variant v);
  void serve();
  void serve_one(int fd);
  std::function<void(void*)> custom;
  variant kind = good;
  void* ctx = nullptr;
  std::string folder, ca_path;
  int listen_fd = -1;
  int listen_port = 0;
  std::atomic<bool> stopping{false};
  std::thread thread;
};

}  // namespace test
