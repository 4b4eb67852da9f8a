// The rich-text command table by name, queried as the script's queryCommand asks (the result
// only when handled) and executed as execCommand sends: results and handled answers per row on
// an editable and a read-only editor, the rows' effects, the plain-text editor's stop, the
// caret stepping of "navigate:", and the shortcut keys as the commands they send.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "html/behaviors/richtext_ctl.h"
#include "html/dom/invariant_error.h"
#include "html/dom/state_bits.h"
#include "html/dom/serializer.h"
#include "html/dom/tags.h"
#include "html/view/clipboard_data.h"
#include "html/view/event_dispatcher.h"
#include "mswin/clipboard.h"
#include "html/view/event.h"
#include "html/view/event_classes.h"
#include "html/view/view.h"
#include "mswin/desktop_services.h"
#include "tests/html/behaviors/richtext_page.h"

namespace {

using namespace html::behavior;
using richtext_test::richtext_page;
using richtext_test::strings;
namespace tag = html::tag;

// The query as a script asks it: "undefined" when not handled, else the stored state (which may
// itself be undefined).
std::string query(richtext_page& p, const char16_t* name, const tool::value& data = tool::value()) {
  tool::value result;
  if (!p.view->query_command(p.view->current_document(), p.root(), tool::wchars(name), data, result))
    return "undefined";
  return result.is_undefined() ? "none" : std::to_string(result.get_int());
}

// The execution as a script sends it.
bool exec(richtext_page& p, const char16_t* name, const tool::value& data = tool::value()) {
  html::event_command evt(p.root(), p.root());
  evt.command_name = tool::wstring(name);
  evt.set_data(data);
  const bool done = html::event_dispatcher(p.view).send_command_event(p.root(), evt);
  p.lay();
  return done;
}

void select_marks(richtext_page& p) {
  if (!p.marks.empty()) p.ed->set_selection(p.view, p.marks.size() > 1 ? p.marks[1] : p.marks[0], p.marks[0]);
}

struct row_case {
  const char16_t* name;
  const char* content;  // marks: anchor, then caret
  const char* editable_query;
  const char* readonly_query;
};

const row_case row_cases[] = {
    {u"edit:copy", "<p>a|b|c</p>", "0", "0"},
    {u"edit:copy", "<p>a|bc</p>", "2", "2"},
    {u"edit:cut", "<p>a|b|c</p>", "0", "2"},
    {u"edit:undo", "<p>a|bc</p>", "2", "undefined"},
    {u"edit:redo", "<p>a|bc</p>", "2", "undefined"},
    {u"edit:delete-word-prev", "<p>a|bc</p>", "none", "undefined"},
    {u"edit:delete-line-start", "<p>a|bc</p>", "none", "undefined"},
    {u"edit:delete-prev", "<p>a|bc</p>", "none", "undefined"},
    {u"edit:delete-word-next", "<p>a|bc</p>", "none", "undefined"},
    {u"edit:delete-line-end", "<p>a|bc</p>", "none", "undefined"},
    {u"edit:delete-next", "<p>a|bc</p>", "none", "undefined"},
    {u"edit:insert-break", "<p>a|bc</p>", "none", "undefined"},
    {u"edit:insert-text", "<p>a|bc</p>", "none", "undefined"},
    {u"edit:insert-html", "<p>a|bc</p>", "none", "undefined"},
    {u"edit:insert-soft-break", "<p>a|bc</p>", "none", "undefined"},
    {u"edit:insert-block-break", "<p>a|bc</p>", "none", "undefined"},
    {u"format:toggle-span:b|strong", "<p><strong>a|b</strong></p>", "1", "undefined"},
    {u"format:toggle-span:b|strong", "<p>a|b</p>", "0", "undefined"},
    {u"format:apply-span:b", "<p><b>a|b|</b></p>", "1", "undefined"},
    {u"format:remove-span:*", "<p><i>a|b</i></p>", "2", "undefined"},
    {u"format:remove-span:*", "<p><i>a|b|</i></p>", "0", "undefined"},
    {u"format:pull-element:i", "<p><i>a|b</i></p>", "0", "undefined"},
    {u"format:pull-element:u", "<p><i>a|b</i></p>", "2", "undefined"},
};

class query_rows : public ::testing::TestWithParam<row_case> {};

TEST_P(query_rows, result_and_handled_on_editable_and_readonly_editors) {
  const row_case& c = GetParam();
  mswin::install_desktop_services();
  {
    richtext_page page(c.content);
    select_marks(page);
    EXPECT_EQ(query(page, c.name), c.editable_query) << editor_test::narrow(tool::wchars(c.name));
  }
  {
    richtext_page page(c.content);
    page.root()->state |= html::state_readonly;
    select_marks(page);
    EXPECT_EQ(query(page, c.name), c.readonly_query) << editor_test::narrow(tool::wchars(c.name));
  }
}

INSTANTIATE_TEST_SUITE_P(rows, query_rows, ::testing::ValuesIn(row_cases),
                         [](const ::testing::TestParamInfo<row_case>& i) { return "case_" + std::to_string(i.index); });

struct exec_case {
  const char16_t* name;
  const char* content;
  tool::value data;
  const char* after;  // editable
  bool readonly_done;  // what a read-only editor answers; its bytes never change
};

const exec_case exec_cases[] = {
    {u"edit:insert-break", "<p>ab|cd</p>", tool::value(), "<p>ab</p>&#13;\n\t<p>cd</p>", false},
    {u"edit:insert-soft-break", "<p>ab|cd</p>", tool::value(), "<p>ab<br/>cd</p>", false},
    {u"edit:insert-block-break", "<ul><li>ab|cd</li></ul>", tool::value(), "<ul><li>ab<p>cd</p></li></ul>", false},
    {u"edit:insert-text", "<p>a|b</p>", tool::value(u"xy"), "<p>axyb</p>", false},
    {u"edit:insert-html", "<p>a|b</p>", tool::value(u"<i>x</i>"), "<p>a<i>x</i>b</p>", false},
    {u"edit:delete-prev", "<p>ab|c</p>", tool::value(), "<p>ac</p>", false},
    {u"edit:delete-next", "<p>a|bc</p>", tool::value(), "<p>ac</p>", false},
    {u"edit:delete-word-prev", "<p>ab cd|</p>", tool::value(), "<p>ab~</p>", false},
    {u"edit:delete-line-end", "<p>ab|cd</p>", tool::value(), "<p>ab</p>", false},
    {u"format:toggle-span:b|strong", "<p>a|bc|d</p>", tool::value(), "<p>a<b>bc</b>d</p>", false},
    {u"format:toggle-span:b|strong", "<p>a<strong>|bc|</strong>d</p>", tool::value(), "<p>abcd</p>", false},
    {u"format:remove-span:*", "<p>|<i>a<a href=\"x\">b</a></i><u>c</u>|</p>", tool::value(), "<p>a<a href=\"x\">b</a>c</p>",
     false},
    {u"format:pull-element:i", "<p><i>a|b</i></p>", tool::value(), "<p>ab</p>", false},
};

class exec_rows : public ::testing::TestWithParam<exec_case> {};

TEST_P(exec_rows, bytes_after_and_undo_to_the_input) {
  const exec_case& c = GetParam();
  {
    richtext_page page(c.content);
    select_marks(page);
    const std::string input = page.bytes();
    EXPECT_TRUE(exec(page, c.name, c.data));
    EXPECT_EQ(page.bytes(), c.after);
    ASSERT_EQ(page.ed->stack_size(), 1u);
    ASSERT_TRUE(page.ed->undo(page.view));
    EXPECT_EQ(page.bytes(), input);
    ASSERT_TRUE(page.ed->redo(page.view));
    EXPECT_EQ(page.bytes(), c.after);
  }
  {
    richtext_page page(c.content);
    page.root()->state |= html::state_readonly;
    select_marks(page);
    const std::string input = page.bytes();
    EXPECT_EQ(exec(page, c.name, c.data), c.readonly_done);
    EXPECT_EQ(page.bytes(), input);
    EXPECT_EQ(page.ed->stack_size(), 0u);
  }
}

INSTANTIATE_TEST_SUITE_P(rows, exec_rows, ::testing::ValuesIn(exec_cases),
                         [](const ::testing::TestParamInfo<exec_case>& i) { return "case_" + std::to_string(i.index); });

TEST(rich_commands, toggle_span_state_follows_the_pending_removal) {
  richtext_page page("<p><strong>a|b</strong></p>");
  select_marks(page);
  EXPECT_EQ(query(page, u"format:toggle-span:b|strong"), "1");
  EXPECT_TRUE(exec(page, u"format:toggle-span:b|strong"));
  EXPECT_EQ(query(page, u"format:toggle-span:b|strong"), "0");
  EXPECT_EQ(page.ed->stack_size(), 0u);
  // Again: the pending removal is cancelled, so the state is on once more.
  EXPECT_TRUE(exec(page, u"format:toggle-span:b|strong"));
  EXPECT_EQ(query(page, u"format:toggle-span:b|strong"), "1");
  EXPECT_TRUE(page.ed->pending_spans.is_empty());
  // A list that names no tag queues nothing.
  EXPECT_FALSE(exec(page, u"format:toggle-span:"));
  EXPECT_FALSE(exec(page, u"format:toggle-span:|"));
  EXPECT_TRUE(page.ed->pending_spans.is_empty());
}

TEST(rich_commands, paste_rows_test_the_clipboard_again) {
  mswin::install_desktop_services();
  html::clipboard::set_text(u"xy");
  richtext_page page("<p>a|b</p>");
  select_marks(page);
  EXPECT_EQ(query(page, u"edit:paste-text"), "0");
  EXPECT_TRUE(exec(page, u"edit:paste-text"));
  EXPECT_EQ(page.bytes(), "<p>axyb</p>");
  // Read-only: nothing can be pasted, and executing asks again instead of pasting.
  page.root()->state |= html::state_readonly;
  EXPECT_EQ(query(page, u"edit:paste"), "2");
  EXPECT_FALSE(exec(page, u"edit:paste"));
  EXPECT_FALSE(exec(page, u"edit:paste-text"));
  EXPECT_EQ(page.bytes(), "<p>axyb</p>");
}

TEST(rich_commands, dispatch_refusals_and_the_base) {
  richtext_page page("<p>a|b</p>");
  select_marks(page);
  // An unknown name goes to the HTML area, which answers any query with the caret's state.
  EXPECT_EQ(query(page, u"edit:no-such-command"), "0");
  EXPECT_FALSE(exec(page, u"edit:no-such-command"));
  // Codes other than query and execute, and targets outside the editor, are not handled.
  html::event_command other(page.root(), page.root());
  other.command_name = tool::wstring(u"edit:insert-text");
  other.code_word = 7;
  EXPECT_FALSE(page.ed->on_command(page.view, page.root(), other));
  html::event_command outside(page.root()->parent(), page.root()->parent());
  outside.command_name = tool::wstring(u"edit:insert-text");
  outside.set_data(tool::value(u"x"));
  EXPECT_FALSE(page.ed->on_command(page.view, page.root(), outside));
  EXPECT_EQ(page.bytes(), "<p>ab</p>");
  // A command aimed at a node inside the editor is taken.
  html::event_command inside(page.find(tag::t_p), page.find(tag::t_p));
  inside.command_name = tool::wstring(u"edit:insert-text");
  inside.set_data(tool::value(u"x"));
  EXPECT_TRUE(page.ed->on_command(page.view, page.root(), inside));
  EXPECT_EQ(page.bytes(), "<p>axb</p>");
}

// A selection left behind in content taken out of the editor (by a script's DOM call, which the
// editor does not record) is no place to edit: the commands change nothing there and record nothing.
TEST(rich_commands, a_selection_outside_the_editor_is_not_edited) {
  const char16_t* const names[] = {
      u"format:toggle-block:b", u"format:toggle-block:blockquote", u"format:morph-block:h2", u"format:toggle-list:ul",
      u"format:toggle-pre", u"format:indent", u"format:unindent", u"format:toggle-span:b", u"format:apply-span:i",
      u"format:remove-span:*", u"edit:insert-break", u"edit:insert-soft-break", u"edit:insert-block-break",
      u"edit:insert-text", u"edit:insert-html", u"edit:delete-prev", u"edit:delete-next", u"edit:cut"};
  for (const char16_t* name : names) {
    SCOPED_TRACE(tool::string(tool::wstring(name).view()).c_str());
    richtext_page page("<p>a|b|c</p><p>d</p>");
    select_marks(page);
    tool::handle<html::element> gone(page.find(tag::t_p));
    gone->detach(false, page.view);
    page.lay();
    html::ostream_8 out;
    html::serialize(gone, out);
    const std::string before(reinterpret_cast<const char*>(out.data.head()), out.data.size());
    exec(page, name, tool::value(u"<i>x</i>"));
    html::ostream_8 after;
    html::serialize(gone, after);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(after.data.head()), after.data.size()), before);
    EXPECT_EQ(page.bytes(), "<p>d</p>");
    EXPECT_EQ(page.ed->stack_size(), 0u);
  }
}

