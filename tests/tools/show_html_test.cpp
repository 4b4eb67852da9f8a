// show_html --shot on a fixture page whose colours come from a style sheet it links relatively:
// the picture has the asked size and shows the sheet's colours where the page puts them; wrong
// command lines and missing files write nothing. Headless in the shards; once more on a real X
// server (tools_tests.show_html_display), where closing the shown window also ends the program.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <filesystem>
#include <string>

#include "tools/png_io.h"

#ifdef SHOW_HTML

namespace {

namespace fs = std::filesystem;

const std::string page = std::string(LX_SOURCE_DIR) + "/tests/fixtures/show_html/page.htm";

// The tool's exit status with the arguments (quoted by the caller where needed); -1 when it did
// not end normally.
int run(const std::string& arguments) {
  int status = std::system((std::string("'") + SHOW_HTML + "' " + arguments + " 2>/dev/null").c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A path of this process's own: the suite runs these tests headless and on a display at once.
std::string shot_path(const char* name) {
  fs::path p = fs::path(::testing::TempDir()) / (std::to_string(getpid()) + "_" + name);
  fs::remove(p);
  return p.string();
}

TEST(show_html, TheShotShowsThePageWithItsLinkedSheetAtTheAskedSize) {
  std::string out = shot_path("show_html_page.png");
  ASSERT_EQ(run("'" + page + "' --shot '" + out + "' --size 200x120"), 0);
  png_io::picture p;
  std::string error;
  ASSERT_TRUE(png_io::read(out, p, &error)) << error;
  ASSERT_EQ(p.width, 200);
  ASSERT_EQ(p.height, 120);
  auto at = [&](int x, int y) { return p.pixels[size_t(y) * size_t(p.width) + size_t(x)]; };
  EXPECT_EQ(at(2, 2), 0xFF1F8F3Fu);      // the band, coloured by styles/colours.css
  EXPECT_EQ(at(35, 75), 0xFF3050C0u);    // the box, 20 pixels in and below the band
  EXPECT_EQ(at(150, 100), 0xFFFFFFFFu);  // the page's background
}

TEST(show_html, WithoutASizeTheWindowIsEightHundredBySixHundred) {
  std::string out = shot_path("show_html_default.png");
  ASSERT_EQ(run("'" + page + "' --shot '" + out + "'"), 0);
  png_io::picture p;
  ASSERT_TRUE(png_io::read(out, p));
  EXPECT_EQ(p.width, 800);
  EXPECT_EQ(p.height, 600);
}

TEST(show_html, WrongCommandLinesAndMissingFilesWriteNothing) {
  struct row {
    const char* name;
    std::string arguments;
    int status;
  };
  std::string out = shot_path("show_html_refused.png");
  const std::string shot = " --shot '" + out + "'";
  const row rows[] = {
      {"no file", shot, 2},
      {"two files", "'" + page + "' '" + page + "'" + shot, 2},
      {"zero width", "'" + page + "'" + shot + " --size 0x10", 2},
      {"one number", "'" + page + "'" + shot + " --size 10", 2},
      {"trailing text", "'" + page + "'" + shot + " --size 10x10px", 2},
      {"unknown switch", "'" + page + "'" + shot + " --fast", 2},
      {"missing file", "'" + page + ".none'" + shot, 1},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(run(r.arguments), r.status);
    EXPECT_FALSE(fs::exists(out));
  }
}

TEST(show_html, ClosingTheWindowEndsTheProgram) {
  const char* display = std::getenv("DISPLAY");
  const char* headless = std::getenv("LX_HEADLESS");
  if (!display || !*display || (headless && *headless)) GTEST_SKIP() << "needs a display";
  pid_t child = 0;
  std::string file = page;
  char* argv[] = {const_cast<char*>(SHOW_HTML), file.data(), nullptr};
  ASSERT_EQ(posix_spawn(&child, SHOW_HTML, nullptr, nullptr, argv, environ), 0);
  // Once its window (captioned with the file's path) shows and has settled, Alt+F4 closes it as a
  // user would.
  int closed = std::system(
      "timeout 10 xdotool search --sync --onlyvisible --name 'show_html/page.htm' >/dev/null && sleep 1 && "
      "xdotool keydown alt key F4 keyup alt");
  EXPECT_EQ(closed, 0);
  int status = 0;
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  pid_t done = 0;
  while ((done = waitpid(child, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < end)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  if (done == 0) {
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
    FAIL() << "show_html still runs after its window was closed";
  }
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace

#endif
