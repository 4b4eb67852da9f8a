// The frame set: "cols"/"rows" lists applied to the panes, drags across the gaps and splitters
// (fixed and flex panes, the last boundary, min-width, sizes frozen), right-to-left columns with
// their filler, the size list read and written, and shrink scaling.
#include <gtest/gtest.h>

#include "html/behaviors/frameset_ctl.h"
#include "html/css/length_value.h"
#include "tests/html/behaviors/frame_page.h"

namespace {

using frame_test::frame_page;
using frame_test::strings;
using html::behavior::frame_set_ctl;
using html::length_value;
using point = gool::geom::point_t<int>;

// Panes are plain blocks, so the numbers are the frame set's own.
struct set_page : frame_page {
  explicit set_page(const std::string& body, const std::string& style = "")
      : frame_page({}, "<style>frameset { behavior: frame-set; display: block; width: 300px; height: 100px; margin: 0; padding: 0 }"
                       " frameset > div { height: 100px; margin: 0 } frameset > splitter { display: block;"
                       " width: 4px; height: 100px } .rows > splitter { width: 300px; height: 4px }"
                       " .rows > div { height: auto; width: 300px }" +
                           style + "</style>" + body) {
    events->watched = {html::UI_STATE_CHANGED};
    take_events();
  }
  frame_set_ctl* set(const char* id = "s") {
    return dynamic_cast<frame_set_ctl*>(el(id)->find_behavior(tool::chars("frame-set")));
  }
  // The used width or height as "300ppx", "0.3*", "50%" or "px 40": unit and number.
  std::string declared(const char* id, bool widths = true) {
    html::style* s = el(id)->used_style(view, nullptr, 0);
    const length_value& l = widths ? s->width : s->height;
    int32_t n = l.number();
    switch (l.unit_code()) {
      case length_value::ppx: return std::to_string(n / 1000) + "ppx";
      case length_value::flex: return std::to_string(n / 1000) + "." + std::to_string(n % 1000 / 10) + "*";
      case length_value::unset: return "unset";
      case length_value::expression: return "calc";
      default: return std::to_string(n / 1000) + " unit " + std::to_string(l.unit_code());
    }
  }
  int width(const char* id) { return el(id)->size().x; }
  int height(const char* id) { return el(id)->size().y; }
  // A view point at the frame set's offset.
  point at(int x, int y, const char* id = "s") {
    point o = el(id)->view_position(view);
    return {o.x + x, o.y + y};
  }
  void mouse(uint32_t code, uint32_t buttons, point p) {
    view->on_mouse_raw(code, buttons, 0, p);
    lay();
  }
  // Press at one offset, moves (button held) through the others, release at the last; the moves
  // follow each other without an idle pass between them.
  void drag(point from, std::initializer_list<point> to, const char* id = "s") {
    mouse(html::MOUSE_MOVE, 0, at(from.x, from.y, id));
    mouse(html::MOUSE_DOWN, 1, at(from.x, from.y, id));
    point last = from;
    for (point p : to) {
      view->on_mouse_raw(html::MOUSE_MOVE, 1, 0, at(p.x, p.y, id));
      last = p;
    }
    mouse(html::MOUSE_UP, 0, at(last.x, last.y, id));
  }
};

// Three fixed-or-flex panes in a row with splitters between: a | b | c.
const char* three_columns(const char* a, const char* b, const char* c) {
  static std::string s;
  s = std::string("<frameset id=s cols='") + a + "," + b + "," + c +
      "' style='flow: horizontal'><div id=a></div><splitter id=g1></splitter><div id=b></div>"
      "<splitter id=g2></splitter><div id=c></div></frameset>";
  return s.c_str();
}

TEST(FrameSet, ListsApplyPercentAsFlexTrimmedAndShort) {
  struct row {
    const char* cols;
    const char* a;
    const char* b;
    const char* c;
  } rows[] = {
      {"30%,*", "0.30*", "1.0*", "50 unit 7"},                // the third pane keeps its style width
      {" 33.3% ,\t2* , 70px ", "0.33*", "2.0*", "70 unit 7"},  // whole percent, tokens trimmed
      {"-20%,10,1*,5*", "0.0*", "10 unit 14", "1.0*"},      // negative percent is nothing; extras ignored
  };
  for (const row& r : rows) {
    set_page page(std::string("<frameset id=s cols='") + r.cols +
                      "' style='flow: horizontal'><div id=a></div><div id=b></div><div id=c></div></frameset>",
                  " #c { width: 50px }");
    ASSERT_NE(page.set(), nullptr) << r.cols;
    EXPECT_EQ(page.declared("a"), r.a) << r.cols;
    EXPECT_EQ(page.declared("b"), r.b) << r.cols;
    EXPECT_EQ(page.declared("c"), r.c) << r.cols;
  }
}

TEST(FrameSet, ColsWinOverRowsWhateverTheFlow) {
  set_page page("<frameset id=s cols='40px,*' rows='10px,20px'><div id=a></div><div id=b></div></frameset>");
  ASSERT_NE(page.set(), nullptr);
  EXPECT_EQ(page.declared("a"), "40 unit 7");
  EXPECT_EQ(page.declared("b"), "1.0*");
  EXPECT_EQ(page.declared("a", false), "100 unit 7") << "the sheet's height, not the rows";
}

TEST(FrameSet, ASinglePaneFillsOnPressOrMove) {
  set_page page("<frameset id=s cols='100px' style='flow: horizontal'><div id=a></div>"
                "<div id=hidden style='display: none'></div><splitter></splitter></frameset>");
  EXPECT_EQ(page.declared("a"), "100 unit 7");
  page.mouse(html::MOUSE_MOVE, 0, page.at(250, 50));
  EXPECT_EQ(page.declared("a"), "1.0*");
  EXPECT_EQ(page.declared("a", false), "1.0*");
}

TEST(FrameSet, DraggingAFixedPaneFreezesTheOthersAndNotifies) {
  set_page page(three_columns("100px", "*", "80px"));
  EXPECT_EQ(page.width("a"), 100);
  EXPECT_EQ(page.width("c"), 80);
  page.drag({102, 50}, {{112, 50}, {122, 50}, {132, 50}});
  EXPECT_EQ(page.width("a"), 130);
  EXPECT_EQ(page.declared("a"), "130ppx");
  EXPECT_EQ(page.declared("b"), "1.0*") << "flex panes keep their weight";
  EXPECT_EQ(page.declared("c"), "80ppx") << "frozen where it was";
  EXPECT_EQ(page.width("b"), 300 - 130 - 80 - 8);
  EXPECT_EQ(page.take_events(), (strings{"149 0", "149 0", "149 0"})) << "one for each move that resized";
  EXPECT_EQ(page.view->get_capture(), nullptr) << "the release lets the capture go";
}

TEST(FrameSet, AFlexPaneBeforeTheBoundaryResizesTheNextOneInversely) {
  set_page page(three_columns("100px", "*", "80px"));
  // The splitter between b and c: b is flex, so c takes the move the other way.
  page.drag({217, 50}, {{237, 50}});
  EXPECT_EQ(page.width("c"), 60);
  EXPECT_EQ(page.width("a"), 100);
  EXPECT_EQ(page.declared("a"), "100ppx");
}

TEST(FrameSet, MinWidthStopsAndANegativeSizeChangesNothing) {
  {
    set_page page(three_columns("100px", "*", "80px"), " #a { min-width: 90px }");
    page.drag({102, 50}, {{40, 50}});
    EXPECT_EQ(page.width("a"), 90);
  }
  {
    // Without one the pane stops at nothing: never a width below zero.
    set_page page(three_columns("100px", "*", "80px"));
    page.drag({102, 50}, {{0, 50}});
    EXPECT_EQ(page.width("a"), 0);
    page.drag({2, 50}, {{-10, 50}, {1, 50}});
    EXPECT_EQ(page.width("a"), 0);
    EXPECT_EQ(page.declared("a"), "0ppx");
  }
}

TEST(FrameSet, APressPastEveryBoundaryStartsNoDrag) {
  set_page page("<frameset id=s cols='100px,100px' style='flow: horizontal'><div id=a></div><div id=b></div>"
                "</frameset><frameset id=r class=rows rows='30px,30px'><div id=ra></div><div id=rb></div></frameset>");
  page.drag({270, 50}, {{250, 50}});
  EXPECT_EQ(page.width("a"), 100);
  EXPECT_EQ(page.width("b"), 100);
  page.drag({150, 80}, {{150, 70}}, "r");
  EXPECT_EQ(page.height("ra"), 30);
  EXPECT_EQ(page.height("rb"), 30);
  EXPECT_TRUE(page.take_events().empty());
}

TEST(FrameSet, RowsDragBySplitterAndTheLastBoundaryMovesThePaneBefore) {
  set_page page("<frameset id=s class=rows rows='30px,*' style='height: 108px'><div id=a></div>"
                "<splitter id=g1></splitter><div id=b></div><splitter id=g2></splitter></frameset>");
  EXPECT_EQ(page.height("a"), 30);
  page.drag({150, 32}, {{150, 52}});
  EXPECT_EQ(page.height("a"), 50);
  EXPECT_EQ(page.declared("a", false), "50ppx");
  // The splitter after the flex last pane: the pane before it is resized, on its own side.
  page.drag({150, 106}, {{150, 96}});
  EXPECT_EQ(page.height("a"), 40);
}

TEST(FrameSet, RightToLeftColumnsResizeAroundTheFiller) {
  set_page page("<frameset id=s cols='100px,100px,92px' style='flow: horizontal; direction: rtl'>"
                "<div id=a></div><splitter></splitter><div id=b></div><splitter></splitter><div id=c></div>"
                "</frameset>");
  // Laid from the right: a at 200..299, b at 96..195, c at 0..91.
  EXPECT_EQ(page.el("a")->view_position(page.view).x - page.el("s")->view_position(page.view).x, 200);
  // The boundary between a and b; every pane has room to spare, so the filler is the first of the
  // widest (a), which the boundary follows: b is resized on the after side.
  page.drag({198, 50}, {{188, 50}});
  EXPECT_EQ(page.declared("a"), "1.0*");
  EXPECT_EQ(page.width("b"), 90);
  EXPECT_EQ(page.declared("c"), "92ppx");
}

TEST(FrameSet, TheStateReportsComputedUnitsInPixelsAndRefusesAWrongCount) {
  set_page page("<frameset id=s cols='30%,*' style='flow: horizontal'><div id=a></div><div id=b></div>"
                "<div id=c style='width: calc(10px + 20px)'></div><div id=d style='width: 10vw'></div></frameset>");
  frame_set_ctl* s = page.set();
  tool::value state;
  ASSERT_TRUE(s->on_script_call(page.view, page.el("s"), tool::chars("framesetState"), 0, nullptr, state));
  ASSERT_TRUE(state.is_array());
  ASSERT_EQ(state.size(), 4u);
  EXPECT_EQ(state.get_item(size_t(0)).units(), uint32_t(length_value::flex));
  EXPECT_EQ(state.get_item(size_t(1)).units(), uint32_t(length_value::flex));
  EXPECT_EQ(state.get_item(size_t(2)), tool::value::make_length(30000, length_value::ppx));
  EXPECT_EQ(state.get_item(size_t(3)), tool::value::make_length(page.width("d") * 1000, length_value::ppx));

  tool::value two = tool::value::make_array();
  two.push(tool::value::make_length(50000, length_value::px));
  two.push(tool::value::make_length(60000, length_value::px));
  tool::value answer;
  ASSERT_TRUE(s->on_script_call(page.view, page.el("s"), tool::chars("framesetState"), 1, &two, answer));
  EXPECT_FALSE(answer.get_bool(true));
  EXPECT_EQ(page.declared("a"), "0.30*");
  two.push(tool::value(u"not a length"));
  two.push(tool::value::make_length(2000, length_value::flex));
  ASSERT_TRUE(s->on_script_call(page.view, page.el("s"), tool::chars("framesetState"), 1, &two, answer));
  page.lay();
  EXPECT_TRUE(answer.get_bool(false));
  EXPECT_EQ(page.declared("a"), "50 unit 7");
  EXPECT_EQ(page.declared("c"), "calc") << "an item that is no length is skipped";
  EXPECT_EQ(page.declared("d"), "2.0*");
  EXPECT_FALSE(s->on_script_call(page.view, page.el("s"), tool::chars("framesetState"), 2, &two, answer));
}

TEST(FrameSet, ShrinkingScalesFixedPanesAndGrowingDoesNot) {
  set_page page("<frameset id=s cols='100px,*,100px' style='flow: horizontal'><div id=a></div><div id=b></div>"
                "<div id=c></div></frameset>");
  frame_set_ctl* s = page.set();
  s->on_size(page.view, page.el("s"));
  page.el("s")->set_runtime_style_property(page.view, tool::chars("width"),
                                           tool::value::make_length(150000, length_value::px));
  page.lay();
  s->on_size(page.view, page.el("s"));
  page.lay();
  // The fixed panes share the 150 pixels in proportion to the 200 they needed: 100 × 150 / 200.
  EXPECT_EQ(page.declared("a"), "75ppx");
  EXPECT_EQ(page.declared("c"), "75ppx");
  EXPECT_EQ(page.declared("b"), "1.0*");
  page.el("s")->set_runtime_style_property(page.view, tool::chars("width"),
                                           tool::value::make_length(300000, length_value::px));
  page.lay();
  s->on_size(page.view, page.el("s"));
  page.lay();
  EXPECT_EQ(page.declared("a"), "75ppx");
}

}  // namespace
