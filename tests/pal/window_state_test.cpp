// Window geometry and state with the headless driver: show commands, placement, WM_SIZE codes,
// set_window_pos and its clamps, z-order, focus and activation messages, capture changes, monitors.
#include <cstdlib>

#include "pal/window/focus.h"
#include "pal/window/monitors.h"
#include "pal/window/window_drag.h"
#include "pal/window/window_geometry.h"
#include "tests/pal/window_fixture.h"

namespace pal::testing {
namespace {

class state : public window_test {
 protected:
  void TearDown() override {
    release_capture();
    set_active_window(0);
    set_headless_monitors({});
    window_test::TearDown();
  }
  // The (code, wParam) pairs of one window's WM_SIZE and WM_SHOWWINDOW messages.
  static std::vector<std::pair<uint32_t, uintptr_t>> sizes_of(window_handle w) {
    std::vector<std::pair<uint32_t, uintptr_t>> out;
    for (auto& r : heard)
      if (r.window == w && (r.code == WM_SIZE || r.code == WM_SHOWWINDOW)) out.push_back({r.code, r.wparam});
    return out;
  }
};

TEST_F(state, TheHeadlessDriverIsChosenWhenAskedFor) {
  ASSERT_STREQ(std::getenv("LX_HEADLESS"), "1");
  EXPECT_STREQ(window_driver_name(), "headless");
  window_handle w = make();
  EXPECT_EQ(window_frame_extents(w), frame_extents{});  // no window manager decorates
}

TEST_F(state, HeadlessMonitorsDefaultAndResolutionFromTheEnvironment) {
  auto list = monitors();
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].bounds, (window_rect{0, 0, 1920, 1080}));
  EXPECT_EQ(list[0].work_area, (window_rect{0, 0, 1920, 1040}));
  EXPECT_TRUE(list[0].primary);
  EXPECT_EQ(screen_dpi(), 96);
  setenv("LX_HEADLESS_DPI", "144", 1);
  EXPECT_EQ(screen_dpi(), 144);
  setenv("LX_HEADLESS_DPI", "-5", 1);  // nonsense keeps the default
  EXPECT_EQ(screen_dpi(), 96);
  unsetenv("LX_HEADLESS_DPI");
  EXPECT_EQ(monitor_from_rect({0, 0, 0, 0}), 0);
}

TEST_F(state, ShowCommandsDrivePlacementStateAndSizeCodes) {
  window_handle w = make(100, 100, 400, 300);
  using P = std::pair<uint32_t, uintptr_t>;
  struct row {
    int command;
    bool was_visible;
    int placement;
    bool iconic, zoomed;
    window_rect bounds;
    std::vector<P> messages;
  } rows[] = {
      {SW_SHOWNORMAL, false, SW_SHOWNORMAL, false, false, {100, 100, 500, 400}, {{WM_SHOWWINDOW, 1}}},
      {SW_SHOWMAXIMIZED, true, SW_SHOWMAXIMIZED, false, true, {0, 0, 1920, 1040}, {{WM_SIZE, SIZE_MAXIMIZED}}},
      {SW_MINIMIZE, true, SW_SHOWMINIMIZED, true, false, {0, 0, 1920, 1040}, {{WM_SIZE, SIZE_MINIMIZED}}},
      {SW_RESTORE, true, SW_SHOWNORMAL, false, false, {100, 100, 500, 400}, {{WM_SIZE, SIZE_RESTORED}}},
      {SW_HIDE, true, SW_HIDE, false, false, {100, 100, 500, 400}, {{WM_SHOWWINDOW, 0}}},
      {SW_HIDE, false, SW_HIDE, false, false, {100, 100, 500, 400}, {}},
      {SW_SHOWMINIMIZED, false, SW_SHOWMINIMIZED, true, false, {100, 100, 500, 400},
       {{WM_SHOWWINDOW, 1}, {WM_SIZE, SIZE_MINIMIZED}}},
      {SW_SHOW, true, SW_SHOWMINIMIZED, true, false, {100, 100, 500, 400}, {}},
      {SW_SHOWNOACTIVATE, true, SW_SHOWNORMAL, false, false, {100, 100, 500, 400}, {{WM_SIZE, SIZE_RESTORED}}},
  };
  for (auto& r : rows) {
    heard.clear();
    EXPECT_EQ(show_window(w, r.command), r.was_visible) << r.command;
    window_placement p;
    ASSERT_TRUE(get_window_placement(w, p));
    EXPECT_EQ(p.show_command, r.placement) << r.command;
    EXPECT_EQ(p.normal, (window_rect{100, 100, 500, 400})) << r.command;
    EXPECT_EQ(is_iconic(w), r.iconic) << r.command;
    EXPECT_EQ(is_zoomed(w), r.zoomed) << r.command;
    EXPECT_EQ(is_window_visible(w), r.placement != SW_HIDE) << r.command;
    EXPECT_EQ(bool(window_long(w, GWL_STYLE) & WS_VISIBLE), r.placement != SW_HIDE) << r.command;
    window_rect b;
    window_bounds(w, b);
    EXPECT_EQ(b, r.bounds) << r.command;
    EXPECT_EQ(sizes_of(w), r.messages) << r.command;
  }
  EXPECT_FALSE(show_window(w, 7));  // an unknown command changes nothing
  EXPECT_FALSE(show_window(w + 1000, SW_SHOW));
}

