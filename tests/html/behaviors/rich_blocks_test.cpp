// The editor's selection walks and block states: the order of the element walk (holder first,
// skipped content, a cell block by element index), the searches over it (never the editor's
// element, each match once), the span search below the text block, the block walk and the block
// tag state (on, off, undetermined across block containers); and the block outdent with its
// rules, each as bytes after, after undo the input bytes, after redo the bytes after.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "html/behaviors/block_outdent.h"
#include "html/behaviors/richtext_ctl.h"
#include "html/dom/tags.h"
#include "tests/html/behaviors/richtext_page.h"

namespace {

using namespace html::behavior;
using richtext_test::richtext_page;
using richtext_test::strings;
namespace tag = html::tag;

const html::attribute_list no_attrs;

std::string name_of(html::node* n) {
  if (n->is_text()) return "'" + editor_test::narrow(n->chars()) + "'";
  tool::string t = html::tag::name_of(static_cast<html::element*>(n)->tag_id());
  return std::string(t.view().start, t.view().length);
}

// Marks 0 and 1 as anchor and caret (one mark: collapsed).
void select_marks(richtext_page& p) {
  p.ed->set_selection(p.view, p.marks.size() > 1 ? p.marks[1] : p.marks[0], p.marks[0]);
}

strings visited(richtext_page& p, const char* skip_tag = nullptr) {
  strings out;
  p.ed->each_selected_element(p.view, [&](html::node* n, bool& skip) {
    out.push_back(name_of(n));
    if (skip_tag && out.back() == skip_tag) skip = true;
    return false;
  });
  return out;
}

strings blocks(richtext_page& p, const char* skip_tag = nullptr) {
  strings out;
  p.ed->each_block_in_range(
      p.view, p.ed->selection_ctx::anchor(), p.ed->selection_ctx::caret(),
      [&](html::element* e, bool& skip) {
        out.push_back(name_of(e));
        if (skip_tag && out.back() == skip_tag) skip = true;
        return false;
      },
      false);
  return out;
}

TEST(selection_walks, the_element_walk_visits_the_holder_then_starts_then_the_end_holder) {
  richtext_page page("<p>a|b<b>c</b></p><p>d|e</p>");
  select_marks(page);
  EXPECT_EQ(visited(page), (strings{"p", "b", "'c'", "p", "'de'"}));
  EXPECT_EQ(visited(page, "b"), (strings{"p", "b", "p", "'de'"}));
  // A skipped holder moves the walk past its end.
  EXPECT_EQ(visited(page, "p").front(), "p");
  EXPECT_EQ(visited(page, "p").size(), 2u);
}

TEST(selection_walks, a_collapsed_caret_visits_its_holder_once) {
  richtext_page page("<p>x<i>a|b</i></p>");
  select_marks(page);
  EXPECT_EQ(visited(page), (strings{"i"}));
}

TEST(selection_walks, a_cell_block_visits_cells_by_element_index) {
  richtext_page page("<table><tr><td colspan=2>a</td><td>b</td></tr><tr><td>c</td><td>d</td><td>e</td></tr></table>");
  page.lay();
  auto& ed = *page.ed;
  ed.set_selection(page.view, html::bookmark(page.text(0), 0, false), html::bookmark());
  ed.table = page.find(tag::t_tbody);
  ed.first_row = 0;
  ed.last_row = 1;
  ed.first_column = 1;
  ed.last_column = 1;
  strings texts;
  ed.each_selected_element(page.view, [&](html::node* n, bool&) {
    if (n->is_text()) texts.push_back(name_of(n));
    return false;
  });
  // The second child of each row, not the second grid column: "b" sits in column 2.
  EXPECT_EQ(texts, (strings{"'b'", "'d'"}));
}

TEST(selection_walks, matching_searches_stop_below_the_editor_element) {
  richtext_page page("<ul><li>a|a</li><li>b</li><li>c|c</li></ul>");
  select_marks(page);
  auto& ed = *page.ed;
  EXPECT_EQ(ed.first_selected_matching(page.view, u"div"), nullptr);  // the editor is a div
  html::element* first = ed.first_selected_matching(page.view, u"ul>li");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first, page.find(tag::t_li, 0));
  html::element_list all;
  EXPECT_TRUE(ed.collect_selected_matching(page.view, u"li", all));
  ASSERT_EQ(all.size(), 3u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(all[size_t(i)].ptr(), page.find(tag::t_li, i));
  html::element_list none;
  EXPECT_FALSE(ed.collect_selected_matching(page.view, u"ol>li", none));
}

TEST(selection_walks, find_span_looks_below_the_text_block_only) {
  richtext_page page("<p>a|b<b>c</b>d|</p>");
  auto& ed = *page.ed;
  const int p_tag[] = {tag::t_p}, bold[] = {tag::t_b, tag::t_strong};
  ed.set_selection(page.view, page.marks[0], html::bookmark());
  EXPECT_EQ(ed.find_span(page.view, tag_slice(p_tag, 1), no_attrs), nullptr);
  EXPECT_EQ(ed.find_span(page.view, tag_slice(bold, 2), no_attrs), nullptr);
  select_marks(page);
  EXPECT_EQ(ed.find_span(page.view, tag_slice(bold, 2), no_attrs), page.find(tag::t_b));
  html::attribute_list wanted;
  wanted.assign_value(tool::value(tool::wstring(u"title")));
  EXPECT_EQ(ed.find_span(page.view, tag_slice(bold, 2), wanted), nullptr);
}

TEST(selection_walks, toggle_span_without_tags_does_nothing) {
  richtext_page page("<p>a|b</p>");
  select_marks(page);
  EXPECT_FALSE(page.ed->toggle_span(page.view, tag_slice(), no_attrs));
  EXPECT_TRUE(page.ed->pending_spans.is_empty());
}

TEST(block_walks, blocks_in_order_each_once_with_skips) {
  richtext_page page("<p>a|b</p><ul><li>c</li><li>d|d</li></ul>");
  select_marks(page);
  EXPECT_EQ(blocks(page), (strings{"p", "ul", "li", "li"}));
  EXPECT_EQ(blocks(page, "ul"), (strings{"p", "ul", "li"}));
  // Never the content root, even when a position lies directly in it.
  richtext_page direct("ab");
  direct.ed->set_selection(direct.view, html::bookmark(direct.text(), 1, false), html::bookmark());
  EXPECT_TRUE(blocks(direct).empty());
}

TEST(block_walks, block_tag_state_on_off_and_undetermined) {
  const int quote[] = {tag::t_blockquote}, h1[] = {tag::t_h1};
  {
    richtext_page page("<blockquote><p>a|a</p><p>b|b</p></blockquote>");
    select_marks(page);
    EXPECT_EQ(page.ed->block_tag_state(page.view, tag_slice(quote, 1), no_attrs), 1);
    EXPECT_EQ(page.ed->block_tag_state(page.view, tag_slice(h1, 1), no_attrs), 0);
  }
  {
    richtext_page page("<table><tr><td><p>a|a</p></td></tr></table><p>b|b</p>");
    select_marks(page);
    EXPECT_EQ(page.ed->block_tag_state(page.view, tag_slice(quote, 1), no_attrs), 255);
  }
}

// ---- Outdent

struct outdent_case {
  const char* name;
  const char* content;  // the block to outdent has id "e"
  const char* after;
  bool empty_item;  // outdent_empty_item instead of outdent_block
};

const outdent_case outdent_cases[] = {
    {"the middle item of a list in a DIV becomes a P between two lists",
     "<div><ul><li>a</li><li id=e>b</li><li>c</li></ul></div>",
     "<div><ul><li>a</li></ul><p id=\"e\">b</p><ul><li>c</li></ul></div>", false},
    {"the only item of a top-level list", "<ul><li id=e>a</li></ul>", "<p id=\"e\">a</p>", false},
    {"an item holding an image becomes a DIV", "<ul><li id=e><img src=x.png>a</li></ul>",
     "<div id=\"e\"><img src=\"x.png\"/>a</div>", false},
    {"an item of a nested list joins the outer list, the rest nested in it",
     "<ol><li>a<ul><li>b</li><li id=e>c</li><li>d</li></ul></li></ol>",
     "<ol><li>a<ul><li>b</li></ul></li><li id=\"e\">c<ul><li>d</li></ul></li></ol>", false},
    {"a paragraph leaves its blockquote", "<blockquote><p id=e>a</p></blockquote>", "<p id=\"e\">a</p>", false},
    {"a heading in a blockquote becomes a P", "<blockquote><h2 id=e>a</h2><p>b</p></blockquote>",
     "<p id=\"e\">a</p><blockquote><p>b</p></blockquote>", false},
    {"a DD of a top-level DL becomes a P", "<dl><dt>a</dt><dd id=e>b</dd></dl>",
     "<dl><dt>a</dt></dl><p id=\"e\">b</p>", false},
    {"an item of a list directly in a list", "<ul><ul><li id=e>a</li></ul></ul>", "<ul><li id=\"e\">a</li></ul>",
     false},
    {"a term of a DL nested in a DD becomes a DT of the outer DL, the emptied DD gone",
     "<dl><dt>a</dt><dd><dl><dt id=e>b</dt></dl></dd></dl>", "<dl><dt>a</dt><dt id=\"e\">b</dt></dl>",
     false},
    {"an empty item of a list is outdented", "<ul><li>a</li><li id=e></li></ul>",
     "<ul><li>a</li></ul><p id=\"e\"></p>", true},
};

class outdent_table : public ::testing::TestWithParam<outdent_case> {};

TEST_P(outdent_table, bytes_after_undo_and_redo) {
  const outdent_case& c = GetParam();
  richtext_page page(c.content);
  const std::string input = page.bytes();
  html::element* e = page.view->current_document()->element_by_id(u"e");
  ASSERT_NE(e, nullptr);
  html::element* moved = nullptr;
  ASSERT_TRUE(page.ed->run_action(page.view, u"outdent", [&](action& act) {
    moved = c.empty_item ? outdent_empty_item(page.view, *page.ed, act, e) : outdent_block(page.view, *page.ed, act, e);
  }));
  EXPECT_EQ(moved, e);
  page.lay();
  EXPECT_EQ(page.bytes(), c.after);
  ASSERT_TRUE(page.ed->undo(page.view));
  EXPECT_EQ(page.bytes(), input);
  ASSERT_TRUE(page.ed->redo(page.view));
  EXPECT_EQ(page.bytes(), c.after);
}

INSTANTIATE_TEST_SUITE_P(rows, outdent_table, ::testing::ValuesIn(outdent_cases),
                         [](const ::testing::TestParamInfo<outdent_case>& i) { return "case_" + std::to_string(i.index); });

TEST(outdent, refusals_record_nothing) {
  richtext_page page("<p id=e>a</p><ul><li>b</li></ul>");
  auto& ed = *page.ed;
  html::element* p = page.find(tag::t_p);
  ed.run_action(page.view, u"outdent", [&](action& act) {
    EXPECT_EQ(outdent_empty_item(page.view, ed, act, p), nullptr);  // not an item
    EXPECT_EQ(outdent_block(page.view, ed, act, nullptr), nullptr);
    EXPECT_EQ(outdent_block(page.view, ed, act, page.root()->parent()->parent()), nullptr);  // no grandparent
  });
  EXPECT_EQ(ed.stack_size(), 0u);
}

TEST(outdent, blank_ancestors_go_up_to_the_root) {
  richtext_page page("<div><p><span id=e></span></p></div><p>x</p>");
  ASSERT_TRUE(page.ed->run_action(page.view, u"clean", [&](action& act) {
    remove_blank_ancestors(page.view, *page.ed, act, page.find(tag::t_span));
  }));
  EXPECT_EQ(page.bytes(), "<p>x</p>");
  richtext_page only("<p><span></span></p>");
  only.ed->run_action(only.view, u"clean", [&](action& act) {
    remove_blank_ancestors(only.view, *only.ed, act, only.find(tag::t_span));
  });
  EXPECT_EQ(only.bytes(), "");
  EXPECT_EQ(only.root()->parent()->tag_id(), tag::t_body);  // the root itself stays
}

TEST(outdent, nested_entries_are_dropped) {
  richtext_page page("<div><p>b</p></div><p>c</p>");
  html::element* a = page.find(tag::t_div);
  html::element* b = page.find(tag::t_p, 0);
  html::element* c = page.find(tag::t_p, 1);
  html::element_list list;
  for (html::element* e : {a, b, c, a}) list.push(tool::handle<html::element>(e));
  drop_nested_elements(list);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].ptr(), a);
  EXPECT_EQ(list[1].ptr(), c);
}

}  // namespace
