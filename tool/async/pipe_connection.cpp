// Stream connections over libuv: named pipes as Unix-domain sockets in an owner-only folder, TCP
// with address resolution, listening and accepting, reading into the notifications and writing
// with a queue. Invariant: one write is under way at a time; later sends wait in order.
#include "tool/async/pipe_connection.h"

#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "tool/async/broken_pipe.h"
#include "tool/async/tls_stream.h"
#include "tool/handle.h"

namespace tool::async {

namespace {

// The folder named pipes live in: $XDG_RUNTIME_DIR, else "velkin-<uid>" in the temporary folder,
// made owner-only. A folder of another owner or with a wider mode is refused (UV_EACCES).
int pipe_folder(std::string& folder) {
  const char* runtime = ::getenv("XDG_RUNTIME_DIR");
  if (runtime && *runtime) {
    folder = runtime;
    return 0;
  }
  char tmp[4096];
  size_t n = sizeof tmp;
  if (int r = uv_os_tmpdir(tmp, &n); r < 0) return r;
  folder = std::string(tmp, n) + "/velkin-" + std::to_string(::getuid());
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return -errno;
  struct stat st {};
  if (::lstat(folder.c_str(), &st) != 0) return -errno;
  if (!S_ISDIR(st.st_mode) || st.st_uid != ::getuid() || (st.st_mode & 077)) return UV_EACCES;
  return 0;
}

// A socket file nobody answers on is left over from an earlier listener: removed.
void remove_stale_socket(const char* path) {
  struct stat st {};
  if (::lstat(path, &st) != 0 || !S_ISSOCK(st.st_mode)) return;
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return;
  sockaddr_un a{};
  a.sun_family = AF_UNIX;
  std::strncpy(a.sun_path, path, sizeof a.sun_path - 1);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 && errno == ECONNREFUSED) ::unlink(path);
  ::close(fd);
}

}  // namespace

pipe_connection::pipe_connection(dispatch* d) : entity(d) { ignore_broken_pipe_signal(); }

pipe_connection::~pipe_connection() = default;

// A write of session ciphertext outside the current write (handshake records, alerts).
struct pipe_connection::raw_write {
  uv_write_t request{};
  array<byte> data;
};

string pipe_connection::pipe_path(chars name, int* error) {
  *error = UV_EINVAL;
  if (name.empty()) return {};
  for (char c : name)
    if (c == '/' || c == '\0') return {};
  std::string folder;
  if (int r = pipe_folder(folder); r < 0) {
    *error = r;
    return {};
  }
  std::string path = folder + "/velkin-" + std::string(name.start, name.length);
  if (path.size() >= sizeof(sockaddr_un::sun_path)) return {};
  *error = 0;
  return string(path.c_str(), path.size());
}

void pipe_connection::init_handle(uint8_t k) {
  kind = k;
  if (k == named_pipe)
    uv_pipe_init(loop(), &h.pipe, 0);
  else
    uv_tcp_init(loop(), &h.tcp);
  h.pipe.data = this;
  handle_open = true;
  link_again();
}

bool pipe_connection::fail(int uv_error) {
  on_error(uv_error);
  close_connection();
  return false;
}

// ---- Named pipes

bool pipe_connection::connect_pipe(chars name) {
  if (state != idle || !loop()) return false;
  init_handle(named_pipe);
  state = connecting;
  int error = 0;
  string path = pipe_path(name, &error);
  if (error) return fail(error);
  connect_request.data = this;
  uv_pipe_connect(&connect_request, &h.pipe, path.c_str(), on_connect);
  return true;
}

bool pipe_connection::listen_pipe(chars name) {
  if (state != idle || !loop()) return false;
  init_handle(named_pipe);
  state = resolving;  // closable while binding; becomes listening below
  int error = 0;
  string path = pipe_path(name, &error);
  if (error) return fail(error);
  remove_stale_socket(path.c_str());
  if (int r = uv_pipe_bind(&h.pipe, path.c_str()); r < 0) return fail(r);
  listening_path = path;
  ::chmod(path.c_str(), 0600);
  if (int r = uv_listen(stream_handle(), 16, on_listen); r < 0) return fail(r);
  state = listening;
  return true;
}

