// Hostile input through the product's own runner: damaged copies of the packaged sample, and
// documents made here that loop, allocate without end, ask for a giant window, nest deeply, flood
// one element with attributes or name a path with a backslash. Every case runs in a child under
// a memory limit and ends within its bound with the fallback or the message it must give.
#include <gtest/gtest.h>

#include <unistd.h>
#include <zlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "tests/hostile/child_run.h"
#include "tool/address_sanitizer.h"

namespace {

namespace fs = std::filesystem;
using bytevec = std::vector<uint8_t>;

const std::string runner = LUNEX;
const std::string hello = LUNEX_HELLO;

// Start-up under the sanitizers takes most of a second: the bounds are what a case may take
// beyond the start-up of a page that does nothing.
constexpr double start_up_bound = 8;
// Beyond that start-up the deep-tree cases take a few tenths of a second of processor time and
// the attribute flood about half a second; the sanitizers make parsing 16 MB of markup several
// times slower. (Before the mends these cases took 32 s and 35 s without sanitizers.) The bound
// is on processor time, which a loaded machine does not stretch the way it stretches the clock;
// the clock gets a looser one.
constexpr double quick_bound = TOOL_ADDRESS_SANITIZER ? 6 : 1;
constexpr double quick_clock_bound = TOOL_ADDRESS_SANITIZER ? 12 : 3;

bytevec file_bytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return bytevec(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void write_file(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

uint32_t u32_at(const bytevec& v, size_t at) {
  return uint32_t(v[at]) | uint32_t(v[at + 1]) << 8 | uint32_t(v[at + 2]) << 16 | uint32_t(v[at + 3]) << 24;
}
void set_u32(bytevec& v, size_t at, uint32_t x) {
  for (int k = 0; k < 4; ++k) v[at + k] = uint8_t(x >> (8 * k));
}

class hostile_input : public ::testing::Test {
 protected:
  fs::path folder;

  void SetUp() override {
    char name[] = "/tmp/hostile-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    folder = name;
  }
  void TearDown() override { fs::remove_all(folder); }

  // A page that runs `body` as its second script, after the first set a ready handler that
  // prints "ready" and quits; `root` adds attributes to the root element.
  fs::path page(const std::string& name, const std::string& body, const std::string& root = "") {
    fs::path p = folder / name;
    write_file(p, "<html " + root + "><head><script type=\"text/vkscript\">\n"
                  "self.ready = function() { stdout.println(\"ready\"); Velkin.requestQuit(0); };\n"
                  "</script><script type=\"text/vkscript\">\n" + body + "\n</script></head><body>x</body></html>\n");
    return p;
  }

  hostile::child_outcome run_page(const fs::path& p, double bound, std::vector<std::string> flags = {}) {
    hostile::child_run run;
    run.argv = {runner};
    run.argv.insert(run.argv.end(), flags.begin(), flags.end());
    run.argv.push_back(p.string());
    run.folder = folder.string();
    run.bound_seconds = bound;
    return hostile::run_child(run);
  }
};

std::string describe(const hostile::child_outcome& r) {
  return "exit " + std::to_string(r.code) + (r.timed_out ? " (timed out)" : "") + " signal " +
         std::to_string(r.signal) + " after " + std::to_string(r.seconds) + " s\nstdout:\n" + r.out +
         "\nstderr:\n" + r.err;
}

// ---- Damaged archives

// The sample's appended application archive: its offset in the file and its length.
struct appended {
  size_t at = 0, length = 0;
};
appended application_of(const bytevec& exe) {
  appended a;
  if (exe.size() < 8 || u32_at(exe, exe.size() - 4) != 0x0000AFED) return a;
  a.length = u32_at(exe, exe.size() - 8);
  a.at = exe.size() - 8 - a.length;
  return a;
}

TEST_F(hostile_input, DamagedArchivesFallBackToTheAboutPageWithTheReason) {
  const bytevec sample = file_bytes(hello);
  const appended app = application_of(sample);
  ASSERT_GT(app.length, 12u) << "no archive appended to " << hello;
  const size_t nodes = u32_at(sample, app.at + 4);
  const size_t items_at = app.at + 12 + 8 * nodes;
  const size_t items = u32_at(sample, items_at - 4);
  ASSERT_GT(items, 0u);
  auto every_record = [&](bytevec& exe, size_t field, uint32_t value) {
    for (size_t k = 0; k < items; ++k) set_u32(exe, items_at + 12 * k + field, value);
  };
  const struct {
    const char* what;
    std::function<void(bytevec&)> damage;
    const char* reason;  // on standard error before the fallback; null: only the fallback
  } rows[] = {
      {"expanded sizes 0xFFFFFFF0", [&](bytevec& e) { every_record(e, 8, 0xFFFFFFF0); },
       "announces 4294967280 expanded bytes"},
      {"expanded sizes 0x7FFFFFF0", [&](bytevec& e) { every_record(e, 8, 0x7FFFFFF0); },
       "announces 2147483632 expanded bytes"},
      {"item offsets 0xFFFFFFF0", [&](bytevec& e) { every_record(e, 0, 0xFFFFFFF0); }, nullptr},
      {"64 random bytes over the item table",
       [&](bytevec& e) {
         std::mt19937 random(96);
         for (size_t k = 0; k < 64 && items_at + k < e.size() - 8; ++k) e[items_at + k] = uint8_t(random());
       },
       nullptr},
      {"64 random bytes over the tree",
       [&](bytevec& e) {
         std::mt19937 random(64);
         for (size_t k = 0; k < 64; ++k) e[app.at + 4 + k] = uint8_t(random());
       },
       nullptr},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    bytevec exe = sample;
    r.damage(exe);
    const fs::path damaged = folder / "lunex-damaged";
    {
      std::ofstream out(damaged, std::ios::binary);
      out.write(reinterpret_cast<const char*>(exe.data()), std::streamsize(exe.size()));
    }
    fs::permissions(damaged, fs::perms::owner_all);
    hostile::child_run run;
    run.argv = {damaged.string()};
    run.folder = folder.string();
    run.bound_seconds = start_up_bound;
    run.stop_at = "showing the about page";
    const hostile::child_outcome out = hostile::run_child(run);
    EXPECT_TRUE(out.stopped) << describe(out);
    if (r.reason) {
      EXPECT_NE(out.err.find(r.reason), std::string::npos) << out.err;
    }
  }
}

// ---- Scripts

TEST_F(hostile_input, EndlessScriptsEndWithTheTimeLimitError) {
  const struct {
    const char* what;
    std::string body;
    const char* line;  // the source and line the error names
  } rows[] = {
      {"loop in a script element", "stdout.println(\"before\");\nwhile(true){}", "loop.htm(5)"},
      {"loop whose error is caught and looped on",
       "function spin() { while(true){} }\nwhile(true) { try { spin(); } catch(e) { while(true){} } }", "loop.htm("},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    const hostile::child_outcome out = run_page(page("loop.htm", r.body), start_up_bound + 1, {"--script-time-limit=1"});
    EXPECT_TRUE(out.exited && out.code == 0) << describe(out);
    EXPECT_NE(out.out.find("ready"), std::string::npos) << describe(out);  // the document stays loaded
    EXPECT_NE(out.err.find("script time limit exceeded"), std::string::npos) << out.err;
    EXPECT_NE(out.err.find(r.line), std::string::npos) << out.err;
  }
}

TEST_F(hostile_input, AHandlerThatLoopsLeavesTheWindowResponsive) {
  // The ready handler loops; what it posted before still runs once the limit ended it.
  const fs::path p = folder / "handler.htm";
  write_file(p, "<html><head><script type=\"text/vkscript\">\n"
                "self.ready = function() {\n"
                "  self.timer(100ms, function() { stdout.println(\"responsive\"); Velkin.requestQuit(5); });\n"
                "  while(true){}\n"
                "};\n"
                "</script></head><body>x</body></html>\n");
  const hostile::child_outcome out = run_page(p, start_up_bound + 1, {"--script-time-limit=0.5"});
  EXPECT_TRUE(out.exited && out.code == 5) << describe(out);
  EXPECT_NE(out.out.find("responsive"), std::string::npos) << describe(out);
  EXPECT_NE(out.err.find("script time limit exceeded"), std::string::npos) << out.err;
}

TEST_F(hostile_input, AnAllocationLoopEndsWithInsufficientMemory) {
  const hostile::child_outcome out = run_page(
      page("heap.htm", "var head = [];\n"
                       "try { while(true) head = [head, 1, 2, 3, 4, 5, 6, 7]; }\n"
                       "catch(e) { head = null; stdout.println(\"caught\", e.message); }"),
      start_up_bound + 20, {"--script-time-limit=0"});
  EXPECT_TRUE(out.exited && out.code == 0) << describe(out);
  EXPECT_NE(out.out.find("caught Insufficient memory"), std::string::npos) << describe(out);
  EXPECT_NE(out.out.find("ready"), std::string::npos) << describe(out);
}

// ---- Pictures

// An opaque RGB PNG of one colour, compressed row by row so that the raw rows never sit in memory.
std::string solid_png(uint32_t width, uint32_t height, uint8_t r, uint8_t g, uint8_t b) {
  std::string file("\x89PNG\r\n\x1a\n", 8);
  auto chunk = [&file](const char* type, const std::string& data) {
    auto be32 = [&file](uint32_t x) {
      for (int k = 3; k >= 0; --k) file += char(x >> (8 * k));
    };
    be32(uint32_t(data.size()));
    const std::string body = std::string(type, 4) + data;
    file += body;
    be32(uint32_t(crc32(0, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size()))));
  };
  std::string header;
  for (uint32_t x : {width, height})
    for (int k = 3; k >= 0; --k) header += char(x >> (8 * k));
  header += std::string("\x08\x02\x00\x00\x00", 5);  // 8 bits, RGB, deflate, no filter, no interlace
  chunk("IHDR", header);
  std::string row(1 + 3 * size_t(width), '\0');
  for (size_t x = 0; x < width; ++x) row[1 + 3 * x] = char(r), row[2 + 3 * x] = char(g), row[3 + 3 * x] = char(b);
  z_stream z{};
  deflateInit(&z, Z_BEST_SPEED);
  std::string packed;
  std::vector<char> out(1 << 16);
  for (uint32_t y = 0; y <= height; ++y) {
    const bool last = y == height;
    z.next_in = last ? nullptr : reinterpret_cast<Bytef*>(row.data());
    z.avail_in = last ? 0 : uInt(row.size());
    do {
      z.next_out = reinterpret_cast<Bytef*>(out.data());
      z.avail_out = uInt(out.size());
      deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
      packed.append(out.data(), out.size() - z.avail_out);
    } while (z.avail_out == 0);
  }
  deflateEnd(&z);
  chunk("IDAT", packed);
  chunk("IEND", "");
  return file;
}

TEST_F(hostile_input, ManyLargePicturesStayWithinThePictureBudget) {
  // Sixteen pictures of 6000 x 6000 decode to 2.3 GB, past the child's memory limit; the
  // picture budget keeps a few hundred megabytes of them, and each still lays out at its size.
  constexpr int pictures = 16, side = 6000;
  const std::string png = solid_png(side, side, 0x20, 0x80, 0x40);
  std::string body, script = "self.ready = function() {\n  var sized = 0;\n";
  for (int k = 0; k < pictures; ++k) {
    const std::string name = "p" + std::to_string(k) + ".png";
    write_file(folder / name, png);
    body += "<img id=\"p" + std::to_string(k) + "\" src=\"" + name + "\">";
    script += "  if ($(#p" + std::to_string(k) + ").box(#width) == " + std::to_string(side) + ") ++sized;\n";
  }
  script += "  stdout.println(\"sized\", sized);\n  Velkin.requestQuit(0);\n};";
  const fs::path p = folder / "pictures.htm";
  write_file(p, "<html><head><script type=\"text/vkscript\">\n" + script + "\n</script></head><body>" + body +
                    "</body></html>\n");
  const hostile::child_outcome out = run_page(p, start_up_bound + 60);
  EXPECT_TRUE(out.exited && out.code == 0) << describe(out);
  EXPECT_NE(out.out.find("sized " + std::to_string(pictures)), std::string::npos) << describe(out);
}

// ---- Windows, trees, attributes and paths

TEST_F(hostile_input, AGiantWindowIsKeptToTwiceTheWorkArea) {
  const fs::path p = folder / "giant.htm";
  write_file(p, "<html window-width=\"32767px\" window-height=\"32767px\"><head><script type=\"text/vkscript\">\n"
                "self.ready = function() {\n"
                "  var (wx, wy, ww, wh) = view.screenBox(#workarea, #rectw);\n"
                "  stdout.println(\"fits\", view.box(#width, #border) <= 2 * ww, view.box(#height, #border) <= 2 * wh);\n"
                "  Velkin.requestQuit(0);\n"
                "};\n"
                "</script></head><body>x</body></html>\n");
  const hostile::child_outcome out = run_page(p, start_up_bound + 2);
  EXPECT_TRUE(out.exited && out.code == 0) << describe(out);
  EXPECT_NE(out.out.find("fits true true"), std::string::npos) << describe(out);
}

TEST_F(hostile_input, DeepTreesAndAttributeFloodsShowQuickly) {
  const hostile::child_outcome baseline = run_page(page("plain.htm", ""), start_up_bound);
  ASSERT_TRUE(baseline.exited && baseline.code == 0) << describe(baseline);

  auto nested = [](int depth) {
    std::string text;
    for (int k = 0; k < depth; ++k) text += "<div>";
    return text;
  };
  std::string flood = "<div id=\"flooded\"";
  for (int k = 0; k < 1000000; ++k) flood += " a" + std::to_string(k) + "=\"" + std::to_string(k) + "\"";
  flood += ">";
  std::string names = "<div";
  for (int k = 0; k < 40000; ++k) names += " name-" + std::to_string(k);
  names += "></div><div id=\"probe\" later-name=\"kept\">";

  const struct {
    const char* what;
    std::string body;
    std::string script;
    const char* printed;
  } rows[] = {
      {"40,000 nested divs", nested(40000), "", "ready"},
      {"200,000 nested divs", nested(200000), "", "ready"},
      {"1,000,000 attributes on one element", flood,
       "self.ready = function() { stdout.println(\"ready\", $(#flooded).attributes[\"a999999\"]); Velkin.requestQuit(0); };",
       "ready 999999"},
      {"40,000 distinct attribute names", names,
       "self.ready = function() { stdout.println(\"ready\", $(#probe).attributes[\"later-name\"]); Velkin.requestQuit(0); };",
       "ready kept"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    const fs::path p = folder / "big.htm";
    write_file(p, "<html><head><script type=\"text/vkscript\">\n" +
                      (r.script.empty() ? "self.ready = function() { stdout.println(\"ready\"); Velkin.requestQuit(0); };"
                                        : r.script) +
                      "\n</script></head><body>" + r.body + "</body></html>\n");
    const hostile::child_outcome out = run_page(p, baseline.seconds + 30);
    EXPECT_TRUE(out.exited && out.code == 0) << describe(out);
    EXPECT_NE(out.out.find(r.printed), std::string::npos) << describe(out);
    EXPECT_LT(out.cpu_seconds - baseline.cpu_seconds, quick_bound) << r.what;
    EXPECT_LT(out.seconds - baseline.seconds, quick_clock_bound) << r.what;
  }
}

TEST_F(hostile_input, WideSpanningTablesStayWithinTheMemoryLimit) {
  // Each table: one cell 1,000 columns wide spanning the 999 rows after it, four bytes of markup
  // a row. Before the document's grids shared one slot limit, each table took 24 MB: these 100
  // tables (400 KB of markup) passed the child's 2 GB.
  std::string table = "<table><tr><td colspan=1000 rowspan=65534>x</td></tr>";
  for (int k = 0; k < 999; ++k) table += "<tr>";
  table += "</table>";
  std::string tables;
  for (int k = 0; k < 100; ++k) tables += table;
  const fs::path p = folder / "tables.htm";
  write_file(p, "<html><head><script type=\"text/vkscript\">\n"
                "self.ready = function() { stdout.println(\"ready\", $$(table).length); Velkin.requestQuit(0); };\n"
                "</script></head><body>" + tables + "</body></html>\n");
  const hostile::child_outcome out = run_page(p, start_up_bound + 30);
  EXPECT_TRUE(out.exited && out.code == 0) << describe(out);
  EXPECT_NE(out.out.find("ready 100"), std::string::npos) << describe(out);
}

TEST_F(hostile_input, ABackslashIsACharacterOfTheFileName) {
  fs::create_directories(folder / "pages" / "a");
  write_file(folder / "pages" / "a" / "b.htm",
             "<html><head><script type=\"text/vkscript\">self.ready = function() { stdout.println(\"wrong page\"); "
             "Velkin.requestQuit(1); };</script></head></html>");
  write_file(folder / "pages" / "a\\b.htm",
             "<html><head><script type=\"text/vkscript\">self.ready = function() { stdout.println(\"backslash page\"); "
             "Velkin.requestQuit(0); };</script></head></html>");
  hostile::child_run run;
  run.argv = {runner, "pages/a\\b.htm"};
  run.folder = folder.string();
  run.bound_seconds = start_up_bound;
  const hostile::child_outcome out = hostile::run_child(run);
  EXPECT_TRUE(out.exited && out.code == 0) << describe(out);
  EXPECT_NE(out.out.find("backslash page"), std::string::npos) << describe(out);
}

}  // namespace
