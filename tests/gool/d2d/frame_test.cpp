// Frames and dialogs over the default backend, headless on a 1920 x 1080 monitor whose work area
// loses a 40-pixel strut at the top: placement by the document's size and the alignment, the
// frame procedure (host procedures, the main window ending the message loop), closes during
// creation, dialogs without a document, modal loops and their nesting bound, and a failed
// creation's text.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "gool/d2d/application.h"
#include "gool/d2d/window.h"
#include "html/view/window_params.h"
#include "mswin/application.h"
#include "mswin/frame.h"
#include "mswin/message_loop.h"
#include "pal/window/focus.h"
#include "pal/window/message_queue.h"
#include "pal/window/messages.h"
#include "pal/window/monitors.h"
#include "pal/window/paint.h"
#include "pal/window/window_constants.h"
#include "pal/window/window_geometry.h"
#include "tests/gool/frame_picture.h"
#include "tool/debug_output.h"

namespace {

using rect = gool::geom::rect_t<int>;

const std::string empty_page = "<html><body style='margin:0'></body></html>";
const std::string box_page =
    "<html><body style='margin:0'><div style='width:200px;height:100px'></div></body></html>";

// Host procedure records: the messages seen and what to answer.
struct host_record {
  std::vector<uint32_t> seen;
  bool handle_close = false;
  bool close_on_first_size = false;  // sends WM_CLOSE from the first WM_SIZE (during creation)
  int close_at_width = 0;            // only from a WM_SIZE of this width when not 0
  bool sent_close = false;
  uint32_t answer_message = 0;       // answered 42, handled
  bool owner_enabled_at_close = true;
  pal::window_handle owner = 0;
};

intptr_t host(uint64_t window, uint32_t message, uintptr_t, intptr_t lparam, void* param, bool* handled) {
  auto* r = static_cast<host_record*>(param);
  r->seen.push_back(message);
  if (message == pal::WM_SIZE && r->close_on_first_size && !r->sent_close &&
      (r->close_at_width == 0 || int(lparam & 0xFFFF) == r->close_at_width)) {
    r->sent_close = true;
    pal::send_message(window, pal::WM_CLOSE, 0, 0);
  }
  if (message == pal::WM_CLOSE) {
    if (r->owner) r->owner_enabled_at_close = pal::is_window_enabled(r->owner);
    if (r->handle_close) *handled = true;
  }
  if (message == r->answer_message && message != 0) {
    *handled = true;
    return 42;
  }
  return 0;
}

std::string captured;
void capture(void*, unsigned, unsigned, const char16_t* text, size_t length) {
  for (size_t i = 0; i < length; ++i) captured += char(text[i]);
}

class frames : public ::testing::Test {
 protected:
  void SetUp() override {
    app = dynamic_cast<d2d::application*>(mswin::application::instance());
    ASSERT_TRUE(app);
    pal::monitor_info m;
    m.bounds = {0, 0, 1920, 1080};
    m.work_area = {0, 40, 1920, 1080};
    m.primary = true;
    pal::monitor_info second;
    second.bounds = {1920, 0, 3200, 1024};
    second.work_area = {1920, 0, 3200, 1024};
    pal::set_headless_monitors({m, second});
    saved_output = tool::get_debug_output();
    captured.clear();
  }
  void TearDown() override {
    for (auto& v : made)
      if (auto* w = dynamic_cast<mswin::window*>(v.ptr()); w && w->hwnd() && pal::is_window(w->hwnd()))
        pal::destroy_window(w->hwnd());
    made.clear();
    pump();
    pal::set_headless_monitors({});
    pal::set_headless_frame_extents({});
    tool::set_debug_output(saved_output);
    pal::message m;
    while (pal::peek_message(m, 0, pal::WM_QUIT, pal::WM_QUIT, pal::PM_REMOVE)) {
    }
  }
  static void pump() {
    pal::message m;
    while (pal::peek_message(m, 0, 0, 0, pal::PM_REMOVE)) pal::dispatch_message(m);
  }
  // The parameters' markup must outlive the creation call: `page` is kept by the caller.
  static void show(html::window_params& p, const std::string& page) {
    p.html = tool::bytes(reinterpret_cast<const tool::byte*>(page.data()), page.size());
    p.url = tool::string("about:frame");
  }
  mswin::window* frame(html::window_params& p, bool dialog = false) {
    tool::handle<html::view> v;
    if (dialog)
      app->create_dialog(v, p);
    else
      app->create_frame(v, p);
    made.push_back(v);
    return dynamic_cast<mswin::window*>(v.ptr());
  }
  static pal::window_rect client_on_screen(mswin::window* w) {
    pal::window_rect b;
    pal::window_bounds(w->hwnd(), b);
    return b;
  }
  d2d::application* app = nullptr;
  std::vector<tool::handle<html::view>> made;
  tool::debug_output_pair saved_output;
};

TEST_F(frames, ADocumentWithoutSizeGetsThreeHundredByOneFiftyCentredInTheWorkArea) {
  struct row {
    const char* name;
    pal::frame_extents extents;
  };
  const row rows[] = {{"no decoration", {}}, {"a decorated frame", {4, 24, 4, 4}}};
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    pal::set_headless_frame_extents(r.extents);
    html::window_params p(html::window_frame);
    p.alignment = 5;
    show(p, empty_page);
    mswin::window* w = frame(p);
    ASSERT_TRUE(w && w->hwnd());
    pal::window_rect c = client_on_screen(w);
    EXPECT_EQ(c.width(), 300);
    EXPECT_EQ(c.height(), 150);
    // The outer rectangle is centred: equal gaps (within a pixel) to the work area's edges.
    rect outer = w->window_rect();
    EXPECT_EQ(outer.width(), 300 + r.extents.left + r.extents.right);
    EXPECT_LE(std::abs((outer.left - 0) - (1919 - outer.right)), 1);
    EXPECT_LE(std::abs((outer.top - 40) - (1079 - outer.bottom)), 1);
  }
}

