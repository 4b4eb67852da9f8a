// The page export: sheet references rewritten (and only references), the store's names and its
// failures, and export_page run on a fixture page whose script builds its list from the loopback
// server, written out with its sheets, font and pictures as the browser reads them.
#include <gtest/gtest.h>

#ifdef EXPORT_PAGE
#include "tools/page_export.h"

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/tool/async/loopback_server.h"
#include "tests/tool/async/scratch_folder.h"
#include "tools/archive_pack.h"

namespace {

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(PageExport, RewritesEveryReferenceOfASheetAndNothingElse) {
  struct row {
    const char* css;
    const char* expected;
  };
  const row rows[] = {
      {"a{background:url(p.png)}", "a{background:url(\"[p.png]\")}"},
      {"a{background:URL( 'p q.png' ) top}", "a{background:url(\"[p q.png]\") top}"},
      {"a{b:url(\"p.png\") url(q.png)}", "a{b:url(\"[p.png]\") url(\"[q.png]\")}"},
      {"@import \"x.css\";a{}", "@import \"[x.css]i\";a{}"},
      {"@import url(x.css) screen;", "@import url(\"[x.css]i\") screen;"},
      {"@IMPORT 'x.css';", "@import \"[x.css]i\";"},
      // Not references: a comment, a plain string, a longer name ending in "url(", inline data,
      // an in-document fragment, a string after an import ended.
      {"/* url(c.png) */a{}", "/* url(c.png) */a{}"},
      {"a{content:\"url(s.png)\"}", "a{content:\"url(s.png)\"}"},
      {"a{b:myurl(m.png)}", "a{b:myurl(m.png)}"},
      {"a{b:url(data:image/png;base64,AA==)}", "a{b:url(data:image/png;base64,AA==)}"},
      {"a{fill:url(#g)}", "a{fill:url(#g)}"},
      {"@import \"x.css\";a{content:\"y\"}", "@import \"[x.css]i\";a{content:\"y\"}"},
      // An unclosed token stays as written.
      {"a{b:url(p.png", "a{b:url(p.png"},
  };
  for (const row& r : rows) {
    std::string out = page_export::rewrite_css(
        r.css, [](const std::string& ref, bool import) { return "[" + ref + "]" + (import ? "i" : ""); });
    EXPECT_EQ(out, r.expected) << r.css;
  }
  // An empty answer keeps the reference as written.
  EXPECT_EQ(page_export::rewrite_css("a{b:url( p.png )}", [](const std::string&, bool) { return std::string(); }),
            "a{b:url( p.png )}");
}

TEST(PageExport, CopiesEachUrlOnceUnderANameThatStaysInItsFolder) {
  test::scratch_folder dir;
  std::vector<std::string> fetched;
  page_export::resource_store store(dir.path(), [&](const std::string& url, std::string& bytes) {
    fetched.push_back(url);
    if (url.find("gone") != std::string::npos) return false;
    bytes = "bytes of " + url;
    return true;
  });
  EXPECT_EQ(store.file("http://h/a/pic.png"), "pic.png");
  EXPECT_EQ(store.file("http://h/b/pic.png"), "pic-2.png");
  EXPECT_EQ(store.file("http://h/a/pic.png#frag"), "pic.png#frag");
  EXPECT_EQ(store.file("http://h/a/pic.png"), "pic.png");
  EXPECT_EQ(store.file("http://h/"), "file");
  EXPECT_EQ(store.file("http://h/.profile"), "profile");
  const std::string sneaky = store.file("http://h/x/..%2F..%2Fevil.png?v=1");
  EXPECT_EQ(sneaky.find('/'), std::string::npos) << sneaky;
  EXPECT_NE(sneaky[0], '.') << sneaky;
  EXPECT_EQ(store.file("http://h/gone.png"), "");
  EXPECT_EQ(store.file("http://h/gone.png"), "");
  EXPECT_EQ(store.file("data:image/png;base64,AA=="), "");
  EXPECT_EQ(store.failures(), "http://h/gone.png\n");
  EXPECT_EQ(fetched.size(), 6u);  // each URL once, the failed one too
  EXPECT_EQ(dir.read("res/pic-2.png"), "bytes of http://h/b/pic.png");
  EXPECT_EQ(dir.read("res/" + sneaky), "bytes of http://h/x/..%2F..%2Fevil.png?v=1");
}

// Runs export_page on the fixture page (its "BASE" the server's URL), copied into a scratch
// folder beside a font and a picture of the checkout; the exit status, stderr in `errors`.
int export_fixture(const test::scratch_folder& dir, const std::string& base, std::string& errors) {
  namespace fs = std::filesystem;
  const fs::path fixture = LX_SOURCE_DIR "/tests/tools/page_export";
  fs::create_directories(dir.dir / "page/styles");
  fs::create_directories(dir.dir / "page/fonts");
  fs::create_directories(dir.dir / "page/images");
  for (const char* sheet : {"styles/main.css", "styles/extra.css"}) fs::copy_file(fixture / sheet, dir.dir / "page" / sheet);
  fs::copy_file(LX_SOURCE_DIR "/tests/pages/features/ahem.ttf", dir.dir / "page/fonts/face.ttf");
  fs::copy_file(LX_SOURCE_DIR "/tests/gool/pictures/nine_part.png", dir.dir / "page/images/dot.png");
  std::string page = read_file((fixture / "index.htm").string());
  for (size_t at; (at = page.find("BASE")) != std::string::npos;) page.replace(at, 4, base);
  dir.write("page/index.htm", page);
  const std::string command = std::string("'") + EXPORT_PAGE + "' '" + dir.path("page/index.htm") + "' '" +
                              dir.path("out") + "' --size 400x300 2>'" + dir.path("errors.txt") + "'";
  const int status = std::system(command.c_str());
  errors = dir.read("errors.txt");
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(PageExport, WritesTheSettledPageWithItsSheetsFontAndPictures) {
  const std::string post_picture = read_file(LX_SOURCE_DIR "/tests/gool/pictures/tiling.png");
  const std::string border_picture = read_file(LX_SOURCE_DIR "/tests/gool/pictures/gif_frames.png");
  test::http_script script;
  test::http_server server(script.handler());
  const std::string base = "http://127.0.0.1:" + std::to_string(server.port());
  // The posts arrive late: the export waits for the request and what the script does with it.
  test::http_reply posts{200, "Content-Type: application/json\r\n",
                         "[{\"title\":\"First\",\"image\":\"" + base + "/images/pic.png\"},"
                         "{\"title\":\"Second & more\",\"image\":\"" + base + "/images/pic.png\"}]"};
  posts.delay_ms = 300;
  script.set("/feeds/0", posts);
  script.set("/images/pic.png", {200, "Content-Type: image/png\r\n", post_picture});
  script.set("/other/pic.png", {200, "Content-Type: image/png\r\n", border_picture});

  test::scratch_folder dir;
  std::string errors;
  ASSERT_EQ(export_fixture(dir, base, errors), 0) << errors;
  EXPECT_NE(errors.find("out: posts 2"), std::string::npos) << errors;
  EXPECT_NE(errors.find("not copied: file://" + dir.path("page/images/missing.png")), std::string::npos) << errors;

  const std::string page = dir.read("out/index.html");
  EXPECT_EQ(page.rfind("<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">", 0), 0u) << page;
  EXPECT_EQ(page.find("<script"), std::string::npos) << page;
  EXPECT_EQ(page.find("Loading"), std::string::npos) << page;
  EXPECT_NE(page.find("<link rel=\"stylesheet\" href=\"res/main.css\">"), std::string::npos) << page;
  EXPECT_NE(page.find("<style>h1 { background: url(\"res/dot.png\") no-repeat; }</style>"), std::string::npos) << page;
  // Two pictures named pic.png: the first met (the heading's border) keeps the name.
  EXPECT_NE(page.find("style=\"border-image: url(&quot;res/pic.png&quot;)\""), std::string::npos) << page;
  EXPECT_NE(page.find("<ul id=\"posts\"><li class=\"post\"><img src=\"res/pic-2.png\">First</li>"
                      "<li class=\"post\"><img src=\"res/pic-2.png\">Second &amp; more</li></ul>"),
            std::string::npos)
      << page;
  EXPECT_NE(page.find("<img src=\"images/missing.png\">"), std::string::npos) << page;

  // The sheets import each other: each is copied once, its references pointing beside it.
  const std::string main_sheet = dir.read("out/res/main.css"), extra_sheet = dir.read("out/res/extra.css");
  EXPECT_NE(main_sheet.find("@import \"extra.css\";"), std::string::npos) << main_sheet;
  EXPECT_NE(main_sheet.find("src: url(\"face.ttf\")"), std::string::npos) << main_sheet;
  EXPECT_NE(main_sheet.find("background: url(\"dot.png\") repeat-x"), std::string::npos) << main_sheet;
  EXPECT_NE(main_sheet.find("/* url(not-this.png) stays inside a comment */"), std::string::npos) << main_sheet;
  EXPECT_NE(extra_sheet.find("@import url(\"main.css\");"), std::string::npos) << extra_sheet;
  EXPECT_NE(extra_sheet.find("url(\"dot.png#part\")"), std::string::npos) << extra_sheet;

  EXPECT_EQ(dir.read("out/res/face.ttf"), read_file(LX_SOURCE_DIR "/tests/pages/features/ahem.ttf"));
  EXPECT_EQ(dir.read("out/res/dot.png"), read_file(LX_SOURCE_DIR "/tests/gool/pictures/nine_part.png"));
  EXPECT_EQ(dir.read("out/res/pic.png"), border_picture);
  EXPECT_EQ(dir.read("out/res/pic-2.png"), post_picture);
  size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir.dir / "out/res")) files += entry.is_regular_file();
  EXPECT_EQ(files, 6u);
}

TEST(PageExport, ServesTheApplicationUrlsFromAnArchive) {
  test::scratch_folder dir;
  std::filesystem::create_directories(dir.dir / "app/styles");
  dir.write("app/index.htm",
            "<html><head><link rel=stylesheet href='styles/app.css'></head><body><p id=p>static</p>"
            "<script type='text/vkscript'>$(#p).text = 'from script';</script></body></html>");
  dir.write("app/styles/app.css", "p { background: url(../dot.png) }");
  const std::string dot = read_file(LX_SOURCE_DIR "/tests/gool/pictures/nine_part.png");
  dir.write("app/dot.png", dot);
  std::vector<uint8_t> image;
  std::string error;
  ASSERT_TRUE(tools::pack_folder(dir.dir / "app", image, error)) << error;
  dir.write("app.var", std::string(image.begin(), image.end()));
  std::filesystem::remove_all(dir.dir / "app");  // only the archive answers

  const std::string command = std::string("'") + EXPORT_PAGE + "' this://app/index.htm '" + dir.path("out") +
                              "' --archive '" + dir.path("app.var") + "' 2>'" + dir.path("errors.txt") + "'";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << dir.read("errors.txt");
  const std::string page = dir.read("out/index.html");
  EXPECT_NE(page.find("<p id=\"p\">from script</p>"), std::string::npos) << page;
  EXPECT_NE(page.find("href=\"res/app.css\""), std::string::npos) << page;
  EXPECT_EQ(dir.read("out/res/app.css"), "p { background: url(\"dot.png\") }");
  EXPECT_EQ(dir.read("out/res/dot.png"), dot);
}

TEST(PageExport, ABadCommandLineAMissingPageOrANonArchiveIsRefused) {
  test::scratch_folder dir;
  dir.write("page.htm", "<html><body>x</body></html>");
  const std::string page = " '" + dir.path("page.htm") + "' '" + dir.path("out") + "'";
  for (const std::string& args : {std::string(), std::string(" '") + dir.path("none.htm") + "' '" + dir.path("out") + "'",
                                  std::string(" a b c"), page + " --size 0x10", page + " --archive '" + dir.path("page.htm") + "'",
                                  page + " --archive '" + dir.path("none.var") + "'"}) {
    const int status = std::system((std::string("'") + EXPORT_PAGE + "'" + args + " 2>/dev/null").c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << args;
  }
  EXPECT_FALSE(std::filesystem::exists(dir.dir / "out"));
}

}  // namespace

#endif  // EXPORT_PAGE
