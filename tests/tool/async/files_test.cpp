// Files and folders: drives and pattern enumeration, folder reads with types and status,
// file_exists, and read-only file mappings (sizes past 4 GiB included).
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/un.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <string>

#include "tests/tool/async/async_fixture.h"
#include "tests/tool/async/scratch_folder.h"
#include "tool/async/directory.h"
#include "tool/async/file_enum.h"
#include "tool/async/mm_file.h"
#include "tool/url.h"
#include "tool/utf8.h"

namespace {

std::string narrow(tool::wchars w) { return tool::to_utf8(w).c_str(); }
tool::wstring wide(const std::string& s) { return tool::from_utf8(tool::chars(s.data(), s.size())); }

void write_file(const std::string& path, const std::string& content) {
  std::ofstream(path, std::ios::binary) << content;
}

using FilesTest = test::async_fixture;

TEST_F(FilesTest, DrivesListTheRootAndStopWhenAsked) {
  std::map<std::string, std::pair<std::string, uint32_t>> drives;
  size_t calls = tool::enum_files(u"/*.*", [&](tool::wchars name, tool::wchars label, uint32_t kind) {
    drives[narrow(name)] = {narrow(label), kind};
    return true;
  });
  EXPECT_EQ(calls, drives.size());
  ASSERT_TRUE(drives.count("/"));
  struct statvfs root;
  ASSERT_EQ(::statvfs("/", &root), 0);
  EXPECT_EQ(drives["/"].second, (root.f_flag & ST_RDONLY) ? tool::drive_read_only : tool::drive_fixed);
  EXPECT_FALSE(drives.count("/proc"));
  EXPECT_FALSE(drives.count("/sys"));

  int seen = 0;
  EXPECT_EQ(tool::enum_files(u"/*.*", [&](tool::wchars, tool::wchars, uint32_t) { return ++seen < 1; }), 1u);
  EXPECT_EQ(seen, 1);
}

TEST_F(FilesTest, PatternListsMatchingNamesWithFlags) {
  test::scratch_folder tmp;
  write_file(tmp.path("a.txt"), "a");
  write_file(tmp.path("locked.txt"), "b");
  ::chmod(tmp.path("locked.txt").c_str(), 0444);
  write_file(tmp.path(".hidden.txt"), "c");
  write_file(tmp.path("other.doc"), "d");
  write_file(tmp.path("notes.txt.bak"), "e");
  ::mkdir(tmp.path("folder.txt").c_str(), 0755);

  const uint32_t locked = ::geteuid() == 0 ? 0 : tool::file_read_only;  // root may write anything
  const std::map<std::string, uint32_t> expected = {
      {"a.txt", 0}, {"locked.txt", locked}, {".hidden.txt", tool::file_hidden}, {"folder.txt", tool::file_directory}};
  for (const std::string& pattern : {tmp.path("*.txt"), narrow(tool::url::path_to_url(wide(tmp.path()))) + "/*.txt"}) {
    std::map<std::string, uint32_t> listed;
    size_t calls = tool::enum_files(wide(pattern), [&](tool::wchars name, tool::wchars label, uint32_t flags) {
      EXPECT_TRUE(label.empty());
      listed[narrow(name)] = flags;
      return true;
    });
    EXPECT_EQ(listed, expected) << pattern;
    EXPECT_EQ(calls, expected.size());
  }
  // "*.*" matches every name, the folder itself and its parent included, as directories.
  std::map<std::string, uint32_t> all;
  EXPECT_EQ(tool::enum_files(wide(tmp.path("*.*")), [&](tool::wchars name, tool::wchars, uint32_t flags) {
    all[narrow(name)] = flags;
    return true;
  }), 8u);
  EXPECT_EQ(all.size(), 8u);
  EXPECT_EQ(all["."], tool::file_directory);
  EXPECT_EQ(all[".."] & tool::file_directory, tool::file_directory);
  EXPECT_EQ(tool::enum_files(wide(tmp.path("missing/*.txt")), [](tool::wchars, tool::wchars, uint32_t) { return true; }), 0u);
}

TEST_F(FilesTest, FolderReadGivesTypesWithOrWithoutTrailingSlash) {
  test::scratch_folder tmp;
  write_file(tmp.path("file"), "12345");
  ::mkdir(tmp.path("folder").c_str(), 0755);
  ASSERT_EQ(::symlink("file", tmp.path("link").c_str()), 0);
  ASSERT_EQ(::symlink("nowhere", tmp.path("dangling").c_str()), 0);
  ASSERT_EQ(::mkfifo(tmp.path("fifo").c_str(), 0644), 0);
  int sock = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", tmp.path("sock").c_str());
  ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);

