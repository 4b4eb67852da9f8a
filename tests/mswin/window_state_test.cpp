// Window state, caption, activity, the window under a point, native scroll bars, the animation
// timer and the modal step, headless, on engine windows whose procedure is the full dispatcher.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "html/css/selector_queries.h"
#include "html/dom/attribute_names.h"
#include "html/dom/document.h"
#include "html/dom/element.h"
#include "html/paint/animation.h"
#include "html/view/window_params.h"
#include "mswin/message_loop.h"
#include "mswin/window.h"
#include "mswin/window_debug_output.h"
#include "pal/window/focus.h"
#include "pal/window/input.h"
#include "pal/window/message_queue.h"
#include "pal/window/messages.h"
#include "pal/window/scroll_bars.h"
#include "pal/window/window.h"
#include "pal/window/window_constants.h"
#include "pal/window/window_geometry.h"

namespace {

using point = gool::geom::point_t<int>;

// Messages the tests post to their windows, with what the window does on each.
constexpr uint32_t test_message = pal::WM_APP + 1;
std::function<void(pal::window_handle)> on_test_message;

intptr_t state_procedure(pal::window_handle h, uint32_t code, uintptr_t wp, intptr_t lp) {
  if (code == test_message) {
    if (on_test_message) on_test_message(h);
    return 0;
  }
  bool handled = false;
  intptr_t result = code == pal::WM_CREATE ? 0 : mswin::handle_window_message(h, code, wp, lp, &handled);
  return handled ? result : pal::default_window_procedure(h, code, wp, lp);
}

// An animation that wants steps every 100 ms and survives hiding.
class steady_animation : public html::animation {
 public:
  int32_t start(html::view*, html::element*, const html::style*, const html::style*) override { return 100; }
  int32_t step(html::view*, html::element*, int32_t) override { return 100; }
  bool stop_when_hidden(html::view*, html::element*) override { return false; }
};

class window_state_ops : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(mswin::register_child_class());
    pal::window_class cls;
    cls.name = u"window-state-test";
    cls.procedure = state_procedure;
    pal::register_class(cls);
    pump();
  }
  void TearDown() override {
    on_test_message = nullptr;
    pal::reset_input_state();
    for (pal::window_handle h : made)
      if (pal::is_window(h)) pal::destroy_window(h);
    views.clear();
    pump();
    pal::message m;
    while (pal::peek_message(m, 0, pal::WM_QUIT, pal::WM_QUIT, pal::PM_REMOVE)) {
    }
  }
  mswin::window* make(uint32_t style, pal::window_handle parent = 0, int x = 100, int y = 50) {
    html::window_params p(html::WINDOW_TYPE_FRAME);
    tool::handle<mswin::window> w(new mswin::window(p));
    pal::create_window_params c;
    c.class_name = u"window-state-test";
    c.style = style, c.parent = parent;
    c.x = x, c.y = y, c.width = 200, c.height = 100;
    pal::window_handle h = pal::create_window(c);
    EXPECT_NE(h, 0u);
    made.push_back(h);
    w->on_attach(h);
    std::string m = "<html><body><p>x</p></body></html>";
    p.html = tool::bytes(reinterpret_cast<const tool::byte*>(m.data()), m.size());
    p.url = tool::string("about:test");
    EXPECT_TRUE(w->setup(p));
    views.push_back(w);
    pump();
    return w;
  }
  static void pump() {
    pal::message m;
    while (pal::peek_message(m, 0, 0, 0, pal::PM_REMOVE)) pal::dispatch_message(m);
  }
  static std::string state_attribute(mswin::window* w) {
    tool::wstring text = w->root_element->attributes.get(html::attribute_name_to_id("window-state"));
    return std::string(tool::string(text.view()).c_str());
  }
  std::vector<pal::window_handle> made;
  std::vector<tool::handle<mswin::window>> views;
};

