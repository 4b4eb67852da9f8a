// The window message dispatcher, headless: one table of messages typed from the dispatcher's
// contract (message, parameters -> the view calls made directly, handled flag, result), then the
// cases a table row cannot show: view creation on WM_CREATE, refused closes, cursors, track sizes,
// sizing write-back, the click-focus guard, custom-frame hit testing, gestures and the teardown
// (with the close-pending check of the child procedure, which must not touch a freed view).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "gool/cursor.h"
#include "gool/process_services.h"
#include "gool/theme.h"
#include "html/css/selector_queries.h"
#include "html/dom/element.h"
#include "html/view/event.h"
#include "html/view/window_params.h"
#include "mswin/window.h"
#include "mswin/window_proc.h"
#include "pal/window/focus.h"
#include "pal/window/gestures.h"
#include "pal/window/input.h"
#include "pal/window/message_queue.h"
#include "pal/window/messages.h"
#include "pal/window/scroll_bars.h"
#include "pal/window/window.h"
#include "pal/window/window_constants.h"
#include "pal/window/window_geometry.h"
#include "tests/gool/theme_fake_parts.h"
#include "tests/mswin/debug_capture.h"

namespace {

using strings = std::vector<std::string>;
using point = gool::geom::point_t<int>;
using rect = gool::geom::rect_t<int>;

std::string hex(uint32_t v) {
  char b[16];
  snprintf(b, sizeof b, "0x%x", v);
  return b;
}
std::string text_of(const rect& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
         std::to_string(r.bottom);
}
std::string text_of(point p) { return std::to_string(p.x) + "," + std::to_string(p.y); }

// An engine window recording the view calls the dispatcher makes. Only calls made directly by the
// dispatcher are recorded: what a recorded call does inside is not.
class probe_window : public mswin::window {
 public:
  explicit probe_window(const html::window_params& p) : mswin::window(p) {}
  strings calls;
  int depth = 0;
  bool refuse_close = false;
  uint32_t wanted_gestures = 0;
  std::function<void(uint32_t code)> on_mouse_hook;
  std::function<void()> on_key_hook;
  std::function<void()> activate_hook;

  struct scope {
    probe_window& w;
    bool outer;
    scope(probe_window& win, const std::string& call) : w(win), outer(win.depth == 0) {
      if (outer) w.calls.push_back(call);
      ++w.depth;
    }
    ~scope() { --w.depth; }
  };

  bool zero_size = false;  // the window answers a zero size, which the layer never gives

