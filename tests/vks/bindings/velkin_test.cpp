// The engine object: its version members, the names behind the system-information feature,
// requestQuit reaching the window layer's loop, and launch opening only paths and URIs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pal/system_info.h"
#include "pal/uri_launch.h"
#include "pal/window/message_queue.h"
#include "pal/window/messages.h"
#include "tests/vks/support/run_script.h"
#include "vks/bindings/velkin_class.h"
#include "vks/globals/globals.h"

namespace vks::testing {
namespace {

std::vector<std::string> opened;
bool record_uri(const tool::string& uri) {
  opened.push_back(uri.c_str());
  return true;
}

class Velkin : public ScriptRun {
 protected:
  void install(VM* machine) override {
    install_globals(machine);
    register_velkin_class(machine);
  }
  void SetUp() override {
    make_machine(feature_sys_info);
    opened.clear();
    previous = pal::set_uri_opener(record_uri);
  }
  void TearDown() override {
    pal::set_uri_opener(previous);
    ScriptRun::TearDown();
  }
  std::string run(const std::string& source) { return run_source(source, options{}); }
  pal::uri_opener previous = nullptr;
};

TEST_F(Velkin, VersionMembers) {
  EXPECT_EQ(run("stdout.print(Velkin.version, Velkin.VERSION, Velkin.REVISION, Velkin.BUILD);"),
            "4.4.7.0 262148 458752 8624");
  EXPECT_EQ(run("try { Velkin.version = \"5\"; } catch (e) { stdout.print(e.message); }"),
            "Attempt to set a read-only property version");
}

TEST_F(Velkin, NamesComeFromTheSystem) {
  std::string user = pal::user_name().c_str(), host = pal::host_name().c_str();
  ASSERT_FALSE(user.empty());
  EXPECT_EQ(run("stdout.print(Velkin.userName(), Velkin.userName(true));"), user + " " + user);
  EXPECT_EQ(run("stdout.print(Velkin.machineName(), Velkin.machineName(false));"), host + " " + host);
  EXPECT_EQ(run("stdout.print(Velkin.machineName(true));"), pal::canonical_host_name().c_str());
}

TEST(VelkinNames, LongerThanTheLimitIsNoName) {
  struct row {
    std::string utf8;
    size_t limit;
    size_t length;  // UTF-16 units answered
  } rows[] = {
      {std::string(1023, 'u'), user_name_limit, 1023},
      {std::string(1024, 'u'), user_name_limit, 0},
      {std::string(1024, 'm'), machine_name_limit, 1024},
      {std::string(1025, 'm'), machine_name_limit, 0},
      // Counted in UTF-16 units: 512 characters outside the basic plane are 1024 units.
      {[] {
         std::string s;
         for (int i = 0; i < 512; ++i) s += "\xF0\x9F\x98\x80";
         return s;
       }(),
       user_name_limit, 0},
      {"\xC3\xA9t\xC3\xA9", user_name_limit, 3},
  };
  for (const row& r : rows)
    EXPECT_EQ(bounded_name(tool::chars(r.utf8.data(), r.utf8.size()), r.limit).length(), r.length)
        << r.utf8.size() << " bytes, limit " << r.limit;
}

TEST_F(Velkin, WithoutSystemInformationTheNamesAndLaunchAreUndefined) {
  make_machine(feature_file_io | feature_socket_io | feature_eval);
  EXPECT_EQ(run("stdout.print(Velkin.userName(), Velkin.machineName(true), "
                "Velkin.launch(\"https://example.org/\"));"),
            "undefined undefined undefined");
  EXPECT_TRUE(opened.empty());
}

TEST_F(Velkin, RequestQuitPostsTheExitCodeWithoutAFeature) {
  make_machine(0);
  EXPECT_EQ(run("stdout.print(Velkin.requestQuit(7));"), "undefined");
  pal::message m;
  EXPECT_FALSE(pal::get_message(m));
  EXPECT_EQ(m.code, pal::WM_QUIT);
  EXPECT_EQ(int(m.wparam), 7);
}

TEST_F(Velkin, LaunchOpensPathsAndUrisOnly) {
  struct row {
    const char* text;
    const char* printed;
    const char* uri;  // what the desktop was handed; null: nothing
  } rows[] = {
      {"\"rm -rf ~\"", "false", nullptr},
      {"\"sh -c 'xterm'\"", "false", nullptr},
      {"\"docs/readme.txt\"", "false", nullptr},
      {"\"c:\\\\x.txt\"", "false", nullptr},
      {"\"http://a b/\"", "false", nullptr},
      {"\"https://example.org/a?b=1\"", "true", "https://example.org/a?b=1"},
      {"\"mailto:someone@example.org\"", "true", "mailto:someone@example.org"},
      {"\"/tmp/My File.pdf\"", "true", "file:///tmp/My%20File.pdf"},
      {"\"\"", "undefined", nullptr},
  };
  for (const row& r : rows) {
    opened.clear();
    EXPECT_EQ(run(std::string("stdout.print(Velkin.launch(") + r.text + "));"), r.printed) << r.text;
    if (r.uri) {
      ASSERT_EQ(opened.size(), 1u) << r.text;
      EXPECT_EQ(opened[0], r.uri);
    } else {
      EXPECT_TRUE(opened.empty()) << r.text;
    }
  }
  EXPECT_EQ(run("try { Velkin.launch(); } catch (e) { stdout.print(e instanceof Error); }"), "true");
}

}  // namespace
}  // namespace vks::testing
