// The WebSocket client against the tests' server (RFC 6455 server side over loopback, plain
// and TLS): the handshake bytes, keys and accept values, the three length forms, fragments with
// control frames between them, masking, and every error that closes the connection.
#include "tool/async/websocket_connection.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tests/tool/async/async_fixture.h"
#include "tests/tool/async/tls_echo_server.h"
#include "tests/tool/async/ws_test_server.h"
#include "tool/async/dispatch.h"
#include "tool/async/message_limit.h"
#include "tool/async/tls_stream.h"
#include "tool/utf8.h"

namespace {

using tool::async::dispatch;
using tool::async::pipe_connection;
using tool::async::websocket_connection;

using test::frame_bytes;
using test::good_answer;
using test::header_value;
using test::peer;
using test::ws_server;

struct recording_socket : websocket_connection {
  recording_socket() : websocket_connection(dispatch::current(true)) {}
  void on_open() override { events.push_back("open"); }
  void on_text(tool::wchars m) override {
    events.push_back("text");
    texts.push_back(tool::to_utf8(m).c_str());
  }
  void on_binary(tool::bytes m) override {
    events.push_back("binary");
    binaries.emplace_back(reinterpret_cast<const char*>(m.start), m.length);
  }
  void on_close() override { events.push_back("close"); }
  void on_error_text(tool::wchars m) override {
    events.push_back("error");
    errors.push_back(tool::to_utf8(m).c_str());
  }
  std::vector<std::string> events, texts, binaries, errors;
};

tool::chars as_chars(const std::string& s) { return tool::chars(s.data(), s.size()); }
tool::bytes as_bytes(const std::string& s) { return tool::bytes(reinterpret_cast<const tool::byte*>(s.data()), s.size()); }

class WebSocketTest : public test::async_fixture {
 protected:
  void TearDown() override {
    test::async_fixture::TearDown();
    tool::async::set_tls_trust_file(tool::chars());
    tool::async::set_message_limit(uint64_t(64) << 20);
  }
  static bool pump_until(const std::function<bool()>& c) { return test::pump_until(dispatch::current(true), c); }
  static bool closed(recording_socket& s) { return s.current_state() == pipe_connection::closed; }
};

TEST_F(WebSocketTest, HandshakeBytesInOrderWithThePortAndAFreshKeyEachTime) {
  std::mutex m;
  std::vector<std::string> requests;
  ws_server server([&](peer& p) {
    std::string r = p.request();
    {
      std::lock_guard<std::mutex> g(m);
      requests.push_back(r);
    }
    p.send(good_answer(r));
    peer::frame f;
    p.read_frame(f);  // until the client goes
  });
  for (int i = 0; i < 2; ++i) {
    tool::handle<recording_socket> s = new recording_socket();
    ASSERT_TRUE(tool::async::connect_websocket(*s, as_chars("ws://127.0.0.1:" + std::to_string(server.port()) + "/chat?room=1")));
    ASSERT_TRUE(pump_until([&] { return !s->events.empty(); }));
    EXPECT_EQ(s->events[0], "open");
    EXPECT_EQ(s->handshake_key().length(), 24u);
    s->close_connection();
    ASSERT_TRUE(pump_until([&] { return closed(*s); }));
  }
  std::lock_guard<std::mutex> g(m);
  ASSERT_EQ(requests.size(), 2u);
  std::string key = header_value(requests[0], "Sec-WebSocket-Key");
  EXPECT_EQ(requests[0], "GET /chat?room=1 HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(server.port()) +
                             "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Key: " + key +
                             "\r\nSec-WebSocket-Version: 13\r\n\r\n");
  EXPECT_NE(key, header_value(requests[1], "Sec-WebSocket-Key"));
  // The example of RFC 6455 section 1.3.
  EXPECT_EQ(std::string(websocket_connection::accept_for(tool::chars("dGhlIHNhbXBsZSBub25jZQ==")).c_str()),
            "s3pPLMBiTxaQ9kYGzzhZRbK+xOo=");
}

TEST_F(WebSocketTest, AnswersThatAreNotAnUpgradeFail) {
  struct case_t {
    const char* name;
    std::function<std::vector<std::string>(const std::string&)> answer;  // in separate sends
    std::vector<std::string> events;
    std::string error;
  };
  const case_t cases[] = {
      {"wrong accept",
       [](const std::string&) {
         return std::vector<std::string>{"HTTP/1.1 101 Switching Protocols\r\nSec-WebSocket-Accept: AAAAAAAAAAAAAAAAAAAAAAAAAAA=\r\n\r\n"};
       },
       {"error", "close"}, "bad Sec-WebSocket-Accept"},
      {"missing accept",
       [](const std::string&) { return std::vector<std::string>{"HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\n\r\n"}; },
       {"error", "close"}, "bad Sec-WebSocket-Accept"},
      {"not found",
       [](const std::string&) { return std::vector<std::string>{"HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n"}; },
       {"error", "close"}, "got bad status connecting to ws://127.0.0.1:PORT/: HTTP/1.1 404 Not Found"},
      {"answer in three reads, a frame right behind it",
       [](const std::string& r) {
         std::string a = good_answer(r) + frame_bytes(1, "hi");
         return std::vector<std::string>{a.substr(0, 10), a.substr(10, 40), a.substr(50)};
       },
       {"open", "text"}, ""},
  };
  for (const case_t& c : cases) {
    SCOPED_TRACE(c.name);
    ws_server server([&](peer& p) {
      std::string r = p.request();
      for (const std::string& part : c.answer(r)) {
        p.send(part);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
      peer::frame f;
      p.read_frame(f);
    });
    tool::handle<recording_socket> s = new recording_socket();
    ASSERT_TRUE(tool::async::connect_websocket(*s, as_chars("ws://127.0.0.1:" + std::to_string(server.port()) + "/")));
    ASSERT_TRUE(pump_until([&] { return s->events.size() >= c.events.size(); }));
    EXPECT_EQ(s->events, c.events);
    std::string expected = c.error;
    if (size_t p = expected.find("PORT"); p != std::string::npos) expected.replace(p, 4, std::to_string(server.port()));
    if (!expected.empty()) {
      EXPECT_EQ(s->errors, std::vector<std::string>{expected});
    }
    s->close_connection();
    ASSERT_TRUE(pump_until([&] { return closed(*s); }));
  }
}

// Opens a socket to a server whose script runs after the handshake.
struct session {
  explicit session(std::function<void(peer&)> after_handshake)
      : server([after_handshake](peer& p) {
          p.send(good_answer(p.request()));
          after_handshake(p);
        }) {
    socket = new recording_socket();
    EXPECT_TRUE(tool::async::connect_websocket(*socket, as_chars("ws://127.0.0.1:" + std::to_string(server.port()))));
  }
  ws_server server;
  tool::handle<recording_socket> socket;
};

TEST_F(WebSocketTest, PayloadsOfEveryLengthFormEchoWholeAndEveryFrameIsMasked) {
  const std::vector<size_t> sizes = {0, 125, 126, 65535, 65536, size_t(16) << 20};
  std::mutex m;
  std::vector<peer::frame> seen;
  session s([&](peer& p) {
    peer::frame f;
    while (p.read_frame(f)) {
      p.send(frame_bytes(f.opcode, f.payload));
      f.payload.resize(std::min<size_t>(f.payload.size(), 8));
      std::lock_guard<std::mutex> g(m);
      seen.push_back(f);
    }
  });
  ASSERT_TRUE(pump_until([&] { return !s.socket->events.empty(); }));
  std::vector<std::string> sent;
  for (size_t n : sizes) {
    std::string payload(n, '\0');
    for (size_t i = 0; i < n; ++i) payload[i] = char(i * 13 + i / 300);
    sent.push_back(payload);
    EXPECT_TRUE(s.socket->send_frame(as_bytes(payload), websocket_connection::binary));
  }
  EXPECT_TRUE(s.socket->send_frame(as_bytes("gr\xC3\xBC\xC3\x9F"), websocket_connection::text));
  ASSERT_TRUE(pump_until([&] { return s.socket->texts.size() == 1 || closed(*s.socket); }));
  EXPECT_TRUE(s.socket->binaries == sent);
  EXPECT_EQ(s.socket->texts, std::vector<std::string>{"gr\xC3\xBC\xC3\x9F"});
  std::lock_guard<std::mutex> g(m);
  ASSERT_EQ(seen.size(), sizes.size() + 1);
  const int codes[] = {0, 125, 126, 126, 127, 127, 6};
  for (size_t i = 0; i < seen.size(); ++i) {
    EXPECT_TRUE(seen[i].masked && seen[i].fin);
    EXPECT_EQ(seen[i].length_code, codes[i]) << i;
  }
}

TEST_F(WebSocketTest, KeysOfAThousandFramesAreNotAllAlike) {
  std::mutex m;
  std::set<std::string> keys;
  std::atomic<int> frames{0};
  session s([&](peer& p) {
    peer::frame f;
    while (p.read_frame(f)) {
      std::lock_guard<std::mutex> g(m);
      keys.insert(f.key);
      ++frames;
    }
  });
  ASSERT_TRUE(pump_until([&] { return !s.socket->events.empty(); }));
  for (int i = 0; i < 1000; ++i) s.socket->send_frame(as_bytes("k"), websocket_connection::text);
  ASSERT_TRUE(pump_until([&] { return frames.load() == 1000; }));
  std::lock_guard<std::mutex> g(m);
  EXPECT_GT(keys.size(), 990u);  // 32-bit random keys: a handful of repeats at most
}

TEST_F(WebSocketTest, FragmentsWithAPingBetweenThemMakeOneMessage) {
  std::string pong_payload;
  bool pong_masked = false;
  std::atomic<bool> answered{false};
  session s([&](peer& p) {
    p.send(frame_bytes(1, "one ", false) + frame_bytes(9, "are you there"));
    p.send(frame_bytes(0, "two ", false));
    p.send(frame_bytes(10, "unasked"));
    p.send(frame_bytes(0, "three", true));
    peer::frame f;
    if (p.read_frame(f) && f.opcode == 10) {
      pong_payload = f.payload;
      pong_masked = f.masked;
    }
    answered = true;
    p.read_frame(f);
  });
  ASSERT_TRUE(pump_until([&] { return answered.load() && !s.socket->texts.empty(); }));
  EXPECT_EQ(s.socket->texts, std::vector<std::string>{"one two three"});
  EXPECT_EQ(pong_payload, "are you there");
  EXPECT_TRUE(pong_masked);
  EXPECT_TRUE(s.socket->errors.empty());
}

TEST_F(WebSocketTest, ProtocolFaultsReportAndClose) {
  struct case_t {
    const char* name;
    std::string frames;
    std::string error;  // empty: closes without an error
    size_t limit = 0;
  };
  std::string huge = std::string(1, char(0x82)) + char(127) + std::string(1, char(0x80)) + std::string(7, '\0');
  const case_t cases[] = {
      {"invalid utf-8", frame_bytes(1, "ok\xC3\x28"), "invalid utf-8 sequence"},
      {"opcode 3", frame_bytes(3, "x"), "unexpected websocket message, opcode 3 (0x3)"},
      {"opcode 11", frame_bytes(11, ""), "unexpected websocket message, opcode 11 (0xb)"},
      {"close frame", frame_bytes(8, ""), ""},
      {"length with the top bit set", huge, "invalid websocket frame length"},
      {"fragments past the limit", frame_bytes(2, std::string(600, 'a'), false) + frame_bytes(0, std::string(600, 'b')),
       "message too big", 1000},
  };
  for (const case_t& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.limit) tool::async::set_message_limit(c.limit);
    std::atomic<bool> got_frame_back{false};
    session s([&](peer& p) {
      p.send(c.frames);
      peer::frame f;
      if (p.read_frame(f)) got_frame_back = true;
    });
    ASSERT_TRUE(pump_until([&] { return closed(*s.socket); }));
    EXPECT_TRUE(s.socket->binaries.empty());
    EXPECT_TRUE(s.socket->texts.empty());
    if (c.error.empty()) {
      EXPECT_TRUE(s.socket->errors.empty());
    } else {
      EXPECT_EQ(s.socket->errors, std::vector<std::string>{c.error});
    }
    EXPECT_EQ(s.socket->events.back(), "close");
    EXPECT_FALSE(got_frame_back.load());  // a close is not answered
    tool::async::set_message_limit(uint64_t(64) << 20);
  }
}

TEST_F(WebSocketTest, SecureSchemeRunsOverTls) {
  test::tls_echo_server server([](void* ssl) {
    peer p;
    p.ssl = static_cast<SSL*>(ssl);
    p.send(good_answer(p.request()));
    peer::frame f;
    while (p.read_frame(f)) p.send(frame_bytes(f.opcode, f.payload));
  });
  tool::async::set_tls_trust_file(as_chars(server.ca_file()));
  tool::handle<recording_socket> s = new recording_socket();
  testing::internal::CaptureStdout();
  ASSERT_TRUE(tool::async::connect_websocket(*s, as_chars("wss://localhost:" + std::to_string(server.port()) + "/")));
  EXPECT_EQ(s->current_kind(), pipe_connection::tls_tcp);
  bool opened = pump_until([&] { return !s->events.empty(); });
  testing::internal::GetCapturedStdout();
  ASSERT_TRUE(opened);
  ASSERT_EQ(s->events[0], "open");
  std::string big(100000, 'z');
  s->send_frame(as_bytes(big), websocket_connection::text);
  ASSERT_TRUE(pump_until([&] { return !s->texts.empty(); }));
  EXPECT_TRUE(s->texts[0] == big);
}

TEST_F(WebSocketTest, UrlRuleChoosesTlsAndDefaultPorts) {
  struct case_t {
    const char* url;
    bool accepted;
    int port;
    uint8_t kind;
  };
  const case_t cases[] = {
      {"wss://localhost/feed", true, 443, pipe_connection::tls_tcp},
      {"ws://localhost/feed", true, 80, pipe_connection::tcp},
      {"ws://localhost:8001/", true, 8001, pipe_connection::tcp},
      {"http://localhost/", false, 0, 0},
      {"not a url", false, 0, 0},
  };
  for (const case_t& c : cases) {
    SCOPED_TRACE(c.url);
    tool::handle<recording_socket> s = new recording_socket();
    testing::internal::CaptureStdout();
    bool ok = tool::async::connect_websocket(*s, tool::chars(c.url));
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(ok, c.accepted);
    if (ok) {
      EXPECT_EQ(s->target.port, c.port);
      EXPECT_EQ(s->current_kind(), c.kind);
    } else {
      EXPECT_EQ(s->errors.size(), 1u);
    }
    s->close_connection();
    ASSERT_TRUE(pump_until([&] { return s->finished(); }));
  }
}

}  // namespace
