// The rich-text undo stack: pushes and the redo cut, the clean mark and its notices, numbered
// actions (a mark never mistaken for a later action), caret restoration from paths, a step that
// fails midway, deep lists and trees, and the caret placeholders the layout puts between steps.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "html/behaviors/range_wrap.h"
#include "html/behaviors/richtext_ctl.h"
#include "html/behaviors/structural_actions.h"
#include "html/behaviors/text_actions.h"
#include "html/dom/invariant_error.h"
#include "html/dom/tags.h"
#include "tests/html/behaviors/richtext_page.h"

namespace {

using namespace html::behavior;
using richtext_test::richtext_page;
using richtext_test::strings;
namespace tag = html::tag;

// Types the characters at the end of the first text, as its own action.
void type(richtext_page& p, const char16_t* chars, const char16_t* name = u"insert text") {
  html::node* t = p.text();
  ASSERT_TRUE(p.ed->run_action(p.view, name, [&](action& a) {
    html::bookmark pos(t, static_cast<html::text*>(t)->length() - 1, true);
    insert_text::exec(p.view, *p.ed, a, pos, chars);
  }));
}

std::string first_text(richtext_page& p) { return editor_test::narrow(p.text()->chars()); }

TEST(richtext_undo_stack, a_fresh_editor_has_nothing_to_undo_or_redo) {
  richtext_page page("<p>a</p>");
  EXPECT_FALSE(page.ed->undo(page.view));
  EXPECT_FALSE(page.ed->redo(page.view));
  EXPECT_FALSE(page.ed->is_modified());
  EXPECT_EQ(page.ed->redo_count(), 0);
  EXPECT_TRUE(page.take_events().empty());
}

TEST(richtext_undo_stack, an_edit_that_recorded_nothing_is_not_pushed) {
  richtext_page page("<p>a</p>");
  EXPECT_TRUE(page.ed->run_action(page.view, u"insert text", [](action&) {}));
  EXPECT_EQ(page.ed->stack_size(), 0u);
  EXPECT_TRUE(page.take_events().empty());
}

TEST(richtext_undo_stack, notices_of_pushes_undo_and_redo) {
  richtext_page page("<p>a</p>");
  type(page, u"b");
  EXPECT_EQ(page.take_events(), (strings{"modified 1", "changed 1"}));
  type(page, u"c");
  EXPECT_EQ(page.take_events(), (strings{"changed 1"}));
  EXPECT_TRUE(page.ed->undo(page.view));
  EXPECT_EQ(page.take_events(), (strings{"changed 4"}));
  EXPECT_TRUE(page.ed->undo(page.view));
  EXPECT_EQ(page.take_events(), (strings{"modified 0", "changed 4"}));
  EXPECT_FALSE(page.ed->is_modified());
  EXPECT_EQ(page.ed->redo_count(), 2);
  EXPECT_TRUE(page.ed->redo(page.view));
  EXPECT_EQ(page.take_events(), (strings{"modified 1", "changed 4"}));
  EXPECT_EQ(first_text(page), "ab");
}

TEST(richtext_undo_stack, kinds_by_name) {
  const struct {
    const char16_t* name;
    int kind;
  } rows[] = {{u"insert text", 1}, {u"insert plaintext", 1}, {u"delete character", 2},
              {u"delete range", 3}, {u"apply <b> span", 7}, {u"Delete range", 7}};
  for (const auto& r : rows) EXPECT_EQ(richtext_ctl::kind_of_name(r.name), r.kind);
  richtext_page page("<p>a</p>");
  type(page, u"b", u"delete range");
  EXPECT_EQ(page.take_events(), (strings{"modified 1", "changed 3"}));
}

TEST(richtext_undo_stack, a_push_after_undo_drops_the_redo_tail) {
  richtext_page page("<p>a</p>");
  type(page, u"b");
  type(page, u"c");
  ASSERT_TRUE(page.ed->undo(page.view));
  type(page, u"d");
  EXPECT_EQ(page.ed->stack_size(), 2u);
  EXPECT_EQ(page.ed->redo_count(), 0);
  EXPECT_FALSE(page.ed->redo(page.view));
  EXPECT_EQ(first_text(page), "abd");
}

TEST(richtext_undo_stack, mark_clean_then_undo_and_redo) {
  richtext_page page("<p>a</p>");
  type(page, u"b");
  type(page, u"c");
  page.take_events();
  page.ed->mark_clean(page.view);
  EXPECT_EQ(page.take_events(), (strings{"modified 0"}));
  page.ed->mark_clean(page.view);
  EXPECT_TRUE(page.take_events().empty());
  ASSERT_TRUE(page.ed->undo(page.view));
  EXPECT_EQ(page.take_events(), (strings{"modified 1", "changed 4"}));
  ASSERT_TRUE(page.ed->redo(page.view));
  EXPECT_EQ(page.take_events(), (strings{"modified 0", "changed 4"}));
}

// The clean action dropped by the redo cut: whatever takes its place (its storage included),
// no later state reads clean until the content is marked clean again.
TEST(richtext_undo_stack, a_dropped_clean_action_is_never_matched_again) {
  richtext_page page("<p>a</p>");
  type(page, u"b");
  page.ed->mark_clean(page.view);
  const uint64_t mark = page.ed->clean_mark();
  EXPECT_NE(mark, 0u);
  ASSERT_TRUE(page.ed->undo(page.view));
  for (int i = 0; i < 20; ++i) {
    type(page, u"x");
    EXPECT_TRUE(page.ed->is_modified());
    EXPECT_NE(page.ed->top_action()->serial, mark);
    ASSERT_TRUE(page.ed->undo(page.view));
  }
  EXPECT_TRUE(page.ed->is_modified());
}

TEST(richtext_undo_stack, numbers_are_never_zero_or_reused) {
  richtext_page page("<p>a</p>");
  std::vector<uint64_t> seen;
  for (int i = 0; i < 5; ++i) {
    type(page, u"x");
    seen.push_back(page.ed->top_action()->serial);
    if (i % 2) page.ed->undo(page.view);
  }
  for (size_t i = 0; i < seen.size(); ++i) {
    EXPECT_NE(seen[i], 0u);
    for (size_t j = 0; j < i; ++j) EXPECT_NE(seen[i], seen[j]);
  }
}

TEST(richtext_undo_stack, a_range_action_comes_back_with_caret_and_anchor_exchanged) {
  richtext_page page("<p>a|bc|d</p>");
  html::bookmark left = page.marks[0], right = page.marks[1];
  page.ed->set_selection(page.view, right, left);
  ASSERT_TRUE(page.ed->run_action(page.view, u"apply <b> span", [&](action& a) {
    html::bookmark s = left, e = right;
    EXPECT_TRUE(wrap_range_with_tag(page.view, *page.ed, a, s, e, tag::t_b, html::attribute_list()));
    page.ed->set_selection(page.view, s, e);
  }));
  ASSERT_TRUE(page.ed->undo(page.view));
  EXPECT_TRUE(page.ed->caret() == left);
  EXPECT_TRUE(page.ed->anchor() == right);
  ASSERT_TRUE(page.ed->redo(page.view));
  html::element* b = page.find(tag::t_b);
  ASSERT_NE(b, nullptr);
  EXPECT_TRUE(page.ed->anchor().is_within_node(b));
  EXPECT_TRUE(page.ed->caret().is_within_node(b));
}

TEST(richtext_undo_stack, stale_caret_paths) {
  richtext_page page("<p>ab</p><p>cd</p>");
  html::element* root = page.root();
  // An index past the children resolves before the deepest node reached.
  html::bookmark past = html::bookmark::from_path(position_path{2, 40, 0}, root);
  EXPECT_EQ(past.node.ptr(), root);
  EXPECT_EQ(past.pos, 1);
  EXPECT_FALSE(past.after);
  // An inner entry that now leads into a text resolves to none, and the selection is cleared.
  html::bookmark into_text = html::bookmark::from_path(position_path{0, 0, 0, 2}, root);
  page.ed->set_selection(page.view, into_text, html::bookmark());
  EXPECT_FALSE(page.ed->caret().valid());
  EXPECT_FALSE(resolve_path(*page.ed, position_path()).valid());
}

// A record whose undo fails midway: the step's done records are made again, the tree and the
// position stay, nothing is posted and undo answers false.
class failing_record : public atomic_action {
 public:
  void undo(html::view*, editing_ctx&) override {
    if (fail_undo) throw html::invariant_error("n->parent");
  }
  void redo(html::view*, editing_ctx&) override {
    if (fail_redo) throw html::invariant_error("n->parent");
  }
  bool fail_undo = false;
  bool fail_redo = false;
};

TEST(richtext_undo_stack, a_failing_undo_step_is_taken_back) {
  richtext_page page("<p>a</p>");
  tool::handle<failing_record> bad(new failing_record());
  html::node* t = page.text();
  ASSERT_TRUE(page.ed->run_action(page.view, u"insert text", [&](action& a) {
    a.link(bad);  // the oldest record: undone last
    html::bookmark pos(t, 0, true);
    insert_text::exec(page.view, *page.ed, a, pos, u"b");
  }));
  page.take_events();
  bad->fail_undo = true;
  EXPECT_FALSE(page.ed->undo(page.view));
  EXPECT_EQ(first_text(page), "ab");
  EXPECT_EQ(page.ed->undo_position(), 1);
  EXPECT_TRUE(page.take_events().empty());
  bad->fail_undo = false;
  EXPECT_TRUE(page.ed->undo(page.view));
  EXPECT_EQ(first_text(page), "a");
}

TEST(richtext_undo_stack, a_failing_redo_step_is_taken_back) {
  richtext_page page("<p>a</p>");
  tool::handle<failing_record> bad(new failing_record());
  html::node* t = page.text();
  ASSERT_TRUE(page.ed->run_action(page.view, u"insert text", [&](action& a) {
    html::bookmark pos(t, 0, true);
    insert_text::exec(page.view, *page.ed, a, pos, u"b");
    a.link(bad);  // the newest record: redone last
  }));
  ASSERT_TRUE(page.ed->undo(page.view));
  page.take_events();
  bad->fail_redo = true;
  EXPECT_FALSE(page.ed->redo(page.view));
  EXPECT_EQ(first_text(page), "a");
  EXPECT_EQ(page.ed->undo_position(), 0);
  EXPECT_EQ(page.ed->redo_count(), 1);
  EXPECT_TRUE(page.take_events().empty());
}

// When the repair fails too, no action is kept and the content reads modified.
TEST(richtext_undo_stack, a_step_that_cannot_be_repaired_empties_the_stack) {
  richtext_page page("<p>a</p>");
  tool::handle<failing_record> newer(new failing_record()), older(new failing_record());
  ASSERT_TRUE(page.ed->run_action(page.view, u"edit", [&](action& a) {
    a.link(older);
    a.link(newer);
  }));
  page.ed->mark_clean(page.view);
  page.take_events();
  older->fail_undo = true;  // undo stops at the older record
  newer->fail_redo = true;  // and the newer one cannot be made again
  EXPECT_FALSE(page.ed->undo(page.view));
  EXPECT_EQ(page.ed->stack_size(), 0u);
  EXPECT_TRUE(page.ed->is_modified());
  EXPECT_EQ(page.take_events(), (strings{"modified 1"}));
  EXPECT_FALSE(page.ed->undo(page.view));
  EXPECT_FALSE(page.ed->redo(page.view));
}

// The tree changed between steps: the paragraph whose children a wrap moves now lies inside the
// wrapper. Redo refuses instead of making a cycle, and the stack keeps its place.
TEST(richtext_undo_stack, a_tree_changed_between_steps) {
  richtext_page page("<p>a<b>b</b>c</p>");
  tool::handle<html::element> para(page.find(tag::t_p));
  ASSERT_TRUE(page.ed->run_action(page.view, u"edit", [&](action& a) {
    wrap_nodes::exec_tag(page.view, *page.ed, a, para, 0, 2, tag::t_span, html::attribute_list());
  }));
  tool::handle<html::element> span(page.find(tag::t_span));
  ASSERT_TRUE(page.ed->undo(page.view));
  ASSERT_EQ(span->parent() == nullptr || !span->is_connected(), true);
  span->append(para, nullptr);
  page.root()->append(span, nullptr);
  const std::string changed = page.bytes();
  EXPECT_FALSE(page.ed->redo(page.view));
  EXPECT_EQ(page.bytes(), changed);
  EXPECT_EQ(page.ed->undo_position(), 0);
  EXPECT_TRUE(page.take_events().size() <= 2);  // only the undo's notices
}

TEST(richtext_undo_stack, a_hundred_thousand_records_undo_and_release_without_recursion) {
  richtext_page page("<p>a</p>");
  html::node* t = page.text();
  ASSERT_TRUE(page.ed->run_action(page.view, u"edit", [&](action& a) {
    for (int i = 0; i < 100000; ++i) replace_text::exec(nullptr, *page.ed, a, t, i % 2 ? u"a" : u"b");
  }));
  EXPECT_EQ(first_text(page), "a");
  ASSERT_TRUE(page.ed->undo(page.view));
  EXPECT_EQ(first_text(page), "a");
  ASSERT_TRUE(page.ed->redo(page.view));
  page.ed->mark_clean(page.view);
  page.ed->undo(page.view);
  type(page, u"z");  // the redo cut releases the long action
  EXPECT_EQ(page.ed->stack_size(), 1u);
}

TEST(richtext_undo_stack, remove_spans_over_a_hundred_thousand_nested_b) {
  richtext_page page("<p>xz</p>");
  html::element* para = page.find(tag::t_p);
  tool::handle<html::node> z = para->child(0)->split(nullptr, 1, false);
  tool::handle<html::element> outer(new html::element(uint32_t(tag::t_b)));
  html::element* at = outer;
  for (int i = 1; i < 100000; ++i) {
    tool::handle<html::element> inner(new html::element(uint32_t(tag::t_b)));
    at->append(inner, nullptr);
    at = inner;
  }
  at->append(tool::handle<html::node>(new html::text(u"y")), nullptr);
  para->insert(1, outer, nullptr);
  ASSERT_TRUE(page.ed->run_action(nullptr, u"remove <b> spans", [&](action& a) {
    html::bookmark s(para, 0, false), e(para, 2, true);
    const int b[] = {tag::t_b};
    EXPECT_TRUE(remove_spans_in_range(nullptr, *page.ed, a, para, s, e, tool::slice<int>(b, 1), html::attribute_list()));
  }));
  ASSERT_EQ(para->child_count(), 3);
  EXPECT_NE(para->child(1), outer.ptr());
  ASSERT_TRUE(page.ed->undo(nullptr));
  ASSERT_EQ(para->child_count(), 3);
  EXPECT_EQ(para->child(1), outer.ptr());
  // The nest leaves the document before the page goes, without the view.
  outer->detach(false, nullptr);
}

}  // namespace

