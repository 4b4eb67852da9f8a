// Stream connections and message framing over loopback TCP and named pipes: order of bytes and
// notifications, queued writes, the frame reader over cut reads, the size limit, address
// families, closing, and where pipe sockets live.
#include "tool/async/pipe_connection.h"

#include <linux/capability.h>
#include <netinet/in.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/tool/async/async_fixture.h"
#include "tests/tool/async/scratch_folder.h"
#include "tool/async/data_connection.h"
#include "tool/async/dispatch.h"
#include "tool/async/message_limit.h"

namespace {

using tool::async::dispatch;
using tool::async::pipe_connection;

tool::bytes as_bytes(const std::string& s) { return tool::bytes(reinterpret_cast<const tool::byte*>(s.data()), s.size()); }
tool::chars as_chars(const std::string& s) { return tool::chars(s.data(), s.size()); }

// A raw stream that records what happens to it; as a listener it accepts into new echoing streams.
struct raw_stream : pipe_connection {
  raw_stream() : pipe_connection(dispatch::current(true)) {}
  void on_connected() override { events.push_back("connected"); }
  void on_data(tool::bytes d) override {
    received.append(reinterpret_cast<const char*>(d.start), d.length);
    if (echo) send(d);
  }
  void on_written() override { ++written; }
  void on_closed() override { events.push_back("closed"); }
  void on_incoming() override {
    tool::handle<raw_stream> c = new raw_stream();
    c->echo = true;
    if (accept(c)) children.push_back(c);
  }
  void on_error(int e) override {
    errors.push_back(e);
    events.push_back("error");
  }
  std::string received;
  std::vector<std::string> events;
  std::vector<int> errors;
  std::vector<tool::handle<raw_stream>> children;
  int written = 0;
  bool echo = false;
};

// A message connection that records messages and, as a server's child, echoes them.
struct message_stream : tool::async::data_connection {
  message_stream() : data_connection(dispatch::current(true)) {}
  void on_open() override { events.push_back("open"); }
  void on_message(tool::bytes m) override {
    messages.emplace_back(reinterpret_cast<const char*>(m.start), m.length);
    if (echo) send_message(m);
  }
  void on_drained() override { ++drained; }
  void on_close() override { events.push_back("close"); }
  void on_failure(int e) override { failures.push_back(e); }
  using data_connection::on_data;
  std::vector<std::string> messages;
  std::vector<std::string> events;
  std::vector<int> failures;
  int drained = 0;
  bool echo = false;
};

// Listens and accepts every client into an echoing message connection.
struct message_listener : pipe_connection {
  message_listener() : pipe_connection(dispatch::current(true)) {}
  void on_incoming() override {
    tool::handle<message_stream> c = new message_stream();
    c->echo = true;
    if (accept(c)) children.push_back(c);
  }
  void on_error(int e) override { errors.push_back(e); }
  std::vector<tool::handle<message_stream>> children;
  std::vector<int> errors;
};

bool pump_until(const std::function<bool()>& cond) { return test::pump_until(dispatch::current(true), cond); }

class ConnectionTest : public test::async_fixture {
 protected:
  void SetUp() override {
    // Pipe sockets go to a folder of this test's own temporary folder.
    if (const char* v = ::getenv("XDG_RUNTIME_DIR")) saved_runtime = v, had_runtime = true;
    if (const char* v = ::getenv("TMPDIR")) saved_tmp = v, had_tmp = true;
    ::unsetenv("XDG_RUNTIME_DIR");
    ::setenv("TMPDIR", tmp.path().c_str(), 1);
  }
  void TearDown() override {
    test::async_fixture::TearDown();
    if (had_runtime) ::setenv("XDG_RUNTIME_DIR", saved_runtime.c_str(), 1);
    if (had_tmp)
      ::setenv("TMPDIR", saved_tmp.c_str(), 1);
    else
      ::unsetenv("TMPDIR");
    tool::async::set_message_limit(uint64_t(64) << 20);
  }
  std::string pipe_folder() const { return tmp.path("velkin-" + std::to_string(::getuid())); }