  void on_move() override { scope s(*this, "move"); }
  point window_size() override { return zero_size ? point{0, 0} : mswin::window::window_size(); }
  void on_size(point size) override {
    scope s(*this, "size " + std::to_string(size.x) + " " + std::to_string(size.y));
    mswin::window::on_size(size);
  }
  bool on_activate(bool active) override {
    scope s(*this, std::string("activate ") + (active ? "1" : "0"));
    if (activate_hook) activate_hook();
    return false;
  }
  bool on_window_activate(bool active) override {
    scope s(*this, std::string("window_activate ") + (active ? "1" : "0"));
    return true;
  }
  bool set_focus_element(html::element* e, int cause, bool force) override {
    scope s(*this, "focus_element " + std::to_string(cause) + (force ? " forced" : ""));
    return mswin::window::set_focus_element(e, cause, force);
  }
  void enable(bool on) override { scope s(*this, std::string("enable ") + (on ? "1" : "0")); }
  void on_paint() override {
    scope s(*this, "paint");
    mswin::window::on_paint();
  }
  bool ask_close(html::element* e, uint32_t reason) override {
    scope s(*this, "ask_close " + std::to_string(reason) + (e == root_element.ptr() && e ? " root" : ""));
    return !refuse_close;
  }
  void set_cursor(gool::cursor* c) override {
    scope s(*this, c ? "cursor" : "cursor none");
    mswin::window::set_cursor(c);
  }
  bool on_context_menu(point& pt) override {
    scope s(*this, "context_menu " + text_of(pt));
    return true;
  }
  void reset_graphics() override { scope s(*this, "reset_graphics"); }
  intptr_t on_nc_calc_size(uintptr_t wparam, intptr_t lparam, bool& handled) override {
    scope s(*this, "nc_calc_size");
    return mswin::window::on_nc_calc_size(wparam, lparam, handled);
  }
  bool on_key(uint32_t kind, uint32_t code, uint32_t key_state) override {
    scope s(*this, "key " + std::to_string(kind) + " " + hex(code) + " " + hex(key_state));
    if (on_key_hook) on_key_hook();
    return kind == 0;  // key downs are handled
  }
  bool on_timer(uint64_t id) override {
    scope s(*this, "timer " + std::to_string(id));
    return id == 77;
  }
  bool on_mouse_raw(uint32_t code, uint32_t buttons, uint32_t key_state, point pt) override {
    scope s(*this, "mouse " + std::to_string(code) + " " + hex(buttons) + " " + hex(key_state) + " " + text_of(pt));
    if (on_mouse_hook) on_mouse_hook(code);
    return code == html::MOUSE_DOWN;
  }
  bool on_sizing(int edge, rect& r) override {
    scope s(*this, "sizing " + std::to_string(edge) + " " + text_of(r));
    r.right += 5;
    return edge != 0;
  }
  bool on_moving(rect& r) override {
    scope s(*this, "moving " + text_of(r));
    r.left += 1, r.right += 1;
    return true;
  }
  void on_enter_size_move() override { scope s(*this, "enter_size_move"); }
  void on_exit_size_move() override { scope s(*this, "exit_size_move"); }
  void sweep_child_views() override { scope s(*this, "sweep"); }
  void refresh() override {
    scope s(*this, "refresh");
    mswin::window::refresh();
  }
  bool on_media_change() override {
    scope s(*this, "media_change");
    return true;
  }
  void on_dpi_changed(point dpi, const rect& suggested) override {
    scope s(*this, "dpi " + text_of(dpi) + " " + text_of(suggested));
  }
  bool print_client(uintptr_t dc, const rect& area) override {
    scope s(*this, "print_client " + std::to_string(dc) + " " + text_of(area));
    return true;
  }
  bool do_idle_now() override {
    scope s(*this, "idle");
    return mswin::window::do_idle_now();
  }
  point tray_point{-1, -1};
  bool on_tray_icon(point pt, int button, int argument) override {
    tray_point = pt;
    scope s(*this, "tray " + std::to_string(button) + " " + std::to_string(argument));
    return button == 1;
  }
  void on_window_state_changed() override {
    scope s(*this, "state_changed " + std::to_string(window_state()));
    mswin::window::on_window_state_changed();
  }
  bool on_gesture_request(point pt, uint32_t& flags) override {
    scope s(*this, "gesture_request " + text_of(pt));
    flags = wanted_gestures;
    return wanted_gestures != 0;
  }
  bool on_gesture(uint32_t code, uint32_t state, point pt, double argument) override {
    scope s(*this, "gesture " + std::to_string(code) + " " + std::to_string(state) + " " + text_of(pt) + " " +
                       std::to_string(int(argument)));
    return true;
  }
};

// What a test window's view maker saw and made.
struct made_views {
  std::vector<tool::handle<probe_window>> views;
  std::vector<uint32_t> own_vm, type, rtl;
  std::vector<html::view*> parent;
};
made_views* made = nullptr;

void probe_maker(tool::handle<html::view>& out, const html::window_params& p) {
  tool::handle<probe_window> w(new probe_window(p));
  made->views.push_back(w);
  made->own_vm.push_back(p.own_vm);
  made->type.push_back(uint32_t(p.type));
  made->rtl.push_back(p.rtl);
  made->parent.push_back(p.parent.ptr());
  out = w.ptr();
}

const char* const page = "<html><body><p#first>one</p><p#second>two</p></body></html>";

class window_dispatch : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(mswin::register_child_class());
    made = &seen;
    mswin::set_window_view_maker(probe_maker);
    pal::reset_input_state();
    pump();
  }
  void TearDown() override {
    pal::release_capture();
    for (auto it = windows.rbegin(); it != windows.rend(); ++it)
      if (pal::is_window(*it)) pal::destroy_window(*it);
    pump();
    mswin::set_window_view_maker(nullptr);
    seen = {};
    made = nullptr;
    pal::reset_input_state();
  }
  // A window of the child class made by the layer: WM_CREATE attaches a probe view; the page is
  // loaded into it, the window shown and given the focus.
  probe_window* open(uint32_t style = pal::WS_POPUP, uint32_t ex_style = 0, pal::window_handle parent = 0,
                     bool show = true) {
    pal::create_window_params c;
    c.class_name = mswin::child_class_name;
    c.style = style, c.ex_style = ex_style, c.parent = parent;
    c.x = 100, c.y = 50, c.width = 200, c.height = 100;
    pal::window_handle h = pal::create_window(c);
    EXPECT_NE(h, 0u);
    windows.push_back(h);
    probe_window* w = dynamic_cast<probe_window*>(mswin::window::from_handle(h));
    EXPECT_NE(w, nullptr);
    if (!w) return nullptr;
    std::string m(page);
    EXPECT_TRUE(w->load_html(tool::bytes(reinterpret_cast<const tool::byte*>(m.data()), m.size()), "about:test"));
    if (show) {
      pal::show_window(h, pal::SW_SHOW);
      pal::set_focus(h);
    }
    pump();
    w->calls.clear();
    return w;
  }
  // A plain window of the layer that is not the engine's.
  pal::window_handle plain(int x = 400, int y = 400) {
    pal::window_class cls;
    cls.name = u"dispatch-test-plain";
    cls.procedure = pal::default_window_procedure;
    pal::register_class(cls);
    pal::create_window_params c;
    c.class_name = u"dispatch-test-plain";
    c.x = x, c.y = y, c.width = 50, c.height = 50;
    pal::window_handle h = pal::create_window(c);
    windows.push_back(h);
    return h;
  }
  static void pump() {
    pal::message m;
    while (pal::peek_message(m, 0, 0, 0, pal::PM_REMOVE)) pal::dispatch_message(m);
  }
  static intptr_t send(pal::window_handle h, uint32_t message, uintptr_t wp, intptr_t lp, bool& handled) {
    return mswin::handle_window_message(h, message, wp, lp, &handled);
  }
  made_views seen;
  std::vector<pal::window_handle> windows;
};

// A parameter of a table row: a number, or something of the test window.
struct param {
  enum kind_t { number, self, other, rect_ptr, ex_style_layered, style_layered, ex_style_kept, screen_point,
                notify_ptr } kind = number;
  intptr_t value = 0;
  param(intptr_t v = 0) : value(v) {}  // NOLINT: rows write plain numbers
  param(kind_t k, intptr_t v = 0) : kind(k), value(v) {}
};

struct row {
  const char* name;
  uint32_t message;
  param wparam, lparam;
  strings calls;
  bool handled;
  intptr_t result;
};

constexpr intptr_t lp(int low, int high) { return intptr_t(pal::make_long(low, high)); }

