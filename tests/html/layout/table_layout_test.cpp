// Table layout: the column widths a table distributes from its column records (automatic and
// fixed weighting, the use-maximum flag, rtl), the row group's measures and row heights (flex
// and percent weights, spanning cells, hidden and collapsed rows, the fixed TBODY), cell boxes,
// and the collapsed table box.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "html/layout/table_classes.h"
#include "html/view/view.h"
#include "layout_fixture.h"

namespace {

using layout_test::page;

struct table_page : page {
  explicit table_page(const std::string& style, const std::string& body, int width = 400, int height = 600)
      : page("<html><head><style>html, body { margin: 0; padding: 0 } table { padding: 0; border-spacing: 0 } " +
             style + "</style></head><body>" + body + "</body></html>") {
    lay_out();
    html::current_view_scope scope(view());
    doc()->layout_at_size(view(), {width, height});
  }
  html::layout_data& d(const char* id) { return *find(id)->ldata; }
  // x,y in the layout parent (cells: in the row group's content box), content width x height.
  std::string box(const char* id) {
    html::layout_data& x = d(id);
    return std::to_string(x.x) + "," + std::to_string(x.y) + " " + std::to_string(x.width) + "x" +
           std::to_string(x.height);
  }
  html::block_table_body_class::layout_data& body(const char* id) {
    return *html::block_table_body_class::data_of(find(id));
  }
};

// ---- Column widths from given column records

struct column_case {
  const char* name;
  const char* table_style;
  std::vector<std::vector<int>> records;  // {min, max, weight} per column
  int content_width;
  bool use_max;                    // the table's maximum width is not above the width
  std::vector<int> widths, xs;
};

TEST(TableColumns, DistributionTable) {
  const column_case cases[] = {
      {"one column takes the whole width", "border-spacing: 2px", {{60, 60, 0}}, 200, false, {200}, {0}},
      {"without weights the width goes by the maxima", "border-spacing: 2px", {{10, 100, 0}, {10, 300, 0}}, 202, false,
       {50, 150}, {0, 52}},
      {"rtl puts column 0 at the right", "border-spacing: 2px; direction: rtl", {{10, 100, 0}, {10, 300, 0}}, 202,
       false, {50, 150}, {152, 0}},
      {"a share below a minimum gives the minimum, the rest goes to the others", "", {{10, 100, 0}, {180, 300, 0}},
       200, false, {20, 180}, {0, 20}},
      // Weights 50000 and 100 × 100 / 200 = 50: the second's share 1 is below its minimum 10.
      {"a percent column takes almost all above the minimums", "", {{10, 100, 500}, {10, 100, 0}}, 300, false,
       {290, 10}, {0, 290}},
      {"with the use-maximum flag the maxima are the minimums", "", {{10, 100, 0}, {10, 300, 0}}, 500, true, {125, 375},
       {0, 125}},
      {"border-collapse: no spacing", "border-spacing: 5px; border-collapse: collapse", {{0, 10, 0}, {0, 30, 0}}, 100,
       false, {25, 75}, {0, 25}},
  };
  for (const column_case& c : cases) {
    table_page pg("#t { " + std::string(c.table_style) + " }",
                  "<table id=t><tr>" + std::string(c.records.size() == 1 ? "<td></td>" : "<td></td><td></td>") +
                      "</tr></table>");
    html::current_view_scope scope(pg.view());
    html::element* t = pg.find("t");
    auto* td = html::block_table_class::data_of(t);
    ASSERT_NE(td, nullptr) << c.name;
    ASSERT_EQ(td->columns->count(), int(c.records.size())) << c.name;
    for (size_t i = 0; i < c.records.size(); ++i) {
      td->columns->items[i].min = c.records[i][0];
      td->columns->items[i].max = c.records[i][1];
      td->columns->items[i].weight = c.records[i][2];
    }
    td->max_left_inset = td->max_right_inset = 0;
    td->client_width = c.content_width;
    td->min_content_width = 0;
    td->max_content_width = c.use_max ? c.content_width : c.content_width + 1;
    static_cast<const html::block_class*>(t->ops())->prepare_columns(t, pg.view(), c.content_width);
    for (size_t i = 0; i < c.widths.size(); ++i) {
      EXPECT_EQ(td->columns->items[i].width, c.widths[i]) << c.name << " column " << i;
      EXPECT_EQ(td->columns->items[i].x, c.xs[i]) << c.name << " column " << i;
    }
  }
}

TEST(TableColumns, FixedTablesGiveUnweightedColumnsTheirMinimum) {
  table_page pg("", "<table id=t fixedlayout><tr><td></td><td></td><td></td></tr></table>");
  html::current_view_scope scope(pg.view());
  html::element* t = pg.find("t");
  auto* td = html::block_table_class::data_of(t);
  ASSERT_EQ(layout_test::class_of(t), "block_table_fixed");
  int records[3][3] = {{40, 90, 0}, {30, 300, 0}, {20, 20, 250}};
  for (int i = 0; i < 3; ++i)
    td->columns->items[size_t(i)].min = records[i][0], td->columns->items[size_t(i)].max = records[i][1],
    td->columns->items[size_t(i)].weight = records[i][2];
  td->max_left_inset = td->max_right_inset = 0;
  td->client_width = 300;
  static_cast<const html::block_class*>(t->ops())->prepare_columns(t, pg.view(), 300);
  // Minimums and weights only: the one weighted column takes all of the 230 beyond 40 and 30.
  EXPECT_EQ(td->columns->items[0].width, 40);
  EXPECT_EQ(td->columns->items[1].width, 30);
  EXPECT_EQ(td->columns->items[2].width, 230);
}

// ---- Measures of the row groups

TEST(TableColumns, CellsRaiseTheColumnRecords) {
  table_page pg("td { padding: 0 }",
                "<table id=t><tr><td style='width: 40px'></td><td style='width: 30%'></td></tr>"
                "<tr><td style='width: 60px'></td><td></td></tr>"
                "<tr><td colspan=2 style='width: 300px'></td></tr></table>");
  auto* td = html::block_table_class::data_of(pg.find("t"));
  ASSERT_EQ(td->columns->count(), 2);
  const html::table::column& a = td->columns->items[0];
  const html::table::column& b = td->columns->items[1];
  // Single columns: column 0 {60, 60} (40 and 60), column 1 {0, 0} with weight 300. The colspan-2
  // cell {300, 300}: deficit 240 over J = max(60 + 60, 2) = 120, column 0's share N = 120 takes
  // 120 × 240 / 120 = all of it; excess 240 over K = 60, column 0's N = 60 takes it all again.
  EXPECT_EQ(a.max, 300);
  EXPECT_EQ(b.max, 0);
  EXPECT_EQ(a.min, 300);
  EXPECT_EQ(b.min, 0);
  EXPECT_EQ(b.weight, 300);
}

// ---- Row heights

TEST(TableRows, WeightsShareTheHeight) {
  struct row_case {
    const char* name;
    const char* body;
    int height;
    std::vector<int> heights;
  } cases[] = {
      {"rows without weights keep their minimum",
       "<tr><td style='height: 10px'></td></tr><tr><td style='height: 20px'></td></tr>", 400, {10, 20}},
      {"two 1* rows in 400 get 200 each", "<tr><td style='height: 1*'></td></tr><tr><td style='height: 1*'></td></tr>",
       400, {200, 200}},
      {"a one-row 50% height gives no weight", "<tr><td style='height: 50%; min-height: 10px'></td></tr><tr><td></td></tr>",
       400, {10, 0}},
      {"a spanning 50% height weighs its rows 500 in all: each gets 25% of 400",
       "<tr><td rowspan=2 style='height: 50%'></td><td></td></tr><tr><td></td></tr>", 400, {100, 100}},
  };
  for (const row_case& c : cases) {
    table_page pg("", std::string("<table><tbody id=b>") + c.body + "</tbody></table>");
    html::current_view_scope scope(pg.view());
    html::element* b = pg.find("b");
    b->layout_height(pg.view(), c.height);
    auto& g = pg.body("b").grid;
    ASSERT_EQ(g.row_count(), int(c.heights.size())) << c.name;
    for (size_t i = 0; i < c.heights.size(); ++i) EXPECT_EQ(g.rows[i].height, c.heights[i]) << c.name << " row " << i;
  }
}

TEST(TableRows, SkippedRowsTakeNoHeightAndNoGap) {
  // (A row with display none is no layout child at all; a collapsed one is a skipped row.)
  table_page pg("#t { border-spacing: 0 4px } td { height: 10px }",
                "<table id=t><tbody id=b><tr><td></td></tr><tr style='visibility: collapse'><td></td></tr>"
                "<tr><td></td></tr></tbody></table>");
  auto& g = pg.body("b").grid;
  ASSERT_EQ(g.row_count(), 3);
  // Three rows, two gaps less the skipped one's: 10 + 4 + 10.
  EXPECT_EQ(pg.d("b").min_content_height, 24);
  EXPECT_EQ(g.rows[1].y, 14);
  EXPECT_EQ(g.rows[1].height, 0);
  EXPECT_EQ(g.rows[2].y, 14);
}

TEST(TableRows, ASpanningCellTallerThanItsRowsGrowsThemAndTheStartingRowsVisualHeight) {
  table_page pg("#t { border-spacing: 0 4px }",
                "<table id=t><tbody id=b><tr><td id=a rowspan=2 style='height: 64px'></td>"
                "<td style='height: 10px'></td></tr><tr><td style='height: 30px'></td></tr></tbody></table>");
  auto& g = pg.body("b").grid;
  // Need 64 − 4 = 60 over minima 10 and 30 (maxima 10 and 30): D = 20, J = 80 →
  // row 0 gets 20 × 20 / 80 = 5, row 1 the remaining 15.
  EXPECT_EQ(g.rows[0].height, 15);
  EXPECT_EQ(g.rows[1].height, 45);
  EXPECT_EQ(g.rows[1].y, 19);
  EXPECT_EQ(g.rows[0].visual_height, 64);
  EXPECT_EQ(pg.box("a"), "0,0 0x64");
}

TEST(TableRows, ACollapsedRowIsLeftOutOfASpanningCellsHeight) {
  table_page pg("td { height: 10px }",
                "<table><tbody id=b><tr><td id=a rowspan=3></td><td></td></tr>"
                "<tr style='visibility: collapse'><td></td></tr><tr><td></td></tr></tbody></table>");
  EXPECT_EQ(pg.box("a"), "0,0 0x20");
}

TEST(TableRows, FixedBodyRowsAreAsTallAsTheFirstShownRow) {
  table_page pg("#t { border-spacing: 0 3px } tr.m { margin-top: 8px }",
                "<table id=t fixedlayout><tbody id=b><tr style='visibility: collapse'><td style='height: 99px'></td></tr>"
                "<tr><td style='height: 20px'></td></tr><tr><td style='height: 50px'></td></tr>"
                "<tr class=m><td></td></tr></tbody></table>");
  auto& g = pg.body("b").grid;
  ASSERT_EQ(g.row_count(), 4);
  // Rows 1-3 are 20 high; gaps: at least the spacing 3, 8 for the row with a top margin.
  EXPECT_EQ(g.rows[1].y, 0);
  EXPECT_EQ(g.rows[2].y, 23);
  EXPECT_EQ(g.rows[3].y, 51);
  for (int r = 1; r <= 3; ++r) EXPECT_EQ(g.rows[size_t(r)].height, 20) << r;
  EXPECT_EQ(pg.d("b").min_content_height, 71);
}

TEST(TableBox, CollapsedBordersReachIntoTheTableBorder) {
  table_page pg("#t { border: 3px solid; border-collapse: collapse }", "<table id=t><tr><td></td></tr></table>");
  html::layout_data& d = pg.d("t");
  EXPECT_EQ((std::vector<int>{d.outer_padding[0], d.outer_padding[1], d.outer_padding[2], d.outer_padding[3]}),
            (std::vector<int>{-1, -1, -2, -2}));
}

TEST(TableBox, RtlCellsSitAtTheirLastColumn) {
  table_page pg("#t { width: 100px; border-spacing: 0; direction: rtl } td { padding: 0 }",
                "<table id=t><tr><td id=a colspan=2 style='width: 60px'></td></tr>"
                "<tr><td id=b style='width: 60px'></td><td id=c style='width: 40px'></td></tr></table>");
  // Columns 60 and 40 from the right: column 0 at 40, column 1 at 0; the spanning cell starts at
  // column 1's x. (The empty cells make a row group 0 high: its rows and cells are placed all the
  // same.)
  EXPECT_EQ(pg.d("a").x, 0);
  EXPECT_EQ(pg.d("b").x, 40);
  EXPECT_EQ(pg.d("c").x, 0);
}

}  // namespace

