// The loopback HTTP server: an accept loop on its own thread, one thread per connection.
#include "tests/lunex/client_display/loopback_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>

namespace loopback {

namespace {

bool same_name(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

std::string trim(const std::string& s) {
  std::size_t b = s.find_first_not_of(" \t"), e = s.find_last_not_of(" \t\r");
  return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string percent_decoded(const std::string& s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '%' && i + 2 < s.size() && hex_digit(s[i + 1]) >= 0 && hex_digit(s[i + 2]) >= 0) {
      out += char(hex_digit(s[i + 1]) * 16 + hex_digit(s[i + 2]));
      i += 2;
    } else {
      out += s[i] == '+' ? ' ' : s[i];
    }
  }
  return out;
}

const char* reason(int status) {
  switch (status) {
    case 100: return "Continue";
    case 200: return "OK";
    case 201: return "Created";
    case 204: return "No Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 304: return "Not Modified";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    default: return "Status";
  }
}

bool send_all(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= std::size_t(n);
  }
  return true;
}

// Reads more bytes into `buffer`; false at the end of the stream, on an error or a timeout.
bool read_more(int fd, std::string& buffer) {
  char chunk[8192];
  for (;;) {
    ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    buffer.append(chunk, std::size_t(n));
    return true;
  }
}

// The request's head and body from `fd`; false when the stream ends before a whole request came
// or the head does not parse.
bool read_request(int fd, request& q) {
  std::string buffer;
  std::size_t head_end;
  while ((head_end = buffer.find("\r\n\r\n")) == std::string::npos) {
    if (buffer.size() > (1u << 20) || !read_more(fd, buffer)) return false;
  }
  std::string head = buffer.substr(0, head_end);
  std::string rest = buffer.substr(head_end + 4);
  std::size_t line_end = head.find("\r\n");
  std::string first = head.substr(0, line_end);
  std::size_t s1 = first.find(' '), s2 = first.rfind(' ');
  if (s1 == std::string::npos || s2 == s1) return false;
  q.method = first.substr(0, s1);
  q.target = first.substr(s1 + 1, s2 - s1 - 1);
  std::size_t mark = q.target.find('?');
  q.path = q.target.substr(0, mark);
  q.query = mark == std::string::npos ? std::string() : q.target.substr(mark + 1);
  for (std::size_t at = line_end; at != std::string::npos && at < head.size();) {
    std::size_t from = at + 2, to = head.find("\r\n", from);
    std::string line = head.substr(from, to == std::string::npos ? std::string::npos : to - from);
    std::size_t colon = line.find(':');
    if (colon != std::string::npos) q.headers.emplace_back(trim(line.substr(0, colon)), trim(line.substr(colon + 1)));
    at = to;
  }
  if (same_name(q.header("Expect"), "100-continue")) {
    static const char go_on[] = "HTTP/1.1 100 Continue\r\n\r\n";
    if (!send_all(fd, go_on, sizeof go_on - 1)) return false;
  }
  if (same_name(q.header("Transfer-Encoding"), "chunked")) {
    // Chunk sizes in hexadecimal, each line ended by CRLF, a chunk of size 0 last.
    for (;;) {
      std::size_t eol;
      while ((eol = rest.find("\r\n")) == std::string::npos)
        if (!read_more(fd, rest)) return false;
      long size = std::strtol(rest.substr(0, eol).c_str(), nullptr, 16);
      if (size < 0) return false;
      while (rest.size() < eol + 2 + std::size_t(size) + 2)
        if (!read_more(fd, rest)) return false;
      if (size == 0) return true;
      q.body.append(rest, eol + 2, std::size_t(size));
      rest.erase(0, eol + 2 + std::size_t(size) + 2);
    }
  }
  std::string length = q.header("Content-Length");
  std::size_t want = length.empty() ? 0 : std::size_t(std::strtoul(length.c_str(), nullptr, 10));
  while (rest.size() < want)
    if (!read_more(fd, rest)) return false;
  q.body = rest.substr(0, want);
  return true;
}

}  // namespace

std::string request::header(const std::string& name) const {
  for (const auto& h : headers)
    if (same_name(h.first, name)) return h.second;
  return {};
}

std::string request::query_value(const std::string& name) const {
  for (std::size_t at = 0; at <= query.size();) {
    std::size_t end = query.find('&', at);
    if (end == std::string::npos) end = query.size();
    std::string pair = query.substr(at, end - at);
    std::size_t eq = pair.find('=');
    if (percent_decoded(pair.substr(0, eq)) == name)
      return eq == std::string::npos ? std::string() : percent_decoded(pair.substr(eq + 1));
    at = end + 1;
  }
  return {};
}

response json(std::string body, int status) {
  response r;
  r.status = status;
  r.content_type = "application/json";
  r.body = std::move(body);
  return r;
}

server::~server() { stop(); }

bool server::start() {
  if (listen_fd_ >= 0) return true;
  listen_fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listen_fd_ < 0) {
    error_ = std::string("socket: ") + std::strerror(errno);
    return false;
  }
  int yes = 1;
  setsockopt(listen_fd_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = 0;
  socklen_t size = sizeof address;
  if (::bind(listen_fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(listen_fd_, 64) != 0 ||
      ::getsockname(listen_fd_, reinterpret_cast<sockaddr*>(&address), &size) != 0 ||
      pipe2(wake_, O_CLOEXEC) != 0) {
    error_ = std::string("listen: ") + std::strerror(errno);
    ::close(listen_fd_);
    listen_fd_ = -1;
    return false;
  }
  port_ = ntohs(address.sin_port);
  stopping_ = false;
  acceptor_ = std::thread([this] { accept_loop(); });
  return true;
}

void server::stop() {
  if (listen_fd_ < 0) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  (void)!::write(wake_[1], "x", 1);
  if (acceptor_.joinable()) acceptor_.join();
  std::vector<std::thread> threads;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    threads.swap(connections_);
  }
  for (std::thread& t : threads) t.join();
  ::close(listen_fd_);
  ::close(wake_[0]);
  ::close(wake_[1]);
  listen_fd_ = wake_[0] = wake_[1] = -1;
}

