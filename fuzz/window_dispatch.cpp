// Fuzz target: message streams into an engine window of the child class, headless. Every message
// code the dispatcher knows comes with stream-chosen parameters (extremes included; pointer
// parameters point at records filled from the stream), sent, posted, or made by the layer from
// pointer input and show commands. The document's elements carry behaviours that, as the stream
// says, close or destroy the window, remove their element, take or release the capture, or run a
// nested message loop. Once WM_DESTROY has torn the view away, no view entry may run again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "html/dom/element.h"
#include "html/view/ctl.h"
#include "html/view/event.h"
#include "mswin/window.h"
#include "mswin/window_proc.h"
#include "pal/window/focus.h"
#include "pal/window/gestures.h"
#include "pal/window/input.h"
#include "pal/window/message_queue.h"
#include "pal/window/messages.h"
#include "pal/window/window.h"
#include "pal/window/window_constants.h"
#include "pal/window/window_geometry.h"

namespace {

struct reader {
  const uint8_t* data;
  size_t size, at = 0;
  bool more() const { return at < size; }
  uint8_t byte() { return at < size ? data[at++] : 0; }
  int small(int n) { return byte() % n; }
  uint32_t word() {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= uint32_t(byte()) << (8 * i);
    return v;
  }
};

reader* input = nullptr;
int depth = 0;

void pump(int limit) {
  pal::message m;
  for (int i = 0; i < limit && pal::peek_message(m, 0, 0, 0, pal::PM_REMOVE); ++i) pal::dispatch_message(m);
}

// How deep the view's entries are nested since the window procedure last called in: 0 for a call
// the dispatcher makes itself, more for the view's calls to its own entries.
int entry_depth = 0;

// The window procedure of the fuzzed windows: a host's procedure around the dispatcher.
intptr_t host_procedure(pal::window_handle h, uint32_t code, uintptr_t wparam, intptr_t lparam) {
  int saved = entry_depth;
  entry_depth = 0;
  intptr_t result = mswin::child_window_proc(h, code, wparam, lparam);
  entry_depth = saved;
  return result;
}

// The engine window of one input: once the teardown has run, the dispatcher must not call its
// view entries again (the view's own calls into a closed view are its business).
class fuzz_window : public mswin::window {
 public:
  using mswin::window::window;
  bool torn_down = false;
  struct entry {
    explicit entry(const fuzz_window& w) {
      if (w.torn_down && entry_depth == 0) __builtin_trap();  // a view call after WM_DESTROY
      ++entry_depth;
    }
    ~entry() { --entry_depth; }
  };
  void on_detach() override {
    mswin::window::on_detach();
    torn_down = true;
  }
  bool on_mouse_raw(uint32_t code, uint32_t buttons, uint32_t key_state, gool::geom::point_t<int> pt) override {
    entry guard(*this);
    return mswin::window::on_mouse_raw(code, buttons, key_state, pt);
  }
  bool on_key(uint32_t code, uint32_t key_code, uint32_t key_state) override {
    entry guard(*this);
    return mswin::window::on_key(code, key_code, key_state);
  }
  bool on_timer(uint64_t id) override {
    entry guard(*this);
    return mswin::window::on_timer(id);
  }
  void on_size(gool::geom::point_t<int> size) override {
    entry guard(*this);
    mswin::window::on_size(size);
  }
  void on_move() override {
    entry guard(*this);
    mswin::window::on_move();
  }
  bool on_activate(bool active) override {
    entry guard(*this);
    return mswin::window::on_activate(active);
  }
  bool on_window_activate(bool active) override {
    entry guard(*this);
    return mswin::window::on_window_activate(active);
  }
  void on_paint() override {
    entry guard(*this);
    mswin::window::on_paint();
  }
  bool ask_close(html::element* e, uint32_t reason) override {
    entry guard(*this);
    return mswin::window::ask_close(e, reason);
  }
  bool on_context_menu(gool::geom::point_t<int>& pt) override {
    entry guard(*this);
    return mswin::window::on_context_menu(pt);
  }
  bool on_sizing(int edge, gool::geom::rect_t<int>& r) override {
    entry guard(*this);
    return mswin::window::on_sizing(edge, r);
  }
  bool on_moving(gool::geom::rect_t<int>& r) override {
    entry guard(*this);
    return mswin::window::on_moving(r);
  }
  bool do_idle_now() override {
    entry guard(*this);
    return mswin::window::do_idle_now();
  }
  bool on_gesture_request(gool::geom::point_t<int> pt, uint32_t& flags) override {
    entry guard(*this);
    bool wanted = mswin::window::on_gesture_request(pt, flags);
    // Let the stream want gestures the document does not ask for.
    if (input && input->more()) flags |= input->byte(), wanted = true;
    return wanted;
  }
  bool on_gesture(uint32_t code, uint32_t state, gool::geom::point_t<int> pt, double argument) override {
    entry guard(*this);
    return mswin::window::on_gesture(code, state, pt, argument);
  }
  bool on_media_change() override {
    entry guard(*this);
    return mswin::window::on_media_change();
  }
};

std::vector<tool::handle<html::view>> made;

void make_view(tool::handle<html::view>& out, const html::window_params& params) {
  out = new fuzz_window(params);
  made.push_back(out);
}

// A behaviour that does what the stream says whenever an event reaches its element.
class actor : public html::ctl {
 public:
  bool on_mouse(html::view* v, html::element* e, html::event_mouse&) override { return act(v, e); }
  bool on_key(html::view* v, html::element* e, html::event_key&) override { return act(v, e); }
  bool on_focus(html::view* v, html::element* e, html::event_focus&) override { return act(v, e); }
  bool on_scroll(html::view* v, html::element* e, html::event_scroll&) override { return act(v, e); }
  bool on_gesture(html::view* v, html::element* e, html::event_gesture&) override { return act(v, e); }