// The window is at (100, 50), 200 x 100; the screen point (130, 70) is its client point (30, 20).
const row table[] = {
    {"WM_MOVE", 0x0003, 0, lp(100, 50), {"move"}, false, 0},
    {"WM_SIZE minimized", 0x0005, 1, lp(300, 200), {"size 0 0"}, false, 0},
    {"WM_SIZE restored", 0x0005, 0, lp(300, 200), {"size 300 200"}, false, 0},
    {"WM_SIZE restored back", 0x0005, 0, lp(200, 100), {"size 200 100"}, false, 0},
    {"WM_SIZE maximized, no size", 0x0005, 2, 0, {"size 200 100"}, false, 0},
    {"WM_SIZE half zero", 0x0005, 0, lp(0, 70), {"size 200 100"}, false, 0},
    {"WM_SIZE SIZE_MAXSHOW", 0x0005, 3, lp(300, 200), {}, false, 0},
    {"WM_SIZE SIZE_MAXHIDE", 0x0005, 4, lp(300, 200), {}, false, 0},
    {"WM_ACTIVATE active", 0x0006, 1, 0, {"activate 1", "refresh"}, false, 0},
    {"WM_ACTIVATE click", 0x0006, 2, 0, {"activate 1", "refresh"}, false, 0},
    {"WM_ACTIVATE minimized", 0x0006, 0x10001, 0, {"activate 0", "refresh"}, false, 0},
    {"WM_ACTIVATE inactive", 0x0006, 0, 0, {"activate 0", "refresh"}, false, 0},
    {"WM_SETFOCUS from another window", 0x0007, param::other, 0, {"window_activate 1"}, true, 0},
    {"WM_SETFOCUS from nowhere", 0x0007, 0, 0, {"window_activate 1"}, true, 0},
    {"WM_KILLFOCUS to another window", 0x0008, param::other, 0, {"window_activate 0"}, true, 0},
    {"WM_ENABLE on", 0x000A, 1, 0, {"enable 1"}, false, 0},
    {"WM_ENABLE off", 0x000A, 0, 0, {"enable 0"}, false, 0},
    {"WM_PAINT", 0x000F, 0, 0, {"paint"}, true, 0},
    {"WM_CLOSE by code", 0x0010, param::self, 0, {"ask_close 1 root"}, false, 0},
    {"WM_CLOSE by chrome", 0x0010, 0, 0, {"ask_close 0 root"}, false, 0},
    {"WM_CLOSE with another window", 0x0010, param::other, 0, {"ask_close 0 root"}, false, 0},
    {"WM_ERASEBKGND", 0x0014, 0, 0, {}, true, 1},
    {"WM_SHOWWINDOW", 0x0018, 1, 0, {}, false, 0},
    {"WM_SETCURSOR client, no cursor", 0x0020, param::self, lp(1, 0x200), {}, false, 1},
    {"WM_SETCURSOR caption", 0x0020, param::self, lp(2, 0x200), {}, false, 0},
    {"WM_SETCURSOR for a child", 0x0020, param::other, lp(1, 0x200), {}, false, 0},
    {"WM_WINDOWPOSCHANGED unchanged", 0x0047, 0, 0, {}, false, 0},
    {"WM_CONTEXTMENU", 0x007B, param::self, param::screen_point, {"context_menu 30,20"}, true, 0},
    {"WM_STYLECHANGED layered on", 0x007D, uintptr_t(-20), param::ex_style_layered, {"reset_graphics"}, false, 0},
    {"WM_STYLECHANGED other bits", 0x007D, uintptr_t(-20), param::ex_style_kept, {}, false, 0},
    {"WM_STYLECHANGED of the style", 0x007D, uintptr_t(-16), param::style_layered, {}, false, 0},
    {"WM_NCCALCSIZE standard frame", 0x0083, 0, 0, {"nc_calc_size"}, false, 0},
    {"WM_NCHITTEST standard frame", 0x0084, 0, param::screen_point, {}, false, 0},
    {"WM_NCPAINT", 0x0085, 1, 0, {}, false, 0},
    {"WM_NCACTIVATE", 0x0086, 1, 0, {}, false, 0},
    {"WM_GETDLGCODE", 0x0087, 0, 0, {}, true, 6},
    {"WM_NCMOUSEMOVE standard frame", 0x00A0, 2, param::screen_point, {}, false, 0},
    {"WM_KEYDOWN", 0x0100, 0x41, 0, {"key 0 0x41 0x0"}, true, 0},
    {"WM_KEYDOWN extended", 0x0100, 0x25, intptr_t(1) << 24, {"key 0 0x25 0x20"}, true, 0},
    {"WM_KEYUP", 0x0101, 0x41, 0, {"key 1 0x41 0x0"}, false, 0},
    {"WM_CHAR", 0x0102, 0x61, 0, {"key 2 0x61 0x0"}, false, 0},
    {"WM_SYSKEYDOWN", 0x0104, 0x41, 0, {"key 0 0x41 0x4"}, true, 0},
    {"WM_SYSKEYDOWN F10", 0x0104, 0x79, 0, {"key 0 0x79 0x0"}, true, 0},
    {"WM_SYSKEYUP F10", 0x0105, 0x79, 0, {"key 1 0x79 0x0"}, false, 0},
    {"WM_SYSKEYUP F4", 0x0105, 0x73, 0, {"key 1 0x73 0x4"}, false, 0},
    {"WM_SYSCHAR", 0x0106, 0x61, 0, {"key 2 0x61 0x4"}, false, 0},
    {"WM_UNICHAR", 0x0109, 0x1F600, 0, {"key 2 0x1f600 0x0"}, false, 0},
    {"WM_TIMER handled", 0x0113, 77, 0, {"timer 77"}, true, 0},
    {"WM_TIMER not handled", 0x0113, 78, 0, {"timer 78"}, false, 0},
    {"WM_HSCROLL line, no handler", 0x0114, 0, 0, {}, false, 0},
    {"WM_VSCROLL end of scroll", 0x0115, 8, 0, {}, false, 0},
    {"WM_MOUSEMOVE", 0x0200, 0x13, lp(10, 20), {"mouse 2 0x3 0x0 10,20"}, false, 0},
    {"WM_MOUSEMOVE negative", 0x0200, 0, lp(-5, -7), {"mouse 2 0x0 0x0 -5,-7"}, false, 0},
    {"WM_LBUTTONDOWN", 0x0201, 1, lp(10, 20), {"mouse 4 0x1 0x0 10,20"}, true, 0},
    {"WM_LBUTTONUP", 0x0202, 0, lp(10, 20), {"mouse 3 0x1 0x0 10,20"}, false, 0},
    {"WM_LBUTTONDBLCLK", 0x0203, 1, lp(10, 20), {"mouse 5 0x1 0x0 10,20"}, false, 0},
    {"WM_RBUTTONDOWN", 0x0204, 2, lp(11, 21), {"mouse 4 0x2 0x0 11,21"}, true, 0},
    {"WM_RBUTTONUP", 0x0205, 0, lp(11, 21), {"mouse 3 0x2 0x0 11,21"}, false, 0},
    {"WM_RBUTTONDBLCLK", 0x0206, 2, lp(11, 21), {"mouse 5 0x2 0x0 11,21"}, false, 0},
    {"WM_MBUTTONDOWN", 0x0207, 0x10, lp(12, 22), {"mouse 4 0x4 0x0 12,22"}, true, 0},
    {"WM_MBUTTONUP", 0x0208, 0, lp(12, 22), {"mouse 3 0x4 0x0 12,22"}, false, 0},
    {"WM_MBUTTONDBLCLK", 0x0209, 0x10, lp(12, 22), {"mouse 5 0x4 0x0 12,22"}, false, 0},
    {"WM_MOUSEWHEEL", 0x020A, 120 << 16, param::screen_point, {"mouse 6 0x78 0x0 30,20"}, false, 0},
    {"WM_MOUSEWHEEL back", 0x020A, 0xFF88 << 16, param::screen_point, {"mouse 6 0xff88 0x0 30,20"}, false, 0},
    {"WM_MOUSEHWHEEL", 0x020E, 120 << 16, param::screen_point, {"mouse 6 0xff880000 0x0 30,20"}, false, 0},
    {"WM_XBUTTONDOWN 2", 0x020B, 2 << 16, lp(13, 23), {"mouse 4 0x10 0x0 13,23"}, true, 0},
    {"WM_XBUTTONUP 1", 0x020C, 1 << 16, lp(13, 23), {"mouse 3 0x8 0x0 13,23"}, false, 0},
    {"WM_XBUTTONDBLCLK 2", 0x020D, 2 << 16, lp(13, 23), {"mouse 5 0x10 0x0 13,23"}, false, 0},
    {"WM_SIZING bottom right", 0x0214, 8, param::rect_ptr, {"sizing 3 10,20,109,219"}, true, 1},
    {"WM_SIZING left", 0x0214, 1, param::rect_ptr, {"sizing 4 10,20,109,219"}, true, 1},
    {"WM_SIZING unknown edge", 0x0214, 9, param::rect_ptr, {"sizing 0 10,20,109,219"}, false, 0},
    {"WM_CAPTURECHANGED to another", 0x0215, 0, 0, {}, true, 0},
    {"WM_CAPTURECHANGED to itself", 0x0215, 0, param::self, {}, true, 0},
    {"WM_MOVING", 0x0216, 0, param::rect_ptr, {"moving 10,20,109,219"}, false, 0},
    {"WM_ENTERSIZEMOVE", 0x0231, 0, 0, {"enter_size_move"}, false, 0},
    {"WM_EXITSIZEMOVE", 0x0232, 0, 0, {"exit_size_move"}, false, 0},
    {"WM_SETTINGCHANGE", 0x001A, 0, 0, {"sweep", "refresh", "size 200 100", "media_change"}, false, 0},
    {"WM_DISPLAYCHANGE", 0x007E, 32, 0, {"sweep", "refresh", "size 200 100", "media_change"}, false, 0},
    {"WM_DWMCOMPOSITIONCHANGED", 0x031E, 0, 0, {"sweep", "refresh", "size 200 100", "media_change"}, false, 0},
    {"WM_DWMCOLORIZATIONCOLORCHANGED", 0x0320, 0, 0, {"sweep", "refresh", "size 200 100", "media_change"}, false, 0},
    {"WM_WTSSESSION_CHANGE logon", 0x02B1, 5, 0, {"sweep", "refresh", "size 200 100", "media_change"}, false, 0},
    {"WM_WTSSESSION_CHANGE unlock", 0x02B1, 8, 0, {"sweep", "refresh", "size 200 100", "media_change"}, false, 0},
    {"WM_WTSSESSION_CHANGE lock", 0x02B1, 7, 0, {}, false, 0},
    {"tablet gesture status", 0x02CC, 0, 0, {}, true, 0x10000},
    {"WM_DPICHANGED", 0x02E0, lp(144, 120), param::rect_ptr, {"dpi 144,120 10,20,109,219"}, false, 1},
    {"WM_GETDPISCALEDSIZE", 0x02E4, 144, 0, {}, false, 1},
    {"WM_PRINTCLIENT", 0x0318, 9, 0, {"print_client 9 0,0,199,99"}, false, 0},
    {"WM_THEMECHANGED", 0x031A, 0, 0, {}, false, 0},  // headless: the classic theme stays
    {"WM_GETMINMAXINFO nothing set", 0x0024, 0, 0, {}, false, 0},
    {"WM_GESTURENOTIFY nothing wanted", 0x011A, 0, param::notify_ptr, {"mouse 0 0x0 0x40 30,20", "gesture_request 30,20"},
     false, 0},
    {"WM_GESTURE unknown handle", 0x0119, 3, 999999, {}, false, 0},
    {"WM_USER", 0x0400, 1, 2, {}, false, 0},
    {"WM_NULL", 0x0000, 0, 0, {}, false, 0},
};

