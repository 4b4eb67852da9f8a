// Content reaching the rich-text editor as a document: loads from bytes (shape, sheets off, the
// caret from the marks, the history emptied, no script run), the pending "src" request and a
// superseded one, set_text's lines, and content set on the element after a load.
#include <gtest/gtest.h>

#include <string>

#include "html/behaviors/richtext_ctl.h"
#include "html/dom/document.h"
#include "html/dom/tags.h"
#include "html/view/event.h"
#include "tests/html/behaviors/richtext_page.h"
#include "tool/async/request.h"

namespace {

using namespace html::behavior;
using richtext_test::richtext_page;
using richtext_test::where;
namespace tag = html::tag;

tool::bytes as_bytes(const std::string& s) { return tool::bytes(reinterpret_cast<const tool::byte*>(s.data()), s.size()); }

// A view that counts the loaded passes it is asked to run (they would run a document's scripts).
struct counting_view : html::offscreen_view {
  counting_view() : html::offscreen_view(editor_test::backend(), {600, 400}, {96, 96}) {}
  void on_document_loaded(html::document* d, bool collect) override {
    ++loaded;
    html::offscreen_view::on_document_loaded(d, collect);
  }
  int loaded = 0;
};

bool load(richtext_page& p, const std::string& markup, const char* charset = "") {
  return p.ed->load_content(p.view, p.root(), tool::chars("file:///t/loaded.htm"), as_bytes(markup), tool::chars(charset));
}

TEST(RichLoading, LoadPutsTheDocumentIntoShapeAsDataWithItsSheetsOff) {
  counting_view* v = new counting_view();
  richtext_page p(v, "<p>old</p>");
  const int passes = v->loaded;
  ASSERT_TRUE(load(p, "<p>one</p><style>p { color: red }</style><script>x()</script>"));
  html::document* d = p.ed->nested_document();
  ASSERT_NE(d, nullptr);
  EXPECT_FALSE(d->own_sheets);
  EXPECT_TRUE(d->standalone);
  EXPECT_TRUE(d->loaded_into_host);
  EXPECT_EQ(v->loaded, passes);  // the content's scripts are never run
  EXPECT_EQ(p.bytes(), "<html><head><style>p { color: red }</style></head><body><p>one</p><script>x()</script></body></html>");
  EXPECT_EQ(p.ed->root(), p.ed->content_body.ptr());
  EXPECT_EQ(where(p.ed->caret()), "'one'@0");
}

TEST(RichLoading, CaretAndAnchorComeFromTheMarks) {
  richtext_page p("");
  ASSERT_TRUE(load(p, "<p>a\xC2\x86" "bc\xC2\x87" "d</p>"));
  EXPECT_EQ(where(p.ed->caret()), "'abcd'@1");
  EXPECT_EQ(where(p.ed->anchor()), "'abcd'@3");
}

TEST(RichLoading, LoadEmptiesTheHistoryOfTheDiscardedContent) {
  richtext_page p("<p>ab|</p>");
  p.select_marks();
  ASSERT_TRUE(p.ed->insert_text(p.view, p.ed->caret(), p.ed->caret(), u"c"));
  ASSERT_EQ(p.ed->stack_size(), 1u);
  ASSERT_TRUE(load(p, "<p>new</p>"));
  EXPECT_EQ(p.ed->stack_size(), 0u);
  EXPECT_FALSE(p.ed->undo(p.view));
  EXPECT_FALSE(p.ed->is_modified());
}

TEST(RichLoading, ContentSetAfterALoadIsEditedInTheElement) {
  for (int use_text = 0; use_text < 2; ++use_text) {
    SCOPED_TRACE(use_text ? "set_text" : "set_html");
    richtext_page p("");
    ASSERT_TRUE(load(p, "<p>loaded</p>"));
    ASSERT_NE(p.ed->content_body.ptr(), nullptr);
    if (use_text)
      ASSERT_TRUE(p.ed->set_text(p.view, p.root(), u"x"));
    else
      ASSERT_TRUE(p.ed->set_html(p.view, p.root(), as_bytes("<p>x</p>")));
    EXPECT_EQ(p.ed->content_body.ptr(), nullptr);
    EXPECT_EQ(p.ed->root(), p.root());
    p.lay();
    ASSERT_TRUE(p.ed->insert_text(p.view, p.ed->caret(), p.ed->caret(), u"y"));
    EXPECT_EQ(p.bytes(), use_text ? "<text>yx</text>" : "<p>yx</p>");
  }
}

TEST(RichLoading, SetTextSplitsLinesAndGetTextJoinsThem) {
  struct row {
    const char16_t* text;
    int lines;
    const char* bytes;
  };
  const row rows[] = {
      {u"a\r\nb\n", 2, "<text>a</text><text>b</text>"},
      {u"a\n\nb", 3, "<text>a</text><text></text><text>b</text>"},
      {u"", 1, "<text></text>"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.bytes);
    richtext_page p("");
    ASSERT_TRUE(p.ed->set_text(p.view, p.root(), r.text));
    EXPECT_EQ(p.root()->child_count(), r.lines);
    EXPECT_EQ(p.bytes(), r.bytes);
  }
  richtext_page p("");
  ASSERT_TRUE(p.ed->set_text(p.view, p.root(), u"a\r\nb"));
  tool::wstring all;
  ASSERT_TRUE(p.ed->get_text(p.view, p.root(), all));
  EXPECT_EQ(editor_test::narrow(all.view()), "ab");
}

tool::handle<html::request> html_request(html::element* requester, const std::string& body) {
  tool::handle<html::request> rq(new html::request(tool::chars("file:///t/src.htm"), html::DATA_HTML));
  rq->destination = requester;
  rq->data.append(reinterpret_cast<const tool::byte*>(body.data()), body.size());
  rq->succeeded = 1;
  return rq;
}

TEST(RichLoading, OnlyThePendingRequestLoadsAndOnlyOnce) {
  richtext_page p("<p>start</p>");
  tool::handle<html::request> first = html_request(p.root(), "<p>first</p>");
  tool::handle<html::request> second = html_request(p.root(), "<p>second</p>");
  p.ed->on_data_request(p.view, p.root(), first);
  p.ed->on_data_request(p.view, p.root(), second);  // supersedes the first
  EXPECT_EQ(p.ed->content_request.ptr(), second.ptr());
  EXPECT_FALSE(p.ed->on_data_arrived(p.view, p.root(), first));
  EXPECT_EQ(p.bytes(), "<p>start</p>");
  EXPECT_FALSE(p.ed->on_data_arrived(p.view, p.root(), second));
  EXPECT_EQ(p.bytes(), "<html><body><p>second</p></body></html>");
  EXPECT_EQ(second->consumed, 1);
  EXPECT_EQ(p.ed->content_request.ptr(), nullptr);

  // A request for another kind of data, or one already consumed, changes nothing.
  tool::handle<html::request> style(new html::request(tool::chars("file:///t/a.css"), 2));
  style->destination = p.root();
  p.ed->on_data_request(p.view, p.root(), style);
  EXPECT_EQ(p.ed->content_request.ptr(), nullptr);
  tool::handle<html::request> again = html_request(p.root(), "<p>again</p>");
  p.ed->on_data_request(p.view, p.root(), again);
  again->consumed = 1;
  EXPECT_FALSE(p.ed->on_data_arrived(p.view, p.root(), again));
  EXPECT_EQ(p.bytes(), "<html><body><p>second</p></body></html>");
}

}  // namespace
