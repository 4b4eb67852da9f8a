// The column resizer on an offscreen view whose modal step delivers a scripted list of mouse
// calls: the edge zone and its cursor, the flex and fixed-width rules, min-width and max-width
// stops, the width in the runtime style, the neighbour across a flex boundary, the gap events,
// and a handler that removes the table in the middle of a drag.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>

#include "gool/cursor.h"
#include "html/behaviors/column_resizer_ctl.h"
#include "html/css/style.h"
#include "tests/html/behaviors/behavior_event_log.h"

namespace {

using namespace editor_test;
using html::behavior::column_resizer_ctl;
using point = gool::geom::point_t<int>;

// The modal step takes the next scripted call and answers whether there was one; the cursor the
// view was asked to show is kept.
class stepping_view : public html::offscreen_view {
 public:
  stepping_view() : html::offscreen_view(backend(), {600, 300}, {96, 96}) {}
  bool do_event() override {
    if (steps.empty()) return false;
    std::function<void()> step = steps.front();
    steps.pop_front();
    step();
    ++taken;
    return true;
  }
  void set_cursor(gool::cursor* c) override { cursor = c ? c->stock_index : -1; }
  std::deque<std::function<void()>> steps;
  int cursor = -1;
  int taken = 0;
};

struct resizer_page {
  tool::handle<stepping_view> view{new stepping_view()};
  tool::handle<behavior_event_log> events{new behavior_event_log()};
  uint32_t now = 1000;