TEST_F(window_state_ops, StatesUndoFullScreenAndMaximizedFirstAndTheDocumentFollows) {
  mswin::window* w = make(pal::WS_OVERLAPPEDWINDOW | pal::WS_VISIBLE);
  pal::window_handle h = w->hwnd();
  struct row {
    int32_t code, state;
    bool popup, caption, topmost;
    const char* attribute;
  };
  const row rows[] = {
      {3, 3, false, true, false, "maximized"},
      {5, 5, true, false, true, "full-screen"},
      {3, 3, false, true, false, "maximized"},  // the overlapped style back, no longer topmost
      {5, 5, true, false, true, "full-screen"},
      {1, 1, false, true, false, "shown"},      // restored from full screen
      {2, 2, false, true, false, "minimized"},
      {1, 1, false, true, false, "shown"},
      {4, 4, false, true, false, "hidden"},
      {9, 4, false, true, false, "hidden"},     // no such state: nothing changes
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.code);
    EXPECT_TRUE(w->set_window_state(r.code));
    pump();
    uint32_t style = uint32_t(pal::window_long(h, pal::GWL_STYLE));
    uint32_t ex = uint32_t(pal::window_long(h, pal::GWL_EXSTYLE));
    EXPECT_EQ(w->window_state(), r.state);
    EXPECT_EQ((style & pal::WS_POPUP) != 0, r.popup);
    EXPECT_EQ((style & pal::WS_CAPTION) == pal::WS_CAPTION, r.caption);
    EXPECT_EQ((ex & pal::WS_EX_TOPMOST) != 0, r.topmost);
    EXPECT_EQ(state_attribute(w), r.attribute);
  }
  // Full screen left by the window manager (not the engine) ends there: a later maximize is one.
  w->set_window_state(5);
  pal::show_window(h, pal::SW_RESTORE);
  pal::show_window(h, pal::SW_SHOWMAXIMIZED);
  pump();
  EXPECT_EQ(w->window_state(), 3);
  EXPECT_EQ(state_attribute(w), "maximized");
  pal::destroy_window(h);
  EXPECT_FALSE(w->set_window_state(1));
}

// A window not yet shown has no state to report: moving it (a document's window size) leaves the
// root without "window-state", so a host still sees a document that asked for none.
TEST_F(window_state_ops, AHiddenWindowReportsNoStateUntilShown) {
  mswin::window* w = make(pal::WS_OVERLAPPEDWINDOW);
  pal::window_handle h = w->hwnd();
  pal::set_window_pos(h, 0, 120, 60, 300, 200, pal::SWP_NOZORDER | pal::SWP_NOACTIVATE);
  pump();
  EXPECT_EQ(state_attribute(w), "");
  pal::show_window(h, pal::SW_SHOWNORMAL);
  pump();
  EXPECT_EQ(state_attribute(w), "shown");
}

TEST_F(window_state_ops, AnEngineMinimizeRefusesAnimationsUntilShownAgain) {
  mswin::window* w = make(pal::WS_OVERLAPPEDWINDOW | pal::WS_VISIBLE);
  tool::handle<html::element> body = html::select_first(w, w->root_element, tool::wchars(u"body"), false, false);
  ASSERT_NE(body, nullptr);
  w->set_window_state(2);
  pump();
  tool::handle<steady_animation> refused(new steady_animation);
  EXPECT_FALSE(w->start_animation(body, refused, nullptr, nullptr));
  // A minimize by the user (not the engine) would not have refused: shown again, they start.
  w->set_window_state(1);
  pump();
  tool::handle<steady_animation> started(new steady_animation);
  EXPECT_TRUE(w->start_animation(body, started, nullptr, nullptr));
  EXPECT_TRUE(w->animation_timer);  // the view asked for its timer: the 10 ms frame timer runs
  w->stop_animation(body, nullptr);
}

