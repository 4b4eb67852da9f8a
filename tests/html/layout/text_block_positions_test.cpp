// The text block's element operations over its flow (arithmetic analysis, 10 px per character):
// positions of points through the element (outside it none, in a block of one empty text that
// text's start, the line origin of vertical-align middle applied), the element under a point,
// caret answers inside and outside the block, the ends of its range and its content nodes.
#include <gtest/gtest.h>

#include <string>

#include "html/dom/tags.h"
#include "html/dom/text.h"
#include "html/layout/text_positions.h"
#include "tests/html/layout/text_block_fixture.h"

namespace {

using html::bookmark;
using html::text_block;
using layout_test::text_page;

struct block_page : text_page {
  explicit block_page(const std::string& markup) : text_page(markup) {}
  // Width and height passes of the element.
  void size(const char* id, int width, int height) {
    width_pass(id, width);
    html::current_view_scope scope(view());
    find(id)->layout_height(view(), height);
  }
  bookmark at(const char* id, int x, int y) {
    html::current_view_scope scope(view());
    return find(id)->position_at_point(view(), {x, y});
  }
};

const char* style = "margin:0;padding:0;font:10px x";

TEST(TextBlockPositions, PointsThroughTheElement) {
  block_page pg(std::string("<p id=p style='") + style + "'>ab<b id=b>cd</b></p><div id=m style='" + style +
                ";height:40px;vertical-align:middle;overflow:hidden'>xy</div>");
  pg.size("p", 100, 10);
  pg.size("m", 100, 40);
  html::node* ab = pg.find("p")->child(0);
  EXPECT_EQ(pg.at("p", 16, 5), bookmark(ab, 1, true));
  // Outside the element: no position.
  bookmark none = pg.at("p", 150, 5);
  EXPECT_EQ(none.node.ptr(), nullptr);
  EXPECT_EQ(none.pos, bookmark::unset);
  EXPECT_EQ(pg.at("p", 5, -3).node.ptr(), nullptr);
  // The middle-aligned line stands 15 pixels down: a point in its row hits it.
  html::text_block::layout_data* m = pg.flow("m");
  ASSERT_EQ(m->line_origin.y, -15);
  EXPECT_EQ(pg.at("m", 14, 20), bookmark(pg.find("m")->child(0), 1, false));
  // The element under a point: the bold text's element, else the block itself.
  html::current_view_scope scope(pg.view());
  html::element* p = pg.find("p");
  EXPECT_EQ(p->element_at(pg.view(), {25, 5}, false), pg.find("b"));
  EXPECT_EQ(p->element_at(pg.view(), {5, 5}, false), p);
  EXPECT_EQ(p->element_at(pg.view(), {80, 5}, false), p);
}

TEST(TextBlockPositions, OnlyAnEmptyTextAnswersItsStart) {
  block_page pg(std::string("<p id=p style='") + style + ";width:100px;height:30px'>x</p>");
  html::element* p = pg.find("p");
  {
    html::current_view_scope scope(pg.view());
    p->child(0)->set_chars(tool::wchars(), pg.view());
    p->reset_layout(pg.view());
  }
  pg.size("p", 100, 30);
  for (int y : {2, 25}) EXPECT_EQ(pg.at("p", 60, y), bookmark(p->child(0), 0, false)) << y;
}

TEST(TextBlockPositions, CaretsRangeAndContent) {
  block_page pg(std::string("<div id=o>q</div><p id=p style='") + style + "'>ab<i id=i>c</i></p>");
  pg.size("p", 100, 10);
  html::element* p = pg.find("p");
  html::node* ab = p->child(0);
  html::current_view_scope scope(pg.view());
  html::caret_metrics c;
  ASSERT_TRUE(text_block::caret_position_at(pg.view(), p, bookmark(ab, 1, false), c));
  EXPECT_EQ(c.x, 10.f);
  EXPECT_EQ(c.element.ptr(), p);
  EXPECT_EQ(c.kind, 0);
  // A position outside the block: the element's border box, kind 10.
  ASSERT_TRUE(text_block::caret_position_at(pg.view(), p, bookmark(pg.find("o")->child(0), 0, true), c));
  EXPECT_EQ(c.kind, 10);
  EXPECT_EQ(c.at_end, 1);
  gool::geom::rect_t<int> r;
  ASSERT_TRUE(p->caret_rect(pg.view(), bookmark(ab, 1, true), r));
  EXPECT_EQ(r.left, 20);
  EXPECT_EQ(r.top, 0);

  html::node* c_text = pg.find("i")->child(0);
  EXPECT_EQ(text_block::range_start(pg.view(), p), bookmark(ab, 0, false));
  EXPECT_EQ(text_block::range_end(pg.view(), p), bookmark(c_text, 0, true));
  EXPECT_EQ(p->first_caret_position(), bookmark(ab, 0, false));
  EXPECT_EQ(p->last_caret_position(), bookmark(c_text, 0, true));
  EXPECT_EQ(text_block::first_content_node(p), ab);
  EXPECT_EQ(text_block::last_content_node(p), c_text);
  EXPECT_TRUE(text_block::contains_position(p, bookmark(ab, 1, false)));
  EXPECT_FALSE(text_block::contains_position(p, bookmark(ab, 5, false)));
  // Navigation through the element operation: one cluster forward from the start.
  bookmark b(ab, 0, false);
  EXPECT_TRUE(p->move_position(pg.view(), b, html::tflow::move_next_caret, nullptr));
  EXPECT_EQ(b, bookmark(ab, 0, true));
  int32_t top = 0, bottom = 0, baseline = 0;
  EXPECT_TRUE(p->last_line_metrics(pg.view(), top, bottom, baseline));
}

TEST(TextBlockPositions, FirstLineMetrics) {
  block_page pg(std::string("<p id=p style='") + style + "'>abc def</p><div id=m style='" + style +
                ";height:40px;vertical-align:middle'>xy</div><p id=e style='" + style + "'></p>");
  pg.size("p", 30, 20);
  pg.size("m", 100, 40);
  pg.size("e", 100, 10);
  html::current_view_scope scope(pg.view());
  struct line_case {
    const char* id;
    int y, height, baseline;
  } cases[] = {{"p", 0, 10, 8}, {"m", 15, 10, 8}};
  for (const line_case& c : cases) {
    int y = -1, height = -1, baseline = -1;
    ASSERT_TRUE(text_block::first_line_metrics(pg.view(), pg.find(c.id), y, height, baseline)) << c.id;
    EXPECT_EQ(y, c.y) << c.id;
    EXPECT_EQ(height, c.height) << c.id;
    EXPECT_EQ(baseline, c.baseline) << c.id;
  }
  int y = 0, height = 0, baseline = 0;
  EXPECT_FALSE(text_block::first_line_metrics(pg.view(), pg.find("e"), y, height, baseline));
}

// A float beside the lines is hit through the node list, unless it is being moved or copied.
TEST(TextBlockPositions, DraggedFloatIsNotHit) {
  block_page pg(std::string("<p id=p style='") + style +
                "'><span id=f style='float:left;width:20px;height:10px'></span>abc</p>");
  pg.size("p", 100, 10);
  html::current_view_scope scope(pg.view());
  html::element* p = pg.find("p");
  html::element* f = pg.find("f");
  ASSERT_EQ(p->element_at(pg.view(), {5, 5}, false), f);
  for (uint64_t state : {uint64_t(0x400000u), uint64_t(0x800000u)}) {
    f->state |= state;
    EXPECT_EQ(p->element_at(pg.view(), {5, 5}, false), p) << state;
    f->state &= ~state;
  }
}

TEST(TextBlockPositions, BreakElementHoldsNoPosition) {
  block_page pg(std::string("<p id=p style='") + style + "'>a<br id=br>b</p>");
  pg.size("p", 100, 20);
  html::element* br = pg.find("br");
  EXPECT_FALSE(text_block::contains_position(br, bookmark(br, 0, false)));
}

// A position answers its caret from its block container: a text block through its flow (laid out
// first when never measured), another block with its border box unless only text blocks may answer.
TEST(TextBlockPositions, PlacesBesideAnInlineBoxAnswerItsBox) {
  block_page pg(std::string("<p id=p style='") + style +
                "'>ab<span id=b style='display:inline-block;width:30px;height:8px'></span>cd</p>");
  pg.size("p", 200, 20);
  html::current_view_scope scope(pg.view());
  html::element* p = pg.find("p");
  html::element* b = pg.find("b");
  const gool::geom::rect_t<int> box = b->border_box(pg.view(), 1);
  ASSERT_EQ(box.left, 20);
  ASSERT_EQ(box.right, 49);
  for (bool after : {false, true}) {
    html::caret_metrics c;
    ASSERT_TRUE(text_block::caret_position_at(pg.view(), p, after ? b->end_position() : b->start_position(), c));
    EXPECT_EQ(c.kind, html::caret_beside_box) << after;
    EXPECT_EQ(c.after, after ? 1 : 0);
    EXPECT_EQ(c.box_left, box.left);
    EXPECT_EQ(c.box_top, box.top);
    EXPECT_EQ(c.box_right, box.right);
    EXPECT_EQ(c.box_bottom, box.bottom);
  }
  // The caret line of such a place stays a line at the box's edge, and text keeps its kind.
  gool::geom::rect_t<int> r;
  ASSERT_TRUE(p->caret_rect(pg.view(), b->start_position(), r));
  EXPECT_EQ(r.left, 20);
  EXPECT_EQ(r.right, 20);
  html::caret_metrics t;
  ASSERT_TRUE(text_block::caret_position_at(pg.view(), p, bookmark(p->child(2), 1, false), t));
  EXPECT_EQ(t.kind, html::caret_text);
}

TEST(TextBlockPositions, BookmarkCaretFromItsBlock) {
  block_page pg(std::string("<div id=o style='") + style + "'><p id=p style='" + style + "'>ab</p></div><p id=q style='" +
                style + "'>xyz</p>");
  pg.size("p", 100, 10);
  html::current_view_scope scope(pg.view());
  html::element* p = pg.find("p");
  html::element* o = pg.find("o");
  html::caret_metrics c;
  ASSERT_TRUE(bookmark(p->child(0), 1, false).caret_metrics(pg.view(), c, true));
  EXPECT_EQ(c.x, 10.f);
  EXPECT_EQ(c.kind, 0);
  EXPECT_EQ(c.element.ptr(), p);
  EXPECT_FALSE(bookmark(o, 0, false).caret_metrics(pg.view(), c, true));
  ASSERT_TRUE(bookmark(o, 0, true).caret_metrics(pg.view(), c, false));
  EXPECT_EQ(c.kind, 10);
  EXPECT_EQ(c.element.ptr(), o);
  EXPECT_EQ(c.at_end, 1);
  EXPECT_FALSE(bookmark(p->child(0), bookmark::unset, false).caret_metrics(pg.view(), c, false));
  // The second paragraph was never measured: the position measures it.
  html::node* xyz = pg.find("q")->child(0);
  ASSERT_TRUE(bookmark(xyz, 2, true).caret_metrics(pg.view(), c, true));
  EXPECT_EQ(c.x, 20.f);
  EXPECT_EQ(c.after, 1);
}

// The flow answers the atomic inline element under a point (its own hit test), never an element
// inside it; the block answers what that element finds inside itself.
TEST(TextBlockPositions, InlineBlockHitAnswersItsInnerElement) {
  block_page pg(std::string("<p id=p style='") + style + "'>ab<span id=ib style='display:inline-block;" + style +
                "'><b id=in>xy</b></span>cd</p>");
  pg.size("p", 100, 10);
  html::current_view_scope scope(pg.view());
  html::element* p = pg.find("p");
  html::element* ib = pg.find("ib");
  html::text_block::layout_data* d = pg.flow("p");
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(html::tflow::node_at(*d, pg.view(), {25, 5}, false), ib);
  EXPECT_EQ(html::tflow::element_at(*d, pg.view(), {25, 5}, false), ib);
  EXPECT_EQ(p->element_at(pg.view(), {25, 5}, false), pg.find("in"));
  // Text around it: the text's element.
  EXPECT_EQ(html::tflow::node_at(*d, pg.view(), {45, 5}, false), p->child(2));
  EXPECT_EQ(p->element_at(pg.view(), {45, 5}, false), p);
}

// A text in a text block steps by code points until the block takes the place as a caret stop;
// units 0 and 1 are the block's own; at its ends the text steps out of itself.
TEST(TextBlockPositions, TextStepsByTheBlockCaretStops) {
  block_page pg(std::string("<p id=p style='") + style + "'>xyz<b>w</b></p>");
  pg.size("p", 100, 10);
  html::current_view_scope scope(pg.view());
  html::element* p = pg.find("p");
  html::node* xyz = p->child(0);
  html::text_block::layout_data* d = pg.flow("p");
  ASSERT_NE(d, nullptr);
  // "xy" shaped as one cluster: one glyph for both characters.
  d->cluster_map[1] = 0;
  EXPECT_FALSE(xyz->is_caret_stop_forward(pg.view(), bookmark(xyz, 0, true)));
  EXPECT_TRUE(xyz->is_caret_stop_forward(pg.view(), bookmark(xyz, 1, true)));
  bookmark b(xyz, 0, false);
  html::text_buffer passed;
  EXPECT_TRUE(b.move_collect(pg.view(), 2, passed));
  EXPECT_EQ(b, bookmark(xyz, 1, true));
  EXPECT_EQ(std::u16string(passed.head(), passed.size()), u"xy");
  EXPECT_TRUE(b.move(pg.view(), 3));
  EXPECT_EQ(b, bookmark(xyz, 0, false));
  // At the end of the text the step leaves it.
  b = bookmark(xyz, 2, true);
  EXPECT_TRUE(b.move(pg.view(), 2));
  EXPECT_EQ(b, bookmark(p, 0, true));
  // Units 0 and 1: the flow's previous and next caret position.
  b = bookmark(xyz, 2, false);
  EXPECT_TRUE(b.move(pg.view(), 1));
  EXPECT_EQ(b, bookmark(xyz, 2, true));
}

}  // namespace

