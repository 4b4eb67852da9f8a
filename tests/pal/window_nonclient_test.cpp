// Windows that draw their own frame, headless: the hit test before presses and moves, moves over
// the frame as WM_NCMOUSEMOVE, drags of the caption and of each sizing edge with their message
// sequence, the rectangle a window changes during the drag, and the size limits WM_GETMINMAXINFO
// answers (outer sizes less the decoration) keeping sizes inside them. Codes and edges are typed
// from the documented values.
#include <algorithm>
#include <functional>
#include <string>

#include "pal/window/focus.h"
#include "pal/window/input.h"
#include "pal/window/monitors.h"
#include "pal/window/window_geometry.h"
#include "tests/pal/window_fixture.h"

namespace pal::testing {
namespace {

std::string text_of(const window_rect& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
         std::to_string(r.bottom);
}

class nonclient : public window_test {
 protected:
  void SetUp() override {
    window_test::SetUp();
    reset_input_state();
  }
  void TearDown() override {
    set_headless_frame_extents({});
    reset_input_state();
    window_test::TearDown();
  }
  // A shown top-level at (100, 100), 200 x 150, whose procedure answers WM_NCHITTEST with `hit`
  // and records the rectangles of WM_MOVING and WM_SIZING (as "moving"/"sizing EDGE" lines).
  window_handle framed(uint32_t style = WS_POPUP) {
    create_window_params p;
    p.class_name = recording_class;
    p.style = style | WS_VISIBLE;
    p.x = 100, p.y = 100, p.width = 200, p.height = 150;
    window_handle w = create_window(p);
    made.push_back(w);
    hook = [this](window_handle, uint32_t code, uintptr_t wp, intptr_t lp, intptr_t& result) {
      if (code == WM_NCHITTEST) {
        result = hit;
        return true;
      }
      if (code == WM_MOVING || code == WM_SIZING) {
        auto* r = reinterpret_cast<window_rect*>(lp);
        steps.push_back((code == WM_MOVING ? std::string("moving ") : "sizing " + std::to_string(wp) + " ") +
                        text_of(*r));
        if (change) change(*r);
      }
      return false;
    };
    drain();
    heard.clear();
    return w;
  }
  // A pointer event at a screen point, as the platform reports it over the window.
  static void pointer(window_handle w, pointer_event::kind_t kind, int sx, int sy, int button = 1) {
    window_rect b;
    window_bounds(w, b);
    pointer_event e;
    e.kind = kind, e.window = w, e.button = button, e.x = sx - b.left, e.y = sy - b.top, e.time = 1000;
    translate_pointer(e);
  }
  // The drag messages heard, in order.
  std::vector<uint32_t> drag_codes(window_handle w) {
    std::vector<uint32_t> out;
    for (uint32_t c : codes_of(w))
      if (c == WM_NCHITTEST || c == WM_ENTERSIZEMOVE || c == WM_MOVING || c == WM_SIZING || c == WM_EXITSIZEMOVE)
        out.push_back(c);
    return out;
  }
  // The client mouse messages queued, taken off the queue.
  static std::vector<uint32_t> client_mouse() {
    std::vector<uint32_t> out;
    message m;
    while (peek_message(m, 0, 0, 0, PM_REMOVE))
      if (m.code >= WM_MOUSEMOVE && m.code <= WM_MOUSEHWHEEL) out.push_back(m.code);
    return out;
  }
  static window_rect bounds_of(window_handle w) {
    window_rect r;
    window_bounds(w, r);
    return r;
  }

