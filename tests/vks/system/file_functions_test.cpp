// Listing and reading files from script: scanFiles (order, "." and "..", stopping, drives), dir
// (types, stat records by the callback's parameter count), home and path, md5, and the stat
// record built from a status block.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "tests/vks/system/system_fixture.h"
#include "tool/async/os_paths.h"
#include "tool/function_value.h"
#include "tool/utf8.h"
#include "vks/system/stat_record.h"

namespace vks::testing {
namespace {

using FileFunctions = SystemRun;

std::string narrow_of(const tool::wstring& s) { return tool::to_utf8(s.view()).c_str(); }

TEST_F(FileFunctions, ScanFilesListsFoldersFirstInCodeUnitOrder) {
  write_file("a", "");
  write_file("B", "");
  write_file("ab", "");
  write_file("a.txt", "");
  ::mkdir(tmp.path("z").c_str(), 0755);
  EXPECT_EQ(run("stdout.println(System.scanFiles(DIR + '/*.*'));\n"
                "var n = System.scanFiles(DIR + '/*.*', function(name, flags, caption) {\n"
                "  stdout.println(name, flags & System.IS_DIR, caption === name);\n"
                "  return true;\n"
                "});\n"
                "stdout.println(n, System.scanFiles('file://' + DIR + '/a*'));"),
            "7\n. 2 true\n.. 2 true\nz 2 true\nB 0 true\na 0 true\na.txt 0 true\nab 0 true\n7 3\n");
}

TEST_F(FileFunctions, ScanFilesStopsAtTheFirstAnswerThatIsNotTrue) {
  write_file("a", "");
  write_file("b", "");
  EXPECT_EQ(run("var calls = 0;\n"
                "var n = System.scanFiles(DIR + '/*.*', function(name) { ++calls; });\n"
                "stdout.println(calls, n);"),
            "1 4\n");
}

TEST_F(FileFunctions, ScanFilesOfTheDrivePatternListsTheRoot) {
  EXPECT_EQ(run("var root = false;\n"
                "System.scanFiles('/*.*', function(name, flags, caption) {\n"
                "  if (name == '/') root = (flags & System.IS_DIR) != 0;\n"
                "  return true;\n"
                "});\n"
                "stdout.println(root);"),
            "true\n");
}

TEST_F(FileFunctions, DirGivesStatRecordsOnlyToThreeParameterCallbacks) {
  write_file("file", "12345");
  ::mkdir(tmp.path("folder").c_str(), 0755);
  ASSERT_EQ(::symlink("file", tmp.path("link").c_str()), 0);
  ASSERT_EQ(::symlink("nowhere", tmp.path("dangling").c_str()), 0);
  EXPECT_EQ(run("var two = [], three = [];\n"
                "System.dir(DIR, function(name, type) { two.push(name + ':' + type); });\n"
                "System.dir(DIR + '/', function(name, type, st) {\n"
                "  three.push(name + ':' + type + ':' + (st.mode & 0xF000) + ':' + (type == #file ? st.size == 5 : ''));\n"
                "});\n"
                "stdout.println(two.sort().join(' '));\n"
                "stdout.println(three.sort().join(' '));"),
            // Without stat records every entry comes; with them the dangling link is left out, and
            // a link reports what it points to.
            "dangling:link file:file folder:dir link:link\n"
            "file:file:32768:true folder:dir:16384: link:link:32768:\n");
}

TEST_F(FileFunctions, DirOfAMissingFolderRaisesTheFileError) {
  EXPECT_EQ(run("System.dir(DIR + '/missing', function(n, t) {});"), "error 31: file I/O:no such file or directory");
}

TEST_F(FileFunctions, HomeAndPathJoinRelativePathsWithForwardSlashes) {
  std::string exe = narrow_of(tool::exe_folder_path());
  std::string documents = narrow_of(tool::special_folder_path(5));
  struct row {
    const char* call;
    std::string printed;
  };
  const row rows[] = {
      {"System.home('/data')", exe + "data"},
      {"System.home('data')", exe + "data"},
      {"System.home('a\\\\b')", exe + "a/b"},
      {"System.home()", exe},
      {"System.path(#USER_DOCUMENTS)", documents},
      {"System.path(#USER_DOCUMENTS, 'a\\\\b')", documents + "/a/b"},
      {"System.path(#USER_DOCUMENTS, '/a')", documents + "/a"},
      {"System.path(#DOWNLOADS)", narrow_of(tool::special_folder_path(8))},
  };
  for (const row& r : rows) EXPECT_EQ(run(std::string("stdout.println(") + r.call + ");"), r.printed + "\n") << r.call;
  EXPECT_EQ(run("System.path(#HOME);"), "error 31: #HOME is not a valid name");
  EXPECT_EQ(run("System.path('USER_HOME');"), "error 6: Wrong type - String(\"USER_HOME\"), expected instance of symbol");
}

TEST_F(FileFunctions, Md5MatchesTheReferenceSuite) {
  // The test suite of RFC 1321, appendix A.5.
  struct row {
    const char* text;
    const char* digest;
  };
  const row rows[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
  };
  for (const row& r : rows) {
    write_file("input", r.text);
    EXPECT_EQ(run("stdout.println(System.md5(DIR + '/input'), System.sync.md5('file://' + DIR + '/input'));"),
              std::string(r.digest) + " " + r.digest + "\n")
        << '"' << r.text << '"';
  }
  ::mkdir(tmp.path("folder").c_str(), 0755);
  EXPECT_EQ(run("stdout.println(System.md5(DIR + '/missing'), System.md5(DIR + '/folder'));"), "null null\n");
}

TEST(StatRecord, NumbersPastTheIntegerRangeComeOutExact) {
  uv_stat_t st{};
  st.st_dev = (uint64_t(1) << 40) + 7;
  st.st_ino = (uint64_t(1) << 33) + 1;
  st.st_nlink = (uint64_t(1) << 32) + 3;
  st.st_uid = 4000000000u;  // past 2^31: no negative number
  st.st_gid = 20;
  st.st_mode = 0100644;
  st.st_size = 5;
  st.st_mtim = {1700000000, 250000000};
  tool::value r = stat_record(st);
  EXPECT_EQ(r.get_item("dev"), tool::value(double((uint64_t(1) << 40) + 7)));
  EXPECT_EQ(r.get_item("ino"), tool::value(double((uint64_t(1) << 33) + 1)));
  EXPECT_EQ(r.get_item("nlink"), tool::value(double((uint64_t(1) << 32) + 3)));
  EXPECT_EQ(r.get_item("uid"), tool::value(4000000000.0));
  EXPECT_EQ(r.get_item("gid"), tool::value(int32_t(20)));
  EXPECT_EQ(r.get_item("mode"), tool::value(int32_t(0100644)));
  EXPECT_EQ(r.get_item("size"), tool::value(5.0));
  EXPECT_EQ(r.get_item("blocks"), tool::value(0.0));
  // 2023-11-14T22:13:20.25Z in 100-ns ticks since 1601.
  EXPECT_EQ(r.get_item("mtime"), tool::value::make_date(116444736000000000LL + 17000000002500000LL, 0x10));
  const char* keys[] = {"dev", "ino", "mode", "nlink", "uid", "gid", "rdev", "size",
                        "blksize", "blocks", "atime", "mtime", "ctime", "birthtime"};
  ASSERT_EQ(r.size(), sizeof keys / sizeof keys[0]);
  for (size_t i = 0; i < r.size(); ++i)
    EXPECT_EQ(r.get_map()->params.key_at(int(i)), tool::value::symbol(keys[i])) << i;
}

}  // namespace
}  // namespace vks::testing
