// The atomic actions and the operations built on them, as a table: a document with its
// positions marked, one edit, the content's bytes after it; undo must give back exactly the
// input bytes with the same node objects, redo exactly the bytes after (again the same objects).
#include <gtest/gtest.h>

#include <functional>

#include "html/behaviors/range_delete.h"
#include "html/behaviors/richtext_ctl.h"
#include "html/dom/tags.h"
#include "tests/html/behaviors/richtext_page.h"

namespace {

using namespace html::behavior;
using richtext_test::richtext_page;
namespace tag = html::tag;

struct edit_case {
  const char* name;
  const char* content;  // '|' marks positions in texts
  std::function<void(richtext_page&, action&)> edit;
  const char* after;  // U+00A0 written as '~'
};

html::attribute_list no_attrs;

const edit_case edit_cases[] = {
    {"three letters typed one by one make one record", "<p>ab|</p>",
     [](richtext_page& p, action& a) {
       html::bookmark pos = p.marks[0];
       insert_text::exec(p.view, *p.ed, a, pos, u"c");
       auto* r = static_cast<insert_text*>(a.atomics.ptr());
       EXPECT_TRUE(r->extend(p.view, *p.ed, a, pos, u"d"));
       EXPECT_TRUE(r->extend(p.view, *p.ed, a, pos, u"e"));
       EXPECT_EQ(a.atomic_count(), 1u);
     },
     "<p>abcde</p>"},
    {"typing before a lone BR replaces it", "<p><br></p>",
     [](richtext_page& p, action& a) {
       html::bookmark pos(p.find(tag::t_br), 0, false);
       insert_text::exec(p.view, *p.ed, a, pos, u"x");
     },
     "<p>x</p>"},
    {"typing after an image starts the text after it", "<p><img>x</p>",
     [](richtext_page& p, action& a) {
       html::bookmark pos(p.find(tag::t_img), 0, true);
       insert_text::exec(p.view, *p.ed, a, pos, u"y");
     },
     "<p><img/>yx</p>"},
    {"typing after a last image adds a text", "<p><img></p>",
     [](richtext_page& p, action& a) {
       html::bookmark pos(p.find(tag::t_img), 0, true);
       insert_text::exec(p.view, *p.ed, a, pos, u"y");
     },
     "<p><img/>y</p>"},
    {"three spaces between words alternate", "<p>a|</p>",
     [](richtext_page& p, action& a) {
       html::bookmark pos = p.marks[0];
       insert_text::exec(p.view, *p.ed, a, pos, u"   b");
     },
     "<p>a ~ b</p>"},
    {"three spaces typed one by one end the same", "<p>a|</p>",
     [](richtext_page& p, action& a) {
       for (const char16_t* unit : {u" ", u" ", u" ", u"b"}) {
         html::bookmark pos = html::bookmark(p.text(), static_cast<html::text*>(p.text())->length() - 1, true);
         insert_text::exec(p.view, *p.ed, a, pos, unit);
       }
     },
     "<p>a ~ b</p>"},
    {"a space at a paragraph's end becomes NBSP", "<p>ab|</p>",
     [](richtext_page& p, action& a) {
       html::bookmark pos = p.marks[0];
       insert_text::exec(p.view, *p.ed, a, pos, u" ");
     },
     "<p>ab~</p>"},
    {"Delete swallows the spaces after the letter", "<p>ab   cd</p>",
     [](richtext_page& p, action& a) {
       html::bookmark pos = remove_char_forward::exec(p.view, *p.ed, a, p.text(), 1, 2);
       EXPECT_EQ(pos.pos, 1);
       EXPECT_TRUE(static_cast<remove_char*>(a.atomics.ptr())->nbsp_injected);
     },
     "<p>a~cd</p>"},
    {"Backspace at the end swallows the spaces before", "<p>ab  </p>",
     [](richtext_page& p, action& a) {
       html::bookmark pos = remove_char_backward::exec(p.view, *p.ed, a, p.text(), 3, 4);
       EXPECT_EQ(pos.pos, 2);
       EXPECT_TRUE(pos.after);
     },
     "<p>ab~</p>"},
    {"a list item's only character leaves an empty text", "<ul><li>x</li></ul>",
     [](richtext_page& p, action& a) {
       html::element* li = p.find(tag::t_li);
       html::bookmark pos = remove_char_forward::exec(p.view, *p.ed, a, p.text(), 0, 1);
       EXPECT_EQ(pos.node.ptr(), li);
       ASSERT_EQ(li->child_count(), 1);
       EXPECT_TRUE(li->child(0)->is_text());
     },
     "<ul><li></li></ul>"},
    {"a forced split at the start leaves an empty left part", "<p>ab</p>",
     [](richtext_page& p, action& a) {
       EXPECT_EQ(split_node::exec(p.view, *p.ed, a, p.text(), 0, false), nullptr);
       EXPECT_TRUE(a.is_empty());
       EXPECT_NE(split_node::exec(p.view, *p.ed, a, p.text(), 0, true), nullptr);
       html::element* para = p.find(tag::t_p);
       ASSERT_EQ(para->child_count(), 2);
       EXPECT_EQ(static_cast<html::text*>(para->child(0))->length(), 0);
     },
     "<p>ab</p>"},
    {"a cut through three levels", "<p><b><i><u>ab|cd</u></i></b></p>",
     [](richtext_page& p, action& a) {
       html::bookmark pos = p.marks[0];
       bool split = false;
       tool::handle<html::node> right =
           split_node_path(p.view, *p.ed, a, pos, p.find(tag::t_p), false, split, nullptr, false);
       EXPECT_TRUE(split);
       EXPECT_EQ(right.ptr(), p.find(tag::t_b, 1));
       EXPECT_EQ(pos.node.ptr(), p.find(tag::t_p));
       EXPECT_EQ(pos.pos, 1);
     },
     "<p><b><i><u>ab</u></i></b><b><i><u>cd</u></i></b></p>"},
    {"wrapping [1, 3) of four children", "<p>a<b>b</b>c<i>d</i></p>",
     [](richtext_page& p, action& a) {
       wrap_nodes::exec_tag(p.view, *p.ed, a, p.find(tag::t_p), 1, 3, tag::t_span, no_attrs);
       EXPECT_EQ(p.find(tag::t_p)->child_count(), 3);
     },
     "<p>a<span><b>b</b>c</span><i>d</i></p>"},
    {"wrapping a range from one text into the next", "<p>a|b<i>c|d</i></p>",
     [](richtext_page& p, action& a) {
       html::bookmark s = p.marks[0], e = p.marks[1];
       EXPECT_TRUE(wrap_range_with_tag(p.view, *p.ed, a, s, e, tag::t_b, no_attrs));
     },
     "<p>a<b>b<i>c</i></b><i>d</i></p>"},
    {"a DIV retagged P moves its list and table out", "<div>t<ul><li>x</li></ul><table><tr><td>y</td></tr></table></div>",
     [](richtext_page& p, action& a) {
       morph_element::exec(p.view, *p.ed, a, p.find(tag::t_div), tag::t_p);
     },
     "<p>t</p><ul><li>x</li></ul><table><tr><td>y</td></tr></table>"},
    {"an attribute set where there was none", "<p>a</p>",
     [](richtext_page& p, action& a) {
       change_attr::exec(p.view, *p.ed, a, p.find(tag::t_p), tool::chars("title"), tool::wstring(u"x"));
     },
     "<p title=\"x\">a</p>"},
    {"a childless element unwrapped", "<p>a<span></span>b</p>",
     [](richtext_page& p, action& a) {
       html::element* para = p.find(tag::t_p);
       html::selection_range r = unwrap_element::exec(p.view, *p.ed, a, p.find(tag::t_span));
       EXPECT_EQ(r.caret.node.ptr(), para);
       EXPECT_EQ(r.caret.pos, 1);
       EXPECT_TRUE(r.caret == r.anchor);
     },
     "<p>ab</p>"},
    {"a node between two texts removed joins them", "<p>a<br>b</p>",
     [](richtext_page& p, action& a) {
       html::bookmark pos = delete_node::exec(p.view, *p.ed, a, p.find(tag::t_br));
       EXPECT_EQ(p.find(tag::t_p)->child_count(), 1);
       EXPECT_EQ(pos.pos, 1);
     },
     "<p>ab</p>"},
    {"remove-B inside one B", "<p><b>a|bc|d</b></p>",
     [](richtext_page& p, action& a) {
       html::bookmark s = p.marks[0], e = p.marks[1];
       const int b[] = {tag::t_b};
       EXPECT_TRUE(remove_spans_in_range(p.view, *p.ed, a, p.find(tag::t_p), s, e, tool::slice<int>(b, 1), no_attrs));
     },
     "<p><b>a</b>bc<b>d</b></p>"},
    {"remove-B over two spans and the text between", "<p><b>a</b>x<b>b<b>c</b></b></p>",
     [](richtext_page& p, action& a) {
       html::bookmark s(p.find(tag::t_p), 0, false), e(p.find(tag::t_p), 2, true);
       const int b[] = {tag::t_b};
       EXPECT_TRUE(remove_spans_in_range(p.view, *p.ed, a, p.find(tag::t_p), s, e, tool::slice<int>(b, 1), no_attrs));
     },
     "<p>axb<b>c</b></p>"},
    {"deleting across three paragraphs", "<p>a|b</p><p>cd</p><p>e|f</p>",
     [](richtext_page& p, action& a) {
       delete_content_range(p.view, *p.ed, a, p.marks[0], p.marks[1], true);
       ASSERT_EQ(p.find(tag::t_p)->child_count(), 1);
     },
     "<p>af</p>"},
    {"deleting inside one text", "<p>a|bc|d</p>",
     [](richtext_page& p, action& a) { delete_content_range(p.view, *p.ed, a, p.marks[0], p.marks[1], true); },
     "<p>ad</p>"},
    {"deleting from one B into another joins them", "<p><b>a|b</b>x<b>c|d</b></p>",
     [](richtext_page& p, action& a) {
       delete_content_range(p.view, *p.ed, a, p.marks[0], p.marks[1], true);
       html::element* b = p.find(tag::t_b);
       ASSERT_NE(b, nullptr);
       EXPECT_EQ(b->child_count(), 1);
     },
     "<p><b>ad</b></p>"},
    {"deleting everything re-seeds the editor", "<p>|ab</p><p>cd|</p>",
     [](richtext_page& p, action& a) {
       html::bookmark s(p.root(), 0, false), e(p.root(), 1, true);
       html::bookmark caret = delete_content_range(p.view, *p.ed, a, s, e, true);
       EXPECT_EQ(caret.node.ptr(), p.find(tag::t_text));
     },
     "<text></text>"},
};

class edit_table : public ::testing::TestWithParam<edit_case> {};

TEST_P(edit_table, undo_gives_back_the_input_and_redo_the_result) {
  const edit_case& c = GetParam();
  richtext_page page(c.content);
  const std::string input = page.bytes();
  const std::vector<html::node*> input_nodes = page.nodes();
  std::string failure;
  ASSERT_TRUE(page.ed->run_action(page.view, u"edit", [&](action& a) {
    try {
      c.edit(page, a);
    } catch (const std::exception& e) {
      failure = e.what();
      throw;
    }
  })) << failure;
  page.lay();
  EXPECT_EQ(page.bytes(), c.after);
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

INSTANTIATE_TEST_SUITE_P(rows, edit_table, ::testing::ValuesIn(edit_cases), [](const auto& info) {
  std::string n;
  for (const char* s = info.param.name; *s; ++s) n += std::isalnum(static_cast<unsigned char>(*s)) ? *s : '_';
  return n;
});

// A failing check ends the edit: what it recorded is taken back, nothing is pushed.
TEST(richtext_edits, a_failing_check_pushes_nothing_and_changes_nothing) {
  richtext_page page("<p><img><b>x</b></p>");
  const std::string input = page.bytes();
  bool raised = false;
  EXPECT_FALSE(page.ed->run_action(page.view, u"insert text", [&](action& a) {
    html::bookmark pos(page.find(tag::t_img), 0, true);
    try {
      insert_text::exec(page.view, *page.ed, a, pos, u"y");
    } catch (const std::exception& e) {
      raised = std::string(e.what()) == "pos.node->is_text()";
      throw;
    }
  }));
  EXPECT_TRUE(raised);
  EXPECT_EQ(page.bytes(), input);
  EXPECT_EQ(page.ed->stack_size(), 0u);
  EXPECT_TRUE(page.take_events().empty());
}

TEST(richtext_edits, ends_in_different_blocks_refuse_to_wrap) {
  richtext_page page("<table><tr><td>a|b</td></tr></table><p>c|d</p>");
  const std::string input = page.bytes();
  std::string what;
  EXPECT_FALSE(page.ed->run_action(page.view, u"apply", [&](action& a) {
    html::bookmark s = page.marks[0], e = page.marks[1];
    try {
      wrap_range_with_tag(page.view, *page.ed, a, s, e, tag::t_b, no_attrs);
    } catch (const std::exception& x) {
      what = x.what();
      throw;
    }
  }));
  EXPECT_EQ(what, "(root_s == root_e) && root_e");
  EXPECT_EQ(page.bytes(), input);
}

// A Delete record that put an NBSP in place of spaces is not extended by the next keystroke.
TEST(richtext_edits, a_delete_that_injected_an_nbsp_does_not_extend) {
  richtext_page page("<p>ab  cd</p>");
  ASSERT_TRUE(page.ed->run_action(page.view, u"delete character", [&](action& a) {
    remove_char_forward::exec(page.view, *page.ed, a, page.text(), 1, 2);
    auto* r = static_cast<remove_char_forward*>(a.atomics.ptr());
    EXPECT_FALSE(r->can_extend(page.text(), 1, 2));
    html::bookmark pos;
    EXPECT_THROW(r->extend(page.view, *page.ed, page.text(), 1, 2, pos), std::exception);
  }));
}

}  // namespace