TEST_F(window_dispatch, MessageTable) {
  probe_window* w = open();
  ASSERT_NE(w, nullptr);
  pal::window_handle h = w->hwnd(), other = plain();
  pal::set_focus(h);
  pump();
  for (const row& r : table) {
    pal::window_rect area{10, 20, 110, 220};
    pal::style_change layered_on{0, pal::WS_EX_LAYERED}, kept{pal::WS_EX_LAYERED, pal::WS_EX_LAYERED | pal::WS_EX_TOPMOST};
    pal::gesture_notify notify;
    notify.x = 130, notify.y = 70;
    auto value = [&](const param& p) -> intptr_t {
      switch (p.kind) {
        case param::self: return intptr_t(h);
        case param::other: return intptr_t(other);
        case param::rect_ptr: return intptr_t(&area);
        case param::ex_style_layered:
        case param::style_layered: return intptr_t(&layered_on);
        case param::ex_style_kept: return intptr_t(&kept);
        case param::screen_point: return lp(130, 70);
        case param::notify_ptr: return intptr_t(&notify);
        default: return p.value;
      }
    };
    w->calls.clear();
    w->touch_active = 255;
    bool handled = !r.handled;
    intptr_t result = send(h, r.message, uintptr_t(value(r.wparam)), value(r.lparam), handled);
    EXPECT_EQ(w->calls, r.calls) << r.name;
    EXPECT_EQ(handled, r.handled) << r.name;
    EXPECT_EQ(result, r.result) << r.name;
    ASSERT_TRUE(pal::is_window(h)) << r.name;
  }
}

