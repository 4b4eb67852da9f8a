// TLS throughput: 64 MiB echoed by the test echo server, once through the engine's TLS client
// (a pipe_connection pumped on this thread) and once through mbedtls used directly over a
// blocking loopback socket. Both use mbedtls's default client configuration against the same
// server, so they negotiate the same cipher suite, and both send 64 KiB and wait for its echo.
// The ratio, ours over direct, is printed at the end: the fastest of alternating rounds of each.
#include <benchmark/benchmark.h>
#include <mbedtls/ctr_drbg.h>
#include <mbedtls/entropy.h>
#include <mbedtls/net_sockets.h>
#include <mbedtls/ssl.h>
#include <mbedtls/x509_crt.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "tests/tool/async/tls_echo_server.h"
#include "tool/async/dispatch.h"
#include "tool/async/pipe_connection.h"
#include "tool/async/tls_stream.h"

namespace {

constexpr size_t total_bytes = size_t(64) << 20;
constexpr size_t chunk_bytes = size_t(64) << 10;

std::vector<unsigned char> pattern() {
  std::vector<unsigned char> data(chunk_bytes);
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<unsigned char>(i * 31 + i / 977);
  return data;
}

// The engine's client: everything arrives through notifications while this thread pumps.
struct engine_client : tool::async::pipe_connection {
  engine_client() : pipe_connection(tool::async::dispatch::current(true)) {}
  void on_data(tool::bytes d) override { received += d.length; }
  void on_error(int e) override { error = e; }
  size_t received = 0;
  int error = 0;
};

// Pumps until the condition holds; false when the connection failed or ten seconds passed.
template <typename C>
bool pump_until(engine_client& c, C cond) {
  tool::async::dispatch* d = tool::async::dispatch::current(true);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!cond()) {
    if (c.error != 0 || std::chrono::steady_clock::now() > deadline) return false;
    if (!d->pump()) std::this_thread::yield();
  }
  return true;
}

// Seconds for the 64 MiB through the engine's client, the handshake left out; negative on failure.
double engine_round(const test::tls_echo_server& server) {
  std::vector<unsigned char> data = pattern();
  tool::handle<engine_client> c = new engine_client();
  double seconds = -1;
  if (c->connect(tool::chars("localhost", 9), server.port(), true) &&
      pump_until(*c, [&] { return c->current_state() == tool::async::pipe_connection::connected; })) {
    auto t0 = std::chrono::steady_clock::now();
    bool ok = true;
    for (size_t sent = 0; ok && sent < total_bytes;) {
      ok = c->send(tool::bytes(data.data(), data.size())) == data.size();
      sent += data.size();
      ok = ok && pump_until(*c, [&] { return c->received >= sent; });
    }
    if (ok) seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  }
  c->close_connection();
  pump_until(*c, [&] { return c->current_state() == tool::async::pipe_connection::closed; });
  return seconds;
}

// The same through mbedtls directly: a blocking socket, each chunk written whole and read back.
class direct_client {
 public:
  explicit direct_client(const test::tls_echo_server& server) {
    mbedtls_net_init(&net);
    mbedtls_ssl_init(&ssl);
    mbedtls_ssl_config_init(&config);
    mbedtls_x509_crt_init(&roots);
    mbedtls_entropy_init(&entropy);
    mbedtls_ctr_drbg_init(&random);
    const std::string port = std::to_string(server.port());
    ready = mbedtls_ctr_drbg_seed(&random, mbedtls_entropy_func, &entropy, nullptr, 0) == 0 &&
            mbedtls_x509_crt_parse_file(&roots, server.ca_file().c_str()) == 0 &&
            mbedtls_net_connect(&net, "127.0.0.1", port.c_str(), MBEDTLS_NET_PROTO_TCP) == 0 &&
            mbedtls_ssl_config_defaults(&config, MBEDTLS_SSL_IS_CLIENT, MBEDTLS_SSL_TRANSPORT_STREAM,
                                        MBEDTLS_SSL_PRESET_DEFAULT) == 0;
    if (!ready) return;
    mbedtls_ssl_conf_min_version(&config, MBEDTLS_SSL_MAJOR_VERSION_3, MBEDTLS_SSL_MINOR_VERSION_3);
    mbedtls_ssl_conf_authmode(&config, MBEDTLS_SSL_VERIFY_REQUIRED);
    mbedtls_ssl_conf_ca_chain(&config, &roots, nullptr);
    mbedtls_ssl_conf_rng(&config, mbedtls_ctr_drbg_random, &random);
    ready = mbedtls_ssl_setup(&ssl, &config) == 0 && mbedtls_ssl_set_hostname(&ssl, "localhost") == 0;
    if (!ready) return;
    mbedtls_ssl_set_bio(&ssl, &net, mbedtls_net_send, mbedtls_net_recv, nullptr);
    int r;
    while ((r = mbedtls_ssl_handshake(&ssl)) == MBEDTLS_ERR_SSL_WANT_READ || r == MBEDTLS_ERR_SSL_WANT_WRITE) {
    }
    ready = r == 0 && mbedtls_ssl_get_verify_result(&ssl) == 0;
  }
  ~direct_client() {
    if (ready) mbedtls_ssl_close_notify(&ssl);
    mbedtls_net_free(&net);
    mbedtls_ssl_free(&ssl);
    mbedtls_ssl_config_free(&config);
    mbedtls_x509_crt_free(&roots);
    mbedtls_ctr_drbg_free(&random);
    mbedtls_entropy_free(&entropy);
  }
  const char* suite() { return ready ? mbedtls_ssl_get_ciphersuite(&ssl) : "none"; }

