// Pasting HTML into the rich-text editor: finding the fragment of a clipboard document, then a
// table of insertions (a document with its selection, the pasted markup, the bytes and the caret
// after; undo gives back the input bytes, redo the bytes after), the application taking a paste
// over, pasted images, and a failure midway that leaves the document and the stack as they were.
#include <gtest/gtest.h>

#include <string>

#include "gool/bitmap.h"
#include "html/behaviors/cf_html.h"
#include "html/behaviors/paste_places.h"
#include "html/behaviors/richtext_ctl.h"
#include "html/dom/document.h"
#include "html/dom/istream.h"
#include "html/dom/parser.h"
#include "html/dom/tags.h"
#include "html/dom/tree_walk.h"
#include "html/view/clipboard_data.h"
#include "tests/html/behaviors/richtext_page.h"

namespace {

using namespace html::behavior;
using richtext_test::richtext_page;
using richtext_test::where;
using richtext_test::strings;
namespace tag = html::tag;

tool::bytes as_bytes(const std::string& s) { return tool::bytes(reinterpret_cast<const tool::byte*>(s.data()), s.size()); }

std::string clip(const std::string& fragment) {
  return "<html><body><!--StartFragment-->" + fragment + "<!--EndFragment--></body></html>";
}

std::string serialized(html::element* e) {
  html::ostream_8 out;
  html::emit_children(e, out);
  return std::string(reinterpret_cast<const char*>(out.data.head()), out.data.size());
}

// A parsed clipboard document bound to the page's view.
struct parsed_doc {
  tool::handle<html::document> doc;
  parsed_doc(html::view* v, const std::string& markup) : doc(new html::document(tool::chars(""), tag::t_html)) {
    doc->flags |= html::flag_generated;
    doc->attach_view(v);
    html::istream in(as_bytes(markup), tool::chars(""));
    in.set_utf8();
    html::parse_html(v, in, doc, nullptr, nullptr);
  }
  ~parsed_doc() { doc->attach_view(nullptr); }
  html::element* body() { return html::search_below(doc, nullptr, false, [](html::element* e) { return e->tag_id() == tag::t_body; }); }
};

struct fragment_case {
  const char* name;
  const char* markup;
  bool found;
  const char* start;  // where() of the ends
  const char* end;
  const char* body_after;  // the body's markup after the call
};

const fragment_case fragment_cases[] = {
    {"the part between the markers, both markers taken out",
     "<html><body>a<!--StartFragment--><b>x</b>y<!--EndFragment-->z</body></html>", true, "'x'@0", "'y'@1",
     "a<b>x</b>yz"},
    {"adjacent markers give nothing", "<html><body><!--StartFragment--><!--EndFragment--></body></html>", false, "none",
     "none", "<!--StartFragment--><!--EndFragment-->"},
    {"the latest start before the first end", "<html><body><!--StartFragment-->a<!--StartFragment-->b<!--EndFragment--></body></html>",
     true, "'b'@0", "'b'@1", "<!--StartFragment-->ab"},
    {"an end marker met first serves as the earlier one", "<html><body><!--EndFragment-->a<!--StartFragment--></body></html>",
     true, "'a'@0", "'a'@1", "a"},
    {"without markers the body's children", "<html><body>k<i>m</i></body></html>", false, "'k'@0", "'m'@1", "k<i>m</i>"},
    {"a lone end marker ends the fragment", "<html><body>k<i>m</i><!--EndFragment-->n</body></html>", false, "'k'@0",
     "'m'@1", "k<i>m</i>n"},
    {"a lone start marker starts it", "<html><body>k<!--StartFragment--><i>m</i></body></html>", false, "'m'@0",
     "'m'@1", "k<i>m</i>"},
};

TEST(rich_paste, fragment_markers) {
  richtext_page page("<p>a</p>");
  for (const fragment_case& c : fragment_cases) {
    SCOPED_TRACE(c.name);
    parsed_doc d(page.view, c.markup);
    html::bookmark start, end;
    const bool found = cf_html_fragment(page.view, d.doc, start, end);
    // Without markers the answer is true whenever there is content.
    EXPECT_EQ(found, c.found || std::string(c.start) != "none");
    EXPECT_EQ(where(start), c.start);
    EXPECT_EQ(where(end), c.end);
    ASSERT_NE(d.body(), nullptr);
    EXPECT_EQ(serialized(d.body()), c.body_after);
  }
}

TEST(rich_paste, an_empty_document_has_no_fragment) {
  richtext_page page("<p>a</p>");
  tool::handle<html::document> empty(new html::document(tool::chars(""), tag::t_html));
  html::bookmark start, end;
  EXPECT_FALSE(cf_html_fragment(page.view, empty, start, end));
}

TEST(rich_paste, a_list_item_directly_in_the_limit_has_no_list_to_split) {
  richtext_page page("<ul><li>a</li></ul>");
  html::element* li = page.find(tag::t_li);
  html::element* ul = page.find(tag::t_ul);
  EXPECT_EQ(split_container_of(li, page.root()), ul);
  EXPECT_THROW(split_container_of(li, ul), std::exception);
  EXPECT_EQ(block_or_cell_of(li, page.root()), li);
  EXPECT_EQ(paragraph_of(li, page.root()), li);
}

struct paste_case {
  const char* name;
  const char* content;  // '|' marks: one for a caret, two for a selection (anchor first)
  std::string html;
  const char* after;
  const char* caret;
};

const paste_case paste_cases[] = {
    {"inline text flows into the paragraph", "<p>ab|cd</p>", clip("xy"), "<p>abxycd</p>", "'xy'@2"},
    {"an inline fragment keeps its spans", "<p>ab|cd</p>", clip("<b>x</b>y"), "<p>ab<b>x</b>ycd</p>", "'y'@1"},
    {"a fragment of one span keeps the span", "<p>ab|cd</p>", clip("<b><i>x</i></b>"), "<p>ab<b><i>x</i></b>cd</p>",
     "'x'@1"},
    {"one source paragraph pastes as inline content", "<p>ab|cd</p>", clip("<p>x<i>y</i></p>"),
     "<p>abx<i>y</i>cd</p>", "'y'@1"},
    {"two paragraphs split the paragraph", "<p>ab|cd</p>", clip("<p>x</p><p>y</p>"),
     "<p>ab</p><p>x</p><p>y</p><p>cd</p>", "'y'@1"},
    {"a selection is replaced", "<p>a|bc|d</p>", clip("x"), "<p>axd</p>", "'x'@1"},
    {"a paragraph inside a cell splits it inside the cell", "<table><tr><td>a|b</td></tr></table>",
     clip("<p>x</p><p>y</p>"), "<table><tr><td>a<p>x</p><p>y</p>b</td></tr></table>", "'y'@1"},
};

// Loads the case, selects its marks, pastes; then checks undo and redo.
void run_paste(const paste_case& c, const std::function<html::bookmark(richtext_page&)>& at = nullptr) {
  SCOPED_TRACE(c.name);
  richtext_page page(c.content);
  const std::string before = page.bytes();
  if (page.marks.size() == 2)
    page.ed->set_selection(page.view, page.marks[1], page.marks[0]);
  else if (!page.marks.empty())
    page.ed->set_selection(page.view, page.marks[0], html::bookmark());
  html::bookmark pos = at ? at(page) : html::bookmark();
  if (at) page.ed->set_selection(page.view, pos, html::bookmark());
  html::clipboard::html_item item;
  EXPECT_TRUE(page.ed->insert_html(page.view, as_bytes(c.html), pos, &item));
  EXPECT_EQ(page.bytes(), c.after);
  EXPECT_EQ(where(page.ed->selection_ctx::caret()), c.caret);
  EXPECT_EQ(page.ed->stack_size(), 1u);
  EXPECT_EQ(page.ed->top_action()->name.view(), tool::wchars(u"insert html"));
  ASSERT_TRUE(page.ed->undo(page.view));
  EXPECT_EQ(page.bytes(), before);
  ASSERT_TRUE(page.ed->redo(page.view));
  EXPECT_EQ(page.bytes(), c.after);
}

TEST(rich_paste, insertions) {
  for (const paste_case& c : paste_cases) run_paste(c);
}

TEST(rich_paste, empty_blocks_and_rows) {
  run_paste({"an empty paragraph is replaced", "<p>a</p><p></p>", clip("<p>x</p><p>y</p>"), "<p>a</p><p>x</p><p>y</p>",
             "'y'@1"},
            [](richtext_page& p) { return html::bookmark(p.find(tag::t_p, 1), 0, false); });
  run_paste({"a list pasted into an empty item merges its items", "<ul><li>a</li><li></li></ul>",
             clip("<ul><li>x</li><li>y</li></ul>"), "<ul><li>a</li><li>x</li><li>y</li></ul>", "ul@2+"},
            [](richtext_page& p) { return html::bookmark(p.find(tag::t_li, 1), 0, false); });
  const char* table = "<table><tr><td>a</td></tr></table>";
  const std::string rows = clip("<table><tr><td>x</td></tr><tr><td>y</td></tr></table>");
  run_paste({"rows at a row's end follow it", table, rows,
             "<table><tr><td>a</td></tr><tr><td>x</td></tr><tr><td>y</td></tr></table>", "'y'@1"},
            [](richtext_page& p) { return html::bookmark(p.find(tag::t_tr), 0, true); });
  run_paste({"rows at a row's start go before it", table, rows,
             "<table><tr><td>x</td></tr><tr><td>y</td></tr><tr><td>a</td></tr></table>", "'x'@0"},
            [](richtext_page& p) { return html::bookmark(p.find(tag::t_tr), 0, false); });
}

TEST(rich_paste, a_drop_after_the_selection_lands_where_it_was_aimed) {
  richtext_page page("<p>a|b|cd|e</p>");
  const std::string before = page.bytes();
  page.ed->set_selection(page.view, page.marks[1], page.marks[0]);
  html::bookmark drop = page.marks[2];
  EXPECT_TRUE(page.ed->insert_html(page.view, as_bytes(clip("x")), drop, nullptr));
  EXPECT_EQ(page.bytes(), "<p>acdxe</p>");
  EXPECT_EQ(where(drop), "'x'@1");
  ASSERT_TRUE(page.ed->undo(page.view));
  EXPECT_EQ(page.bytes(), before);
}

TEST(rich_paste, a_drop_before_the_selection_keeps_it) {
  richtext_page page("<p>a|b|c|d</p>");
  page.ed->set_selection(page.view, page.marks[2], page.marks[1]);
  html::bookmark drop = page.marks[0];
  EXPECT_TRUE(page.ed->insert_html(page.view, as_bytes(clip("x")), drop, nullptr));
  EXPECT_EQ(page.bytes(), "<p>axbcd</p>");
}

TEST(rich_paste, adjacent_markers_insert_nothing) {
  richtext_page page("<p>a|b</p>");
  page.ed->set_selection(page.view, page.marks[0], html::bookmark());
  html::bookmark pos;
  EXPECT_FALSE(page.ed->insert_html(page.view, as_bytes(clip("")), pos, nullptr));
  EXPECT_EQ(page.bytes(), "<p>ab</p>");
  EXPECT_EQ(page.ed->stack_size(), 0u);
}

TEST(rich_paste, a_failure_midway_leaves_document_and_stack_as_they_were) {
  // The pasted block needs the item's list split, but the list item sits directly in the root:
  // the selection was already deleted when the insertion gives up.
  richtext_page page("<li>a|b|c</li>");
  const std::string before = page.bytes();
  const std::vector<html::node*> nodes_before = page.nodes();
  page.ed->set_selection(page.view, page.marks[1], page.marks[0]);
  html::bookmark pos;
  EXPECT_FALSE(page.ed->insert_html(page.view, as_bytes(clip("<p>x</p><p>y</p>")), pos, nullptr));
  EXPECT_EQ(page.bytes(), before);
  EXPECT_EQ(page.nodes(), nodes_before);
  EXPECT_EQ(page.ed->stack_size(), 0u);
  EXPECT_EQ(page.ed->selection_ctx::caret(), page.marks[1]);
  EXPECT_EQ(page.ed->selection_ctx::anchor(), page.marks[0]);
}

// Takes "pastehtml" or "pasteimage" over, writing down the data it saw.
class paste_taker : public html::ctl {
 public:
  bool on_behavior_event(html::view*, html::element*, html::event_behavior& evt) override {
    if (evt.is_sinking() || (evt.code() != html::PASTE_HTML && evt.code() != html::PASTE_IMAGE)) return false;
    seen.push_back(evt.code());
    data = evt.data();
    if (replacement) {
      evt.set_source(replacement);
      return false;
    }
    return take;
  }
  std::vector<uint32_t> seen;
  tool::value data;
  bool take = true;
  html::element* replacement = nullptr;
};

TEST(rich_paste, the_application_takes_a_paste_over) {
  richtext_page page("<p>a|b</p>");
  tool::handle<paste_taker> taker(new paste_taker());
  taker->subscriptions = html::HANDLE_BEHAVIOR_EVENT;
  page.view->attach_window_handler(taker);
  page.ed->set_selection(page.view, page.marks[0], html::bookmark());
  html::clipboard::html_item item;
  item.url = "https://example.org/page";
  item.generator = "writer";
  html::bookmark pos;
  EXPECT_TRUE(page.ed->insert_html(page.view, as_bytes(clip("x")), pos, &item));
  EXPECT_EQ(page.bytes(), "<p>ab</p>");
  EXPECT_EQ(page.ed->stack_size(), 0u);
  ASSERT_EQ(taker->seen, std::vector<uint32_t>{html::PASTE_HTML});
  EXPECT_EQ(taker->data.size(), 2u);
  EXPECT_EQ(taker->data.get_item("url").to_string(), tool::wstring(u"https://example.org/page"));
  EXPECT_EQ(taker->data.get_item("generator").to_string(), tool::wstring(u"writer"));
  EXPECT_TRUE(taker->data.get_item("title").is_undefined());

  // Without a clipboard item nobody is asked.
  EXPECT_TRUE(page.ed->insert_html(page.view, as_bytes(clip("x")), pos, nullptr));
  EXPECT_EQ(page.bytes(), "<p>axb</p>");
  EXPECT_EQ(taker->seen.size(), 1u);
}

TEST(rich_paste, a_replaced_source_is_inserted_instead) {
  richtext_page page("<p>a|b</p>");
  tool::handle<paste_taker> taker(new paste_taker());
  taker->subscriptions = html::HANDLE_BEHAVIOR_EVENT;
  page.view->attach_window_handler(taker);
  parsed_doc other(page.view, clip("<i>z</i>"));
  taker->replacement = other.doc;
  page.ed->set_selection(page.view, page.marks[0], html::bookmark());
  html::clipboard::html_item item;
  html::bookmark pos;
  EXPECT_TRUE(page.ed->insert_html(page.view, as_bytes(clip("x")), pos, &item));
  EXPECT_EQ(page.bytes(), "<p>a<i>z</i>b</p>");
}

TEST(rich_paste, an_image_becomes_an_img_with_a_data_url) {
  richtext_page page("<p>a|b</p>");
  page.ed->set_selection(page.view, page.marks[0], html::bookmark());
  tool::handle<gool::bitmap> picture(new gool::bitmap({2, 2}, true));
  const tool::string url = picture->to_data_url();
  ASSERT_TRUE(url.view().like("data:image/png;base64,*"));
  html::bookmark pos;
  EXPECT_TRUE(page.ed->paste_image(page.view, picture, pos));
  EXPECT_EQ(page.bytes(), "<p>a<img src=\"" + std::string(url.view().start, url.view().length) + "\"/>b</p>");
  ASSERT_TRUE(page.ed->undo(page.view));
  EXPECT_EQ(page.bytes(), "<p>ab</p>");

  tool::handle<paste_taker> taker(new paste_taker());
  taker->subscriptions = html::HANDLE_BEHAVIOR_EVENT;
  page.view->attach_window_handler(taker);
  EXPECT_TRUE(page.ed->paste_image(page.view, picture, pos));
  EXPECT_EQ(taker->seen, std::vector<uint32_t>{html::PASTE_IMAGE});
  EXPECT_EQ(taker->data.get_resource(), picture.ptr());
  EXPECT_EQ(page.bytes(), "<p>ab</p>");
}

}  // namespace
