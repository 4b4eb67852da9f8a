// Socket from script sources: pipes without a flag, the gate for ports, text whole across cut
// reads through the TCP echo server, TLS against the TLS echo server and the certificates a
// client must refuse, refused connections and detached sockets, accepted sockets, and the
// listeners that cannot start. The server cases run through vksrun.
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <vector>

#include "tests/tool/async/tls_echo_server.h"
#include "tests/vks/system/net/loopback_peers.h"
#include "tests/vks/system/net/net_fixture.h"
#include "vks/system/async_object.h"

namespace vks::testing {
namespace {

using SocketRun = NetRun;

// A port on 127.0.0.1 that nothing listens on (taken, then let go).
int free_port() {
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t len = sizeof a;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  ::close(fd);
  return ntohs(a.sin_port);
}

// A client of HOST:PORT (TLS when asked) that sends TEXT once connected and prints what comes
// back until it holds WANT characters, then closes; every event is printed to stderr.
std::string client_program(const std::string& host, int port, bool tls, const std::string& text, size_t want) {
  return "var got = '', c = Net.Socket.connect('" + host + "', " + std::to_string(port) + (tls ? ", true" : "") + ");\n"
         "stderr.println(c);\n"
         "c.on('connect', function() { stderr.println('connect'); c.send('" + text + "'); })\n"
         " .on('data', function(t) { got += t; if (got.length >= " + std::to_string(want) + ") { stderr.println('data', got); c.close(); } })\n"
         " .on('error', function(e) { stderr.println('error', typeof e); })\n"
         " .on('close', function() { stderr.println('close'); });\n";
}

TEST_F(SocketRun, TextRoundTripsThroughTheEchoServersEvenWhenCutByteByByte) {
  test::tcp_server whole(test::tcp_server::echo), cut(test::tcp_server::byte_by_byte);
  test::tls_echo_server tls;
  const std::string text = "ä€😀 and back";
  // ä€😀 is 2 + 3 + 4 bytes, 4 UTF-16 units; the whole text is 13 units.
  struct row {
    const char* what;
    std::string host;
    int port;
    bool tls;
  };
  const row rows[] = {
      {"plain TCP", "127.0.0.1", whole.port(), false},
      {"one byte per read", "127.0.0.1", cut.port(), false},
      {"TLS", "localhost", tls.port(), true},
  };
  for (const row& r : rows) {
    vksrun_result got = vksrun(client_program(r.host, r.port, r.tls, text, 13), "--tls-roots " + tls.ca_file());
    EXPECT_EQ(got.err, "Socket(" + std::string(r.tls ? "active" : "closed") + ")\nconnect\ndata " + text + "\nclose\n")
        << r.what;
    EXPECT_EQ(got.status, 0) << r.what;
  }
}

TEST_F(SocketRun, CertificatesAClientMustRefuseFailTheConnection) {
  test::tls_echo_server good(test::tls_echo_server::good), self_signed(test::tls_echo_server::self_signed),
      other_host(test::tls_echo_server::other_host);
  struct row {
    const char* what;
    int port;
    const char* roots;  // the test CA, or the system's roots
  };
  const row rows[] = {
      {"self-signed", self_signed.port(), "test CA"},
      {"another host's", other_host.port(), "test CA"},
      {"a CA not trusted", good.port(), "system"},
  };
  for (const row& r : rows) {
    std::string roots = std::string(r.roots) == "system" ? "" : "--tls-roots " + good.ca_file();
    vksrun_result got = vksrun(client_program("localhost", r.port, true, "x", 1), roots);
    EXPECT_EQ(got.err, "Socket(active)\nerror symbol\nclose\n") << r.what;
  }
}

TEST_F(SocketRun, ARefusedConnectionEndsTheSocket) {
  EXPECT_EQ(step_until("var c = Net.Socket.connect('127.0.0.1', " + std::to_string(free_port()) + ");\n"
                       "stdout.println(c.active, c);\n"
                       "c.on('connect', function() { stdout.println('connect'); })\n"
                       " .on('error', function(e) { stdout.println('error', typeof e, e); })\n"
                       " .on('close', function() { stdout.println('close'); });\n",
                       "\nclose\n"),
            "false Socket(closed)\nerror symbol connection refused\nclose\n");
  EXPECT_EQ(step("try { c.send('x'); } catch (e) { stdout.println(e.message); }\n"
                 "try { c.close(); } catch (e) { stdout.println(e.message); }\n"
                 "stdout.println(c.active, c);\n"),
            "inactive socket\nalready closed\nfalse Socket(closed)\n");
}

TEST_F(SocketRun, AnAcceptedSocketIsConnectedAtOnceOverAPipeWithoutAFlagAndOverTcp) {
  struct row {
    const char* what;
    uint32_t features;
    std::string listen_args, connect_args;
  };
  int port = free_port();
  std::string name = "'" + pipe_name("sock-pipe") + "'";
  const row rows[] = {
      {"a pipe, no flag", 0, name, name},
      {"TCP", feature_socket_io, "'127.0.0.1', " + std::to_string(port), "'127.0.0.1', " + std::to_string(port)},
  };
  for (const row& r : rows) {
    make_machine(r.features);
    EXPECT_EQ(run("var l = Net.Socket.listen(function(s) {\n"
                  "  s.on('connect', function() { stdout.println('connect on the accepted socket'); })\n"
                  "   .on('data', function(t) { stdout.println('accepted', s.active, s); s.send(t.toUpperCase()); })\n"
                  "   .on('close', function() { l.close(); });\n"
                  "  return true;\n"
                  "}, " + r.listen_args + ");\n"
                  "var c = Net.Socket.connect(" + r.connect_args + ");\n"
                  "c.on('connect', function() { c.send(Bytes.fromString('bytes', 'utf-8')); })\n"
                  " .on('data', function(t) { stdout.println('data', t); c.close(); });\n"),
              "accepted true Socket(active)\ndata BYTES\n")
        << r.what;
  }
}

TEST_F(SocketRun, NativesAnswerTheirTypeNames) {
  struct row {
    const char* program;
    std::vector<const char*> names;
  };
  const row rows[] = {
      {"var probe = Net.DataSocket.connect('none');", {"data_connection.vks", "data_connection.tool", "gcable.vks"}},
      {"var probe = Net.Socket.connect('none');", {"connection.vks", "gcable.vks"}},
      {"var probe = Net.WebSocket.connect('ws://127.0.0.1:1/');", {"ws_connection.vks", "websocket_connection.tool", "gcable.vks"}},
  };
  for (const row& r : rows) {
    pinned_value hold;
    value v = probe_of(r.program, hold);
    auto* native = v ? reinterpret_cast<async_native*>(native_pointer(v)) : nullptr;
    ASSERT_NE(native, nullptr) << r.program;
    for (const char* n : r.names) EXPECT_TRUE(native->type_name_is(tool::chars(n))) << r.program << " " << n;
    EXPECT_FALSE(native->type_name_is(tool::chars("process.vks"))) << r.program;
    hold.unpin();
    settle();
  }
}

TEST_F(SocketRun, GatesSendTypesAndListenersThatCannotStart) {
  make_machine(feature_file_io);
  const row rows[] = {
      {"try { Net.Socket.connect('127.0.0.1', 80); } catch (e) { stdout.println(e.message); }",
       "operation SOCKET IO is not available\n"},
      {"try { Net.Socket.listen(function(s) {}, '127.0.0.1', 8080); } catch (e) { stdout.println(e.message); }",
       "operation SOCKET IO is not available\n"},
      {"try { Net.Socket.listen(1, 'x'); } catch (e) { stdout.println(e.message); }",
       "Wrong type - Integer(1), expected instance of script function\n"},
  };
  check_rows(rows);
  make_machine(feature_socket_io);
  std::string name = pipe_name("sock-types");
  EXPECT_EQ(run("var l = Net.Socket.listen(function(s) { return true; }, '" + name + "');\n"
                "var c = Net.Socket.connect('" + name + "');\n"
                "c.on('connect', function() {\n"
                "  try { c.send(5); } catch (e) { stdout.println(e.message); }\n"
                "  stdout.println(c.send('text') === c);\n"
                "  c.close(); l.close();\n"
                "});\n"
                "stdout.println(typeof Net.Socket.listen(function(s) {}, '127.0.0.1', " + std::to_string(free_port()) +
                ", true));\n"
                "stdout.println(typeof Net.Socket.listen(function(s) {}, 'no/slash'));\n"),
            "undefined\nundefined\nWrong type - Integer(5), expected instance of string or bytes\ntrue\n");
}

}  // namespace
}  // namespace vks::testing