// A command that gives up after a first change (a wrap of a collapsed range splits the text,
// then finds nothing to wrap) takes the change back: no step and the very nodes it found.
TEST(rich_commands, a_command_that_gives_up_leaves_the_nodes) {
  for (const char16_t* name : {u"format:toggle-block:b", u"format:toggle-block:blockquote"}) {
    SCOPED_TRACE(tool::string(tool::wstring(name).view()).c_str());
    richtext_page page("a|b");
    select_marks(page);
    const std::vector<html::node*> before = page.nodes();
    EXPECT_FALSE(exec(page, name));
    EXPECT_EQ(page.ed->stack_size(), 0u);
    EXPECT_EQ(page.nodes(), before);
    EXPECT_EQ(page.bytes(), "ab");
  }
}

class plain_editor : public richtext_ctl {
 public:
  bool is_plaintext() const override { return true; }
};

TEST(rich_commands, the_plain_text_editor_stops_after_insert_text) {
  richtext_page page("<p>a|b</p>");
  page.root()->detach_behavior(page.view, page.ed);
  page.ed = new plain_editor();
  page.root()->attach_behavior(page.view, page.ed);
  page.ed->set_selection(page.view, html::bookmark(page.text(), 1, false), html::bookmark());
  EXPECT_TRUE(exec(page, u"edit:insert-text", tool::value(u"x")));
  EXPECT_EQ(page.bytes(), "<p>axb</p>");
  EXPECT_FALSE(exec(page, u"edit:insert-html", tool::value(u"<i>y</i>")));
  EXPECT_FALSE(exec(page, u"edit:insert-soft-break"));
  EXPECT_EQ(query(page, u"format:toggle-span:b"), "0");  // the HTML area's answer
  EXPECT_FALSE(exec(page, u"format:toggle-span:b"));
  EXPECT_TRUE(page.ed->pending_spans.is_empty());
  EXPECT_EQ(page.bytes(), "<p>axb</p>");
}

