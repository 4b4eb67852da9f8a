// The element's default scroll-event and gesture handling: home, end, steps, pages and unclamped
// positions with the animation the scroll manner asks for; the eight step operations over lists
// whose items are shorter or taller than the viewport; pan requests, start, steps and end.
#include <gtest/gtest.h>

#include "html/css/style.h"
#include "html/view/element_scrolling.h"
#include "html/view/scroll_manner.h"
#include "tests/html/view/element_default_fixture.h"

namespace {

using namespace default_test;
namespace es = html::element_scrolling;

bool send_scroll(page& p, const char* id, uint32_t code, int32_t pos = 0, bool vertical = true) {
  html::element* e = p.el(id);
  html::event_scroll evt(e, code, pos, vertical, 1, 0);
  return e->on_scroll(p.view, evt);
}

TEST(ElementDefaultScroll, ScrollEventsByCode) {
  struct row {
    const char* name;
    const char* id;
    uint32_t code;
    int32_t start, pos;
    bool answer;
    const char* scroll;  // "" when nothing is asked of the view
  };
  // outer: viewport 100, content 550 (its bar's last position 450), immediate; anim: viewport 100,
  // content 1000, animated.
  const row rows[] = {
      {"end clamps to the last position", "outer", html::SCROLL_END, 0, 0, true, "outer 2 0,450"},
      {"home from the middle", "outer", html::SCROLL_HOME, 200, 0, true, "outer 2 0,0"},
      {"home at home changes nothing", "outer", html::SCROLL_HOME, 0, 0, false, ""},
      {"a step is a tenth of the viewport", "outer", html::SCROLL_STEP_PLUS, 0, 0, true, "outer 2 0,10"},
      {"a step back", "outer", html::SCROLL_STEP_MINUS, 50, 0, true, "outer 2 0,40"},
      {"a step back at the start is clamped away", "outer", html::SCROLL_STEP_MINUS, 0, 0, false, ""},
      {"a page is the viewport", "outer", html::SCROLL_PAGE_PLUS, 0, 0, true, "outer 2 0,100"},
      {"a page near the end is clamped", "outer", html::SCROLL_PAGE_PLUS, 420, 0, true, "outer 2 0,450"},
      {"a position beyond the content is not clamped", "outer", html::SCROLL_POS, 0, 5000, true, "outer 2 0,5000"},
      {"a position is never animated", "anim", html::SCROLL_POS, 0, 70, true, "anim 2 0,70"},
      {"the manner animates steps", "anim", html::SCROLL_STEP_PLUS, 0, 0, true, "anim 3 0,10"},
      {"a horizontal end where nothing overflows", "outer", html::SCROLL_END, 0, 0, false, ""},
      {"a block that does not scroll", "plain", html::SCROLL_END, 0, 0, false, ""},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    page p;
    p.el(r.id)->set_scroll_position(p.view, {0, r.start}, false);
    bool vertical = std::string(r.name).find("horizontal") == std::string::npos;
    EXPECT_EQ(send_scroll(p, r.id, r.code, r.pos, vertical), r.answer);
    EXPECT_EQ(p.view->scrolls, *r.scroll ? strings{r.scroll} : strings{});
  }
}

TEST(ElementDefaultScroll, BehavioursAndTheSinkingPassComeFirst) {
  page p;
  recorder* r = p.record("outer");
  html::event_scroll sinking(p.el("outer"), html::SCROLL_END | html::SINKING, 0, true, 1, 0);
  EXPECT_FALSE(p.el("outer")->on_scroll(p.view, sinking));
  r->answer = true;
  EXPECT_TRUE(send_scroll(p, "outer", html::SCROLL_END));
  EXPECT_TRUE(p.view->scrolls.empty());
}

// Steps by items over a list of 40-pixel items and one of 150-pixel items (taller than the
// 100-pixel viewport: every item step falls back to the viewport arithmetic).
TEST(ElementDefaultScroll, StepOperationsOverItems) {
  const char* markup =
      "<html><body style='margin:0'>"
      "<div id=short style='overflow:auto scroll-manner(animation:false, step: items, page: items); height:100px'>"
      "<div style='height:40px'></div><div style='height:40px'></div><div style='height:40px'></div>"
      "<div style='height:40px'></div><div style='height:40px'></div><div style='height:40px'></div></div>"
      "<div id=tall style='overflow:auto scroll-manner(animation:false, step: items, page: items); height:100px'>"
      "<div style='height:150px'></div><div style='height:150px'></div><div style='height:150px'></div></div>"
      "<div id=len style='overflow:auto scroll-manner(animation:false, step: 25px, page: 50%); height:100px'>"
      "<div style='height:1000px'></div></div>"
      "</body></html>";
  using op = int32_t (*)(html::element*, html::view*, const tool::value&);
  struct row {
    const char* id;
    const char* name;
    op fn;
    int32_t start, expected;
  };
  const row rows[] = {
      {"short", "step_down to the next item", es::step_down, 0, 40},
      {"short", "step_down from inside an item", es::step_down, 50, 80},
      {"short", "step_down near the end", es::step_down, 130, 160},
      {"short", "step_up to the item's start", es::step_up, 50, 40},
      {"short", "step_up at an item's start to the one before", es::step_up, 80, 40},
      {"short", "page_down to the item at the viewport's end", es::page_down, 0, 80},
      {"short", "page_up to the item a viewport back", es::page_up, 139, 40},
      {"short", "page_down from the last item to the pixel after it", es::page_down, 139, 240},
      {"tall", "step_down falls back to a tenth", es::step_down, 0, 10},
      {"tall", "step_up falls back to a tenth", es::step_up, 160, 150},
      {"tall", "page_down falls back to a viewport", es::page_down, 0, 100},
      {"tall", "page_up falls back to a viewport", es::page_up, 300, 200},
      {"len", "a length step", es::step_down, 0, 25},
      {"len", "a length step back", es::step_up, 100, 75},
      {"len", "a percentage page", es::page_down, 0, 50},
  };
  page p(markup);
  for (const row& r : rows) {
    SCOPED_TRACE(std::string(r.id) + ": " + r.name);
    html::element* e = p.el(r.id);
    e->set_scroll_position(p.view, {0, r.start}, false);
    ASSERT_EQ(e->scroll_position().y, r.start);
    html::style* s = e->used_style(p.view, nullptr, 1);
    bool page_op = r.fn == es::page_down || r.fn == es::page_up;
    tool::value setting = page_op ? html::scroll_manner::page(*s, 1) : html::scroll_manner::step(*s, 1);
    EXPECT_EQ(r.fn(e, p.view, setting), r.expected);
  }
  // The horizontal operations see no items in a vertical list: the viewport arithmetic.
  html::element* e = p.el("short");
  e->set_scroll_position(p.view, {0, 0}, false);
  EXPECT_EQ(es::item_count(e, p.view, false), 0);
  EXPECT_EQ(es::item_count(e, p.view, true), 6);
  int32_t width = e->client_rect(p.view).width();
  EXPECT_EQ(es::step_right(e, p.view, tool::value(u"items", tool::value::string_symbol)), width / 10);
  EXPECT_EQ(es::page_left(e, p.view, tool::value()), -width);
}

TEST(ElementDefaultScroll, PanGestures) {
  page p;
  html::element* outer = p.el("outer");
  html::event_gesture request(outer, html::GESTURE_REQUEST, {10, 10});
  EXPECT_TRUE(outer->on_gesture(p.view, request));
  EXPECT_EQ(request.flags, 4u | 0xC000u);
  html::event_gesture both(p.el("wide"), html::GESTURE_REQUEST, {10, 10});
  EXPECT_TRUE(p.el("wide")->on_gesture(p.view, both));
  EXPECT_EQ(both.flags, 4u | 8u | 0xC000u);
  html::event_gesture none(p.el("plain"), html::GESTURE_REQUEST, {10, 10});
  EXPECT_FALSE(p.el("plain")->on_gesture(p.view, none));

  html::event_gesture start(outer, 1, {10, 10});
  EXPECT_TRUE(outer->on_gesture(p.view, start));
  EXPECT_EQ(p.view->capture_element.ptr(), outer);
  html::event_gesture pan(outer, html::GESTURE_PAN, {10, 10});
  pan.flags = 1;  // begin: nothing moves
  EXPECT_TRUE(outer->on_gesture(p.view, pan));
  EXPECT_TRUE(p.view->scrolls.empty());
  pan.flags = 0;
  pan.delta_y = 30;
  EXPECT_TRUE(outer->on_gesture(p.view, pan));
  EXPECT_EQ(p.view->scrolls, strings{"outer 2 0,30"});
  pan.flags = 4;
  p.view->set_capture(p.el("plain"));  // the end releases the capture whoever holds it
  EXPECT_TRUE(outer->on_gesture(p.view, pan));
  EXPECT_EQ(p.view->capture_element.ptr(), nullptr);
  html::event_gesture zoom(outer, html::GESTURE_ZOOM, {10, 10});
  EXPECT_FALSE(outer->on_gesture(p.view, zoom));
}

}  // namespace
