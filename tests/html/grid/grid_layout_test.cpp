// The grid container: cells from a row template, an area template and explicit "#" placement;
// track sizes and child boxes after the passes (rigid and "*" tracks, margins as gaps, border
// spacing on inner gaps, baseline rows, "*" heights centred); painting of exactly the children
// that meet the clip of a scrolled grid; the tabular queries; and row-template names that the tag
// table lacks, which are never added to it and match no child.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "html/dom/tags.h"
#include "html/layout/grid/block_grid.h"
#include "tests/gool/recording_graphics.h"
#include "tests/html/layout/container_fixture.h"
#include "tests/html/layout/recording_block.h"

namespace {

using layout_test::box_page;

// The cells of a grid as "child:columns,rows" with ranges written a-b when they span.
std::string cells(html::element* grid) {
  html::grid_layout_data* d = html::block_grid_class::data_of(grid);
  if (!d) return "not a grid";
  auto range = [](int a, int b) { return a == b ? std::to_string(a) : std::to_string(a) + "-" + std::to_string(b); };
  std::string out;
  for (const html::grid_cell& c : d->cells) {
    if (!out.empty()) out += ' ';
    out += (c.child() ? layout_test::name_of(c.child()) : std::string("_")) + ":" +
           range(c.first_column, c.last_column) + "," + range(c.first_row, c.last_row);
  }
  return out;
}

TEST(GridPlacement, CellsTable) {
  struct placement_case {
    const char* name;
    const char* style;
    const char* children;
    const char* cells;
  };
  const placement_case cases[] = {
      {"row template: label and input alternate into two columns", "#g { flow: row(label, input) }",
       "<label id=l1>a</label><input id=i1><label id=l2>b</label><input id=i2>", "l1:0,0 i1:1,0 l2:0,1 i2:1,1"},
      {"row template under rtl: labels in column 1, inputs in column 0",
       "#g { flow: row(label, input); direction: rtl }",
       "<label id=l1>a</label><input id=i1><label id=l2>b</label><input id=i2>", "l1:1,0 i1:0,0 l2:1,1 i2:0,1"},
      {"a child matching nothing takes a new row across all columns; the next starts another",
       "#g { flow: row(label, input) }", "<label id=l1>a</label><div id=x></div><label id=l2>b</label>",
       "l1:0,0 x:0-1,1 l2:0,2"},
      {"a non-matching first child in a row needs no extra row", "#g { flow: row(label, input) }",
       "<div id=x></div><label id=l1>a</label>", "x:0-1,0 l1:0,1"},
      {"a list argument allows any of its tags", "#g { flow: row(label p, input) }",
       "<p id=p1>a</p><input id=i1><label id=l1>b</label>", "p1:0,0 i1:1,0 l1:0,1"},
      {"a row template without arguments: one column, a row per child", "#g { flow: row() }",
       "<div id=a></div><div id=b></div>", "a:0,0 b:0,1"},
      {"area template: areas found down then across, a fourth child below all",
       "#g { flow: grid(1 1 2, 3 3 2) }", "<div id=a></div><div id=b></div><div id=c></div><div id=d></div>",
       "a:0-1,0 b:2,0-1 c:0-1,1 d:0-2,2"},
      {"the same rows as two quoted strings", "#g { flow: \"1 1 2\" \"3 3 2\" }",
       "<div id=a></div><div id=b></div><div id=c></div><div id=d></div>", "a:0-1,0 b:2,0-1 c:0-1,1 d:0-2,2"},
      {"named areas by float; an unknown name goes to a new bottom row; an area no child takes stays empty",
       "#g { flow: grid(hd hd, nav main) } #n { float: \"nav\" } #h { float: \"hd\" } #x { float: \"nowhere\" }",
       "<div id=n></div><div id=x></div><div id=h></div>", "h:0-1,0 n:0,1 _:1,1 x:0-1,2"},
      {"a later child replaces an earlier one in the same area",
       "#g { flow: grid(a b) } #p { float: \"a\" } #q { float: \"a\" }", "<div id=p></div><div id=q></div>",
       "q:0,0 _:1,0"},
      {"explicit: 2#..3# at row 1#; no placement goes to column 0 of a new row",
       "#p { left: 2#; right: 3#; top: 1# }", "<div id=p></div><div id=q></div>", "p:1-2,0 q:0,1"},
      {"explicit: 0# and 10000# are absent; 3# with 2# falls back to column 0",
       "#a { left: 0#; top: 1# } #b { left: 10000#; top: 2# } #c { left: 3#; right: 2#; top: 3# }"
       " #d { left: 9999#; top: 1# }",
       "<div id=a></div><div id=b></div><div id=c></div><div id=d></div>", "a:0,0 b:0,1 c:0,2 d:9998,0"},
      {"explicit: one side given takes the other's; a pixel length is no count",
       "#a { right: 2#; bottom: 2# } #b { left: 2px }", "<div id=a></div><div id=b></div>", "a:1,1 b:0,2"},
  };
  for (const placement_case& c : cases) {
    SCOPED_TRACE(c.name);
    box_page p(std::string("#g { flow: grid; width: 300px } ") + c.style,
               std::string("<div id=g>") + c.children + "</div>");
    html::element* g = p.find("g");
    ASSERT_EQ(g->layout_kind(), 5);
    EXPECT_EQ(cells(g), c.cells);
  }
}

TEST(GridPlacement, UnknownTemplateNamesAreNotAddedAndMatchNoChild) {
  std::string names;
  for (int i = 0; i < 10000; ++i) names += (i ? ", " : "") + std::string("zq-unknown-") + std::to_string(i);
  html::tag::id_of(tool::chars("zq-probe"));  // a table lookup registers the fixed rows first
  const int32_t before = html::tag::count();
  // Placed only: sizing 10,000 spanned columns is the benchmark's business.
  layout_test::page p("<html><head><style>#g { flow: row(" + names + ") }</style></head><body><div id=g>"
                      "<div id=a></div><p id=b></p></div></body></html>");
  p.lay_out();
  html::element* g = p.find("g");
  {
    html::current_view_scope scope(p.view());
    html::block_grid_class::instance().build_cells(g, p.view());
  }
  EXPECT_EQ(html::tag::count(), before);
  // Every child takes the no-match row across all 10,000 columns.
  EXPECT_EQ(cells(g), "a:0-9999,0 b:0-9999,1");
}

TEST(GridLayout, BoxesTable) {
  struct box_case {
    const char* name;
    const char* style;
    const char* children;
    std::vector<std::pair<const char*, const char*>> boxes;
  };
  const box_case cases[] = {
      {"rigid columns take their widest cell; rows their tallest",
       "#a { left: 1#; top: 1#; width: 50px; height: 10px } #b { left: 2#; top: 1#; width: 60px; height: 30px }"
       " #c { left: 1#; top: 2#; width: 40px; height: 5px }",
       "<div id=a></div><div id=b></div><div id=c></div>",
       {{"a", "0,0 50x30"}, {"b", "50,0 60x30"}, {"c", "0,30 50x5"}, {"g", "0,0 300x35"}}},
      {"a 1* column takes what the rigid ones leave",
       "#a { left: 1#; width: 50px; height: 10px } #b { left: 2#; top: 1#; width: 1*; height: 10px }",
       "<div id=a></div><div id=b></div>", {{"a", "0,0 50x10"}, {"b", "50,0 250x10"}}},
      {"margins are gaps between the tracks; border-spacing floors only inner gaps",
       "#g { border-spacing: 8px 4px } #a { left: 1#; top: 1#; width: 50px; height: 10px; margin-right: 3px }"
       " #b { left: 2#; top: 1#; width: 60px; height: 10px; margin-left: 12px } #c { left: 1#; top: 2#; width: 10px;"
       " height: 10px }",
       "<div id=a></div><div id=b></div><div id=c></div>",
       {{"a", "0,0 50x10"}, {"b", "62,0 60x10"}, {"c", "0,14 50x10"}}},
      {"with a spanning cell the tracks fill the width (the sum is required)",
       "#a { left: 1#; top: 1#; width: 20px; height: 10px } #b { left: 2#; top: 1#; width: 20px; height: 10px }"
       " #s { left: 1#; right: 2#; top: 2#; width: 100px; height: 10px }",
       "<div id=a></div><div id=b></div><div id=s></div>", {{"s", "0,10 300x10"}}},
  };
  for (const box_case& c : cases) {
    SCOPED_TRACE(c.name);
    box_page p(std::string("#g { flow: grid; width: 300px } ") + c.style,
               std::string("<div id=g>") + c.children + "</div>");
    for (const auto& [id, expected] : c.boxes) EXPECT_EQ(p.box(id), expected) << id;
  }
}

TEST(GridLayout, ContentAlignmentBecomesTheContentOffset) {
  // One 100-wide column in 300: centred, the tracks start 100 in; at the end, 200 in. The
  // children keep their track positions; the offset moves the content.
  for (auto [align, offset] : {std::pair{"center", -100}, std::pair{"right", -200}, std::pair{"left", 0}}) {
    SCOPED_TRACE(align);
    box_page p(std::string("#g { flow: grid; width: 300px; horizontal-align: ") + align +
                   " } #a { width: 100px; height: 10px }",
               "<div id=g><div id=a></div></div>");
    EXPECT_EQ(p.d("g").content_offset_x, offset);
    EXPECT_EQ(p.box("a"), "0,0 100x10");
  }
}

TEST(GridLayout, FormRowsAndStarHeights) {
  // Two columns from a row template; the second row's 1* height child stands in the middle of a
  // row that its neighbour makes 40 high.
  box_page p("#g { flow: row(label, div); width: 200px } label { display: block; width: 60px; height: 20px }"
             " #t { width: 1*; height: 40px } #s { width: 1*; height: 1*; min-height: 10px }",
             "<div id=g><label id=l1></label><div id=t></div><label id=l2></label><div id=s></div></div>");
  EXPECT_EQ(p.box("l1"), "0,0 60x40");
  EXPECT_EQ(p.box("t"), "60,0 140x40");
  EXPECT_EQ(p.d("l2").y, 40);
  EXPECT_EQ(p.d("s").x, 60);
}

TEST(GridLayout, InlineChildrenAlignInTheirCells) {
  // Column 1 holds a 40-high block, so row 0 is 40 high; the 10-high inline-block in column 0
  // stands by its vertical-align, or in the middle once any of its vertical lengths is in "*".
  struct align_case {
    const char* style;
    int y;
  };
  const align_case cases[] = {{"vertical-align: top", 0},
                              {"vertical-align: bottom", 30},
                              {"vertical-align: middle", 15},
                              {"vertical-align: top; padding-bottom: 0*", 15}};
  for (const align_case& c : cases) {
    SCOPED_TRACE(c.style);
    box_page p(std::string("#g { flow: grid; width: 300px } #t { left: 2#; top: 1#; width: 10px; height: 40px }"
                           " #a { display: inline-block; left: 1#; top: 1#; width: 20px; height: 10px; ") +
                   c.style + " }",
               "<div id=g><div id=a></div><div id=t></div></div>");
    EXPECT_EQ(p.d("a").y, c.y);
    EXPECT_EQ(p.d("t").y, 0);
  }
}

TEST(GridLayout, BaselineRowHoldsTheLargestAscentAndDescent) {
  using layout_test::metrics_block;
  metrics_block::metrics = {{"a", {12, 4}}, {"b", {20, 2}}};
  box_page p("#g { flow: grid; width: 300px } #g > div { display: inline-block; vertical-align: baseline; width: 20px;"
             " height: 5px } #a { left: 1# } #b { left: 2#; top: 1# }",
             "<div id=g><div id=a></div><div id=b></div></div>");
  html::view* v = p.view();
  html::current_view_scope scope(v);
  html::element* g = p.find("g");
  for (const char* id : {"a", "b"}) p.find(id)->retype(metrics_block::instance());
  layout_test::forget_measures(g);
  int height = g->layout_width(v, 300);
  g->layout_height(v, height);
  html::grid_layout_data* d = html::block_grid_class::data_of(g);
  ASSERT_EQ(d->row_baselines.size(), 1u);
  EXPECT_EQ(d->row_baselines[0].first, 20);
  EXPECT_EQ(d->row_baselines[0].second, 4);
  EXPECT_GE(d->rows.at(0).size, 24);
  EXPECT_EQ(height, 24);
}

TEST(GridLayout, EmptyGridsAndQueries) {
  box_page p("#e { flow: grid; width: 100px; padding: 3px } #g { flow: grid(1 2, 3 3); width: 200px }"
             " #g > div { height: 10px }",
             "<div id=e></div><div id=g><div id=a></div><div id=b></div><div id=c></div></div>");
  html::view* v = p.view();
  html::current_view_scope scope(v);
  EXPECT_EQ(p.d("e").min_content_width, 0);
  EXPECT_EQ(p.d("e").max_content_width, 0);
  EXPECT_EQ(p.find("e")->row_count(), 0);

  html::element* g = p.find("g");
  EXPECT_EQ(g->row_count(), 2);
  EXPECT_EQ(g->column_count(), 2);
  EXPECT_EQ(g->cell_at(1, 1), p.find("c"));
  EXPECT_EQ(g->cell_at(0, 1), p.find("b"));
  EXPECT_EQ(g->cell_at(2, 0), nullptr);
  html::element_list row;
  html::block_grid_class::elements_of_row(g, 1, row);
  ASSERT_EQ(row.size(), 1u);
  EXPECT_EQ(row[0].ptr(), p.find("c"));
  int start = 0, end = 0;
  ASSERT_TRUE(html::block_grid_class::row_extent(g, 1, start, end));
  EXPECT_EQ(start, 10);
  EXPECT_EQ(end, 19);
  EXPECT_FALSE(html::block_grid_class::column_extent(g, 2, start, end));
  EXPECT_FALSE(html::block_grid_class::row_extent(g, -1, start, end));
  int index = -1;
  EXPECT_TRUE(html::block_grid_class::row_at(g, 19, index));
  EXPECT_EQ(index, 1);
  EXPECT_FALSE(html::block_grid_class::row_at(g, 20, index));
  EXPECT_FALSE(html::block_grid_class::column_at(g, 100000, index));
}

TEST(GridPainting, ScrolledGridPaintsExactlyTheChildrenMeetingTheClip) {
  // Ten 30-high rows in a 100-high clipping grid scrolled by 95: rows 3 (90..119) to 6
  // (180..209) meet the clip 95..194; the others are skipped, in document order regardless of
  // placement (the children are placed bottom row first).
  std::string style = "#g { flow: grid; width: 100px; height: 100px; overflow: hidden } #g > div { width: 100px; height: 30px }";
  std::string children;
  for (int i = 0; i < 10; ++i) {
    style += " #c" + std::to_string(i) + " { top: " + std::to_string(10 - i) + "# }";
    children += "<div id=c" + std::to_string(i) + "></div>";
  }
  box_page p(style, "<div id=g>" + children + "</div>");
  html::view* v = p.view();
  html::current_view_scope scope(v);
  html::element* g = p.find("g");
  for (int i = 0; i < 10; ++i) p.find(("c" + std::to_string(i)).c_str())->retype(recording_block::instance());
  g->ldata->vpos = 95;
  recording_block::log.clear();

  gool_test::recording_graphics surface(200, 200);
  g->paint_content(v, &surface, {0, 0}, true);
  // Child ci is in row 9 - i at y = 30 (9 - i); painted at y - 95.
  EXPECT_EQ(recording_block::joined(), "c3@0,85 c4@0,55 c5@0,25 c6@0,-5");
}

// Records, for each painted child, whether the surface renders ClearType and its clip box.
class surface_probe : public recording_block {
 public:
  static const surface_probe& instance() {
    static const surface_probe cls;
    return cls;
  }
  bool paint(html::element* self, html::view*, gool::graphics* g, gool::geom::point_t<int>, bool) const override {
    gool::geom::rect_t<int> c = g->clip_box();
    log.push_back(layout_test::name_of(self) + (g->is_cleartype() ? " cleartype" : " plain") + " clip " +
                  std::to_string(c.left) + "," + std::to_string(c.top) + "," + std::to_string(c.right) + "," +
                  std::to_string(c.bottom));
    return false;
  }
};

TEST(GridPainting, ClipAndClearTypeFollowOverflowAndBackground) {
  struct guard_case {
    const char* style;
    const char* seen;
  };
  const guard_case cases[] = {
      {"overflow: hidden; background-color: white", "a cleartype clip 10,20,59,49"},
      {"overflow: hidden; background-color: rgba(255, 255, 255, 0.5)", "a plain clip 10,20,59,49"},
      {"background-color: white", "a cleartype clip 0,0,199,199"},
      {"", "a plain clip 0,0,199,199"},
  };
  for (const guard_case& c : cases) {
    SCOPED_TRACE(c.style);
    box_page p(std::string("#g { flow: grid; width: 50px; height: 30px; ") + c.style +
                   " } #a { width: 10px; height: 10px }",
               "<div id=g><div id=a></div></div>");
    html::view* v = p.view();
    html::current_view_scope scope(v);
    p.find("a")->retype(surface_probe::instance());
    recording_block::log.clear();
    gool_test::recording_graphics surface(200, 200, true);  // transparent: no ClearType of its own
    p.find("g")->paint_content(v, &surface, {10, 20}, true);
    EXPECT_EQ(recording_block::joined(), c.seen);
  }
}

}  // namespace