// An editor whose break cannot work out its target, as a table command raises "table_cell".
class failing_editor : public richtext_ctl {
 public:
  bool insert_break(html::view*, html::bookmark, html::bookmark) override { throw html::invariant_error("table_cell"); }
};

TEST(rich_commands, a_failure_leaving_a_command_is_caught_outside_a_script_transaction) {
  richtext_page page("<p>a|b</p>");
  page.root()->detach_behavior(page.view, page.ed);
  page.ed = new failing_editor();
  page.root()->attach_behavior(page.view, page.ed);
  page.ed->set_selection(page.view, html::bookmark(page.text(), 1, false), html::bookmark());
  EXPECT_FALSE(exec(page, u"edit:insert-break"));
  EXPECT_EQ(page.bytes(), "<p>ab</p>");
  EXPECT_EQ(page.ed->stack_size(), 0u);
  // Inside a script transaction the transaction decides: the failure goes on to it.
  page.ed->open_transaction = new action(*page.ed, u"script");
  html::event_command evt(page.root(), page.root());
  evt.command_name = tool::wstring(u"edit:insert-break");
  EXPECT_THROW(page.ed->on_command(page.view, page.root(), evt), html::invariant_error);
  page.ed->open_transaction = nullptr;
}

// ---- Caret stepping