TEST_F(state, SizesStayWithinTwiceTheLargestWorkAreaAndTheBackBufferBudget) {
  monitor_info small, large, huge;
  small.bounds = small.work_area = {0, 0, 800, 600};
  huge.bounds = huge.work_area = {0, 0, 30000, 30000};
  large.bounds = {800, 0, 3360, 1440}, large.work_area = {800, 40, 3360, 1440};
  window_handle w = make(10, 10, 100, 100);
  window_rect b;
  const struct {
    std::vector<monitor_info> monitors;
    int ask_w, ask_h, width, height;
  } rows[] = {
      {{small, large}, 32767, 32767, 5120, 2800},  // twice the largest work area, per side
      {{small}, 32767, 1000, 1600, 1000},
      {{small, large}, 640, 480, 640, 480},
      // A huge work area: the side limit is 32,767 and the buffer 256 MiB (67,108,864 pixels).
      {{huge}, 32767, 32767, 32767, 2048},
  };
  for (const auto& r : rows) {
    set_headless_monitors(r.monitors);
    ASSERT_TRUE(set_window_pos(w, 0, 0, 0, r.ask_w, r.ask_h, SWP_NOZORDER | SWP_NOMOVE));
    window_bounds(w, b);
    EXPECT_EQ(b.width(), r.width) << r.ask_w << "x" << r.ask_h;
    EXPECT_EQ(b.height(), r.height) << r.ask_w << "x" << r.ask_h;
    EXPECT_LE(int64_t(b.width()) * b.height() * 4, window_detail::max_back_buffer_bytes);
  }
  // A new window is capped the same way.
  set_headless_monitors({small});
  window_handle big = make(0, 0, 30000, 30000);
  window_bounds(big, b);
  EXPECT_EQ(b, (window_rect{0, 0, 1600, 1200}));
}

TEST_F(state, MaximizingUsesTheWindowsMonitor) {
  monitor_info left, right;
  left.bounds = {0, 0, 1920, 1080}, left.work_area = {0, 0, 1920, 1040}, left.primary = true;
  right.bounds = {1920, 0, 3200, 1024}, right.work_area = {1920, 24, 3200, 1024};
  set_headless_monitors({left, right});
  window_handle w = make(2000, 100, 300, 200);
  EXPECT_EQ(monitor_from_window(w), 1);
  show_window(w, SW_SHOWMAXIMIZED);
  window_rect b;
  window_bounds(w, b);
  EXPECT_EQ(b, right.work_area);
  show_window(w, SW_RESTORE);
  window_bounds(w, b);
  EXPECT_EQ(b, (window_rect{2000, 100, 2300, 300}));
  EXPECT_EQ(monitor_from_rect({5000, 5000, 5010, 5010}), 1);  // nearest when outside all
  EXPECT_EQ(system_work_area(), left.work_area);
}

