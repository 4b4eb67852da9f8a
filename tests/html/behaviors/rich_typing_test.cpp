// Typing and deletion in the rich-text editor: each command over a small document with its
// selection, the bytes and caret after, undo back to the input bytes and redo to the result; the
// typing and deletion merges with their reasons; refused deletions; table rows from a caret on a
// row; and a failure raised midway, which leaves the document and the stack as they were.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "html/behaviors/rich_typing.h"
#include "html/dom/tags.h"
#include "html/view/desktop_services.h"
#include "tests/html/behaviors/richtext_page.h"

namespace {

using namespace html::behavior;
using richtext_test::richtext_page;
using richtext_test::strings;
namespace tag = html::tag;

// The caret as the text it stands in with '|' at its place, or the element's tag and index.
std::string caret_of(richtext_page& p) {
  html::bookmark c = p.ed->selection_ctx::caret();
  if (!c.node) return "none";
  if (c.node->is_text()) {
    tool::wchars s = c.node->chars();
    size_t at = size_t(c.index() + (c.after ? 1 : 0));
    if (at > s.length) at = s.length;
    return editor_test::narrow(tool::wchars(s.start, at)) + "|" + editor_test::narrow(tool::wchars(s.start + at, s.length - at));
  }
  return std::string(c.node->node_name().c_str()) + "@" + std::to_string(c.index()) + (c.after ? "+" : "");
}

// The selection for a case: marks 0 and 1 (anchor, caret), or one mark collapsed.
void select_marks(richtext_page& p) {
  if (p.marks.empty()) return;
  const html::bookmark caret = p.marks.size() > 1 ? p.marks[1] : p.marks[0];
  p.ed->set_selection(p.view, caret, p.marks[0]);
}

void type(richtext_page& p, const char16_t* text) {
  ASSERT_TRUE(p.ed->insert_text(p.view, p.ed->selection_ctx::anchor(), p.ed->selection_ctx::caret(), text));
}

struct command_case {
  const char* name;
  const char* content;
  std::function<void(richtext_page&)> command;
  const char* after;
  const char* caret;
  const char* step;  // the name of the one step pushed
};

const command_case command_cases[] = {
    {"a pasted word", "<p>a|b</p>", [](richtext_page& p) { type(p, u"xyz"); }, "<p>axyzb</p>", "axyz|b", "insert text"},
    {"over a selection", "<p>a|bc|d</p>", [](richtext_page& p) { type(p, u"x"); }, "<p>axd</p>", "ax|d", "insert text"},
    {"three lines into a paragraph", "<p>ab|cd</p>", [](richtext_page& p) { type(p, u"x\r\ny\nz"); },
     "<p>abx</p><p>y</p><p>zcd</p>", "z|cd", "insert text"},
    {"three lines into PRE", "<pre>ab|cd</pre>", [](richtext_page& p) { type(p, u"x\r\ny\nz"); }, "<pre>abx\ny\nzcd</pre>",
     "abx\ny\nz|cd", "insert text"},
    {"a final break in PRE adds nothing", "<pre>ab|cd</pre>", [](richtext_page& p) { type(p, u"x\n"); },
     "<pre>abxcd</pre>", "abx|cd", "insert text"},
    {"lines directly in a cell are wrapped first", "<table><tr><td>a|b</td></tr></table>",
     [](richtext_page& p) { type(p, u"x\ny"); }, "<table><tr><td><p>ax</p><p>yb</p></td></tr></table>", "y|b",
     "insert text"},
    {"typing on a BR", "<p>a<br>b</p>",
     [](richtext_page& p) {
       html::bookmark on_br(p.find(tag::t_br), 0, false);
       ASSERT_TRUE(p.ed->insert_text(p.view, on_br, on_br, u"x"));
     },
     "<p>ax<br/>b</p>", "x|", "insert text"},
    {"typing on a row group goes after the table", "<table><tr><td>a</td></tr></table><p>b</p>",
     [](richtext_page& p) {
       html::bookmark on_body(p.find(tag::t_tbody), 0, false);
       ASSERT_TRUE(p.ed->insert_text(p.view, on_body, on_body, u"x"));
     },
     "<table><tr><td>a</td></tr></table><p>x</p><p>b</p>", "x|", "insert text"},
    {"pending bold is typed into", "<p>a|b</p>",
     [](richtext_page& p) {
       p.ed->pending_spans.apply_tags.push(tag::t_b);
       type(p, u"x");
     },
     "<p>a<b>x</b>b</p>", "x|", "insert text"},
    {"a pending removal takes bold off", "<p><b>a|b</b></p>",
     [](richtext_page& p) {
       p.ed->pending_spans.remove_lists.push(tool::array<int>{tag::t_b, tag::t_strong});
       type(p, u"x");
     },
     "<p><b>a</b>x<b>b</b></p>", "x|", "insert text"},
    {"Backspace at the second paragraph's start", "<p>ab</p><p>|cd</p>",
     [](richtext_page& p) { p.ed->delete_character(p.view, p.marks[0], false); }, "<p>abcd</p>", "ab|cd", "delete range"},
    {"Delete at the first paragraph's end", "<p>ab|</p><p>cd</p>",
     [](richtext_page& p) { p.ed->delete_character(p.view, p.marks[0], true); }, "<p>abcd</p>", "ab|cd", "delete range"},
    {"Delete on an element before its text", "<p>ab</p>",
     [](richtext_page& p) { p.ed->delete_character(p.view, html::bookmark(p.find(tag::t_p), 0, false), true); },
     "<p>b</p>", "|b", "delete character"},
    {"Backspace on an element before its text joins the paragraph before", "<p>ab</p><p>cd</p>",
     [](richtext_page& p) { p.ed->delete_character(p.view, html::bookmark(p.find(tag::t_p, 1), 0, false), false); },
     "<p>abcd</p>", "ab|cd", "delete range"},
    {"Delete inside a text", "<p>a|bc</p>", [](richtext_page& p) { p.ed->delete_character(p.view, p.marks[0], true); },
     "<p>ac</p>", "a|c", "delete character"},
    {"Backspace inside a text", "<p>ab|c</p>", [](richtext_page& p) { p.ed->delete_character(p.view, p.marks[0], false); },
     "<p>ac</p>", "a|c", "delete character"},
    {"Backspace of a paragraph's first character", "<p>x|ab</p>",
     [](richtext_page& p) { p.ed->delete_character(p.view, p.marks[0], false); }, "<p>ab</p>", "|ab", "delete character"},
    {"Ctrl+Backspace of a paragraph's first word", "<p>xy|ab</p>",
     [](richtext_page& p) { p.ed->delete_range(p.view, p.marks[0], html::bookmark(p.text(0), 0, false), false); },
     "<p>ab</p>", "none", "delete range"},
    {"deleting the selection", "<p>a|bc|d</p>", [](richtext_page& p) { EXPECT_TRUE(p.ed->delete_selection(p.view)); },
     "<p>ad</p>", "a|d", "delete range"},
    // Ends in texts of one paragraph with inline elements between or around them: the paragraph
    // closes up and stays one (with its id, a paragraph cut in two would not join again).
    {"Backspace over a bold word", "<p id=p>on|e <b>two</b> t|hree four</p>",
     [](richtext_page& p) { EXPECT_TRUE(p.ed->delete_prev(p.view)); }, "<p id=\"p\">onhree four</p>", "on|hree four",
     "delete range"},
    {"Backspace over a bold word, the end after a character", "<p id=p>one <b>two</b> three four</p>",
     [](richtext_page& p) {
       p.ed->set_selection(p.view, html::bookmark(p.text(2), 0, true), html::bookmark(p.text(0), 2, false));
       EXPECT_TRUE(p.ed->delete_prev(p.view));
     },
     "<p id=\"p\">onthree four</p>", "on|three four", "delete range"},
    {"a range from a nested span into a list item's text", "<ul><li id=l>a<i>b<u>c|d</u></i> e|f</li></ul>",
     [](richtext_page& p) { EXPECT_TRUE(p.ed->delete_prev(p.view)); }, "<ul><li id=\"l\">a<i>b<u>c</u></i>f</li></ul>", "c|",
     "delete range"},
    {"a range between nested spans", "<p id=p>x<b>a|b</b> c <i>d<u>e|f</u></i></p>",
     [](richtext_page& p) { EXPECT_TRUE(p.ed->delete_prev(p.view)); }, "<p id=\"p\">x<b>a</b><i><u>f</u></i></p>", "a|",
     "delete range"},
    {"a range inside one span across its children", "<p id=p>q<b>o|n<i>x</i>t|o</b>r</p>",
     [](richtext_page& p) { EXPECT_TRUE(p.ed->delete_prev(p.view)); }, "<p id=\"p\">q<b>oo</b>r</p>", "o|o",
     "delete range"},
    {"a selection across paragraphs", "<p>a|b</p><p>c|d</p>", [](richtext_page& p) { type(p, u"x"); }, "<p>axd</p>",
     "ax|d", "insert text"},
    {"Ctrl+Backspace takes the word", "<p>ab cd|</p>",
     [](richtext_page& p) { p.ed->delete_word(p.view, p.marks[0], false); }, "<p>ab~</p>", "ab\\u00A0|", "delete range"},
};

class command_table : public ::testing::TestWithParam<command_case> {};

TEST_P(command_table, one_step_that_undoes_to_the_input) {
  const command_case& c = GetParam();
  richtext_page page(c.content);
  select_marks(page);
  const std::string input = page.bytes();
  const std::vector<html::node*> input_nodes = page.nodes();
  c.command(page);
  page.lay();
  EXPECT_EQ(page.bytes(), c.after);
  EXPECT_EQ(caret_of(page), c.caret);
  ASSERT_EQ(page.ed->stack_size(), 1u);
  EXPECT_EQ(editor_test::narrow(page.ed->top_action()->name.view()), c.step);
  EXPECT_TRUE(page.ed->pending_spans.is_empty());
  const std::vector<html::node*> after_nodes = page.nodes();
  ASSERT_TRUE(page.ed->undo(page.view));
  page.lay();
  EXPECT_EQ(page.bytes(), input);
  EXPECT_EQ(page.nodes(), input_nodes);
  ASSERT_TRUE(page.ed->redo(page.view));
  page.lay();
  EXPECT_EQ(page.bytes(), c.after);
  EXPECT_EQ(page.nodes(), after_nodes);
}

INSTANTIATE_TEST_SUITE_P(rows, command_table, ::testing::ValuesIn(command_cases), [](const auto& info) {
  std::string n;
  for (const char* s = info.param.name; *s; ++s) n += std::isalnum(static_cast<unsigned char>(*s)) ? *s : '_';
  return n;
});

TEST(rich_typing, keystrokes_merge_into_one_step) {
  richtext_page page("<p>|</p><p>q</p>");
  page.ed->set_selection(page.view, html::bookmark(page.text(0), 0, false), html::bookmark());
  strings events;
  for (const char16_t* k : {u"a", u"b", u"c"}) {
    type(page, k);
    for (const std::string& e : page.take_events()) events.push_back(e);
  }
  page.lay();
  EXPECT_EQ(page.bytes(), "<p>abc</p><p>q</p>");
  EXPECT_EQ(caret_of(page), "abc|");
  EXPECT_EQ(page.ed->stack_size(), 1u);
  EXPECT_EQ(events, (strings{"modified 1", "changed 0", "changed 5", "changed 5"}));
  ASSERT_TRUE(page.ed->undo(page.view));
  EXPECT_EQ(page.bytes(), "<p></p><p>q</p>");
}

// A merged run of keystrokes is one step whose caret after is the last keystroke's: redo puts the
// caret there, not where the first keystroke left it.
TEST(rich_typing, redo_of_a_merged_run_ends_at_its_last_keystroke) {
  const struct {
    const char* name;
    const char* content;
    std::function<void(richtext_page&)> keystroke;
    const char* after;
    const char* caret;
  } rows[] = {
      {"typing", "<p>x|y</p>", [](richtext_page& p) { type(p, u"k"); }, "<p>xkkky</p>", "xkkk|y"},
      {"backspace", "<p>abcx|y</p>",
       [](richtext_page& p) { p.ed->delete_character(p.view, p.ed->selection_ctx::caret(), false); }, "<p>ay</p>",
       "a|y"},
  };
  for (const auto& r : rows) {
    richtext_page page(r.content);
    select_marks(page);
    for (int i = 0; i < 3; ++i) r.keystroke(page);
    page.lay();
    ASSERT_EQ(page.ed->stack_size(), 1u) << r.name;
    ASSERT_TRUE(page.ed->undo(page.view)) << r.name;
    ASSERT_TRUE(page.ed->redo(page.view)) << r.name;
    page.lay();
    EXPECT_EQ(page.bytes(), r.after) << r.name;
    EXPECT_EQ(caret_of(page), r.caret) << r.name;
  }
}

TEST(rich_typing, reasons_by_code_points) {
  const struct {
    const char16_t* text;
    const char* reason;
  } rows[] = {{u"x", "changed 0"}, {u"\U0001F600", "changed 0"}, {u"xy", "changed 1"}, {u"\xD83D", "changed 0"}};
  for (const auto& r : rows) {
    richtext_page page("<p>a|</p>");
    select_marks(page);
    type(page, r.text);
    EXPECT_EQ(page.take_events(), (strings{"modified 1", r.reason})) << editor_test::narrow(r.text);
  }
}

TEST(rich_typing, a_pending_span_stops_the_merge) {
  richtext_page page("<p>a|</p>");
  select_marks(page);
  type(page, u"b");
  page.ed->pending_spans.apply_tags.push(tag::t_b);
  type(page, u"c");
  page.lay();
  EXPECT_EQ(page.bytes(), "<p>ab<b>c</b></p>");
  EXPECT_EQ(page.ed->stack_size(), 2u);
}

TEST(rich_typing, deletions_merge_into_one_step) {
  for (bool forward : {true, false}) {
    richtext_page page(forward ? "<p>a|bcd</p>" : "<p>abc|d</p>");
    select_marks(page);
    strings events;
    for (int i = 0; i < 2; ++i) {
      html::bookmark at = page.ed->delete_character(page.view, page.ed->selection_ctx::caret(), forward);
      ASSERT_TRUE(at.is_live()) << forward << i;
      for (const std::string& e : page.take_events()) events.push_back(e);
    }
    page.lay();
    EXPECT_EQ(page.bytes(), forward ? "<p>ad</p>" : "<p>ad</p>");
    EXPECT_EQ(caret_of(page), "a|d");
    EXPECT_EQ(page.ed->stack_size(), 1u);
    EXPECT_EQ(events, (strings{"modified 1", "changed 2", "changed 6"}));
    ASSERT_TRUE(page.ed->undo(page.view));
    EXPECT_EQ(page.bytes(), "<p>abcd</p>");
  }
}

TEST(rich_typing, refused_and_empty_deletions_leave_no_step) {
  {
    richtext_page page("<table><tr><td>a|b</td><td>c|d</td></tr></table>");
    const std::string input = page.bytes();
    const uint64_t beeps = html::warning_beep_count();
    html::bookmark at = page.ed->delete_range(page.view, page.marks[0], page.marks[1], true);
    EXPECT_FALSE(at.valid());
    EXPECT_EQ(html::warning_beep_count(), beeps + 1);
    EXPECT_EQ(page.bytes(), input);
    EXPECT_EQ(page.ed->stack_size(), 0u);
  }
  {
    richtext_page page("<table><tr><td>a|b</td><td>c|d</td></tr></table>");
    select_marks(page);
    const std::string input = page.bytes();
    const uint64_t beeps = html::warning_beep_count();
    EXPECT_FALSE(page.ed->insert_text(page.view, page.marks[0], page.marks[1], u"x"));  // nor typed over
    EXPECT_EQ(html::warning_beep_count(), beeps + 1);
    EXPECT_EQ(page.bytes(), input);
    EXPECT_EQ(page.ed->stack_size(), 0u);
  }
  {
    richtext_page page("<p>ab|</p>");
    html::bookmark at = page.ed->delete_character(page.view, page.marks[0], true);
    EXPECT_FALSE(at.valid());
    EXPECT_EQ(page.bytes(), "<p>ab</p>");
    EXPECT_EQ(page.ed->stack_size(), 0u);
  }
  {
    richtext_page page("<p>|ab</p>");
    EXPECT_FALSE(page.ed->delete_character(page.view, page.marks[0], false).valid());
    EXPECT_EQ(page.ed->stack_size(), 0u);
  }
  {
    richtext_page page("<p>a|b</p>");
    select_marks(page);
    EXPECT_FALSE(page.ed->delete_selection(page.view));  // collapsed
  }
}

TEST(rich_typing, unusable_ends_change_nothing) {
  richtext_page page("<p>a</p>");
  EXPECT_FALSE(page.ed->insert_text(page.view, html::bookmark(), html::bookmark(), u"x"));
  tool::handle<html::node> loose(new html::text(u"zz"));
  EXPECT_FALSE(page.ed->insert_text(page.view, html::bookmark(loose, 0, false), html::bookmark(loose, 0, false), u"x"));
  EXPECT_EQ(page.bytes(), "<p>a</p>");
  EXPECT_EQ(page.ed->stack_size(), 0u);
}

// Typing with the caret on a row, between cells: a row of empty copies of the row's cells (their
// attributes but "rowspan"); a cell of an earlier row spanning across grows instead.
TEST(rich_typing, typing_on_a_row_inserts_a_row) {
  const struct {
    const char* name;
    const char* table;
    int row;
    bool at_end;
    const char* after;
  } rows[] = {
      {"after the row", "<tr><td class=k>a</td><td colspan=2>b</td></tr>", 0, true,
       "<tr><td class=\"k\">a</td><td colspan=\"2\">b</td></tr><tr><td class=\"k\"></td><td colspan=\"2\"></td></tr>"},
      {"before the row", "<tr><td>a</td></tr><tr><td>b</td></tr>", 1, false,
       "<tr><td>a</td></tr><tr><td></td></tr><tr><td>b</td></tr>"},
      {"a rowspan across grows", "<tr><td rowspan=2>a</td><td>b</td></tr><tr><td>c</td></tr>", 0, true,
       "<tr><td rowspan=\"3\">a</td><td>b</td></tr><tr><td></td></tr><tr><td>c</td></tr>"},
      {"a rowspan of 0 spans no row and stays", "<tr><td rowspan=0>a</td><td>b</td></tr><tr><td>c</td><td>d</td></tr>", 1, false,
       "<tr><td rowspan=\"0\">a</td><td>b</td></tr><tr><td></td><td></td></tr><tr><td>c</td><td>d</td></tr>"},
      {"a rowspan past 20000 grows to 20001", "<tr><td rowspan=30000>a</td><td>b</td></tr><tr><td>c</td></tr>", 0, true,
       "<tr><td rowspan=\"20001\">a</td><td>b</td></tr><tr><td></td></tr><tr><td>c</td></tr>"},
  };
  for (const auto& r : rows) {
    richtext_page page(std::string("<table><tbody>") + r.table + "</tbody></table>");
    const std::string input = page.bytes();
    html::element* tr = page.find(tag::t_tr, r.row);
    ASSERT_NE(tr, nullptr) << r.name;
    html::bookmark at = r.at_end ? tr->end_position() : tr->start_position();
    ASSERT_TRUE(page.ed->insert_text(page.view, at, at, u"x")) << r.name;
    page.lay();
    EXPECT_EQ(page.bytes(), std::string("<table><tbody>") + r.after + "</tbody></table>") << r.name;
    ASSERT_EQ(page.ed->stack_size(), 1u) << r.name;
    EXPECT_EQ(editor_test::narrow(page.ed->top_action()->name.view()), "insert row");
    ASSERT_TRUE(page.ed->undo(page.view));
    page.lay();
    EXPECT_EQ(page.bytes(), input) << r.name;
  }
}

// An editor whose second insertion into a text fails a check, as a broken tree would.
class failing_editor : public richtext_ctl {
 public:
  void on_inserted(html::node* n, int index, int count) override {
    richtext_ctl::on_inserted(n, index, count);
    if (n->is_text() && ++texts_typed == 2) throw std::logic_error("injected");
  }
  int texts_typed = 0;
};

TEST(rich_typing, a_failure_midway_leaves_the_document_and_the_stack) {
  richtext_page page("<p>ab|cd</p>");
  page.root()->detach_behavior(page.view, page.ed);
  tool::handle<failing_editor> ed(new failing_editor());
  page.ed = ed;
  page.root()->attach_behavior(page.view, page.ed);
  page.lay();
  const std::string input = page.bytes();
  select_marks(page);
  const html::bookmark caret = page.ed->selection_ctx::caret();
  page.take_events();
  EXPECT_FALSE(page.ed->insert_text(page.view, caret, caret, u"x\ny"));
  page.lay();
  EXPECT_EQ(ed->texts_typed, 2);
  EXPECT_EQ(page.bytes(), input);
  EXPECT_EQ(page.ed->stack_size(), 0u);
  EXPECT_TRUE(page.ed->selection_ctx::caret() == caret);
  for (const std::string& e : page.take_events()) EXPECT_EQ(e.rfind("changed", 0), std::string::npos) << e;
}

TEST(rich_typing, an_open_script_transaction_records_and_nothing_is_pushed) {
  richtext_page page("<p>a|b</p>");
  select_marks(page);
  page.ed->open_transaction = new range_action(*page.ed, u"script");
  type(page, u"x");
  html::bookmark end = page.ed->selection_ctx::caret();
  page.ed->delete_character(page.view, end, true);
  EXPECT_EQ(page.ed->stack_size(), 0u);
  EXPECT_GE(page.ed->open_transaction->atomic_count(), 2u);
  tool::handle<action> t = page.ed->open_transaction;
  page.ed->open_transaction = nullptr;
  page.lay();
  EXPECT_EQ(page.bytes(), "<p>ax</p>");
  page.ed->push_action(page.view, t);
  ASSERT_TRUE(page.ed->undo(page.view));
  EXPECT_EQ(page.bytes(), "<p>ab</p>");
}

TEST(rich_typing, lines_and_code_points) {
  const struct {
    const char16_t* text;
    int lines;
  } rows[] = {{u"", 1}, {u"a", 1}, {u"a\n", 1}, {u"a\r\nb", 2}, {u"a\rb\nc", 3}, {u"\n\n", 2}, {u"a\n\nb", 3}};
  for (const auto& r : rows) EXPECT_EQ(int(split_lines(tool::wchars(r.text)).size()), r.lines) << editor_test::narrow(r.text);
  EXPECT_EQ(count_code_points(u"a\U0001F600b"), 3);
  EXPECT_EQ(count_code_points(u"\xDC00\xD800"), 2);
}

}  // namespace