  intptr_t hit = HTCLIENT;
  std::vector<std::string> steps;
  std::function<void(window_rect&)> change;
};

TEST_F(nonclient, CaptionDragMovesTheWindowByThePointersTravel) {
  window_handle w = framed();
  hit = HTCAPTION;
  pointer(w, pointer_event::press, 110, 105);
  EXPECT_EQ(dragged_window(), w);
  pointer(w, pointer_event::motion, 140, 125);
  pointer(w, pointer_event::motion, 150, 135);
  pointer(w, pointer_event::release, 150, 135);
  EXPECT_EQ(dragged_window(), 0u);
  EXPECT_EQ(drag_codes(w), (std::vector<uint32_t>{WM_NCHITTEST, WM_ENTERSIZEMOVE, WM_MOVING, WM_MOVING,
                                                  WM_EXITSIZEMOVE}));
  EXPECT_EQ(steps, (std::vector<std::string>{"moving 130,120,330,270", "moving 140,130,340,280"}));
  EXPECT_EQ(bounds_of(w), (window_rect{140, 130, 340, 280}));
  // Each step moved the window with its usual messages; none of it is client input, and the
  // button is up again.
  auto codes = codes_of(w);
  EXPECT_NE(std::find(codes.begin(), codes.end(), WM_MOVE), codes.end());
  EXPECT_EQ(client_mouse(), std::vector<uint32_t>{});
  EXPECT_EQ(key_state(VK_LBUTTON), 0);
}

TEST_F(nonclient, EachSizingEdgeSizesItsSides) {
  struct row {
    int hit;
    uintptr_t edge;  // WMSZ_
    window_rect after;
  };
  // From {100, 100, 300, 250}, the pointer travelling (+20, +10).
  const row rows[] = {
      {HTLEFT, 1, {120, 100, 300, 250}},        {HTRIGHT, 2, {100, 100, 320, 250}},
      {HTTOP, 3, {100, 110, 300, 250}},         {HTTOPLEFT, 4, {120, 110, 300, 250}},
      {HTTOPRIGHT, 5, {100, 110, 320, 250}},    {HTBOTTOM, 6, {100, 100, 300, 260}},
      {HTBOTTOMLEFT, 7, {120, 100, 300, 260}},  {HTBOTTOMRIGHT, 8, {100, 100, 320, 260}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.hit);
    window_handle w = framed();
    hit = r.hit;
    steps.clear();
    pointer(w, pointer_event::press, 150, 150);
    pointer(w, pointer_event::motion, 170, 160);
    pointer(w, pointer_event::release, 170, 160);
    EXPECT_EQ(drag_codes(w),
              (std::vector<uint32_t>{WM_NCHITTEST, WM_ENTERSIZEMOVE, WM_SIZING, WM_EXITSIZEMOVE}));
    EXPECT_EQ(steps, std::vector<std::string>{"sizing " + std::to_string(r.edge) + " " + text_of(r.after)});
    EXPECT_EQ(bounds_of(w), r.after);
    EXPECT_EQ(client_mouse(), std::vector<uint32_t>{});
    destroy_window(w);
  }
}

TEST_F(nonclient, ARectangleTheWindowChangesIsApplied) {
  window_handle w = framed();
  hit = HTBOTTOMRIGHT;
  change = [](window_rect& r) { r.right = r.left + (r.width() / 50) * 50; };  // whole 50s wide
  pointer(w, pointer_event::press, 290, 240);
  pointer(w, pointer_event::motion, 333, 250);
  EXPECT_EQ(steps, std::vector<std::string>{"sizing 8 100,100,343,260"});
  EXPECT_EQ(bounds_of(w), (window_rect{100, 100, 300, 260}));
  pointer(w, pointer_event::release, 333, 250);

  hit = HTCAPTION;
  change = [](window_rect& r) { r.top = 0, r.bottom = 150; };  // kept at the top of the screen
  pointer(w, pointer_event::press, 110, 110);
  pointer(w, pointer_event::motion, 130, 140);
  pointer(w, pointer_event::release, 130, 140);
  EXPECT_EQ(bounds_of(w), (window_rect{120, 0, 320, 150}));
}

TEST_F(nonclient, OnlyALeftPressOnTheFrameOfAWindowWithoutCaptionDrags) {
  // A captioned window is all client area: it is asked nothing and its press is the client's.
  window_handle captioned = framed(WS_OVERLAPPEDWINDOW);
  hit = HTCAPTION;
  pointer(captioned, pointer_event::motion, 110, 110);
  pointer(captioned, pointer_event::press, 110, 110);
  EXPECT_EQ(drag_codes(captioned), std::vector<uint32_t>{});
  EXPECT_EQ(dragged_window(), 0u);
  EXPECT_EQ(client_mouse(), (std::vector<uint32_t>{WM_MOUSEMOVE, WM_LBUTTONDOWN}));
  pointer(captioned, pointer_event::release, 110, 110);
  client_mouse();

  // Without a caption: a right press on the caption stays a client press, as does a left press on
  // a part that starts no drag (a border that does not size).
  window_handle w = framed();
  pointer(w, pointer_event::press, 110, 110, 3);
  pointer(w, pointer_event::release, 110, 110, 3);
  hit = HTBORDER;
  pointer(w, pointer_event::press, 110, 110);
  EXPECT_EQ(dragged_window(), 0u);
  EXPECT_EQ(drag_codes(w), (std::vector<uint32_t>{WM_NCHITTEST, WM_NCHITTEST}));
  EXPECT_EQ(client_mouse(), (std::vector<uint32_t>{WM_RBUTTONDOWN, WM_RBUTTONUP, WM_LBUTTONDOWN}));
}

TEST_F(nonclient, ACaptionedWindowWhoseClientAreaIsTheWholeWindowDrawsItsOwnFrame) {
  set_headless_frame_extents({4, 30, 4, 4});
  window_handle w = framed(WS_OVERLAPPEDWINDOW);
  EXPECT_EQ(window_frame_extents(w).top, 30);
  hit = HTCAPTION;
  // The procedure answers WM_NCCALCSIZE itself once its frame changed: no decoration is left and
  // the window is asked for its parts, the platform's caption style kept.
  auto parts = hook;
  bool whole = true;
  hook = [&](window_handle h, uint32_t code, uintptr_t wp, intptr_t lp, intptr_t& result) {
    if (code == WM_NCCALCSIZE && whole) return true;
    return parts(h, code, wp, lp, result);
  };
  set_window_pos(w, 0, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
  EXPECT_EQ(window_frame_extents(w), frame_extents{});
  EXPECT_EQ(uint32_t(window_long(w, GWL_STYLE)) & WS_CAPTION, WS_CAPTION);
  pointer(w, pointer_event::press, 110, 110);
  EXPECT_EQ(dragged_window(), w);
  pointer(w, pointer_event::release, 110, 110);

  // Through the default procedure again, the platform's frame is back.
  whole = false;
  set_window_pos(w, 0, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
  EXPECT_EQ(window_frame_extents(w).top, 30);
  heard.clear();
  pointer(w, pointer_event::press, 110, 110);
  EXPECT_EQ(drag_codes(w), std::vector<uint32_t>{});
  EXPECT_EQ(dragged_window(), 0u);
}

TEST_F(nonclient, MovesOverTheFrameAreNonClientMoves) {
  window_handle w = framed();
  hit = HTCAPTION;
  pointer(w, pointer_event::motion, 130, 110);
  // The cursor is asked for with the hit code; the move carries it and the screen point.
  EXPECT_EQ(heard.back(), (recorded{w, WM_SETCURSOR, uintptr_t(w), intptr_t(make_long(HTCAPTION, WM_MOUSEMOVE))}));
  message m;
  ASSERT_TRUE(peek_message(m, 0, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.code, WM_NCMOUSEMOVE);
  EXPECT_EQ(m.wparam, uintptr_t(HTCAPTION));
  EXPECT_EQ(m.lparam, point_lparam(130, 110));
  hit = HTCLIENT;
  pointer(w, pointer_event::motion, 130, 110);
  ASSERT_TRUE(peek_message(m, 0, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.code, WM_MOUSEMOVE);
  EXPECT_EQ(m.lparam, point_lparam(30, 10));

  // The default procedure shows the class cursor over the client area, the sizing arrows over
  // the sizing borders and the arrow over the rest of the frame.
  struct row {
    int hit;
    const char* cursor;
  };
  const row cursors[] = {{HTCLIENT, "pointer"},       {HTLEFT, "ew-resize"},       {HTBOTTOM, "ns-resize"},
                         {HTTOPLEFT, "nwse-resize"},  {HTBOTTOMLEFT, "nesw-resize"}, {HTCAPTION, "default"}};
  for (const row& r : cursors) {
    hit = r.hit;
    pointer(w, pointer_event::motion, 130, 110);
    EXPECT_EQ(current_cursor().theme_name, r.cursor) << r.hit;
  }
  drain();

  // While the window holds the capture every move is the client's, unasked.
  hit = HTCAPTION;
  set_capture(w);
  heard.clear();
  pointer(w, pointer_event::motion, 131, 110);
  EXPECT_EQ(drag_codes(w), std::vector<uint32_t>{});
  EXPECT_EQ(client_mouse(), std::vector<uint32_t>{WM_MOUSEMOVE});
  release_capture();
}

TEST_F(nonclient, AWindowDestroyedDuringItsDragEndsItQuietly) {
  window_handle w = framed();
  hit = HTCAPTION;
  change = [w](window_rect&) { destroy_window(w); };
  pointer(w, pointer_event::press, 110, 110);
  pointer(w, pointer_event::motion, 120, 120);
  EXPECT_FALSE(is_window(w));
  EXPECT_EQ(dragged_window(), 0u);
  // A new window is not taken for the old drag.
  change = nullptr;
  window_handle next = framed();
  hit = HTCLIENT;
  pointer(next, pointer_event::press, 110, 110);
  pointer(next, pointer_event::release, 110, 110);
  EXPECT_EQ(client_mouse(), (std::vector<uint32_t>{WM_LBUTTONDOWN, WM_LBUTTONUP}));
}

// The procedure answers WM_GETMINMAXINFO with the outer sizes given (0 components untouched).
void answer_limits(window_handle w, min_max_info::size min, min_max_info::size max) {
  hook = [w, min, max](window_handle h, uint32_t code, uintptr_t, intptr_t lp, intptr_t&) {
    if (h != w || code != WM_GETMINMAXINFO) return false;
    auto* info = reinterpret_cast<min_max_info*>(lp);
    info->min_track = min, info->max_track = max;
    return true;
  };
}

TEST_F(nonclient, LimitsAreClientSizesThatKeepSizesInside) {
  // A window manager's decoration of 4 pixels each side and a 30-pixel caption.
  set_headless_frame_extents({4, 30, 4, 4});
  window_handle w = make(100, 100, 200, 150);  // captioned
  answer_limits(w, {158, 134}, {408, 334});
  heard.clear();
  ASSERT_TRUE(refresh_size_limits(w));
  EXPECT_EQ(codes_of(w).front(), WM_GETMINMAXINFO);
  size_limits l;
  ASSERT_TRUE(get_size_limits(w, l));
  EXPECT_EQ(l, (size_limits{150, 100, 400, 300}));
  set_window_pos(w, 0, 0, 0, 50, 50, SWP_NOMOVE | SWP_NOZORDER);
  EXPECT_EQ(bounds_of(w), (window_rect{100, 100, 250, 200}));
  set_window_pos(w, 0, 0, 0, 1000, 1000, SWP_NOMOVE | SWP_NOZORDER);
  EXPECT_EQ(bounds_of(w), (window_rect{100, 100, 500, 400}));

  // A zero component is no limit on that side; the size already too large is brought inside.
  answer_limits(w, {0, 134}, {308, 0});
  refresh_size_limits(w);
  get_size_limits(w, l);
  EXPECT_EQ(l, (size_limits{0, 100, 300, 0}));
  EXPECT_EQ(bounds_of(w), (window_rect{100, 100, 400, 400}));
  set_window_pos(w, 0, 0, 0, 20, 2000, SWP_NOMOVE | SWP_NOZORDER);
  EXPECT_EQ(bounds_of(w), (window_rect{100, 100, 120, 2100}));

  // A maximized window takes its monitor's work area whatever the limits.
  show_window(w, SW_SHOWMAXIMIZED);
  EXPECT_EQ(bounds_of(w).width(), 1920);
}

TEST_F(nonclient, LimitsAreAskedForOnShowAndStyleChangesAndHoldDuringADrag) {
  create_window_params p;
  p.class_name = recording_class;
  p.style = WS_POPUP;
  p.x = 100, p.y = 100, p.width = 200, p.height = 150;
  window_handle w = create_window(p);
  made.push_back(w);
  answer_limits(w, {180, 120}, {0, 0});
  heard.clear();
  show_window(w, SW_SHOW);
  auto codes = codes_of(w);
  EXPECT_NE(std::find(codes.begin(), codes.end(), WM_GETMINMAXINFO), codes.end());
  size_limits l;
  get_size_limits(w, l);
  EXPECT_EQ(l.min_width, 180);
  answer_limits(w, {190, 120}, {0, 0});
  set_window_long(w, GWL_STYLE, WS_POPUP | WS_BORDER);
  get_size_limits(w, l);
  EXPECT_EQ(l.min_width, 190);

  // Dragging the left edge past the minimum keeps the right edge where it was.
  auto limits = hook;
  hook = [&limits](window_handle h, uint32_t code, uintptr_t wp, intptr_t lp, intptr_t& result) {
    if (code == WM_NCHITTEST) {
      result = HTLEFT;
      return true;
    }
    return limits(h, code, wp, lp, result);
  };
  pointer(w, pointer_event::press, 100, 150);
  pointer(w, pointer_event::motion, 200, 150);
  pointer(w, pointer_event::release, 200, 150);
  EXPECT_EQ(bounds_of(w), (window_rect{110, 100, 300, 250}));
}

}  // namespace
}  // namespace pal::testing
