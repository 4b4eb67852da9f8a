// List markers: marker texts per type, the kept marker element and when it is made again, the
// placement of shapes in the inset area, and the rectangles and styles of tree lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "html/css/property_registry.h"
#include "html/dom/attribute_names.h"
#include "html/dom/element.h"
#include "html/dom/layout_data.h"
#include "html/dom/tags.h"
#include "html/paint/list_markers.h"
#include "tests/html/layout/text_block_fixture.h"
#include "tests/html/paint/decor_fixture.h"
#include "tool/string.h"

namespace {

using decor_test::dash_recorder;
using strings = std::vector<std::string>;
using rect = gool::geom::rect_t<int>;

std::string utf8(const tool::wstring& s) { return std::string(tool::to_utf8(s.view()).c_str()); }

TEST(MarkerText, ByTypeAndNumber) {
  struct row {
    int32_t type, n;
    bool parent;
    const char* want;
  } rows[] = {
      {4, 3, true, "3."},       {4, -2, true, "-2."},   {5, 4, true, "iv."},   {6, 4, true, "IV."},
      {7, 28, true, "ab."},     {8, 1, true, "A."},     {9, 7, true, "7"},     {0x2022, 5, true, "\xE2\x80\xA2"},
      {0x1F600, 1, true, "\xF0\x9F\x98\x80"},
      // A single character needs a parent; shapes, tree lines and "none" have no text.
      {0x2022, 1, false, ""},   {1, 1, true, ""},       {11, 1, true, ""},     {0, 1, true, ""},
      {0xD800, 1, true, ""},
  };
  for (const row& r : rows)
    EXPECT_EQ(utf8(html::markers::marker_text(r.type, r.n, r.parent)), r.want) << r.type << " " << r.n;
}

struct list_page {
  layout_test::page pg;
  html::current_view_scope scope;
  explicit list_page(const std::string& body)
      : pg("<html><head><style>html, body { margin: 0; padding: 0 } </style></head><body>" + body + "</body></html>"),
        scope(pg.view()) {
    pg.lay_out();
    pg.view()->client_size = {400, 300};
    pg.doc()->layout_at_size(pg.view(), {400, 300});
  }
  html::element* kept(html::element* item) {
    auto* m = static_cast<html::list_marker*>(item->ldata->list_marker.ptr());
    return m ? m->text.ptr() : nullptr;
  }
};

TEST(MarkerElement, MadeOnceAndRebuiltOnlyForANewNumber) {
  list_page p("<ol id=l style='list-style-type: upper-roman'><li>a<li>b<li>c<li id=i>d</ol>");
  html::element* item = p.pg.find("i");
  gool_test::recording_graphics g(400, 300);
  item->draw_marker(p.pg.view(), &g, {40, 60});
  html::element* m = p.kept(item);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->tag_id(), html::tag::t_marker);
  EXPECT_TRUE(m->flags & html::flag_rendering_part);
  EXPECT_EQ(m->parent(), item);
  ASSERT_EQ(m->child_count(), 1);
  EXPECT_EQ(utf8(tool::wstring(m->child(0)->chars())), "IV.");
  // A colour change keeps the element.
  p.pg.find("l")->set_runtime_style_text(html::css_property_id("list-marker-color"), u"red");
  item->draw_marker(p.pg.view(), &g, {40, 60});
  EXPECT_EQ(p.kept(item), m);
  // A new start number makes it again.
  p.pg.find("l")->attributes.set(html::attribute_names::a_start, tool::wstring(u"3"));
  item->draw_marker(p.pg.view(), &g, {40, 60});
  ASSERT_TRUE(p.kept(item));
  EXPECT_NE(p.kept(item), m);
  EXPECT_EQ(utf8(tool::wstring(p.kept(item)->child(0)->chars())), "VI.");
}

TEST(MarkerElement, IndexCountsElementSiblingsWithoutPoint) {
  list_page p("<ul style='list-style-type: index'><li>a</li><div>x</div><li id=i>b</li></ul>");
  html::element* item = p.pg.find("i");
  gool_test::recording_graphics g(400, 300);
  item->draw_marker(p.pg.view(), &g, {40, 0});
  ASSERT_TRUE(p.kept(item));
  EXPECT_EQ(utf8(tool::wstring(p.kept(item)->child(0)->chars())), "3");
}