  using T = tool::dir_entry_type;
  const std::map<std::string, T> expected = {{"file", T::file}, {"folder", T::directory}, {"link", T::link},
                                             {"dangling", T::link}, {"fifo", T::fifo}, {"sock", T::socket}};
  std::string url = narrow(tool::url::path_to_url(wide(tmp.path())));
  for (const std::string& path : {tmp.path(), tmp.path() + "/", url}) {
    std::map<std::string, T> types;
    int64_t n = tool::read_directory(wide(path), [&](const tool::dir_entry& e) { types[narrow(e.name)] = e.type; }, false);
    EXPECT_EQ(n, int64_t(expected.size())) << path;
    EXPECT_EQ(types, expected) << path;
  }
  // With status: links are followed, and the dangling link, whose status fails, is skipped.
  std::map<std::string, uint64_t> sizes;
  int64_t n = tool::read_directory(wide(tmp.path()), [&](const tool::dir_entry& e) { sizes[narrow(e.name)] = e.stat.st_size; }, true);
  EXPECT_EQ(n, 5);
  EXPECT_FALSE(sizes.count("dangling"));
  EXPECT_EQ(sizes["file"], 5u);
  EXPECT_EQ(sizes["link"], 5u);

  EXPECT_EQ(tool::read_directory(wide(tmp.path("missing")), [](const tool::dir_entry&) {}, false), UV_ENOENT);
  EXPECT_EQ(tool::read_directory(wide(tmp.path("file")), [](const tool::dir_entry&) {}, false), UV_ENOTDIR);
  ::close(sock);
}

TEST_F(FilesTest, FileExistsOnlyForThingsThatAreNotFolders) {
  test::scratch_folder tmp;
  write_file(tmp.path("file"), "x");
  ::mkdir(tmp.path("folder").c_str(), 0755);
  EXPECT_TRUE(tool::file_exists(wide(tmp.path("file"))));
  EXPECT_FALSE(tool::file_exists(wide(tmp.path("folder"))));
  EXPECT_FALSE(tool::file_exists(wide(tmp.path("missing"))));
}

bool mapped_in_process(const std::string& path) {
  std::ifstream maps("/proc/self/maps");
  for (std::string line; std::getline(maps, line);)
    if (line.size() >= path.size() && line.compare(line.size() - path.size(), path.size(), path) == 0) return true;
  return false;
}

TEST_F(FilesTest, MappedFileHasItsBytesRealPathAndSize) {
  test::scratch_folder tmp;
  write_file(tmp.path("data.bin"), std::string("mapped\0bytes", 12));
  ASSERT_EQ(::symlink("data.bin", tmp.path("alias").c_str()), 0);
  char real[PATH_MAX];
  ASSERT_TRUE(::realpath(tmp.path("data.bin").c_str(), real));
  {
    tool::mm_file f;
    const tool::byte* p = f.open(wide(tmp.path("alias")));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(f.size(), 12u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(p), 12), std::string("mapped\0bytes", 12));
    EXPECT_EQ(narrow(f.path()), real);
    EXPECT_TRUE(mapped_in_process(real));
    f.close();
    EXPECT_EQ(f.data(), nullptr);
    EXPECT_FALSE(mapped_in_process(real));
    ASSERT_NE(f.open(tool::url::path_to_url(wide(tmp.path("data.bin")))), nullptr);  // a file URL
    EXPECT_TRUE(mapped_in_process(real));
  }
  EXPECT_FALSE(mapped_in_process(real));  // the destructor unmapped it

  write_file(tmp.path("empty"), "");
  ::mkdir(tmp.path("folder").c_str(), 0755);
  tool::mm_file f;
  EXPECT_EQ(f.open(wide(tmp.path("empty"))), nullptr);
  EXPECT_EQ(f.open(wide(tmp.path("folder"))), nullptr);
  EXPECT_EQ(f.open(wide(tmp.path("missing"))), nullptr);
  EXPECT_EQ(f.size(), 0u);
}

TEST_F(FilesTest, MappedFilePastFourGibibytesHasItsWholeSize) {
  test::scratch_folder tmp;
  const uint64_t size = uint64_t(5) << 30;
  int fd = ::open(tmp.path("sparse").c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::ftruncate(fd, off_t(size)), 0);
  ASSERT_EQ(::pwrite(fd, "Z", 1, off_t(size - 1)), 1);
  ::close(fd);
  tool::mm_file f;
  const tool::byte* p = f.open(wide(tmp.path("sparse")));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(f.size(), size);
  EXPECT_EQ(p[size - 1], 'Z');
  EXPECT_EQ(p[uint64_t(4) << 30], 0);
}

}  // namespace
