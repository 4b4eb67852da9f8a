// TLS over memory rings: the ring edge cases, echoes through a loopback TLS server trusted by a
// test CA, record boundaries, the printed progress lines, and every refusal a client owes its
// user: unknown issuer, expiry, wrong name, old protocol, a server that stops mid-handshake.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/tool/async/async_fixture.h"
#include "tests/tool/async/tls_echo_server.h"
#include "tool/async/dispatch.h"
#include "tool/async/pipe_connection.h"
#include "tool/async/ring_pair.h"
#include "tool/async/tls_stream.h"

namespace {

using tool::async::dispatch;
using tool::async::pipe_connection;
namespace rings = tool::async::ring_pair;

TEST(RingPair, WritesWrapReadsAndAnswersFullEmptyAndUnpaired) {
  auto [a, b] = rings::make(8);
  ASSERT_TRUE(a && b);
  tool::byte out[16];
  const tool::byte* data = reinterpret_cast<const tool::byte*>("abcdefghijkl");
  struct step {
    char op;        // 'w' write into A, 'r' read from B (A's buffer)
    size_t length;  // asked
    int answer;
    size_t pending;  // unread in A's buffer afterwards
  };
  const step steps[] = {
      {'r', 4, -1, 0},  // empty
      {'w', 8, 8, 8},   // fills exactly to the end
      {'w', 1, -1, 8},  // full
      {'r', 3, 3, 5},   // "abc"
      {'w', 5, 3, 8},   // continues at 0 while bytes remain before the end; room is what was read
      {'w', 1, -1, 8},  // full again with the positions met
      {'r', 8, 5, 3},   // the contiguous part up to the end: "defgh"
      {'r', 8, 3, 0},   // then the part after the wrap: "abc"
      {'w', 2, 2, 2},   // emptied: both positions went back to 0
  };
  std::string read_back;
  for (const step& s : steps) {
    SCOPED_TRACE(std::string(1, s.op) + std::to_string(s.length));
    int n = s.op == 'w' ? rings::write(a, data, s.length) : rings::read(b, out, s.length);
    EXPECT_EQ(n, s.answer);
    if (s.op == 'r' && n > 0) read_back.append(reinterpret_cast<char*>(out), size_t(n));
    EXPECT_EQ(rings::pending(b), s.pending);
  }
  EXPECT_EQ(read_back, "abcdefghabc");
  rings::free_chain(a);
  EXPECT_EQ(rings::write(b, data, 1), -2);
  EXPECT_EQ(rings::read(b, out, 1), -2);
  rings::free_chain(b);
}

struct tls_client : pipe_connection {
  tls_client() : pipe_connection(dispatch::current(true)) {}
  void on_connected() override { events.push_back("connected"); }
  void on_data(tool::bytes d) override {
    chunks.emplace_back(reinterpret_cast<const char*>(d.start), d.length);
    received += chunks.back();
  }
  void on_closed() override { events.push_back("closed"); }
  void on_error(int e) override {
    errors.push_back(e);
    events.push_back("error");
  }
  std::vector<std::string> events, chunks;
  std::vector<int> errors;
  std::string received;
};

tool::chars as_chars(const std::string& s) { return tool::chars(s.data(), s.size()); }
tool::bytes as_bytes(const std::string& s) { return tool::bytes(reinterpret_cast<const tool::byte*>(s.data()), s.size()); }

class TlsTest : public test::async_fixture {
 protected:
  void TearDown() override {
    test::async_fixture::TearDown();
    tool::async::set_tls_trust_file(tool::chars());
  }
  static bool pump_until(const std::function<bool()>& c) { return test::pump_until(dispatch::current(true), c); }
  // Connects to the server and waits until connected or closed; answers what was printed.
  static std::string connect(tls_client& c, int port, const std::string& host = "localhost") {
    testing::internal::CaptureStdout();
    bool started = c.connect(as_chars(host), port, true);
    bool settled = pump_until([&] { return c.current_state() == pipe_connection::connected || c.current_state() == pipe_connection::closed; });
    std::fflush(stdout);
    std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(started);
    EXPECT_TRUE(settled);
    return printed;
  }
};

TEST_F(TlsTest, EchoesArriveWholeAndInOrder) {
  test::tls_echo_server server;
  tool::async::set_tls_trust_file(as_chars(server.ca_file()));
  for (size_t size : {size_t(1), size_t(64 * 1024), size_t(5 << 20)}) {
    SCOPED_TRACE(size);
    tool::handle<tls_client> c = new tls_client();
    std::string printed = connect(*c, server.port());
    ASSERT_EQ(c->events, std::vector<std::string>{"connected"}) << printed;
    EXPECT_EQ(printed,
              "\n  . Seeding the random number generator...\n ok\n  . Loading the CA root certificate ...\n"
              " ok (0 skipped)\n  . Setting up the SSL/TLS structure...\n ok\n");
    std::string data(size, '\0');
    for (size_t i = 0; i < size; ++i) data[i] = char(i * 31 + i / 977);
    // In two sends, the second queued behind the first.
    size_t half = size / 2;
    EXPECT_EQ(c->send(as_bytes(data.substr(0, half))), half);
    EXPECT_EQ(c->send(as_bytes(data.substr(half))), size - half);
    ASSERT_TRUE(pump_until([&] { return c->received.size() >= size || c->current_state() != pipe_connection::connected; }));
    EXPECT_TRUE(c->received == data);
    EXPECT_TRUE(c->errors.empty());
    c->close_connection();
    ASSERT_TRUE(pump_until([&] { return c->current_state() == pipe_connection::closed; }));
  }
}

TEST_F(TlsTest, TwoRecordsInOneReadGiveTwoDataCallsInOrder) {
  test::tls_echo_server server(test::tls_echo_server::two_records);
  tool::async::set_tls_trust_file(as_chars(server.ca_file()));
  tool::handle<tls_client> c = new tls_client();
  connect(*c, server.port());
  ASSERT_EQ(c->current_state(), pipe_connection::connected);
  c->send(as_bytes("go"));
  ASSERT_TRUE(pump_until([&] { return c->received.size() >= 11; }));
  EXPECT_EQ(c->chunks, (std::vector<std::string>{"first", "second"}));
}

TEST_F(TlsTest, RefusedPeersFailAfterTheHandshakeWithTheReasonPrinted) {
  struct case_t {
    test::tls_echo_server::variant variant;
    bool trust_test_ca;
    const char* printed;
  };
  const case_t cases[] = {
      {test::tls_echo_server::self_signed, true, "The certificate is not correctly signed by the trusted CA"},
      {test::tls_echo_server::expired, true, "The certificate validity has expired"},
      {test::tls_echo_server::other_host, true, "The certificate Common Name (CN) does not match with the expected CN"},
      {test::tls_echo_server::good, false, "The certificate is not correctly signed by the trusted CA"},
  };
  for (const case_t& k : cases) {
    SCOPED_TRACE(k.printed);
    test::tls_echo_server server(k.variant);
    tool::async::set_tls_trust_file(k.trust_test_ca ? as_chars(server.ca_file()) : tool::chars());
    tool::handle<tls_client> c = new tls_client();
    std::string printed = connect(*c, server.port());
    EXPECT_EQ(c->events, (std::vector<std::string>{"error", "closed"}));
    EXPECT_EQ(c->errors, std::vector<int>{UV_EPROTO});
    EXPECT_NE(printed.find(std::string(" failed\n") ), std::string::npos) << printed;
    EXPECT_NE(printed.find(k.printed), std::string::npos) << printed;
  }
}

TEST_F(TlsTest, OldProtocolsAndAbandonedHandshakesFail) {
  struct case_t {
    test::tls_echo_server::variant variant;
    int error;
  };
  for (const case_t& k : {case_t{test::tls_echo_server::tls11_only, UV_EPROTO},
                          case_t{test::tls_echo_server::stop_in_handshake, UV_ECONNRESET}}) {
    SCOPED_TRACE(int(k.variant));
    test::tls_echo_server server(k.variant);
    tool::async::set_tls_trust_file(as_chars(server.ca_file()));
    tool::handle<tls_client> c = new tls_client();
    std::string printed = connect(*c, server.port());
    EXPECT_EQ(c->events, (std::vector<std::string>{"error", "closed"}));
    EXPECT_EQ(c->errors, std::vector<int>{k.error});
    EXPECT_EQ(printed.find("The certificate"), std::string::npos) << printed;
  }
}

TEST_F(TlsTest, HostNamesUpTo255CharactersAreAccepted) {
  {
    tool::async::tls_stream s;
    testing::internal::CaptureStdout();
    EXPECT_EQ(s.setup(as_chars(std::string(255, 'h'))), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "  . Setting up the SSL/TLS structure...\n ok\n");
  }
  tool::async::tls_stream s;
  testing::internal::CaptureStdout();
  EXPECT_EQ(s.setup(as_chars(std::string(256, 'h'))), -0x7100);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "  . Setting up the SSL/TLS structure...\n ok\n failed\n  ! mbedtls_ssl_set_hostname returned -28928\n\n");

  // Through a connection the refusal is an error and a close, with nothing sent.
  tool::handle<tls_client> c = new tls_client();
  testing::internal::CaptureStdout();
  EXPECT_FALSE(c->connect(as_chars(std::string(256, 'h')), 443, true));
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(c->errors, std::vector<int>{UV_EINVAL});
  ASSERT_TRUE(pump_until([&] { return c->current_state() == pipe_connection::closed; }));
}

}  // namespace
