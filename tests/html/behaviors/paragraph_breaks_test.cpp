// Enter, the soft break, the forced paragraph split and element insertion: a table of commands
// over small documents with their selection (bytes and caret after, the one step's name, after
// undo the input bytes and nodes, after redo the bytes after), the refusals, and the helpers the
// commands rest on.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "html/behaviors/paragraph_breaks.h"
#include "html/behaviors/richtext_ctl.h"
#include "html/dom/tags.h"
#include "tests/html/behaviors/richtext_page.h"

namespace {

using namespace html::behavior;
using richtext_test::richtext_page;
namespace tag = html::tag;

// The caret as the text it stands in with '|' at its place, or the element's tag and index.
std::string caret_of(richtext_page& p) {
  html::bookmark c = p.ed->selection_ctx::caret();
  if (!c.node) return "none";
  if (c.node->is_text()) {
    tool::wchars s = c.node->chars();
    // An empty line's text: where its element stands.
    if (s.length == 0) return "|in " + richtext_test::where(c.node->parent()->position_in_parent(false));
    size_t at = size_t(c.index() + (c.after ? 1 : 0));
    if (at > s.length) at = s.length;
    return editor_test::narrow(tool::wchars(s.start, at)) + "|" +
           editor_test::narrow(tool::wchars(s.start + at, s.length - at));
  }
  return richtext_test::where(c);
}

using command = std::function<bool(richtext_page&)>;

html::bookmark anchor_of(richtext_page& p) { return p.ed->selection_ctx::anchor(); }
html::bookmark caret_pos(richtext_page& p) { return p.ed->selection_ctx::caret(); }

const command enter = [](richtext_page& p) { return p.ed->insert_break(p.view, anchor_of(p), caret_pos(p)); };
const command soft = [](richtext_page& p) { return p.ed->insert_soft_break(p.view, anchor_of(p), caret_pos(p)); };
const command block_break = [](richtext_page& p) { return p.ed->split_paragraph(p.view, anchor_of(p), caret_pos(p)); };

struct break_case {
  const char* name;
  const char* content;  // marks: anchor, then caret (one mark: collapsed)
  command run;
  const char* after;
  const char* caret;
  const char* step;
};

const break_case break_cases[] = {
    {"Enter mid-paragraph", "<p>ab|cd</p>", enter, "<p>ab</p>&#13;\n\t<p>cd</p>", "|cd", "insert break"},
    {"Enter at an item's end", "<ul><li>ab|</li></ul>", enter, "<ul><li>ab</li>&#13;\n\t\t<li></li></ul>", "|in ul@2",
     "insert break"},
    {"Enter in a DD makes a DT", "<dl><dd>ab|</dd></dl>", enter, "<dl><dd>ab</dd>&#13;\n\t\t<dt></dt></dl>", "|in dl@2",
     "insert break"},
    {"Enter in a DT makes a DD", "<dl><dt>ab|</dt></dl>", enter, "<dl><dt>ab</dt>&#13;\n\t\t<dd></dd></dl>", "|in dl@2",
     "insert break"},
    {"Enter at a heading's end makes a P", "<h1>ab|</h1>", enter, "<h1>ab</h1>&#13;\n\t<p></p>", "|in div@2", "insert break"},
    {"Enter in an empty top-level item leaves the list", "<ul><li>a</li><li>|</li></ul>", enter,
     "<ul><li>a</li></ul>&#13;\n\t<p></p>", "|in div@2", "insert break"},
    {"Enter in an empty nested item joins the outer list", "<ul><li>a<ul><li>b</li><li>|</li></ul></li></ul>", enter,
     "<ul><li>a<ul><li>b</li></ul></li>&#13;\n\t\t<li></li></ul>", "|in ul@2", "insert break"},
    {"Enter at a paragraph's start opens one in front", "<p>|ab</p>", enter, "&#13;\n\t<p></p><p>ab</p>", "|in div@1",
     "insert break"},
    {"Enter in PRE types a LF", "<pre>ab|cd</pre>", enter, "<pre>ab\ncd</pre>", "ab\n|cd", "insert break"},
    {"Enter in a cell's direct text", "<table><tr><td>a|b</td></tr></table>", enter,
     "<table><tr><td>a&#13;\n\t\t\t\t\t<p>b</p></td></tr></table>", "|b", "insert break"},
    {"Enter over a selection", "<p>a|bc|d</p>", enter, "<p>a</p>&#13;\n\t<p>d</p>", "|d", "insert break"},
    {"Enter mid-item keeps the rest with its nested block", "<ul><li>a|b<p>c</p></li></ul>", enter,
     "<ul><li>a</li>&#13;\n\t\t<li>b<p>c</p></li></ul>", "|b", "insert break"},
    {"Enter before an item's nested block gives the new item an empty line first", "<ul><li>ab|<p>c</p></li></ul>",
     enter, "<ul><li>ab</li>&#13;\n\t\t<li><text></text><p>c</p></li></ul>", "|in li@0", "insert break"},
    {"Enter at a floated paragraph's end opens a paragraph in its parent",
     "<div><p style=\"float:left\">ab|</p></div>", enter, "<div><p style=\"float:left\">ab</p>&#13;\n\t\t<p></p></div>",
     "|in div@2", "insert break"},
    {"a soft break ends a paragraph", "<p>ab|</p>", soft, "<p>ab<br/> </p>", "| ", "insert element"},
    {"a soft break mid-text", "<p>a|b</p>", soft, "<p>a<br/>b</p>", "|b", "insert element"},
    {"a soft break in PRE", "<pre>a|b</pre>", soft, "<pre>a\nb</pre>", "a\n|b", "insert text"},
    {"Ctrl+Enter at an item's end appends a P inside it", "<ul><li>ab|</li></ul>", block_break,
     "<ul><li>ab<p></p></li></ul>", "|in li@1", "split paragraph"},
    {"Ctrl+Enter mid-item moves the rest into a P", "<ul><li>a|b</li></ul>", block_break,
     "<ul><li>a<p>b</p></li></ul>", "|b", "split paragraph"},
    {"Ctrl+Enter in a paragraph is Enter", "<p>ab|cd</p>", block_break, "<p>ab</p>&#13;\n\t<p>cd</p>", "|cd",
     "insert break"},
    {"Ctrl+Enter over a selection in a paragraph deletes in Enter's step", "<p>a|bc|d</p>", block_break,
     "<p>a</p>&#13;\n\t<p>d</p>", "|d", "insert break"},
    {"Ctrl+Enter over a selection in a DIV deletes in its own step", "<div>a|bc|d</div>", block_break,
     "<div>a<p>d</p></div>", "|d", "split paragraph"},
};

class break_table : public ::testing::TestWithParam<break_case> {};

TEST_P(break_table, one_step_that_undoes_to_the_input) {
  const break_case& c = GetParam();
  richtext_page page(c.content);
  page.ed->set_selection(page.view, page.marks.size() > 1 ? page.marks[1] : page.marks[0], page.marks[0]);
  const std::string input = page.bytes();
  const std::vector<html::node*> input_nodes = page.nodes();
  ASSERT_TRUE(c.run(page));
  page.lay();
  EXPECT_EQ(page.bytes(), c.after);
  EXPECT_EQ(caret_of(page), c.caret);
  ASSERT_EQ(page.ed->stack_size(), 1u);
  EXPECT_EQ(editor_test::narrow(page.ed->top_action()->name.view()), c.step);
  ASSERT_TRUE(page.ed->undo(page.view));
  page.lay();
  EXPECT_EQ(page.bytes(), input);
  EXPECT_EQ(page.nodes(), input_nodes);
  ASSERT_TRUE(page.ed->redo(page.view));
  page.lay();
  EXPECT_EQ(page.bytes(), c.after);
}

INSTANTIATE_TEST_SUITE_P(rows, break_table, ::testing::ValuesIn(break_cases),
                         [](const ::testing::TestParamInfo<break_case>& i) { return "case_" + std::to_string(i.index); });

TEST(paragraph_breaks, enter_on_a_row_inserts_a_row) {
  richtext_page page("<table><tr><td>a</td></tr></table>");
  html::bookmark on_row(page.find(tag::t_tr), 0, false);
  ASSERT_TRUE(page.ed->insert_break(page.view, on_row, on_row));
  EXPECT_EQ(page.bytes(), "<table><tr><td></td></tr><tr><td>a</td></tr></table>");
  EXPECT_EQ(editor_test::narrow(page.ed->top_action()->name.view()), "insert row");
}

TEST(paragraph_breaks, an_open_script_transaction_takes_the_steps) {
  richtext_page page("<p>ab|cd</p><ul><li>x|</li></ul>");
  auto& ed = *page.ed;
  const std::string input = page.bytes();
  ed.open_transaction = new action(ed, u"script");
  ASSERT_TRUE(ed.insert_break(page.view, page.marks[0], page.marks[0]));
  ASSERT_TRUE(ed.split_paragraph(page.view, page.marks[1], page.marks[1]));
  EXPECT_EQ(ed.stack_size(), 0u);
  EXPECT_EQ(page.bytes(), "<p>ab</p>&#13;\n\t<p>cd</p><ul><li>x<p></p></li></ul>");
  tool::handle<action> script = ed.open_transaction;
  ed.open_transaction = nullptr;
  EXPECT_EQ(script->undo(page.view, ed), step_outcome::done);
  EXPECT_EQ(page.bytes(), input);
}

TEST(paragraph_breaks, refusals_push_nothing) {
  richtext_page page("<table><tr><td>a</td></tr></table><p>b</p>");
  auto& ed = *page.ed;
  html::bookmark on_body(page.find(tag::t_tbody), 0, false);
  EXPECT_FALSE(ed.insert_break(page.view, on_body, on_body));
  EXPECT_FALSE(ed.insert_break(page.view, html::bookmark(), html::bookmark()));
  // Across a cell and a paragraph: refused as a deletion would be.
  EXPECT_FALSE(ed.insert_break(page.view, html::bookmark(page.text(0), 0, false), html::bookmark(page.text(1), 1, false)));
  EXPECT_EQ(ed.stack_size(), 0u);
  EXPECT_EQ(page.bytes(), "<table><tr><td>a</td></tr></table><p>b</p>");
}

TEST(paragraph_breaks, inserting_an_element_between_text_halves) {
  richtext_page page("<p>a|b</p>");
  tool::handle<html::element> img(new html::element(uint32_t(tag::t_img)));
  ASSERT_TRUE(page.ed->insert_element(page.view, page.marks[0], page.marks[0], img));
  EXPECT_EQ(page.bytes(), "<p>a<img/>b</p>");
  // An element already in the tree is not inserted again.
  EXPECT_FALSE(page.ed->insert_element(page.view, page.marks[0], page.marks[0], img));
  EXPECT_EQ(page.ed->stack_size(), 1u);
}

TEST(paragraph_breaks, helpers) {
  richtext_page page("<p>|</p><p><br></p><p> x</p><table><tr><td>c</td></tr></table>");
  EXPECT_EQ(empty_block_at(page.marks[0]), page.find(tag::t_p, 0));
  EXPECT_EQ(empty_block_at(html::bookmark(page.find(tag::t_br), 0, false)), page.find(tag::t_p, 1));
  EXPECT_EQ(empty_block_at(html::bookmark(page.text(1), 0, false)), nullptr);
  html::element* br = page.find(tag::t_br);
  EXPECT_EQ(richtext_test::where(step_out_of_atomic(page.view, page.root(), html::bookmark(br, 0, false))), "p@0");
  EXPECT_FALSE(step_out_of_atomic(page.view, page.root(), html::bookmark(page.find(tag::t_tbody), 0, false)).valid());
  html::bookmark on_table(page.find(tag::t_table), 0, true);
  EXPECT_EQ(richtext_test::where(step_out_of_atomic(page.view, page.root(), on_table)), "div@3+");
  EXPECT_EQ(depth_below(page.root(), page.find(tag::t_td)), 4);
  EXPECT_EQ(depth_below(page.root(), page.root()), 0);
  EXPECT_TRUE(is_break_container_tag(tag::t_td));
  EXPECT_FALSE(is_break_container_tag(tag::t_div));
}

}  // namespace