// The box of an inline element or text node: the union of its runs' rectangles on the block's lines,
// placed in the view as the block paints them (the line origin of a middle alignment applied).
TEST(TextBlockPositions, NodeBoxUnitesItsRunsOnTheLines) {
  block_page pg(std::string("<p id=p style='") + style + "'>ab<b id=b>cd</b>ef</p><p id=w style='" + style +
                "'>abc <i id=i>def ghi</i></p><div id=m style='" + style + ";height:40px;vertical-align:middle'>q<s id=s>r</s></div>" +
                "<p id=e style='" + style + "'>a<span id=empty></span></p>");
  pg.size("p", 100, 10);
  pg.size("w", 80, 20);
  pg.size("m", 100, 40);
  pg.size("e", 100, 10);
  ASSERT_EQ(pg.lines("w").size(), 2u);
  html::current_view_scope scope(pg.view());
  html::view* v = pg.view();
  struct box_case {
    const char* what;
    html::node* node;
    const char* block;
    int left, top, right, bottom;  // from the block's content box in the view
  } cases[] = {
      {"span on one line", pg.find("b"), "p", 20, 0, 39, 9},
      {"its text node", pg.find("b")->child(0), "p", 20, 0, 39, 9},
      {"text before it", pg.find("p")->child(0), "p", 0, 0, 19, 9},
      {"span over two lines", pg.find("i"), "w", 0, 0, 69, 19},
      {"middle-aligned line", pg.find("s"), "m", 10, 15, 19, 24},
  };
  for (const box_case& c : cases) {
    gool::geom::rect_t<int> box;
    ASSERT_TRUE(text_block::node_box(v, c.node, box)) << c.what;
    gool::geom::rect_t<int> content = pg.find(c.block)->content_box(v, 4);
    EXPECT_EQ(box.left - content.left, c.left) << c.what;
    EXPECT_EQ(box.top - content.top, c.top) << c.what;
    EXPECT_EQ(box.right - content.left, c.right) << c.what;
    EXPECT_EQ(box.bottom - content.top, c.bottom) << c.what;
  }
  // No run: an empty span, a block and a node outside every text block.
  gool::geom::rect_t<int> box;
  EXPECT_FALSE(text_block::node_box(v, pg.find("empty"), box));
  EXPECT_FALSE(text_block::node_box(v, pg.find("p"), box));
  EXPECT_FALSE(text_block::node_box(v, nullptr, box));
}
