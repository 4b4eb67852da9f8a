// The rich-text editor's by-name calls: every argument error text, selection offsets through
// markup and back, saving (the file feature, the signature, a failed write), the empty document,
// the undo state identifier and the media variables.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

#include "html/behaviors/richtext_ctl.h"
#include "html/dom/document.h"
#include "html/dom/tags.h"
#include "tests/html/behaviors/richtext_page.h"
#include "tool/function_value.h"

namespace {

using namespace html::behavior;
using richtext_test::richtext_page;
using richtext_test::where;
using tool::value;

// A view whose script machine grants every feature, file input/output included.
struct permissive_view : html::offscreen_view {
  permissive_view() : html::offscreen_view(editor_test::backend(), {600, 400}, {96, 96}) {}
  bool is_feature_enabled(uint32_t) override { return true; }
};

value call(richtext_page& p, const char* name, std::vector<value> args, bool* handled = nullptr) {
  value result;
  bool h = p.ed->on_script_call(p.view, p.root(), tool::chars(name), int(args.size()), args.data(), result);
  if (handled) *handled = h;
  return result;
}

value str(const char16_t* s) { return value(tool::wstring(s)); }
value bytes_value(const std::string& s) {
  return value::make_bytes(tool::bytes(reinterpret_cast<const tool::byte*>(s.data()), s.size()));
}
std::string text_of(const value& v) { return editor_test::narrow(v.get_string().view()); }
std::string bytes_text(const value& v) {
  tool::bytes b = v.get_bytes();
  return std::string(reinterpret_cast<const char*>(b.start), b.length);
}
bool is_error(const value& v, const char* text) { return v.is_string() && v.units() == 1 && text_of(v) == text; }

TEST(RichtextScript, ArgumentErrorsAnswerTheirTexts) {
  struct row {
    const char* name;
    std::vector<value> args;
    const char* error;
  };
  const std::vector<row> rows = {
      {"loadDocument", {value(5)}, "either string(url) or bytes"},
      {"loadDocument", {str(u"<p>x</p>"), value(1)}, "html,url expected"},
      {"loadDocument", {value(true), str(u"a.htm")}, "html,url expected"},
      {"saveDocument", {value(3)}, "path is not a string"},
      {"sourceToContent", {value(1), str(u"a.htm"), value(0), value(0)}, "bad source"},
      {"sourceToContent", {str(u"<p>x</p>"), value(2), value(0), value(0)}, "bad document url"},
      {"bytesToContent", {str(u"<p>x</p>"), str(u"a.htm")}, "bad source"},
      {"bytesToContent", {bytes_value("<p>x</p>"), value(7)}, "bad document url"},
      {"saveDocument", {str(u"/tmp/never-written.htm")}, "file I/O is disabled"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    richtext_page p("<p>keep</p>");
    bool handled = false;
    value result = call(p, r.name, r.args, &handled);
    EXPECT_TRUE(handled);
    EXPECT_TRUE(is_error(result, r.error)) << text_of(result);
    EXPECT_EQ(p.bytes(), "<p>keep</p>");
  }
  std::remove("/tmp/never-written.htm");
  richtext_page p("<p>keep</p>");
  bool handled = true;
  call(p, "loadDocument", {}, &handled);  // no such count
  EXPECT_FALSE(handled);
  call(p, "mediaVars", {value(3)}, &handled);  // neither a map nor an object
  EXPECT_FALSE(handled);
}

TEST(RichtextScript, SelectionOffsetsGoThroughMarkupAndBack) {
  richtext_page p("");
  // Start 5 and end 2 are swapped: the selection spans "cd" of "abcdef" ("<p>" before it).
  ASSERT_TRUE(call(p, "sourceToContent", {str(u"<p>abcdef</p>"), str(u"a.htm"), value(7), value(5)}).get_bool(false));
  EXPECT_EQ(where(p.ed->caret()), "'abcdef'@2");
  EXPECT_EQ(where(p.ed->anchor()), "'abcdef'@4");
  value back = call(p, "contentToSource", {});
  ASSERT_EQ(back.size(), 3u);
  EXPECT_EQ(text_of(back.get_item(size_t(0))), "<html><body><p>abcdef</p></body></html>");
  // The anchor (the end) first, then the caret (the start).
  const int body = int(std::string("<html><body><p>").size());
  EXPECT_EQ(back.get_item(size_t(1)).get_int(-9), body + 4);
  EXPECT_EQ(back.get_item(size_t(2)).get_int(-9), body + 2);

  // A second call merges into the nested document; a non-number gives no marks.
  ASSERT_TRUE(call(p, "sourceToContent", {str(u"<p>abXdef</p>"), str(u"a.htm"), str(u"x"), value(5)}).get_bool(false));
  EXPECT_EQ(p.ed->stack_size(), 1u);
  EXPECT_EQ(text_of(call(p, "contentToSource", {}).get_item(size_t(0))), "<html><body><p>abXdef</p></body></html>");
}

TEST(RichtextScript, OffsetsPastTheMarkupInsertNoMarks) {
  richtext_page p("");
  const char16_t* markup = u"<p>ab</p>";
  ASSERT_TRUE(call(p, "sourceToContent", {str(markup), str(u"a.htm"), value(4), value(400)}).get_bool(false));
  EXPECT_EQ(text_of(call(p, "contentToSource", {}).get_item(size_t(0))), "<html><body><p>ab</p></body></html>");
  EXPECT_EQ(where(p.ed->caret()), "'ab'@0");  // where the load puts it
}

TEST(RichtextScript, SavingNeedsTheFileFeatureAndWritesTheSignature) {
  richtext_page plain("<p>x</p>");
  value bytes = call(plain, "saveDocument", {});
  EXPECT_EQ(bytes_text(bytes), "\xEF\xBB\xBF<p>x</p>");
  EXPECT_EQ(bytes_text(call(plain, "contentToBytes", {})), "<p>x</p>");

  richtext_page p(new permissive_view(), "<p>x|</p>");
  p.select_marks();
  ASSERT_TRUE(p.ed->insert_text(p.view, p.ed->caret(), p.ed->caret(), u"y"));
  ASSERT_TRUE(p.ed->is_modified());
  char dir[] = "/tmp/rich_save_XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string path = std::string(dir) + "/out.htm";
  // A folder that is not there: false, and the content stays modified.
  EXPECT_FALSE(call(p, "saveDocument", {str(u"/nonexistent-folder/out.htm")}).get_bool(true));
  EXPECT_TRUE(p.ed->is_modified());
  tool::wstring wide = editor_test::wide(("file://" + path).c_str());
  EXPECT_TRUE(call(p, "saveDocument", {value(wide)}).get_bool(false));
  EXPECT_FALSE(p.ed->is_modified());
  std::ifstream in(path, std::ios::binary);
  std::string saved((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(saved, "\xEF\xBB\xBF<p>xy</p>");
  std::remove(path.c_str());
  rmdir(dir);
}

TEST(RichtextScript, EmptyDocumentIsCleanWithTheCaretInItsParagraph) {
  richtext_page p("<p>old|</p>");
  p.select_marks();
  ASSERT_TRUE(p.ed->insert_text(p.view, p.ed->caret(), p.ed->caret(), u"z"));
  bool handled = false;
  value r = call(p, "emptyDocument", {}, &handled);
  EXPECT_TRUE(handled);
  EXPECT_TRUE(r.is_undefined());
  EXPECT_EQ(text_of(call(p, "contentToSource", {}).get_item(size_t(0))), "<html><body><p></p></body></html>");
  EXPECT_FALSE(p.ed->is_modified());
  ASSERT_TRUE(p.ed->caret().valid());
  EXPECT_TRUE(p.ed->caret().node->is_inside(p.ed->content_body, true));
  EXPECT_EQ(text_of(call(p, "getDocumentUrl", {})), "about:blank");
  EXPECT_TRUE(call(p, "setDocumentUrl", {str(u"file:///t/other.htm")}).get_bool(false));
  EXPECT_EQ(text_of(call(p, "getDocumentUrl", {})), "file:///t/other.htm");
  richtext_page none("<p>a</p>");
  EXPECT_TRUE(call(none, "getDocumentUrl", {}).is_undefined());
  EXPECT_FALSE(call(none, "setBaseUrl", {str(u"x")}).get_bool(true));
}

TEST(RichtextScript, UndoRedoPointNamesTheUndoState) {
  richtext_page p("<p>a|</p>");
  p.select_marks();
  EXPECT_TRUE(call(p, "undoRedoPoint", {}).is_null());
  ASSERT_TRUE(p.ed->insert_text(p.view, p.ed->caret(), p.ed->caret(), u"b"));
  value after = call(p, "undoRedoPoint", {});
  ASSERT_TRUE(after.is_int());
  EXPECT_NE(after.get_int(0), 0);
  ASSERT_TRUE(p.ed->undo(p.view));
  EXPECT_EQ(call(p, "undoRedoPoint", {}).get_int(-1), 0);
  ASSERT_TRUE(p.ed->redo(p.view));
  EXPECT_EQ(call(p, "undoRedoPoint", {}).get_int(-1), after.get_int(0));
}

TEST(RichtextScript, MediaVarsMergeOrReset) {
  richtext_page p("<p>a</p>");
  value first = value::make_map();
  first.set_item(str(u"a"), value(1));
  first.set_item(str(u"b"), value(2));
  call(p, "mediaVars", {first});
  value second = value::make_map();
  second.set_item(str(u"b"), value(20));
  call(p, "mediaVars", {second, value(false)});
  value now = call(p, "mediaVars", {});
  EXPECT_EQ(now.size(), 2u);
  EXPECT_EQ(now.get_item(str(u"a")).get_int(0), 1);
  EXPECT_EQ(now.get_item(str(u"b")).get_int(0), 20);
  value out;
  EXPECT_TRUE(p.ed->media_var(tool::chars("b"), out));
  call(p, "mediaVars", {second, value(true)});
  now = call(p, "mediaVars", {});
  EXPECT_EQ(now.size(), 1u);
  EXPECT_TRUE(now.get_item(str(u"a")).is_undefined());
  EXPECT_FALSE(p.ed->media_var(tool::chars("a"), out));
}

}  // namespace