TEST_F(frames, PlacementFollowsTheDocumentTheAlignmentAndTheScreen) {
  struct row {
    const char* name;
    const std::string* page;
    int32_t x, y, width, height, alignment, screen;
    rect client;  // expected, inclusive screen edges
  };
  constexpr int32_t ns = html::window_params::not_set;
  const row rows[] = {
      {"the document's size, top-left of the work area", &box_page, ns, ns, ns, ns, 7, ns, {0, 40, 199, 139}},
      {"bottom-right of the work area", &box_page, ns, ns, ns, ns, 3, ns, {1720, 980, 1919, 1079}},
      {"given size and position stay", &box_page, 50, 60, 120, 80, 5, ns, {50, 60, 169, 139}},
      {"a point without size, moved inside", &box_page, -50, 10, ns, ns, 7, ns, {0, 40, 199, 139}},
      {"a point at its bottom-right anchor", &box_page, 500, 500, ns, ns, 3, ns, {301, 401, 500, 500}},
      {"monitor 1's work area", &box_page, ns, ns, ns, ns, 7, 1, {1920, 0, 2119, 99}},
      {"a missing monitor is monitor 0", &box_page, ns, ns, ns, ns, 7, 9, {0, 40, 199, 139}},
      {"script positions saturate", &box_page, INT_MAX - 5, INT_MIN + 5, ns, ns, 9, ns, {1720, 40, 1919, 139}},
      {"script sizes saturate, then keep within twice the work area", &box_page, INT_MAX - 5, INT_MIN + 5,
       INT_MAX, 10, 5, ns, {32767, -32767, 32767 + 2 * 1920 - 1, -32758}},
      {"alignment 0 leaves it at the parameters' place", &box_page, ns, ns, ns, ns, 0, ns, {0, 0, 199, 99}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    html::window_params p(html::window_frame);
    p.x = r.x, p.y = r.y, p.width = r.width, p.height = r.height;
    p.alignment = r.alignment;
    p.screen = r.screen;
    show(p, *r.page);
    mswin::window* w = frame(p);
    ASSERT_TRUE(w && w->hwnd());
    pal::window_rect c = client_on_screen(w);
    EXPECT_EQ((rect{c.left, c.top, c.right - 1, c.bottom - 1}), r.client);
  }
}

TEST_F(frames, MinusFiveCentresADialogOnItsOwner) {
  html::window_params op(html::window_frame);
  op.x = 400, op.y = 300, op.width = 600, op.height = 400;
  show(op, empty_page);
  mswin::window* owner = frame(op);
  ASSERT_TRUE(owner && owner->hwnd());
  html::window_params p(html::window_dialog);
  p.parent = owner;
  p.alignment = -5;
  show(p, box_page);
  mswin::window* d = frame(p, true);
  ASSERT_TRUE(d && d->hwnd());
  EXPECT_EQ(pal::owner_window(d->hwnd()), owner->hwnd());
  rect o = owner->window_rect(), r = d->window_rect();
  EXPECT_EQ(r.width(), 200);
  EXPECT_LE(std::abs((r.left + r.right) - (o.left + o.right)), 1);
  EXPECT_LE(std::abs((r.top + r.bottom) - (o.top + o.bottom)), 1);
}

TEST_F(frames, OnlyTheMainWindowEndsTheMessageLoopWithZero) {
  html::window_params mp(html::window_frame);
  mp.main_window = 1;
  show(mp, empty_page);
  mswin::window* main = frame(mp);
  html::window_params op(html::window_frame);
  show(op, empty_page);
  mswin::window* other = frame(op);
  ASSERT_TRUE(main && other && main->hwnd() && other->hwnd());
  pal::window_handle main_h = main->hwnd(), other_h = other->hwnd();
  pal::send_message(other_h, pal::WM_CLOSE, 0, 0);
  EXPECT_FALSE(pal::is_window(other_h));
  pal::message m;
  EXPECT_FALSE(pal::peek_message(m, 0, pal::WM_QUIT, pal::WM_QUIT, 0));
  pal::post_message(main_h, pal::WM_CLOSE, 0, 0);
  EXPECT_EQ(mswin::run_message_loop(), 0);
  EXPECT_FALSE(pal::is_window(main_h));
  // A code posted by a script or host is the loop's answer.
  pal::post_quit(7);
  EXPECT_EQ(mswin::run_message_loop(), 7);
}

TEST_F(frames, TheHostProcedureRunsAfterTheDispatcherAndItsHandledAnswerWins) {
  host_record rec;
  rec.handle_close = true;
  rec.answer_message = pal::WM_APP + 5;
  html::window_params p(html::window_frame);
  p.host_proc = host;
  p.host_proc_param = &rec;
  show(p, empty_page);
  mswin::window* w = frame(p);
  ASSERT_TRUE(w && w->hwnd());
  pal::window_handle h = w->hwnd();
  EXPECT_EQ(pal::send_message(h, pal::WM_APP + 5, 0, 0), 42);
  EXPECT_EQ(pal::send_message(h, pal::WM_CLOSE, 0, 0), 0);
  EXPECT_TRUE(pal::is_window(h));  // the host kept it
  rec.handle_close = false;
  pal::send_message(h, pal::WM_CLOSE, 0, 0);
  EXPECT_FALSE(pal::is_window(h));
  // The host does not hear WM_DESTROY: its procedure was cleared first.
  EXPECT_EQ(std::count(rec.seen.begin(), rec.seen.end(), pal::WM_DESTROY), 0);
}

TEST_F(frames, ACloseDuringCreationIsCarriedOutOnceCreationEnds) {
  struct row {
    const char* name;
    bool host_keeps;     // the host handles every WM_CLOSE
    int close_at_width;  // 0: while the native window is made; 300: while it is placed
  };
  const row rows[] = {{"made, unhandled: the window goes", false, 0},
                      {"made, handled: the window stays", true, 0},
                      {"placed, after the document loaded: the window goes", false, 300}};
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    host_record rec;
    rec.close_on_first_size = true;
    rec.close_at_width = r.close_at_width;
    rec.handle_close = r.host_keeps;
    html::window_params p(html::window_frame);
    p.alignment = 5;
    p.host_proc = host;
    p.host_proc_param = &rec;
    show(p, empty_page);
    mswin::window* w = frame(p);
    ASSERT_TRUE(w);
    EXPECT_TRUE(rec.sent_close);
    // The deferred close and the one carried out afterwards.
    EXPECT_EQ(std::count(rec.seen.begin(), rec.seen.end(), pal::WM_CLOSE), 2);
    auto* f = dynamic_cast<mswin::frame_host*>(w);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->creating, 0);
    EXPECT_EQ(f->close_requested, 0);
    EXPECT_EQ(w->hwnd() != 0 && pal::is_window(w->hwnd()), r.host_keeps);
    if (r.host_keeps) {
      // Not stuck in the creating state: a later close closes it.
      rec.handle_close = false;
      pal::send_message(w->hwnd(), pal::WM_CLOSE, 0, 0);
      EXPECT_EQ(w->hwnd(), 0u);
    }
  }
}