// ---- TCP

bool pipe_connection::connect(chars host, int port, bool tls) {
  if (state != idle || !loop()) return false;
  init_handle(tls ? tls_tcp : tcp);
  state = resolving;
  if (tls) {
    state = connecting;
    this->tls = std::make_unique<tls_stream>();
    int r = this->tls->setup(host);
    if (r == MBEDTLS_ERR_SSL_BAD_INPUT_DATA) return fail(UV_EINVAL);
    if (r != 0) return fail(UV_EPROTO);
  }
  listen_after_resolve = false;
  std::string host_text(host.start, host.length);
  std::string port_text = std::to_string(port);
  addrinfo hints{};
  hints.ai_family = host_text.find(':') != std::string::npos ? AF_INET6 : AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_protocol = IPPROTO_TCP;
  resolve_request.data = this;
  int r = uv_getaddrinfo(loop(), &resolve_request, on_resolved, host_text.c_str(), port_text.c_str(), &hints);
  if (r < 0) return fail(r);
  resolve_pending = true;
  return true;
}

bool pipe_connection::listen(chars host, int port, bool tls) {
  if (state != idle || !loop()) return false;
  init_handle(tls ? tls_tcp : tcp);
  state = resolving;
  // There is no server certificate: a TLS listener is refused rather than listening in plain text.
  if (tls) return fail(UV_ENOTSUP);
  listen_after_resolve = true;
  std::string host_text(host.start, host.length);
  std::string port_text = std::to_string(port);
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_protocol = IPPROTO_TCP;
  resolve_request.data = this;
  int r = uv_getaddrinfo(loop(), &resolve_request, on_resolved, host_text.c_str(), port_text.c_str(), &hints);
  if (r < 0) return fail(r);
  resolve_pending = true;
  return true;
}

void pipe_connection::on_resolved(uv_getaddrinfo_t* r, int status, addrinfo* res) {
  auto* self = static_cast<pipe_connection*>(r->data);
  self->resolve_pending = false;
  handle<pipe_connection> hold(self);
  bool waiting = self->state == resolving || (self->kind == tls_tcp && self->state == connecting);
  if (!waiting) {  // closed meanwhile
    if (res) uv_freeaddrinfo(res);
    return;
  }
  if (status < 0) {
    if (res) uv_freeaddrinfo(res);
    self->fail(status);
    return;
  }
  const sockaddr* address = nullptr;
  for (addrinfo* a = res; a; a = a->ai_next)
    if (a->ai_family == AF_INET || a->ai_family == AF_INET6) {
      address = a->ai_addr;
      break;
    }
  int error = UV_EINVAL;
  if (address) {
    if (self->listen_after_resolve) {
      error = uv_tcp_bind(&self->h.tcp, address, 0);
      if (error == 0) error = uv_listen(self->stream_handle(), 16, on_listen);
      if (error == 0) self->state = listening;
    } else {
      self->connect_request.data = self;
      error = uv_tcp_connect(&self->connect_request, &self->h.tcp, address, on_connect);
      if (error == 0) self->state = connecting;
    }
  }
  uv_freeaddrinfo(res);
  if (error < 0) self->fail(error);
}

void pipe_connection::on_connect(uv_connect_t* r, int status) {
  auto* self = static_cast<pipe_connection*>(r->data);
  if (self->state != connecting) return;  // closing: the close reports the end
  handle<pipe_connection> hold(self);
  if (status < 0) {
    self->fail(status);
    return;
  }
  if (self->kind == tls_tcp) {
    // The TCP link is up: the session's handshake decides whether the connection is.
    self->start_reading();
    if (self->state != connecting) return;
    int r = self->tls->handshake();
    if (!self->write_ciphertext()) return;
    if (r < 0) self->fail(UV_EPROTO);
    return;
  }
  self->state = connected;
  self->start_reading();
  if (self->state == connected) self->on_connected();
}

// ---- Listening and accepting