TEST_F(window_state_ops, CaptionActivityAndTheWindowUnderAPoint) {
  mswin::window* w = make(pal::WS_OVERLAPPEDWINDOW | pal::WS_VISIBLE);
  pal::window_handle h = w->hwnd();
  w->set_caption(tool::wchars(u"Title"));
  EXPECT_EQ(pal::window_text(h), u"Title");
  std::u16string long_text(2000, u'a');
  w->set_caption(tool::wchars(long_text.data(), long_text.size()));
  EXPECT_EQ(w->caption().length(), 1023u);

  // A plain child over the right half; an unrelated top-level elsewhere.
  pal::create_window_params c;
  c.class_name = u"window-state-test";
  c.style = pal::WS_CHILD | pal::WS_VISIBLE, c.parent = h;
  c.x = 100, c.y = 0, c.width = 100, c.height = 100;
  pal::window_handle child = pal::create_window(c);
  made.push_back(child);
  mswin::window* other = make(pal::WS_OVERLAPPEDWINDOW | pal::WS_VISIBLE, 0, 600, 600);

  pal::set_active_window(h);
  EXPECT_TRUE(w->is_active());
  EXPECT_FALSE(other->is_active());
  pal::set_active_window(other->hwnd());
  EXPECT_TRUE(other->is_active());
  EXPECT_FALSE(w->is_active());

  EXPECT_TRUE(w->contains_point({150, 80}));   // the window's own left half
  EXPECT_FALSE(w->contains_point({250, 80}));  // the child, which shows no element of the document
  EXPECT_FALSE(w->contains_point({650, 650}));
  EXPECT_TRUE(other->contains_point({650, 650}));
  EXPECT_FALSE(w->contains_point({50, 20}));   // nothing there
  w->set_window_state(4);
  EXPECT_FALSE(w->contains_point({150, 80}));  // hidden windows are under no point
}

TEST_F(window_state_ops, ScrollRangesUseTheClientSizeAndVanishBelowTwoPixels) {
  mswin::window* w = make(pal::WS_POPUP | pal::WS_VISIBLE);
  pal::window_handle h = w->hwnd();
  point client{0, 0};
  // The bar appears and takes its room off the height: the other dimension changed.
  EXPECT_TRUE(w->set_hscroll(uint64_t(999) << 32, false, client));
  EXPECT_EQ(client.x, 200);
  EXPECT_EQ(client.y, 83);
  EXPECT_FALSE(w->set_hscroll(uint64_t(500) << 32, false, client));  // still shown: nothing moved
  EXPECT_EQ(w->client_size.y, 83);  // the view heard of the smaller client area
  w->set_hscroll(uint64_t(999) << 32, false, client);
  pal::scroll_info info;
  info.mask = pal::SIF_ALL;
  ASSERT_TRUE(pal::get_scroll_info(h, pal::SB_HORZ, info));
  EXPECT_EQ(info.min, 0);
  EXPECT_EQ(info.max, 999);
  EXPECT_EQ(info.page, 200u);
  EXPECT_TRUE(pal::scroll_bar_of(h, pal::SB_HORZ).shown);
  EXPECT_TRUE(uint32_t(pal::window_long(h, pal::GWL_STYLE)) & pal::WS_HSCROLL);
  bool needed = false;
  EXPECT_TRUE(w->hscroll_needed(needed));
  EXPECT_TRUE(needed);

  // A range the page covers: no bar, unless it stays disabled.
  EXPECT_FALSE(w->set_vscroll(uint64_t(50) << 32, false, client));
  EXPECT_FALSE(pal::scroll_bar_of(h, pal::SB_VERT).shown);
  EXPECT_TRUE(w->set_vscroll(uint64_t(50) << 32, true, client));
  EXPECT_EQ(client.x, 183);
  EXPECT_TRUE(pal::scroll_bar_of(h, pal::SB_VERT).shown);
  EXPECT_FALSE(pal::scroll_bar_of(h, pal::SB_VERT).enabled);
  EXPECT_TRUE(w->vscroll_needed(needed));
  EXPECT_FALSE(needed);

  // One pixel high: an empty range, and no redraw for it.
  pal::set_window_pos(h, 0, 0, 0, 200, 1, pal::SWP_NOMOVE | pal::SWP_NOZORDER);
  uint32_t redraws = pal::scroll_bar_of(h, pal::SB_HORZ).redraws;
  w->set_hscroll(uint64_t(999) << 32, false, client);
  EXPECT_EQ(client.y, 1);
  EXPECT_FALSE(pal::scroll_bar_of(h, pal::SB_HORZ).shown);
  EXPECT_EQ(pal::scroll_bar_of(h, pal::SB_HORZ).redraws, redraws);
  info = {};
  info.mask = pal::SIF_ALL;
  pal::get_scroll_info(h, pal::SB_HORZ, info);
  EXPECT_EQ(info.max, 0);
  EXPECT_EQ(info.page, 0u);
}

