// message_log [--ms N] [--headless]: opens a window and prints every message its procedure hears,
// one line each: time, message name (or number), wParam and lParam in hex. Ends when the window is
// closed, or after N milliseconds. With a display the window is a real one (try clicking and
// typing); --headless (or no display) keeps it in memory.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "pal/window/focus.h"
#include "pal/window/message_queue.h"
#include "pal/window/messages.h"
#include "pal/window/monitors.h"
#include "pal/window/window.h"
#include "pal/window/window_constants.h"
#include "pal/window/window_geometry.h"

namespace {

const char* name_of(uint32_t code) {
  struct entry {
    uint32_t code;
    const char* name;
  };
  static const entry names[] = {
      {pal::WM_CREATE, "WM_CREATE"},         {pal::WM_DESTROY, "WM_DESTROY"},
      {pal::WM_MOVE, "WM_MOVE"},             {pal::WM_SIZE, "WM_SIZE"},
      {pal::WM_ACTIVATE, "WM_ACTIVATE"},     {pal::WM_SETFOCUS, "WM_SETFOCUS"},
      {pal::WM_KILLFOCUS, "WM_KILLFOCUS"},   {pal::WM_ENABLE, "WM_ENABLE"},
      {pal::WM_PAINT, "WM_PAINT"},           {pal::WM_CLOSE, "WM_CLOSE"},
      {pal::WM_SHOWWINDOW, "WM_SHOWWINDOW"}, {pal::WM_SETTINGCHANGE, "WM_SETTINGCHANGE"},
      {pal::WM_ACTIVATEAPP, "WM_ACTIVATEAPP"}, {pal::WM_SETCURSOR, "WM_SETCURSOR"},
      {pal::WM_WINDOWPOSCHANGED, "WM_WINDOWPOSCHANGED"}, {pal::WM_STYLECHANGED, "WM_STYLECHANGED"},
      {pal::WM_DISPLAYCHANGE, "WM_DISPLAYCHANGE"}, {pal::WM_NCHITTEST, "WM_NCHITTEST"},
      {pal::WM_KEYDOWN, "WM_KEYDOWN"},       {pal::WM_KEYUP, "WM_KEYUP"},
      {pal::WM_CHAR, "WM_CHAR"},             {pal::WM_SYSKEYDOWN, "WM_SYSKEYDOWN"},
      {pal::WM_SYSKEYUP, "WM_SYSKEYUP"},     {pal::WM_TIMER, "WM_TIMER"},
      {pal::WM_MOUSEMOVE, "WM_MOUSEMOVE"},   {pal::WM_LBUTTONDOWN, "WM_LBUTTONDOWN"},
      {pal::WM_LBUTTONUP, "WM_LBUTTONUP"},   {pal::WM_LBUTTONDBLCLK, "WM_LBUTTONDBLCLK"},
      {pal::WM_RBUTTONDOWN, "WM_RBUTTONDOWN"}, {pal::WM_RBUTTONUP, "WM_RBUTTONUP"},
      {pal::WM_RBUTTONDBLCLK, "WM_RBUTTONDBLCLK"}, {pal::WM_MBUTTONDOWN, "WM_MBUTTONDOWN"},
      {pal::WM_MBUTTONUP, "WM_MBUTTONUP"},   {pal::WM_MBUTTONDBLCLK, "WM_MBUTTONDBLCLK"},
      {pal::WM_MOUSEWHEEL, "WM_MOUSEWHEEL"}, {pal::WM_XBUTTONDOWN, "WM_XBUTTONDOWN"},
      {pal::WM_XBUTTONUP, "WM_XBUTTONUP"},   {pal::WM_XBUTTONDBLCLK, "WM_XBUTTONDBLCLK"},
      {pal::WM_MOUSEHWHEEL, "WM_MOUSEHWHEEL"}, {pal::WM_CAPTURECHANGED, "WM_CAPTURECHANGED"},
      {pal::WM_DPICHANGED, "WM_DPICHANGED"}, {pal::WM_THEMECHANGED, "WM_THEMECHANGED"},
  };
  for (const entry& e : names)
    if (e.code == code) return e.name;
  return nullptr;
}

intptr_t logging_procedure(pal::window_handle w, uint32_t code, uintptr_t wp, intptr_t lp) {
  const char* name = name_of(code);
  if (name)
    std::printf("%8u %-20s %016llx %016llx\n", pal::message_clock(), name, (unsigned long long)wp,
                (unsigned long long)lp);
  else
    std::printf("%8u 0x%04x               %016llx %016llx\n", pal::message_clock(), code, (unsigned long long)wp,
                (unsigned long long)lp);
  std::fflush(stdout);
  if (code == pal::WM_DESTROY) pal::post_quit(0);
  return pal::default_window_procedure(w, code, wp, lp);
}

void end_of_time(pal::window_handle w, uint32_t, uintptr_t, uint32_t) { pal::destroy_window(w); }

}  // namespace

int main(int argc, char** argv) {
  long ms = -1;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--ms") == 0 && i + 1 < argc) {
      ms = std::strtol(argv[++i], nullptr, 10);
    } else if (std::strcmp(argv[i], "--headless") == 0) {
      setenv("LX_HEADLESS", "1", 1);
    } else {
      std::fprintf(stderr, "usage: message_log [--ms N] [--headless]\n");
      return 2;
    }
  }
  pal::window_class cls;
  cls.name = u"message-log";
  cls.style = pal::CS_DBLCLKS;
  cls.procedure = logging_procedure;
  cls.cursor.theme_name = "default";
  pal::register_class(cls);
  pal::create_window_params p;
  p.class_name = cls.name;
  p.caption = u"message_log";
  p.style = pal::WS_OVERLAPPEDWINDOW | pal::WS_VISIBLE;
  p.x = 100, p.y = 100, p.width = 480, p.height = 320;
  std::printf("driver %s\n", pal::window_driver_name());
  pal::window_handle w = pal::create_window(p);
  if (!w) {
    std::fprintf(stderr, "message_log: no window\n");
    return 1;
  }
  if (ms >= 0) pal::set_timer(w, 1, uint32_t(ms), end_of_time);
  pal::message m;
  while (pal::get_message(m)) pal::dispatch_message(m);
  return int(m.wparam);
}
