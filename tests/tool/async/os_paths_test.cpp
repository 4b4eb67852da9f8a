// Path splitting, lexical full paths, the executable's folder and the special folders.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tool/async/os_paths.h"
#include "tool/string.h"

namespace {

namespace fs = std::filesystem;

std::string u8(const tool::wstring& w) { return std::string(tool::string(w.view()).c_str()); }

TEST(split_path, parts_of_paths) {
  struct {
    const char16_t* path;
    const char16_t *dir, *name, *ext;
  } cases[] = {
      {u"/usr/lib/libx.so.6", u"/usr/lib/", u"libx.so", u".6"},
      {u"dir\\sub/file.txt", u"dir\\sub/", u"file", u".txt"},
      {u"noext", u"", u"noext", u""},
      {u"/a.b/c", u"/a.b/", u"c", u""},
      {u"/folder/", u"/folder/", u"", u""},
      {u".hidden", u"", u"", u".hidden"},
      {u"", u"", u"", u""},
  };
  for (auto& c : cases) {
    tool::wstring drive = u"x", dir, name, ext;
    tool::split_path(c.path, &drive, &dir, &name, &ext);
    EXPECT_TRUE(drive.is_empty());
    EXPECT_EQ(dir, c.dir) << u8(c.path);
    EXPECT_EQ(name, c.name) << u8(c.path);
    EXPECT_EQ(ext, c.ext) << u8(c.path);
  }
  tool::string dir, name;
  tool::split_path_narrow("/etc/hosts.allow", nullptr, &dir, &name, nullptr);
  EXPECT_EQ(dir, "/etc/");
  EXPECT_EQ(name, "hosts");
}

TEST(split_path, each_part_keeps_at_most_255_characters) {
  tool::wstring long_name(u'n', 300);
  tool::wstring name, ext;
  tool::split_path((long_name + u".e").view(), nullptr, nullptr, &name, &ext);
  EXPECT_EQ(name.length(), 255u);
  EXPECT_EQ(ext, u".e");
}

TEST(full_path_slashed, absolute_and_lexically_resolved) {
  std::string cwd = fs::current_path().string();
  struct {
    const char16_t* in;
    std::string out;
  } cases[] = {
      {u"sub\\file.txt", cwd + "/sub/file.txt"},
      {u"/a/./b/../c", "/a/c"},
      {u"/a//b/", "/a/b/"},
      {u"/../..", "/"},
      {u"./x/..", cwd},
  };
  for (auto& c : cases) EXPECT_EQ(u8(tool::full_path_slashed(c.in)), c.out) << u8(c.in);
  EXPECT_TRUE(tool::full_path_slashed(u"").is_empty());
  // Too long for the system: the input, with '/' separators.
  tool::wstring huge;
  for (int i = 0; i < 3000; ++i) huge += u"abc\\";
  tool::wstring expect = huge;
  expect.replace_char(u'\\', u'/');
  EXPECT_EQ(tool::full_path_slashed(huge), expect);
}

TEST(exe_folder_path, folder_of_the_running_program) {
  std::string exe = fs::read_symlink("/proc/self/exe").string();
  std::string folder = exe.substr(0, exe.rfind('/') + 1);
  EXPECT_EQ(u8(tool::exe_folder_path()), folder);
  EXPECT_EQ(u8(tool::exe_folder_path(u"data.bin")), folder + "data.bin");
}

class special_folders : public ::testing::Test {
 protected:
  void SetUp() override {
    home = fs::temp_directory_path() / ("home_" + std::to_string(getpid()));
    fs::create_directories(home / "cfg");
    save("HOME", saved_home);
    save("XDG_CONFIG_HOME", saved_config);
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home / "cfg").c_str(), 1);
  }
  void TearDown() override {
    restore("HOME", saved_home);
    restore("XDG_CONFIG_HOME", saved_config);
    fs::remove_all(home);
  }
  static void save(const char* name, std::string& into) {
    const char* v = getenv(name);
    into = v ? v : std::string(1, '\0');
  }
  static void restore(const char* name, const std::string& v) {
    if (v == std::string(1, '\0'))
      unsetenv(name);
    else
      setenv(name, v.c_str(), 1);
  }
  fs::path home;
  std::string saved_home, saved_config;
};

TEST_F(special_folders, fixed_xdg_and_user_folders) {
  std::ofstream(home / "cfg" / "user-dirs.dirs") << "# written by a test\n"
                                                    "XDG_DOCUMENTS_DIR=\"$HOME/Docs\"\n"
                                                    "XDG_DOWNLOAD_DIR=\"/srv/down\\\"loads\"\n"
                                                    "XDG_PUBLICSHARE_DIR=relative\n";
  std::string h = home.string();
  struct {
    int index;
    std::string path;
  } cases[] = {
      {0, "/"},   {2, "/opt"}, {3, h + "/cfg"}, {4, "/etc/xdg"}, {5, h + "/Docs"}, {6, h + "/Public"},
      {7, h},     {8, "/srv/down\"loads"},      {9, ""},         {-1, ""},
  };
  for (auto& c : cases) EXPECT_EQ(u8(tool::special_folder_path(c.index)), c.path) << c.index;
  EXPECT_EQ(tool::special_folder_path(1).view().first(), u'/');
}

TEST_F(special_folders, without_user_dirs_the_xdg_defaults) {
  unsetenv("XDG_CONFIG_HOME");
  std::string h = home.string();
  EXPECT_EQ(u8(tool::special_folder_path(3)), h + "/.config");
  EXPECT_EQ(u8(tool::special_folder_path(5)), h + "/Documents");
  EXPECT_EQ(u8(tool::special_folder_path(8)), h + "/Downloads");
}

}  // namespace