TEST_F(frames, ADestroyedDialogGivesItsOwnerInputAndActivation) {
  html::window_params op(html::window_frame);
  show(op, empty_page);
  mswin::window* owner = frame(op);
  ASSERT_TRUE(owner && owner->hwnd());
  pal::show_window(owner->hwnd(), pal::SW_SHOW);
  html::window_params p(html::window_dialog);
  p.parent = owner;
  show(p, box_page);
  mswin::window* d = frame(p, true);
  ASSERT_TRUE(d && d->hwnd());
  pal::show_window(d->hwnd(), pal::SW_SHOW);
  pal::enable_window(owner->hwnd(), false);
  pal::set_active_window(d->hwnd());
  pal::send_message(d->hwnd(), pal::WM_CLOSE, 0, 0);
  EXPECT_EQ(d->hwnd(), 0u);
  EXPECT_TRUE(pal::is_window_enabled(owner->hwnd()));
  EXPECT_EQ(pal::active_window(), owner->hwnd());
}

TEST_F(frames, ADialogWithoutADocumentIsDestroyed) {
  html::window_params p(html::window_dialog);
  mswin::window* d = frame(p, true);
  ASSERT_TRUE(d);
  EXPECT_EQ(d->hwnd(), 0u);
  EXPECT_FALSE(d->show_modal());
}