 private:
  static bool act(html::view* v, html::element* e) {
    if (!input || !input->more() || !v) return false;
    tool::handle<html::view> hold(v);
    tool::handle<html::element> self(e);
    auto h = pal::window_handle(reinterpret_cast<uintptr_t>(v->window_handle()));
    switch (input->small(10)) {
      case 0: v->close_window(); break;
      case 1: pal::destroy_window(h); break;
      case 2:
        if (e && e->parent() && e != v->root_element.ptr()) e->parent()->remove_child(e);
        break;
      case 3: v->set_capture(e); break;
      case 4: v->set_capture(nullptr); break;
      case 5:
        if (depth < 3) {
          ++depth;
          pump(8);
          --depth;
        }
        break;
      case 6: pal::post_message(h, pal::WM_CLOSE, uintptr_t(h), 0); break;
      default: return input->byte() & 1;  // handled or not
    }
    return false;
  }
};

void attach_actors(html::view* v, html::element* e, int& budget) {
  if (!e || budget-- <= 0) return;
  e->attach_behavior(v, new actor());
  for (int i = 0; i < e->child_count(); ++i)
    if (html::node* n = e->child(i); n && n->is_element()) attach_actors(v, static_cast<html::element*>(n), budget);
}

// Every message code the dispatcher has a row for, and a few it has none for.
std::vector<uint32_t> message_codes() {
  std::vector<uint32_t> codes = {
      pal::WM_CREATE, pal::WM_DESTROY, pal::WM_MOVE, pal::WM_SIZE, pal::WM_ACTIVATE, pal::WM_SETFOCUS,
      pal::WM_KILLFOCUS, pal::WM_ENABLE, pal::WM_PAINT, pal::WM_CLOSE, pal::WM_ERASEBKGND, pal::WM_SHOWWINDOW,
      pal::WM_SETTINGCHANGE, pal::WM_SETCURSOR, pal::WM_GETMINMAXINFO, pal::WM_GETOBJECT, pal::WM_WINDOWPOSCHANGED,
      pal::WM_INPUTLANGCHANGE, pal::WM_CONTEXTMENU, pal::WM_STYLECHANGED, pal::WM_DISPLAYCHANGE, pal::WM_NCCALCSIZE,
      pal::WM_NCHITTEST, pal::WM_NCPAINT, pal::WM_NCACTIVATE, pal::WM_GETDLGCODE, pal::WM_NCMOUSEMOVE, pal::WM_INPUT,
      pal::WM_KEYDOWN, pal::WM_KEYUP, pal::WM_CHAR, pal::WM_SYSKEYDOWN, pal::WM_SYSKEYUP, pal::WM_SYSCHAR,
      pal::WM_UNICHAR, pal::WM_IME_STARTCOMPOSITION, pal::WM_IME_ENDCOMPOSITION, pal::WM_IME_COMPOSITION,
      pal::WM_INITDIALOG, pal::WM_TIMER, pal::WM_HSCROLL, pal::WM_VSCROLL, pal::WM_GESTURE, pal::WM_GESTURENOTIFY,
      pal::WM_MOUSEMOVE, pal::WM_LBUTTONDOWN, pal::WM_LBUTTONUP, pal::WM_LBUTTONDBLCLK, pal::WM_RBUTTONDOWN,
      pal::WM_RBUTTONUP, pal::WM_RBUTTONDBLCLK, pal::WM_MBUTTONDOWN, pal::WM_MBUTTONUP, pal::WM_MBUTTONDBLCLK,
      pal::WM_MOUSEWHEEL, pal::WM_XBUTTONDOWN, pal::WM_XBUTTONUP, pal::WM_XBUTTONDBLCLK, pal::WM_MOUSEHWHEEL,
      pal::WM_SIZING, pal::WM_CAPTURECHANGED, pal::WM_MOVING, pal::WM_ENTERSIZEMOVE, pal::WM_EXITSIZEMOVE,
      pal::WM_IME_SETCONTEXT, pal::WM_WTSSESSION_CHANGE, mswin::tablet_gesture_status_query, pal::WM_DPICHANGED,
      pal::WM_GETDPISCALEDSIZE, pal::WM_PRINTCLIENT, pal::WM_THEMECHANGED, pal::WM_DWMCOMPOSITIONCHANGED,
      pal::WM_DWMCOLORIZATIONCOLORCHANGED, mswin::whois_message(), mswin::idle_message(),
      mswin::tray_callback_message(), pal::WM_NULL, pal::WM_USER, 0xFFFF};
  return codes;
}

// The parameter words a record gives: a stream word, or one of the extremes.
uintptr_t parameter(uint32_t word, uint8_t selector) {
  switch (selector % 8) {
    case 0: return ~uintptr_t(0);
    case 1: return uintptr_t(intptr_t(INT32_MIN));
    case 2: return uintptr_t(0x7FFF7FFF);
    case 3: return uintptr_t(0x80008000u);
    default: return word;
  }
}

// One message to the window, with pointer parameters pointing at records made from the stream.
void message_record(pal::window_handle h, uint32_t code, uintptr_t wparam, intptr_t lparam, bool post) {
  pal::window_rect area{pal::lparam_x(lparam), pal::lparam_y(lparam), int(int16_t(wparam)), int(int16_t(wparam >> 16))};
  pal::style_change change{uint32_t(wparam), uint32_t(lparam)};
  pal::min_max_info info;
  pal::window_position position;
  position.window = h, position.x = pal::lparam_x(lparam), position.y = pal::lparam_y(lparam);
  position.cx = int(wparam & 0x3FF), position.cy = int((wparam >> 10) & 0x3FF), position.flags = uint32_t(wparam >> 20);
  pal::gesture_notify notify;
  notify.x = pal::lparam_x(lparam), notify.y = pal::lparam_y(lparam);
  html::element* slot = nullptr;
  switch (code) {
    case pal::WM_SIZING:
    case pal::WM_MOVING:
    case pal::WM_DPICHANGED: lparam = intptr_t(&area); break;
    case pal::WM_STYLECHANGED: lparam = intptr_t(&change); break;
    case pal::WM_GETMINMAXINFO: lparam = intptr_t(&info); break;
    case pal::WM_WINDOWPOSCHANGED: lparam = intptr_t(&position); break;
    case pal::WM_GESTURENOTIFY: lparam = intptr_t(&notify); break;
    case pal::WM_CREATE: lparam = 0; break;
    default:
      if (code == mswin::whois_message()) lparam = (lparam & 1) ? intptr_t(&slot) : 0;
      break;
  }
  bool points_at_stack = lparam == intptr_t(&area) || lparam == intptr_t(&change) || lparam == intptr_t(&info) || lparam == intptr_t(&position) ||
                         lparam == intptr_t(&notify) || lparam == intptr_t(&slot);
  // A posted WM_TIMER's lParam is a timer procedure the dispatch calls: never a stream word.
  if (post && code == pal::WM_TIMER) lparam = 0;
  if (post && !points_at_stack) {
    pal::post_message(h, code, wparam, lparam);
    pump(16);
  } else {
    pal::send_message(h, code, wparam, lparam);
  }
}

void pointer_record(pal::window_handle h, uint8_t kind, uint32_t word) {
  pal::pointer_event e;
  e.window = h;
  e.kind = pal::pointer_event::kind_t(kind % 4);
  e.x = int(int16_t(word)) % 400, e.y = int(int16_t(word >> 16)) % 300;
  e.button = 1 + int((word >> 8) % 3);
  e.wheel_y = (kind & 4) ? 1 : -1;
  e.device = (kind & 8) ? pal::input_device_touch : pal::input_device_mouse;
  pal::translate_pointer(e);
  pump(16);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::vector<uint32_t>* codes = [] {
    setenv("LX_HEADLESS", "1", 1);  // the headless driver, whatever the environment
    mswin::register_child_class();
    mswin::set_window_view_maker(make_view);
    pal::window_class cls;
    cls.name = u"fuzz-host";
    cls.procedure = host_procedure;
    pal::register_class(cls);
    return new std::vector<uint32_t>(message_codes());
  }();
  reader r{data, size};
  input = &r;
  pal::reset_input_state();

  // The window: a top-level or a child of a host, maybe right to left, maybe a custom frame.
  uint8_t setup = r.byte();
  pal::create_window_params c;
  c.class_name = u"fuzz-host";
  c.style = (setup & 1) ? pal::WS_OVERLAPPEDWINDOW : pal::WS_POPUP;
  c.ex_style = (setup & 2) ? pal::WS_EX_LAYOUTRTL : 0;
  c.x = 50, c.y = 40, c.width = 240, c.height = 160;
  input = nullptr;  // creation and loading run without actions
  pal::window_handle h = pal::create_window(c);
  if (h) {
    if (auto* w = mswin::window::from_handle(h)) {
      std::string page = "<html><body><div tabindex=0>one<span>two</span></div><p>three</p>"
                         "<header role=\"window-caption\">caption</header><input value=\"x\"></body></html>";
      w->load_html(tool::bytes(reinterpret_cast<const tool::byte*>(page.data()), page.size()), "about:fuzz");
      if (setup & 4) w->change_frame_kind(1 + (setup >> 3) % 4);
      int budget = 32;
      attach_actors(w, w->root_element, budget);
    }
    pal::show_window(h, pal::SW_SHOW);
    pump(32);
  }
  input = &r;

  for (int records = 0; r.more() && records < 256 && pal::is_window(h); ++records) {
    uint8_t kind = r.byte();
    uint32_t code = (*codes)[r.byte() % codes->size()];
    uint8_t selectors = r.byte();
    uintptr_t wparam = parameter(r.word(), selectors);
    intptr_t lparam = intptr_t(parameter(r.word(), selectors >> 3));
    switch (kind % 8) {
      case 0:
      case 1:
      case 2:
      case 3: message_record(h, code, wparam, lparam, false); break;
      case 4: message_record(h, code, wparam, lparam, true); break;
      case 5: pointer_record(h, uint8_t(kind >> 3), uint32_t(lparam)); break;
      case 6:
        pal::show_window(h, int(wparam % 10));
        pump(16);
        break;
      default:
        if (wparam & 1)
          pal::set_focus(h);
        else
          pal::set_capture((wparam & 2) ? h : 0);
        pump(16);
        break;
    }
  }

  input = nullptr;
  pal::release_capture();
  if (pal::is_window(h)) pal::destroy_window(h);
  pump(256);
  made.clear();
  return 0;
}
