// TLS client sessions over memory rings: the engine's send and receive callbacks use ring half A;
// the socket side writes what it reads into half B and drains A. The progress lines go to the
// standard output.
#include "tool/async/tls_stream.h"

#include <mbedtls/error.h>

#include <mutex>

#include "tool/async/print.h"

namespace tool::async {

namespace {

std::mutex trust_lock;
string trust_file;

constexpr char system_bundle[] = "/etc/ssl/certs/ca-certificates.crt";
constexpr char personalization[] = "lxtl";

}  // namespace

void set_tls_trust_file(chars path) {
  std::lock_guard<std::mutex> g(trust_lock);
  trust_file = string(path);
}

string tls_trust_file() {
  std::lock_guard<std::mutex> g(trust_lock);
  return trust_file.is_empty() ? string(system_bundle) : trust_file;
}

tls_stream::tls_stream() {
  mbedtls_ssl_init(&ssl);
  mbedtls_ssl_config_init(&config);
  mbedtls_x509_crt_init(&roots);
  mbedtls_ctr_drbg_init(&random);

  print("\n  . Seeding the random number generator...\n");
  mbedtls_entropy_init(&entropy);
  int r = mbedtls_ctr_drbg_seed(&random, mbedtls_entropy_func, &entropy,
                                reinterpret_cast<const unsigned char*>(personalization), 4);
  if (r != 0) {
    print(" failed\n  ! mbedtls_ctr_drbg_seed returned %d\n", r);
    return;
  }
  seeded = true;
  print(" ok\n");

  print("  . Loading the CA root certificate ...\n");
  r = mbedtls_x509_crt_parse_file(&roots, tls_trust_file().c_str());
  if (r < 0) {
    print(" failed\n  !  mbedtls_x509_crt_parse returned -0x%x\n\n", unsigned(-r));
    return;
  }
  roots_loaded = true;
  print(" ok (%d skipped)\n", r);
}

tls_stream::~tls_stream() {
  close();
  mbedtls_ssl_free(&ssl);
  mbedtls_ssl_config_free(&config);
  mbedtls_x509_crt_free(&roots);
  mbedtls_ctr_drbg_free(&random);
  mbedtls_entropy_free(&entropy);
}

int tls_stream::setup(chars host) {
  print("  . Setting up the SSL/TLS structure...\n");
  int r = mbedtls_ssl_config_defaults(&config, MBEDTLS_SSL_IS_CLIENT, MBEDTLS_SSL_TRANSPORT_STREAM,
                                      MBEDTLS_SSL_PRESET_DEFAULT);
  if (r == 0) {
    // Verification is decided after the handshake, where a failure is printed and reported.
    mbedtls_ssl_conf_authmode(&config, MBEDTLS_SSL_VERIFY_OPTIONAL);
    mbedtls_ssl_conf_min_version(&config, MBEDTLS_SSL_MAJOR_VERSION_3, MBEDTLS_SSL_MINOR_VERSION_3);
    mbedtls_ssl_conf_rng(&config, mbedtls_ctr_drbg_random, &random);
    mbedtls_ssl_conf_ca_chain(&config, &roots, nullptr);
    r = mbedtls_ssl_setup(&ssl, &config);
  }
  if (r != 0) {
    print(" failed\n  ! mbedtls_ssl_setup returned %d\n", r);
    return r;
  }
  print(" ok\n");
  auto rings = ring_pair::make();
  if (!rings.first) return MBEDTLS_ERR_SSL_ALLOC_FAILED;
  ring_a = rings.first;
  ring_b = rings.second;
  mbedtls_ssl_set_bio(&ssl, this, send_callback, receive_callback, nullptr);

  if (host.length > 255) {
    print(" failed\n  ! mbedtls_ssl_set_hostname returned %d\n\n", MBEDTLS_ERR_SSL_BAD_INPUT_DATA);
    return MBEDTLS_ERR_SSL_BAD_INPUT_DATA;
  }
  string name(host);
  r = mbedtls_ssl_set_hostname(&ssl, name.c_str());
  if (r != 0) {
    print(" failed\n  ! mbedtls_ssl_set_hostname returned %d\n\n", r);
    return r;
  }
  return 0;
}

int tls_stream::send_callback(void* p, const unsigned char* data, size_t length) {
  auto* self = static_cast<tls_stream*>(p);
  if (!self->ring_a) return MBEDTLS_ERR_SSL_CONN_EOF;
  int n = ring_pair::write(self->ring_a, data, length);
  return n > 0 ? n : MBEDTLS_ERR_SSL_WANT_WRITE;
}

int tls_stream::receive_callback(void* p, unsigned char* out, size_t length) {
  auto* self = static_cast<tls_stream*>(p);
  if (!self->ring_a) return MBEDTLS_ERR_SSL_CONN_EOF;
  int n = ring_pair::read(self->ring_a, out, length);
  return n > 0 ? n : MBEDTLS_ERR_SSL_WANT_READ;
}

int tls_stream::handshake() {
  if (phase == established) return 0;
  if (phase == closing) return MBEDTLS_ERR_SSL_BAD_INPUT_DATA;
  if (!seeded || !roots_loaded) return MBEDTLS_ERR_X509_CERT_VERIFY_FAILED;  // nothing to trust
  phase = handshaking;
  int r = mbedtls_ssl_handshake(&ssl);
  if (r == MBEDTLS_ERR_SSL_WANT_READ || r == MBEDTLS_ERR_SSL_WANT_WRITE) return 1;
  if (r != 0) return r;
  uint32_t flags = mbedtls_ssl_get_verify_result(&ssl);
  if (flags != 0) {
    char text[1024];
    mbedtls_x509_crt_verify_info(text, sizeof text, "", flags);
    print(" failed\n%s\n", text);
    return MBEDTLS_ERR_X509_CERT_VERIFY_FAILED;
  }
  phase = established;
  return 0;
}

bool tls_stream::take(bytes ciphertext) {
  if (!ring_b) return false;
  while (ciphertext.length) {
    int n = ring_pair::write(ring_b, ciphertext.start, ciphertext.length);
    if (n <= 0) return false;  // no room: the bytes would be lost
    ciphertext.advance(size_t(n));
  }
  return true;
}

int tls_stream::decrypt(const std::function<bool(bytes)>& sink) {
  byte buffer[16 * 1024];
  for (;;) {
    if (phase != established) return 0;
    int r = mbedtls_ssl_read(&ssl, buffer, sizeof buffer);
    if (r == MBEDTLS_ERR_SSL_WANT_READ || r == MBEDTLS_ERR_SSL_WANT_WRITE) return 0;
    if (r == MBEDTLS_ERR_SSL_PEER_CLOSE_NOTIFY || r == 0) return 1;
    if (r < 0) return r;
    if (!sink(bytes(buffer, size_t(r)))) return 0;
  }
}

int tls_stream::encrypt(bytes plaintext, array<byte>& out) {
  if (phase != established) return MBEDTLS_ERR_SSL_BAD_INPUT_DATA;
  while (plaintext.length) {
    int r = mbedtls_ssl_write(&ssl, plaintext.start, plaintext.length);
    if (r == MBEDTLS_ERR_SSL_WANT_WRITE || r == MBEDTLS_ERR_SSL_WANT_READ) {
      size_t before = out.size();
      drain(out);  // ring A is full: move its ciphertext out and go on
      if (out.size() == before) return MBEDTLS_ERR_SSL_INTERNAL_ERROR;
      continue;
    }
    if (r < 0) return r;
    plaintext.advance(size_t(r));
  }
  drain(out);
  return 0;
}

void tls_stream::drain(array<byte>& out) {
  if (!ring_b) return;
  size_t n = ring_pair::pending(ring_b);
  if (!n) return;
  size_t at = out.size();
  out.size(ptrdiff_t(at + n));
  while (at < out.size()) {
    int r = ring_pair::read(ring_b, out.head() + at, out.size() - at);
    if (r <= 0) break;
    at += size_t(r);
  }
  out.size(ptrdiff_t(at));
}

void tls_stream::close() {
  phase = closing;
  ring_pair::free_chain(ring_a);
  ring_pair::free_chain(ring_b);
  ring_a = ring_b = nullptr;
}

}  // namespace tool::async