  explicit resizer_page(const std::string& head_row, const std::string& table_attributes = "") {
    if (!html::tag_default_style(html::tag::t_div)) html::build_tag_default_styles();
    html::behavior::register_column_resizer_maker();
    std::string m =
        "<html><body style='margin:0; font: 16px sans-serif'>"
        "<style>table { border-spacing: 0; behavior: column-resizer } th, td { padding: 0 4px; border: 1px solid }"
        " thead th { width: 100px }</style>"
        "<table id=t " + table_attributes + "><thead><tr id=r>" + head_row + "</tr></thead>"
        "<tbody><tr><th id=bh>b</th><td id=bd>d</td></tr></tbody></table></body></html>";
    EXPECT_TRUE(view->load_html(tool::bytes(reinterpret_cast<const tool::byte*>(m.data()), m.size()),
                                tool::chars("file:///t/resizer.htm")));
    events->subscriptions = html::HANDLE_BEHAVIOR_EVENT;
    events->codes = {html::CUSTOM, html::UI_STATE_CHANGED};
    view->attach_window_handler(events);
    lay();
  }
  ~resizer_page() { view->window_handlers = nullptr; }
  void lay() {
    view->flush_updates_now();
    view->current_document()->layout_at_size(view, {600, 300});
  }
  html::element* el(const char* id) { return view->current_document()->element_by_id(wide(id).view()); }
  gool::geom::rect_t<int> box(const char* id) { return el(id)->border_box(view, 4); }
  // The view point dx from the right border edge of the cell, at its middle.
  point edge(const char* id, int dx) {
    gool::geom::rect_t<int> b = box(id);
    return {b.right + 1 + dx, (b.top + b.bottom) / 2};
  }
  int width(const char* id) {
    gool::geom::rect_t<int> b = el(id)->content_box(view, 0);
    return b.right - b.left + 1;
  }
  // The stock index of the cursor a move to the point shows.
  int cursor_at(point at) {
    view->cursor = -1;
    view->on_mouse(html::MOUSE_MOVE, 0, 0, at);
    return view->cursor;
  }
  // A press at the point, then moves to each x (button held) and the release at the last one,
  // all taken by the drag loop.
  void drag(point from, std::initializer_list<int> xs) {
    int last = from.x;
    for (int x : xs) {
      view->steps.push_back([this, x, from] { view->on_mouse(html::MOUSE_MOVE, 1, 0, {x, from.y}); });
      last = x;
    }
    view->steps.push_back([this, last, from] { view->on_mouse(html::MOUSE_UP, 1, 0, {last, from.y}); });
    // Each press well after the last, so that none counts as a double click.
    now += 1000;
    view->set_clock(now);
    view->on_mouse(html::MOUSE_MOVE, 0, 0, from);
    view->on_mouse(html::MOUSE_DOWN, 1, 0, from);
    view->on_mouse(html::MOUSE_UP, 0, 0, {last, from.y});
    lay();
  }
  column_resizer_ctl* resizer() {
    return dynamic_cast<column_resizer_ctl*>(el("t")->find_behavior(tool::chars("column-resizer")));
  }
  strings take() {
    view->do_idle_now();
    strings out = events->log;
    events->log.clear();
    return out;
  }
  // The used width when it is a length in physical pixels, which only the runtime style writes
  // here (the sheet gives px), as "150ppx"; "" otherwise.
  std::string runtime_width(const char* id) {
    html::element* e = el(id);
    html::style* s = e->current_style();
    if (!s || s->width.unit() != html::length_value::ppx) return "";
    return std::to_string(s->width.number() / 1000) + "ppx";
  }
};

TEST(ColumnResizer, TheEdgeZoneIsThreePixelsEachSide) {
  resizer_page p("<th id=a>a</th><th id=b>b</th>");
  ASSERT_NE(p.resizer(), nullptr);
  struct row {
    int dx;
    bool hit;
  } rows[] = {{-5, false}, {-4, false}, {-3, true}, {-1, true},
               // Past the edge the pointer is over the next cell, whose own zone is at its right.
               {1, false}};
  for (const row& r : rows) EXPECT_EQ(p.cursor_at(p.edge("a", r.dx)) == 7, r.hit) << r.dx;
  // The last cell's edge counts while no cell of its row is flexible.
  EXPECT_EQ(p.cursor_at(p.edge("b", -1)), 7);
  // Cells of the body are no header cells.
  EXPECT_NE(p.cursor_at(p.edge("bh", -1)), 7);
}

TEST(ColumnResizer, FlexAndFixedCellsLoseTheirEdge) {
  struct row {
    const char* head;
    const char* cell;
    bool hit;
  } rows[] = {
      {"<th id=a style='width:1*'>a</th><th id=b>b</th>", "b", false},  // a flex cell before the last
      {"<th id=a>a</th><th id=b style='width:1*'>b</th>", "b", false},  // the last is flex itself
      {"<th id=a style='width:1*'>a</th><th id=b>b</th>", "a", true},   // not the last: dragged
      {"<th id=a style='min-width:80px; max-width:80px'>a</th><th id=b>b</th>", "a", false},
      {"<th id=a style='min-width:80px; max-width:90px'>a</th><th id=b>b</th>", "a", true},
  };
  for (const row& r : rows) {
    resizer_page p(r.head);
    EXPECT_EQ(p.cursor_at(p.edge(r.cell, -1)) == 7, r.hit) << r.head << " " << r.cell;
  }
}

TEST(ColumnResizer, ADragWritesTheWidthIntoTheRuntimeStyle) {
  resizer_page p("<th id=a>a</th><th id=b>b</th>");
  ASSERT_EQ(p.width("a"), 100);
  p.drag(p.edge("a", -1), {p.edge("a", -1).x + 30, p.edge("a", -1).x + 50});
  EXPECT_EQ(p.width("a"), 150);
  EXPECT_EQ(p.runtime_width("a"), "150ppx");
  EXPECT_EQ(p.runtime_width("b"), "");
  EXPECT_FALSE(p.el("a")->attributes.has(html::attribute_names::a_width));
  EXPECT_FALSE(p.el("a")->attributes.has(html::attribute_names::a_style));
  EXPECT_FALSE(p.resizer()->dragging);
  EXPECT_EQ(p.view->get_capture(), nullptr);
  EXPECT_EQ(p.take(), (strings{"149 a a 0", "149 a a 0"}));
  // Narrower, beyond the left of the cell: never below zero (the text keeps its room).
  p.drag(p.edge("a", -1), {0});
  EXPECT_EQ(p.runtime_width("a"), "0ppx");
}

TEST(ColumnResizer, MinAndMaxWidthStopTheDrag) {
  resizer_page p("<th id=a style='min-width:60px; max-width:130px'>a</th><th id=b>b</th>");
  point at = p.edge("a", -1);
  p.drag(at, {at.x - 70});
  EXPECT_EQ(p.width("a"), 60);
  at = p.edge("a", -1);
  p.drag(at, {at.x + 200});
  EXPECT_EQ(p.width("a"), 130);
}

TEST(ColumnResizer, AcrossAFlexBoundaryTheNeighbourChanges) {
  // In a table of fixed width the flex cell takes what its neighbour gives up.
  resizer_page p("<th id=a style='width:1*'>a</th><th id=b>b</th><th id=c>c</th>", "style='width:400px'");
  int a = p.width("a"), b = p.width("b");
  point at = p.edge("a", -1);
  p.drag(at, {at.x + 20});
  EXPECT_EQ(p.runtime_width("a"), "");
  EXPECT_EQ(p.runtime_width("b"), std::to_string(b - 20) + "ppx");
  EXPECT_EQ(p.width("a") + p.width("b"), a + b);
}

TEST(ColumnResizer, DoubleAndTripleClicksOnAnEdgeAreSentToTheCell) {
  resizer_page p("<th id=a>a</th><th id=b>b</th>");
  column_resizer_ctl* r = p.resizer();
  for (uint32_t code : {uint32_t(html::MOUSE_DCLICK), uint32_t(html::MOUSE_TCLICK)}) {
    html::event_mouse evt(p.el("a"), p.edge("a", 1), 1, 0);
    evt.code_word = code;
    evt.view_pos = p.edge("a", 1);
    EXPECT_FALSE(r->on_mouse(p.view, p.el("t"), evt));  // nobody handles it
    evt.view_pos = p.edge("a", -20);
    EXPECT_FALSE(r->on_mouse(p.view, p.el("t"), evt));
  }
  EXPECT_EQ(p.take(), (strings{"doubleclick-gap a a 0", "tripleclick-gap a a 0"}));
}

TEST(ColumnResizer, RemovingTheTableMidDragEndsIt) {
  resizer_page p("<th id=a>a</th><th id=b>b</th>");
  tool::handle<html::element> table = p.el("t");
  tool::handle<html::ctl> r = p.resizer();
  ASSERT_NE(r, nullptr);
  point at = p.edge("a", -1);
  // The first move resizes, then a handler takes the table away; the moves after it are never
  // taken by the loop.
  p.view->steps.push_back([&] { p.view->on_mouse(html::MOUSE_MOVE, 1, 0, {at.x + 10, at.y}); });
  p.view->steps.push_back([&] { table->detach(true, p.view); });
  p.view->steps.push_back([&] { p.view->on_mouse(html::MOUSE_MOVE, 1, 0, {at.x + 40, at.y}); });
  p.view->on_mouse(html::MOUSE_MOVE, 0, 0, at);
  p.view->on_mouse(html::MOUSE_DOWN, 1, 0, at);
  EXPECT_EQ(p.view->taken, 2);
  EXPECT_EQ(p.view->steps.size(), 1u);
  EXPECT_FALSE(static_cast<column_resizer_ctl*>(r.ptr())->dragging);
  EXPECT_EQ(p.view->get_capture(), nullptr);
}

}  // namespace