TEST_F(window_dispatch, AThumbDragScrollsToTheBarsTrackPositionBeyondSixteenBits) {
  probe_window* w = open();
  ASSERT_NE(w, nullptr);
  const std::string tall =
      "<html style='overflow:auto'><body style='margin:0'><div style='height:200000px'></div></body></html>";
  ASSERT_TRUE(w->load_html(tool::bytes(reinterpret_cast<const tool::byte*>(tall.data()), tall.size()), "about:tall"));
  pump();
  const pal::window_handle h = w->hwnd();
  pal::scroll_info bar;
  bar.mask = pal::SIF_RANGE | pal::SIF_PAGE;
  bar.max = 199999, bar.page = 100;
  pal::set_scroll_info(h, pal::SB_VERT, bar, false);
  // The message word holds only the low 16 bits of 70000: the bar's track position holds it all.
  ASSERT_TRUE(pal::set_scroll_track_pos(h, pal::SB_VERT, 70000));
  bool handled = false;
  send(h, pal::WM_VSCROLL, uintptr_t(pal::make_long(pal::SB_THUMBTRACK, 70000 & 0xFFFF)), 0, handled);
  EXPECT_TRUE(handled);
  EXPECT_EQ(w->root_element->scroll_position().y, 70000);
  // A track position past the end is kept at the last one.
  EXPECT_TRUE(pal::set_scroll_track_pos(h, pal::SB_VERT, 500000));
  pal::scroll_info read;
  read.mask = pal::SIF_TRACKPOS;
  ASSERT_TRUE(pal::get_scroll_info(h, pal::SB_VERT, read));
  EXPECT_EQ(read.track_pos, 199900);
  EXPECT_FALSE(pal::set_scroll_track_pos(h, 2, 0));
}

TEST_F(window_dispatch, WhoisAnswersTheRootAtTheGivenAddress) {
  probe_window* w = open();
  bool handled = false;
  EXPECT_EQ(send(w->hwnd(), mswin::whois_message(), 0, 0, handled), 175);
  EXPECT_TRUE(handled);
  html::element* slot = nullptr;
  EXPECT_EQ(send(w->hwnd(), mswin::whois_message(), 0, intptr_t(&slot), handled), 175);
  EXPECT_EQ(slot, w->root_element.ptr());
  EXPECT_NE(slot, nullptr);
  EXPECT_EQ(mswin::element_of_window(w->hwnd()), w->root_element.ptr());
  EXPECT_EQ(mswin::element_of_window(plain()), nullptr);
}

TEST_F(window_dispatch, IdleAndTrayMessagesReachTheView) {
  probe_window* w = open();
  pal::window_handle h = w->hwnd();
  bool handled = false;
  w->calls.clear();
  EXPECT_EQ(send(h, mswin::idle_message(), 0, 0, handled), 0);
  EXPECT_TRUE(handled);
  EXPECT_EQ(w->calls, strings{"idle"});

  // The tray callback answers releases of the left and right buttons at the cursor's position.
  pal::pointer_event motion;
  motion.window = h, motion.x = 7, motion.y = 9;
  pal::translate_pointer(motion);
  pump();
  int cx = 0, cy = 0;
  pal::cursor_position(cx, cy);
  w->last_mouse_point = {50, 40};  // not where the cursor is
  struct row {
    intptr_t lparam;
    strings calls;
    bool handled;
  } rows[] = {
      {intptr_t(pal::WM_LBUTTONUP), {"tray 1 255"}, true},
      {intptr_t(pal::WM_RBUTTONUP), {"tray 2 255"}, false},  // the probe handles the left button only
      {intptr_t(pal::WM_LBUTTONDOWN), {}, false},
      {intptr_t(pal::WM_MOUSEMOVE), {}, false},
  };
  for (const row& r : rows) {
    w->calls.clear();
    w->tray_point = {-1, -1};
    handled = false;
    send(h, mswin::tray_callback_message(), 0, r.lparam, handled);
    EXPECT_EQ(w->calls, r.calls) << r.lparam;
    EXPECT_EQ(handled, r.handled) << r.lparam;
    if (!r.calls.empty()) {
      EXPECT_EQ(w->tray_point, (point{cx, cy})) << r.lparam;
    }
  }
}

TEST_F(window_dispatch, AModalLoopOfAZeroSizeWindowIsRefused) {
  probe_window* w = open(pal::WS_POPUP, 0, 0, false);
  ASSERT_NE(w, nullptr);
  w->zero_size = true;
  w->dialog_result = tool::value(1);
  std::string said;
  {
    mswin_test::debug_capture seen;
    EXPECT_FALSE(w->show_modal());
    said = seen.text;
  }
  EXPECT_NE(said.find("dialog window of zero size"), std::string::npos) << said;
  EXPECT_FALSE(pal::is_window_visible(w->hwnd()));  // never shown
}

TEST_F(window_dispatch, MessagesForAWindowWithoutAViewDoNothing) {
  pal::window_handle h = plain();
  for (uint32_t message : {pal::WM_PAINT, pal::WM_KEYDOWN, pal::WM_DESTROY, pal::WM_GETDLGCODE, pal::WM_ERASEBKGND}) {
    bool handled = true;
    EXPECT_EQ(send(h, message, 1, 1, handled), 0) << message;
    EXPECT_FALSE(handled) << message;
  }
  EXPECT_TRUE(seen.views.empty());
}

TEST_F(window_dispatch, CreationMakesTheViewOnceWithTheWindowsParameters) {
  probe_window* top = open(pal::WS_POPUP, pal::WS_EX_LAYOUTRTL);
  ASSERT_EQ(seen.views.size(), 1u);
  EXPECT_EQ(seen.type[0], 5u);
  EXPECT_EQ(seen.rtl[0], 1u);
  EXPECT_EQ(seen.own_vm[0], 255u);  // the machine is shared
  EXPECT_EQ(seen.parent[0], nullptr);
  EXPECT_EQ(top->hwnd(), windows[0]);

  probe_window* child = open(pal::WS_CHILD, 0, top->hwnd(), false);
  ASSERT_EQ(seen.views.size(), 2u);
  EXPECT_EQ(seen.type[1], 4u);
  EXPECT_EQ(seen.rtl[1], 0u);
  EXPECT_EQ(seen.parent[1], top);
  EXPECT_EQ(child->parent_view(), top);

  // A window that already has a view keeps it.
  bool handled = true;
  EXPECT_EQ(send(top->hwnd(), pal::WM_CREATE, 0, 0, handled), 0);
  EXPECT_FALSE(handled);
  EXPECT_EQ(seen.views.size(), 2u);
  EXPECT_EQ(mswin::window::from_handle(top->hwnd()), top);

  // A host's window without a view: the marker gives the view a machine of its own, exactly.
  struct {
    uintptr_t wparam;
    uint32_t own_vm;
  } cases[] = {{0xC0DADEFA, 1}, {0xC0DADEFB, 255}, {0x1C0DADEFA, 255}, {0, 255}};
  for (auto c : cases) {
    pal::window_handle host = plain();
    EXPECT_EQ(send(host, pal::WM_INITDIALOG, c.wparam, 0, handled), 0);
    EXPECT_FALSE(handled);
    ASSERT_NE(mswin::window::from_handle(host), nullptr);
    EXPECT_EQ(seen.own_vm.back(), c.own_vm) << std::hex << c.wparam;
  }
}

