// DataSocket from script sources: values crossing a pipe whole and in order, also between two
// machines on two threads; the accept handler's answer; listening twice; detached sockets; and
// what a foreign peer writes: garbage, a code object, a frame over the message limit.
#include <atomic>
#include <chrono>
#include <thread>

#include "tests/vks/system/net/loopback_peers.h"
#include "tests/vks/system/net/net_fixture.h"
#include "vks/compiler/script_compiler.h"
#include "vks/globals/globals.h"
#include "vks/image/image_writer.h"

namespace vks::testing {
namespace {

class DataSocketRun : public NetRun {
 protected:
  // A listener on the pipe whose accepted socket prints its "data", "error" and "close"; a raw
  // client writes `bytes` to it. What was printed once it holds `until`.
  std::string foreign_peer(const std::string& name, const std::string& bytes, const char* until) {
    kept.unpin();  // a namespace of its own
    std::string seen = step("var l = Net.DataSocket.listen(function(s) {\n"
                            "  s.on('data', function(v) { stdout.println('data', v); })\n"
                            "   .on('error', function(e) { stdout.println('error', typeof e, typeof e == 'symbol' ? e : e.message); })\n"
                            "   .on('close', function() { stdout.println('close'); l.close(); });\n"
                            "  return true;\n"
                            "}, '" + name + "');\n");
    {
      test::raw_pipe_client client;
      if (!client.connect(pipe_file(name)) || !client.write(bytes)) return "the raw client failed";
      seen += output_until(until);
    }
    // The client's end closes the accepted socket, which closes the listener.
    if (seen.find("close") == std::string::npos) output_until("close");
    settle();
    return seen;
  }
};

// A listener echoing each value back and a client that sends `values` once connected, printing
// what comes back; both close after `count` answers.
std::string echo_program(const std::string& name, const std::string& values, int count) {
  return "var NAME = '" + name + "', answers = 0;\n"
         "var l = Net.DataSocket.listen(function(s) {\n"
         "  s.on('data', function(v) { s.send(v); });\n"
         "  return true;\n"
         "}, NAME, 7);\n"
         "var c = Net.DataSocket.connect(NAME, 3);\n"
         "c.on('connect', function() { for (var v in [" + values + "]) c.send(v); })\n"
         " .on('data', function(v) {\n"
         "   stdout.println(typeof v, JSON.stringify(v));\n"
         "   if (++answers == " + std::to_string(count) + ") { c.close(); l.close(); }\n"
         " })\n"
         " .on('close', function() { stdout.println('close', c); });\n";
}

TEST_F(DataSocketRun, ValuesArriveEqualAndInOrder) {
  struct row {
    const char* values;
    int count;
    const char* printed;
  };
  const row rows[] = {
      {"{a: 1, b: [1, 2.5, 'x'], s: 'ä€😀'}", 1, "object {\"a\":1,\"b\":[1,2.500000,\"x\"],\"s\":\"ä€😀\"}\n"},
      {"1, 'two'", 2, "integer 1\nstring \"two\"\n"},
      {"2.5, [true, null], #sym", 3, "float 2.500000\narray [true,null]\nsymbol \"sym\"\n"},
  };
  for (const row& r : rows)
    EXPECT_EQ(run(echo_program(pipe_name("ds-echo"), r.values, r.count)), std::string(r.printed) + "close DataSocket(closed)\n")
        << r.values;
}

TEST_F(DataSocketRun, ValuesCrossBetweenMachinesOnTwoThreads) {
  std::string name = pipe_name("ds-threads");
  std::atomic<bool> listening{false}, done{false};
  std::string other_printed;
  std::thread other([&] {
    auto* machine = new VM;
    string_stream printed;
    machine->std_out = machine->std_err = &printed;
    install_interpreter(machine);
    install_globals(machine);
    {
      tool::wstring text(tool::string(("var l = Net.DataSocket.listen(function(s) {\n"
                                        "  s.on('data', function(v) { s.send({seen: v, thread: 'other'}); })\n"
                                        "   .on('close', function() { l.close(); });\n"
                                        "  return true;\n"
                                        "}, '" + name + "');\n").c_str()).view());
      string_i_stream in(text.c_str(), text.length());
      CsScope scope(machine, machine->global_namespace());
      load_stream(&scope, &in, nullptr);
    }
    listening = true;
    tool::async::dispatch* d = tool::async::dispatch::current(true);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (d->pump() && std::chrono::steady_clock::now() < deadline) d->wait(20);
    other_printed = narrow(printed.to_string());
    tool::async::dispatch::end_thread();
    machine->std_out = machine->std_err = nullptr;
    delete machine;
    done = true;
  });
  while (!listening) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_EQ(step_until("var c = Net.DataSocket.connect('" + name + "');\n"
                       "c.on('connect', function() { c.send({a: 1, b: [1, 2.5, 'x'], s: 'ä€😀'}); })\n"
                       " .on('data', function(v) { stdout.println(v.thread, JSON.stringify(v.seen)); c.close(); });\n",
                       "other"),
            "other {\"a\":1,\"b\":[1,2.500000,\"x\"],\"s\":\"ä€😀\"}\n");
  other.join();
  EXPECT_TRUE(done);
  EXPECT_EQ(other_printed, "");
}

TEST_F(DataSocketRun, AnAcceptHandlerAnsweringNothingTakesNoConnection) {
  // The first client is not taken: its socket on the server never connects, the client hears the
  // end, and the listener still hears the second client, which it takes.
  EXPECT_EQ(run("var NAME = '" + pipe_name("ds-refuse") + "', offered = null, clients = 0;\n"
                "var l = Net.DataSocket.listen(function(s) {\n"
                "  if (++clients == 1) {\n"
                "    offered = s;\n"
                "    s.on('data', function(v) { stdout.println('data on the refused socket'); });\n"
                "    return;\n"
                "  }\n"
                "  s.on('data', function(v) { stdout.println('second client says', v); l.close(); s.close(); });\n"
                "  return true;\n"
                "}, NAME);\n"
                "var c = Net.DataSocket.connect(NAME);\n"
                "c.on('connect', function() { c.send('hello'); })\n"
                " .on('close', function() {\n"
                "   stdout.println('first client close', offered, offered.active);\n"
                "   var d = Net.DataSocket.connect(NAME);\n"
                "   d.on('connect', function() { d.send('again'); }).on('close', function() { stdout.println('second client close'); });\n"
                " });\n"),
            "first client close DataSocket(closed) false\nsecond client says again\nsecond client close\n");
}

TEST_F(DataSocketRun, ListenTwiceAndDetachedSockets) {
  std::string name = pipe_name("ds-twice");
  EXPECT_EQ(run("var NAME = '" + name + "';\n"
                "var a = Net.DataSocket.listen(function(s) { return false; }, NAME);\n"
                "var b = Net.DataSocket.listen(function(s) { return false; }, NAME);\n"
                "stdout.println(a, typeof b);\n"
                "a.on('close', function() { stdout.println('closed', a.active); });\n"
                "a.close();\n"),
            "DataSocket(active) undefined\nclosed false\n");
  // Nobody listens now: "error" names the failure, "close" follows, then the object is inert.
  EXPECT_EQ(step_until("var c = Net.DataSocket.connect('" + name + "');\n"
                       "c.on('error', function(e) { stdout.println('error', typeof e, e); })\n"
                       " .on('close', function() { stdout.println('close'); });\n",
                       "\nclose\n"),
            "error symbol no such file or directory\nclose\n");
  EXPECT_EQ(step("try { c.send(1); } catch (e) { stdout.println(e.message); }\n"
                 "try { c.on('data', function() {}); } catch (e) { stdout.println(e.message); }\n"
                 "stdout.println(c.active, c);\n"),
            "inactive socket\nalready closed\nfalse DataSocket(closed)\n");
}

TEST_F(DataSocketRun, AForeignPeersMessagesThatDoNotDecodeLeaveTheConnectionOpen) {
  // A valid image of the string "after", and a code object in a value image: a compiled program
  // (a kind 1 image) with its kind byte made 2.
  write_file("p.vks", "stdout.println('code ran');");
  ASSERT_EQ(run("stdout.println(compile(DIR + '/p.vks', DIR + '/p.bc'));"), "true\n");
  std::string code_image = read_file("p.bc");
  ASSERT_GT(code_image.size(), 2u);
  code_image[1] = 2;
  binary_o_stream after;
  value text = vm->new_string_cstr("after");
  ASSERT_TRUE(write_value_image(vm, text, &after));
  std::string valid(reinterpret_cast<const char*>(after.bytes().head()), after.bytes().size());
  struct row {
    const char* what;
    std::string message;
    std::string stream;  // what the error names
  };
  const row rows[] = {
      {"garbage", "garbage", "input stream"},  // the header check names no stream
      {"a truncated image", valid.substr(0, valid.size() - 2), "message"},
      {"a code object", code_image, "message"},
  };
  for (const row& r : rows) {
    errors();
    std::string seen = foreign_peer(pipe_name("ds-foreign"), test::framed(r.message) + test::framed(valid), "data");
    EXPECT_EQ(seen, "error Error Wrong bytecode format in " + r.stream + "\ndata after\n") << r.what;
    EXPECT_NE(errors().find("Wrong bytecode format in " + r.stream), std::string::npos) << r.what;
  }
}

TEST_F(DataSocketRun, AFrameOverTheMessageLimitFailsTheConnection) {
  uint32_t n = uint32_t(65) << 20;
  std::string header{char(n >> 24), char(n >> 16), char(n >> 8), char(n)};
  EXPECT_EQ(foreign_peer(pipe_name("ds-big"), header, "close"), "error symbol message too long\nclose\n");
}

}  // namespace
}  // namespace vks::testing
