// The list, block format, indentation and PRE commands: a table of cases (a document with its
// selection, a command, the bytes after and the step's name; undo gives back the input bytes,
// redo the bytes after), the queries, and the commands that refuse or fail without a trace.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "html/behaviors/rich_block_commands.h"
#include "html/behaviors/richtext_ctl.h"
#include "html/dom/tags.h"
#include "tests/html/behaviors/richtext_page.h"

namespace {

using namespace html::behavior;
using richtext_test::richtext_page;
using richtext_test::where;
namespace tag = html::tag;

const html::attribute_list no_attrs;

struct block_case {
  const char* name;
  const char* content;  // one '|' mark: the caret; two: the anchor, then the caret
  std::function<bool(richtext_page&)> command;
  const char* after;
  const char* step;
};

std::function<bool(richtext_page&)> list(int t) {
  return [t](richtext_page& p) { return p.ed->toggle_list(p.view, t, no_attrs, true); };
}
std::function<bool(richtext_page&)> unlist(int t) {
  return [t](richtext_page& p) { return p.ed->toggle_list(p.view, t, no_attrs, false); };
}
html::bookmark caret(richtext_page& p) { return p.ed->selection_ctx::caret(); }
html::bookmark anchor(richtext_page& p) { return p.ed->selection_ctx::anchor(); }
std::function<bool(richtext_page&)> morph(int t) {
  return [t](richtext_page& p) { return p.ed->morph_block(p.view, anchor(p), caret(p), t, true); };
}
std::function<bool(richtext_page&)> wrap(int t) {
  return [t](richtext_page& p) { return p.ed->wrap_block(p.view, anchor(p), caret(p), t); };
}
std::function<bool(richtext_page&)> reset(int t) {
  return [t](richtext_page& p) { return p.ed->reset_block(p.view, anchor(p), caret(p), t); };
}
bool indent(richtext_page& p) { return p.ed->indent_selection(p.view); }
bool unindent(richtext_page& p) { return p.ed->unindent_selection(p.view); }
bool pre(richtext_page& p) { return p.ed->toggle_pre(p.view, no_attrs, true); }
bool unpre(richtext_page& p) { return p.ed->toggle_pre(p.view, no_attrs, false); }

const block_case block_cases[] = {
    {"UL over three paragraphs", "<p>|a</p><p>b</p><p>c|</p>", list(tag::t_ul),
     "<ul><li>a</li><li>b</li><li>c</li></ul>", "apply list"},
    {"a new list carries the attributes", "<p>|a</p>",
     [](richtext_page& p) {
       html::attribute_list attrs;
       attrs.set(html::attribute_name_id(tool::chars("class")), tool::wstring(u"x"));
       return p.ed->toggle_list(p.view, tag::t_ol, attrs, true);
     },
     "<ol class=\"x\"><li>a</li></ol>", "apply list"},
    {"a nested item moves up, then its new list nests in the previous item",
     "<ul><li>a</li><li><ul><li>|b</li></ul></li></ul>", list(tag::t_ol),
     "<ul><li>a<ol><li>b</li></ol></li></ul>", "apply list"},
    {"a fourth paragraph joins the list before it", "<ul><li>a</li><li>b</li></ul><p>|c</p>", list(tag::t_ul),
     "<ul><li>a</li><li>b</li><li>c</li></ul>", "apply list"},
    {"a paragraph joins the list after it", "<p>|a</p><ol><li>b</li></ol>", list(tag::t_ol),
     "<ol><li>a</li><li>b</li></ol>", "apply list"},
    {"an item holding a nested list joins as one item", "<p>|a</p><ol><li>x<ol><li>y|</li></ol></li></ol>",
     list(tag::t_ul), "<ul><li>a</li><li>x<ol><li>y</li></ol></li></ul>", "apply list"},
    {"UL after an OL is a list of its own", "<ol><li>a</li></ol><p>|b</p>", list(tag::t_ul),
     "<ol><li>a</li></ol><ul><li>b</li></ul>", "apply list"},
    {"DL over four paragraphs alternates terms and descriptions", "<p>|a</p><p>b</p><p>c</p><p>d|</p>",
     list(tag::t_dl), "<dl><dt>a</dt><dd>b</dd><dt>c</dt><dd>d</dd></dl>", "apply list"},
    {"OL over the items of a UL", "<ul><li>|a</li><li>b|</li></ul>", list(tag::t_ol),
     "<ol><li>a</li><li>b</li></ol>", "apply list"},
    {"a list over a cell block gathers the cells in the first",
     "<table><tr><td>|a</td><td>b|</td></tr></table>", list(tag::t_ul),
     "<table><tr><td><ul><li>a</li><li>b</li></ul></td><td></td></tr></table>", "apply list"},
    {"removing the UL from its middle item splits the list", "<ul><li>a</li><li>|b</li><li>c</li></ul>",
     unlist(tag::t_ul), "<ul><li>a</li></ul><p>b</p><ul><li>c</li></ul>", "remove list"},
    {"two paragraphs to H2", "<p>|a</p><p>b|</p>", morph(tag::t_h2), "<h2>a</h2><h2>b</h2>", "morph block"},
    {"H2 inside a cell wraps the cell's content", "<table><tr><td>|ab|</td></tr></table>", morph(tag::t_h2),
     "<table><tr><td><h2>ab</h2></td></tr></table>", "morph block"},
    {"a BLOCKQUOTE around three paragraphs", "<p>|a</p><p>b</p><p>c|</p>", wrap(tag::t_blockquote),
     "<blockquote><p>a</p><p>b</p><p>c</p></blockquote>", "apply block"},
    {"a BLOCKQUOTE around one paragraph retags it", "<p>|a|</p><p>b</p>", wrap(tag::t_blockquote),
     "<blockquote>a</blockquote><p>b</p>", "apply block"},
    {"a BLOCKQUOTE around text directly in the root wraps the range", "a|bc|d", wrap(tag::t_blockquote),
     "a<blockquote>bc</blockquote>d", "wrap block"},
    {"resetting a BLOCKQUOTE", "<blockquote><p>|a</p><p>b</p></blockquote>", reset(tag::t_blockquote),
     "<p></p><p>a</p><p>b</p>", "reset block"},
    {"indenting the second item nests it in the first", "<ul><li>a</li><li>|b</li><li>c</li></ul>", indent,
     "<ul><li>a<ul><li>b</li></ul></li><li>c</li></ul>", "indent"},
    {"indenting the third item next joins that nested list", "<ul><li>a<ul><li>b</li></ul></li><li>|c</li></ul>",
     indent, "<ul><li>a<ul><li>b</li><li>c</li></ul></li></ul>", "indent"},
    {"indenting one paragraph retags it", "<p>|a</p>", indent, "<blockquote>a</blockquote>", "indent"},
    {"indenting two paragraphs wraps each", "<p>|a</p><p>b|</p>", indent,
     "<blockquote><p>a</p></blockquote><blockquote><p>b</p></blockquote>", "indent"},
    {"indenting a DT makes it a DD", "<dl><dt>|a</dt><dd>b</dd></dl>", indent, "<dl><dd>a</dd><dd>b</dd></dl>",
     "indent"},
    {"unindenting a nested item moves it out", "<ul><li>a<ul><li>|b</li></ul></li></ul>", unindent,
     "<ul><li>a</li><li>b</li></ul>", "unindent"},
    {"unindenting a paragraph in a BLOCKQUOTE", "<blockquote><p>|a</p></blockquote><p>b</p>", unindent,
     "<p>a</p><p>b</p>", "unindent"},
    {"PRE over three paragraphs, each white-space run to its last character", "<p>|a</p><p>b&nbsp; c\t</p><p>d|</p>", pre,
     "<pre>a\nb c\t\nd</pre>", "apply pre"},
    {"PRE over a whole DIV takes its place", "<div><p>|a</p><p>b|</p></div><p>x</p>", pre,
     "<pre>a\nb</pre><p>x</p>", "apply pre"},
    {"PRE over some paragraphs of a DIV stays in it", "<div><p>|a</p><p>b|</p><p>c</p></div>", pre,
     "<div><pre>a\nb</pre><p>c</p></div>", "apply pre"},
    {"PRE out of a DIV that keeps inline text stays in it", "<div>t<p>|a|</p></div>", pre,
     "<div>t<pre>a</pre></div>", "apply pre"},
    {"removing PRE of a, LF, LF, b keeps the empty line", "<pre>|a\n\nb</pre>", unpre, "<p>a</p><p></p><p>b</p>",
     "remove pre"},
    {"a trailing LF adds no paragraph and lines are trimmed", "<pre>|  a  \n</pre>", unpre, "<p>a</p>",
     "remove pre"},
};

TEST(rich_block_commands, commands) {
  for (const block_case& c : block_cases) {
    SCOPED_TRACE(c.name);
    richtext_page page(c.content);
    const std::string before = page.bytes();
    page.select_marks();
    ASSERT_TRUE(c.command(page));
    EXPECT_EQ(page.bytes(), c.after);
    ASSERT_EQ(page.ed->stack_size(), 1u);
    EXPECT_EQ(tool::string(page.ed->top_action()->name.view()), tool::string(c.step));
    page.expect_one_step(before, c.after);
  }
}

TEST(rich_block_commands, a_list_command_keeps_the_selection) {
  richtext_page page("<p>a|b</p><p>c|d</p>");
  page.ed->set_selection(page.view, page.marks[1], page.marks[0]);
  ASSERT_TRUE(list(tag::t_ul)(page));
  EXPECT_EQ(where(anchor(page)), "'ab'@1");
  EXPECT_EQ(where(caret(page)), "'cd'@1");
}

// Every block command over every range between two texts of mixed documents (lists nested in
// items, a DL, a blockquote, a PRE, a table, text directly in the root): a refused command
// leaves the bytes and the stack; one that ran undoes to the input's bytes and redoes to its own.
TEST(rich_block_commands, every_command_over_every_range_undoes) {
  const char* documents[] = {
      "x<ul><li>a<ol><li>b</li><li>c</li></ol></li><li>d</li></ul><dl><dt>e</dt><dd>f</dd></dl>",
      "<blockquote><p>a</p><pre>b\nc</pre></blockquote><table><tr><td>d</td><td><p>e</p></td></tr></table><p>f</p>",
  };
  const std::function<bool(richtext_page&)> all[] = {
      list(tag::t_ul),        list(tag::t_dl),        unlist(tag::t_ol),      unlist(tag::t_ul),
      morph(tag::t_h2),       wrap(tag::t_blockquote), reset(tag::t_blockquote), indent,
      unindent,               pre,                    unpre};
  int ran = 0;
  for (const char* document : documents) {
    richtext_page probe(document);
    int texts = 0;
    while (probe.text(texts)) ++texts;
    for (int from = 0; from < texts; ++from)
      for (int to = from; to < texts; ++to)
        for (size_t k = 0; k < std::size(all); ++k) {
          SCOPED_TRACE(std::string(document) + " texts " + std::to_string(from) + "-" + std::to_string(to) +
                       " command " + std::to_string(k));
          richtext_page page(document);
          const std::string before = page.bytes();
          page.ed->set_selection(page.view, html::bookmark(page.text(to), 0, false),
                                 html::bookmark(page.text(from), 0, false));
          if (!all[k](page)) {
            EXPECT_EQ(page.bytes(), before);
            EXPECT_EQ(page.ed->stack_size(), 0u);
            continue;
          }
          const std::string after = page.bytes();
          if (after == before) continue;  // a morph with nothing to retag answers true
          ++ran;
          page.expect_one_step(before, after);
        }
  }
  EXPECT_GT(ran, 100);
}

struct refusal_case {
  const char* name;
  const char* content;
  std::function<bool(richtext_page&)> command;
};

const refusal_case refusals[] = {
    {"removing OL from UL items", "<ul><li>|a</li><li>b|</li></ul>", unlist(tag::t_ol)},
    {"a list of no known kind removes nothing", "<ul><li>|a</li></ul>", unlist(tag::t_b)},
    {"wrapping from one cell into another", "<table><tr><td>|a</td><td>b|</td></tr></table>",
     wrap(tag::t_blockquote)},
    {"resetting a tag that is not there", "<p>|a</p>", reset(tag::t_blockquote)},
    {"indenting the first item", "<ul><li>|a</li><li>b</li></ul>", indent},
    {"indenting a DD", "<dl><dt>a</dt><dd>|b</dd></dl>", indent},
    {"unindenting a paragraph in the root", "<p>|a</p>", unindent},
    {"removing PRE outside any", "<p>|a</p>", unpre},
    {"PRE over text directly in the root has no block to take", "ab|c", pre},
    {"removing a PRE without text fails on its paragraphs", "<pre></pre><p>|a</p>",
     [](richtext_page& p) {
       p.ed->set_selection(p.view, html::bookmark(p.find(tag::t_pre), 0, false), html::bookmark());
       return unpre(p);
     }},
};

TEST(rich_block_commands, refusals_leave_no_trace) {
  for (const refusal_case& c : refusals) {
    SCOPED_TRACE(c.name);
    richtext_page page(c.content);
    const std::string before = page.bytes();
    page.select_marks();
    EXPECT_FALSE(c.command(page));
    EXPECT_EQ(page.bytes(), before);
    EXPECT_EQ(page.ed->stack_size(), 0u);
  }
}

TEST(rich_block_commands, queries) {
  {
    richtext_page page("<p>|a</p><p>b|</p>");
    page.ed->set_selection(page.view, page.marks[1], page.marks[0]);
    EXPECT_TRUE(page.ed->morph_block(page.view, anchor(page), caret(page), tag::t_h2, false));
    EXPECT_FALSE(page.ed->morph_block(page.view, anchor(page), caret(page), tag::t_p, false));
    EXPECT_FALSE(page.ed->can_indent(page.view));  // paragraphs: only the command works on them
    EXPECT_FALSE(page.ed->can_unindent(page.view));
    EXPECT_TRUE(page.ed->can_apply_pre(page.view));
    EXPECT_EQ(page.ed->stack_size(), 0u);
  }
  {
    richtext_page page("<ul><li>a</li><li>|b</li></ul><blockquote><p>c|</p></blockquote>");
    page.ed->set_selection(page.view, page.marks[0], html::bookmark());
    EXPECT_TRUE(page.ed->can_indent(page.view));
    EXPECT_TRUE(page.ed->can_unindent(page.view));
    page.ed->set_selection(page.view, page.marks[1], page.marks[0]);
    EXPECT_FALSE(page.ed->can_indent(page.view));  // the blockquote's paragraph is no item
    EXPECT_FALSE(page.ed->can_apply_pre(page.view));  // text blocks of two parents
  }
  {
    // A cell block indents nothing.
    richtext_page page("<table><tr><td><ul><li>a</li><li>|b</li></ul></td><td>c|</td></tr></table>");
    page.ed->set_selection(page.view, page.marks[1], page.marks[0]);
    EXPECT_FALSE(page.ed->can_indent(page.view));
    EXPECT_FALSE(page.ed->can_unindent(page.view));
  }
}

TEST(rich_block_commands, the_pre_line_rule) {
  struct {
    const char16_t* in;
    size_t from;
    const char16_t* out;
  } cases[] = {
      {u"a  b", 0, u"a b"},
      {u"a\u00A0\r\nb", 0, u"a b"},
      {u"x  |a \t b", 3, u"x  |a b"},
      {u"  a  ", 0, u" a "},
  };
  for (const auto& c : cases) {
    tool::array<char16_t> text;
    for (const char16_t* p = c.in; *p; ++p) text.push(*p);
    normalize_pre_line(text, c.from);
    EXPECT_EQ(tool::wstring(tool::wchars(text.head(), text.size())), tool::wstring(c.out));
  }
}

TEST(rich_block_commands, pre_selects_itself_and_paragraphs_come_back_selected) {
  richtext_page page("<p>|a</p><p>b|</p>");
  page.ed->set_selection(page.view, page.marks[1], page.marks[0]);
  ASSERT_TRUE(pre(page));
  html::element* p = page.find(tag::t_pre);
  ASSERT_TRUE(p);
  EXPECT_TRUE(page.ed->selection_ctx::caret().is_within_node(p));
  EXPECT_TRUE(page.ed->selection_ctx::anchor().is_within_node(p));
  ASSERT_TRUE(unpre(page));
  EXPECT_EQ(page.bytes(), "<p>a</p><p>b</p>");
  EXPECT_EQ(where(anchor(page)), "'a'@0");
  EXPECT_EQ(where(caret(page)), "'b'@1");
}

}  // namespace
