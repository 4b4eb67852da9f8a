// Sockets and the collector: a connected socket that only its observers hold keeps working
// through collections at every allocation (through vksrun --gc-stress), and a socket whose
// machine goes away closes its connection without reaching the dead machine.
#include "tests/tool/async/ws_test_server.h"
#include "tests/vks/system/net/loopback_peers.h"
#include "tests/vks/system/net/net_fixture.h"

namespace vks::testing {
namespace {

using SocketCollection = NetRun;

TEST_F(SocketCollection, ASocketHeldOnlyByItsObserversSurvivesCollections) {
  test::tcp_server echo;
  test::ws_server ws([](test::peer& p) {
    p.send(test::good_answer(p.request()));
    test::peer::frame f;
    while (p.read_frame(f) && f.opcode != 8) p.send(test::frame_bytes(f.opcode, f.payload));
  });
  std::string name = pipe_name("gc-pipe");
  // No variable holds the sockets: each is reachable from its observers and its connection only.
  std::string program =
      "(function() {\n"
      "  Net.Socket.connect('127.0.0.1', " + std::to_string(echo.port()) + ")\n"
      "    .on('connect', function() { gc(); this.send('ping'); })\n"
      "    .on('data', function(t) { gc(); stderr.println('socket', t); this.close(); });\n"
      "  Net.WebSocket.connect('ws://127.0.0.1:" + std::to_string(ws.port()) + "/')\n"
      "    .on('connect', function() { gc(); this.send('ping'); })\n"
      "    .on('text', function(t) { gc(); stderr.println('websocket', t); this.close(); });\n"
      "  var l = Net.DataSocket.listen(function(s) {\n"
      "    s.on('data', function(v) { gc(); s.send([v, v]); }).on('close', function() { gc(); l.close(); });\n"
      "    return true;\n"
      "  }, '" + name + "').on('accept.count', function(s) { stderr.println('accept'); });\n"
      "  Net.DataSocket.connect('" + name + "')\n"
      "    .on('connect', function() { gc(); this.send({n: 1}); })\n"
      "    .on('data', function(v) { gc(); stderr.println('data socket', v.length, v[1].n); this.close(); });\n"
      "})();\n"
      "gc();\n";
  vksrun_result got = vksrun(program, "--gc-stress");
  EXPECT_EQ(got.status, 0);
  for (const char* line : {"socket ping\n", "websocket ping\n", "accept\n", "data socket 2 1\n"})
    EXPECT_NE(got.err.find(line), std::string::npos) << line << got.err;
}

TEST_F(SocketCollection, ASocketWhoseMachineGoesAwayClosesItsConnection) {
  test::tcp_server echo;
  EXPECT_EQ(step_until("var c = Net.Socket.connect('127.0.0.1', " + std::to_string(echo.port()) + ");\n"
                       "c.on('connect', function() { c.send('hello'); })\n"
                       " .on('data', function(t) { stdout.println('data', t); })\n"
                       " .on('close', function() { stdout.println('close'); });\n",
                       "data"),
            "data hello\n");
  kept.unpin();
  make_machine(feature_socket_io);  // the old machine is deleted: its objects are finalized
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  tool::async::dispatch* d = tool::async::dispatch::current(true);
  while (echo.ended() == 0 && std::chrono::steady_clock::now() < deadline) {
    d->pump();
    d->wait(20);
  }
  EXPECT_EQ(echo.ended(), 1);
  EXPECT_EQ(printed(), "");  // nothing reached a machine
}

}  // namespace
}  // namespace vks::testing
