// The inline span commands: at a collapsed caret the pending lists and their notice; over a
// selection a table of commands (a document with its selection, the command, the bytes, the
// selection and the step's name after; undo gives back the input bytes, redo the bytes after).
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "html/behaviors/richtext_ctl.h"
#include "html/dom/attribute_names.h"
#include "html/dom/tags.h"
#include "tests/html/behaviors/richtext_page.h"

namespace {

using namespace html::behavior;
using richtext_test::richtext_page;
using richtext_test::where;
namespace tag = html::tag;

const html::attribute_list no_attrs;

// Counts the editor's UI_STATE_CHANGED notices.
class state_log : public html::ctl {
 public:
  bool on_behavior_event(html::view*, html::element*, html::event_behavior& evt) override {
    if (!evt.is_sinking() && evt.code() == html::UI_STATE_CHANGED) ++count;
    return false;
  }
  int count = 0;
};

TEST(span_commands, a_collapsed_caret_keeps_pending_spans) {
  richtext_page page("<p>ab|c</p>");
  tool::handle<state_log> states(new state_log());
  states->subscriptions = html::HANDLE_BEHAVIOR_EVENT;
  page.view->attach_window_handler(states);
  auto& ed = *page.ed;
  ed.set_selection(page.view, page.marks[0], html::bookmark());
  page.take_events();
  states->count = 0;
  const int bold[] = {tag::t_b, tag::t_strong};

  EXPECT_TRUE(ed.apply_span(page.view, tag::t_b, no_attrs));
  EXPECT_EQ(ed.pending_spans.apply_tags.size(), 1u);
  EXPECT_FALSE(ed.apply_span(page.view, tag::t_b, no_attrs));  // already pending
  page.take_events();
  EXPECT_EQ(states->count, 1);
  EXPECT_EQ(page.bytes(), "<p>abc</p>");
  EXPECT_EQ(ed.stack_size(), 0u);

  // Removing bold cancels the pending bold; asked again it waits as a removal, which bold cancels.
  EXPECT_TRUE(ed.remove_spans(page.view, tag_slice(bold, 2), no_attrs));
  EXPECT_TRUE(ed.pending_spans.is_empty());
  EXPECT_TRUE(ed.remove_spans(page.view, tag_slice(bold, 2), no_attrs));
  EXPECT_EQ(ed.pending_spans.remove_lists.size(), 1u);
  EXPECT_FALSE(ed.remove_spans(page.view, tag_slice(bold + 1, 1), no_attrs));  // held by that list
  EXPECT_TRUE(ed.apply_span(page.view, tag::t_strong, no_attrs));
  EXPECT_TRUE(ed.pending_spans.is_empty());

  // Moving the caret drops what waits.
  EXPECT_TRUE(ed.apply_span(page.view, tag::t_i, no_attrs));
  ed.set_selection(page.view, html::bookmark(page.text(), 0, false), html::bookmark());
  EXPECT_TRUE(ed.pending_spans.is_empty());
}

struct span_case {
  const char* name;
  const char* content;  // two '|' marks: anchor, then caret
  std::function<bool(richtext_page&)> command;
  const char* after;
  const char* caret;
  const char* anchor;
  const char16_t* step;
};

bool bold(richtext_page& p) { return p.ed->apply_span(p.view, tag::t_b, no_attrs); }
bool unbold(richtext_page& p) {
  static const int tags[] = {tag::t_b, tag::t_strong};
  return p.ed->remove_spans(p.view, tag_slice(tags, 2), no_attrs);
}

bool toggle_bold(richtext_page& p) {
  static const int tags[] = {tag::t_b, tag::t_strong};
  return p.ed->toggle_span(p.view, tag_slice(tags, 2), no_attrs);
}

TEST(span_commands, toggling_at_a_collapsed_caret_inside_a_span) {
  richtext_page page("<p><strong>a|b</strong></p>");
  auto& ed = *page.ed;
  ed.set_selection(page.view, page.marks[0], html::bookmark());
  EXPECT_TRUE(toggle_bold(page));  // the span around the caret: its tags wait as a removal
  ASSERT_EQ(ed.pending_spans.remove_lists.size(), 1u);
  EXPECT_EQ(ed.pending_spans.remove_lists[0].size(), 2u);
  EXPECT_TRUE(toggle_bold(page));  // cancels the removal
  EXPECT_TRUE(ed.pending_spans.is_empty());
  EXPECT_EQ(page.bytes(), "<p><strong>ab</strong></p>");
  EXPECT_EQ(ed.stack_size(), 0u);
}

const span_case span_cases[] = {
    {"bold inside a paragraph", "<p>a|bc|d</p>", bold, "<p>a<b>bc</b>d</p>", "b@0", "b@0+", u"apply <b> span"},
    {"bold from the end backwards", "<p>a|bc|d</p>",
     [](richtext_page& p) {
       p.ed->set_selection(p.view, p.marks[0], p.marks[1]);
       return bold(p);
     },
     "<p>a<b>bc</b>d</p>", "b@0", "b@0+", u"apply <b> span"},
    {"bold across two paragraphs leaves the third", "<p>a|b</p><p>c|d</p><p>e</p>", bold,
     "<p>a<b>b</b></p><p><b>c</b>d</p><p>e</p>", "b@0", "b@0+", u"apply <b> span"},
    {"bold with attributes", "<p>a|b|</p>",
     [](richtext_page& p) {
       html::attribute_list attrs;
       attrs.set(html::attribute_names::a_title, tool::wstring(u"x"));
       return p.ed->apply_span(p.view, tag::t_span, attrs);
     },
     "<p>a<span title=\"x\">b</span></p>", "span@0", "span@0+", u"apply <span> span"},
    {"remove-bold inside a B splits it", "<p><b>a|bc|d</b></p>", unbold, "<p><b>a</b>bc<b>d</b></p>", "p@1", "p@2", u"remove <b> spans"},
    {"remove-bold across paragraphs", "<p><strong>a|b</strong></p><p><b>c|d</b></p>", unbold,
     "<p><strong>a</strong>b</p><p>c<b>d</b></p>", "p@1", "p@1", u"remove <b> spans"},
    {"toggle over plain text applies the first tag", "<p>a|bc|d</p>", toggle_bold, "<p>a<b>bc</b>d</p>", "b@0",
     "b@0+", u"apply <b> span"},
    {"toggle inside a STRONG removes it", "<p><strong>a|bc|d</strong></p>", toggle_bold,
     "<p><strong>a</strong>bc<strong>d</strong></p>", "p@1", "p@2", u"remove <b> spans"},
    {"pull takes a span out and selects its content", "<p>a<i>b<u>c</u></i>d</p>",
     [](richtext_page& p) { return p.ed->pull_element(p.view, p.find(tag::t_i)); }, "<p>ab<u>c</u>d</p>", "'b'@0",
     "u@0+", u"pull <i> element"},
};

TEST(span_commands, over_a_selection) {
  for (const span_case& c : span_cases) {
    SCOPED_TRACE(c.name);
    richtext_page page(c.content);
    const std::string before = page.bytes();
    if (page.marks.size() == 2) page.ed->set_selection(page.view, page.marks[1], page.marks[0]);
    ASSERT_TRUE(c.command(page));
    EXPECT_EQ(page.bytes(), c.after);
    EXPECT_EQ(where(page.ed->selection_ctx::caret()), c.caret);
    EXPECT_EQ(where(page.ed->selection_ctx::anchor()), c.anchor);
    ASSERT_EQ(page.ed->stack_size(), 1u);
    EXPECT_EQ(page.ed->top_action()->name.view(), tool::wchars(c.step));
    ASSERT_TRUE(page.ed->undo(page.view));
    EXPECT_EQ(page.bytes(), before);
    ASSERT_TRUE(page.ed->redo(page.view));
    EXPECT_EQ(page.bytes(), c.after);
  }
}

TEST(span_commands, bold_over_two_by_two_cells_wraps_each_cell) {
  richtext_page page("<table><tr><td>a|</td><td>b</td><td>x</td></tr><tr><td>c</td><td>|d</td><td>y</td></tr></table>");
  const std::string before = page.bytes();
  page.ed->set_selection(page.view, page.marks[1], page.marks[0]);
  ASSERT_TRUE(bold(page));
  EXPECT_EQ(page.bytes(),
            "<table><tr><td><b>a</b></td><td><b>b</b></td><td>x</td></tr><tr><td><b>c</b></td><td><b>d</b></td><td>y</td>"
            "</tr></table>");
  // From the first cell's wrapper to the last one's.
  EXPECT_EQ(page.ed->selection_ctx::caret().node.ptr(), page.find(tag::t_b, 0));
  EXPECT_EQ(page.ed->selection_ctx::anchor().node.ptr(), page.find(tag::t_b, 3));
  ASSERT_TRUE(page.ed->undo(page.view));
  EXPECT_EQ(page.bytes(), before);
}

TEST(span_commands, a_range_outside_text_blocks_changes_nothing) {
  richtext_page page("<p>a|b</p><table><tr><td>c</td></tr></table>");
  const html::bookmark anchor = page.marks[0];
  const html::bookmark caret(page.find(tag::t_table), 0, false);
  page.ed->set_selection(page.view, caret, anchor);
  EXPECT_FALSE(bold(page));
  EXPECT_EQ(page.bytes(), "<p>ab</p><table><tr><td>c</td></tr></table>");
  EXPECT_EQ(page.ed->stack_size(), 0u);
  EXPECT_EQ(page.ed->selection_ctx::anchor(), anchor);
  EXPECT_EQ(page.ed->selection_ctx::caret(), caret);
}

}  // namespace

