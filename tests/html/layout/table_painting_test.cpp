// Table painting and hit testing: rows culled to the surface under an untransformed surface and
// walked from row 0 under a scale, positioned cells left to the positioned layer, the hit scan
// bounded by one view height, exact and tolerant hits in the spacing, covered slots found through
// the spanning cell, and the table's own hit test and caret positions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "html/layout/positioned_list.h"
#include "html/layout/table_classes.h"
#include "html/view/view.h"
#include "tests/gool/recording_graphics.h"
#include "tests/html/layout/layout_fixture.h"
#include "tests/html/layout/recording_block.h"

namespace {

using layout_test::page;
using point = gool::geom::point_t<int>;

struct table_page : page {
  explicit table_page(const std::string& style, const std::string& body, int width = 300, int height = 300)
      : page("<html><head><style>html, body { margin: 0; padding: 0 } table { padding: 0; border-spacing: 0 } "
             "td { padding: 0 } " +
             style + "</style></head><body>" + body + "</body></html>") {
    lay_out();
    html::current_view_scope scope(view());
    view()->client_size = {width, height};
    doc()->layout_at_size(view(), {width, height});
  }
};

struct painting : ::testing::Test {
  void SetUp() override {
    recording_block::log.clear();
    recording_block::probes.clear();
  }
};

// A 10,000-row table of 20-pixel rows whose cells record their painting and probing.
struct long_table {
  table_page pg;
  html::element* body;
  long_table() : pg("td { height: 20px; width: 50px }", markup()) {
    body = pg.find("b");
    for (const html::table::row& row : html::block_table_body_class::data_of(body)->grid.rows)
      row.cells[0].element->retype(recording_block::instance());
  }
  static std::string markup() {
    std::string m = "<table><tbody id=b>";
    for (int i = 0; i < 10000; ++i) m += "<tr><td id=c" + std::to_string(i) + "></td></tr>";
    return m + "</tbody></table>";
  }
};

// One long table for the tests that need it (laying it out is the slow part).
long_table& shared_long_table() {
  static long_table* t = new long_table();
  return *t;
}

using TablePainting = painting;

TEST_F(TablePainting, OnlyRowsMeetingTheViewArePaintedOnAnUntransformedSurface) {
  long_table& t = shared_long_table();
  html::current_view_scope scope(t.pg.view());
  gool_test::recording_graphics g(300, 300);
  t.body->paint_content(t.pg.view(), &g, {0, 0}, true);
  ASSERT_EQ(recording_block::log.size(), 15u) << "rows at y 0 to 280 meet the 300-high view";
  EXPECT_EQ(recording_block::log.front(), "c0@0,0");
  EXPECT_EQ(recording_block::log.back(), "c14@0,280");

  // Scrolled 20,000 pixels down: the first row is found by bisection.
  recording_block::log.clear();
  t.body->paint_content(t.pg.view(), &g, {0, -20000}, true);
  ASSERT_EQ(recording_block::log.size(), 15u);
  EXPECT_EQ(recording_block::log.front(), "c1000@0,0");

  // A surface bottom limit below the view (a surface taller than the view) lets the walk go on.
  recording_block::log.clear();
  g.bottom_limit = 599;
  t.body->paint_content(t.pg.view(), &g, {0, 0}, true);
  EXPECT_EQ(recording_block::log.size(), 30u);
}

TEST_F(TablePainting, EveryRowFromRowZeroUnderAScale) {
  long_table& t = shared_long_table();
  html::current_view_scope scope(t.pg.view());
  gool_test::recording_graphics g(300, 300);
  g.transform_by(gool::affine::scaling(0.5f, 0.5f));
  t.body->paint_content(t.pg.view(), &g, {0, 0}, true);
  EXPECT_EQ(recording_block::log.size(), 10000u);
}

TEST_F(TablePainting, AHitScansRowsOnlyDownToOneViewHeight) {
  long_table& t = shared_long_table();
  html::current_view_scope scope(t.pg.view());
  // Right of every cell in row 14, tolerant: no grown box holds the point, so the scan goes on
  // to the rows whose top lies within 290 + 300: rows 14 to 29.
  EXPECT_EQ(html::block_table_body_class::cell_at_point(t.pg.view(), t.body, {200, 290}, false), nullptr);
  EXPECT_EQ(recording_block::probes.size(), 16u);
  EXPECT_EQ(recording_block::probes.front(), "c14");
  EXPECT_EQ(recording_block::probes.back(), "c29");
}

TEST_F(TablePainting, APositionedCellIsLeftToItsContainersPositionedLayer) {
  table_page pg("td { height: 20px; width: 50px }",
                "<table><tbody id=b><tr><td id=a></td><td id=r style='position: relative; top: 5px'></td></tr>"
                "<tr><td id=c></td></tr></tbody></table>");
  html::current_view_scope scope(pg.view());
  for (const char* id : {"a", "r", "c"}) pg.find(id)->retype(recording_block::instance());
  gool_test::recording_graphics g(300, 300);
  pg.find("b")->paint_content(pg.view(), &g, {0, 0}, true);
  std::string order;
  for (const std::string& s : recording_block::log) order += s.substr(0, s.find('@')) + " ";
  EXPECT_EQ(order, "a c ");
  html::element* r = pg.find("r");
  html::positioned_list* listed = html::positioned_list::of(r->positioning_container(pg.view()));
  ASSERT_NE(listed, nullptr);
  EXPECT_GE(listed->index_of(r), 0);
}

TEST_F(TablePainting, PaintedRowsRenewTheirPaintedStyle) {
  table_page pg("td { height: 20px; width: 50px } #h { display: none }",
                "<table><tbody id=b><tr id=r0><td></td></tr><tr id=h><td></td></tr></tbody></table>");
  html::current_view_scope scope(pg.view());
  html::element* r0 = pg.find("r0");
  ASSERT_EQ(r0->painted_style(), nullptr) << "not painted yet";
  gool_test::recording_graphics g(300, 300);
  pg.find("b")->paint_content(pg.view(), &g, {0, 0}, true);
  ASSERT_NE(r0->painted_style(), nullptr);
  EXPECT_EQ(r0->painted_style(), r0->computed_.ptr());
  EXPECT_EQ(pg.find("h")->painted_style(), nullptr) << "a row that is not painted keeps none";
}

// The view's selection as a test sets it, with the caret boxes the selection is asked to draw.
struct row_caret_selection {
  html::block_table_body_class::row_selection selection;
  std::vector<gool::geom::rect_t<int>> boxes;
  row_caret_selection() {
    html::block_table_body_class::current_selection_source() = [this](html::view*, auto& out) {
      out = selection;
      out.draw_caret = [this](gool::graphics*, gool::geom::rect_t<int> r) { boxes.push_back(r); };
      return selection.container != nullptr;
    };
  }
  ~row_caret_selection() { html::block_table_body_class::current_selection_source() = nullptr; }
};

TEST_F(TablePainting, ARowLevelCaretIsDrawnAtTheRowsCornerInTheOutlinePass) {
  // Rows at y 0 and 24, 170 wide (three 50-pixel columns 10 apart); 16-pixel font.
  table_page pg("#t { border-spacing: 10px 4px } td { height: 20px; width: 50px } tr { font-size: 16px }",
                "<table id=t><tbody id=b><tr id=r0><td></td><td></td><td></td></tr>"
                "<tr id=r1><td></td><td></td><td></td></tr></tbody></table>");
  html::current_view_scope scope(pg.view());
  html::element *b = pg.find("b"), *r1 = pg.find("r1");
  row_caret_selection sel;
  gool_test::recording_graphics g(300, 300);
  using rect = gool::geom::rect_t<int>;
  struct caret_case {
    int kind;
    bool after;
    rect box;  // empty: no caret drawn
  } cases[] = {{1, false, {100, 224, 115, 239}}, {1, true, {254, 228, 269, 243}}, {0, false, {0, 0, -1, -1}}};
  for (const caret_case& c : cases) {
    sel.boxes.clear();
    sel.selection.container = r1;
    sel.selection.kind = c.kind;
    sel.selection.caret = html::bookmark(r1, std::max(r1->child_count() - 1, 0), c.after);
    b->paint_content(pg.view(), &g, {100, 200}, true);
    if (c.box.empty()) {
      EXPECT_TRUE(sel.boxes.empty()) << "kind " << c.kind;
      continue;
    }
    ASSERT_EQ(sel.boxes.size(), 1u) << "the outline pass runs for the caret alone";
    EXPECT_EQ(sel.boxes[0], c.box) << "after " << c.after;
  }
  // A selection held by another element draws nothing here.
  sel.boxes.clear();
  sel.selection.container = b;
  sel.selection.kind = 1;
  b->paint_content(pg.view(), &g, {100, 200}, true);
  EXPECT_TRUE(sel.boxes.empty());
}

int calls_starting(const std::vector<std::string>& calls, const std::string& prefix) {
  int n = 0;
  for (const std::string& c : calls) n += c.rfind(prefix, 0) == 0;
  return n;
}

// Rectangles filled in a colour (RRGGBB) of any alpha.
int fills_of(const std::vector<std::string>& calls, const std::string& rgb) {
  int n = 0;
  for (const std::string& c : calls) n += c.rfind("fill_rect ", 0) == 0 && c.compare(12, 6, rgb) == 0;
  return n;
}

TEST(TableOutlines, TheRowGroupsPassHonoursItsFlags) {
  // The outlines' colours whatever their alpha (a layered group's own outline is drawn outside its
  // layer, at its opacity).
  constexpr const char* group = "0000ff";  // the group's blue outline
  constexpr const char* cell = "ff0000";   // the cell's red one
  struct row {
    const char* transform;  // or another declaration of the group
    bool descend, own, with_transform;
    bool group_drawn, cell_drawn;
  } rows[] = {
      {"none", true, true, true, true, true},
      // A layered group drew what is inside it in its layer: its own outline only.
      {"none; opacity: 0.5", true, true, true, true, false},
      {"none; opacity: 0.5", true, false, false, false, true},
      {"none", true, false, false, false, true},
      {"none", false, true, false, true, false},
      {"none", false, false, true, false, false},
      // Under the group's own transform only when asked: scale(0) leaves nothing to draw.
      {"scale(0)", true, true, true, false, false},
      {"scale(0)", true, true, false, true, true},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(std::string(r.transform) + (r.descend ? " descend" : "") + (r.own ? " own" : "") +
                 (r.with_transform ? " transformed" : ""));
    table_page pg("td { height: 20px; width: 50px; outline: 1px solid #ff0000 }",
                  std::string("<table><tbody id=b style='outline: 1px solid #0000ff; transform: ") + r.transform +
                      "'><tr><td></td></tr></tbody></table>");
    html::current_view_scope scope(pg.view());
    gool_test::recording_graphics g(300, 300);
    pg.find("b")->paint_outlines(pg.view(), &g, {10, 10}, r.descend, r.own, r.with_transform);
    EXPECT_EQ(fills_of(g.calls, group) > 0, r.group_drawn);
    EXPECT_EQ(fills_of(g.calls, cell) > 0, r.cell_drawn);
  }
}

TEST(TableOutlines, AFullyTransparentCellHasNoOutline) {
  table_page pg("td { height: 20px; width: 50px; outline: 1px solid #ff0000 }",
                "<table><tbody id=b><tr><td style='opacity: 0'></td><td></td></tr></tbody></table>");
  html::current_view_scope scope(pg.view());
  gool_test::recording_graphics one(300, 300), pass(300, 300);
  html::element* shown = nullptr;
  for (const html::table::row& r : html::block_table_body_class::data_of(pg.find("b"))->grid.rows)
    shown = r.cells.size() > 1 ? r.cells[1].element.ptr() : nullptr;
  ASSERT_NE(shown, nullptr);
  shown->draw_outline(pg.view(), &one, shown->position());
  pg.find("b")->paint_outlines(pg.view(), &pass, {0, 0}, true, false, false);
  // Only the shown cell's outline: nothing at all for the transparent one.
  EXPECT_EQ(pass.calls, one.calls);
}

TEST(TableOutlines, TheDocumentsPassDrawsTheGroupAndItsCellsOnce) {
  for (const char* overflow : {"visible", "hidden"}) {
    SCOPED_TRACE(overflow);
    table_page pg("td { height: 20px; width: 50px } #c { outline: 1px solid #ff0000 }",
                  std::string("<table><tbody id=b style='outline: 1px solid #0000ff; overflow: ") + overflow +
                      "'><tr><td id=c></td></tr></tbody></table>");
    html::current_view_scope scope(pg.view());
    gool_test::recording_graphics alone(300, 300), whole(300, 300);
    html::element* c = pg.find("c");
    c->draw_outline(pg.view(), &alone, {0, 0});
    const int cell_rects = calls_starting(alone.calls, "fill_rect ffff0000");
    ASSERT_GT(cell_rects, 0);
    pg.doc()->paint(pg.view(), &whole, {0, 0}, true);
    EXPECT_GT(calls_starting(whole.calls, "fill_rect ff0000ff"), 0) << "the group's own outline";
    EXPECT_EQ(calls_starting(whole.calls, "fill_rect ffff0000"), cell_rects) << "the cell's outline once";
  }
}

TEST(TableHitTesting, RowAndColumnExtentsAndTheRowOrColumnUnderACoordinate) {
  // Columns at 0, 60, 120 (50 wide); rows at 0, 24, 48 (20 high).
  table_page pg("#t { border-spacing: 10px 4px } td { height: 20px; width: 50px }",
                "<table id=t><tbody id=b><tr><td></td><td></td><td></td></tr><tr><td></td><td></td><td></td></tr>"
                "<tr><td></td><td></td><td></td></tr></tbody><tbody id=e></tbody></table>");
  html::current_view_scope scope(pg.view());
  using body = html::block_table_body_class;
  html::element* b = pg.find("b");
  int32_t first = 0, last = 0;
  ASSERT_TRUE(body::column_extent(b, 1, first, last));
  EXPECT_EQ(std::make_pair(first, last), std::make_pair(60, 109));
  ASSERT_TRUE(body::row_extent(b, 2, first, last));
  EXPECT_EQ(std::make_pair(first, last), std::make_pair(48, 67));
  EXPECT_FALSE(body::column_extent(b, 3, first, last));
  EXPECT_FALSE(body::row_extent(b, -1, first, last));

  struct row_case {
    int32_t y;
    int row;
  } rows[] = {{-5, 0}, {0, 0}, {30, 1}, {22, 2} /* between rows: nothing hit, the last row */, {1000, 2}};
  for (const row_case& c : rows) {
    int row = -1;
    ASSERT_TRUE(body::row_at_y(pg.view(), b, c.y, row)) << c.y;
    EXPECT_EQ(row, c.row) << c.y;
  }
  struct column_case {
    int32_t x;
    int column;  // -1: none
  } columns[] = {{-3, 0}, {49, 0}, {55, 1}, {169, 2}, {170, -1}};
  for (const column_case& c : columns) {
    int column = -1;
    EXPECT_EQ(body::column_at_x(b, c.x, column), c.column >= 0) << c.x;
    if (c.column >= 0) {
      EXPECT_EQ(column, c.column) << c.x;
    }
  }
  int row = 0;
  EXPECT_FALSE(body::row_at_y(pg.view(), pg.find("e"), 0, row)) << "a group without rows";
}

TEST(TableHitTesting, ExactAndTolerantHitsInTheSpacingAndCoveredSlots) {
  table_page pg("#t { border-spacing: 10px 4px } td { height: 20px; width: 50px }",
                "<table id=t><tbody id=b><tr id=r0><td id=a rowspan=2></td><td id=x></td></tr>"
                "<tr id=r1><td id=y></td></tr></tbody></table>");
  html::current_view_scope scope(pg.view());
  html::view* v = pg.view();
  html::element* b = pg.find("b");
  auto at = [&](point p, bool exact) { return html::block_table_body_class::cell_at_point(v, b, p, exact); };
  // Columns at 0 and 60 (50 wide, 10 apart); rows at 0 and 24 (20 high, 4 apart).
  EXPECT_EQ(at({55, 5}, true), pg.find("r0")) << "exactly between two cells: the row";
  EXPECT_EQ(at({55, 5}, false), pg.find("a")) << "tolerant: the first grown box in scan order";
  EXPECT_EQ(at({55, 22}, true), nullptr) << "between the rows: nothing";
  EXPECT_EQ(at({70, 22}, false), pg.find("x"));
  EXPECT_EQ(at({70, 30}, true), pg.find("y"));
  EXPECT_EQ(at({10, 30}, true), pg.find("a")) << "the covered slot of row 1 starts the full search";
  EXPECT_EQ(at({500, 500}, false), nullptr);

  html::element* t = pg.find("t");
  EXPECT_EQ(t->child_at_point(v, {55, 5}, false), pg.find("r0")) << "the table's hit test is exact";
  EXPECT_TRUE(t->position_at_point(v, {-5, 3}) == t->start_position());
  EXPECT_TRUE(t->position_at_point(v, {5, 400}) == t->end_position());
}

}  // namespace
