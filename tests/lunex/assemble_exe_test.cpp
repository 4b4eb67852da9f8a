// Packaging a runner: result codes, the resource part written from an icon file and version
// strings, re-packaging, and outputs that name an input or cannot be written whole.
#include "lunex/assemble_exe.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "lunex/exe_resources_update.h"
#include "pal/exe_resources.h"
#include "tool/archive.h"

namespace {

namespace fs = std::filesystem;
using bytevec = std::vector<uint8_t>;

void put(bytevec& v, uint32_t x, int bytes) {
  for (int k = 0; k < bytes; ++k) v.push_back(uint8_t(x >> (8 * k)));
}

bytevec utf16le(const std::u16string& s) {
  bytevec v;
  for (char16_t c : s) put(v, c, 2);
  return v;
}

// An icon file of square images with the given sides; each image's bytes are its side repeated.
bytevec icon_file(const std::vector<int>& sides) {
  bytevec f;
  put(f, 0, 2);
  put(f, 1, 2);
  put(f, uint32_t(sides.size()), 2);
  uint32_t offset = uint32_t(6 + 16 * sides.size());
  for (int side : sides) {
    f.push_back(uint8_t(side));
    f.push_back(uint8_t(side));
    f.push_back(0);
    f.push_back(0x7F);  // reserved, not copied into the group
    put(f, 1, 2);
    put(f, 32, 2);
    put(f, uint32_t(side), 4);
    put(f, offset, 4);
    offset += uint32_t(side);
  }
  for (int side : sides) f.insert(f.end(), size_t(side), uint8_t(side));
  return f;
}

class assemble : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("lx_assemble_" + std::to_string(getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    // A runner carrying version strings, and an application archive (any bytes serve here).
    bytevec runner = {0x7F, 'E', 'L', 'F', 1, 2, 3, 4};
    bytevec part;
    std::string error;
    EXPECT_TRUE(pal::build_resource_part(
        {{u"version/ProductName", utf16le(u"Lunex")}, {u"version/ProductVersion", utf16le(u"1.0")}}, part, error));
    runner.insert(runner.end(), part.begin(), part.end());
    write(dir / "runner", runner);
    write(dir / "app.var", {'V', 'A', 'r', 0, 'a', 'p', 'p'});
  }
  void TearDown() override { fs::remove_all(dir); }

  static void write(const fs::path& p, const bytevec& b) {
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
  }
  static bytevec read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return bytevec(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  static std::u16string u(const fs::path& p) {
    std::u16string s;
    for (char c : p.string()) s.push_back(char16_t(static_cast<unsigned char>(c)));
    return s;
  }
  int run(const fs::path& exe, const fs::path& archive, const fs::path& out, const tool::value& options) {
    return lunex::assemble_exe(u(exe), u(archive), u(out), options);
  }
  static tool::value opts(std::initializer_list<std::pair<const char*, std::u16string>> pairs) {
    tool::value v;
    for (auto& [name, text] : pairs)
      v.set_item(tool::value::symbol(name), tool::value::make_string(tool::wchars(text.data(), text.size())));
    return v;
  }
  // The output's resource item, as UTF-16 text when asked.
  static std::string item(const bytevec& file, const char16_t* name) {
    pal::exe_parts parts = pal::find_exe_parts(tool::bytes(file.data(), file.size()));
    tool::archive a;
    if (!a.open(parts.resources)) return "<none>";
    tool::bytes b = a.get(name);
    return std::string(b.begin(), b.end());
  }
  size_t files_in_dir() const { return size_t(std::distance(fs::directory_iterator(dir), fs::directory_iterator())); }

  fs::path dir;
};

TEST_F(assemble, ResultCodes) {
  const fs::path out = dir / "out";
  EXPECT_EQ(run(dir / "missing", dir / "app.var", out, {}), lunex::input_unreadable);
  EXPECT_EQ(run(dir / "runner", dir / "missing.var", out, {}), lunex::input_unreadable);
  EXPECT_EQ(run(dir / "runner", dir / "app.var", dir / "no-folder" / "out", {}), lunex::output_unwritable);
  EXPECT_FALSE(fs::exists(out));

  const struct {
    const char* what;
    tool::value options;
  } without_resources[] = {
      {"undefined options", tool::value()},
      {"a string", tool::value::make_string(tool::wchars(u"icofile=x", 9))},
      {"a product name but no icon file", opts({{"productName", u"Hello"}})},
      {"an icon file that does not exist", opts({{"icofile", u((dir / "none.ico"))}})},
  };
  for (const auto& r : without_resources) {
    fs::remove(out);
    EXPECT_EQ(run(dir / "runner", dir / "app.var", out, r.options), lunex::assembled) << r.what;
    const bytevec file = read(out);
    pal::exe_parts parts = pal::find_exe_parts(tool::bytes(file.data(), file.size()));
    EXPECT_EQ(std::string(parts.application.begin(), parts.application.end()), std::string("VAr\0app", 7)) << r.what;
    EXPECT_EQ(item(file, u"version/productname"), std::string("L\0u\0n\0e\0x\0", 10)) << r.what;
    EXPECT_EQ(fs::status(out).permissions() & fs::perms::all, fs::perms(0755)) << r.what;
  }
}

TEST_F(assemble, IconAndVersionStrings) {
  write(dir / "three.ico", icon_file({16, 32, 48}));
  const fs::path out = dir / "out";
  ASSERT_EQ(run(dir / "runner", dir / "app.var", out,
                opts({{"icofile", u(dir / "three.ico")},
                      {"productName", u"A much longer name"},
                      {"productVersion", u"2"},
                      {"productCopyright", u"(c) absent from the runner"}})),
            lunex::assembled_with_resources);
  const bytevec file = read(out);
  EXPECT_EQ(item(file, u"icon/1"), std::string(16, char(16)));
  EXPECT_EQ(item(file, u"icon/3"), std::string(48, char(48)));
  const std::string group = item(file, u"group_icon/107");
  ASSERT_EQ(group.size(), 48u);  // 6 + 14 x 3
  EXPECT_EQ(uint8_t(group[6 + 14 * 2]), 48);
  EXPECT_EQ(uint8_t(group[6 + 14 * 2 + 3]), 0);  // its reserved byte
  EXPECT_EQ(uint8_t(group[6 + 14 * 2 + 12]), 3);  // identifier of the third image
  // Cut to the old length; a shorter text is zero-filled to it; absent strings are not added.
  EXPECT_EQ(item(file, u"version/productname"), std::string("A\0 \0m\0u\0c\0", 10));
  EXPECT_EQ(item(file, u"version/productversion"), std::string("2\0\0\0\0\0", 6));
  EXPECT_EQ(item(file, u"version/legalcopyright"), "");

  // A damaged icon file: no resource part is written.
  bytevec damaged = icon_file({16});
  damaged.resize(10);
  write(dir / "damaged.ico", damaged);
  EXPECT_EQ(run(dir / "runner", dir / "app.var", out, opts({{"icofile", u(dir / "damaged.ico")}})), lunex::assembled);
  EXPECT_EQ(item(read(out), u"icon/1"), "");
}

TEST_F(assemble, RepackagingAndAnOutputNamingTheInput) {
  write(dir / "one.ico", icon_file({32}));
  const fs::path packed = dir / "packed";
  ASSERT_EQ(run(dir / "runner", dir / "app.var", packed, opts({{"icofile", u(dir / "one.ico")}})),
            lunex::assembled_with_resources);
  write(dir / "new.var", {'V', 'A', 'r', 0, 'n', 'e', 'w'});
  // The packaged runner packaged again, written over itself: the newer archive is served and the
  // resources are still found behind the older archive.
  ASSERT_EQ(run(packed, dir / "new.var", packed, {}), lunex::assembled);
  const bytevec file = read(packed);
  pal::exe_parts parts = pal::find_exe_parts(tool::bytes(file.data(), file.size()));
  EXPECT_EQ(std::string(parts.application.begin(), parts.application.end()), std::string("VAr\0new", 7));
  EXPECT_EQ(item(file, u"icon/1"), std::string(32, char(32)));
  EXPECT_EQ(files_in_dir(), 5u);  // runner, app.var, one.ico, packed, new.var: no temporary left
}

TEST_F(assemble, AShortWriteLeavesNothing) {
  bytevec big(64 * 1024, 0x5A);
  write(dir / "big.var", big);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The limit's signal is left as it is: the packager must keep it from ending the process.
    struct rlimit limit = {16 * 1024, 16 * 1024};
    setrlimit(RLIMIT_FSIZE, &limit);
    _exit(run(dir / "runner", dir / "big.var", dir / "out", {}) == lunex::write_short ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_FALSE(fs::exists(dir / "out"));
  EXPECT_EQ(files_in_dir(), 3u);  // runner, app.var, big.var
}

TEST(ExeResourcesUpdate, IconFilesAndVersionStrings) {
  std::vector<std::pair<std::u16string, std::vector<uint8_t>>> items;
  const bytevec good = icon_file({16, 32});
  bytevec past_end = good;
  past_end[6 + 12] = 0xFF;  // the first image starts past the end
  bytevec clipped = good;
  clipped[6 + 8] = 0xFF;  // the first image claims more bytes than the file holds
  clipped[6 + 9] = 0xFF;
  bytevec cursor = good;
  cursor[2] = 2;
  const struct {
    const char* what;
    bytevec file;
    bool accepted;
  } rows[] = {
      {"two images", good, true},
      {"image clipped to the file", clipped, true},
      {"no images", icon_file({}), false},
      {"header cut", bytevec(good.begin(), good.begin() + 4), false},
      {"directory past the end", bytevec(good.begin(), good.begin() + 20), false},
      {"image past the end", past_end, false},
      {"a cursor file", cursor, false},
  };
  for (const auto& r : rows) {
    items.clear();
    EXPECT_EQ(lunex::icon_file_items(tool::bytes(r.file.data(), r.file.size()), items), r.accepted) << r.what;
    EXPECT_EQ(items.empty(), !r.accepted) << r.what;
  }
  items.clear();
  ASSERT_TRUE(lunex::icon_file_items(tool::bytes(clipped.data(), clipped.size()), items));
  EXPECT_EQ(items[0].second.size(), clipped.size() - (6 + 32));  // to the end of the file

  const bytevec old = utf16le(u"abc");
  auto replaced = [&](const std::u16string& text) {
    bytevec v = lunex::replaced_version_string(tool::bytes(old.data(), old.size()), text);
    return std::u16string(reinterpret_cast<const char16_t*>(v.data()), v.size() / 2);
  };
  EXPECT_EQ(replaced(u"xy"), std::u16string(u"xy\0", 3));
  EXPECT_EQ(replaced(u"wxyz"), u"wxy");
  EXPECT_EQ(replaced(u"ab\U0001F600"), std::u16string(u"ab\0", 3));  // never half a pair
}

}  // namespace
