// The wrapping containers: rows (h-flow) and columns (v-flow) broken by the room left and by
// `clear`, a first child that always stays, rtl order, alignment inside rows and columns, the
// content sizes, one empty row when nothing takes part, and the rows and columns read as tables.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "html/layout/block_flow_h.h"
#include "html/layout/block_flow_v.h"
#include "tests/html/layout/container_fixture.h"

namespace {

// The names of a query's children; the list starts with a stale entry the query must clear.
template <typename Query>
std::string names_of(html::element* stale, Query query) {
  html::element_list out;
  out.push(tool::handle<html::element>(stale));
  query(out);
  std::string text;
  for (const tool::handle<html::element>& e : out) text += (text.empty() ? "" : " ") + layout_test::name_of(e);
  return text;
}

using layout_test::box_page;

struct wrap_case {
  const char* name;
  const char* style;
  const char* body;
  std::vector<std::pair<const char*, const char*>> boxes;
};

std::string rows_of(html::element* e) {
  std::string out;
  auto* d = html::block_horizontal_wrap_class::data_of(e);
  for (const auto& r : d->rows) out += (out.empty() ? "" : " ") + std::to_string(r.first) + "-" + std::to_string(r.last);
  return out;
}

std::string columns_of(html::element* e) {
  std::string out;
  auto* d = html::block_vertical_wrap_class::data_of(e);
  for (const auto& c : d->columns) out += (out.empty() ? "" : " ") + std::to_string(c.first) + "-" + std::to_string(c.last);
  return out;
}

const char* abc = "<div id=f><div id=a></div><div id=b></div><div id=c></div></div>";

TEST(HorizontalWrap, RowsTable) {
  struct rows_case {
    wrap_case c;
    const char* rows;
    int height;
  };
  const rows_case cases[] = {
      {{"three 100-pixel children in 250: two rows, one border-spacing-y between",
        "#f { flow: h-flow; width: 250px; border-spacing: 0 5px } #f > div { width: 100px; height: 20px }", abc,
        {{"a", "0,0 100x20"}, {"b", "100,0 100x20"}, {"c", "0,25 100x20"}}},
       "0-1 2-2", 45},
      {{"a child wider than the row gets a row of its own",
        "#f { flow: h-flow; width: 250px } #f > div { width: 100px; height: 20px } #f > #b { width: 300px }", abc,
        {{"a", "0,0 100x20"}, {"b", "0,20 300x20"}, {"c", "0,40 100x20"}}},
       "0-0 1-1 2-2", 60},
      {{"clear: left starts a new row with the child",
        "#f { flow: h-flow; width: 400px } #f > div { width: 100px; height: 20px } #b { clear: left }", abc,
        {{"a", "0,0 100x20"}, {"b", "0,20 100x20"}, {"c", "100,20 100x20"}}},
       "0-0 1-2", 40},
      {{"the previous sibling's clear: right breaks after it",
        "#f { flow: h-flow; width: 400px } #f > div { width: 100px; height: 20px } #b { clear: right }", abc,
        {{"a", "0,0 100x20"}, {"b", "100,0 100x20"}, {"c", "0,20 100x20"}}},
       "0-1 2-2", 40},
      {{"rtl keeps the rows and reverses the order inside them (aligned right by default)",
        "#f { flow: h-flow; width: 250px; direction: rtl } #f > div { width: 100px; height: 20px }", abc,
        {{"b", "50,0 100x20"}, {"a", "150,0 100x20"}, {"c", "150,20 100x20"}}},
       "0-1 2-2", 40},
      {{"children without width weigh 1: the row is aligned by content-horizontal-align",
        "#f { flow: h-flow; width: 250px; horizontal-align: center } #f > div > div { width: 40px; height: 10px }",
        "<div id=f><div id=a><div></div></div><div id=b><div></div></div></div>",
        {{"a", "85,0 40x10"}, {"b", "125,0 40x10"}}},
       "0-1", 10},
      {{"1* widths share the row; the rows differ in height",
        "#f { flow: h-flow; width: 250px } #a { width: 1*; min-width: 100px; height: 10px } #b { width: 100px; height: 30px }"
        " #c { width: 200px; height: 5px }", abc,
        {{"a", "0,0 150x10"}, {"b", "150,0 100x30"}, {"c", "0,30 200x5"}}},
       "0-1 2-2", 35},
      {{"nothing takes part: one empty row",
        "#f { flow: h-flow; width: 250px; padding: 4px } #f > div { visibility: collapse }", abc, {}},
       "0-2", 0},
  };
  for (const rows_case& rc : cases) {
    SCOPED_TRACE(rc.c.name);
    box_page p(rc.c.style, rc.c.body);
    html::element* f = p.find("f");
    ASSERT_EQ(f->layout_kind(), 3);
    EXPECT_EQ(rows_of(f), rc.rows);
    EXPECT_EQ(p.d("f").height, rc.height);
    for (const auto& [id, expected] : rc.c.boxes) EXPECT_EQ(p.box(id), expected) << id;
  }
}

TEST(HorizontalWrap, IntrinsicWidthsAreTheWidestAndTheSumOfFootprints) {
  box_page p("#f { flow: h-flow } #a { width: 100px; margin-right: 10px } #b { width: 60px }",
             "<div id=f><div id=a></div><div id=b></div></div>");
  html::current_view_scope scope(p.view());
  html::element* f = p.find("f");
  layout_test::forget_measures(f);
  int lo = 0, hi = 0;
  f->intrinsic_widths(p.view(), lo, hi);
  EXPECT_EQ(lo, 100);  // the widest footprint: a's 100 against b's gap 10 + 60
  EXPECT_EQ(hi, 170);
  auto* d = html::block_horizontal_wrap_class::data_of(f);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->widest_min_footprint, 100);
  EXPECT_EQ(d->widest_pref_footprint, 100);
}

