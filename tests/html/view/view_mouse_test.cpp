// The view's mouse input driven as a window drives it: hover pairs, clicks, triple clicks, drag
// requests, ticks, idle and the leave check on the manual clock, the capture and the input root,
// the cursor the window is handed, and touchpad contacts.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "gool/cursor.h"
#include "html/css/style.h"
#include "html/css/tag_default_styles.h"
#include "html/dom/block.h"
#include "html/dom/document.h"
#include "html/dom/element.h"
#include "html/dom/state_bits.h"
#include "html/dom/tags.h"
#include "html/view/ctl.h"
#include "html/view/event.h"
#include "html/view/event_classes.h"
#include "html/view/offscreen_view.h"
#include "tests/html/view/event_log.h"
#include "html/view/touch_contact.h"

namespace {

using test_log::events;
using test_log::hex;
using test_log::id_of;
using test_log::strings;
using point = gool::geom::point_t<int>;

// What a recorded element answers, by code, and an action run at each event it receives.
struct recorder {
  std::vector<uint32_t> handled_codes;
  std::function<void(html::element*, html::event_mouse&)> on_event;
};
std::map<std::string, recorder>& recorders() {
  static std::map<std::string, recorder> all;
  return all;
}

// A block whose element records the mouse events it receives as "<id> <code word>".
class recording_block : public html::block_class {
 public:
  static const recording_block& instance() {
    static const recording_block cls;
    return cls;
  }
  bool on_mouse(html::element* self, html::view*, html::event_mouse& evt) const override {
    std::string id = id_of(self);
    events().push_back(id + " " + hex(evt.code_word & 0xFFFF));
    recorder& r = recorders()[id];
    if (r.on_event) r.on_event(self, evt);
    for (uint32_t c : r.handled_codes)
      if (c == evt.code()) return true;
    return false;
  }
};

// The window side: records the cursors it is handed and answers the leave check as told.
class mouse_window : public html::offscreen_view {
 public:
  mouse_window() : offscreen_view(nullptr, {400, 300}, {96, 96}) {}
  std::vector<gool::cursor*> cursors;
  bool pointer_over = true;
  void set_cursor(gool::cursor* c) override { cursors.push_back(c); }
  bool is_screen_point_over(point) override { return pointer_over; }
};

// A window-level handler answering the hit-test request with a window part.
class frame_part : public html::ctl {
 public:
  int part = 1;
  tool::chars name() const override { return tool::chars("frame-part"); }
  bool on_mouse(html::view*, html::element*, html::event_mouse& evt) override {
    if (evt.code() != html::MOUSE_HIT_TEST) return false;
    evt.set_data(tool::value(part));
    return true;
  }
};

const char* page_markup =
    "<html><body style='margin:0'>"
    "<div id=a style='height:100px'><div id=b style='height:50px; cursor:pointer'></div></div>"
    "<div id=p style='height:100px'><div id=b1 style='height:50px'></div><div id=b2 style='height:50px'></div></div>"
    "<div id=q style='height:50px'><div id=dis disabled style='height:50px'><div id=inner style='height:50px'></div></div></div>"
    "<div id=r style='height:20px'><span id=s>t</span></div>"
    "</body></html>";

// Points inside the elements of the page (view coordinates).
constexpr point at_a{10, 75}, at_b{10, 10}, at_b1{10, 110}, at_b2{10, 160}, at_inner{10, 210};

struct mouse_page {
  tool::handle<mouse_window> view{new mouse_window()};

