// The table commands: a table of cases (a table with its selection, a command, the bytes after,
// the step's name; undo gives back the input bytes and redo the bytes after), the answers and
// carets of the deleting commands, and the failures that leave the document and the stack alone.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "html/behaviors/richtext_ctl.h"
#include "html/dom/tags.h"
#include "tests/html/behaviors/richtext_page.h"

namespace {

using namespace html::behavior;
using richtext_test::richtext_page;
using richtext_test::where;

struct table_case {
  const char* name;
  const char* content;  // one '|' mark: the caret; two: the anchor, then the caret
  std::function<bool(richtext_page&)> command;
  const char* after;
  const char* step;
  const char* caret;  // where the caret ends, or null when the case does not say
};

bool merge(richtext_page& p) { return p.ed->merge_table_cells(p.view); }
bool delete_rows(richtext_page& p) { return p.ed->delete_table_rows(p.view); }
bool delete_columns(richtext_page& p) { return p.ed->delete_table_columns(p.view); }
bool split(richtext_page& p) { return p.ed->split_table_cells(p.view); }
bool column_after(richtext_page& p) { return p.ed->insert_table_column(p.view, true); }
bool column_before(richtext_page& p) { return p.ed->insert_table_column(p.view, false); }
bool row_after(richtext_page& p) { return p.ed->insert_table_row(p.view, true); }
bool row_before(richtext_page& p) { return p.ed->insert_table_row(p.view, false); }
bool delete_next(richtext_page& p) { return p.ed->delete_next(p.view); }

const table_case table_cases[] = {
    {"a 2 x 2 merge takes the four texts in row order", 
     "<table><tr><td>|a</td><td>b</td><td>x</td></tr><tr><td>c</td><td>d|</td><td>y</td></tr></table>", merge,
     "<table><tr><td colspan=\"2\" rowspan=\"2\">abcd</td><td>x</td></tr><tr><td>y</td></tr></table>",
     "delete cell range", "'d'@1"},
    {"a merge over the whole table merges it and keeps the emptied row",
     "<table><tr><td>|a</td><td>b</td></tr><tr><td>c</td><td>d|</td></tr></table>", merge,
     "<table><tr><td colspan=\"2\" rowspan=\"2\">abcd</td></tr><tr></tr></table>", "delete cell range", "'d'@1"},
    {"a merge cutting a 2 x 2 span splits it first",
     "<table><tr><td>a</td><td>b|</td><td>c</td></tr><tr><td>|d</td><td colspan=\"2\" rowspan=\"2\">e</td></tr>"
     "<tr><td>f</td></tr></table>",
     merge,
     "<table><tr><td colspan=\"2\" rowspan=\"2\">abde</td><td>c</td></tr><tr><td></td></tr>"
     "<tr><td>f</td><td></td><td></td></tr></table>",
     "delete cell range", "'e'@1"},
    {"Delete over a 2 x 2 range inside a 3 x 3 table merges",
     "<table><tr><td>a</td><td>b</td><td>c</td></tr><tr><td>d</td><td>|e</td><td>f</td></tr>"
     "<tr><td>g</td><td>h</td><td>i|</td></tr></table>",
     delete_next,
     "<table><tr><td>a</td><td>b</td><td>c</td></tr><tr><td>d</td><td colspan=\"2\" rowspan=\"2\">efhi</td></tr>"
     "<tr><td>g</td></tr></table>",
     "delete cell range", "'i'@1"},
    {"deleting the first row of a rowspan-3 cell moves it down with rowspan 2",
     "<table><tr><td rowspan=\"3\">|a</td><td>b</td></tr><tr><td>c</td></tr><tr><td>d</td></tr></table>",
     delete_rows, "<table><tr><td rowspan=\"2\">a</td><td>c</td></tr><tr><td>d</td></tr></table>",
     "delete cell range", "'a'@0"},
    {"deleting a middle row shrinks a cell spanning rows and columns once",
     "<table><tr><td rowspan=\"3\" colspan=\"2\">a</td><td>b</td></tr><tr><td>|c</td></tr><tr><td>d</td></tr></table>",
     delete_rows, "<table><tr><td rowspan=\"2\" colspan=\"2\">a</td><td>b</td></tr><tr><td>d</td></tr></table>",
     "delete cell range", nullptr},
    {"deleting the last row puts the caret back in the row above",
     "<table><tr><td>a</td></tr><tr><td>|b</td></tr></table>", delete_rows,
     "<table><tr><td>a</td></tr></table>", "delete cell range", "'a'@1"},
    {"deleting column 0 under a colspan-2 cell drops its colspan",
     "<table><tr><td colspan=\"2\">a</td></tr><tr><td>|b</td><td>c</td></tr></table>", delete_columns,
     "<table><tr><td>a</td></tr><tr><td>c</td></tr></table>", "delete cell range", "'c'@0"},
    {"deleting every row and column deletes the table",
     "<p>x</p><table><tr><td>|a</td></tr></table><p>y</p>", delete_rows, "<p>x</p><p>y</p>",
     "delete cell range", "'y'@0"},
    {"a column after a colspan-2 cell at 1-2 goes in at 3",
     "<table><tr><td>a</td><td colspan=\"2\">|b</td></tr><tr><td>c</td><td>d</td><td>e</td></tr></table>",
     column_after,
     "<table><tr><td>a</td><td colspan=\"2\">b</td><td></td></tr><tr><td>c</td><td>d</td><td>e</td><td></td></tr>"
     "</table>",
     "insert cells", nullptr},
    {"a column before a rowspan-2 cell gives both rows a cell",
     "<table><tr><td>a</td><td rowspan=\"2\">|b</td></tr><tr><td>c</td></tr></table>", column_before,
     "<table><tr><td>a</td><td></td><td rowspan=\"2\">b</td></tr><tr><td>c</td><td></td></tr></table>",
     "insert cells", nullptr},
    {"a column inside a colspan-2 cell grows it once",
     "<table><tr><td colspan=\"2\">a</td></tr><tr><td>b</td><td>|c</td></tr></table>", column_before,
     "<table><tr><td colspan=\"3\">a</td></tr><tr><td>b</td><td></td><td>c</td></tr></table>", "insert cells",
     nullptr},
    {"a row inside a 3 x 2 span grows it to rowspan 4 and gets no cell under it",
     "<table><tr><td rowspan=\"3\" colspan=\"2\">a</td><td>b</td></tr><tr><td>|c</td></tr><tr><td>d</td></tr></table>",
     row_before,
     "<table><tr><td rowspan=\"4\" colspan=\"2\">a</td><td>b</td></tr><tr><td></td></tr><tr><td>c</td></tr>"
     "<tr><td>d</td></tr></table>",
     "insert cells", nullptr},
    {"a row after the last row copies each column's tag",
     "<table><tr><th>h</th><td>|a</td></tr></table>", row_after,
     "<table><tr><th>h</th><td>a</td></tr><tr><th></th><td></td></tr></table>", "insert cells", nullptr},
    {"a span above 20000 counts as 20000 and grows to 20001",
     "<table><tr><td rowspan=\"30000\">a</td><td>b</td></tr><tr><td>|c</td></tr></table>", row_before,
     "<table><tr><td rowspan=\"20001\">a</td><td>b</td></tr><tr><td></td></tr><tr><td>c</td></tr></table>",
     "insert cells", nullptr},
    {"a TH with colspan 2 in row 0 splits into two TH",
     "<table><tr><th colspan=\"2\">|a</th><th>b</th></tr><tr><td>c</td><td>d</td><td>e</td></tr></table>", split,
     "<table><tr><th>a</th><th></th><th>b</th></tr><tr><td>c</td><td>d</td><td>e</td></tr></table>", "split cells",
     "'a'@0"},
    {"a TH with rowspan 2 in column 0 keeps a TH in row 1",
     "<table><tr><th rowspan=\"2\">|h</th><td>a</td></tr><tr><td>b</td></tr></table>", split,
     "<table><tr><th>h</th><td>a</td></tr><tr><th></th><td>b</td></tr></table>", "split cells", nullptr},
    {"a TH with rowspan 2 at column 3 gives row 1 a TD",
     "<table><tr><td>a</td><td>b</td><td>c</td><th rowspan=\"2\">|h</th></tr><tr><td>d</td><td>e</td><td>f</td></tr>"
     "</table>",
     split,
     "<table><tr><td>a</td><td>b</td><td>c</td><th>h</th></tr><tr><td>d</td><td>e</td><td>f</td><td></td></tr>"
     "</table>",
     "split cells", nullptr},
    {"a 2 x 2 cell splits into four in their rows",
     "<table><tr><td>a</td><td colspan=\"2\" rowspan=\"2\">|b</td></tr><tr><td>c</td></tr></table>", split,
     "<table><tr><td>a</td><td>b</td><td></td></tr><tr><td>c</td><td></td><td></td></tr></table>", "split cells",
     nullptr},
};

TEST(rich_table_edit, commands) {
  for (const table_case& c : table_cases) {
    SCOPED_TRACE(c.name);
    richtext_page page(c.content);
    const std::string before = page.bytes();
    page.select_marks();
    ASSERT_TRUE(c.command(page));
    EXPECT_EQ(page.bytes(), c.after);
    if (c.caret) {
      EXPECT_EQ(where(page.ed->selection_ctx::caret()), c.caret);
    }
    ASSERT_EQ(page.ed->stack_size(), 1u);
    EXPECT_EQ(tool::string(page.ed->top_action()->name.view()), tool::string(c.step));
    page.expect_one_step(before, c.after);
  }
}

TEST(rich_table_edit, a_merge_selects_the_merged_content) {
  richtext_page page("<table><tr><td>|a</td><td>b|</td></tr><tr><td>c</td><td>d</td></tr></table>");
  page.ed->set_selection(page.view, page.marks[1], page.marks[0]);
  ASSERT_TRUE(merge(page));
  EXPECT_EQ(page.bytes(), "<table><tr><td colspan=\"2\" rowspan=\"1\">ab</td></tr><tr><td>c</td><td>d</td></tr></table>");
  EXPECT_EQ(where(page.ed->selection_ctx::anchor()), "'a'@0");
  EXPECT_EQ(where(page.ed->selection_ctx::caret()), "'b'@1");
}

TEST(rich_table_edit, commands_without_a_target_change_nothing) {
  const std::function<bool(richtext_page&)> all[] = {merge, delete_rows, delete_columns, split,
                                                     column_after, row_after};
  for (const auto& command : all) {
    richtext_page page("<p>a|b</p><table><tr><td>c</td><td>d</td></tr></table>");
    page.ed->set_selection(page.view, page.marks[0], html::bookmark());
    EXPECT_FALSE(command(page));
    EXPECT_EQ(page.bytes(), "<p>ab</p><table><tr><td>c</td><td>d</td></tr></table>");
    EXPECT_EQ(page.ed->stack_size(), 0u);
  }
  // Merging needs a range of cells: one cell is not one.
  richtext_page page("<table><tr><td>c|</td><td>d</td></tr></table>");
  page.ed->set_selection(page.view, page.marks[0], html::bookmark());
  EXPECT_FALSE(merge(page));
  EXPECT_EQ(page.ed->stack_size(), 0u);
}

TEST(rich_table_edit, a_holed_grid_leaves_bytes_stack_and_caret_alone) {
  const char* content = "<table><tr><td>a</td><td>b</td></tr><tr><td>|c</td></tr></table>";
  const std::function<bool(richtext_page&)> all[] = {row_after, row_before, column_after, delete_rows};
  for (const auto& command : all) {
    richtext_page page(content);
    const std::string before = page.bytes();
    page.ed->set_selection(page.view, page.marks[0], html::bookmark());
    EXPECT_FALSE(command(page));
    EXPECT_EQ(page.bytes(), before);
    EXPECT_EQ(page.ed->stack_size(), 0u);
    EXPECT_EQ(page.ed->selection_ctx::caret(), page.marks[0]);
  }
  // A merge over the hole is refused the same way.
  richtext_page page("<table><tr><td>a|</td><td>b</td></tr><tr><td>c</td></tr><tr><td>d</td><td>|e</td></tr></table>");
  const std::string before = page.bytes();
  page.ed->set_selection(page.view, page.marks[1], page.marks[0]);
  EXPECT_FALSE(merge(page));
  EXPECT_EQ(page.bytes(), before);
  EXPECT_EQ(page.ed->stack_size(), 0u);
}

TEST(rich_table_edit, a_script_transaction_records_and_is_not_caught) {
  richtext_page page("<table><tr><td>a</td><td>b</td></tr><tr><td>|c</td><td>d</td></tr></table>");
  auto& ed = *page.ed;
  ed.set_selection(page.view, page.marks[0], html::bookmark());
  ed.open_transaction = new range_action(ed, u"script");
  ASSERT_TRUE(row_after(page));
  EXPECT_EQ(page.bytes(), "<table><tr><td>a</td><td>b</td></tr><tr><td>c</td><td>d</td></tr><tr><td></td><td></td></tr></table>");
  EXPECT_EQ(ed.stack_size(), 0u);
  // The new row, then the caret placeholder the layout gave each of its two empty cells.
  EXPECT_EQ(ed.open_transaction->atomic_count(), 3u);
  ed.open_transaction = nullptr;

  richtext_page holed("<table><tr><td>a</td><td>b</td></tr><tr><td>|c</td></tr></table>");
  holed.ed->set_selection(holed.view, holed.marks[0], html::bookmark());
  holed.ed->open_transaction = new range_action(*holed.ed, u"script");
  EXPECT_THROW(row_after(holed), std::exception);
  holed.ed->open_transaction = nullptr;
}

// Every command from every cell, and over a range from the first cell to each other, of tables
// with spans, headers, holes and spans past the grid: a refused command leaves the bytes and the
// stack; one that ran undoes to the input's bytes and redoes to its own.
TEST(rich_table_edit, every_command_from_every_cell_undoes) {
  const char* tables[] = {
      "<table><tr><td rowspan=\"2\" colspan=\"2\">a</td><td>b</td></tr><tr><td>c</td></tr>"
      "<tr><td>d</td><td colspan=\"2\">e</td></tr></table>",
      "<table><tr><th>a</th><th colspan=\"3\">b</th></tr><tr><td>c</td></tr><tr><td rowspan=\"9\">d</td><td>e</td></tr></table>",
      "<table><tr><td colspan=\"0\">a</td><td rowspan=\"-3\">b</td></tr><tr><td colspan=\"99999\">c</td></tr></table>",
  };
  const std::function<bool(richtext_page&)> all[] = {merge, delete_rows, delete_columns, split, column_after,
                                                     column_before, row_after, row_before, delete_next};
  int ran = 0, refused = 0;
  for (const char* table : tables) {
    richtext_page probe(table);
    int cells = 0;
    while (probe.text(cells)) ++cells;
    for (int from = 0; from < cells; ++from)
      for (int to = from; to < cells; ++to)
        for (size_t k = 0; k < std::size(all); ++k) {
          SCOPED_TRACE(std::string(table) + " cells " + std::to_string(from) + "-" + std::to_string(to) + " command " +
                       std::to_string(k));
          richtext_page page(table);
          const std::string before = page.bytes();
          page.ed->set_selection(page.view, html::bookmark(page.text(to), 0, false),
                                 html::bookmark(page.text(from), 0, false));
          if (!all[k](page)) {
            ++refused;
            EXPECT_EQ(page.bytes(), before);
            EXPECT_EQ(page.ed->stack_size(), 0u);
            continue;
          }
          ++ran;
          const std::string after = page.bytes();
          page.expect_one_step(before, after);
        }
  }
  // Most run; the holes and the one-cell merges refuse.
  EXPECT_GT(ran, 150);
  EXPECT_GT(refused, 0);
}

TEST(rich_table_edit, delete_and_backspace_outside_cell_ranges) {
  richtext_page page("<p>ab|c</p>");
  page.ed->set_selection(page.view, page.marks[0], html::bookmark());
  ASSERT_TRUE(page.ed->delete_next(page.view));
  EXPECT_EQ(page.bytes(), "<p>ab</p>");
  ASSERT_TRUE(page.ed->delete_prev(page.view));
  EXPECT_EQ(page.bytes(), "<p>a</p>");
  EXPECT_EQ(where(page.ed->selection_ctx::caret()), "'a'@1");
  page.ed->set_selection(page.view, html::bookmark(page.text(), 0, false), html::bookmark(page.text(), 1, false));
  ASSERT_TRUE(page.ed->delete_prev(page.view));
  EXPECT_EQ(page.ed->top_action()->name.view(), tool::wchars(u"delete range"));
}

}  // namespace