std::string server::base_url() const { return "http://127.0.0.1:" + std::to_string(port_); }

void server::route(const std::string& method, const std::string& path, response r) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    entry& e = routes_[{method, path}];
    e.fixed = std::move(r);
    e.dynamic = nullptr;
    e.released = false;
  }
  changed_.notify_all();
}

void server::route(const std::string& method, const std::string& path, handler h) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    entry& e = routes_[{method, path}];
    e.fixed = response{};
    e.dynamic = std::move(h);
    e.released = false;
  }
  changed_.notify_all();
}

void server::remove(const std::string& method, const std::string& path) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    routes_.erase({method, path});
  }
  changed_.notify_all();
}

void server::release(const std::string& method, const std::string& path) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = routes_.find({method, path});
    if (it != routes_.end()) it->second.released = true;
  }
  changed_.notify_all();
}

std::vector<request> server::requests() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return seen_;
}

std::vector<request> server::requests(const std::string& method, const std::string& path) const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<request> out;
  for (const request& q : seen_)
    if (q.method == method && q.path == path) out.push_back(q);
  return out;
}

bool server::wait_for(const std::string& method, const std::string& path, std::size_t count, int ms) const {
  std::unique_lock<std::mutex> lock(mutex_);
  return changed_.wait_for(lock, std::chrono::milliseconds(ms), [&] {
    std::size_t n = 0;
    for (const request& q : seen_) n += q.method == method && q.path == path;
    return n >= count;
  });
}

bool server::wait_idle(int ms) const {
  std::unique_lock<std::mutex> lock(mutex_);
  return changed_.wait_for(lock, std::chrono::milliseconds(ms), [&] { return busy_ == 0; });
}

void server::clear_requests() {
  std::lock_guard<std::mutex> lock(mutex_);
  seen_.clear();
}

void server::accept_loop() {
  for (;;) {
    pollfd p[2] = {{listen_fd_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
    if (::poll(p, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (p[1].revents) return;
    if (!(p[0].revents & POLLIN)) continue;
    int fd = ::accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    // A client that opens a connection and sends nothing does not hold a thread for ever.
    timeval limit{10, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    std::lock_guard<std::mutex> lock(mutex_);
    connections_.emplace_back([this, fd] { serve(fd); });
  }
}

bool server::answer_for(const request& q, response& out) {
  std::unique_lock<std::mutex> lock(mutex_);
  auto it = routes_.find({q.method, q.path});
  if (it == routes_.end()) {
    out = response{};
    out.status = 404;
    out.body = "no route for " + q.method + " " + q.path + "\n";
    return true;
  }
  if (it->second.dynamic) {
    handler h = it->second.dynamic;
    lock.unlock();
    out = h(q);
  } else {
    out = it->second.fixed;
    lock.unlock();
  }
  if (out.hold && out.hold_after == 0 && !wait_release(q)) return false;
  lock.lock();
  if (out.delay_ms > 0)
    changed_.wait_for(lock, std::chrono::milliseconds(out.delay_ms), [&] { return stopping_; });
  return !stopping_;
}

bool server::wait_release(const request& q) {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [&] {
    auto now = routes_.find({q.method, q.path});
    return stopping_ || now == routes_.end() || now->second.released;
  });
  return !stopping_;
}

void server::serve(int fd) {
  request q;
  bool whole = read_request(fd, q);
  if (whole) {
    std::lock_guard<std::mutex> lock(mutex_);
    seen_.push_back(q);
    ++busy_;
  }
  changed_.notify_all();
  if (!whole) {
    ::close(fd);
    return;
  }
  response r;
  if (answer_for(q, r)) {
    std::string head = "HTTP/1.1 " + std::to_string(r.status) + " " + reason(r.status) + "\r\n";
    head += "Content-Type: " + r.content_type + "\r\n";
    head += "Content-Length: " + std::to_string(r.body.size()) + "\r\n";
    head += "Connection: close\r\n";
    for (const auto& h : r.headers) head += h.first + ": " + h.second + "\r\n";
    head += "\r\n";
    bool ok = send_all(fd, head.data(), head.size());
    std::size_t at = 0;
    if (ok && r.hold && r.hold_after > 0) {
      at = std::min(r.hold_after, r.body.size());
      ok = send_all(fd, r.body.data(), at) && wait_release(q);
    }
    const int pieces = r.pieces > 1 ? r.pieces : 1;
    const std::size_t step = std::max<std::size_t>(1, (r.body.size() - at + std::size_t(pieces) - 1) / std::size_t(pieces));
    for (bool first = true; ok && q.method != "HEAD" && at < r.body.size(); at += step, first = false) {
      if (!first && r.piece_ms > 0) {
        std::unique_lock<std::mutex> lock(mutex_);
        if (changed_.wait_for(lock, std::chrono::milliseconds(r.piece_ms), [&] { return stopping_; })) break;
      }
      ok = send_all(fd, r.body.data() + at, std::min(step, r.body.size() - at));
    }
  }
  // The client's end is read to its close first: closing with bytes unread would reset the
  // connection, and a reset can cost the client the end of the answer.
  ::shutdown(fd, SHUT_WR);
  timeval linger{2, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &linger, sizeof linger);
  for (char rest[512]; ::recv(fd, rest, sizeof rest, 0) > 0;) {
  }
  ::close(fd);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    --busy_;
  }
  changed_.notify_all();
}

}  // namespace loopback
