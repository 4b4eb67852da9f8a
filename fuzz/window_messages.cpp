// Fuzz target: the window layer's headless driver driven by a byte stream: windows made and
// destroyed, pointer and key events, timers, posts, sends, nested retrieval, capture, focus, show
// commands and painting, with procedures that destroy windows and run loops of their own. No
// procedure may ever be called for a window that is not alive.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "pal/window/focus.h"
#include "pal/window/input.h"
#include "pal/window/message_queue.h"
#include "pal/window/messages.h"
#include "pal/window/paint.h"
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
  int coordinate() { return int(int16_t(uint16_t(byte()) | uint16_t(byte()) << 8)); }
};

reader* input = nullptr;
std::vector<pal::window_handle> windows;  // every handle made, dead ones too
int depth = 0;

pal::window_handle pick() {
  if (windows.empty() || !input) return 0;
  return windows[size_t(input->small(int(windows.size())))];
}

void pump(int limit);

intptr_t procedure(pal::window_handle w, uint32_t code, uintptr_t wp, intptr_t lp) {
  if (!pal::is_window(w)) __builtin_trap();  // a message reached a dead window
  // Some messages make the procedure act, as the stream says.
  if (input && input->more() && (code == pal::WM_USER || code == pal::WM_LBUTTONDOWN || code == pal::WM_TIMER ||
                                 code == pal::WM_KEYDOWN || code == pal::WM_SETFOCUS)) {
    switch (input->small(4)) {
      case 0: pal::destroy_window(w); break;
      case 1: pal::destroy_window(pick()); break;
      case 2:
        if (depth < 4) {
          ++depth;
          pump(8);
          --depth;
        }
        break;
      default: break;
    }
  }
  if (code == pal::WM_PAINT) {
    pal::paint_info p;
    if (pal::begin_paint(w, p)) {
      cairo_set_source_rgba(p.context, 0.2, 0.4, 0.6, 0.8);
      cairo_paint(p.context);
      pal::end_paint(w, p);
    }
    return 0;
  }
  return pal::default_window_procedure(w, code, wp, lp);
}

void timer_procedure(pal::window_handle w, uint32_t, uintptr_t, uint32_t) {
  if (w != 0 && !pal::is_window(w)) __builtin_trap();
}

void pump(int limit) {
  pal::message m;
  for (int i = 0; i < limit && pal::peek_message(m, 0, 0, 0, pal::PM_REMOVE); ++i) {
    if (m.code == pal::WM_QUIT) continue;
    pal::dispatch_message(m);
  }
}

void step(reader& r) {
  switch (r.small(12)) {
    case 0: {
      pal::create_window_params p;
      p.class_name = r.small(2) ? u"fuzz-window" : u"fuzz-window-dbl";
      p.x = r.coordinate(), p.y = r.coordinate();
      p.width = r.byte() + 1, p.height = r.byte() + 1;
      p.style = r.small(2) ? pal::WS_CHILD : pal::WS_OVERLAPPEDWINDOW;
      if (r.small(2)) p.style |= pal::WS_VISIBLE;
      p.parent = r.small(2) ? pick() : 0;
      if (pal::window_handle h = pal::create_window(p)) windows.push_back(h);
      break;
    }
    case 1: pal::destroy_window(pick()); break;
    case 2: {
      pal::pointer_event e;
      e.kind = pal::pointer_event::kind_t(r.small(4));
      e.window = pick();
      e.x = r.coordinate(), e.y = r.coordinate();
      e.button = r.small(10);
      e.wheel_x = (r.byte() - 128) / 37.0, e.wheel_y = (r.byte() - 128) / 29.0;
      e.modifiers = r.byte();
      e.time = uint32_t(r.byte()) * 50;
      pal::translate_pointer(e);
      break;
    }
    case 3: {
      static const uint32_t keyvals[] = {0x61, 0x31, 0xff1b, 0xff0d, 0xffe9, 0xffe3, 0xffbe, 0xffc7,
                                         0xffb4, 0xff96, 0xff53, 0xffe1, 0xff8d, 0xe9, 0x2d, 0};
      pal::key_event k;
      k.press = r.small(3) != 0;
      k.window = r.small(2) ? pick() : 0;
      k.keyval = keyvals[r.small(16)];
      k.base_keyval = r.small(2) ? k.keyval : keyvals[r.small(16)];
      k.keycode = uint16_t(r.byte());
      k.modifiers = r.byte();
      static const char* texts[] = {"", "a", "\xC3\xA9", "\xF0\x9F\x98\x80", "\xFF\xFE"};
      k.text = texts[r.small(5)];
      pal::translate_key(k);
      break;
    }
    case 4:
      if (r.small(3))
        pal::set_timer(pick(), r.small(4), uint32_t(r.byte()) % 20, r.small(2) ? timer_procedure : nullptr);
      else
        pal::kill_timer(pick(), r.small(4));
      break;
    case 5: pal::post_message(r.small(4) ? pick() : 0, pal::WM_USER + uint32_t(r.small(2)), r.byte(), r.byte()); break;
    case 6: pal::send_message(pick(), r.small(2) ? pal::WM_USER : pal::WM_CLOSE, r.byte(), r.byte()); break;
    case 7: {
      // A get that is sure to return: a thread message is waiting.
      pal::post_message(0, pal::WM_APP, 0, 0);
      pal::message m;
      pal::get_message(m);
      pal::dispatch_message(m);
      pump(r.byte() % 16);
      break;
    }
    case 8: r.small(2) ? (void)pal::set_capture(pick()) : (void)pal::release_capture(); break;
    case 9:
      if (r.small(2))
        pal::set_focus(pick());
      else
        pal::set_active_window(pick(), r.small(3));
      break;
    case 10:
      if (r.small(2))
        pal::show_window(pick(), r.small(11));
      else
        pal::set_window_pos(pick(), int64_t(r.small(5)) - 2, r.coordinate(), r.coordinate(), r.coordinate(),
                            r.coordinate(), uint32_t(r.byte()));
      break;
    case 11: {
      pal::window_handle w = pick();
      pal::window_rect rect{r.coordinate(), r.coordinate(), r.coordinate(), r.coordinate()};
      pal::invalidate_rect(w, r.small(2) ? &rect : nullptr);
      if (r.small(2)) pal::update_window(w);
      if (r.small(2)) pal::enable_window(w, r.small(2));
      break;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = [] {
    setenv("LX_HEADLESS", "1", 1);  // the headless driver, whatever the environment
    for (const char16_t* name : {u"fuzz-window", u"fuzz-window-dbl"}) {
      pal::window_class cls;
      cls.name = name;
      cls.style = name[11] ? pal::CS_DBLCLKS : 0;
      cls.procedure = procedure;
      pal::register_class(cls);
    }
    return true;
  }();
  (void)ready;
  reader r{data, size};
  input = &r;
  for (int steps = 0; r.more() && steps < 256; ++steps) step(r);
  pump(64);
  input = nullptr;
  pal::release_capture();
  for (pal::window_handle w : windows) pal::destroy_window(w);
  windows.clear();
  pump(1 << 20);  // thread messages and timers of the thread are all that can be left
  pal::reset_input_state();
  return 0;
}
