// The list, PRE, indentation, block and table commands by name, queried and executed on an
// editable and on a read-only editor: the stored state, the handled answer, and whether the
// execution changed the bytes (and how, where a row picks between two operations).
#include <gtest/gtest.h>

#include <string>

#include "html/behaviors/richtext_ctl.h"
#include "html/dom/state_bits.h"
#include "html/dom/tags.h"
#include "html/view/event_classes.h"
#include "tests/html/behaviors/richtext_page.h"

namespace {

using richtext_test::richtext_page;

struct answer {
  bool handled;
  tool::value result;
};

answer send(richtext_page& p, const std::u16string& name, uint32_t code) {
  html::event_command evt(p.root(), p.view->current_document());
  evt.code_word = code;
  evt.command_name = tool::wstring(tool::wchars(name.data(), name.size()));
  answer out;
  out.handled = p.ed->on_command(p.view, p.root(), evt);
  out.result = evt.result();
  return out;
}

constexpr int untouched = -1;

struct row_case {
  const char* content;  // one '|' mark: the caret; two: the anchor, then the caret
  const char16_t* name;
  bool read_only;
  int state;            // the stored state, or untouched
  bool query_handled;
  bool exec_handled;
  const char* after;    // the bytes after the execution
};

const row_case row_cases[] = {
    // Lists: on when an item of the kind is selected; an unknown kind is false both ways.
    {"<p>|a</p>", u"format:toggle-list:ul", false, 0, true, true, "<ul><li>a</li></ul>"},
    {"<ul><li>|a</li></ul>", u"format:toggle-list:ul", false, 1, true, true, "<p>a</p>"},
    {"<ul><li>|a</li></ul>", u"format:toggle-list:ol", false, 0, true, true, "<ol><li>a</li></ol>"},
    {"<p>|a</p>", u"format:toggle-list:xyz", false, untouched, false, false, "<p>a</p>"},
    {"<p>|a</p>", u"format:toggle-list:ul", true, 0, true, false, "<p>a</p>"},
    // PRE: on inside one, disabled (2) read-only, both at once 3.
    {"<p>|a</p><p>b|</p>", u"format:toggle-pre", false, 0, true, true, "<pre>a\nb</pre>"},
    {"<pre>|a\nb</pre>", u"format:toggle-pre", false, 1, true, true, "<p>a</p><p>b</p>"},
    {"<pre>|a</pre>", u"format:toggle-pre", true, 3, true, false, "<pre>a</pre>"},
    // Indentation: indent unhandled read-only, unindent handled.
    {"<ul><li>a</li><li>|b</li></ul>", u"format:indent", false, 0, true, true,
     "<ul><li>a<ul><li>b</li></ul></li></ul>"},
    {"<ul><li>a</li><li>|b</li></ul>", u"format:indent", true, 0, false, false,
     "<ul><li>a</li><li>b</li></ul>"},
    {"<p>|a</p>", u"format:indent", false, 2, true, true, "<blockquote>a</blockquote>"},
    {"<blockquote><p>|a</p></blockquote>", u"format:unindent", true, 0, true, false,
     "<blockquote><p>a</p></blockquote>"},
    {"<blockquote><p>|a</p></blockquote>", u"format:unindent", false, 0, true, true, "<p>a</p>"},
    // Block tags: an unknown tag is registered; tag 0 is false both ways.
    {"<p>|a</p>", u"format:morph-block:h2", false, 0, true, true, "<h2>a</h2>"},
    {"<h2>|a</h2>", u"format:morph-block:h2", false, 2, true, true, "<h2>a</h2>"},
    {"<p>|a</p>", u"format:morph-block:h7", false, 0, true, true, "<h7>a</h7>"},
    {"<p>|a</p>", u"format:morph-block:", false, untouched, false, false, "<p>a</p>"},
    {"<p>|a</p>", u"format:toggle-block:blockquote", false, 0, true, true, "<blockquote>a</blockquote>"},
    {"<blockquote><p>|a</p></blockquote>", u"format:toggle-block:blockquote", false, 1, true, true,
     "<p></p><p>a</p>"},
    {"<table><tr><td>|a</td></tr></table><p>b|</p>", u"format:toggle-block:blockquote", false, 2, true, false,
     "<table><tr><td>a</td></tr></table><p>b</p>"},
    // Tables: disabled without a target or read-only, never the base.
    {"<table><tr><td>|a</td><td>b|</td></tr></table>", u"edit:merge-table-cells", false, 0, true, true,
     "<table><tr><td colspan=\"2\" rowspan=\"1\">ab</td></tr></table>"},
    {"<table><tr><td>|a</td><td>b</td></tr></table>", u"edit:merge-table-cells", false, 2, true, false,
     "<table><tr><td>a</td><td>b</td></tr></table>"},
    {"<table><tr><td>|a</td></tr><tr><td>b</td></tr></table>", u"edit:delete-table-rows", false, 0, true, true,
     "<table><tr><td>b</td></tr></table>"},
    {"<table><tr><td>|a</td></tr><tr><td>b</td></tr></table>", u"edit:delete-table-rows", true, 2, true, false,
     "<table><tr><td>a</td></tr><tr><td>b</td></tr></table>"},
    {"<p>|x</p>", u"edit:delete-table-columns", false, 2, true, false, "<p>x</p>"},
    {"<table><tr><td>|a</td><td>b</td></tr></table>", u"edit:delete-table-columns", false, 0, true, true,
     "<table><tr><td>b</td></tr></table>"},
    {"<table><tr><td>|a</td></tr></table>", u"edit:insert-table-row:after", false, 0, true, true,
     "<table><tr><td>a</td></tr><tr><td></td></tr></table>"},
    {"<table><tr><td>|a</td></tr></table>", u"edit:insert-table-row:before", false, 0, true, true,
     "<table><tr><td></td></tr><tr><td>a</td></tr></table>"},
    {"<table><tr><td>|a</td></tr></table>", u"edit:insert-table-row:", false, 0, true, true,
     "<table><tr><td></td></tr><tr><td>a</td></tr></table>"},
    {"<table><tr><td>|a</td></tr></table>", u"edit:insert-table-row:x", false, 0, true, true,
     "<table><tr><td></td></tr><tr><td>a</td></tr></table>"},
    {"<table><tr><td>|a</td></tr></table>", u"edit:insert-table-column:after", false, 0, true, true,
     "<table><tr><td>a</td><td></td></tr></table>"},
    {"<table><tr><td colspan=\"2\">|a</td></tr><tr><td>b</td><td>c</td></tr></table>", u"edit:split-table-cells",
     false, 0, true, true, "<table><tr><td>a</td><td></td></tr><tr><td>b</td><td>c</td></tr></table>"},
    {"<table><tr><td>|a</td></tr></table>", u"edit:split-table-cells", false, 2, true, false,
     "<table><tr><td>a</td></tr></table>"},
};

TEST(rich_block_rows, queried_and_executed) {
  for (const row_case& c : row_cases) {
    SCOPED_TRACE(std::string(c.content) + " " + editor_test::narrow(tool::wchars(c.name)) +
                 (c.read_only ? " read-only" : ""));
    richtext_page page(c.content);
    if (page.marks.size() == 2)
      page.ed->set_selection(page.view, page.marks[1], page.marks[0]);
    else
      page.ed->set_selection(page.view, page.marks[0], html::bookmark());
    if (c.read_only) page.root()->state |= html::state_readonly;
    const answer q = send(page, c.name, html::COMMAND_QUERY);
    EXPECT_EQ(q.handled, c.query_handled);
    if (c.state == untouched)
      EXPECT_TRUE(q.result.is_undefined());
    else
      EXPECT_EQ(q.result.get_int(), c.state);
    const answer x = send(page, c.name, html::COMMAND_EXEC);
    EXPECT_EQ(x.handled, c.exec_handled);
    EXPECT_EQ(page.bytes(), c.after);
  }
}

TEST(rich_block_rows, a_failure_inside_a_script_transaction_reaches_its_script) {
  richtext_page page("<table><tr><td>a</td><td>b</td></tr><tr><td>|c</td></tr></table>");
  page.ed->set_selection(page.view, page.marks[0], html::bookmark());
  page.ed->open_transaction = new html::behavior::range_action(*page.ed, u"script");
  EXPECT_THROW(send(page, u"edit:insert-table-row:after", html::COMMAND_EXEC), std::exception);
  page.ed->open_transaction = nullptr;
  page.ed->set_selection(page.view, page.marks[0], html::bookmark());
  // Without one the step is refused whole.
  EXPECT_FALSE(send(page, u"edit:insert-table-row:after", html::COMMAND_EXEC).handled);
  EXPECT_EQ(page.ed->stack_size(), 0u);
}

}  // namespace