std::string caret_text(richtext_page& p) {
  const html::bookmark c = p.ed->selection_ctx::caret();
  return richtext_test::where(c.normalized());
}

TEST(caret_stepping, navigate_collapses_then_steps) {
  richtext_page page("<p>a|bc|d</p><p>ef</p>");
  select_marks(page);
  const html::bookmark later = page.marks[1];
  EXPECT_TRUE(exec(page, u"navigate:forward"));
  EXPECT_TRUE(page.ed->selection_ctx::caret().same_as(later));
  EXPECT_FALSE(page.ed->has_selection());
  // Extending keeps the anchor and moves one stop.
  EXPECT_TRUE(exec(page, u"navigate:forward", tool::value(true)));
  EXPECT_TRUE(page.ed->selection_ctx::anchor().same_as(later));
  EXPECT_EQ(caret_text(page), "'abcd'@4");
  // From a paragraph's end one step reaches the next paragraph's start.
  EXPECT_TRUE(exec(page, u"navigate:forward"));
  EXPECT_TRUE(exec(page, u"navigate:forward"));
  EXPECT_EQ(caret_text(page), "'ef'@0");
  EXPECT_TRUE(exec(page, u"navigate:backward"));
  EXPECT_EQ(caret_text(page), "'abcd'@4");
  // Collapsing backward takes the earlier end.
  page.ed->set_selection(page.view, page.marks[1], page.marks[0]);
  EXPECT_TRUE(exec(page, u"navigate:backward"));
  EXPECT_TRUE(page.ed->selection_ctx::caret().same_as(page.marks[0]));
}