  // Seconds for the 64 MiB; negative on failure.
  double round() {
    if (!ready) return -1;
    std::vector<unsigned char> data = pattern();
    std::vector<unsigned char> back(chunk_bytes);
    auto t0 = std::chrono::steady_clock::now();
    for (size_t sent = 0; sent < total_bytes; sent += chunk_bytes) {
      for (size_t done = 0; done < data.size();) {
        int n = mbedtls_ssl_write(&ssl, data.data() + done, data.size() - done);
        if (n <= 0) return -1;
        done += size_t(n);
      }
      for (size_t got = 0; got < back.size();) {
        int n = mbedtls_ssl_read(&ssl, back.data() + got, back.size() - got);
        if (n <= 0) return -1;
        got += size_t(n);
      }
    }
    if (std::memcmp(back.data(), data.data(), back.size()) != 0) return -1;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  }

 private:
  mbedtls_net_context net;
  mbedtls_ssl_context ssl;
  mbedtls_ssl_config config;
  mbedtls_x509_crt roots;
  mbedtls_entropy_context entropy;
  mbedtls_ctr_drbg_context random;
  bool ready = false;
};

void report(benchmark::State& state, double seconds) {
  if (seconds < 0) {
    state.SkipWithError("the echo failed");
    return;
  }
  state.SetIterationTime(seconds);
}

void BM_tls_echo_engine(benchmark::State& state) {
  test::tls_echo_server server;
  tool::async::set_tls_trust_file(tool::chars(server.ca_file().data(), server.ca_file().size()));
  for (auto _ : state) report(state, engine_round(server));
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(total_bytes));
  tool::async::dispatch::end_thread();
}
BENCHMARK(BM_tls_echo_engine)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_tls_echo_mbedtls_direct(benchmark::State& state) {
  test::tls_echo_server server;
  for (auto _ : state) {
    direct_client client(server);
    report(state, client.round());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(total_bytes));
}
BENCHMARK(BM_tls_echo_mbedtls_direct)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// Ours over direct, each the fastest of alternating rounds, so load from elsewhere on the machine
// only adds time and does not decide the ratio.
void print_ratio() {
  test::tls_echo_server server;
  tool::async::set_tls_trust_file(tool::chars(server.ca_file().data(), server.ca_file().size()));
  double ours = 1e9, direct = 1e9;
  const char* suite = "none";
  for (int k = 0; k < 3; ++k) {
    double e = engine_round(server);
    direct_client client(server);
    double d = client.round();
    suite = client.suite();
    if (e < 0 || d < 0) {
      std::printf("tls echo: a round failed (ours %.3f s, direct %.3f s)\n", e, d);
      return;
    }
    ours = std::min(ours, e);
    direct = std::min(direct, d);
  }
  std::printf("tls echo of 64 MiB (%s): ours %.3f s, mbedtls direct %.3f s, ours / direct = %.2f (goal <= 1.3)\n",
              suite, ours, direct, ours / direct);
  tool::async::dispatch::end_thread();
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  print_ratio();
  return 0;
}
