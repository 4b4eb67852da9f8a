// The loopback HTTP and TLS test servers.
#include "tests/tool/async/loopback_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <stdexcept>

namespace test {

namespace {

int listen_loopback(int& port) {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) throw std::runtime_error("socket");
  int one = 1;
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = 0;
  if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(fd, 16) != 0) {
    close(fd);
    throw std::runtime_error("bind");
  }
  socklen_t len = sizeof a;
  getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  port = ntohs(a.sin_port);
  return fd;
}

// Waits up to 50 ms for a connection; -1 when none came.
int accept_some(int listen_fd) {
  pollfd p{listen_fd, POLLIN, 0};
  if (poll(&p, 1, 50) <= 0) return -1;
  int fd = accept4(listen_fd, nullptr, nullptr, SOCK_CLOEXEC);
  if (fd >= 0) {
    timeval tv{5, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
  }
  return fd;
}

std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = char(c + 32);
  return out;
}

std::string trim(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
  return std::string(s.substr(b, e - b));
}

}  // namespace

const std::string* http_exchange::header(std::string_view name) const {
  const std::string* found = nullptr;
  for (auto& h : headers)
    if (lower(h.first) == lower(name)) found = &h.second;
  return found;
}

void http_connection::send(std::string_view data) {
  while (!data.empty()) {
    ssize_t n = ::send(fd, data.data(), data.size(), MSG_NOSIGNAL);
    if (n <= 0) return;
    data.remove_prefix(size_t(n));
  }
}

void http_connection::respond(int status, const std::string& headers, std::string_view body) {
  send("HTTP/1.0 " + std::to_string(status) + " X\r\n" + headers +
       "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n");
  send(body);
}

void http_connection::wait_closed() {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  char buf[256];
  while (!stopping.load() && std::chrono::steady_clock::now() < deadline) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 50) > 0) {
      ssize_t n = recv(fd, buf, sizeof buf, MSG_DONTWAIT);
      if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)) return;
    }
  }
}

void http_script::set(const std::string& path, http_reply r) {
  std::lock_guard<std::mutex> g(m);
  for (auto& entry : replies)
    if (entry.first == path) {
      entry.second = std::move(r);
      return;
    }
  replies.emplace_back(path, std::move(r));
}

http_handler http_script::handler() {
  return [this](const http_exchange& x, http_connection& c) { answer(x, c); };
}

void http_script::answer(const http_exchange& x, http_connection& c) {
  http_reply r;
  r.status = 404;
  {
    std::string path = x.target.substr(0, x.target.find('?'));
    std::lock_guard<std::mutex> g(m);
    for (auto& entry : replies)
      if (entry.first == path) r = entry.second;
  }
  auto pause = [&](int ms) {
    for (int i = 0; i < ms && !c.stopping_now(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  };
  pause(r.delay_ms);
  std::string head = "HTTP/1.0 " + std::to_string(r.status) + " X\r\n" + r.headers;
  if (r.with_length) head += "Content-Length: " + std::to_string(r.body.size()) + "\r\n";
  c.send(head + "\r\n");
  std::string_view body = r.body;
  if (r.cut_after < body.size()) body = body.substr(0, r.cut_after);
  size_t pieces = r.pieces ? r.pieces : 1;
  size_t step = (body.size() + pieces - 1) / pieces;
  for (size_t at = 0; at < body.size(); at += step) {
    if (at) pause(r.piece_delay_ms);
    c.send(body.substr(at, step));
  }
}

http_server::http_server(http_handler h) : handler(std::move(h)) {
  listen_fd = listen_loopback(listen_port);
  thread = std::thread([this] { serve(); });
}

http_server::~http_server() {
  stopping = true;
  thread.join();
  close(listen_fd);
}

std::vector<http_exchange> http_server::received() {
  std::lock_guard<std::mutex> g(m);
  return log;
}

bool http_server::read_request(int fd, http_exchange& x) {
  std::string data;
  char buf[4096];
  size_t end;
  while ((end = data.find("\r\n\r\n")) == std::string::npos) {
    if (data.size() > (1 << 20)) return false;
    ssize_t n = recv(fd, buf, sizeof buf, 0);
    if (n <= 0) return false;
    data.append(buf, size_t(n));
  }
  x.head = data.substr(0, end + 2);
  std::string rest = data.substr(end + 4);
  size_t line_end = x.head.find("\r\n");
  std::string line = x.head.substr(0, line_end);
  size_t s1 = line.find(' '), s2 = line.rfind(' ');
  if (s1 == std::string::npos || s2 == s1) return false;
  x.method = line.substr(0, s1);
  x.target = line.substr(s1 + 1, s2 - s1 - 1);
  x.version = line.substr(s2 + 1);
  for (size_t p = line_end + 2; p < x.head.size();) {
    size_t e = x.head.find("\r\n", p);
    std::string h = x.head.substr(p, e - p);
    size_t colon = h.find(':');
    if (colon != std::string::npos) x.headers.emplace_back(h.substr(0, colon), trim(h.substr(colon + 1)));
    p = e + 2;
  }
  size_t want = 0;
  if (const std::string* cl = x.header("Content-Length")) want = std::stoul(*cl);
  while (rest.size() < want && want < (64u << 20)) {
    ssize_t n = recv(fd, buf, sizeof buf, 0);
    if (n <= 0) break;
    rest.append(buf, size_t(n));
  }
  x.body = rest;
  return true;
}

void http_server::serve() {
  while (!stopping.load()) {
    int fd = accept_some(listen_fd);
    if (fd < 0) continue;
    http_exchange x;
    if (read_request(fd, x)) {
      {
        std::lock_guard<std::mutex> g(m);
        log.push_back(x);
      }
      http_connection c(fd, stopping);
      handler(x, c);
    }
    shutdown(fd, SHUT_WR);
    close(fd);
  }
}

tls_server::tls_server() {
  SSL_CTX* c = SSL_CTX_new(TLS_server_method());
  EVP_PKEY* key = EVP_EC_gen("P-256");
  X509* cert = X509_new();
  ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
  X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
  X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
  X509_set_pubkey(cert, key);
  X509_NAME* name = X509_get_subject_name(cert);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
  X509_set_issuer_name(cert, name);
  X509_sign(cert, key, EVP_sha256());
  SSL_CTX_use_certificate(c, cert);
  SSL_CTX_use_PrivateKey(c, key);
  X509_free(cert);
  EVP_PKEY_free(key);
  ctx = c;
  listen_fd = listen_loopback(listen_port);
  thread = std::thread([this] { serve(); });
}

tls_server::~tls_server() {
  stopping = true;
  thread.join();
  close(listen_fd);
  SSL_CTX_free(static_cast<SSL_CTX*>(ctx));
}

void tls_server::serve() {
  while (!stopping.load()) {
    int fd = accept_some(listen_fd);
    if (fd < 0) continue;
    ++tried;
    SSL* ssl = SSL_new(static_cast<SSL_CTX*>(ctx));
    SSL_set_fd(ssl, fd);
    if (SSL_accept(ssl) == 1) SSL_shutdown(ssl);
    SSL_free(ssl);
    ERR_clear_error();
    close(fd);
  }
}

int closed_port() {
  int port = 0;
  int fd = listen_loopback(port);
  close(fd);
  return port;
}

}  // namespace test