TEST_F(window_state_ops, EveryScrollPositionChangeRelaysOutAndRepaintsBackToZeroIncluded) {
  mswin::window* w = make(pal::WS_POPUP | pal::WS_VISIBLE);
  pal::window_handle h = w->hwnd();
  point client;
  w->set_vscroll(uint64_t(999) << 32, false, client);
  w->set_hscroll(uint64_t(999) << 32, false, client);
  pump();
  struct row {
    int x, y;
    bool repaint;
    point pos;
  };
  const row rows[] = {
      {0, 50, true, {0, 50}},
      {0, 50, false, {0, 50}},  // nothing moved
      {0, 0, true, {0, 0}},     // back to the start: still a change
      {30, 0, true, {30, 0}},
      {5000, 0, true, {817, 0}},  // kept within max − page + 1 (the page: 200 less the vertical bar)
  };
  for (const row& r : rows) {
    SCOPED_TRACE(std::to_string(r.x) + "," + std::to_string(r.y));
    pal::validate_rect(h, nullptr);
    EXPECT_EQ(w->set_scroll_pos(r.x, r.y), r.pos.x);
    pal::window_rect update;
    EXPECT_EQ(pal::get_update_rect(h, update), r.repaint);
    EXPECT_EQ(w->scroll_pos().x, r.pos.x);
    EXPECT_EQ(w->scroll_pos().y, r.pos.y);
  }
}

TEST_F(window_state_ops, TheAnimationFrameTimerIsArmedOnlyWithNothingToPaint) {
  mswin::window* w = make(pal::WS_POPUP | pal::WS_VISIBLE);
  pal::window_handle h = w->hwnd();
  w->cancel_animation_timer();  // whatever setup armed
  EXPECT_FALSE(w->animation_timer);
  pal::invalidate_rect(h, nullptr);
  EXPECT_TRUE(w->request_animation_frame());
  EXPECT_FALSE(w->animation_timer);  // the paint due steps the animations anyway
  pal::validate_rect(h, nullptr);
  EXPECT_TRUE(w->request_animation_frame());
  EXPECT_TRUE(w->animation_timer);
  // The timer fires on a hidden window: it stops, and the view asks for no other.
  pal::show_window(h, pal::SW_HIDE);
  mswin::animation_timer_proc(h, pal::WM_TIMER, mswin::animation_timer_id, 0);
  EXPECT_FALSE(w->animation_timer);
  EXPECT_EQ(w->work_area_size().x, 1920);
  EXPECT_EQ(w->work_area_size().y, 1040);
}

TEST_F(window_state_ops, ModalStepModes) {
  mswin::window* w = make(pal::WS_POPUP | pal::WS_VISIBLE);
  pal::window_handle h = w->hwnd();
  int seen = 0;
  on_test_message = [&](pal::window_handle) { ++seen; };
  struct row {
    int mode, posted;
    bool answer;
    int dispatched;
  };
  const row rows[] = {
      {0, 2, true, 1},  // one message waited for
      {1, 2, true, 1},  // one taken without waiting
      {1, 0, true, 0},  // none: a short sleep
      {2, 3, true, 3},  // all of them
      {4, 1, true, 0},  // the asynchronous pump takes no window message
      {7, 1, false, 0},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.mode);
    pump();
    seen = 0;
    for (int i = 0; i < r.posted; ++i) pal::post_message(h, test_message, 0, 0);
    bool result = false;
    EXPECT_EQ(w->do_event(r.mode, result), r.answer);
    EXPECT_EQ(seen, r.dispatched);
    if (r.answer) {
      EXPECT_TRUE(result);
    }
  }
  pump();

  // A quit taken by any mode is posted again for the outer loop.
  for (int mode : {0, 1, 2}) {
    SCOPED_TRACE(mode);
    pal::post_quit(7);
    bool result = true;
    EXPECT_FALSE(w->do_event(mode, result));
    pal::message m;
    ASSERT_TRUE(pal::peek_message(m, 0, 0, 0, pal::PM_REMOVE));
    EXPECT_EQ(m.code, pal::WM_QUIT);
    EXPECT_EQ(m.wparam, 7u);
  }
  // A closing view takes no step.
  bool result = false;
  w->closed = true;
  EXPECT_FALSE(w->do_event(1, result));
  w->closed = false;
}

