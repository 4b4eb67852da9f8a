// The client application's folder packed as the runner's archive, served under "this://app/": a
// page at the archive's top shows the application's message component, whose animation reference
// "./lotties/NAME" is found inside the archive (the include in mixed case as well), and a name
// the archive does not hold leaves the player without frames; the application itself, without
// settings, shows Home's error animation from the archive.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "api/include/velkin_window.hpp"
#include "lunex/lunex_window.h"
#include "lunex/runner.h"
#include "tool/archive_writer.h"

namespace {

namespace fs = std::filesystem;

const VelkinApi* table() { return Velkin::api(); }

std::u16string u16(const std::string& s) { return std::u16string(s.begin(), s.end()); }

std::string narrow(const std::u16string& s) {
  std::string out;
  for (char16_t c : s) out += char(c);
  return out;
}

std::vector<uint8_t> read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Every item of the application folder, by lower-case name, as the packing step writes them
// (its README.md and CMakeLists.txt stay out), and the page of the test at the top.
std::vector<tool::archive_entry> app_items(const std::string& page) {
  fs::path root = fs::path(LX_SOURCE_DIR) / "lunex" / "app";
  std::vector<tool::archive_entry> items;
  for (const fs::directory_entry& e : fs::recursive_directory_iterator(root)) {
    if (!e.is_regular_file()) continue;
    std::string name = fs::relative(e.path(), root).generic_string();
    if (name == "README.md" || name == "CMakeLists.txt") continue;
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    items.push_back({u16(name), read_file(e.path())});
  }
  items.push_back({u"archive-check.htm", std::vector<uint8_t>(page.begin(), page.end())});
  return items;
}

class ClientArchive : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(table()->set_option(nullptr, 8, 15));
    window = new lunex::lunex();
    window->asset_add_ref();
    hwnd = window->get_hwnd();
    ASSERT_NE(hwnd, nullptr);
    window->attach_window_callbacks();
  }
  void TearDown() override {
    lunex::close_app_archive();
    if (hwnd) table()->proc(hwnd, 0x0010 /* WM_CLOSE */, 0, 0);
    EXPECT_EQ(VelkinRunMessageLoop(), 0);
    window->asset_release();
  }
  void open(const std::string& page, const char16_t* url = u"this://app/archive-check.htm") {
    std::string error;
    ASSERT_TRUE(tool::build_archive(app_items(page), archive, error)) << error;
    ASSERT_TRUE(lunex::open_app_archive(archive.data(), uint32_t(archive.size())));
    ASSERT_TRUE(table()->load_file(hwnd, url));
  }
  std::string eval(const std::string& script) {
    std::u16string text = u16(script);
    VALUE r;
    table()->value_init(&r);
    if (!table()->eval(hwnd, text.c_str(), uint32_t(text.size()), &r)) return "<failed>";
    table()->value_to_string(&r, 0);
    const VWCHAR* chars = nullptr;
    uint32_t n = 0;
    std::string out = table()->value_string_data(&r, &chars, &n) == 0 ? narrow(std::u16string(chars, n)) : "<none>";
    table()->value_clear(&r);
    return out;
  }

  lunex::lunex* window = nullptr;
  HWINDOW hwnd = nullptr;
  std::vector<uint8_t> archive;
};

const char* const page_head =
    "<html><body><script type=\"text/vkscript\">\n"
    "include \"velkin:reactor.vks\";\n"
    "include \"views/ionicMessage.vks\";\n";

TEST_F(ClientArchive, TheMessageAnimationIsFoundInsideTheArchive) {
  const struct {
    const char* animation;
    const char* expected;  // the player's source and frame count
  } cases[] = {
      {"14651-error-animation.json", "./lotties/14651-error-animation.json 40"},
      {"66400-worm-loading.json", "./lotties/66400-worm-loading.json 60"},
      {"8604-message-loading.json", "./lotties/8604-message-loading.json 60"},
      {"no-such-animation.json", "./lotties/no-such-animation.json 0"},
  };
  for (const auto& c : cases) {
    open(std::string(page_head) + "$(body).append(<IonicMessage animation=\"" + c.animation +
         "\" text=\"Could not load data\" />);\n</script></body></html>");
    EXPECT_EQ(eval("var l = $(lottie); l.attributes[\"src\"] + \" \" + l.lottie.frames"), c.expected) << c.animation;
    EXPECT_EQ(eval("$(p.ionic-text).text"), "Could not load data");
    lunex::close_app_archive();
  }
}

TEST_F(ClientArchive, WithoutSettingsHomeShowsTheErrorAnimationFromTheArchive) {
  // An empty configuration folder: no settings file, so no feed service.
  char folder[] = "/tmp/client-archive-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const char* saved = getenv("XDG_CONFIG_HOME");
  std::string previous = saved ? saved : "";
  setenv("XDG_CONFIG_HOME", folder, 1);
  open("", u"this://app/index.htm");
  // The main component hears of its attachment from the view's queue: a few pump steps first.
  eval("for (var i = 0; i < 10; ++i) view.doEvent(#nowait); view.update(true)");
  EXPECT_EQ(eval("var l = $(section.home lottie); l.attributes[\"src\"] + \" \" + l.lottie.frames"),
            "./lotties/14651-error-animation.json 40");
  EXPECT_EQ(eval("$(section.home p.ionic-text).text"), "Could not load data");
  if (saved) setenv("XDG_CONFIG_HOME", previous.c_str(), 1);
  else unsetenv("XDG_CONFIG_HOME");
  fs::remove_all(folder);
}

}  // namespace