TEST(MarkerShapes, CentredInTheInsetArea) {
  struct row {
    const char* style;
    strings want;
  } rows[] = {
      // 16px: o = 4; a 40px margin places the centre at 40 - (40 + 4) / 2 = 18.
      {"margin-left: 40px; list-style-type: disc; color: #00ff00",
       {"save", "fill_color ff00ff00", "ellipse 18,*", "restore"}},
      {"margin-left: 40px; list-style-type: circle; color: #00ff00",
       {"save", "stroke_width 1", "stroke_color ff00ff00", "ellipse 18,*", "restore"}},
      // An inset of 4 counts as 10: 40 - (10 + 4) / 2 = 33.
      {"margin-left: 4px; list-style-type: disc; list-marker-color: blue",
       {"save", "fill_color ff0000ff", "ellipse 33,*", "restore"}},
      // No margins: the item's own padding of 24, against the content box at 40: 40 - (24 + 4) / 2.
      {"padding-left: 24px; list-style-type: disc; color: #00ff00",
       {"save", "fill_color ff00ff00", "ellipse 26,*", "restore"}},
      // Inside: at the box edge.
      {"margin-left: 40px; list-style-type: disc; list-style-position: inside; color: #00ff00",
       {"save", "fill_color ff00ff00", "ellipse 40,*", "restore"}},
  };
  for (const row& r : rows) {
    list_page p(std::string("<ul style='margin: 0; padding: 0'><li id=i style='font-size: 16px; ") + r.style +
                "'>x</li></ul>");
    gool_test::recording_graphics g(400, 300);
    p.pg.find("i")->draw_marker(p.pg.view(), &g, {40, 0});
    ASSERT_EQ(g.calls.size(), r.want.size()) << r.style;
    for (size_t k = 0; k < r.want.size(); ++k) {
      std::string w = r.want[k];
      if (w.back() == '*')
        EXPECT_EQ(g.calls[k].substr(0, w.size() - 1), w.substr(0, w.size() - 1)) << r.style;
      else
        EXPECT_EQ(g.calls[k], w) << r.style;
    }
  }
}

TEST(MarkerShapes, NoneTypePaintsNothing) {
  list_page p("<ul><li id=a style='list-style-type: none'>x</ul>");
  gool_test::recording_graphics g(400, 300);
  p.pg.find("a")->draw_marker(p.pg.view(), &g, {40, 0});
  EXPECT_TRUE(g.calls.empty());
}

TEST(TreeLines, Rectangles) {
  using html::markers::tree_line_input;
  struct row {
    const char* what;
    tree_line_input in;
    rect vertical, horizontal;
  } rows[] = {
      {"no parent box: x is the item's left less half the parent's padding; a later sibling: full height",
       {1, false, {20, 10, 99, 29}, {20, 15}, {0, 0, -1, -1}, 16, true, true},
       {12, 10, 12, 29},
       {12, 15, 20, 15}},
      {"the last item ends at the anchor; v = 3 spreads one row above",
       {3, false, {20, 10, 99, 29}, {20, 15}, {0, 0, -1, -1}, 16, false, true},
       {11, 10, 13, 15},
       {12, 14, 20, 16}},
      {"a parent marker box: its middle, and from its bottom",
       {1, false, {20, 10, 99, 29}, {20, 15}, {0, -10, 9, 3}, 16, true, true},
       {5, 3, 5, 29},
       {5, 15, 20, 15}},
      {"an earlier OPTION: from the item's top",
       {1, false, {20, 10, 99, 29}, {20, 15}, {0, -10, 9, 3}, 16, true, false},
       {5, 10, 5, 29},
       {5, 15, 20, 15}},
      {"right to left: right of the item, from the anchor",
       {2, true, {20, 10, 99, 29}, {99, 15}, {0, 0, -1, -1}, 16, true, true},
       {107, 10, 108, 29},
       {99, 15, 107, 16}},
      {"a reversed line is not drawn",
       {1, false, {20, 10, 99, 29}, {4, 5}, {0, 0, -1, -1}, 16, false, true},
       {0, 0, -1, -1},
       {0, 0, -1, -1}},
  };
  for (const row& r : rows) {
    html::markers::tree_lines t = html::markers::tree_line_rects(r.in);
    EXPECT_EQ(gool_test::box(t.vertical), gool_test::box(r.vertical)) << r.what;
    EXPECT_EQ(gool_test::box(t.horizontal), gool_test::box(r.horizontal)) << r.what;
  }
}