  mouse_page() {
    if (!html::tag_default_style(html::tag::t_div)) html::build_tag_default_styles();
    view->set_clock(10000);
    std::string m = page_markup;
    EXPECT_TRUE(view->load_html(tool::bytes(reinterpret_cast<const tool::byte*>(m.data()), m.size()),
                                tool::chars("file:///t/mouse.htm")));
    recorders().clear();
    layout();
    for (const char* id : {"a", "b", "p", "b1", "b2", "q", "dis", "inner"}) el(id)->retype(recording_block::instance());
    layout();
    events().clear();
  }
  void layout() {
    view->flush_updates_now();
    view->current_document()->layout_at_size(view, {400, 300});
  }
  html::element* el(const char* id) {
    std::string s(id);
    tool::wstring w;
    for (char c : s) w += char16_t(c);
    return view->current_document()->element_by_id(w.view());
  }
  recorder* rec(const char* id) { return &recorders()[id]; }
  bool raw(uint32_t code, point pt, uint32_t buttons = 0, uint32_t state = 0) {
    return view->on_mouse_raw(code, buttons, state, pt);
  }
  // The recorded entries whose code word is one of the codes (bubbling passes only, unless a
  // sinking word is given).
  static strings only(std::initializer_list<uint32_t> words) {
    strings out;
    for (auto& e : events())
      for (uint32_t w : words)
        if (e.substr(e.find(' ') + 1) == hex(w)) out.push_back(e);
    return out;
  }
};

TEST(ViewMouse, HoverPairsGoFromTheCommonAncestor) {
  mouse_page p;
  p.raw(html::MOUSE_MOVE, at_a);
  EXPECT_EQ(p.only({0, 1}), (strings{"a 0"}));
  EXPECT_EQ(p.view->hover_element.ptr(), p.el("a"));
  // Into the child: no leave (the common ancestor a is not visited), enter to b only.
  events().clear();
  p.raw(html::MOUSE_MOVE, at_b);
  EXPECT_EQ(p.only({0, 1, 0x8000, 0x8001}), (strings{"b 8000", "b 0"}));
  // Back out: leave to b only; a keeps its hover bit, so no enter.
  events().clear();
  p.raw(html::MOUSE_MOVE, at_a);
  EXPECT_EQ(p.only({0, 1, 0x8000, 0x8001}), (strings{"b 8001", "b 1"}));
  EXPECT_TRUE(p.el("a")->state & html::state_hover);
  EXPECT_FALSE(p.el("b")->state & html::state_hover);
  // Across to a sibling branch: leave a, enter b1 and its parent p, before the move itself.
  events().clear();
  p.raw(html::MOUSE_MOVE, at_b1);
  EXPECT_EQ(p.only({0, 1, 2}), (strings{"a 1", "b1 0", "p 0", "b1 2", "p 2"}));
}

TEST(ViewMouse, HandledPairsDoNotMarkTheMoveHandled) {
  mouse_page p;
  p.rec("a")->handled_codes = {html::MOUSE_ENTER};
  EXPECT_FALSE(p.raw(html::MOUSE_MOVE, at_a));
}

TEST(ViewMouse, ClicksByPressAndRelease) {
  struct row {
    const char* name;
    point press, release;
    uint32_t buttons;
    const char* up_handler;  // element whose recorder handles MOUSE_UP, or ""
    const char* click_handler;
    strings clicks;
  };
  const row rows[] = {
      {"same element", at_b1, at_b1, 1, "", "", {"b1 ff", "p ff"}},
      {"sibling release clicks the parent", at_b1, at_b2, 1, "", "", {"p ff"}},
      {"handled release makes no click", at_b1, at_b1, 1, "b1", "", {}},
      {"handled click leaves the release unhandled", at_b1, at_b1, 1, "", "b1", {"b1 ff", "p ff"}},
      {"right button arms nothing", at_b1, at_b1, 2, "", "", {}},
      {"both buttons arm nothing", at_b1, at_b1, 3, "", "", {}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    mouse_page p;
    if (*r.up_handler) p.rec(r.up_handler)->handled_codes = {html::MOUSE_UP};
    if (*r.click_handler) p.rec(r.click_handler)->handled_codes = {html::MOUSE_CLICK};
    p.raw(html::MOUSE_MOVE, r.press);
    p.raw(html::MOUSE_DOWN, r.press, r.buttons);
    p.raw(html::MOUSE_MOVE, r.release, r.buttons);
    events().clear();
    bool up = p.raw(html::MOUSE_UP, r.release, r.buttons);
    EXPECT_EQ(up, *r.up_handler != 0);
    EXPECT_EQ(p.only({0xff}), r.clicks);
    EXPECT_EQ(p.view->pressed_element.ptr(), nullptr);
  }
}

TEST(ViewMouse, TripleClickComesFirstOnceAfterADoubleClick) {
  mouse_page p;
  p.raw(html::MOUSE_MOVE, at_b1);
  p.raw(html::MOUSE_DOWN, at_b1, 1);
  p.raw(html::MOUSE_UP, at_b1, 1);
  p.raw(html::MOUSE_DCLICK, at_b1, 1);
  p.raw(html::MOUSE_UP, at_b1, 1);
  p.view->advance(100);
  events().clear();
  p.raw(html::MOUSE_DOWN, {12, 111}, 1);  // within 3 pixels and 400 ms
  EXPECT_EQ(p.only({html::MOUSE_TCLICK, html::MOUSE_DOWN}), (strings{"b1 f", "p f", "b1 4", "p 4"}));
  p.raw(html::MOUSE_UP, {12, 111}, 1);
  events().clear();
  p.raw(html::MOUSE_DOWN, {12, 111}, 1);  // the double-click time was reset
  EXPECT_EQ(p.only({html::MOUSE_TCLICK, html::MOUSE_DOWN}), (strings{"b1 4", "p 4"}));

  // A handled triple click is not followed by the press; a press too far or too late is plain.
  struct row {
    point second;
    uint32_t wait;
    bool handle;
    strings expect;
  };
  const row rows[] = {
      {{10, 110}, 10, true, {"b1 f", "p f"}},
      {{14, 110}, 10, false, {"b1 4", "p 4"}},
      {{10, 110}, 400, false, {"b1 4", "p 4"}},
  };
  for (const row& r : rows) {
    mouse_page q;
    if (r.handle) q.rec("b1")->handled_codes = {html::MOUSE_TCLICK};
    q.raw(html::MOUSE_MOVE, at_b1);
    q.raw(html::MOUSE_DOWN, at_b1, 1);
    q.raw(html::MOUSE_DCLICK, at_b1, 1);
    q.raw(html::MOUSE_UP, at_b1, 1);
    q.view->advance(r.wait);
    events().clear();
    q.raw(html::MOUSE_DOWN, r.second, 1);
    EXPECT_EQ(q.only({html::MOUSE_TCLICK, html::MOUSE_DOWN}), r.expect) << r.second.x << " " << r.wait;
  }
}

TEST(ViewMouse, OneDragRequestPerPressBeyondThreePixels) {
  struct row {
    uint32_t buttons;
    std::vector<int> moves;  // x offsets of the moves after the press at x 10
    size_t requests;
  };
  const row rows[] = {
      {1, {2, 3}, 0},          // within 3 pixels
      {1, {4, 8, 20}, 1},      // one request however far
      {3, {8, 20}, 0},         // two buttons: none
      {2, {8}, 0},             // right button: none
      {1, {50000}, 1},         // a drag across monitors
  };
  for (const row& r : rows) {
    mouse_page p;
    p.raw(html::MOUSE_MOVE, at_b1);
    p.raw(html::MOUSE_DOWN, at_b1, r.buttons);
    p.view->set_capture(p.el("p"));  // far moves still reach p
    events().clear();
    for (int dx : r.moves) p.raw(html::MOUSE_MOVE, {at_b1.x + dx, at_b1.y}, r.buttons);
    strings requests;
    for (auto& e : p.only({html::MOUSE_DRAG_REQUEST}))
      if (e.rfind("p ", 0) == 0) requests.push_back(e);
    EXPECT_EQ(requests.size(), r.requests) << r.buttons << " " << r.moves.back();
  }
}

TEST(ViewMouse, AHandledDragRequestReplacesTheMove) {
  mouse_page p;
  p.rec("b1")->handled_codes = {html::MOUSE_DRAG_REQUEST};
  p.raw(html::MOUSE_MOVE, at_b1);
  p.raw(html::MOUSE_DOWN, at_b1, 1);
  events().clear();
  EXPECT_TRUE(p.raw(html::MOUSE_MOVE, {at_b1.x + 10, at_b1.y}, 1));
  EXPECT_EQ(p.only({2}), strings{});
  events().clear();
  p.raw(html::MOUSE_MOVE, {at_b1.x + 20, at_b1.y}, 1);  // the press's one request was made
  EXPECT_EQ(p.only({2}), (strings{"b1 2", "p 2"}));
}

TEST(ViewMouse, DisabledSubtreeDeliversToTheEnabledAncestor) {
  mouse_page p;
  p.el("dis")->state |= html::state_disabled;
  p.raw(html::MOUSE_MOVE, at_inner);
  EXPECT_EQ(p.view->hover_element.ptr(), p.el("q"));
}

TEST(ViewMouse, CaptureConfinesAndClearsWhenItsElementGoes) {
  mouse_page p;
  // An inline capture takes every event, wherever the pointer is.
  p.view->set_capture(p.el("s"));
  p.raw(html::MOUSE_MOVE, at_b);
  EXPECT_EQ(p.view->hover_element.ptr(), p.el("s"));
  // A block capture takes the hits outside it; the element under the pointer inside it.
  p.view->set_capture(p.el("p"));
  p.raw(html::MOUSE_MOVE, at_a);
  EXPECT_EQ(p.view->hover_element.ptr(), p.el("p"));
  p.raw(html::MOUSE_MOVE, at_b1);
  EXPECT_EQ(p.view->hover_element.ptr(), p.el("b1"));
  EXPECT_EQ(p.view->element_at(at_a), p.el("p"));
  // MOUSE_UP releases the capture.
  p.raw(html::MOUSE_UP, at_b1);
  EXPECT_EQ(p.view->get_capture(), nullptr);
  // A captured element taken out of the document confines nothing.
  tool::handle<html::element> held(p.el("p"));
  p.view->set_capture(held);
  held->detach(false, p.view);
  p.layout();
  p.raw(html::MOUSE_MOVE, at_a);
  EXPECT_EQ(p.view->hover_element.ptr(), p.el("a"));
  EXPECT_EQ(p.view->get_capture(), nullptr);
}

TEST(ViewMouse, InputRoot) {
  mouse_page p;
  p.view->set_input_root(p.el("p"));
  p.raw(html::MOUSE_MOVE, at_a);
  EXPECT_EQ(p.view->hover_element.ptr(), p.el("p"));
  p.raw(html::MOUSE_MOVE, at_b2);
  EXPECT_EQ(p.view->hover_element.ptr(), p.el("b2"));
  // The document counts as none.
  p.view->set_input_root(p.view->current_document());
  EXPECT_EQ(p.view->get_input_root(), nullptr);
  // A removed root is cleared.
  tool::handle<html::element> held(p.el("p"));
  p.view->set_input_root(held);
  held->detach(false, p.view);
  p.layout();
  p.raw(html::MOUSE_MOVE, at_a);
  EXPECT_EQ(p.view->hover_element.ptr(), p.el("a"));
  EXPECT_EQ(p.view->get_input_root(), nullptr);
}

// The dispatch passes read the fields directly: a capture or input root inside a removed subtree
// is cleared as it leaves, and an element the view does not show is never stored.
TEST(ViewMouse, CaptureAndInputRootLeaveWithTheirSubtree) {
  mouse_page p;
  tool::handle<html::element> held(p.el("p"));
  p.view->set_capture(p.el("b1"));
  p.view->set_input_root(p.el("b2"));
  p.view->set_capture(p.el("b1"));
  ASSERT_EQ(p.view->capture_element.ptr(), p.el("b1"));
  ASSERT_EQ(p.view->input_root.ptr(), p.el("b2"));
  held->detach(false, p.view);
  EXPECT_EQ(p.view->capture_element.ptr(), nullptr);
  EXPECT_EQ(p.view->input_root.ptr(), nullptr);
  p.view->set_capture(held);
  EXPECT_EQ(p.view->capture_element.ptr(), nullptr);
  p.view->set_input_root(held->child(0)->is_element() ? static_cast<html::element*>(held->child(0)) : held.ptr());
  EXPECT_EQ(p.view->input_root.ptr(), nullptr);
  // Removing an unrelated element leaves them alone.
  p.view->set_capture(p.el("a"));
  p.view->set_input_root(p.el("q"));
  p.view->set_capture(p.el("a"));
  tool::handle<html::element> other(p.el("r"));
  other->detach(false, p.view);
  EXPECT_EQ(p.view->capture_element.ptr(), p.el("a"));
  EXPECT_EQ(p.view->input_root.ptr(), p.el("q"));
}

TEST(ViewMouse, TimersOnTheManualClock) {
  mouse_page p;
  // A pointer that never moved: no idle, no leave check.
  p.view->advance(2000);
  EXPECT_TRUE(events().empty());
  p.raw(html::MOUSE_MOVE, at_b1);
  events().clear();
  p.view->advance(401);
  EXPECT_EQ(p.only({html::MOUSE_IDLE}), strings{});
  p.view->advance(1);
  EXPECT_EQ(p.only({html::MOUSE_IDLE}), (strings{"b1 8", "p 8"}));
  p.view->advance(1000);
  EXPECT_EQ(p.only({html::MOUSE_IDLE}).size(), 2u);  // once per rest
  // Ticks: 408 ms after the press, then every 51 ms while handled.
  p.rec("b1")->handled_codes = {html::MOUSE_TICK};
  p.raw(html::MOUSE_DOWN, at_b1, 1);
  events().clear();
  p.view->advance(407);
  EXPECT_TRUE(p.only({html::MOUSE_TICK}).empty());
  p.view->advance(1 + 51 + 51);
  EXPECT_EQ(p.only({html::MOUSE_TICK}).size(), 6u);  // three ticks, each to b1 and p
  p.raw(html::MOUSE_UP, at_b1, 1);
  events().clear();
  p.view->advance(500);
  EXPECT_TRUE(p.only({html::MOUSE_TICK}).empty());
  // The leave check: the pointer left the window.
  p.view->pointer_over = false;
  p.view->advance(40);
  EXPECT_EQ(p.only({1}), (strings{"b1 1", "p 1"}));
  EXPECT_EQ(p.view->hover_element.ptr(), nullptr);
  EXPECT_EQ(p.view->mouse_inside, 0u);
}

TEST(ViewMouse, TouchReleaseLeavesAtOnce) {
  mouse_page p;
  p.raw(html::MOUSE_MOVE, at_b1, 0, 0x40);
  events().clear();
  p.raw(html::MOUSE_UP, at_b1, 0, 0x40);
  EXPECT_EQ(p.only({1}), (strings{"b1 1", "p 1"}));
  EXPECT_EQ(p.view->touch_active, 0);
  EXPECT_EQ(p.view->mouse_inside, 0u);
}

TEST(ViewMouse, KeyboardStateIsStoredForEveryCodeButTheCheck) {
  mouse_page p;
  p.raw(html::MOUSE_MOVE, at_b1, 0, 4);
  EXPECT_EQ(html::last_keyboard_state(), 4u);
  p.view->on_mouse(html::MOUSE_CHECK, 0, 8, at_b1);
  EXPECT_EQ(html::last_keyboard_state(), 4u);
  p.view->on_mouse(html::MOUSE_WHEEL, 0, 8, at_b1);
  EXPECT_EQ(html::last_keyboard_state(), 8u);
  html::set_last_keyboard_state(0);
}

TEST(ViewMouse, TheWindowGetsTheCursor) {
  {
    // A confining element hands over its style's cursor.
    mouse_page p;
    p.view->set_capture(p.el("b"));
    p.raw(html::MOUSE_MOVE, at_b);
    ASSERT_FALSE(p.view->cursors.empty());
    EXPECT_EQ(p.view->cursors.back(), p.el("b")->current_style()->cursor.ptr());
    EXPECT_NE(p.view->cursors.back(), nullptr);
    p.view->set_capture(nullptr);
    p.raw(html::MOUSE_MOVE, at_b1);
    EXPECT_EQ(p.view->cursors.back(), gool::cursor::stock(0));  // the arrow by default
  }
  struct row {
    int part;
    bool dragging;
    size_t cursors;
  };
  for (const row& r : {row{1, false, 1}, row{2, false, 0}, row{1, true, 0}}) {
    mouse_page p;
    tool::handle<frame_part> part(new frame_part());
    part->part = r.part;
    p.view->attach_window_handler(part);
    p.view->drag_in_progress = r.dragging;
    p.view->cursors.clear();
    p.view->on_mouse(html::MOUSE_MOVE, 0, 0, at_b1);
    EXPECT_EQ(p.view->cursors.size(), r.cursors) << r.part << " " << r.dragging;
    p.view->window_handlers = nullptr;
  }
}

TEST(ViewTouchpad, ContactsComingAndGoing) {
  mouse_page p;
  p.raw(html::MOUSE_MOVE, at_b1);
  struct row {
    int32_t flag_before;
    size_t contacts;
    const char* sent;  // "" nothing
    int32_t flag_after;
  };
  const row rows[] = {
      {255, 1, "fc", 1}, {1, 3, "", 1}, {1, 1, "", 1}, {1, 0, "fd", 0},
      {0, 0, "fc", 1},   {-1, 2, "fc", 1}, {255, 0, "fc", 1}, {0, 4, "fc", 1},
  };
  for (const row& r : rows) {
    p.view->touch_active = r.flag_before;
    tool::array<html::touch_contact> list;
    for (size_t i = 0; i < r.contacts; ++i) list.push(html::touch_contact{int32_t(i), 5000, 6000});
    std::vector<std::string> seen;
    int32_t flag_seen = 0;
    p.rec("b1")->on_event = [&](html::element*, html::event_mouse& evt) {
      if (evt.code() != 252 && evt.code() != 253) return;
      flag_seen = p.view->touch_active;
      seen.push_back(hex(evt.code()) + " " + std::to_string(evt.buttons()) + " " + hex(evt.keyboard_state()) +
                     " " + std::to_string(evt.view_position().x) + "," + std::to_string(evt.view_position().y));
    };
    EXPECT_TRUE(p.view->on_touchpad_contacts(list, 0x44));
    EXPECT_TRUE(list.is_empty());
    EXPECT_EQ(p.view->touch_active, r.flag_after);
    if (*r.sent) {
      ASSERT_EQ(seen.size(), 2u);  // sinking and bubbling at b1
      EXPECT_EQ(seen.back(), std::string(r.sent) + " 0 44 10,110");
      EXPECT_EQ(flag_seen, r.flag_after);  // stored before the event
    } else {
      EXPECT_TRUE(seen.empty());
    }
    p.rec("b1")->on_event = nullptr;
  }
  EXPECT_EQ(p.view->last_mouse_point, at_b1);
}

}  // namespace