TEST(HorizontalWrap, RowsAndColumnsAsATable) {
  box_page p("#f { flow: h-flow; width: 250px; border-spacing: 0 5px } #f > div { width: 100px; height: 20px }", abc);
  html::view* v = p.view();
  html::current_view_scope scope(v);
  html::element* f = p.find("f");
  using cls = html::block_horizontal_wrap_class;
  EXPECT_EQ(f->row_count(), 2);
  EXPECT_EQ(f->column_count(), 2);
  EXPECT_EQ(f->cell_at(1, 0), p.find("c"));
  EXPECT_EQ(f->cell_at(1, 1), nullptr);  // index 3 is past the children
  int32_t a = 0, b = 0;
  ASSERT_TRUE(cls::row_extent(f, 1, a, b));
  EXPECT_EQ(a, 25);
  EXPECT_EQ(b, 44);
  EXPECT_FALSE(cls::row_extent(f, 2, a, b));
  ASSERT_TRUE(cls::column_extent(v, f, 1, a, b));
  EXPECT_EQ(a, 100);
  EXPECT_EQ(b, 199);
  ASSERT_TRUE(cls::column_extent(v, f, 5, a, b));
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, -1);
  int row = -1;
  ASSERT_TRUE(cls::row_at_y(f, 30, row));
  EXPECT_EQ(row, 1);
  EXPECT_FALSE(cls::row_at_y(f, 22, row));  // in the row gap
  // Along a row its children; across the rows the child at one offset of each long enough row.
  struct children_case {
    bool along;
    int index;
    const char* names;
  } cases[] = {{true, 0, "a b"}, {true, 1, "c"}, {true, 2, ""}, {true, -1, ""},
               {false, 0, "a c"}, {false, 1, "b"}, {false, 2, ""}, {false, -1, ""}};
  for (const children_case& c : cases)
    EXPECT_EQ(names_of(f, [&](html::element_list& out) {
                c.along ? cls::row_children(f, c.index, out) : cls::column_children(f, c.index, out);
              }),
              c.names)
        << (c.along ? "row " : "column ") << c.index;
  EXPECT_EQ(f->cell_at(0, 2), nullptr) << "the first row is two long: no child of the next one";
}

