// Loopback servers for network tests: a plain HTTP/1.0 server on 127.0.0.1 and a TLS listener
// with a self-signed certificate made at start. Both take an ephemeral port, serve on their own
// thread and stop when destroyed.
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace test {

// One request as the server received it.
struct http_exchange {
  std::string method, target, version;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string head;  // the raw request line and headers
  std::string body;
  // The value of the last header of that name (any case), or null.
  const std::string* header(std::string_view name) const;
};

class http_connection {
 public:
  http_connection(int fd, const std::atomic<bool>& stopping) : fd(fd), stopping(stopping) {}
  void send(std::string_view data);
  // A whole response: status line, the given header lines, Content-Length, body.
  void respond(int status, const std::string& headers, std::string_view body);
  // Waits until the client closes the connection (or the server stops, or 20 s pass).
  void wait_closed();
  // Whether the server is stopping (a scripted delay ends early then).
  bool stopping_now() const { return stopping.load(); }

 private:
  int fd;
  const std::atomic<bool>& stopping;
};

using http_handler = std::function<void(const http_exchange&, http_connection&)>;

class http_server {
 public:
  explicit http_server(http_handler h);
  ~http_server();
  int port() const { return listen_port; }
  std::vector<http_exchange> received();

 private:
  void serve();
  bool read_request(int fd, http_exchange& out);

  http_handler handler;
  int listen_fd = -1;
  int listen_port = 0;
  std::atomic<bool> stopping{false};
  std::mutex m;
  std::vector<http_exchange> log;
  std::thread thread;
};

// A reply a test scripts for one target: status, header lines (each ending in CRLF) and body,
// with an optional delay before it starts, the body sent in pieces with a pause between them, a
// body without Content-Length (it ends with the connection), or a transfer cut after some bytes.
struct http_reply {
  int status = 200;
  std::string headers;
  std::string body;
  int delay_ms = 0;
  size_t pieces = 1;
  int piece_delay_ms = 0;
  bool with_length = true;
  size_t cut_after = std::string::npos;
};

// The replies of a scripted server by target path (the query left out); other targets get 404.
// Replies can change while the server runs.
class http_script {
 public:
  void set(const std::string& path, http_reply r);
  // The handler that answers from the script; it refers to this object, which must outlive the
  // server.
  http_handler handler();
  // Answers one exchange from the script.
  void answer(const http_exchange& x, http_connection& c);

 private:
  std::mutex m;
  std::vector<std::pair<std::string, http_reply>> replies;
};

// Accepts connections and runs a TLS handshake with a self-signed certificate for 127.0.0.1.
class tls_server {
 public:
  tls_server();
  ~tls_server();
  int port() const { return listen_port; }
  int handshakes_tried() const { return tried.load(); }

 private:
  void serve();
  void* ctx = nullptr;
  int listen_fd = -1;
  int listen_port = 0;
  std::atomic<bool> stopping{false};
  std::atomic<int> tried{0};
  std::thread thread;
};

// A port on 127.0.0.1 that nothing listens on.
int closed_port();

}  // namespace test