TEST(caret_stepping, each_step_moves_one_character) {
  richtext_page page("<p>a|bcd</p>");
  html::bookmark at = page.marks[0];
  std::vector<std::string> places;
  for (int i = 0; i < 3 && page.ed->next_caret_stop(page.view, at); ++i) places.push_back(richtext_test::where(at));
  EXPECT_EQ(places, (std::vector<std::string>{"'abcd'@2", "'abcd'@3", "'abcd'@4"}));
  for (int i = 0; i < 3 && page.ed->prev_caret_stop(page.view, at); ++i) places.push_back(richtext_test::where(at));
  EXPECT_EQ(places, (std::vector<std::string>{"'abcd'@2", "'abcd'@3", "'abcd'@4", "'abcd'@3", "'abcd'@2",
                                              "'abcd'@1"}));
}

TEST(caret_stepping, no_stop_left_goes_to_the_base) {
  richtext_page page("<p>ab|</p>");
  select_marks(page);
  html::bookmark at_end = page.marks[0];
  EXPECT_FALSE(page.ed->next_caret_stop(page.view, at_end));
  EXPECT_TRUE(at_end.same_as(page.marks[0]));
  html::bookmark at_start(page.text(), 0, false);
  EXPECT_FALSE(page.ed->prev_caret_stop(page.view, at_start));
  html::bookmark inside(page.text(), 1, false);
  EXPECT_TRUE(page.ed->prev_caret_stop(page.view, inside));
}

// ---- Shortcut keys

// The names of the commands queried, as the view sends them.
class command_log : public html::ctl {
 public:
  bool on_command(html::view*, html::element*, html::event_command& evt) override {
    if (evt.is_sinking() && evt.code() == html::COMMAND_QUERY) names.push_back(editor_test::narrow(evt.command().view()));
    return false;
  }
  strings names;
};