TEST(VerticalWrap, ColumnsTable) {
  struct columns_case {
    wrap_case c;
    const char* columns;
    int extent;
  };
  const char* column_children = "#v > div { width: 50px; height: 40px }";
  const columns_case cases[] = {
      {{"two 40-high children fit 100; the third starts a column after border-spacing-x",
        "#v { flow: v-flow; height: 100px; border-spacing: 10px 0 }", abc,
        {{"a", "0,0 50x40"}, {"b", "0,40 50x40"}, {"c", "60,0 50x40"}}},
       "0-1 2-2", 110},
      {{"rtl: the first column is at the right; the extent counts no gap after the last column",
        "#v { flow: v-flow; height: 100px; border-spacing: 10px 0; direction: rtl }", abc,
        {{"a", "250,0 50x40"}, {"b", "250,40 50x40"}, {"c", "190,0 50x40"}}},
       "0-1 2-2", 110},
      {{"a child taller than the column gets a column of its own",
        "#v { flow: v-flow; height: 100px } #v > #a { height: 150px }", abc,
        {{"a", "0,0 50x150"}, {"b", "50,0 50x40"}, {"c", "50,40 50x40"}}},
       "0-0 1-2", 100},
      {{"clear: left starts a new column", "#v { flow: v-flow; height: 200px } #b { clear: left }", abc,
        {{"b", "50,0 50x40"}, {"c", "50,40 50x40"}}},
       "0-0 1-2", 100},
      {{"a child after one whose clear is right starts a new column",
        "#v { flow: v-flow; height: 200px } #b { clear: right }", abc, {{"c", "50,0 50x40"}}},
       "0-1 2-2", 100},
      {{"the column is centred by content-vertical-align",
        "#v { flow: v-flow; height: 100px; content-vertical-align: middle }", "<div id=v><div id=a></div></div>",
        {{"a", "0,30 50x40"}}},
       "0-0", 50},
      {{"an inline-block column stays at the top",
        "#v { flow: v-flow; height: 100px; content-vertical-align: middle; display: inline-block }",
        "<div style='flow: vertical'><div id=v><div id=a></div></div></div>", {{"a", "0,0 50x40"}}},
       "0-0", 50},
      {{"children are placed inside the column width by content-horizontal-align",
        "#v { flow: v-flow; height: 100px; horizontal-align: center } #v > #b { width: 80px }", abc,
        {{"a", "15,0 50x40"}, {"b", "0,40 80x40"}, {"c", "80,0 50x40"}}},
       "0-1 2-2", 130},
  };
  for (const columns_case& cc : cases) {
    SCOPED_TRACE(cc.c.name);
    std::string body = cc.c.body;
    if (body == abc) body = "<div id=v><div id=a></div><div id=b></div><div id=c></div></div>";
    box_page p(std::string(cc.c.style) + " " + column_children, body);
    html::element* f = p.find("v");
    ASSERT_EQ(f->layout_kind(), 4);
    EXPECT_EQ(columns_of(f), cc.columns);
    EXPECT_EQ(p.d("v").min_content_width, cc.extent);
    for (const auto& [id, expected] : cc.c.boxes) EXPECT_EQ(p.box(id), expected) << id;
  }
}

TEST(VerticalWrap, WithoutAClientHeightTheHeightClampedByItsLimitsIsTheColumnHeight) {
  box_page p("#v { flow: v-flow; height: 30px; min-height: 90px } #v > div { width: 50px; height: 40px }",
             "<div id=v><div id=a></div><div id=b></div><div id=c></div></div>");
  html::view* v = p.view();
  html::current_view_scope scope(v);
  html::element* f = p.find("v");
  p.d("v").height = 0;  // as before the first height pass
  html::block_vertical_wrap_class::layout_columns(v, f);
  EXPECT_EQ(columns_of(f), "0-1 2-2");  // 90 high: two children of 40 per column
}

TEST(VerticalWrap, RowsAndColumnsAsATable) {
  box_page p("#v { flow: v-flow; height: 100px } #v > div { width: 50px; height: 40px; margin-left: 3px }",
             "<div id=v><div id=a></div><div id=b></div><div id=c></div></div>");
  html::view* v = p.view();
  html::current_view_scope scope(v);
  html::element* f = p.find("v");
  using cls = html::block_vertical_wrap_class;
  EXPECT_EQ(f->row_count(), 2);
  EXPECT_EQ(f->column_count(), 2);
  EXPECT_EQ(f->cell_at(1, 0), p.find("b"));
  EXPECT_EQ(f->cell_at(0, 1), p.find("c"));
  int32_t lo = 0, hi = 0;
  ASSERT_TRUE(cls::row_extent(v, f, 1, lo, hi));  // b alone
  EXPECT_EQ(lo, 40);
  EXPECT_EQ(hi, 79);
  ASSERT_TRUE(cls::column_extent(v, f, 1, lo, hi));
  EXPECT_EQ(lo, 53);
  EXPECT_EQ(hi, 105);
  ASSERT_TRUE(cls::row_extent(v, f, 2, lo, hi));
  EXPECT_EQ(std::make_pair(lo, hi), std::make_pair(0, -1)) << "no column that long";
  EXPECT_FALSE(cls::row_extent(nullptr, f, 0, lo, hi));
  // The transpose of the wrapping row: along a column its children, across the columns the child
  // at one offset of each long enough column.
  struct children_case {
    bool along;
    int index;
    const char* names;
  } cases[] = {{true, 0, "a b"}, {true, 1, "c"}, {true, 2, ""}, {true, -1, ""},
               {false, 0, "a c"}, {false, 1, "b"}, {false, 2, ""}, {false, -1, ""}};
  for (const children_case& c : cases)
    EXPECT_EQ(names_of(f, [&](html::element_list& out) {
                c.along ? cls::column_children(f, c.index, out) : cls::row_children(f, c.index, out);
              }),
              c.names)
        << (c.along ? "column " : "row ") << c.index;
  EXPECT_EQ(f->cell_at(2, 0), nullptr) << "the first column is two long: no child of the next one";
  EXPECT_EQ(f->cell_at(1, 1), nullptr);
  EXPECT_EQ(f->cell_at(0, 2), nullptr);
}

}  // namespace
