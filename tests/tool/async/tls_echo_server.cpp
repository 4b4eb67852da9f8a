// The TLS echo server for client tests, over OpenSSL: certificates made in memory at start, one
// connection served at a time on the server's thread, every socket call bounded by time-outs.
#include "tests/tool/async/tls_echo_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <stdexcept>

namespace test {

namespace {

void add_extension(X509* cert, X509* issuer, int nid, const char* value) {
  X509V3_CTX v3;
  X509V3_set_ctx(&v3, issuer, cert, nullptr, nullptr, 0);
  X509_EXTENSION* e = X509V3_EXT_conf_nid(nullptr, &v3, nid, value);
  if (!e) throw std::runtime_error("extension");
  X509_add_ext(cert, e, -1);
  X509_EXTENSION_free(e);
}

// A certificate for `name` with `alt_names`, signed by the issuer (itself when null).
X509* make_certificate(EVP_PKEY* key, const char* name, const char* alt_names, X509* issuer, EVP_PKEY* issuer_key,
                       bool ca, long not_after_seconds, int serial) {
  X509* cert = X509_new();
  X509_set_version(cert, 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert), serial);
  X509_gmtime_adj(X509_getm_notBefore(cert), -7200);
  X509_gmtime_adj(X509_getm_notAfter(cert), not_after_seconds);
  X509_set_pubkey(cert, key);
  X509_NAME* subject = X509_get_subject_name(cert);
  X509_NAME_add_entry_by_txt(subject, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(name), -1, -1, 0);
  X509_set_issuer_name(cert, issuer ? X509_get_subject_name(issuer) : subject);
  X509* signer = issuer ? issuer : cert;
  if (ca) {
    add_extension(cert, signer, NID_basic_constraints, "critical,CA:TRUE");
    add_extension(cert, signer, NID_key_usage, "critical,keyCertSign,cRLSign");
  } else {
    add_extension(cert, signer, NID_basic_constraints, "CA:FALSE");
    add_extension(cert, signer, NID_subject_alt_name, alt_names);
  }
  X509_sign(cert, issuer_key ? issuer_key : key, EVP_sha256());
  return cert;
}

int listen_on_loopback(int& port) {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(fd, 16) != 0)
    throw std::runtime_error("listen");
  socklen_t len = sizeof a;
  getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  port = ntohs(a.sin_port);
  return fd;
}

}  // namespace

tls_echo_server::tls_echo_server(variant v) { start(v); }

void tls_echo_server::start(variant v) {
  kind = v;
  char tmpl[] = "/tmp/lx-tls-XXXXXX";
  folder = ::mkdtemp(tmpl);
  ca_path = folder + "/ca.pem";

  EVP_PKEY* ca_key = EVP_EC_gen("P-256");
  X509* ca = make_certificate(ca_key, "Test Root", nullptr, nullptr, nullptr, true, 86400, 1);
  EVP_PKEY* key = EVP_EC_gen("P-256");
  X509* cert = nullptr;
  switch (v) {
    case self_signed:
      cert = make_certificate(key, "localhost", "DNS:localhost,IP:127.0.0.1", nullptr, nullptr, false, 3600, 2);
      break;
    case expired:
      cert = make_certificate(key, "localhost", "DNS:localhost,IP:127.0.0.1", ca, ca_key, false, -3600, 3);
      break;
    case other_host:
      cert = make_certificate(key, "other.example", "DNS:other.example", ca, ca_key, false, 3600, 4);
      break;
    default:
      cert = make_certificate(key, "localhost", "DNS:localhost,IP:127.0.0.1", ca, ca_key, false, 3600, 5);
  }
  if (FILE* f = std::fopen(ca_path.c_str(), "w")) {
    PEM_write_X509(f, ca);
    std::fclose(f);
  }

  SSL_CTX* c = SSL_CTX_new(TLS_server_method());
  if (v == tls11_only) {
    SSL_CTX_set_security_level(c, 0);
    SSL_CTX_set_min_proto_version(c, TLS1_1_VERSION);
    SSL_CTX_set_max_proto_version(c, TLS1_1_VERSION);
  }
  SSL_CTX_use_certificate(c, cert);
  SSL_CTX_use_PrivateKey(c, key);
  X509_free(cert);
  X509_free(ca);
  EVP_PKEY_free(key);
  EVP_PKEY_free(ca_key);
  ctx = c;
  listen_fd = listen_on_loopback(listen_port);
  thread = std::thread([this] { serve(); });
}

tls_echo_server::tls_echo_server(std::function<void(void*)> session) : custom(std::move(session)) { start(good); }

tls_echo_server::~tls_echo_server() {
  stopping = true;
  thread.join();
  close(listen_fd);
  SSL_CTX_free(static_cast<SSL_CTX*>(ctx));
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
}

void tls_echo_server::serve() {
  while (!stopping.load()) {
    pollfd p{listen_fd, POLLIN, 0};
    if (poll(&p, 1, 50) <= 0) continue;
    int fd = accept4(listen_fd, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    timeval tv{10, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
    // Each echoed record leaves at once instead of waiting for the client's acknowledgement.
    int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    serve_one(fd);
    close(fd);
  }
}

void tls_echo_server::serve_one(int fd) {
  if (kind == stop_in_handshake) {
    char hello[512];
    (void)recv(fd, hello, sizeof hello, 0);
    return;
  }
  SSL* ssl = SSL_new(static_cast<SSL_CTX*>(ctx));
  SSL_set_fd(ssl, fd);
  if (SSL_accept(ssl) == 1 && custom) {
    custom(ssl);
    SSL_shutdown(ssl);
  } else if (SSL_get_state(ssl) == TLS_ST_OK) {
    char buf[64 * 1024];
    bool answered = false;
    for (;;) {
      int n = SSL_read(ssl, buf, sizeof buf);
      if (n <= 0 || stopping.load()) break;
      if (kind == two_records) {
        if (answered) continue;
        answered = true;
        // Both records leave in one send through a buffering layer.
        BIO* buffered = BIO_new(BIO_f_buffer());
        BIO_push(buffered, BIO_new_socket(fd, BIO_NOCLOSE));
        SSL_set0_wbio(ssl, buffered);
        SSL_write(ssl, "first", 5);
        SSL_write(ssl, "second", 6);
        BIO_flush(buffered);
        continue;
      }
      if (SSL_write(ssl, buf, n) <= 0) break;
    }
    SSL_shutdown(ssl);
  }
  SSL_free(ssl);
  ERR_clear_error();
}

}  // namespace test
