// Child processes: output read whole and in order before the one exit notice, input written once
// at a time, start failures, killing and the statuses of signals, inherited descriptors, detached
// process groups, and the no-wait spawn with its reaping.
#include "tool/async/process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

#include "tests/tool/async/async_fixture.h"
#include "tests/tool/async/scratch_folder.h"
#include "tool/async/dispatch.h"
#include "tool/async/spawn.h"
#include "tool/utf8.h"

#include <dirent.h>
#include <fstream>
#include <sstream>

namespace {

using tool::async::dispatch;

struct recording_process : tool::process {
  recording_process() : process(dispatch::current(true)) {}
  void on_output(tool::wchars text) override {
    if (exits) output_after_exit = true;
    out.append(text.start, text.length);
  }
  void on_error_output(tool::wchars text) override {
    if (exits) output_after_exit = true;
    err.append(text.start, text.length);
  }
  void on_input_written(int status) override { written.push_back(status); }
  void on_exit(int status) override {
    ++exits;
    exit_code = status;
  }
  std::string out_utf8() const { return tool::to_utf8(tool::wchars(out.data(), out.size())).c_str(); }
  std::string err_utf8() const { return tool::to_utf8(tool::wchars(err.data(), err.size())).c_str(); }

  std::u16string out, err;  // appended per read: a counted string would copy itself each time
  std::vector<int> written;
  int exits = 0;
  int exit_code = -12345;
  bool output_after_exit = false;
};

tool::array<tool::wstring> args(std::initializer_list<const char16_t*> list) {
  tool::array<tool::wstring> a;
  for (const char16_t* s : list) a.push(tool::wstring(s));
  return a;
}

using ProcessTest = test::async_fixture;

bool run_to_exit(tool::handle<recording_process>& p) {
  return test::pump_until(dispatch::current(true), [&] { return p->exits > 0 && p->finished(); });
}

TEST_F(ProcessTest, ShellEchoesWhatWasSent) {
  tool::handle<recording_process> p = new recording_process();
  ASSERT_TRUE(p->exec(u"/bin/sh", args({u"-c", u"read a; read b; printf '%s|%s' \"$a\" \"$b\""}), false));
  EXPECT_TRUE(p->send(u"first line\n"));
  // The first write has not completed yet: the second is refused and writes nothing.
  EXPECT_FALSE(p->send(u"refused\n"));
  ASSERT_TRUE(test::pump_until(dispatch::current(true), [&] { return !p->written.empty(); }));
  EXPECT_TRUE(p->send(u"zw\u00f6lf \u20ac\n"));
  ASSERT_TRUE(run_to_exit(p));
  EXPECT_EQ(p->out_utf8(), "first line|zw\xC3\xB6lf \xE2\x82\xAC");
  EXPECT_EQ(p->written, (std::vector<int>{0, 0}));
  EXPECT_EQ(p->exit_code, 0);
  EXPECT_EQ(p->exits, 1);
}

TEST_F(ProcessTest, WritingToAChildThatClosedItsInputFails) {
  tool::handle<recording_process> p = new recording_process();
  ASSERT_TRUE(p->exec(u"/bin/sh", args({u"-c", u"exec 0<&-; echo closed; sleep 0.3"}), false));
  ASSERT_TRUE(test::pump_until(dispatch::current(true), [&] { return !p->out.empty(); }));
  ASSERT_TRUE(p->send(u"nobody reads this\n"));
  ASSERT_TRUE(run_to_exit(p));  // this process is still here to see the end
  EXPECT_EQ(p->written, std::vector<int>{UV_EPIPE});
  EXPECT_EQ(p->exit_code, 0);

  // Children still start with the default disposition of SIGPIPE.
  tool::handle<recording_process> q = new recording_process();
  ASSERT_TRUE(q->exec(u"/bin/grep", args({u"SigIgn", u"/proc/self/status"}), false));
  ASSERT_TRUE(run_to_exit(q));
  unsigned long long ignored = ~0ull;
  ASSERT_EQ(std::sscanf(q->out_utf8().c_str(), "SigIgn: %llx", &ignored), 1) << q->out_utf8();
  EXPECT_EQ(ignored & (1ull << (SIGPIPE - 1)), 0u);
}

TEST_F(ProcessTest, OutputArrivesWholeBeforeExitEveryTime) {
  constexpr int lines = 131072;  // 1 MiB on each stream
  std::string expected_out, expected_err;
  char line[16];
  for (int i = 0; i < lines; ++i) {
    std::snprintf(line, sizeof line, "o%07d\n", i);
    expected_out += line;
    std::snprintf(line, sizeof line, "e%07d\n", i);
    expected_err += line;
  }
  for (int run = 0; run < 5; ++run) {
    tool::handle<recording_process> p = new recording_process();
    ASSERT_TRUE(p->exec(u"" CHILD_HELPER, args({u"flood", u"131072"}), false));
    ASSERT_TRUE(run_to_exit(p)) << "run " << run;
    ASSERT_EQ(p->out.size(), expected_out.size()) << "run " << run;
    ASSERT_EQ(p->out_utf8(), expected_out) << "run " << run;
    ASSERT_EQ(p->err_utf8(), expected_err) << "run " << run;
    ASSERT_FALSE(p->output_after_exit);
    ASSERT_EQ(p->exits, 1);
  }
  // A short output from a child that exits at once, the case that lost its text.
  for (int run = 0; run < 20; ++run) {
    tool::handle<recording_process> p = new recording_process();
    ASSERT_TRUE(p->exec(u"/bin/echo", args({u"hello"}), false));
    ASSERT_TRUE(run_to_exit(p));
    ASSERT_EQ(p->out_utf8(), "hello\n") << "run " << run;
  }
}

TEST_F(ProcessTest, OutputWrittenAfterTheExitIsStillRead) {
  // The shell exits at once; what it left running writes later, through the same pipes.
  tool::handle<recording_process> p = new recording_process();
  ASSERT_TRUE(p->exec(u"/bin/sh", args({u"-c", u"(sleep 0.2; echo late; echo later >&2) & echo early"}), false));
  ASSERT_TRUE(run_to_exit(p));
  EXPECT_EQ(p->out_utf8(), "early\nlate\n");
  EXPECT_EQ(p->err_utf8(), "later\n");
  EXPECT_EQ(p->exit_code, 0);
  EXPECT_FALSE(p->output_after_exit);
}

TEST_F(ProcessTest, SequencesCutBetweenReadsArriveWhole) {
  tool::handle<recording_process> p = new recording_process();
  ASSERT_TRUE(p->exec(u"" CHILD_HELPER, args({u"split"}), false));
  ASSERT_TRUE(run_to_exit(p));
  EXPECT_EQ(p->out, u"a\u20acb\U0001D11Ec\u00e9");
  EXPECT_EQ(p->err, p->out);
}

TEST_F(ProcessTest, MissingProgramReportsExitOnce) {
  tool::handle<recording_process> p = new recording_process();
  EXPECT_FALSE(p->exec(u"/nonexistent/program", args({}), false));
  EXPECT_EQ(p->exits, 1);
  EXPECT_EQ(p->exit_code, UV_ENOENT);
  ASSERT_TRUE(run_to_exit(p));
  for (int i = 0; i < 20; ++i) dispatch::current(true)->pump();
  EXPECT_EQ(p->exits, 1);
  EXPECT_FALSE(p->active());
  EXPECT_FALSE(p->send(u"x"));
  EXPECT_FALSE(p->exec(u"/bin/true", args({}), false));  // a process runs once
}

TEST_F(ProcessTest, CloseKillsARunningChild) {
  tool::handle<recording_process> p = new recording_process();
  dispatch::current(true)->pump();  // nothing under way yet: the dispatcher lets it go
  ASSERT_TRUE(p->exec(u"sleep", args({u"30"}), false));
  int pid = p->pid();
  ASSERT_GT(pid, 0);
  dispatch::current(true)->pump();
  EXPECT_TRUE(p->active());
  bool listed = false;  // so that the thread's end closes it
  dispatch::current(true)->for_each_entity([&](tool::async::entity* e) { listed |= e == p.ptr(); });
  EXPECT_TRUE(listed);
  p->close();
  ASSERT_TRUE(test::pump_until(dispatch::current(true), [&] { return p->exits > 0 && p->finished(); },
                               std::chrono::seconds(5)));
  EXPECT_EQ(p->exit_signal(), SIGKILL);
  EXPECT_EQ(p->exits, 1);
  EXPECT_NE(::kill(pid, 0), 0);  // reaped
}

TEST_F(ProcessTest, ChildInheritsOnlyItsThreePipes) {
  // Descriptors opened without close-on-exec, as a library or our own parent might leave them.
  int file = ::open("/proc/self/status", O_RDONLY);
  int sock = ::socket(AF_INET, SOCK_STREAM, 0);
  int pipe_ends[2];
  ASSERT_EQ(::pipe(pipe_ends), 0);
  ASSERT_GE(file, 0);
  ASSERT_GE(sock, 0);
  tool::handle<recording_process> p = new recording_process();
  ASSERT_TRUE(p->exec(u"" CHILD_HELPER, args({u"fds"}), false));
  ASSERT_TRUE(run_to_exit(p));
  EXPECT_EQ(p->out_utf8(), "0 1 2\n");
  EXPECT_EQ(p->exit_code, 0);
  ::close(file);
  ::close(sock);
  ::close(pipe_ends[0]);
  ::close(pipe_ends[1]);
}

TEST_F(ProcessTest, DetachedChildLeadsItsOwnGroup) {
  for (bool detached : {false, true}) {
    tool::handle<recording_process> p = new recording_process();
    ASSERT_TRUE(p->exec(u"" CHILD_HELPER, args({u"group"}), detached));
    ASSERT_TRUE(run_to_exit(p));
    int pid = 0, group = 0, session = 0;
    ASSERT_EQ(std::sscanf(p->out_utf8().c_str(), "%d %d %d", &pid, &group, &session), 3);
    EXPECT_EQ(pid, p->pid());
    if (detached) {
      EXPECT_EQ(group, pid);
      EXPECT_EQ(session, pid);
    } else {
      EXPECT_EQ(group, int(::getpgid(0)));
      EXPECT_EQ(session, int(::getsid(0)));
    }
  }
}

// The children of this process that have exited and were not reaped.
int zombie_children() {
  int count = 0;
  DIR* dir = ::opendir("/proc");
  if (!dir) return -1;
  while (dirent* e = ::readdir(dir)) {
    if (e->d_name[0] < '0' || e->d_name[0] > '9') continue;
    std::ifstream stat(std::string("/proc/") + e->d_name + "/stat");
    std::string line;
    std::getline(stat, line);
    size_t close = line.rfind(')');
    if (close == std::string::npos) continue;
    std::istringstream rest(line.substr(close + 2));
    char state = 0;
    int parent = 0;
    rest >> state >> parent;
    if (state == 'Z' && parent == ::getpid()) ++count;
  }
  ::closedir(dir);
  return count;
}

bool wait_for(const std::function<bool()>& cond) {
  for (int i = 0; i < 2000 && !cond(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  return cond();
}

TEST_F(ProcessTest, SignalsGiveTheirStatuses) {
  struct row {
    const char* script;
    bool terminate;
    int status;
  };
  const row rows[] = {
      {"exit 3", false, 3},
      {"kill -SEGV $$", false, 128 + SIGSEGV},  // a crash never reads as success
      {"kill -KILL $$", false, 128 + SIGKILL},  // killed by someone else
      {"sleep 30", true, 1},                    // killed by terminate
  };
  for (const row& r : rows) {
    tool::handle<recording_process> p = new recording_process();
    ASSERT_TRUE(p->exec(u"/bin/sh", args({u"-c", tool::wstring(tool::chars(r.script)).c_str()}), false));
    if (r.terminate) {
      EXPECT_TRUE(p->terminate());
    }
    ASSERT_TRUE(run_to_exit(p)) << r.script;
    EXPECT_EQ(p->exit_code, r.status) << r.script;
    EXPECT_EQ(p->exit_status(), r.status) << r.script;
    EXPECT_FALSE(p->terminate()) << r.script;  // nothing left to kill
  }
}

TEST_F(ProcessTest, StoppingTheWaitLeavesTheChildRunningAndReapsIt) {
  test::scratch_folder tmp;
  std::string done = tmp.path("done");
  tool::handle<recording_process> p = new recording_process();
  std::string script = "sleep 0.3; echo > " + done;
  ASSERT_TRUE(p->exec(u"/bin/sh", args({u"-c", tool::wstring(tool::chars(script.c_str())).c_str()}), false));
  int pid = p->pid();
  p->stop_waits();
  EXPECT_EQ(p->exits, 1);
  EXPECT_EQ(p->exit_code, 0);  // the status so far
  EXPECT_EQ(::kill(pid, 0), 0);  // still running
  ASSERT_TRUE(wait_for([&] { return std::ifstream(done).good(); }));
  EXPECT_TRUE(wait_for([&] { return ::kill(pid, 0) != 0; }));  // gone, not a zombie
}

TEST_F(ProcessTest, SpawnPassesEveryArgumentWholeWithoutAShell) {
  test::scratch_folder tmp;
  std::string out = tmp.path("out");
  std::string script = "printf '%s|' \"$@\" > " + out;
  EXPECT_EQ(tool::spawn_program(u"/bin/sh", args({u"-c", tool::wstring(tool::chars(script.c_str())).c_str(), u"x",
                                                  u"a b", u"\"q\"", u"$HOME;", u""})),
            0);
  std::string text;
  ASSERT_TRUE(wait_for([&] {
    std::getline(std::ifstream(out), text);
    return !text.empty();
  }));
  EXPECT_EQ(text, "a b|\"q\"|$HOME;||");
}

TEST_F(ProcessTest, SpawnAnswersTheStartError) {
  EXPECT_EQ(tool::spawn_program(u"/nonexistent/program", args({})), ENOENT);
  EXPECT_EQ(tool::spawn_program(u"sh", args({u"-c", u"true"})), ENOENT);  // no search of PATH
}

TEST_F(ProcessTest, SpawnedChildLeavesNoZombie) {
  test::scratch_folder tmp;
  std::string done = tmp.path("done");
  int before = zombie_children();
  std::string script = "echo > " + done;
  ASSERT_EQ(tool::spawn_program(u"/bin/sh", args({u"-c", tool::wstring(tool::chars(script.c_str())).c_str()})), 0);
  ASSERT_TRUE(wait_for([&] { return std::ifstream(done).good(); }));
  // The child has ended: unreaped it would stay a zombie for good.
  EXPECT_TRUE(wait_for([&] { return zombie_children() <= before; }));
}

}  // namespace