TEST_F(window_state_ops, TheCaptureLoopEndsOnReleaseEscapeLostCaptureAndQuit) {
  mswin::window* w = make(pal::WS_POPUP | pal::WS_VISIBLE);
  pal::window_handle h = w->hwnd();
  auto press = [&] {
    pal::pointer_event e;
    e.kind = pal::pointer_event::press, e.window = h, e.x = 10, e.y = 10, e.button = 1;
    pal::translate_pointer(e);
  };
  auto release = [&] {
    pal::pointer_event e;
    e.kind = pal::pointer_event::release, e.window = h, e.x = 20, e.y = 10, e.button = 1;
    pal::translate_pointer(e);
  };
  bool result = false;

  press();
  release();
  EXPECT_TRUE(w->do_event(3, result));
  EXPECT_TRUE(result);
  EXPECT_NE(pal::capture_window(), h);  // given up
  pump();

  pal::set_focus(h);
  press();
  pal::key_event esc;
  esc.window = h, esc.keyval = 0xFF1B, esc.base_keyval = 0xFF1B, esc.keycode = 9;
  pal::translate_key(esc);
  EXPECT_TRUE(w->do_event(3, result));
  EXPECT_FALSE(result);
  release();
  pump();

  // The view's capture moves away during the drag.
  tool::handle<html::element> body = html::select_first(w, w->root_element, tool::wchars(u"body"), false, false);
  press();
  pump();
  w->set_capture(body);
  on_test_message = [&](pal::window_handle) { w->html::view::set_capture(nullptr); };
  pal::post_message(h, test_message, 0, 0);
  EXPECT_TRUE(w->do_event(3, result));
  EXPECT_FALSE(result);
  EXPECT_NE(pal::capture_window(), h);

  // A quit ends the drag and the step, and stays for the outer loop.
  pal::post_quit(3);
  EXPECT_FALSE(w->do_event(3, result));
  pal::message m;
  ASSERT_TRUE(pal::peek_message(m, 0, pal::WM_QUIT, pal::WM_QUIT, pal::PM_REMOVE));
  EXPECT_EQ(m.wparam, 3u);
  EXPECT_NE(pal::capture_window(), h);
}

std::vector<std::u16string> printed;
void record_output(void*, unsigned, unsigned, const char16_t* text, size_t length) { printed.emplace_back(text, length); }

TEST_F(window_state_ops, PastThirtyTwoNestedStepsTheStepIsRefused) {
  mswin::window* w = make(pal::WS_POPUP | pal::WS_VISIBLE);
  pal::window_handle h = w->hwnd();
  mswin::install_debug_output(w, record_output, nullptr);
  printed.clear();
  std::vector<bool> answers;
  int deepest = 0;
  // Each step dispatches a message whose handler takes the next step, until one is refused.
  on_test_message = [&](pal::window_handle) {
    if (std::count(answers.begin(), answers.end(), false) || answers.size() >= 40) return;
    deepest = std::max(deepest, mswin::nested_loop_guard::depth());
    pal::post_message(h, test_message, 0, 0);
    bool result = false;
    answers.push_back(w->do_event(1, result));
  };
  pal::post_message(h, test_message, 0, 0);
  pump();
  ASSERT_EQ(answers.size(), 33u);
  EXPECT_EQ(deepest, 32);
  // The innermost answers first: the refused 33rd comes back false at once, the 32 below it true.
  EXPECT_FALSE(answers.front());
  EXPECT_EQ(std::count(answers.begin(), answers.end(), false), 1);
  ASSERT_FALSE(printed.empty());
  EXPECT_NE(printed.front().find(u"too many nested message loops"), std::u16string::npos);
  EXPECT_EQ(mswin::nested_loop_guard::depth(), 0);
  mswin::install_debug_output(w, nullptr, nullptr);
}

}  // namespace