TEST_F(frames, AModalDialogDisablesItsOwnerAndAnswersWhetherItHasAValue) {
  html::window_params op(html::window_frame);
  show(op, empty_page);
  mswin::window* owner = frame(op);
  ASSERT_TRUE(owner && owner->hwnd());
  pal::show_window(owner->hwnd(), pal::SW_SHOW);
  html::window_params unrelated_p(html::window_frame);
  show(unrelated_p, empty_page);
  mswin::window* unrelated = frame(unrelated_p);
  pal::show_window(unrelated->hwnd(), pal::SW_SHOW);
  for (bool with_value : {false, true}) {
    SCOPED_TRACE(with_value ? "closed with a value" : "closed without a value");
    host_record rec;
    rec.owner = owner->hwnd();
    html::window_params p(html::window_dialog);
    p.parent = owner;
    p.host_proc = host;
    p.host_proc_param = &rec;
    show(p, box_page);
    tool::handle<html::view> v;
    app->create_dialog(v, p);
    auto* d = dynamic_cast<mswin::window*>(v.ptr());
    ASSERT_TRUE(d && d->hwnd());
    if (with_value) d->dialog_result = tool::value(3);
    pal::post_message(d->hwnd(), pal::WM_CLOSE, 0, 0);
    // Only the loop holds the dialog now: its destruction inside the loop must not free it.
    v = nullptr;
    EXPECT_EQ(d->show_modal(), with_value);
    EXPECT_FALSE(rec.owner_enabled_at_close);
    EXPECT_TRUE(pal::is_window_enabled(owner->hwnd()));
    EXPECT_TRUE(pal::is_window_enabled(unrelated->hwnd()));
  }
}