TEST_F(window_dispatch, CreationWithoutAMakerGivesAnEngineWindow) {
  mswin::set_window_view_maker(nullptr);
  pal::create_window_params c;
  c.class_name = mswin::child_class_name;
  c.style = pal::WS_POPUP, c.width = 50, c.height = 50;
  pal::window_handle h = pal::create_window(c);
  ASSERT_NE(h, 0u);
  windows.push_back(h);
  mswin::window* w = mswin::window::from_handle(h);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->hwnd(), h);
  EXPECT_EQ(w->window_type, 5);
}

TEST_F(window_dispatch, RefusedCloseIsHandledAndKeepsTheWindow) {
  probe_window* w = open();
  pal::window_handle h = w->hwnd();
  w->refuse_close = true;
  EXPECT_EQ(pal::send_message(h, pal::WM_CLOSE, 0, 0), 0);
  EXPECT_EQ(w->calls, strings{"ask_close 0 root"});
  EXPECT_TRUE(pal::is_window(h));
  // Allowed, the child procedure leaves the close to the default: the window goes.
  w->refuse_close = false;
  pal::send_message(h, pal::WM_CLOSE, uintptr_t(h), 0);
  EXPECT_FALSE(pal::is_window(h));
}

TEST_F(window_dispatch, SetCursorShowsTheWindowsCursorOverItsClientArea) {
  probe_window* w = open();
  pal::window_handle h = w->hwnd();
  w->current_cursor = gool::cursor::stock(1);
  bool handled = false;
  EXPECT_EQ(send(h, pal::WM_SETCURSOR, uintptr_t(h), lp(1, 0x200), handled), 1);
  EXPECT_TRUE(handled);
  EXPECT_EQ(w->calls, strings{"cursor"});
  EXPECT_EQ(pal::current_cursor().theme_name, gool::cursor::stock(1)->value.theme_name);

  // The non-client-move guard holds the cursor setter off.
  w->calls.clear();
  w->nc_move_guard = 1;
  w->set_cursor(gool::cursor::stock(2));
  w->nc_move_guard = 0;
  EXPECT_EQ(w->current_cursor.ptr(), gool::cursor::stock(1));
  EXPECT_EQ(pal::current_cursor().theme_name, gool::cursor::stock(1)->value.theme_name);
}

TEST_F(window_dispatch, TrackSizesGrowByTheFrameAndOnlyTheMinimumHandles) {
  probe_window* w = open(pal::WS_OVERLAPPEDWINDOW);
  pal::window_handle h = w->hwnd();
  rect frame = w->frame_margins();
  pal::min_max_info info;
  info.min_track = {1, 2}, info.max_track = {3, 4};
  bool handled = true;

  w->set_max_track_size({300, 200});
  send(h, pal::WM_GETMINMAXINFO, 0, intptr_t(&info), handled);
  EXPECT_FALSE(handled);
  EXPECT_EQ(info.max_track.x, 300 + frame.left + frame.right);
  EXPECT_EQ(info.max_track.y, 200 + frame.top + frame.bottom);
  EXPECT_EQ(info.min_track.x, 1);

  // A script's extremes: too large clamps, a negative component leaves the size unset.
  w->set_min_track_size({2000000000, 2000000000});
  w->set_max_track_size({-5, 100});
  info.max_track = {3, 4};
  send(h, pal::WM_GETMINMAXINFO, 0, intptr_t(&info), handled);
  EXPECT_TRUE(handled);
  EXPECT_EQ(info.min_track.x, 32767 + frame.left + frame.right);
  EXPECT_EQ(info.min_track.y, 32767 + frame.top + frame.bottom);
  EXPECT_EQ(info.max_track.x, 3);

  // An inherited component is the frame alone; the other one still counts.
  w->set_min_track_size({mswin::track_inherit, 150});
  send(h, pal::WM_GETMINMAXINFO, 0, intptr_t(&info), handled);
  EXPECT_TRUE(handled);
  EXPECT_EQ(info.min_track.x, frame.left + frame.right);
  EXPECT_EQ(info.min_track.y, 150 + frame.top + frame.bottom);
}

TEST_F(window_dispatch, SizingAndMovingWriteTheViewsRectangleBack) {
  probe_window* w = open();
  pal::window_rect area{10, 20, 110, 220};
  bool handled = false;
  EXPECT_EQ(send(w->hwnd(), pal::WM_SIZING, 2, intptr_t(&area), handled), 1);
  EXPECT_EQ(area, (pal::window_rect{10, 20, 115, 220}));
  send(w->hwnd(), pal::WM_MOVING, 0, intptr_t(&area), handled);
  EXPECT_FALSE(handled);
  EXPECT_EQ(area, (pal::window_rect{11, 20, 116, 220}));
}

TEST_F(window_dispatch, CaptureChangeClearsTheElementCaptureOnly) {
  probe_window* w = open();
  pal::window_handle h = w->hwnd();
  tool::handle<html::element> body = html::select_first(w, w->root_element, tool::wchars(u"body"), false, false);
  ASSERT_TRUE(body);
  w->set_capture(body);
  EXPECT_EQ(pal::capture_window(), h);
  EXPECT_EQ(w->capture_element.ptr(), body.ptr());
  bool handled = false;
  send(h, pal::WM_CAPTURECHANGED, 0, intptr_t(h), handled);  // this window's own
  EXPECT_EQ(w->capture_element.ptr(), body.ptr());
  send(h, pal::WM_CAPTURECHANGED, 0, 0, handled);
  EXPECT_TRUE(handled);
  EXPECT_EQ(w->capture_element.ptr(), nullptr);
  EXPECT_EQ(pal::capture_window(), h);  // the system capture is not touched

  // Releasing through the window lets the system capture go; the guard holds it off.
  w->set_capture(body);
  w->nc_move_guard = 1;
  w->set_capture(nullptr);
  EXPECT_EQ(w->capture_element.ptr(), body.ptr());
  w->nc_move_guard = 0;
  w->set_capture(nullptr);
  EXPECT_EQ(pal::capture_window(), 0u);
  EXPECT_EQ(w->capture_element.ptr(), nullptr);
}