namespace {

TEST(TableSpans, HugeSpansInMarkupStayWithinTheRowsAndTheColumnLimit) {
  table_page pg("", "<table id=t><tbody id=b><tr><td id=x colspan=20000 rowspan=20000>x</td></tr></tbody></table>"
                    "<table><tbody id=c><tr><td id=y rowspan=65534>y</td><td>1</td></tr><tr><td>2</td></tr>"
                    "<tr><td>3</td></tr></tbody></table>");
  auto& g = pg.body("b").grid;
  EXPECT_EQ(g.column_count(), 1000);
  EXPECT_EQ(g.row_count(), 1);
  EXPECT_EQ(g.slot(0, 0).last_row, 0);
  EXPECT_EQ(pg.d("x").x, 0) << "laid out";
  auto& h = pg.body("c").grid;
  EXPECT_EQ(h.row_count(), 3);
  EXPECT_EQ(h.slot(0, 0).last_row, 2);
  for (int r = 1; r < 3; ++r) EXPECT_EQ(h.slot(r, 0).element.ptr(), html::table::spanned_cell()) << r;
  EXPECT_NE(h.cell_at(2, 1), nullptr) << "cell 3 lands in column 1";
  EXPECT_EQ(h.cell_at(2, 0), nullptr);
}

}  // namespace
