// A page's selections on the clipboard: the text and the CF_HTML block of a text range and of a
// cell selection, written together after emptying the clipboard, and a clipboard held elsewhere
// left as it was.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "gool/d2d/application.h"
#include "html/css/selector_queries.h"
#include "html/dom/element.h"
#include "html/layout/selection_ctx.h"
#include "html/view/clipboard_data.h"
#include "html/view/offscreen_view.h"
#include "html/view/desktop_services.h"
#include "mswin/clipboard.h"
#include "mswin/desktop_services.h"
#include "pal/window/clipboard.h"

namespace {

using html::bookmark;

const char* page =
    "<html><body><p id=p>Hello <b id=k>bold</b> world</p><p><i><u id=u>under<s>x</s>lined</u></i></p>"
    "<table><tbody id=g><tr><td id=a1>a1</td><td id=a2>a2</td></tr>"
    "<tr><td id=b1>b1</td><td id=b2>b2</td></tr></tbody></table></body></html>";

struct selection_page : ::testing::Test {
  tool::handle<d2d::application> app = d2d::create_application();
  tool::handle<html::offscreen_view> view{new html::offscreen_view(app.ptr(), {300, 200}, {96, 96})};
  tool::handle<html::selection_ctx> sel{new html::selection_ctx()};

  void SetUp() override {
    std::string m(page);
    ASSERT_TRUE(view->load_html(tool::bytes(reinterpret_cast<const tool::byte*>(m.data()), m.size()),
                                tool::chars("http://user:secret@example.com/page.htm")));
    ASSERT_TRUE(view->paint());
  }
  void TearDown() override { view->close(); }
  html::node* text_in(const char* id) {
    std::u16string selector = u"#" + std::u16string(id, id + std::char_traits<char>::length(id));
    html::element* e = html::select_first(view, view->root_element, tool::wchars(selector.data(), selector.size()), false, false);
    return e ? e->child(0) : nullptr;
  }
  void select(html::node* anchor, int a, html::node* caret, int c) {
    html::current_view_scope scope(view);
    sel->set_caret(view, bookmark(anchor, a, false), false);
    sel->set_caret(view, bookmark(caret, c, false), true);
  }
  std::u16string text() {
    tool::array<char16_t> out;
    html::clipboard::selection_text(view, *sel, out);
    return std::u16string(out.head(), out.size());
  }
  std::string block() {
    tool::array<tool::byte> out;
    html::clipboard::selection_html(view, *sel, out);
    return std::string(reinterpret_cast<const char*>(out.head()), out.size());
  }
  static std::string fragment_of(const std::string& block) {
    size_t start = block.find("<!--StartFragment-->"), end = block.find("<!--EndFragment-->");
    if (start == std::string::npos || end == std::string::npos) return "";
    return block.substr(start + 20, end - start - 20);
  }
};

TEST_F(selection_page, ARangeBackwardsGivesItsTextAndHtml) {
  select(text_in("k"), 2, text_in("p"), 2);  // the caret before the anchor
  ASSERT_EQ(sel->selection_kind(view), html::view_selection::kind_text);
  EXPECT_EQ(text(), u"llo bo");
  std::string b = block();
  // The common ancestor's tags around the markers, every tag the range opens closed after them.
  EXPECT_NE(b.find("<html><p id=\"p\"><!--StartFragment-->llo <b id=\"k\">bo<!--EndFragment--></b></p></html>"),
            std::string::npos)
      << b;
  EXPECT_NE(b.find("SourceUrl:http://example.com/page.htm\r\n"), std::string::npos) << b;
  EXPECT_EQ(b.find("secret"), std::string::npos) << "credentials stay out of the block";
}

TEST_F(selection_page, APartOfASpanKeepsTheSpansItLiesIn) {
  // Inside one text of the bold word: the B round the fragment.
  select(text_in("k"), 1, text_in("k"), 3);
  EXPECT_NE(block().find("<html><b id=\"k\"><!--StartFragment-->ol<!--EndFragment--></b></html>"), std::string::npos)
      << block();
  // Across the children of a span inside another: both, outermost first, round the common one's.
  html::element* u = text_in("u")->parent();
  select(u->child(0), 2, u->child(2), 3);
  EXPECT_NE(block().find("<html><i><u id=\"u\"><!--StartFragment-->der<s>x</s>lin<!--EndFragment--></u></i></html>"),
            std::string::npos)
      << block();
  // A range whose common ancestor is the paragraph gets nothing more.
  select(text_in("p"), 2, text_in("k"), 2);
  EXPECT_NE(block().find("<html><p id=\"p\"><!--StartFragment-->llo <b id=\"k\">bo<!--EndFragment--></b></p></html>"),
            std::string::npos)
      << block();
}

TEST_F(selection_page, ACellSelectionGivesTheCells) {
  select(text_in("a2"), 1, text_in("b1"), 1);
  ASSERT_EQ(sel->selection_kind(view), html::view_selection::kind_cells);
  EXPECT_EQ(text(), u"a1\r\na2\r\nb1\r\nb2\r\n");  // each cell ends a block
  EXPECT_EQ(fragment_of(block()),
            "<tr><td id=\"a1\">a1</td><td id=\"a2\">a2</td></tr><tr><td id=\"b1\">b1</td><td id=\"b2\">b2</td></tr>");
  EXPECT_NE(block().find("<html><table><!--StartFragment--><tr>"), std::string::npos);
}

TEST_F(selection_page, ACaretGivesNoHtml) {
  select(text_in("p"), 1, text_in("p"), 1);
  EXPECT_EQ(text(), u"");
  EXPECT_EQ(block(), "");
}

TEST_F(selection_page, PutReplacesTheClipboardInOneOpen) {
  ASSERT_TRUE(html::clipboard::set_text(u"before"));
  ASSERT_TRUE(pal::open_clipboard());
  html::clipboard::put_files({tool::wstring(u"/f")});
  pal::close_clipboard();

  select(text_in("p"), 0, text_in("p"), 5);
  mswin::install_desktop_services();  // as controls reach it
  ASSERT_TRUE(html::replace_clipboard_selection(view, *sel));
  tool::handle<html::clipboard::data> now = html::clipboard::get(0xFF);
  ASSERT_EQ(now->items.size(), 2u);  // the file list went with the emptying
  EXPECT_EQ(now->get_text_item()->text, u"Hello");
  EXPECT_EQ(fragment_of(std::string(now->get_html_item()->html.c_str())), "Hello");

  // Held by another thread: nothing changes.
  std::atomic<int> step{0};
  std::thread holder([&] {
    pal::open_clipboard();
    step = 1;
    while (step.load() != 2) std::this_thread::yield();
    pal::close_clipboard();
  });
  while (step.load() != 1) std::this_thread::yield();
  select(text_in("k"), 0, text_in("k"), 4);
  EXPECT_FALSE(html::clipboard::put_selection(view, *sel));
  step = 2;
  holder.join();
  tool::wstring text;
  ASSERT_TRUE(html::clipboard::get_text(text));
  EXPECT_EQ(text, u"Hello");
}

}  // namespace