TEST_F(window_dispatch, PressTakesTheFocusUnderTheClickFocusGuard) {
  probe_window* w = open();
  pal::window_handle h = w->hwnd(), other = plain();
  pal::set_focus(other);
  pump();
  w->calls.clear();
  bool handled = false;
  send(h, pal::WM_LBUTTONDOWN, 1, lp(10, 20), handled);
  EXPECT_EQ(pal::focus_window(), h);
  // The focus arrived while the guard was set: no activation of its own, only the press.
  EXPECT_EQ(w->calls, (strings{"activate 1", "refresh", "mouse 4 0x1 0x0 10,20"}));
  EXPECT_EQ(w->click_focus, 255);

  // A focus that arrives otherwise activates the view.
  pal::set_focus(other);
  w->calls.clear();
  pal::set_focus(h);
  EXPECT_EQ(w->calls, (strings{"activate 1", "refresh", "window_activate 1"}));

  // A hidden window is not given the focus by a press.
  pal::set_focus(other);
  pal::show_window(h, pal::SW_HIDE);
  EXPECT_EQ(w->window_state(), 4);
  send(h, pal::WM_LBUTTONDOWN, 1, lp(10, 20), handled);
  EXPECT_EQ(pal::focus_window(), other);
}

TEST_F(window_dispatch, MouseWordsFollowTouchHoverAndRightToLeft) {
  probe_window* w = open(pal::WS_POPUP, pal::WS_EX_LAYOUTRTL);
  pal::window_handle h = w->hwnd();
  bool handled = false;
  w->touch_active = 1;
  send(h, pal::WM_MOUSEMOVE, 0, lp(10, 20), handled);
  send(h, pal::WM_LBUTTONDOWN, 0, lp(10, 20), handled);
  send(h, pal::WM_LBUTTONUP, 0, lp(10, 20), handled);
  send(h, pal::WM_LBUTTONDBLCLK, 0, lp(10, 20), handled);
  w->touch_active = 0;
  send(h, pal::WM_MOUSEMOVE, 0, lp(10, 20), handled);
  // Presses, releases and double clicks are mirrored inside the client area (199 - 10), moves are not.
  EXPECT_EQ(w->calls, (strings{"mouse 2 0x0 0x40 10,20", "mouse 4 0x1 0x40 189,20", "mouse 3 0x1 0x40 189,20",
                               "mouse 5 0x1 0x40 189,20", "mouse 2 0x0 0x0 10,20"}));
  EXPECT_EQ(w->last_mouse_point, (point{10, 20}));
}

TEST_F(window_dispatch, EnablingAgainGivesTheFocusBackToTheRememberedElement) {
  probe_window* w = open();
  pal::window_handle h = w->hwnd();
  tool::handle<html::element> remembered(w->root_element);
  w->last_focus = remembered;
  pal::enable_window(h, false);
  w->calls.clear();
  w->mswin::window::enable(true);  // the probe's own override only records
  EXPECT_TRUE(pal::is_window_enabled(h));
  EXPECT_EQ(w->calls, (strings{"enable 1", "focus_element 0"}));
}

TEST_F(window_dispatch, WindowStateAndShowStateTracking) {
  probe_window* w = open(pal::WS_OVERLAPPEDWINDOW);
  pal::window_handle h = w->hwnd();
  EXPECT_EQ(w->window_state(), 1);
  pal::show_window(h, pal::SW_SHOWMAXIMIZED);
  EXPECT_EQ(w->window_state(), 3);
  pal::show_window(h, pal::SW_SHOWMINIMIZED);
  EXPECT_EQ(w->window_state(), 2);
  pal::show_window(h, pal::SW_HIDE);
  EXPECT_EQ(w->window_state(), 4);  // whatever the placement says
  pal::show_window(h, pal::SW_RESTORE);
  EXPECT_EQ(w->window_state(), 1);
  strings changes;
  for (const std::string& c : w->calls)
    if (c.rfind("state_changed", 0) == 0) changes.push_back(c);
  EXPECT_EQ(changes, (strings{"state_changed 3", "state_changed 2", "state_changed 4", "state_changed 1"}));
  // An unchanged show command tells nothing.
  w->calls.clear();
  w->track_show_state();
  EXPECT_TRUE(w->calls.empty());
}

TEST_F(window_dispatch, KillFocusToAnEngineChildFocusesItsElement) {
  probe_window* top = open();
  probe_window* child = open(pal::WS_CHILD | pal::WS_VISIBLE, 0, top->hwnd(), false);
  pal::set_focus(top->hwnd());
  pump();
  top->calls.clear();
  pal::set_focus(child->hwnd());
  ASSERT_FALSE(top->calls.empty());
  EXPECT_EQ(top->calls[0], "focus_element 0 forced");
  // The focus coming back from the child is no activation.
  top->calls.clear();
  pal::set_focus(top->hwnd());
  EXPECT_TRUE(top->calls.empty()) << top->calls[0];
}

TEST_F(window_dispatch, CustomFrameHitTestIsTheDocumentsAnswer) {
  probe_window* w = open();
  pal::window_handle h = w->hwnd();
  std::string m = "<html><body style=\"margin:0\"><header role=\"window-caption\" "
                  "style=\"display:block;height:30px\">title</header><p>text</p></body></html>";
  ASSERT_TRUE(w->load_html(tool::bytes(reinterpret_cast<const tool::byte*>(m.data()), m.size()), "about:frame"));
  ASSERT_TRUE(w->change_frame_kind(2));
  ASSERT_TRUE(w->controls);
  w->update_layout_now(false);
  bool handled = false;
  EXPECT_EQ(send(h, pal::WM_NCHITTEST, 0, lp(100 + 10, 50 + 10), handled), pal::HTCAPTION);
  EXPECT_TRUE(handled);
  EXPECT_EQ(send(h, pal::WM_NCHITTEST, 0, lp(100 + 150, 50 + 90), handled), pal::HTCLIENT);
  EXPECT_TRUE(handled);

  // Non-client moves of a custom frame reach the view with the guard set and the buttons held
  // (none here), not the hit code's bits.
  w->calls.clear();
  bool guard_seen = false;
  w->on_mouse_hook = [&](uint32_t) { guard_seen = w->nc_move_guard != 0; };
  send(h, pal::WM_NCMOUSEMOVE, pal::HTCAPTION, lp(130, 70), handled);
  EXPECT_EQ(w->calls, strings{"mouse 2 0x0 0x0 30,20"});
  EXPECT_TRUE(guard_seen);
  EXPECT_EQ(w->nc_move_guard, 0);
}