namespace {

struct command_answer {
  bool handled;
  bool matched;
  tool::value result;
};

command_answer send(richtext_page& p, const char16_t* name, uint32_t code, const tool::value& data = tool::value()) {
  html::event_command evt(p.root(), p.view->current_document());
  evt.code_word = code;
  evt.command_name = tool::wstring(name);
  evt.set_data(data);
  command_answer out;
  out.handled = p.ed->on_format_command(p.view, p.root(), evt, out.matched);
  out.result = evt.result();
  return out;
}

TEST(span_commands, by_name) {
  {
    richtext_page page("<p>a|bc|d</p>");
    page.ed->set_selection(page.view, page.marks[1], page.marks[0]);
    EXPECT_EQ(send(page, u"format:toggle-span:b|strong", html::COMMAND_QUERY).result.get_int(), 0);
    EXPECT_TRUE(send(page, u"format:toggle-span:b|strong", html::COMMAND_EXEC).handled);
    EXPECT_EQ(page.bytes(), "<p>a<b>bc</b>d</p>");
    EXPECT_EQ(send(page, u"format:toggle-span:b|strong", html::COMMAND_QUERY).result.get_int(), 1);
    EXPECT_EQ(send(page, u"format:remove-span:*", html::COMMAND_QUERY).result.get_int(), 0);
    EXPECT_TRUE(send(page, u"format:remove-span:*", html::COMMAND_EXEC).handled);
    EXPECT_EQ(page.bytes(), "<p>abcd</p>");
    EXPECT_FALSE(send(page, u"format:no-such-command", html::COMMAND_EXEC).matched);
  }
  {
    // A span of the tag is replaced, not nested: two steps.
    richtext_page page("<p><span title=\"y\">a|bc|d</span></p>");
    page.ed->set_selection(page.view, page.marks[1], page.marks[0]);
    tool::value title;
    title.set_item(tool::value(u"title"), tool::value(u"x"));
    EXPECT_TRUE(send(page, u"format:apply-span:span", html::COMMAND_EXEC, title).handled);
    EXPECT_EQ(page.bytes(), "<p><span title=\"y\">a</span><span title=\"x\">bc</span><span title=\"y\">d</span></p>");
    EXPECT_EQ(page.ed->stack_size(), 2u);
  }
  {
    richtext_page page("<p>a<i>b|c</i>d</p>");
    page.ed->set_selection(page.view, page.marks[0], html::bookmark());
    EXPECT_EQ(send(page, u"format:remove-span:*", html::COMMAND_QUERY).result.get_int(), 2);  // collapsed
    EXPECT_EQ(send(page, u"format:pull-element:b", html::COMMAND_QUERY).result.get_int(), 2);
    EXPECT_EQ(send(page, u"format:pull-element:i", html::COMMAND_QUERY).result.get_int(), 0);
    EXPECT_TRUE(send(page, u"format:pull-element:i", html::COMMAND_EXEC).handled);
    EXPECT_EQ(page.bytes(), "<p>abcd</p>");
    page.ed->set_selection(page.view, html::bookmark(page.text(), 1, false), html::bookmark());
    EXPECT_TRUE(send(page, u"edit:insert-html", html::COMMAND_EXEC, tool::value(u"<u>x</u>")).handled);
    EXPECT_EQ(page.bytes(), "<p>a<u>x</u>bcd</p>");
  }
}

}  // namespace