  test::scratch_folder tmp;
  std::string saved_runtime, saved_tmp;
  bool had_runtime = false, had_tmp = false;
};

std::string big_text(size_t n) {
  std::string s(n, '\0');
  for (size_t i = 0; i < n; ++i) s[i] = char('a' + (i * 7 + i / 251) % 26);
  return s;
}

// Sends messages (the first few while the first write is under way) and expects them echoed whole
// and in order, with the notifications in their order.
void expect_message_echo(message_stream& client) {
  const std::vector<std::string> sent = {"", "x", big_text(300000), "", "last"};
  ASSERT_TRUE(pump_until([&] { return !client.events.empty(); }));
  ASSERT_EQ(client.events, std::vector<std::string>{"open"});
  for (const std::string& m : sent) ASSERT_TRUE(client.send_message(as_bytes(m)));
  EXPECT_GT(client.queued(), 0u);  // sends during a write wait behind it
  ASSERT_TRUE(pump_until([&] { return client.messages.size() == sent.size(); }));
  EXPECT_EQ(client.messages, sent);
  ASSERT_TRUE(pump_until([&] { return client.drained > 0 && !client.writing(); }));
  EXPECT_EQ(client.queued(), 0u);
}

TEST_F(ConnectionTest, TcpMessagesEchoWholeAndInOrder) {
  tool::handle<message_listener> server = new message_listener();
  ASSERT_TRUE(server->listen(as_chars("127.0.0.1"), 0, false));
  ASSERT_TRUE(pump_until([&] { return server->current_state() == pipe_connection::listening; }));
  int port = server->local_port();
  ASSERT_GT(port, 0);

  tool::handle<message_stream> client = new message_stream();
  ASSERT_TRUE(client->connect(as_chars("127.0.0.1"), port, false));
  EXPECT_EQ(client->current_state(), pipe_connection::resolving);
  EXPECT_EQ(client->current_kind(), pipe_connection::tcp);
  expect_message_echo(*client);
  EXPECT_TRUE(server->errors.empty());
  EXPECT_TRUE(client->failures.empty());
}

TEST_F(ConnectionTest, RawBytesQueuedDuringAWriteArriveInOrder) {
  tool::handle<raw_stream> server = new raw_stream();
  ASSERT_TRUE(server->listen(as_chars("127.0.0.1"), 0, false));
  ASSERT_TRUE(pump_until([&] { return server->is_open(); }));
  tool::handle<raw_stream> client = new raw_stream();
  ASSERT_TRUE(client->connect(as_chars("localhost"), server->local_port(), false));
  ASSERT_TRUE(pump_until([&] { return client->is_linked() && client->current_state() == pipe_connection::connected; }));
  std::string expected;
  for (int i = 0; i < 20; ++i) {
    std::string part = std::to_string(i) + ":" + big_text(size_t(1000 + i * 5000)) + ";";
    EXPECT_EQ(client->send(as_bytes(part)), part.size());
    expected += part;
  }
  EXPECT_EQ(client->queued(), 19u);
  ASSERT_TRUE(pump_until([&] { return client->received.size() >= expected.size(); }));
  EXPECT_TRUE(client->received == expected);
  EXPECT_EQ(client->written, 20);
}

TEST_F(ConnectionTest, ClosingTwiceAnswersZeroThenOneOnceClosed) {
  tool::handle<raw_stream> server = new raw_stream();
  ASSERT_TRUE(server->listen(as_chars("127.0.0.1"), 0, false));
  ASSERT_TRUE(pump_until([&] { return server->is_open(); }));
  tool::handle<raw_stream> client = new raw_stream();
  ASSERT_TRUE(client->connect(as_chars("127.0.0.1"), server->local_port(), false));
  ASSERT_TRUE(pump_until([&] { return client->current_state() == pipe_connection::connected; }));
  ASSERT_TRUE(pump_until([&] { return server->children.size() == 1; }));

  EXPECT_EQ(client->close_connection(), 0);
  EXPECT_EQ(client->current_state(), pipe_connection::closing);
  EXPECT_EQ(client->close_connection(), 0);
  EXPECT_EQ(client->send(as_bytes("late")), 0u);
  ASSERT_TRUE(pump_until([&] { return client->current_state() == pipe_connection::closed; }));
  EXPECT_EQ(client->close_connection(), 1);
  EXPECT_EQ(client->events, (std::vector<std::string>{"connected", "closed"}));
  // The peer sees the end of the stream and closes without an error.
  ASSERT_TRUE(pump_until([&] { return server->children[0]->current_state() == pipe_connection::closed; }));
  EXPECT_TRUE(server->children[0]->errors.empty());
  EXPECT_EQ(tool::handle<raw_stream>(new raw_stream())->close_connection(), 0);  // idle
}

TEST_F(ConnectionTest, HostWithAColonResolvesAsIpv6AndNamesAsIpv4Only) {
  int fd = ::socket(AF_INET6, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  int one = 1;
  ::setsockopt(fd, IPPROTO_IPV6, IPV6_V6ONLY, &one, sizeof one);
  sockaddr_in6 a{};
  a.sin6_family = AF_INET6;
  a.sin6_addr = in6addr_loopback;
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  ASSERT_EQ(::listen(fd, 4), 0);
  socklen_t len = sizeof a;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  int port = ntohs(a.sin6_port);

  tool::handle<raw_stream> v6 = new raw_stream();
  ASSERT_TRUE(v6->connect(as_chars("::1"), port, false));
  ASSERT_TRUE(pump_until([&] { return !v6->events.empty(); }));
  EXPECT_EQ(v6->events[0], "connected");

  // Only an IPv6 socket listens on this port: "localhost" resolved as IPv4 finds nobody.
  tool::handle<raw_stream> v4 = new raw_stream();
  ASSERT_TRUE(v4->connect(as_chars("localhost"), port, false));
  ASSERT_TRUE(pump_until([&] { return v4->current_state() == pipe_connection::closed; }));
  EXPECT_EQ(v4->errors, std::vector<int>{UV_ECONNREFUSED});
  EXPECT_EQ(v4->events, (std::vector<std::string>{"error", "closed"}));
  v6->close_connection();
  ASSERT_TRUE(pump_until([&] { return v6->current_state() == pipe_connection::closed; }));
  ::close(fd);
}

TEST_F(ConnectionTest, TlsListenerIsRefusedAndNeverListensInPlainText) {
  tool::handle<raw_stream> server = new raw_stream();
  EXPECT_FALSE(server->listen(as_chars("127.0.0.1"), 0, true));
  EXPECT_EQ(server->errors, std::vector<int>{UV_ENOTSUP});
  ASSERT_TRUE(pump_until([&] { return server->current_state() == pipe_connection::closed; }));
  EXPECT_EQ(server->local_port(), 0);
}

TEST_F(ConnectionTest, PipeMessagesEchoAndTheSocketLivesInAnOwnerOnlyFolder) {
  tool::handle<message_listener> server = new message_listener();
  ASSERT_TRUE(server->listen_pipe(as_chars("round-trip")));
  EXPECT_EQ(server->current_state(), pipe_connection::listening);
  struct stat st {};
  ASSERT_EQ(::stat(pipe_folder().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  std::string file = pipe_folder() + "/velkin-round-trip";
  ASSERT_EQ(::lstat(file.c_str(), &st), 0);
  EXPECT_TRUE(S_ISSOCK(st.st_mode));

  tool::handle<message_stream> client = new message_stream();
  ASSERT_TRUE(client->connect_pipe(as_chars("round-trip")));
  EXPECT_EQ(client->current_kind(), pipe_connection::named_pipe);
  expect_message_echo(*client);

  server->close_connection();
  ASSERT_TRUE(pump_until([&] { return server->current_state() == pipe_connection::closed; }));
  EXPECT_NE(::lstat(file.c_str(), &st), 0);  // the listener removed its file
}

TEST_F(ConnectionTest, PipeNamesThatLeaveTheFolderOrDoNotFitAreRefused) {
  const std::string names[] = {"../escape", "a/b", "", std::string("nul\0inside", 10), std::string(120, 'n')};
  for (const std::string& name : names) {
    for (bool listen : {false, true}) {
      SCOPED_TRACE(name + (listen ? " listen" : " connect"));
      tool::handle<raw_stream> p = new raw_stream();
      EXPECT_FALSE(listen ? p->listen_pipe(as_chars(name)) : p->connect_pipe(as_chars(name)));
      EXPECT_EQ(p->errors, std::vector<int>{UV_EINVAL});
      ASSERT_TRUE(pump_until([&] { return p->current_state() == pipe_connection::closed; }));
    }
  }
  EXPECT_FALSE(::access(tmp.path("escape").c_str(), F_OK) == 0);
}

TEST_F(ConnectionTest, PipeFolderOfWiderModeIsRefused) {
  ASSERT_EQ(::mkdir(pipe_folder().c_str(), 0755), 0);
  ::chmod(pipe_folder().c_str(), 0755);
  tool::handle<raw_stream> p = new raw_stream();
  EXPECT_FALSE(p->listen_pipe(as_chars("open-folder")));
  EXPECT_EQ(p->errors, std::vector<int>{UV_EACCES});
  ASSERT_TRUE(pump_until([&] { return p->current_state() == pipe_connection::closed; }));
}

TEST_F(ConnectionTest, StalePipeFileIsReplacedButALiveOneIsNot) {
  ASSERT_EQ(::mkdir(pipe_folder().c_str(), 0700), 0);
  std::string file = pipe_folder() + "/velkin-stale";
  int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un a{};
  a.sun_family = AF_UNIX;
  std::snprintf(a.sun_path, sizeof a.sun_path, "%s", file.c_str());
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  ::close(fd);  // the file stays, and nobody answers on it

  tool::handle<raw_stream> first = new raw_stream();
  ASSERT_TRUE(first->listen_pipe(as_chars("stale")));
  tool::handle<raw_stream> second = new raw_stream();
  EXPECT_FALSE(second->listen_pipe(as_chars("stale")));
  EXPECT_EQ(second->errors, std::vector<int>{UV_EADDRINUSE});

  tool::handle<raw_stream> client = new raw_stream();
  ASSERT_TRUE(client->connect_pipe(as_chars("stale")));
  ASSERT_TRUE(pump_until([&] { return client->current_state() == pipe_connection::connected; }));
  EXPECT_EQ(client->send(as_bytes("ping")), 4u);
  ASSERT_TRUE(pump_until([&] { return client->received == "ping"; }));
}

TEST_F(ConnectionTest, WritingToAPeerThatHasGoneFailsWithoutEndingTheProcess) {
  tool::handle<raw_stream> server = new raw_stream();
  ASSERT_TRUE(server->listen_pipe(as_chars("gone")));
  tool::handle<raw_stream> client = new raw_stream();
  ASSERT_TRUE(client->connect_pipe(as_chars("gone")));
  ASSERT_TRUE(pump_until([&] { return server->children.size() == 1 && client->current_state() == pipe_connection::connected; }));
  server->children[0]->close_connection();
  const std::string chunk(64 * 1024, 'w');
  // Bounded: the peer's end arrives as an end of stream or a broken pipe within a few writes.
  for (int i = 0; i < 200 && client->current_state() == pipe_connection::connected; ++i) {
    client->send(as_bytes(chunk));
    test::pump_until(dispatch::current(true), [] { return false; }, std::chrono::milliseconds(5));
  }
  ASSERT_TRUE(pump_until([&] { return client->current_state() == pipe_connection::closed; }));
  for (int e : client->errors) EXPECT_TRUE(e == UV_EPIPE || e == UV_ECONNRESET) << uv_strerror(e);
}

// Connects to the socket file as user 65534 and reports through the exit code whether the
// listener hung up without echoing (0) or echoed (1); 2 and up mean the child could not try.
// Runs in a forked child: system calls only. Reaching the owner-only folder needs the one
// capability that passes file permissions, kept across the change of user.
[[noreturn]] void connect_as_another_user(const std::string& file) {
  if (::prctl(PR_SET_KEEPCAPS, 1, 0, 0, 0) != 0) ::_exit(2);
  if (::syscall(SYS_setresuid, 65534, 65534, 65534) != 0) ::_exit(3);
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct data[2]{};
  data[0].effective = data[0].permitted = 1u << CAP_DAC_OVERRIDE;
  if (::syscall(SYS_capset, &header, data) != 0) ::_exit(4);
  int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un a{};
  a.sun_family = AF_UNIX;
  std::snprintf(a.sun_path, sizeof a.sun_path, "%s", file.c_str());
  if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) ::_exit(5);
  timeval tv{10, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  if (::write(fd, "ping", 4) != 4) ::_exit(0);  // already hung up
  char answer[8];
  ::_exit(::read(fd, answer, sizeof answer) > 0 ? 1 : 0);
}

TEST_F(ConnectionTest, PipePeerOfAnotherUserIsRefusedAndTheListenerGoesOn) {
  if (::getuid() != 0) GTEST_SKIP() << "needs root to run a peer as another user";
  struct recording_listener : pipe_connection {
    recording_listener() : pipe_connection(dispatch::current(true)) {}
    void on_incoming() override {
      tool::handle<raw_stream> c = new raw_stream();
      c->echo = true;
      if (accept(c)) accepted.push_back(c);
      else refused.push_back(c);
    }
    std::vector<tool::handle<raw_stream>> accepted, refused;
  };
  tool::handle<recording_listener> server = new recording_listener();
  ASSERT_TRUE(server->listen_pipe(as_chars("foreign")));
  const std::string file = pipe_folder() + "/velkin-foreign";
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) connect_as_another_user(file);
  ASSERT_TRUE(pump_until([&] { return !server->refused.empty(); }));
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the foreign peer was echoed; 2 and up: the child could not connect";
  EXPECT_TRUE(server->accepted.empty());
  EXPECT_EQ(server->refused[0]->errors, std::vector<int>{UV_EACCES});

  // The listener still serves its own user.
  tool::handle<raw_stream> client = new raw_stream();
  ASSERT_TRUE(client->connect_pipe(as_chars("foreign")));
  ASSERT_TRUE(pump_until([&] { return client->current_state() == pipe_connection::connected; }));
  EXPECT_EQ(client->send(as_bytes("ping")), 4u);
  ASSERT_TRUE(pump_until([&] { return client->received == "ping"; }));
  EXPECT_EQ(server->accepted.size(), 1u);
}

TEST_F(ConnectionTest, ConnectingToAMissingPipeFails) {
  tool::handle<raw_stream> p = new raw_stream();
  ASSERT_TRUE(p->connect_pipe(as_chars("nobody-here")));
  ASSERT_TRUE(pump_until([&] { return p->current_state() == pipe_connection::closed; }));
  EXPECT_EQ(p->errors, std::vector<int>{UV_ENOENT});
}

std::string frame(const std::string& m) {
  uint32_t n = uint32_t(m.size());
  return std::string{char(n >> 24), char(n >> 16), char(n >> 8), char(n)} + m;
}

TEST_F(ConnectionTest, FrameReaderOverCutReads) {
  struct case_t {
    const char* name;
    std::vector<std::string> reads;
    std::vector<std::string> expected;
  };
  const std::string two = frame("first") + frame("second");
  const std::string long_one = frame(big_text(70000));
  const case_t cases[] = {
      {"one frame, one read", {frame("hello")}, {"hello"}},
      {"split in the payload", {frame("hello").substr(0, 6), frame("hello").substr(6)}, {"hello"}},
      {"split in the header", {two.substr(0, 2), two.substr(2, 3), two.substr(5)}, {"first", "second"}},
      {"two frames in one read", {two}, {"first", "second"}},
      {"zero-length message alone", {frame("")}, {""}},
      {"zero-length message last", {frame("a") + frame("")}, {"a", ""}},
      {"byte by byte", {}, {"first", "second"}},
      {"long message in pieces",
       {long_one.substr(0, 3), long_one.substr(3, 65536), long_one.substr(65539)},
       {big_text(70000)}},
      {"empty reads change nothing", {"", frame("z"), ""}, {"z"}},
  };
  for (const case_t& c : cases) {
    SCOPED_TRACE(c.name);
    tool::handle<message_stream> m = new message_stream();
    std::vector<std::string> reads = c.reads;
    if (reads.empty())
      for (char ch : two) reads.emplace_back(1, ch);
    for (const std::string& r : reads) m->on_data(as_bytes(r));
    EXPECT_EQ(m->messages, c.expected);
    EXPECT_TRUE(m->failures.empty());
  }
}

TEST_F(ConnectionTest, FrameOverTheLimitFailsBeforeItsBytesArrive) {
  // At the reader: the header alone is enough to refuse.
  tool::handle<message_stream> m = new message_stream();
  m->on_data(as_bytes(frame("ok") + std::string{char(0x04), char(0x10), 0, 0}));  // 65 MiB announced
  EXPECT_EQ(m->messages, std::vector<std::string>{"ok"});
  EXPECT_EQ(m->failures, std::vector<int>{UV_EMSGSIZE});

  // The limit is a setting, and over a connection the receiver closes.
  tool::async::set_message_limit(1000);
  tool::handle<message_listener> server = new message_listener();
  ASSERT_TRUE(server->listen(as_chars("127.0.0.1"), 0, false));
  ASSERT_TRUE(pump_until([&] { return server->is_open(); }));
  tool::handle<message_stream> client = new message_stream();
  ASSERT_TRUE(client->connect(as_chars("127.0.0.1"), server->local_port(), false));
  ASSERT_TRUE(pump_until([&] { return !client->events.empty(); }));
  ASSERT_TRUE(client->send_message(as_bytes(std::string(1000, 'k'))));
  ASSERT_TRUE(pump_until([&] { return client->messages.size() == 1; }));
  ASSERT_TRUE(client->send_message(as_bytes(std::string(1001, 'k'))));
  ASSERT_TRUE(pump_until([&] { return client->current_state() == pipe_connection::closed; }));
  ASSERT_EQ(server->children.size(), 1u);
  EXPECT_EQ(server->children[0]->failures, std::vector<int>{UV_EMSGSIZE});
  EXPECT_EQ(server->children[0]->messages.size(), 1u);
  EXPECT_EQ(client->events, (std::vector<std::string>{"open", "close"}));
}

}  // namespace