TEST_F(window_dispatch, GesturesAreConfiguredAndStepsReachTheView) {
  probe_window* w = open();
  pal::window_handle h = w->hwnd();
  w->wanted_gestures = 0x1 | 0x4;  // zoom, vertical pan
  pal::gesture_notify notify;
  notify.x = 130, notify.y = 70;
  bool handled = false;
  send(h, pal::WM_GESTURENOTIFY, 0, intptr_t(&notify), handled);
  EXPECT_TRUE(handled);
  EXPECT_EQ(w->touch_active, 1);
  EXPECT_EQ(pal::gesture_configuration(h),
            (std::vector<pal::gesture_config>{{3, 1, 0}, {4, 0x2, 0x1C}}));

  // Two fingers spreading from 100 to 200 pixels apart: zoom steps with the distance, then the
  // finger leaves.
  auto touch = [&](std::vector<pal::touch_point> contacts) {
    pal::touch_event e;
    e.window = h, e.contacts = std::move(contacts), e.device = pal::input_device_touch;
    pal::translate_touch(e);
    pump();
  };
  w->calls.clear();
  touch({{1, 50, 50}});
  touch({{1, 50, 50}, {2, 150, 50}});
  touch({{1, 25, 50}, {2, 175, 50}});
  touch({{1, 0, 50}, {2, 200, 50}});
  touch({{1, 0, 50}});
  touch({});
  strings zooms, leaves;
  for (const std::string& c : w->calls) {
    if (c.rfind("gesture 2 ", 0) == 0) zooms.push_back(c);
    if (c.rfind("mouse 1 ", 0) == 0) leaves.push_back(c);
  }
  ASSERT_FALSE(zooms.empty());
  EXPECT_NE(zooms.front().find(" 100"), std::string::npos) << zooms.front();
  EXPECT_NE(zooms.back().find(" 200"), std::string::npos) << zooms.back();
  EXPECT_EQ(leaves, strings{"mouse 1 0x0 0x40 -1,-1"});
}

// ---- Teardown

TEST_F(window_dispatch, DestroyTearsTheViewAwayAndNothingReachesItAfter) {
  probe_window* w = open();
  pal::window_handle h = w->hwnd();
  tool::handle<probe_window> hold(w);
  pal::destroy_window(h);
  EXPECT_EQ(w->hwnd(), 0u);
  EXPECT_TRUE(w->closed);
  EXPECT_EQ(mswin::window::from_handle(h), nullptr);
  EXPECT_EQ(html::current_view(), nullptr);
  w->calls.clear();
  bool handled = true;
  EXPECT_EQ(send(h, pal::WM_KEYDOWN, 0x41, 0, handled), 0);
  EXPECT_FALSE(handled);
  EXPECT_TRUE(w->calls.empty());
}

TEST_F(window_dispatch, AViewClosingFromItsOwnMessageIsDestroyedAfterIt) {
  probe_window* w = open();
  pal::window_handle h = w->hwnd();
  // The registry holds the only reference: destroying the window frees the view, and the child
  // procedure must have left the view's lock before that.
  w->on_key_hook = [w] { w->close_window(); };
  EXPECT_EQ(seen.views.size(), 1u);
  seen.views.clear();
  pal::send_message(h, pal::WM_KEYDOWN, 0x41, 0);
  EXPECT_FALSE(pal::is_window(h));
  EXPECT_EQ(mswin::window::from_handle(h), nullptr);
}

TEST_F(window_dispatch, AWindowDestroyedByThePressesFocusChangeGetsNoPress) {
  probe_window* w = open();
  pal::window_handle h = w->hwnd(), other = plain();
  tool::handle<probe_window> hold(w);
  pal::set_focus(other);
  pump();
  w->calls.clear();
  w->activate_hook = [h] { pal::destroy_window(h); };
  bool handled = true;
  send(h, pal::WM_LBUTTONDOWN, 1, lp(1, 1), handled);
  EXPECT_FALSE(pal::is_window(h));
  EXPECT_FALSE(handled);
  EXPECT_EQ(w->calls, strings{"activate 1"});
}

// A theme change is heard by every engine window once, when it replaced the native theme (another
// desktop look) or when there was none; a change that keeps the theme, or with theming switched
// off, is not.
TEST_F(window_dispatch, ThemeChangesReachEveryWindowWhenTheThemeIsReplaced) {
  gool_test::theme_fixture themes;  // a native look that can change
  probe_window* a = open();
  probe_window* b = open();
  ASSERT_TRUE(a && b);
  tool::handle<gool::theme> first = gool::theme::instance(gool::theme_peek);  // made for the media variables
  ASSERT_TRUE(first && first->uses_visual_styles());
  bool handled = true;
  auto theme_changed = [&](probe_window* w) {
    a->calls.clear(), b->calls.clear();
    send(w->hwnd(), pal::WM_THEMECHANGED, 0, 0, handled);
  };
  theme_changed(a);
  EXPECT_EQ(a->calls, strings{});  // the same look: the same theme
  EXPECT_EQ(b->calls, strings{});

  themes.parts.look = "HighContrast";
  theme_changed(a);
  EXPECT_EQ(a->calls, strings{"media_change"});
  EXPECT_EQ(b->calls, strings{"media_change"});
  EXPECT_NE(gool::theme::instance(gool::theme_peek).ptr(), first.ptr());
  theme_changed(b);  // told after a: nothing changed any more
  EXPECT_EQ(b->calls, strings{});
  EXPECT_FALSE(handled);

  gool::theme::instance(gool::theme_release);
  theme_changed(b);
  EXPECT_EQ(b->calls, strings{"media_change"});
  // Nothing made by the change: the media variables of engine windows that other tests of the
  // run left open would make one, so only with these two alone can that be seen.
  if (html::view::snapshot_all().size() == 2) {
    EXPECT_FALSE(gool::theme::instance(gool::theme_peek));
  }

  gool::set_theming_flag(false);
  themes.parts.look = "Adwaita";
  theme_changed(a);
  EXPECT_EQ(a->calls, strings{});
  gool::set_theming_flag(true);
}

}  // namespace