void pipe_connection::on_listen(uv_stream_t* s, int status) {
  auto* self = static_cast<pipe_connection*>(s->data);
  if (self->state != listening) return;
  handle<pipe_connection> hold(self);
  if (status < 0) {
    self->fail(status);
    return;
  }
  self->on_incoming();
}

bool pipe_connection::accept(pipe_connection* c) {
  if (state != listening || !c || c->state != idle) return false;
  c->init_handle(kind);
  c->state = connecting;
  if (int r = uv_accept(stream_handle(), c->stream_handle()); r < 0) {
    c->close_connection();
    return fail(r);
  }
  if (kind == named_pipe) {
    // Only this user's processes may talk to a pipe: another user's peer is turned away.
    uv_os_fd_t fd = -1;
    ucred peer{};
    socklen_t len = sizeof peer;
    if (uv_fileno(reinterpret_cast<uv_handle_t*>(c->stream_handle()), &fd) != 0 ||
        ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &len) != 0 || peer.uid != ::getuid()) {
      c->on_error(UV_EACCES);
      c->close_connection();
      return false;
    }
  }
  c->state = connected;
  c->start_reading();
  return c->state == connected;
}

// ---- Reading

void pipe_connection::start_reading() {
  if (int r = uv_read_start(stream_handle(), on_alloc, on_read); r < 0) fail(r);
}

void pipe_connection::on_alloc(uv_handle_t* hd, size_t suggested, uv_buf_t* buf) {
  auto* self = static_cast<pipe_connection*>(hd->data);
  if (!self->input.try_size(ptrdiff_t(suggested))) {
    *buf = uv_buf_init(nullptr, 0);  // libuv reports UV_ENOBUFS
    return;
  }
  *buf = uv_buf_init(reinterpret_cast<char*>(self->input.head()), unsigned(suggested));
}

void pipe_connection::on_read(uv_stream_t* s, ssize_t n, const uv_buf_t* buf) {
  auto* self = static_cast<pipe_connection*>(s->data);
  if (!self->reading_state()) return;
  handle<pipe_connection> hold(self);
  if (n == UV_EOF && self->state == connecting) {
    self->fail(UV_ECONNRESET);  // the peer left during the handshake
  } else if (n == UV_EOF) {
    self->close_connection();
  } else if (n < 0) {
    self->fail(int(n));
  } else if (self->kind == tls_tcp) {
    self->tls_read(bytes(reinterpret_cast<const byte*>(buf->base), size_t(n)));
    self->input.clear();
  } else {
    self->on_data(bytes(reinterpret_cast<const byte*>(buf->base), size_t(n)));
    self->input.clear();
  }
}

void pipe_connection::tls_read(bytes ciphertext) {
  if (!ciphertext.length) return;
  if (!tls->take(ciphertext)) {
    fail(UV_ENOBUFS);  // never drop ciphertext: the stream would be corrupt
    return;
  }
  if (state == connecting) {
    int r = tls->handshake();
    if (!write_ciphertext()) return;
    if (r < 0) {
      fail(UV_EPROTO);
      return;
    }
    if (r == 1) return;
    state = connected;
    on_connected();
  }
  // Records may have come with the end of the handshake or several in one read: each is delivered.
  int r = tls->decrypt([this](bytes plain) {
    on_data(plain);
    return state == connected;
  });
  if (state != connected) return;
  if (!write_ciphertext()) return;
  if (r == 1)
    close_connection();
  else if (r < 0)
    fail(UV_EPROTO);
}

bool pipe_connection::write_ciphertext() {
  array<byte> out;
  tls->drain(out);
  if (out.is_empty()) return true;
  uv_buf_t buf = uv_buf_init(reinterpret_cast<char*>(out.head()), unsigned(out.size()));
  int n = uv_try_write(stream_handle(), &buf, 1);
  if (n == UV_EAGAIN) n = 0;
  if (n < 0) return fail(n);
  if (size_t(n) == out.size()) return true;
  auto* w = new raw_write();
  w->data.append(out.as_slice().sub(size_t(n)));
  w->request.data = w;
  buf = uv_buf_init(reinterpret_cast<char*>(w->data.head()), unsigned(w->data.size()));
  if (int r = uv_write(&w->request, stream_handle(), &buf, 1, on_raw_written); r < 0) {
    delete w;
    return fail(r);
  }
  return true;
}

