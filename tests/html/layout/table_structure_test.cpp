// Table structure: the grid of cell slots with its spans (span limits, covered slots marked as
// rows arrive, overlaps, normalising), the span spreads and weights, the row band search, and
// tables built from markup: row groups by tag, stray rows, misplaced children, cell positions.
#include <gtest/gtest.h>

#include <string>

#include "html/dom/attribute_list.h"
#include "html/dom/attribute_names.h"
#include "html/dom/document.h"
#include "html/layout/table_classes.h"
#include "html/view/view.h"
#include "layout_fixture.h"
#include "tool/error.h"

namespace {

using html::table::grid;
using html::table::spanned_cell;

tool::handle<html::element> make(uint32_t tag = html::tag::t_td) { return new html::element(tag); }

// "A" for a cell, "+" for a covered slot, "." for an empty one; rows split by "/".
std::string picture(const grid& g, const std::vector<tool::handle<html::element>>& cells) {
  std::string out;
  for (int r = 0; r < g.row_count(); ++r) {
    if (r) out += '/';
    for (int c = 0; c < g.column_count(); ++c) {
      html::element* e = g.slot(r, c).element.ptr();
      char ch = '.';
      if (e == spanned_cell()) ch = '+';
      for (size_t i = 0; i < cells.size(); ++i)
        if (e == cells[i].ptr()) ch = char('A' + i);
      out += ch;
    }
  }
  return out;
}

TEST(TableGrid, PlacesCellsAtTheFirstFreeSlotAndMarksSpansAsRowsArrive) {
  grid g;
  auto r0 = make(html::tag::t_tr), r1 = make(html::tag::t_tr), r2 = make(html::tag::t_tr);
  std::vector<tool::handle<html::element>> cells{make(), make(), make(), make(), make()};
  g.add_row(r0);
  g.place_cell(0, g.first_free_column(0), 2, 1, cells[0]);  // A rowspan 2
  g.place_cell(0, g.first_free_column(0), 1, 2, cells[1]);  // B colspan 2
  EXPECT_EQ(picture(g, cells), "AB+");
  g.add_row(r1);
  EXPECT_EQ(g.first_free_column(1), 1) << "column 0 of the next row holds the marker";
  g.place_cell(1, g.first_free_column(1), 1, 1, cells[2]);
  EXPECT_EQ(g.first_free_column(1), 2);
  EXPECT_EQ(g.first_free_column(0), 3) << "a full row: its slot count";
  EXPECT_EQ(g.first_free_column(1), 2) << "asked again after another row";
  g.add_row(r2);
  g.place_cell(2, g.first_free_column(2), 1, 1, cells[3]);
  EXPECT_EQ(picture(g, cells), "AB+/+C./D..");
  EXPECT_EQ(g.slot(0, 0).last_row, 1);
  EXPECT_EQ(g.cell_at(1, 0), nullptr) << "a covered slot is no cell";
  EXPECT_EQ(g.cell_at(-1, 0), nullptr);
  EXPECT_EQ(g.cell_at(0, 3), nullptr);
  EXPECT_EQ(g.slot(7, 7).last_row, -1) << "out-of-range reads give the empty slot";
}

TEST(TableGrid, HugeSpansMakeNoRowsOrSlotsAheadOfTheRealRows) {
  grid g;
  auto r0 = make(html::tag::t_tr);
  auto cell = make();
  g.add_row(r0);
  g.place_cell(0, 0, 20000, 20000, cell);
  g.normalise();
  EXPECT_EQ(g.column_count(), 1000);
  EXPECT_EQ(g.row_count(), 1);
  EXPECT_EQ(g.rows[0].cells.size(), 1000u);
  EXPECT_EQ(g.slot(0, 0).last_row, 0);
  EXPECT_EQ(g.slot(0, 0).last_column, 999);
}

TEST(TableGrid, RowspanToTheLimitCoversExactlyTheRowsThatExist) {
  grid g;
  std::vector<tool::handle<html::element>> rows{make(html::tag::t_tr), make(html::tag::t_tr), make(html::tag::t_tr)};
  std::vector<tool::handle<html::element>> cells{make(), make(), make()};
  g.add_row(rows[0]);
  g.place_cell(0, 0, 65534, 1, cells[0]);
  g.add_row(rows[1]);
  g.place_cell(1, g.first_free_column(1), 1, 1, cells[1]);
  g.add_row(rows[2]);
  g.place_cell(2, g.first_free_column(2), 1, 1, cells[2]);
  g.normalise();
  EXPECT_EQ(picture(g, cells), "A./+B/+C");
  EXPECT_EQ(g.slot(0, 0).first_row, 0);
  EXPECT_EQ(g.slot(0, 0).last_row, 2);
}

TEST(TableGrid, SlotsGrowWithTheMarkupNotWithTheSpansProduct) {
  // 1,100 cells 1,000 wide spanning every row below, then 200 plain rows: marking them all would
  // make 220 million slots; the budget keeps the grid within a share per row and cell.
  grid g;
  std::vector<tool::handle<html::element>> keep;
  keep.push_back(make(html::tag::t_tr));
  g.add_row(keep.back());
  for (int i = 0; i < 1100; ++i) {
    keep.push_back(make());
    g.place_cell(0, g.first_free_column(0), 65534, 1000, keep.back());
  }
  for (int r = 1; r <= 200; ++r) {
    keep.push_back(make(html::tag::t_tr));
    g.add_row(keep.back());
    keep.push_back(make());
    g.place_cell(r, g.first_free_column(r), 1, 1, keep.back());
  }
  int64_t slots = 0;
  for (const html::table::row& row : g.rows) slots += int64_t(row.cells.size());
  EXPECT_EQ(slots, g.slot_count());
  // The columns count too: 1,100,000 column records would take as much as the slots.
  EXPECT_LE(slots + grid::column_cost * g.column_count(),
            grid::slot_budget_base + grid::slot_budget_share * (1100 + 2 * 200 + 1));
  EXPECT_GT(g.column_count(), 100000) << "the budget holds a hundred of the wide cells";
  EXPECT_LT(g.column_count(), 1100000);
  // A stopped span's range ends at the last row it covers.
  const int last_column = g.column_count() - 1000;
  const html::table::cell_slot& last = g.slot(0, last_column);
  ASSERT_TRUE(html::table::is_real(last.element.ptr()));
  for (int r = last.last_row + 1; r < g.row_count(); ++r) EXPECT_NE(g.slot(r, last_column).element.ptr(), spanned_cell());
  EXPECT_LT(last.last_row, 200);
}

TEST(TableGrid, TheGridsOfOneDocumentShareItsSlotLimit) {
  // Each grid alone may take its base of a million slots; together they stop at the document's
  // limit, and a grid cleared or gone gives its slots back.
  tool::handle<html::table_slot_pool> pool(new html::table_slot_pool());
  std::vector<tool::handle<html::element>> keep;
  auto fill = [&](grid& g) {  // one cell 1,000 wide spanning the 1,000 rows that follow it
    g.share_pool(pool.ptr());
    keep.push_back(make(html::tag::t_tr));
    g.add_row(keep.back());
    keep.push_back(make());
    g.place_cell(0, 0, 65534, 1000, keep.back());
    for (int r = 1; r < 1000; ++r) {
      keep.push_back(make(html::tag::t_tr));
      g.add_row(keep.back());
    }
  };
  const int64_t one = 1000000 + 1000 * grid::column_cost;  // the slots and the columns of one grid
  grid a, b;
  fill(a);
  fill(b);
  EXPECT_EQ(a.slot_count(), 1000000);
  EXPECT_EQ(pool->used, 2 * one);
  {
    grid c;
    fill(c);
    EXPECT_GT(c.slot_count(), 0);
    EXPECT_LT(c.slot_count(), 1000000);
    EXPECT_LE(pool->used, grid::document_slot_limit);
    EXPECT_LT(grid::document_slot_limit - pool->used, 1000) << "stopped at the limit";
  }
  EXPECT_EQ(pool->used, 2 * one);
  a.clear();
  EXPECT_EQ(a.pool(), nullptr);
  EXPECT_EQ(pool->used, one);
  grid d;
  fill(d);
  EXPECT_EQ(d.slot_count(), 1000000);
  EXPECT_EQ(pool->used, 2 * one);
}

TEST(TableGrid, ALaterSpanOverAnEarlierCellDropsIt) {
  grid g;
  std::vector<tool::handle<html::element>> rows{make(html::tag::t_tr), make(html::tag::t_tr)};
  std::vector<tool::handle<html::element>> cells{make(), make()};
  g.add_row(rows[0]);
  g.add_row(rows[1]);
  g.place_cell(1, 1, 1, 1, cells[0]);
  g.place_cell(0, 0, 2, 2, cells[1]);  // covers (1, 1)
  EXPECT_EQ(picture(g, cells), "B+/++");
  EXPECT_EQ(g.cell_at(1, 1), nullptr);
}

TEST(TableGrid, SpanAttributes) {
  struct span_case {
    const char* text;  // null: missing
    int colspan, rowspan;
  } cases[] = {{nullptr, 1, 1}, {"0", 1, 1},           {"-3", 1, 1},         {"abc", 1, 1},
               {"7", 7, 7},     {"99999", 1000, 65534}, {"65534", 1000, 65534}, {"99999999999999", 1000, 65534}};
  for (const span_case& c : cases) {
    html::attribute_list a;
    if (c.text) {
      a.set(html::attribute_names::a_colspan, tool::from_utf8(tool::chars(c.text)));
      a.set(html::attribute_names::a_rowspan, tool::from_utf8(tool::chars(c.text)));
    }
    EXPECT_EQ(html::table::colspan(a), c.colspan) << (c.text ? c.text : "missing");
    EXPECT_EQ(html::table::rowspan(a), c.rowspan) << (c.text ? c.text : "missing");
  }
}

TEST(TableGrid, PercentWeights) {
  using L = html::length_value;
  struct weight_case {
    L length;
    int32_t weight;
  } cases[] = {{L(50000, L::percent), 500}, {L(33300, L::percent), 330}, {L(1000, L::flex), 1000},
               {L(2500, L::flex), 2500},    {L(-10000, L::percent), 0},  {L(-1000, L::flex), 0},
               {L(40000, L::px), 0},        {L(), 0}};
  for (const weight_case& c : cases) EXPECT_EQ(html::table::percent_weight(c.length), c.weight);
}

struct track {
  int32_t min = 0, max = 0, weight = 0;
};
struct track_ref {
  int32_t &min, &max, &weight;
};

TEST(TableGrid, SpreadsGoInOrderLeftToRight) {
  // Minimum 100 over columns 10/10 and 30/30: D = 60, J = 80 -> 15 and 45.
  std::vector<track> t{{10, 10, 0}, {30, 30, 0}};
  auto at = [&](int i) { return track_ref{t[size_t(i)].min, t[size_t(i)].max, t[size_t(i)].weight}; };
  html::table::spread_span(2, {100, 0, 0}, at);
  EXPECT_EQ(t[0].min, 25);
  EXPECT_EQ(t[1].min, 75);
  // Maximum 140 over maxima 10 and 30: X = 100, K = 40 -> 25 and 75; weight 400 over the
  // maxima before that spread (M = 40) with the new maxima as shares: 400 × 35 / 40 = 350, then
  // the rest 50 with M = 5: 50 × 105 / 5 = 1050 (the shares are not capped by the rest).
  html::table::spread_span(2, {0, 140, 400}, at);
  EXPECT_EQ(t[0].max, 35);
  EXPECT_EQ(t[1].max, 105);
  EXPECT_EQ(t[0].weight, 350);
  EXPECT_EQ(t[1].weight, 1050);
  // Products beyond 32 bits: a million-wide need over huge columns stays exact in 64 bits.
  std::vector<track> big{{0, 2000000000, 0}, {0, 2000000000, 0}};
  auto big_at = [&](int i) { return track_ref{big[size_t(i)].min, big[size_t(i)].max, big[size_t(i)].weight}; };
  html::table::spread_span(2, {1000000, 0, 0}, big_at);
  EXPECT_EQ(big[0].min, 500000);
  EXPECT_EQ(big[1].min, 500000);
}

TEST(TableGrid, RowBandSearch) {
  std::vector<html::table::row> rows(4);
  int32_t ys[] = {0, 10, 10, 30}, hs[] = {10, 0, 20, 5};
  for (int i = 0; i < 4; ++i) rows[size_t(i)].y = ys[i], rows[size_t(i)].visual_height = hs[i];
  struct probe {
    int32_t y;
    int row;
  } probes[] = {{-1, -1}, {0, 0}, {9, 0}, {10, 2}, {29, 2}, {30, 3}, {34, 3}, {35, -1}};
  for (const probe& p : probes) EXPECT_EQ(html::table::find_row_by_y(rows, p.y), p.row) << p.y;
  EXPECT_EQ(html::table::find_row_by_y({}, 0), -1);
}

// ---- Tables from markup

struct table_page : layout_test::page {
  explicit table_page(const std::string& body)
      : page("<html><head><style>html, body { margin: 0; padding: 0 }</style></head><body>" + body +
             "</body></html>") {
    lay_out();
  }
};

TEST(TableStructure, StrayRowsEachGetASyntheticGroupSharingTheColumns) {
  // Rows written directly in the table (the parser wraps TR elements, so these are styled rows).
  table_page pg(
      "<style>.r { display: table-row }</style><table id=t><div class=r id=r1><div>a</div><div>b</div></div>"
      "<div class=r id=r2><div>c</div></div></table>");
  html::element* t = pg.find("t");
  ASSERT_EQ(layout_test::class_of(t), "block_table");
  ASSERT_EQ(t->child_count(), 2) << "the parser leaves the rows in the table";
  auto* td = html::block_table_class::data_of(t);
  ASSERT_NE(td, nullptr);
  ASSERT_EQ(td->list.size(), 2u);
  for (auto& g : td->list) {
    EXPECT_EQ(layout_test::class_of(g), "block_table_body");
    EXPECT_TRUE(g->flags & html::flag_generated);
    EXPECT_EQ(html::block_table_body_class::data_of(g)->grid.columns.ptr(), td->columns.ptr());
  }
  EXPECT_EQ(td->columns->count(), 2);
  EXPECT_EQ(layout_test::class_of(pg.find("r1")), "block_table_row");
  EXPECT_EQ(pg.find("r1")->owner_or_parent(), td->list[0].ptr());
}

TEST(TableStructure, AStrayRowThatJoinedABodyStaysWhenTheBodyAloneIsLaidOutAgain) {
  table_page pg(
      "<style>.r { display: table-row }</style><table id=t><div class=r id=r><div>a</div></div>"
      "<tbody id=b><tr id=own><td>b</td></tr></tbody></table>");
  html::view* v = pg.view();
  html::current_view_scope scope(v);
  html::element *t = pg.find("t"), *b = pg.find("b"), *r = pg.find("r");
  auto rows = [&] {
    std::string s;
    for (const tool::handle<html::element>& e : html::block_table_body_class::data_of(b)->list)
      s += (s.empty() ? "" : " ") + (e ? layout_test::name_of(e) : "null");
    return s;
  };
  // Laid out again, the table finds the body laid out: the row joins it, ahead of its own rows.
  t->reset_layout(v);
  html::ensure_styled(t, v);
  ASSERT_EQ(rows(), "r own");
  ASSERT_EQ(r->owner_or_parent(), b);
  b->reset_layout(v);
  html::ensure_styled(b, v);
  EXPECT_EQ(rows(), "r own") << "the joined row is not lost";
  EXPECT_EQ(r->owner_or_parent(), b);
  EXPECT_EQ(r->layout_index, 0);
  t->reset_layout(v);
  html::ensure_styled(t, v);
  EXPECT_EQ(rows(), "r own") << "nor taken twice when the table collects it again";
}

TEST(TableStructure, RowGroupsByTagAndMisplacedChildren) {
  table_page pg(
      "<table id=t><caption id=c>x</caption><tfoot id=f><tr><td>f</td></tr></tfoot>"
      "<tbody id=b><tr><td>b</td></tr></tbody><thead id=h><tr><td>h</td></tr></thead><div id=d>x</div></table>");
  // The TBODY goes in front of the trailing footer; THEAD and the DIV go to the end.
  EXPECT_EQ(layout_test::layout_list(pg.find("t")), "c b f h d");
  EXPECT_EQ(pg.printed(), "<div> element is not expected in <table>\n") << "a caption prints nothing";
}

TEST(TableStructure, CellPositionsReadTheAttributeSpansAndSpanSearchFindsCoveringCells) {
  table_page pg(
      "<table><tbody id=b><tr><td id=a rowspan=2>a</td><td id=x>x</td></tr>"
      "<tr><td id=y><span id=in>y</span></td></tr><tr><td id=z rowspan=3>z</td></tr></tbody></table>");
  html::element* b = pg.find("b");
  int r0 = 0, r1 = 0, c0 = 0, c1 = 0;
  ASSERT_TRUE(html::block_table_class::cell_position(b, pg.find("in"), r0, r1, c0, c1));
  EXPECT_EQ((std::vector<int>{r0, r1, c0, c1}), (std::vector<int>{1, 1, 1, 1})) << "y lands in column 1";
  ASSERT_TRUE(html::block_table_class::cell_position(b, pg.find("z"), r0, r1, c0, c1));
  EXPECT_EQ((std::vector<int>{r0, r1, c0, c1}), (std::vector<int>{2, 4, 0, 0})) << "the attribute's three rows";
  EXPECT_EQ(html::block_table_body_class::data_of(b)->grid.slot(2, 0).last_row, 2) << "the grid is clipped";
  int rows = 0, columns = 0;
  html::block_table_class::dimensions(b, rows, columns);
  EXPECT_EQ(rows, 3);
  EXPECT_EQ(columns, 2);

  EXPECT_EQ(html::block_table_class::cell_span_at(b, 1, 0, r0, r1, c0, c1), pg.find("a"));
  EXPECT_EQ((std::vector<int>{r0, r1, c0, c1}), (std::vector<int>{0, 1, 0, 0}));
  try {
    html::block_table_class::cell_span_at(b, 2, 1, r0, r1, c0, c1);
    ADD_FAILURE() << "an empty slot nothing covers raises";
  } catch (const tool::error& e) {
    EXPECT_STREQ(e.what(), "false");
  }
  EXPECT_FALSE(html::block_table_class::cell_position(b, pg.find("b"), r0, r1, c0, c1));
}

TEST(TableStructure, RowAndColumnCellsSkipCoveredSlotsAndAnswerEmptyOnesAsNull) {
  // a x + / + y . / z w q: A spans two rows, X two columns; row 1 has an empty last slot.
  table_page pg(
      "<table><tbody id=b><tr><td id=a rowspan=2>a</td><td id=x colspan=2>x</td></tr>"
      "<tr><td id=y>y</td></tr><tr><td id=z>z</td><td id=w>w</td><td id=q>q</td></tr></tbody></table>");
  html::element* b = pg.find("b");
  using body = html::block_table_body_class;
  auto names = [&](bool row, int index) {
    html::element_list out;
    out.push(tool::handle<html::element>(pg.find("b")));  // appended to, not replaced
    if (row)
      body::row_cells(b, index, out);
    else
      body::column_cells(b, index, out);
    std::string text;
    for (size_t i = 1; i < out.size(); ++i) text += out[i] ? layout_test::name_of(out[i]) + " " : "null ";
    return out[0].ptr() == b ? text : "cleared";
  };
  struct query_case {
    bool row;
    int index;
    const char* cells;
  } cases[] = {{true, 0, "a x "},     {true, 1, "y null "},   {true, 2, "z w q "},  {true, 3, ""},  {true, -1, ""},
               {false, 0, "a z "},    {false, 1, "x y w "},   {false, 2, "null q "}, {false, 3, ""}, {false, -1, ""}};
  for (const query_case& c : cases) EXPECT_EQ(names(c.row, c.index), c.cells) << (c.row ? "row " : "column ") << c.index;
}

TEST(TableStructure, RowBoundariesAndTableUpdates) {
  table_page pg("<table id=t><tbody id=b><tr id=r><td id=a>a</td><td>b</td></tr></tbody></table>");
  html::element* r = pg.find("r");
  using row = html::block_table_row_class;
  struct boundary_case {
    html::bookmark pos;
    bool boundary;
  } cases[] = {{html::bookmark(r, html::bookmark::unset, false), true},  // the start, offset unset
               {html::bookmark(r, 1, true), true},                      // the end: after the last child
               {html::bookmark(r, 1, false), false},
               {html::bookmark(pg.find("a"), 0, false), false}};
  for (const boundary_case& c : cases) EXPECT_EQ(row::is_boundary_position(r, c.pos), c.boundary) << c.pos.pos;

  html::view* v = pg.view();
  v->updates.clear();
  html::block_table_body_class::request_table_update(v, pg.find("b"));
  ASSERT_EQ(v->updates.entries.size(), 1u);
  EXPECT_EQ(v->updates.entries[0].element.ptr(), pg.find("t"));
  EXPECT_EQ(v->updates.entries[0].level, 3u);
}

TEST(TableStructure, ARowOffersTheCellAboveForStyleSharingWhenTheRowsAreAlike) {
  // No ids: rows and cells differ in no attribute.
  table_page pg(
      "<table><tbody id=b><tr><td>a</td><td>b</td></tr><tr><td>c</td><td>d</td></tr>"
      "<tr class=other><td>e</td></tr></tbody></table>");
  html::view* v = pg.view();
  html::current_view_scope scope(v);
  const grid& g = html::block_table_body_class::data_of(pg.find("b"))->grid;
  auto row_at = [&](int r) { return g.rows[size_t(r)].element.ptr(); };
  using row = html::block_table_row_class;
  EXPECT_EQ(row::style_sharing_candidate(v, row_at(1), g.cell_at(1, 0)), g.cell_at(0, 0));
  EXPECT_EQ(row::style_sharing_candidate(v, row_at(1), g.cell_at(1, 1)), g.cell_at(0, 1));
  EXPECT_EQ(row::style_sharing_candidate(v, row_at(0), g.cell_at(0, 0)), nullptr) << "the first row";
  EXPECT_EQ(row::style_sharing_candidate(v, row_at(2), g.cell_at(2, 0)), nullptr) << "rows with other attributes";
  EXPECT_EQ(g.cell_at(1, 0)->shared_sibling_style(v), g.cell_at(0, 0)->current_style())
      << "the first cell of a row shares with the cell above";
}

}  // namespace