TEST(TreeLines, StylesAndDrawingOrder) {
  dash_recorder g(100, 100);
  html::markers::draw_tree_line(&g, {5, 0, 6, 20}, true, 2, 2, 0xFF112233);
  html::markers::draw_tree_line(&g, {5, 0, 25, 1}, false, 3, 2, 0xFF112233);
  html::markers::draw_tree_line(&g, {5, 0, 25, 1}, false, 1, 2, 0xFF112233);
  html::markers::draw_tree_line(&g, {5, 0, 4, 1}, false, 1, 2, 0xFF112233);
  EXPECT_EQ(g.calls, (strings{"v_dashes 5 0 6 20 ff112233 2/4 @0", "h_dashes 5 0 25 1 ff112233 6/10 @0",
                              "fill_rect ff112233 5 0 25 1"}));

  list_page p("<ul style='margin: 0; padding: 0 0 0 20px'><li id=a style='list-style-type: tree-line; "
              "color: #ff0000; height: 20px'>a<li>b</ul>");
  dash_recorder r(400, 300);
  p.pg.find("a")->draw_marker(p.pg.view(), &r, {20, 0});
  // Parent coordinates start at its content box: the vertical line first, at the item's left less
  // half the parent's padding (0 - 10, painted at 20 - 10), down the whole item since a sibling
  // follows; then the horizontal line to the item's left edge.
  ASSERT_EQ(r.calls.size(), 2u) << ::testing::PrintToString(r.calls);
  EXPECT_EQ(r.calls[0], "fill_rect ffff0000 10 0 10 19");
  EXPECT_EQ(r.calls[1].substr(0, 21), "fill_rect ffff0000 10");
  EXPECT_EQ(r.calls[1].substr(r.calls[1].size() - 5, 3), "20 ");
}

// A page whose text is laid out by the arithmetic analysis (10-pixel glyphs), laid out whole.
struct text_list_page {
  layout_test::text_page pg;
  html::current_view_scope scope;
  explicit text_list_page(const std::string& body)
      : pg("<html><head><style>html, body { margin: 0; padding: 0 } </style></head><body>" + body + "</body></html>"),
        scope(pg.view()) {
    pg.view()->client_size = {400, 300};
    pg.doc()->layout_at_size(pg.view(), {400, 300});
  }
};

TEST(Markers, AnItemHoldingANestedListIsMarkedAtItsFirstLine) {
  // The same first line with and without a nested list after it: the marker lands at the same
  // height (for tree lines, the horizontal line; the vertical one follows the item's height).
  struct row {
    const char* type;
    int compared;  // the call compared, or -1 for all
  } rows[] = {{"tree-line", 1}, {"disc", -1}};
  for (const row& r : rows) {
    SCOPED_TRACE(r.type);
    const std::string item = std::string("<ul style='margin: 0; padding: 0 0 0 20px'><li id=a style='font-size: 16px; "
                                         "color: #ff0000; list-style-type: ") + r.type + "'>first";
    const std::string after = "</li><li>next</li></ul>";
    text_list_page flat(item + after);
    text_list_page nested(item + "<ul style='margin: 0; padding: 0 0 0 20px'><li>one<li>two<li>three</ul>" + after);
    const int32_t flat_height = flat.pg.find("a")->size().y;
    ASSERT_GT(flat_height, 0);
    ASSERT_GT(nested.pg.find("a")->size().y, 2 * flat_height);
    dash_recorder f(400, 300), n(400, 300);
    {
      html::current_view_scope scope(flat.pg.view());
      flat.pg.find("a")->draw_marker(flat.pg.view(), &f, {20, 0});
    }
    nested.pg.find("a")->draw_marker(nested.pg.view(), &n, {20, 0});
    ASSERT_FALSE(f.calls.empty());
    if (r.compared < 0) {
      EXPECT_EQ(n.calls, f.calls);
    } else {
      ASSERT_GT(n.calls.size(), size_t(r.compared));
      ASSERT_GT(f.calls.size(), size_t(r.compared));
      EXPECT_EQ(n.calls[size_t(r.compared)], f.calls[size_t(r.compared)]);
    }
  }
}

}  // namespace