struct key_case {
  uint32_t key;
  uint32_t state;
  const char* command;  // "" for none
};

constexpr uint32_t ctrl = 0x1, shift = 0x2, alt = 0x4, ext = 0x20;

const key_case key_cases[] = {
    {13, 0, "edit:insert-break"},
    {13, shift, "edit:insert-soft-break"},
    {13, ctrl, "edit:insert-block-break"},
    {13, ctrl | shift, "edit:insert-soft-break"},
    {46, alt, "format:remove-span:*"},
    {46, alt | ext, "format:remove-span:*"},
    {46, ctrl | alt, ""},
    {'B', ctrl, "format:toggle-span:b|strong"},
    {'B', ctrl | shift, "format:toggle-span:b|strong"},
    {'B', 0, ""},
    {'D', ctrl, "format:toggle-span:code"},
    {'E', ctrl, "format:toggle-span:del|s|strike"},
    {'I', ctrl, "format:toggle-span:i|em"},
    {'U', ctrl, "format:toggle-span:u"},
    {96, ctrl, "format:morph-block:p"},
    {97, ctrl, "format:morph-block:h1"},
    {102, ctrl, "format:morph-block:h6"},
    {103, ctrl, "format:morph-block:div"},
    {104, ctrl, ""},
    {105, ctrl, "format:toggle-pre"},
    {106, ctrl, "format:toggle-list:ul"},
    {107, ctrl, "format:indent"},
    {108, ctrl, ""},
    {109, ctrl, "format:unindent"},
    {110, ctrl, "format:toggle-list:ol"},
    {111, ctrl, "format:toggle-list:dl"},
    {97, 0, ""},
};

TEST(shortcut_keys, each_key_sends_its_command_only_with_the_focus) {
  for (const key_case& k : key_cases) {
    richtext_page page("<p>a|b</p>");
    tool::handle<command_log> log(new command_log());
    log->subscriptions = html::HANDLE_COMMAND;
    page.view->attach_window_handler(log);
    page.view->set_focus_element(page.root(), 0);
    select_marks(page);
    page.view->on_key(html::KEY_DOWN, k.key, k.state);
    const std::string sent = log->names.empty() ? "" : log->names.front();
    EXPECT_EQ(sent, k.command) << "key " << k.key << " state " << k.state;
    page.view->window_handlers = nullptr;
  }
  // Without the focus no shortcut applies.
  richtext_page page("<p>a|b</p>");
  tool::handle<command_log> log(new command_log());
  log->subscriptions = html::HANDLE_COMMAND;
  page.view->attach_window_handler(log);
  select_marks(page);
  html::event_key down(page.root(), html::KEY_DOWN, 'B', ctrl);
  EXPECT_FALSE(page.ed->on_shortcut_key(page.view, page.root(), down));
  EXPECT_TRUE(log->names.empty());
  page.view->window_handlers = nullptr;
}

TEST(shortcut_keys, tab_and_enter_edit_only_an_editable_editor) {
  richtext_page page("<p>a|b</p>");
  page.view->set_focus_element(page.root(), 0);
  select_marks(page);
  page.view->on_key(html::KEY_DOWN, 9, 0);
  page.lay();
  EXPECT_EQ(page.bytes(), "<p>a\tb</p>");
  page.view->on_key(html::KEY_DOWN, 13, shift);
  page.lay();
  EXPECT_EQ(page.bytes(), "<p>a\t<br/>b</p>");
  page.root()->state |= html::state_readonly;
  html::event_key tab(page.root(), html::KEY_DOWN, 9, 0), enter(page.root(), html::KEY_DOWN, 13, 0);
  EXPECT_FALSE(page.ed->on_shortcut_key(page.view, page.root(), tab));
  EXPECT_FALSE(page.ed->on_shortcut_key(page.view, page.root(), enter));
  EXPECT_EQ(page.bytes(), "<p>a\t<br/>b</p>");
}

}  // namespace
