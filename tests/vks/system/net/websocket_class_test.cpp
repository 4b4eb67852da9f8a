// WebSocket from script sources against the tests' RFC 6455 server, plain and over TLS: the port
// and TLS choice, what a String and Bytes become on the wire, frames sent before the handshake,
// an orderly close, the failures that end a connection, and the connect timeout. The server
// cases run through vksrun.
#include <openssl/ssl.h>
#include <poll.h>

#include <cstdio>

#include "tests/tool/async/tls_echo_server.h"
#include "tests/tool/async/ws_test_server.h"
#include "tests/vks/system/net/loopback_peers.h"
#include "tests/vks/system/net/net_fixture.h"
#include "vks/runtime/layouts.h"
#include "vks/runtime/object.h"
#include "vks/runtime/symbols.h"
#include "vks/system/websocket_class.h"

namespace vks::testing {
namespace {

using WebSocketRun = NetRun;

std::string hex(const std::string& s) {
  std::string out;
  char b[3];
  for (unsigned char c : s) {
    std::snprintf(b, sizeof b, "%02x", c);
    out += b;
  }
  return out;
}

// Answers the handshake, noting whether anything came before the answer, then describes each
// frame it gets in a text frame of its own ("opcode hex-payload"), a binary frame also echoed
// after it, until a close or the end.
void describe_frames(test::peer& p) {
  std::string request = p.request();
  pollfd early{p.fd, POLLIN, 0};
  bool before = !p.pending.empty() || (p.ssl ? SSL_pending(p.ssl) > 0 : ::poll(&early, 1, 100) > 0);
  p.send(test::good_answer(request));
  if (before) p.send(test::frame_bytes(1, "a frame came before the handshake"));
  test::peer::frame f;
  while (p.read_frame(f) && f.opcode != 8) {
    p.send(test::frame_bytes(1, std::to_string(f.opcode) + " " + hex(f.payload)));
    if (f.opcode == 2) p.send(test::frame_bytes(2, f.payload));
  }
}

// A client that sends "early" at once and, once connected, the values of `sends`, printing what
// comes back to stderr and closing after `answers` messages.
std::string describing_client(const std::string& url, const std::string& sends, int answers) {
  return "var n = 0, w = Net.WebSocket.connect('" + url + "');\n"
         "w.send('early');\n"
         "w.on('connect', function() {\n"
         "  stderr.println('connect');\n"
         "  for (var v in [" + sends + "]) w.send(v);\n"
         "  try { w.send([1, 2]); } catch (e) { stderr.println(e.message); }\n"
         "})\n"
         " .on('text', function(t) { stderr.println('text', t); if (++n == " + std::to_string(answers) + ") w.close(); })\n"
         " .on('binary', function(b) {\n"
         "   stderr.println('binary', b instanceof Bytes, b.length ? b.toString() : '(empty)');\n"
         "   if (++n == " + std::to_string(answers) + ") w.close();\n"
         " })\n"
         " .on('error', function(e) { stderr.println('error', e); })\n"
         " .on('close', function() { stderr.println('close'); });\n";
}

TEST_F(WebSocketRun, StringsAndBytesOnTheWirePlainAndOverTls) {
  test::ws_server plain(describe_frames);
  test::tls_echo_server secure([](void* ssl) {
    test::peer p;
    p.ssl = static_cast<SSL*>(ssl);
    describe_frames(p);
  });
  // U+1F600 as its four bytes, a lone surrogate as U+FFFD, an empty binary frame.
  const std::string sends = "'\\uD83D\\uDE00x', '\\uD800', new Bytes(0), Bytes.fromString('AQI=')";
  const std::string expected = "connect\nWrong type - Array([1,2]), expected instance of String or Bytes\n"
                               "text 1 6561726c79\ntext 1 f09f988078\ntext 1 efbfbd\ntext 2 \nbinary true (empty)\n"
                               "text 2 0102\nbinary true AQI=\nclose\n";
  struct row {
    const char* what;
    std::string url;
  };
  const row rows[] = {
      {"ws", "ws://127.0.0.1:" + std::to_string(plain.port()) + "/chat"},
      {"wss", "wss://localhost:" + std::to_string(secure.port()) + "/chat"},
      {"WSS in capitals", "WSS://localhost:" + std::to_string(secure.port()) + "/chat"},
  };
  for (const row& r : rows) {
    vksrun_result got = vksrun(describing_client(r.url, sends, 7), "--tls-roots " + secure.ca_file());
    EXPECT_EQ(got.err, expected) << r.what;
    EXPECT_EQ(got.status, 0) << r.what;
  }
}

TEST_F(WebSocketRun, FailuresEndTheConnectionWithTheirTexts) {
  test::ws_server not_found([](test::peer& p) {
    p.request();
    p.send("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n");
  });
  test::ws_server bad_text([](test::peer& p) {
    p.send(test::good_answer(p.request()));
    p.send(test::frame_bytes(1, "\xC3\x28"));
    test::peer::frame f;
    p.read_frame(f);
  });
  test::ws_server opcode_3([](test::peer& p) {
    p.send(test::good_answer(p.request()));
    p.send(test::frame_bytes(3, "?"));
    test::peer::frame f;
    p.read_frame(f);
  });
  test::ws_server too_big([](test::peer& p) {
    p.send(test::good_answer(p.request()));
    std::string header{char(0x82), char(127)};
    for (int i = 7; i >= 0; --i) header += char((uint64_t(65) << 20) >> (8 * i));
    p.send(header);  // a binary frame announcing 65 MiB, past the 64 MiB limit
    test::peer::frame f;
    p.read_frame(f);
  });
  test::tcp_server silent(test::tcp_server::silent);
  auto url = [](int port) { return "ws://127.0.0.1:" + std::to_string(port) + "/"; };
  struct row {
    const char* what;
    std::string url;
    const char* timeout;
    std::string printed;
  };
  const row rows[] = {
      {"404", url(not_found.port()), "",
       "error got bad status connecting to " + url(not_found.port()) + ": HTTP/1.1 404 Not Found\nclose\n"},
      {"invalid UTF-8", url(bad_text.port()), "", "connect\nerror invalid utf-8 sequence\nclose\n"},
      {"opcode 3", url(opcode_3.port()), "", "connect\nerror unexpected websocket message, opcode 3 (0x3)\nclose\n"},
      {"a message past the limit", url(too_big.port()), "", "connect\nerror message too big\nclose\n"},
      {"no answer within 100 ms", url(silent.port()), ", 100", "error connection timed out\nclose\n"},
      {"no answer within 100 ms as a duration", url(silent.port()), ", 100ms", "error connection timed out\nclose\n"},
  };
  for (const row& r : rows) {
    vksrun_result got = vksrun("var w = Net.WebSocket.connect('" + r.url + "'" + r.timeout + ");\n"
                               "w.on('connect', function() { stderr.println('connect'); })\n"
                               " .on('text', function(t) { stderr.println('text', t); })\n"
                               " .on('error', function(e) { stderr.println('error', e); })\n"
                               " .on('close', function() { stderr.println('close'); });\n");
    EXPECT_EQ(got.err, r.printed) << r.what;
  }
}

TEST_F(WebSocketRun, AnOrderlyCloseGivesNoErrorAndLeavesTheObjectInert) {
  test::ws_server closing([](test::peer& p) {
    p.send(test::good_answer(p.request()));
    p.send(test::frame_bytes(1, "bye"));
    p.send(test::frame_bytes(8, ""));
  });
  EXPECT_EQ(step_until("var w = Net.WebSocket.connect('ws://127.0.0.1:" + std::to_string(closing.port()) + "/');\n"
                       "w.on('connect', function() { stdout.println('connect', w); })\n"
                       " .on('text', function(t) { stdout.println('text', t); })\n"
                       " .on('error', function(e) { stdout.println('error', e); })\n"
                       " .on('close', function() { stdout.println('close'); });\n",
                       "\nclose\n"),
            "connect WebSocket(active)\ntext bye\nclose\n");
  EXPECT_EQ(step("try { w.send('x'); } catch (e) { stdout.println(e.message); }\n"
                 "try { w.off(); } catch (e) { stdout.println(e.message); }\n"
                 "stdout.println(w.active, w);\n"),
            "inactive socket\nalready closed\nfalse WebSocket(closed)\n");
}

TEST_F(WebSocketRun, TheUrlChoosesThePortAndTls) {
  struct row {
    const char* url;
    int port;
    uint8_t kind;
  };
  const row rows[] = {
      {"wss://localhost/feed", 443, tool::async::pipe_connection::tls_tcp},
      {"WSS://localhost/feed", 443, tool::async::pipe_connection::tls_tcp},
      {"ws://localhost/feed", 80, tool::async::pipe_connection::tcp},
      {"ws://localhost:8001/", 8001, tool::async::pipe_connection::tcp},
      {"wss://localhost:8002/", 8002, tool::async::pipe_connection::tls_tcp},
  };
  for (const row& r : rows) {
    ::testing::internal::CaptureStdout();  // the TLS layer's progress
    pinned_value hold;
    value w = probe_of(std::string("var probe = Net.WebSocket.connect('") + r.url + "');", hold);
    // The slot holds the native as its protocol base.
    auto* c = w ? static_cast<ws_connection*>(reinterpret_cast<async_native*>(native_pointer(w))) : nullptr;
    ASSERT_NE(c, nullptr) << r.url;
    EXPECT_EQ(c->target.port, r.port) << r.url;
    EXPECT_EQ(c->current_kind(), r.kind) << r.url;
    c->close_connection();
    hold.unpin();
    settle();
    ::testing::internal::GetCapturedStdout();
  }
  const row refused[] = {{"http://localhost/", 0, 0}, {"not a url", 0, 0}};
  for (const row& r : refused) EXPECT_EQ(step(std::string("stdout.println(Net.WebSocket.connect('") + r.url + "'));"), "null\n");
  make_machine(feature_file_io);
  const ::vks::testing::row gate[] = {
      {"try { Net.WebSocket.connect(5); } catch (e) { stdout.println(e.message); }", "operation SOCKET IO is not available\n"},
  };
  check_rows(gate);
}

}  // namespace
}  // namespace vks::testing
