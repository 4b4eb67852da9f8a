// The textarea under the pointer and the focus: clicks placing and extending the caret, presses
// inside the selection, word and line selection by double and triple click, the caret kept on a
// Tab focus, and the blink timer that only runs while nothing is selected.
#include <gtest/gtest.h>

#include "html/dom/state_bits.h"
#include "html/view/behavior_makers.h"
#include "html/view/event.h"
#include "tests/html/behaviors/editor_page.h"
#include "tests/html/layout/text_block_fixture.h"

namespace {

using namespace editor_test;
using point = gool::geom::point_t<int>;
using html::behavior::textarea_ctl;

constexpr uint32_t left = 1, right = 2;
constexpr uint32_t control = 1, shift = 2;

const char* const monospace_area =
    "<textarea id=t style='behavior:textarea; white-space:pre; font:16px monospace; width:300px; height:80px'>";

// Every character laid out 10 px wide, so that points fall on known characters.
layout_test::fake_analysis_app& ten_pixel_glyphs() {
  static layout_test::fake_analysis_app app;
  return app;
}

// A textarea that is not multi-line, as the single-line editor is.
class single_line_area : public textarea_ctl {
 public:
  bool is_multiline() override { return false; }
};
tool::handle<html::ctl> make_single_line(html::element*) { return tool::handle<html::ctl>(new single_line_area()); }

struct pointer_page : editor_page {
  explicit pointer_page(const char* text, const char* behavior = "textarea") : editor_page("") {
    html::set_behavior_maker(tool::chars("single-line-area"), make_single_line);
    html::ensure_maker_factory(tool::chars("single-line-area"));
    view->graphics_app = &ten_pixel_glyphs();
    std::string m = std::string("<html><body style='margin:0'>") + monospace_area + text +
                    "</textarea><div id=other tabindex=0>x</div></body></html>";
    m.replace(m.find("behavior:textarea"), 17, std::string("behavior:") + behavior);
    EXPECT_TRUE(view->load_html(tool::bytes(reinterpret_cast<const tool::byte*>(m.data()), m.size()),
                                tool::chars("file:///t/pointer.htm")));
    lay();
    view->set_clock(10000);
  }
  textarea_ctl* ed() { return editor("t"); }
  // A view point just inside the character at the index of the text node.
  point at(int32_t index) {
    gool::geom::rect_t<int> r = html::bookmark(el("t")->child(0), index, false).caret_rect(view);
    EXPECT_FALSE(r.empty()) << index;
    return {r.left + 2, (r.top + r.bottom) / 2};
  }
  void mouse(uint32_t code, uint32_t buttons, uint32_t keys, point pt) {
    view->on_mouse(code, buttons, keys, pt);
    lay();
  }
  void press(int32_t index, uint32_t keys = 0, uint32_t button = left) {
    point pt = at(index);
    mouse(html::MOUSE_DOWN, button, keys, pt);
    mouse(html::MOUSE_UP, button, keys, pt);
  }
  void click(int32_t index, uint32_t keys = 0, uint32_t button = left) {
    press(index, keys, button);
    view->advance(1000);  // the next press is no triple click
  }
  // Anchor and caret as character indices.
  std::pair<int32_t, int32_t> ends() { return {textarea_ctl::char_index(ed()->anchor()), textarea_ctl::char_index(ed()->caret())}; }
  int armed_blink_timers() {
    int n = 0;
    for (const auto& t : view->platform_timers) n += t.period == html::behavior::blink_period_ms;
    return n;
  }
};

using ends = std::pair<int32_t, int32_t>;

TEST(TextareaPointer, ClicksPlaceExtendAndKeepTheSelection) {
  pointer_page p("abcdefgh");
  ASSERT_NE(p.ed(), nullptr);
  p.click(2);
  EXPECT_EQ(p.ends(), ends(2, 2));
  EXPECT_EQ(p.view->focus_element.ptr(), p.el("t"));
  p.click(5, shift);
  EXPECT_EQ(p.ends(), ends(2, 5));
  // The right button inside the selection keeps it; outside it moves the caret.
  p.click(3, 0, right);
  EXPECT_EQ(p.ends(), ends(2, 5));
  p.click(7, 0, right);
  EXPECT_EQ(p.ends(), ends(7, 7));
  // A click focus never selects everything.
  p.view->set_focus_element(p.el("other"), 1);
  p.click(1);
  EXPECT_EQ(p.ends(), ends(1, 1));
}

TEST(TextareaPointer, APressInsideTheSelectionCollapsesItWhereReleased) {
  pointer_page p("abcdefgh");
  p.click(1);
  p.click(6, shift);
  ASSERT_EQ(p.ends(), ends(1, 6));
  p.mouse(html::MOUSE_DOWN, left, 0, p.at(3));
  EXPECT_EQ(p.ed()->press_state, 1);
  EXPECT_EQ(p.ends(), ends(1, 6));  // a drag may follow
  p.mouse(html::MOUSE_UP, left, 0, p.at(4));
  EXPECT_EQ(p.ends(), ends(4, 4));
  // A press outside it and a move select from the press.
  p.view->advance(1000);
  p.mouse(html::MOUSE_DOWN, left, 0, p.at(2));
  EXPECT_EQ(p.ed()->press_state, 0);
  p.mouse(html::MOUSE_MOVE, left, 0, p.at(5));
  p.mouse(html::MOUSE_UP, left, 0, p.at(5));
  EXPECT_EQ(p.ends(), ends(2, 5));
}

TEST(TextareaPointer, DoubleClickSelectsTheWordControlAndTripleClickTheLine) {
  struct row {
    uint32_t keys;
    bool triple;
    int32_t at;
    const char* selected;
  };
  for (row r : {row{0, false, 5, "two"}, row{control, false, 5, "one two"}, row{0, true, 5, "one two"},
                row{0, false, 10, "three"}, row{0, true, 10, "three four"}}) {
    pointer_page p("one two\nthree four");
    point pt = p.at(r.at);
    p.mouse(html::MOUSE_DOWN, left, r.keys, pt);
    p.mouse(html::MOUSE_UP, left, r.keys, pt);
    p.mouse(html::MOUSE_DCLICK, left, r.keys, pt);
    p.mouse(html::MOUSE_UP, left, r.keys, pt);
    if (r.triple) {
      p.view->advance(50);
      p.mouse(html::MOUSE_DOWN, left, r.keys, pt);
      p.mouse(html::MOUSE_UP, left, r.keys, pt);
    }
    auto [a, c] = p.ends();
    std::string all = p.text("t");
    std::string selected = all.substr(std::min(a, c), std::abs(c - a));
    EXPECT_EQ(selected, r.selected) << r.at << " keys " << r.keys << " triple " << r.triple;
  }
}

TEST(TextareaPointer, TabFocusKeepsTheTextareaCaret) {
  pointer_page p("abcdef");
  p.click(3);
  p.view->set_focus_element(p.el("other"), 2);
  p.view->set_focus_element(p.el("t"), 2);
  p.lay();
  EXPECT_EQ(p.ends(), ends(3, 3));
  // A first focus puts the caret at the start.
  pointer_page q("abcdef");
  q.view->set_focus_element(q.el("t"), 2);
  q.lay();
  EXPECT_EQ(q.ends(), ends(0, 0));
}

TEST(TextareaPointer, KeyboardFocusSelectsAllOfASingleLineEditorOnly) {
  struct row {
    const char* behavior;
    int cause;
    ends after;
  };
  // Tab and Shift+Tab select everything, the caret at the end; a click focus or a multi-line
  // editor keeps the caret.
  for (row r : {row{"single-line-area", 2, {0, 6}}, row{"single-line-area", 3, {0, 6}},
                row{"single-line-area", 1, {3, 3}}, row{"textarea", 2, {3, 3}}}) {
    pointer_page p("abcdef", r.behavior);
    ASSERT_NE(p.ed(), nullptr) << r.behavior;
    p.click(3);
    p.view->set_focus_element(p.el("other"), 1);
    p.view->set_focus_element(p.el("t"), r.cause);
    p.lay();
    EXPECT_EQ(p.ends(), r.after) << r.behavior << " cause " << r.cause;
  }
}

TEST(TextareaPointer, TheCaretBlinksOnlyWithoutASelectionAndStopsWithTheFocus) {
  pointer_page p("abcdef");
  p.press(2);
  textarea_ctl* ed = p.ed();
  EXPECT_EQ(ed->blink_phase, 2);
  EXPECT_EQ(p.armed_blink_timers(), 1);
  p.view->advance(500);
  EXPECT_EQ(ed->blink_phase, 1);
  p.view->advance(500);
  EXPECT_EQ(ed->blink_phase, 2);
  // With a selection the caret shows until the next tick, which ends the timer.
  p.view->advance(1000);
  p.press(5, shift);
  ASSERT_EQ(p.ends(), ends(2, 5));
  EXPECT_EQ(ed->blink_phase, 2);
  p.view->advance(500);
  EXPECT_EQ(ed->blink_phase, 0);
  EXPECT_EQ(p.armed_blink_timers(), 0);
  // Collapsed again it blinks; the focus leaving stops it.
  p.view->advance(1000);
  p.press(1);
  EXPECT_EQ(p.armed_blink_timers(), 1);
  p.view->set_focus_element(p.el("other"), 1);
  EXPECT_EQ(ed->blink_phase, 0);
  EXPECT_EQ(p.armed_blink_timers(), 0);
}

TEST(TextareaPointer, AReadOnlyCaretShowsHiddenWithoutATimer) {
  pointer_page p("abc");
  p.el("t")->state |= html::state_readonly;
  p.lay();
  p.press(1);
  EXPECT_EQ(p.ed()->blink_phase, 1);
  EXPECT_EQ(p.armed_blink_timers(), 0);
}

}  // namespace
