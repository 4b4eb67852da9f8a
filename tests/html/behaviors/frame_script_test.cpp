// The frame's script face by name: saving the nested content (byte-order mark first, whole files
// only), loading by URL and by bytes, and the frame's own media variables switching the nested
// document's media queries.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/html/behaviors/frame_page.h"

namespace {

using frame_test::frame_page;
using html::behavior::frame_ctl;

tool::value map_of(std::initializer_list<std::pair<const char16_t*, tool::value>> pairs) {
  tool::value m = tool::value::make_map();
  for (auto& [k, v] : pairs) m.set_wstring(k, v);
  return m;
}

struct script_page : frame_page {
  script_page()
      : frame_page({{"a.htm", "<html><body><p id=p>A</p></body></html>"}}, "<iframe id=f src='a.htm'></iframe>") {}
  bool call(const char* name, std::vector<tool::value> args, tool::value& result) {
    bool handled = frame("f")->on_script_call(view, el("f"), tool::chars(name), int(args.size()),
                                              args.empty() ? nullptr : args.data(), result);
    lay();
    return handled;
  }
};

TEST(FrameScript, SaveDocumentAnswersTheNestedContentAfterTheMark) {
  script_page page;
  tool::value bytes;
  ASSERT_TRUE(page.call("saveDocument", {}, bytes));
  ASSERT_TRUE(bytes.is_bytes());
  tool::bytes b = bytes.get_bytes();
  ASSERT_GT(b.length, 3u);
  EXPECT_EQ(b[0], 0xEF);
  EXPECT_EQ(b[1], 0xBB);
  EXPECT_EQ(b[2], 0xBF);
  std::string text(reinterpret_cast<const char*>(b.start) + 3, b.length - 3);
  EXPECT_NE(text.find("<p id=\"p\">A</p>"), std::string::npos) << text;
  EXPECT_EQ(text.find("iframe"), std::string::npos) << "the nested document, never the outer page";
}

TEST(FrameScript, WritingNeedsThePermissionAndAStringPath) {
  script_page page;
  std::string path = page.folder + "/saved.htm";
  tool::value result;
  // A plain view's caller holds no file permission: nothing is written.
  ASSERT_TRUE(page.call("saveDocument", {tool::value(editor_test::wide(("file://" + path).c_str()))}, result));
  EXPECT_FALSE(result.get_bool(true));
  EXPECT_FALSE(std::filesystem::exists(path));
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(FrameScript, SavingWithThePermissionWritesWholeFilesOrKeepsTheOld) {
  script_page page;
  page.view->features = 1;
  std::string path = page.folder + "/saved.htm";
  page.write("saved.htm", "old content");
  tool::value result;
  // "file://" is dropped and the rest used as it is.
  ASSERT_TRUE(page.call("saveDocument", {tool::value(editor_test::wide(("file://" + path).c_str()))}, result));
  EXPECT_TRUE(result.get_bool(false));
  std::string saved = read_file(path);
  ASSERT_GT(saved.size(), 3u);
  EXPECT_EQ(saved.substr(0, 3), "\xEF\xBB\xBF");
  EXPECT_NE(saved.find("<p id=\"p\">A</p>"), std::string::npos) << saved;

  // A path naming a folder that holds a file cannot be replaced: false, and the folder stays
  // with its file and no half-written file beside it.
  std::filesystem::create_directories(page.folder + "/kept");
  page.write("kept/inner.txt", "inner");
  ASSERT_TRUE(page.call("saveDocument", {tool::value(editor_test::wide((page.folder + "/kept").c_str()))}, result));
  EXPECT_FALSE(result.get_bool(true));
  EXPECT_EQ(read_file(page.folder + "/kept/inner.txt"), "inner");
  size_t entries = 0;
  for (const auto& e : std::filesystem::directory_iterator(page.folder)) entries += e.path().filename() != "sub";
  EXPECT_EQ(entries, 3u) << "a.htm, saved.htm and kept: no temporary file left";
  ASSERT_TRUE(page.call("saveDocument", {tool::value(7)}, result));
  EXPECT_EQ(editor_test::narrow(result.get_string().view()), "path is not a string");
}

TEST(FrameScript, LoadDocumentByUrlBytesAndWrongTypes) {
  script_page page;
  page.write("b.htm", "<p id=b>B</p>");
  tool::value result;
  ASSERT_TRUE(page.call("loadDocument", {tool::value(editor_test::wide("b.htm"))}, result));
  EXPECT_TRUE(result.get_bool());
  EXPECT_EQ(page.shown("f"), "b.htm");

  std::string markup = "<p id=c>C</p>";
  tool::value bytes = tool::value::make_bytes(tool::bytes(reinterpret_cast<const tool::byte*>(markup.data()), markup.size()));
  ASSERT_TRUE(page.call("loadDocument", {bytes, tool::value(editor_test::wide("sub/c d.htm"))}, result));
  EXPECT_TRUE(result.get_bool());
  EXPECT_EQ(page.shown("f"), "c%20d.htm") << "escaped and resolved against the outer document";
  EXPECT_NE(page.inner("f", "c"), nullptr);

  ASSERT_TRUE(page.call("loadDocument", {tool::value(3)}, result));
  EXPECT_EQ(editor_test::narrow(result.get_string().view()), "string or bytes expected");
  EXPECT_EQ(result.units(), 1u);
  EXPECT_FALSE(page.call("loadDocument", {bytes, tool::value(3)}, result)) << "a URL that is no string";
  EXPECT_FALSE(page.call("saveDocument", {tool::value(1), tool::value(2)}, result));

  ASSERT_TRUE(page.call("clearDocument", {}, result));
  EXPECT_EQ(page.shown("f"), "about:blank");
}

TEST(FrameScript, MediaVariablesMergeResetAndSwitchTheNestedQueries) {
  script_page page;
  ASSERT_TRUE(page.load("f", "<style>@media compact { p { color: #ff0000 } }</style><p id=p>x</p>"));
  EXPECT_FALSE(page.red(page.inner("f", "p")));
  tool::value result;
  ASSERT_TRUE(page.call("mediaVars", {map_of({{u"compact", tool::value(true)}, {u"size", tool::value(3)}})}, result));
  EXPECT_TRUE(page.red(page.inner("f", "p")));
  EXPECT_FALSE(page.red(page.el("reference-red")->parent())) << "the outer page does not see them";

  // A merge keeps the keys it does not name.
  ASSERT_TRUE(page.call("mediaVars", {map_of({{u"size", tool::value(4)}})}, result));
  ASSERT_TRUE(page.call("mediaVars", {}, result));
  EXPECT_TRUE(result.get_item(tool::value(editor_test::wide("compact"))).get_bool());
  EXPECT_EQ(result.get_item(tool::value(editor_test::wide("size"))).get_int(), 4);
  EXPECT_TRUE(page.red(page.inner("f", "p")));

  // A reset keeps only the keys of the map.
  ASSERT_TRUE(page.call("mediaVars", {map_of({{u"size", tool::value(5)}}), tool::value(true)}, result));
  ASSERT_TRUE(page.call("mediaVars", {}, result));
  EXPECT_TRUE(result.get_item(tool::value(editor_test::wide("compact"))).is_undefined());
  EXPECT_FALSE(page.red(page.inner("f", "p")));
}

}  // namespace
