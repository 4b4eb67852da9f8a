// FileMonitor from script: "rename" and "change" with the entry's name, only for the watched
// folder's own entries; close stops the events and keeps the object; the path as converted; a
// watch that cannot start; and the dispatcher's shutdown detaching the object.
#include <sys/stat.h>

#include <thread>

#include "tests/vks/system/system_fixture.h"

namespace vks::testing {
namespace {

using FileMonitor = SystemRun;

TEST_F(FileMonitor, ReportsEntriesOfTheWatchedFolderUntilClosed) {
  ASSERT_EQ(step("var m = System.watch(DIR);\n"
                 "m.on('change', function(name) { stdout.println('change', name); });\n"
                 "m.on('rename', function(name) {\n"
                 "  if (name != 'stop') { stdout.println('rename', name); return; }\n"
                 "  stdout.println('close', m.close() === m, m.active, m.path == DIR, m);\n"
                 "});\n"
                 "stdout.println(m.active, m);"),
            "true FileMonitor(active)\n");
  write_file("f", "");
  EXPECT_EQ(output_until("rename f"), "rename f\n");
  write_file("f", "content");
  EXPECT_EQ(output_until("change f"), "change f\n");
  ::mkdir(tmp.path("sub").c_str(), 0755);
  write_file("sub/inner", "not reported: the watch is not recursive");
  write_file("stop", "");
  EXPECT_EQ(output_until("close"), "rename sub\nclose true false true FileMonitor(closed)\n");
  write_file("f", "after close");
  settle();  // the closed watch leaves nothing running
  EXPECT_EQ(printed(), "");
  EXPECT_EQ(step("stdout.println(m.path == DIR, m.off() === m, m.close() === m);"), "true true true\n");
}

TEST_F(FileMonitor, PathIsTheConvertedPath) {
  EXPECT_EQ(run("var m = System.watch('file://' + DIR); stdout.println(m.path == DIR, m.path.length == DIR.length); m.close();"),
            "true true\n");
}

TEST_F(FileMonitor, AWatchThatCannotStartRaisesAndGivesNoObject) {
  EXPECT_EQ(run("var m = null;\n"
                "try { m = System.watch(DIR + '/missing'); } catch (e) { stdout.println(e.message, m); }"),
            "file I/O:no such file or directory null\n");
}

TEST_F(FileMonitor, RemovingTheWatchedFolderFiresErrorAndStops) {
  ::mkdir(tmp.path("watched").c_str(), 0755);
  ASSERT_EQ(step("var m = System.watch(DIR + '/watched');\n"
                 "m.on('error', function(status) { stdout.println('error', status < 0, m.active); });"),
            "");
  ::rmdir(tmp.path("watched").c_str());
  EXPECT_EQ(output_until("error"), "error true false\n");
}

TEST_F(FileMonitor, TheDispatchersShutdownDetachesTheObject) {
  ASSERT_EQ(step("var m = System.watch(DIR);"), "");
  tool::async::dispatch::end_thread();
  EXPECT_EQ(step("stdout.println(m.active, m.path, m);\nm.close();"),
            "false undefined FileMonitor(closed)\nerror 31: already closed");
}

}  // namespace
}  // namespace vks::testing