TEST_F(state, SetWindowPosClampsAndAnnounces) {
  window_handle w = make(10, 10, 100, 100);
  heard.clear();
  // The default headless work area is 1920 x 1040: a width is kept to twice its 1920.
  ASSERT_TRUE(set_window_pos(w, 0, -100000, 50, 100000, 0, SWP_NOZORDER));
  window_rect b;
  window_bounds(w, b);
  EXPECT_EQ(b, (window_rect{-32767, 50, -32767 + 3840, 51}));
  EXPECT_EQ(codes_of(w), (std::vector<uint32_t>{WM_WINDOWPOSCHANGED, WM_MOVE, WM_SIZE}));
  EXPECT_EQ(heard[2].lparam, intptr_t(0x00010F00));  // 3840 x 1
  heard.clear();
  set_window_pos(w, 0, 5, 5, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  EXPECT_EQ(codes_of(w), (std::vector<uint32_t>{WM_WINDOWPOSCHANGED, WM_MOVE}));
  heard.clear();
  set_window_pos(w, 0, 5, 5, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER);
  EXPECT_TRUE(codes_of(w).empty());  // nothing changed, nothing said

  // Children: positions relative to the parent's client area.
  window_handle child = make(7, 8, 20, 20, w);
  int x = 1, y = 2;
  ASSERT_TRUE(client_to_screen(child, x, y));
  EXPECT_EQ(x, 13);
  EXPECT_EQ(y, 15);
  ASSERT_TRUE(screen_to_client(child, x, y));
  EXPECT_EQ(x, 1);
}

TEST_F(state, ZOrderKeepsTopmostWindowsAbove) {
  window_handle a = make(), b = make(), c = make();
  EXPECT_EQ(top_level_windows(), (std::vector<window_handle>{a, b, c}));
  set_window_pos(a, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_TRUE(window_long(a, GWL_EXSTYLE) & WS_EX_TOPMOST);
  set_window_pos(b, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_EQ(top_level_windows(), (std::vector<window_handle>{c, b, a}));
  set_window_pos(c, int64_t(b), 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);  // just below b: no move
  set_window_pos(b, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_EQ(top_level_windows(), (std::vector<window_handle>{b, c, a}));
  set_window_pos(a, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_FALSE(window_long(a, GWL_EXSTYLE) & WS_EX_TOPMOST);
}

TEST_F(state, ActivationAndFocusMessagesInOrder) {
  window_handle a = make(), b = make();
  window_handle a_child = make(0, 0, 10, 10, a);
  heard.clear();
  show_window(a, SW_SHOW);
  EXPECT_EQ(active_window(), a);
  EXPECT_EQ(focus_window(), a);
  // The size limits of a top-level coming into view; WM_ACTIVATEAPP to every top-level as the
  // application becomes active, then a's activation and focus.
  ASSERT_GE(heard.size(), 3u);
  std::vector<recorded> expected{{a, WM_SHOWWINDOW, 1, 0},     {a, WM_WINDOWPOSCHANGED, 0, heard[1].lparam},
                                 {a, WM_GETMINMAXINFO, 0, heard[2].lparam},
                                 {a, WM_ACTIVATEAPP, 1, 0},    {b, WM_ACTIVATEAPP, 1, 0},
                                 {a, WM_ACTIVATE, WA_ACTIVE, 0}, {a, WM_SETFOCUS, 0, 0}};
  EXPECT_EQ(heard, expected);

  heard.clear();
  EXPECT_EQ(set_focus(a_child), a);
  EXPECT_EQ(heard, (std::vector<recorded>{{a, WM_KILLFOCUS, uintptr_t(a_child), 0},
                                          {a_child, WM_SETFOCUS, uintptr_t(a), 0}}));
  heard.clear();
  set_active_window(b, WA_CLICKACTIVE);
  EXPECT_EQ(heard, (std::vector<recorded>{{a, WM_ACTIVATE, WA_INACTIVE, intptr_t(b)},
                                          {b, WM_ACTIVATE, WA_CLICKACTIVE, intptr_t(a)},
                                          {a_child, WM_KILLFOCUS, uintptr_t(b), 0},
                                          {b, WM_SETFOCUS, uintptr_t(a_child), 0}}));
  heard.clear();
  set_active_window(0);
  EXPECT_EQ(heard, (std::vector<recorded>{{b, WM_ACTIVATE, WA_INACTIVE, 0},
                                          {a, WM_ACTIVATEAPP, 0, 0},
                                          {b, WM_ACTIVATEAPP, 0, 0},
                                          {b, WM_KILLFOCUS, 0, 0}}));
  // Disabled windows take neither; destroying the focus leaves none.
  enable_window(b, false);
  EXPECT_EQ(set_focus(b), 0u);
  EXPECT_EQ(set_active_window(b), 0u);
  EXPECT_EQ(codes_of(b).back(), WM_ENABLE);
  set_focus(a_child);
  destroy_window(a_child);
  EXPECT_EQ(focus_window(), 0u);
}

TEST_F(state, CaptureChangesAreAnnounced) {
  window_handle a = make(), b = make();
  EXPECT_EQ(set_capture(a), 0u);
  heard.clear();
  EXPECT_EQ(set_capture(b), a);
  EXPECT_EQ(heard, (std::vector<recorded>{{a, WM_CAPTURECHANGED, 0, intptr_t(b)}}));
  heard.clear();
  release_capture();
  EXPECT_EQ(heard, (std::vector<recorded>{{b, WM_CAPTURECHANGED, 0, 0}}));
  set_capture(a);
  destroy_window(a);  // the holder goes: no capture, no message to the dead window
  EXPECT_EQ(capture_window(), 0u);
  EXPECT_EQ(set_capture(a), 0u);
}

TEST_F(state, StyleChangesAndOwnership) {
  window_handle owner = make();
  create_window_params p;
  p.class_name = recording_class;
  p.parent = owner;  // no WS_CHILD: an owned top-level
  p.style = WS_POPUP | WS_VISIBLE;
  p.width = p.height = 10;
  window_handle owned = create_window(p);
  made.push_back(owned);
  EXPECT_EQ(parent_window(owned), 0u);
  EXPECT_EQ(owner_window(owned), owner);
  EXPECT_TRUE(is_window_visible(owned));  // WS_VISIBLE at creation shows it
  heard.clear();
  set_window_long(owned, GWL_STYLE, WS_POPUP | WS_CAPTION);
  // The limits are asked for again: the decoration may have changed with the style.
  ASSERT_EQ(codes_of(owned), (std::vector<uint32_t>{WM_STYLECHANGED, WM_GETMINMAXINFO}));
  // The shown state's bits stay as they are.
  EXPECT_EQ(uint32_t(window_long(owned, GWL_STYLE)), WS_POPUP | WS_CAPTION | WS_VISIBLE);
  // The owned window goes before its owner.
  heard.clear();
  destroy_window(owner);
  EXPECT_FALSE(is_window(owned));
  std::vector<recorded> destroys;
  for (auto& r : heard)
    if (r.code == WM_DESTROY) destroys.push_back(r);
  EXPECT_EQ(destroys, (std::vector<recorded>{{owned, WM_DESTROY, 0, 0}, {owner, WM_DESTROY, 0, 0}}));
}

}  // namespace
}  // namespace pal::testing