namespace {

// An edit fails, and taking back what it recorded fails too, while the repair holds: the tree
// keeps the recorded change, so the stack takes it, undoable once the record can be undone.
TEST(richtext_undo_stack, a_failed_edit_whose_rollback_fails_stays_undoable) {
  richtext_page page("<p>a</p>");
  tool::handle<failing_record> stubborn(new failing_record());
  html::node* t = page.text();
  stubborn->fail_undo = true;
  EXPECT_FALSE(page.ed->run_action(page.view, u"insert text", [&](action& a) {
    html::bookmark pos(t, 0, true);
    insert_text::exec(page.view, *page.ed, a, pos, u"b");
    a.link(stubborn);
    throw html::invariant_error("r");
  }));
  EXPECT_EQ(first_text(page), "ab");
  EXPECT_EQ(page.ed->stack_size(), 1u);
  stubborn->fail_undo = false;
  EXPECT_TRUE(page.ed->undo(page.view));
  EXPECT_EQ(first_text(page), "a");
}

}  // namespace

namespace {

// The layout's caret placeholders between and inside steps: every step runs as its own action and
// the page is laid out after it, as after each keystroke; undoing everything gives back the input
// bytes and node objects, redoing everything the bytes after the steps.
struct placeholder_case {
  const char* name;
  const char* content;
  std::vector<std::function<void(richtext_page&, action&)>> steps;
  const char* after;
};

// The nodes but the placeholders that still hold only what the layout gave them.
std::vector<html::node*> content_nodes(richtext_page& p) {
  std::vector<html::node*> out;
  for (html::node* n : p.nodes())
    if (!(n->is_text() && !n->is_comment() && static_cast<html::text*>(n)->untouched_placeholder())) out.push_back(n);
  return out;
}

html::element* nth_p(richtext_page& p, int n) { return p.find(tag::t_p, n); }

tool::handle<html::node> bold(const char16_t* chars) {
  tool::handle<html::element> b(new html::element(uint32_t(tag::t_b)));
  b->append(tool::handle<html::node>(new html::text(chars)), nullptr);
  return tool::handle<html::node>(b.ptr());
}

// An emptied editor's element gets a placeholder when laid out; a block of comments only gets a
// space to stand in.
const placeholder_case placeholder_cases[] = {
    // Made between the steps: the second step records it first, so its insertion after it replays
    // once the undo of the first step has taken it out.
    {"made_between_steps", "<p>a</p>",
     {[](richtext_page& p, action& a) { delete_node::exec(p.view, *p.ed, a, nth_p(p, 0)); },
      [](richtext_page& p, action& a) {
        ASSERT_EQ(p.root()->child_count(), 1);
        insert_node::exec(p.view, *p.ed, a, p.root(), 1, bold(u"x"));
      }},
     "<b>x</b>"},
    // Made while a step runs: the step records it where the layout put it, and the insertions
    // after it replay at their places.
    {"made_inside_a_step", "<p>a</p>",
     {[](richtext_page& p, action& a) {
       delete_node::exec(p.view, *p.ed, a, nth_p(p, 0));
       p.lay();
       ASSERT_EQ(p.root()->child_count(), 1);
       insert_node::exec(p.view, *p.ed, a, p.root(), 1, bold(u"x"));
       insert_node::exec(p.view, *p.ed, a, p.root(), 1, bold(u"y"));
     }},
     "<b>y</b><b>x</b>"},
    // No content until typed into.
    {"typed_into_a_space", "<!--c-->",
     {[](richtext_page& p, action& a) {
       html::node* space = p.root()->child(0);
       ASSERT_TRUE(space->is_text() && !space->is_comment());
       html::bookmark pos(space, 0, true);
       insert_text::exec(p.view, *p.ed, a, pos, u"x");
     }},
     "~x<!--c-->"},
};

class placeholders : public ::testing::TestWithParam<placeholder_case> {};

TEST_P(placeholders, undo_and_redo_give_back_bytes_and_nodes) {
  const placeholder_case& c = GetParam();
  richtext_page page(c.content);
  const std::string start = page.bytes();
  const std::vector<html::node*> start_nodes = content_nodes(page);
  for (const auto& step : c.steps) {
    ASSERT_TRUE(page.ed->run_action(page.view, u"edit", [&](action& a) { step(page, a); }));
    page.lay();
  }
  const std::string after = page.bytes();
  EXPECT_EQ(after, c.after);
  for (size_t i = 0; i < c.steps.size(); ++i) {
    ASSERT_TRUE(page.ed->undo(page.view));
    page.lay();
  }
  EXPECT_EQ(page.bytes(), start);
  EXPECT_EQ(content_nodes(page), start_nodes);
  for (size_t i = 0; i < c.steps.size(); ++i) {
    ASSERT_TRUE(page.ed->redo(page.view));
    page.lay();
  }
  EXPECT_EQ(page.bytes(), after);
}

INSTANTIATE_TEST_SUITE_P(rows, placeholders, ::testing::ValuesIn(placeholder_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// A placeholder alone is no step, and one made between steps is not written out; emptying the
// content by Backspace after such a step undoes and redoes to the same bytes.
TEST(richtext_undo_stack, a_placeholder_is_neither_content_nor_a_step) {
  richtext_page page("<p>a</p>");
  ASSERT_TRUE(page.ed->run_action(page.view, u"edit", [&](action& a) { delete_node::exec(page.view, *page.ed, a, page.find(tag::t_p)); }));
  page.lay();
  ASSERT_EQ(page.root()->child_count(), 1);
  EXPECT_EQ(page.bytes(), "");
  EXPECT_TRUE(page.ed->run_action(page.view, u"edit", [](action&) {}));
  EXPECT_EQ(page.ed->stack_size(), 1u);
  // Still unrecorded: the undo takes it out before it puts the paragraph back.
  ASSERT_TRUE(page.ed->undo(page.view));
  EXPECT_EQ(page.root()->child_count(), 1);
  EXPECT_EQ(page.bytes(), "<p>a</p>");
}

TEST(richtext_undo_stack, backspace_in_an_emptied_editor_after_a_wrap) {
  richtext_page page("");
  const std::string start = page.bytes();
  ASSERT_TRUE(page.ed->run_action(page.view, u"edit", [&](action& a) {
    wrap_nodes::exec_tag(page.view, *page.ed, a, page.root(), 0, page.root()->child_count(), tag::t_p,
                         html::attribute_list());
  }));
  page.lay();
  html::node* t = page.text();
  ASSERT_NE(t, nullptr);
  page.ed->delete_character(page.view, t->start_position(), false);
  page.lay();
  const std::string after = page.bytes();
  const size_t steps = page.ed->stack_size();
  // Straight down and up, laid out only by the steps themselves.
  for (size_t i = 0; i < steps; ++i) ASSERT_TRUE(page.ed->undo(page.view));
  EXPECT_EQ(page.bytes(), start);
  for (size_t i = 0; i < steps; ++i) ASSERT_TRUE(page.ed->redo(page.view));
  EXPECT_EQ(page.bytes(), after);
}

// Deleting from a paragraph into text outside it, in the editor's element itself or in a block
// that holds the paragraph, never takes that element (or its ancestors) out of the document.
TEST(richtext_undo_stack, a_deletion_into_an_enclosing_blocks_text_keeps_the_root) {
  const struct {
    const char* content;
    const char* after;
  } rows[] = {
      {"<p>a|b</p>c|d", "<p>a</p>d"},
      {"<div><p>a|b</p>c|d</div>", "<div><p>a</p>d</div>"},
  };
  for (const auto& row : rows) {
    richtext_page page(row.content);
    tool::handle<html::element> root(page.root());
    html::element* home = root->parent();
    const std::string start = page.bytes();
    page.ed->delete_range(page.view, page.marks[0], page.marks[1], true);
    EXPECT_EQ(root->parent(), home) << row.content;
    EXPECT_TRUE(root->is_connected()) << row.content;
    EXPECT_EQ(page.bytes(), row.after) << row.content;
    ASSERT_TRUE(page.ed->undo(page.view)) << row.content;
    EXPECT_EQ(page.bytes(), start) << row.content;
  }
}

}  // namespace
