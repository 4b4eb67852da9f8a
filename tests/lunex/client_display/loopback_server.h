// A small HTTP server on the loopback interface for tests that drive a client program: it listens
// on 127.0.0.1 at a free port, answers each connection on a thread of its own from the routes the
// test registers (method and path → status, content type, body, delay), and records every request
// it read so that the test can check what the client sent. One answer per connection
// ("Connection: close"), which is all an HTTP/1.0 client asks for.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace loopback {

// A request as it came: `target` is the path with its query, `path` and `query` its two halves
// (the query without "?"). Header names keep their case; `header` looks them up without it.
struct request {
  std::string method, target, path, query;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;

  // The value of the first header named `name` (any case); empty when there is none.
  std::string header(const std::string& name) const;
  // The value of the query parameter `name`, percent-decoded; empty when there is none.
  std::string query_value(const std::string& name) const;
};

struct response {
  int status = 200;
  std::string content_type = "text/plain";
  std::string body;
  // Milliseconds to wait before answering (a slow service; the client's loading state shows).
  int delay_ms = 0;
  // When above 1, the body goes out in that many pieces with `piece_ms` between them, so that a
  // client sees its download progress in steps. Content-Length is always the whole body's size.
  int pieces = 1;
  int piece_ms = 0;
  // Held until `server::release` names this route (or the server stops): the test decides when
  // the client gets its answer. With `hold_after` above 0 the head and that many bytes of the
  // body go out first, so that the client shows a download part-way for as long as the test needs.
  bool hold = false;
  std::size_t hold_after = 0;
  std::vector<std::pair<std::string, std::string>> headers;  // sent after the standard ones
};

// A JSON answer with status 200 (or `status`).
response json(std::string body, int status = 200);

class server {
 public:
  using handler = std::function<response(const request&)>;

  server() = default;
  ~server();
  server(const server&) = delete;
  server& operator=(const server&) = delete;

  // Listens on 127.0.0.1 at a port the system picks and starts accepting; false (with the reason
  // in `error()`) when no socket could be opened.
  bool start();
  // Stops accepting, lets held answers go, and waits for every connection's thread.
  void stop();
  int port() const { return port_; }
  // "http://127.0.0.1:PORT".
  std::string base_url() const;
  const std::string& error() const { return error_; }

  // Answers `method` `path` (the query is not part of the match) with `r`, replacing what the
  // route answered before. Requests that match no route get 404.
  void route(const std::string& method, const std::string& path, response r);
  // Answers the route by calling `h` with each request (on the connection's thread).
  void route(const std::string& method, const std::string& path, handler h);
  void remove(const std::string& method, const std::string& path);
  // Lets the held answers of the route go (those waiting now and, until the route is set again,
  // those to come).
  void release(const std::string& method, const std::string& path);

  // Every request read so far, in the order they were read.
  std::vector<request> requests() const;
  // The requests read so far for `method` `path`.
  std::vector<request> requests(const std::string& method, const std::string& path) const;
  // Waits at most `ms` milliseconds until `count` requests for `method` `path` have been read;
  // true when they have.
  bool wait_for(const std::string& method, const std::string& path, std::size_t count, int ms) const;
  // Waits at most `ms` milliseconds until every answer begun has been sent in full.
  bool wait_idle(int ms) const;
  void clear_requests();

 private:
  struct entry {
    response fixed;
    handler dynamic;
    bool released = false;
  };

  void accept_loop();
  void serve(int fd);
  // The answer for `q`, waiting out its hold unless it comes part-way; false when the server
  // stopped meanwhile.
  bool answer_for(const request& q, response& out);
  // Waits until the route of `q` is released or the server stops; false when it stopped.
  bool wait_release(const request& q);

  int listen_fd_ = -1;
  int wake_[2] = {-1, -1};  // a pipe that ends the accept loop's poll
  int port_ = 0;
  std::string error_;
  std::thread acceptor_;

  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  std::map<std::pair<std::string, std::string>, entry> routes_;
  std::vector<request> seen_;
  std::vector<std::thread> connections_;
  int busy_ = 0;  // connections read but not yet answered in full
  bool stopping_ = false;
};

}  // namespace loopback