TEST_F(frames, AnUnownedDialogLeavesItsOwnerEnabled) {
  html::window_params op(html::window_frame);
  show(op, empty_page);
  mswin::window* owner = frame(op);
  ASSERT_TRUE(owner && owner->hwnd());
  pal::show_window(owner->hwnd(), pal::SW_SHOW);
  host_record rec;
  rec.owner = owner->hwnd();
  html::window_params p(html::window_dialog);
  p.parent = owner;
  p.unowned = 1;
  p.host_proc = host;
  p.host_proc_param = &rec;
  show(p, box_page);
  mswin::window* d = frame(p, true);
  ASSERT_TRUE(d && d->hwnd());
  pal::post_message(d->hwnd(), pal::WM_CLOSE, 0, 0);
  EXPECT_FALSE(d->show_modal());
  EXPECT_TRUE(rec.owner_enabled_at_close);
}

TEST_F(frames, AFramesClientAreaShowsItsDocument) {
  html::window_params p(html::window_frame);
  p.x = 10, p.y = 50, p.width = 80, p.height = 60;
  p.client = 1;
  show(p, frame_picture::box_page);
  mswin::window* w = frame(p);
  ASSERT_TRUE(w && w->hwnd());
  pal::show_window(w->hwnd(), pal::SW_SHOW);
  pump();
  frame_picture::expect_box_frame(w->hwnd());
}

TEST_F(frames, TheThirtyThirdNestedLoopIsRefused) {
  html::window_params p(html::window_dialog);
  show(p, box_page);
  mswin::window* d = frame(p, true);
  ASSERT_TRUE(d && d->hwnd());
  tool::set_debug_output({capture, nullptr});
  std::vector<std::unique_ptr<mswin::nested_loop_guard>> loops;
  for (int i = 0; i < mswin::nested_loop_limit; ++i) {
    loops.push_back(std::make_unique<mswin::nested_loop_guard>());
    EXPECT_FALSE(loops.back()->refused());
  }
  pal::post_message(d->hwnd(), pal::WM_CLOSE, 0, 0);
  d->dialog_result = tool::value(1);
  EXPECT_FALSE(d->show_modal());
  EXPECT_NE(captured.find("too many nested message loops"), std::string::npos);
  EXPECT_TRUE(pal::is_window(d->hwnd()));  // nothing ran
  loops.clear();
  EXPECT_TRUE(d->show_modal());
  EXPECT_EQ(mswin::nested_loop_guard::depth(), 0);
}

TEST_F(frames, AFailedCreationPrintsItsText) {
  struct row {
    uint32_t code;
    const char* text;
  };
  const row rows[] = {
      {8, "CreateWindowEx failed with error 8: There is not enough memory to make the window."},
      {1400, "CreateWindowEx failed with error 1400: The owner is not a live window."},
  };
  tool::set_debug_output({capture, nullptr});
  for (const row& r : rows) {
    SCOPED_TRACE(r.code);
    captured.clear();
    html::window_params p(html::window_frame);
    show(p, empty_page);
    if (r.code == 1400)
      p.parent_hwnd = 0xFFFFFFF0u;  // no such window
    else
      pal::fail_next_create_window(r.code);
    p.unowned = 1;
    mswin::window* w = frame(p);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->hwnd(), 0u);
    EXPECT_NE(captured.find(r.text), std::string::npos) << captured;
    EXPECT_EQ(dynamic_cast<mswin::frame_host*>(w)->creating, 0);
  }
}

}  // namespace