void pipe_connection::on_raw_written(uv_write_t* req, int status) {
  auto* w = static_cast<raw_write*>(req->data);
  auto* self = static_cast<pipe_connection*>(req->handle->data);
  delete w;
  if (status < 0 && status != UV_ECANCELED && self->reading_state()) {
    handle<pipe_connection> hold(self);
    self->fail(status);
  }
}

// ---- Writing

size_t pipe_connection::send(bytes data) {
  if (state != connected) return 0;
  if (output.is_empty()) {
    output.append(data);
    return flush() ? data.length : 0;
  }
  queue.push(array<byte>(data));
  return data.length;
}

size_t pipe_connection::flush() {
  if (state != connected || output.is_empty()) return 0;
  uv_buf_t buf = uv_buf_init(reinterpret_cast<char*>(output.head()), unsigned(output.size()));
  if (kind == tls_tcp) {
    // Any ciphertext the session left behind goes first, then this write's records.
    if (!write_ciphertext()) return 0;
    cipher.clear();
    if (tls->encrypt(output.as_slice(), cipher) < 0) {
      output.clear();
      fail(UV_EPROTO);
      return 0;
    }
    buf = uv_buf_init(reinterpret_cast<char*>(cipher.head()), unsigned(cipher.size()));
  }
  write_request.data = this;
  if (int r = uv_write(&write_request, stream_handle(), &buf, 1, on_write); r < 0) {
    output.clear();
    fail(r);
    return 0;
  }
  return output.size();
}

void pipe_connection::on_write(uv_write_t* w, int status) {
  auto* self = static_cast<pipe_connection*>(w->data);
  handle<pipe_connection> hold(self);
  if (status < 0 || self->state != connected) {
    self->output.clear();
    self->queue.clear();
    if (status != UV_ECANCELED && self->state == connected) self->fail(status);
    return;
  }
  self->output.clear();
  self->cipher.clear();
  if (!self->queue.is_empty()) {
    self->output = std::move(self->queue[0]);
    self->queue.remove(0);
  }
  self->on_written();
  if (!self->output.is_empty() && self->state == connected) self->flush();
}

// ---- Closing

int pipe_connection::close_connection() {
  if (state == idle || state == closing) return 0;
  if (state == closed) return 1;
  state = closing;
  if (!listening_path.is_empty()) {
    ::unlink(listening_path.c_str());
    listening_path.clear();
  }
  int answer = 0;
  if (resolve_pending) answer = uv_cancel(reinterpret_cast<uv_req_t*>(&resolve_request));
  if (tls) tls->close();
  if (handle_open) {
    add_ref();  // held until the close completes
    uv_close(reinterpret_cast<uv_handle_t*>(&h), on_handle_closed);
  } else {
    state = closed;
    on_closed();
  }
  return answer;
}

void pipe_connection::on_handle_closed(uv_handle_t* hd) {
  auto* self = static_cast<pipe_connection*>(hd->data);
  self->handle_open = false;
  self->state = closed;
  self->output.clear();
  self->cipher.clear();
  self->queue.clear();
  self->tls.reset();
  self->on_closed();
  self->release();
}

int pipe_connection::local_port() const {
  if (kind == named_pipe || !handle_open) return 0;
  sockaddr_storage a{};
  int len = sizeof a;
  if (uv_tcp_getsockname(&h.tcp, reinterpret_cast<sockaddr*>(&a), &len) != 0) return 0;
  if (a.ss_family == AF_INET) return ntohs(reinterpret_cast<sockaddr_in*>(&a)->sin_port);
  if (a.ss_family == AF_INET6) return ntohs(reinterpret_cast<sockaddr_in6*>(&a)->sin6_port);
  return 0;
}

}  // namespace tool::async
