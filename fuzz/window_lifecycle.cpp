// Fuzz target: frames and dialogs made, closed (during their creation too), destroyed and shown
// modally, nested inside each other's messages, on the headless driver; popups shown for their
// elements, pressed, moved over and re-targeted, closed by presses elsewhere, by leaving the
// application, by their timer and inside a menu loop. Geometry comes from the stream with its
// extremes; host procedures close their window or keep it, open and run another dialog, or post
// the quit message, as the stream says. Every modal loop must give back what it disabled: a window
// enabled before the loop is enabled after it. No nesting, menu loop or popup window is left behind.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "gool/application.h"
#include "html/dom/document.h"
#include "html/dom/element.h"
#include "html/view/window_params.h"
#include "mswin/application.h"
#include "mswin/message_loop.h"
#include "mswin/popup.h"
#include "mswin/window.h"
#include "pal/window/focus.h"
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
  int32_t word() {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= uint32_t(byte()) << (8 * i);
    return int32_t(v);
  }
};

reader* input = nullptr;
std::vector<tool::handle<html::view>> made;
int opened = 0;  // windows made during one input, bounded

const std::string page =
    "<html><body style='margin:0'><div id=a style='width:120px;height:40px'>x</div>"
    "<div id=m style='width:60px;height:30px;background:#fff'><div id=s style='height:10px'>y</div></div>"
    "<div id=r style='width:40px;height:20px;border-radius:4px;box-shadow:2px 2px 3px black'>z</div></body></html>";

// A position: not set, inherit, small, negative or an extreme.
int32_t position(reader& r) {
  switch (r.byte() % 6) {
    case 0: return html::window_params::not_set;
    case 1: return int32_t(0x80000001u);
    case 2: return r.byte();
    case 3: return -int32_t(r.byte());
    case 4: return r.word();
    default: return int32_t(r.byte()) * 200;
  }
}

// A size: not set, inherit, zero or negative, or up to a few thousand pixels (larger sizes only
// cost memory: they saturate before any sum).
int32_t extent(reader& r) {
  switch (r.byte() % 5) {
    case 0: return html::window_params::not_set;
    case 1: return int32_t(0x80000001u);
    case 2: return -int32_t(r.byte());
    case 3: return r.byte();
    default: return int32_t(uint32_t(r.word()) % 3000u);
  }
}

mswin::window* window_at(uint8_t pick) {
  if (made.empty()) return nullptr;
  return dynamic_cast<mswin::window*>(made[pick % made.size()].ptr());
}

// What a host procedure does with a message, chosen by the stream at the message.
intptr_t host(uint64_t window, uint32_t message, uintptr_t, intptr_t, void*, bool* handled);

mswin::window* open(reader& r, bool dialog) {
  if (++opened > 24) return nullptr;
  gool::application* app = mswin::application::instance();
  if (!app) return nullptr;
  uint8_t flags = r.byte();
  html::window_params p(dialog ? html::window_dialog : html::window_frame);
  p.x = position(r), p.y = position(r), p.width = extent(r), p.height = extent(r);
  p.alignment = int32_t(r.byte() % 21) - 10;
  p.screen = (flags & 1) ? int32_t(r.byte() % 3) : html::window_params::not_set;
  p.client = (flags >> 1) & 1;
  p.unowned = (flags >> 2) & 1;
  if (flags & 8) p.parent = window_at(r.byte());
  if (flags & 16) p.host_proc = host;
  if (!(flags & 32)) {
    p.html = tool::bytes(reinterpret_cast<const tool::byte*>(page.data()), page.size());
    p.url = tool::string("about:lifecycle");
  }
  tool::handle<html::view> v;
  if (dialog)
    app->create_dialog(v, p);
  else
    app->create_frame(v, p);
  if (v) made.push_back(v);
  return dynamic_cast<mswin::window*>(v.ptr());
}

// Runs the window modally with a close posted first, and checks that every window enabled before
// is enabled afterwards.
void run_modal(mswin::window* w) {
  if (!w || !w->hwnd()) return;
  std::vector<pal::window_handle> enabled;
  for (pal::window_handle h : pal::top_level_windows())
    if (pal::is_window_enabled(h)) enabled.push_back(h);
  pal::post_message(w->hwnd(), pal::WM_CLOSE, 0, 0);
  tool::handle<mswin::window> hold(w);
  w->show_modal();
  for (pal::window_handle h : enabled)
    if (pal::is_window(h) && !pal::is_window_enabled(h)) std::abort();
}

html::element* element_of(mswin::window* w, uint8_t pick) {
  html::document* d = w ? w->current_document() : nullptr;
  if (!d) return nullptr;
  static const char16_t* const ids[] = {u"a", u"m", u"s", u"r"};
  return d->element_by_id(tool::wchars(ids[pick % 4]));
}

// A popup window of any view made, picked by the stream; 0 when there is none.
pal::window_handle popup_at(uint8_t pick) {
  std::vector<pal::window_handle> all;
  for (auto& v : made)
    for (const tool::handle<html::popup>& p : v->child_popups)
      if (auto* native = dynamic_cast<mswin::popup*>(p.ptr()); native && native->hwnd) all.push_back(native->hwnd);
  return all.empty() ? 0 : all[pick % all.size()];
}

