// File requests from script: each FileOperation's results in its handlers (the stat record, true,
// libuv's error text), the blocking forms in System.sync, and what each request did on disk.
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>

#include "tests/vks/system/system_fixture.h"

namespace vks::testing {
namespace {

using FileRequests = SystemRun;

// Prints what an operation delivers, then the operation.
const std::string report =
    "function report(op, label) {\n"
    "  op.then(function(v) { stdout.println(label, 'ok', v); }, function(e) { stdout.println(label, 'failed', e); });\n"
    "}\n";

int mode_of(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

TEST_F(FileRequests, EachRequestChangesTheFileSystemAndResolves) {
  write_file("old", "x");
  write_file("gone", "x");
  ::mkdir(tmp.path("empty").c_str(), 0755);
  struct row {
    const char* request;
    const char* printed;
  };
  const row rows[] = {
      {"System.mkdir(DIR + '/made')", "ok true\n"},
      {"System.mkdir(DIR + '/made0700', 448)", "ok true\n"},  // 0700
      {"System.rename(DIR + '/old', 'file://' + DIR + '/new')", "ok true\n"},
      {"System.unlink(DIR + '/gone')", "ok true\n"},
      {"System.rmdir(DIR + '/empty')", "ok true\n"},
      {"System.rmdir(DIR + '/missing')", "failed no such file or directory\n"},
      {"System.unlink(DIR + '/missing')", "failed no such file or directory\n"},
  };
  for (const row& r : rows)
    EXPECT_EQ(run(report + "report(" + r.request + ", '');"), std::string(" ") + r.printed) << r.request;
  mode_t mask = ::umask(0);
  ::umask(mask);
  EXPECT_EQ(mode_of(tmp.path("made")), int(0777 & ~mask));  // 511 unless a mode is given
  EXPECT_EQ(mode_of(tmp.path("made0700")), 0700);
  EXPECT_EQ(read_file("new"), "x");
  EXPECT_EQ(mode_of(tmp.path("old")), -1);
  EXPECT_EQ(mode_of(tmp.path("gone")), -1);
  EXPECT_EQ(mode_of(tmp.path("empty")), -1);
}

TEST_F(FileRequests, CopyFileOverwritesUnlessAskedNotTo) {
  write_file("from", "new");
  write_file("to", "old");
  EXPECT_EQ(run(report + "report(System.copyFile(DIR + '/from', DIR + '/to', #no-overwrite), 'no-overwrite');"),
            "no-overwrite failed file already exists\n");
  EXPECT_EQ(read_file("to"), "old");
  EXPECT_EQ(run(report + "report(System.copyFile(DIR + '/from', DIR + '/to', true), 'true');"), "true ok true\n");
  EXPECT_EQ(read_file("to"), "new");
  EXPECT_EQ(run(report + "report(System.copyFile(DIR + '/from', DIR + '/fresh', #no-overwrite), 'fresh');"),
            "fresh ok true\n");
  EXPECT_EQ(read_file("fresh"), "new");
}

TEST_F(FileRequests, ChmodSetsTheModeOrKeepsItWithoutOne) {
  write_file("f", "x");
  ::chmod(tmp.path("f").c_str(), 0640);
  EXPECT_EQ(run(report + "report(System.chmod(DIR + '/f'), 'keep');"), "keep ok true\n");
  EXPECT_EQ(mode_of(tmp.path("f")), 0640);
  EXPECT_EQ(run(report + "report(System.chmod(DIR + '/f', 384), 'set');"), "set ok true\n");  // 0600
  EXPECT_EQ(mode_of(tmp.path("f")), 0600);
  EXPECT_EQ(run(report + "report(System.chmod(DIR + '/missing'), 'missing');"),
            "missing failed no such file or directory\n");
  EXPECT_EQ(run("stdout.println(System.sync.chmod(DIR + '/f'), System.sync.chmod(DIR + '/f', 420),"
                " System.sync.chmod(DIR + '/missing'));"),
            "true true false\n");
  EXPECT_EQ(mode_of(tmp.path("f")), 0644);
}

TEST_F(FileRequests, StatDeliversARecordWithFloatSizeAndUtcDates) {
  write_file("f", "12345");
  timespec times[2] = {{1600000000, 0}, {1700000000, 250000000}};
  ASSERT_EQ(::utimensat(AT_FDCWD, tmp.path("f").c_str(), times, 0), 0);
  EXPECT_EQ(run("System.stat(DIR + '/f').then(function(st) {\n"
                "  stdout.println(typeof st.size, st.size == 5, typeof st.blocks, st.mtime instanceof Date);\n"
                "  stdout.println(st.mtime.valueOf() == 1700000000250, st.atime.valueOf() == 1600000000000, st.nlink,"
                " (st.mode & 0xF000) == 0x8000);\n"
                "  stdout.println(JSON.stringify(st).replace(/:[^,]*/g, ''));\n"
                "});"),
            "float true float true\ntrue true 1 true\n"
            "{\"dev\",\"ino\",\"mode\",\"nlink\",\"uid\",\"gid\",\"rdev\",\"size\",\"blksize\",\"blocks\",\"atime\","
            "\"mtime\",\"ctime\",\"birthtime\"\n");
}

TEST_F(FileRequests, UtimesSetsBothTimesToTheSecond) {
  write_file("f", "x");
  EXPECT_EQ(run(report + "report(System.utimes(DIR + '/f', new Date(1600000000000), new Date(1700000000500)), 'utimes');"
                         "stdout.println(System.sync.utimes(DIR + '/missing', new Date(), new Date()));"),
            "false\nutimes ok true\n");
  struct stat st;
  ASSERT_EQ(::stat(tmp.path("f").c_str(), &st), 0);
  EXPECT_EQ(st.st_atim.tv_sec, 1600000000);
  EXPECT_EQ(st.st_mtim.tv_sec, 1700000000);
  EXPECT_EQ(run("System.utimes(DIR + '/f', 1, 2);"), "error 6: Wrong type - Integer(1), expected instance of Date");
}

TEST_F(FileRequests, SyncFormsAnswerInsteadOfRaising) {
  write_file("f", "abc");
  EXPECT_EQ(run("var s = System.sync;\n"
                "stdout.println(s.unlink(DIR + '/missing'), s.stat(DIR + '/missing'), s.rmdir(DIR + '/missing'));\n"
                "stdout.println(s.mkdir(DIR + '/d'), s.mkdir(DIR + '/d'), s.rename(DIR + '/d', DIR + '/e'));\n"
                "stdout.println(s.copyFile(DIR + '/f', DIR + '/g'), s.copyFile(DIR + '/f', DIR + '/g', #no-overwrite));\n"
                "stdout.println(s.stat(DIR + '/g').size == 3, s.unlink(DIR + '/g'), s.rmdir(DIR + '/e'));"),
            "false null false\ntrue false true\ntrue false\ntrue true true\n");
}

TEST_F(FileRequests, ArgumentsAreCheckedBeforeAnythingStarts) {
  EXPECT_EQ(run("System.rename(DIR + '/a');").rfind("error 4: Wrong number of arguments", 0), 0u);
  EXPECT_EQ(run("System.mkdir(DIR + '/a', 'x');"), "error 6: Wrong type - String(\"x\"), expected instance of integer");
  EXPECT_EQ(mode_of(tmp.path("a")), -1);
}

}  // namespace
}  // namespace vks::testing
