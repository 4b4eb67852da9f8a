// show_html FILE [--shot PNG] [--size WxH]: shows a document in a host window, the way a host
// attaches the engine: a child window of the engine's class fills the host's client area and its
// WM_CREATE makes the view, which loads FILE (relative URLs resolve against the file). Runs until
// the window is closed. With --shot the window is shown, painted once, its picture (the host's
// frame with the child composed on it) written as PNG, and the program ends; headless (no
// display, or LX_HEADLESS=1) the windows live in memory. --size is the client size (800x600).
// Exit codes: 0 done, 1 the document or the picture failed, 2 a wrong command line.
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "mswin/application.h"
#include "mswin/window.h"
#include "pal/window/event_loop.h"
#include "pal/window/message_queue.h"
#include "pal/window/messages.h"
#include "pal/window/paint.h"
#include "pal/window/window.h"
#include "pal/window/window_constants.h"
#include "pal/window/window_geometry.h"
#include "tool/url.h"
#include "tool/utf8.h"
#include "tools/png_io.h"

namespace {

pal::window_handle engine_child = 0;

// The host's procedure: the engine's child fills the client area; closing the host ends the loop.
intptr_t host_procedure(pal::window_handle h, uint32_t code, uintptr_t wp, intptr_t lp) {
  if (code == pal::WM_SIZE && engine_child && pal::is_window(engine_child))
    pal::set_window_pos(engine_child, 0, 0, 0, pal::loword(uint64_t(lp)), pal::hiword(uint64_t(lp)),
                        pal::SWP_NOZORDER | pal::SWP_NOACTIVATE);
  if (code == pal::WM_DESTROY) pal::post_quit(0);
  return pal::default_window_procedure(h, code, wp, lp);
}

void pump_messages() {
  pal::message m;
  while (pal::peek_message(m, 0, 0, 0, pal::PM_REMOVE)) pal::dispatch_message(m);
}

// The host's composed picture once painting has settled: no update pending and the same pixels
// on two looks 50 ms apart, within five seconds.
bool settled_picture(pal::window_handle host, pal::window_handle child, pal::pixel_image& out) {
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  pal::pixel_image last;
  while (std::chrono::steady_clock::now() < end) {
    pump_messages();
    pal::wait_for_events(50);
    pump_messages();
    pal::window_rect pending;
    if (pal::get_update_rect(child, pending) && !pending.empty()) continue;
    pal::pixel_image now;
    if (!pal::compose_window(host, now)) return false;
    bool same = now.width == last.width && now.height == last.height && now.pixels == last.pixels;
    last = std::move(now);
    if (same && last.width > 0) {
      out = std::move(last);
      return true;
    }
  }
  return false;
}

bool parse_size(const char* text, int& w, int& h) {
  char tail = 0;
  return std::sscanf(text, "%dx%d%c", &w, &h, &tail) == 2 && w > 0 && h > 0 && w <= 32767 && h <= 32767;
}

int usage() {
  std::fprintf(stderr, "usage: show_html FILE [--shot PNG] [--size WxH]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  const char* file = nullptr;
  const char* shot = nullptr;
  int width = 800, height = 600;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--shot") == 0 && i + 1 < argc) {
      shot = argv[++i];
    } else if (std::strcmp(argv[i], "--size") == 0 && i + 1 < argc) {
      if (!parse_size(argv[++i], width, height)) return usage();
    } else if (argv[i][0] == '-' || file) {
      return usage();
    } else {
      file = argv[i];
    }
  }
  if (!file) return usage();
  char resolved[PATH_MAX];
  if (!realpath(file, resolved)) {
    std::fprintf(stderr, "show_html: no file %s\n", file);
    return 1;
  }
  tool::string url = tool::to_utf8(tool::url::path_to_url(tool::wstring(tool::chars(resolved)).view()).view());

  mswin::application* app = mswin::application::instance();
  if (!app || !mswin::register_child_class()) {
    std::fprintf(stderr, "show_html: no application\n");
    return 1;
  }
  pal::window_class cls;
  cls.name = u"show-html-host";
  cls.procedure = host_procedure;
  cls.cursor.theme_name = "default";
  pal::register_class(cls);
  pal::create_window_params p;
  p.class_name = cls.name;
  p.caption = tool::wstring(tool::chars(resolved)).c_str();
  p.style = pal::WS_OVERLAPPEDWINDOW | pal::WS_CLIPCHILDREN;
  p.x = 100, p.y = 100, p.width = width, p.height = height;
  pal::window_handle host = pal::create_window(p);
  pal::create_window_params c;
  c.class_name = mswin::child_class_name;
  c.style = pal::WS_CHILD | pal::WS_VISIBLE;
  c.parent = host;
  c.width = width, c.height = height;
  engine_child = host ? pal::create_window(c) : 0;
  mswin::window* view = engine_child ? mswin::window::from_handle(engine_child) : nullptr;
  int status = 0;
  if (!view) {
    std::fprintf(stderr, "show_html: no engine window\n");
    status = 1;
  } else if (!view->load_url(url.view())) {
    std::fprintf(stderr, "show_html: cannot load %s\n", url.c_str());
    status = 1;
  }
  if (status == 0) {
    pal::show_window(host, pal::SW_SHOW);
    if (shot) {
      pal::pixel_image image;
      std::string error;
      if (!settled_picture(host, engine_child, image)) {
        std::fprintf(stderr, "show_html: the window shows no settled picture\n");
        status = 1;
      } else if (!png_io::write(shot, {image.width, image.height, std::move(image.pixels)}, &error)) {
        std::fprintf(stderr, "show_html: cannot write %s: %s\n", shot, error.c_str());
        status = 1;
      }
    } else {
      pal::message m;
      while (pal::get_message(m)) pal::dispatch_message(m);
    }
  }
  if (host && pal::is_window(host)) pal::destroy_window(host);
  engine_child = 0;
  pump_messages();
  app->shutdown();
  return status;
}
