// Folder monitors: changes arrive in order with names and flags on the dispatcher's thread; a
// removed folder is reported once and stops the watch.
#include "tool/async/fs_monitor.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "tests/tool/async/async_fixture.h"
#include "tests/tool/async/scratch_folder.h"
#include "tool/utf8.h"

namespace {

using tool::async::dispatch;
using change = std::tuple<std::string, bool, bool>;  // name, changed, moved

struct recording_monitor : tool::filesystem::monitor {
  recording_monitor() : monitor(dispatch::current(true)) {}
  void on_change(tool::wchars name, bool changed, bool moved) override {
    if (std::this_thread::get_id() != owner) ++foreign_thread;
    changes.emplace_back(tool::to_utf8(name).c_str(), changed, moved);
  }
  void on_error(int error) override { errors.push_back(error); }
  std::thread::id owner = std::this_thread::get_id();
  std::vector<change> changes;
  std::vector<int> errors;
  int foreign_thread = 0;
};

tool::wstring wide(const std::string& s) { return tool::from_utf8(tool::chars(s.data(), s.size())); }

using MonitorTest = test::async_fixture;

TEST_F(MonitorTest, ChangesArriveInOrderWithNamesAndFlags) {
  test::scratch_folder tmp;
  tool::handle<recording_monitor> m = new recording_monitor();
  ASSERT_EQ(m->start(wide(tmp.path())), 0);
  EXPECT_TRUE(m->active());

  int fd = ::open(tmp.path("a.txt").c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::write(fd, "data", 4), 4);
  ::close(fd);
  ASSERT_EQ(::rename(tmp.path("a.txt").c_str(), tmp.path("b.txt").c_str()), 0);
  ASSERT_EQ(::unlink(tmp.path("b.txt").c_str()), 0);

  const std::vector<change> expected = {
      {"a.txt", false, true},  // created
      {"a.txt", true, false},  // written
      {"a.txt", false, true},  // renamed from
      {"b.txt", false, true},  // renamed to
      {"b.txt", false, true},  // deleted
  };
  ASSERT_TRUE(test::pump_until(dispatch::current(true), [&] { return m->changes.size() >= expected.size(); },
                               std::chrono::seconds(5)));
  EXPECT_EQ(m->changes, expected);
  EXPECT_EQ(m->foreign_thread, 0);
  EXPECT_TRUE(m->errors.empty());

  m->stop();
  ASSERT_TRUE(test::pump_until(dispatch::current(true), [&] { return m->finished(); }, std::chrono::seconds(5)));
  ::close(::open(tmp.path("after.txt").c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644));
  for (int i = 0; i < 20; ++i) dispatch::current(true)->pump();
  EXPECT_EQ(m->changes.size(), expected.size());
}

TEST_F(MonitorTest, RemovedFolderIsReportedOnceAndStops) {
  test::scratch_folder tmp;
  std::string watched = tmp.path("watched");
  std::filesystem::create_directory(watched);
  std::ofstream(watched + "/inside.txt") << "x";
  tool::handle<recording_monitor> m = new recording_monitor();
  ASSERT_EQ(m->start(wide(watched + "/")), 0);

  std::filesystem::remove_all(watched);
  ASSERT_TRUE(test::pump_until(dispatch::current(true), [&] { return !m->errors.empty() && m->finished(); },
                               std::chrono::seconds(5)));
  for (int i = 0; i < 20; ++i) dispatch::current(true)->pump();
  EXPECT_EQ(m->errors, std::vector<int>{UV_ENOENT});
  EXPECT_FALSE(m->active());
  // The entry removed before its folder was still reported.
  ASSERT_FALSE(m->changes.empty());
  EXPECT_EQ(m->changes.front(), change("inside.txt", false, true));
}

TEST_F(MonitorTest, StartFailsOnMissingFolderAndRestartsOnAnother) {
  test::scratch_folder tmp;
  tool::handle<recording_monitor> m = new recording_monitor();
  EXPECT_EQ(m->start(wide(tmp.path("missing"))), UV_ENOENT);
  EXPECT_FALSE(m->active());

  std::filesystem::create_directory(tmp.path("one"));
  std::filesystem::create_directory(tmp.path("two"));
  ASSERT_EQ(m->start(wide(tmp.path("one"))), 0);
  ASSERT_EQ(m->start(wide(tmp.path("two"))), 0);  // the first watch stops
  ::close(::open(tmp.path("one/x").c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644));
  ::close(::open(tmp.path("two/y").c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644));
  ASSERT_TRUE(test::pump_until(dispatch::current(true), [&] { return !m->changes.empty(); }, std::chrono::seconds(5)));
  for (int i = 0; i < 20; ++i) dispatch::current(true)->pump();
  EXPECT_EQ(m->changes, std::vector<change>{change("y", false, true)});
  EXPECT_TRUE(m->active());
}

}  // namespace