// One popup record: show, press or move over, close, or the messages that close popups.
void popup_record(reader& r) {
  mswin::window* w = window_at(r.byte());
  switch (r.byte() % 8) {
    case 0:
    case 1:
      if (w && w->hwnd())
        w->show_popup(element_of(w, r.byte()), (r.byte() & 1) ? element_of(w, r.byte()) : nullptr,
                      (r.byte() & 1) ? 2 : 3, r.byte() % 12, {r.byte(), r.byte()}, 1 + r.byte() % 4);
      break;
    case 2:
    case 3: {
      // Input over a popup or another window, through the queue (the hook sees it).
      static const uint32_t codes[] = {pal::WM_LBUTTONDOWN, pal::WM_LBUTTONUP,     pal::WM_MOUSEMOVE,
                                       pal::WM_RBUTTONDOWN, pal::WM_XBUTTONDBLCLK, pal::WM_MOUSEWHEEL,
                                       pal::WM_MOUSEHWHEEL, pal::WM_NCLBUTTONDOWN};
      pal::message m;
      m.window = (r.byte() & 1) ? popup_at(r.byte()) : (w ? w->hwnd() : 0);
      m.code = codes[r.byte() % 8];
      m.lparam = pal::point_lparam(int(int8_t(r.byte())), int(int8_t(r.byte())));
      if (m.window) pal::post_input(m);
      break;
    }
    case 4:
      if (w) w->close_popup(element_of(w, r.byte()), r.byte() & 1);
      break;
    case 5: pal::set_active_window((r.byte() & 1) && w ? w->hwnd() : 0); break;
    case 6:
      if (pal::window_handle h = popup_at(r.byte())) pal::send_message(h, pal::WM_TIMER, mswin::popup_timer_id, 0);
      break;
    default:
      // A menu loop keeps every popup open while it runs.
      if (pal::window_handle h = popup_at(r.byte())) {
        pal::send_message(h, pal::WM_ENTERMENULOOP, 0, 0);
        if (w) w->close_all_popups();
        if (pal::is_window(h)) pal::send_message(h, pal::WM_EXITMENULOOP, 0, 0);
        if (mswin::in_menu_loop()) std::abort();
      }
      break;
  }
}

intptr_t host(uint64_t window, uint32_t message, uintptr_t, intptr_t, void*, bool* handled) {
  if (!input || !input->more()) return 0;
  if (message != pal::WM_SIZE && message != pal::WM_CLOSE && message != pal::WM_MOVE) return 0;
  reader& r = *input;
  switch (r.byte() % 8) {
    case 0: pal::send_message(window, pal::WM_CLOSE, 0, 0); break;
    case 1: pal::post_message(window, pal::WM_CLOSE, 0, 0); break;
    case 2:
      // Keeps the window, unless a modal loop waits on it.
      if (message == pal::WM_CLOSE && mswin::nested_loop_guard::depth() == 0) *handled = true;
      break;
    case 3: run_modal(open(r, true)); break;
    case 4: open(r, false); break;
    case 5:
      if (mswin::window* w = mswin::window::from_handle(window)) w->close_window();
      break;
    case 6: pal::post_quit(int(r.byte())); break;
    default: break;
  }
  return 0;
}

void pump(int limit) {
  pal::message m;
  for (int i = 0; i < limit && pal::peek_message(m, 0, 0, 0, pal::PM_REMOVE); ++i)
    if (m.code != pal::WM_QUIT) pal::dispatch_message(m);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = [] {
    setenv("LX_HEADLESS", "1", 1);  // the headless driver, whatever the environment
    return mswin::application::instance() != nullptr;
  }();
  if (!ready) return 0;
  reader r{data, size};
  input = &r;
  opened = 0;
  for (int records = 0; r.more() && records < 64; ++records) {
    switch (r.byte() % 9) {
      case 7:
      case 8: popup_record(r); break;
      case 0: open(r, false); break;
      case 1: open(r, true); break;
      case 2:
        if (mswin::window* w = window_at(r.byte()); w && w->hwnd()) pal::send_message(w->hwnd(), pal::WM_CLOSE, 0, 0);
        break;
      case 3:
        if (mswin::window* w = window_at(r.byte()); w && w->hwnd()) pal::post_message(w->hwnd(), pal::WM_CLOSE, 0, 0);
        break;
      case 4: run_modal(window_at(r.byte())); break;
      case 5:
        if (mswin::window* w = window_at(r.byte()); w && w->hwnd()) w->destroy_window();
        break;
      default: pump(32); break;
    }
  }
  input = nullptr;
  for (auto& v : made)
    if (auto* w = dynamic_cast<mswin::window*>(v.ptr()); w && w->hwnd()) pal::destroy_window(w->hwnd());
  pump(1000);
  made.clear();
  if (mswin::nested_loop_guard::depth() != 0) std::abort();
  // Popups go with their owners.
  if (!pal::top_level_windows().empty()) std::abort();
  return 0;
}
