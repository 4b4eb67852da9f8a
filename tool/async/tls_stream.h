// tool::async::tls_stream: a TLS client session run over a ring pair, so the engine never blocks
// and never touches the socket. The connection feeds it the ciphertext it reads and writes out
// the ciphertext it drains. Peers are verified against the trusted roots; TLS 1.2 is the minimum.
#pragma once

#include <mbedtls/ctr_drbg.h>
#include <mbedtls/entropy.h>
#include <mbedtls/ssl.h>
#include <mbedtls/x509_crt.h>

#include <functional>

#include "tool/array.h"
#include "tool/async/ring_pair.h"
#include "tool/slice.h"
#include "tool/string.h"

namespace tool::async {

// The PEM file of trusted roots: the system bundle unless a setting names another file.
void set_tls_trust_file(chars path);
string tls_trust_file();

class tls_stream {
 public:
  enum : int32_t { none = 0, handshaking = 1, established = 2, closing = 4 };

  // Seeds the random generator and loads the trusted roots, printing each step; a failure here
  // makes the handshake fail later.
  tls_stream();
  ~tls_stream();
  tls_stream(const tls_stream&) = delete;
  tls_stream& operator=(const tls_stream&) = delete;

  // Client configuration for the host (its name is sent and checked): 0, or an mbedtls error
  // (a host over 255 characters answers MBEDTLS_ERR_SSL_BAD_INPUT_DATA).
  int setup(chars host);
  // One handshake step: 0 once established with a verified peer, 1 while more bytes are needed,
  // else a negative mbedtls error (a verification flag gives MBEDTLS_ERR_X509_CERT_VERIFY_FAILED).
  int handshake();
  // Ciphertext from the socket into the ring, every byte: false when the ring has no room.
  bool take(bytes ciphertext);
  // Decrypts what has arrived, one record at a time into `sink` (which answers whether to go on):
  // 0 when more bytes are needed, 1 when the peer closed the session, else a negative error.
  int decrypt(const std::function<bool(bytes)>& sink);
  // Encrypts all of the plaintext, appending the ciphertext to `out`: 0 or a negative error.
  int encrypt(bytes plaintext, array<byte>& out);
  // Moves the ciphertext waiting in the ring to the end of `out`.
  void drain(array<byte>& out);
  // Frees the rings: the session is over.
  void close();

  int32_t state() const { return phase; }

 private:
  static int send_callback(void* self, const unsigned char* data, size_t length);
  static int receive_callback(void* self, unsigned char* out, size_t length);

  mbedtls_entropy_context entropy;
  mbedtls_ctr_drbg_context random;
  ring_half* ring_a = nullptr;  // the engine's end
  ring_half* ring_b = nullptr;  // the socket's end
  mbedtls_ssl_context ssl;
  mbedtls_ssl_config config;
  mbedtls_x509_crt roots;
  int32_t phase = none;
  bool seeded = false;
  bool roots_loaded = false;
};

}  // namespace tool::async
