// show_html FILE [--shot PNG] [--size WxH]: shows a document in the engine's main frame, which
// loads FILE (relative URLs resolve against the file). Runs the message loop until the frame is
// closed. With --shot the frame is shown, painted once, its client area's picture written as PNG,
// and the program ends; headless (no display, or LX_HEADLESS=1) the window lives in memory.
// --size is the client size (800x600).
// Exit codes: 0 done, 1 the document or the picture failed, 2 a wrong command line.
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "html/view/window_params.h"
#include "mswin/application.h"
#include "mswin/message_loop.h"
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

void pump_messages() {
  pal::message m;
  while (pal::peek_message(m, 0, 0, 0, pal::PM_REMOVE)) pal::dispatch_message(m);
}

// The frame's composed picture once painting has settled: no update pending and the same pixels
// on two looks 50 ms apart, within five seconds.
bool settled_picture(pal::window_handle frame, pal::pixel_image& out) {
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  pal::pixel_image last;
  while (std::chrono::steady_clock::now() < end) {
    pump_messages();
    pal::wait_for_events(50);
    pump_messages();
    pal::window_rect pending;
    if (pal::get_update_rect(frame, pending) && !pending.empty()) continue;
    pal::pixel_image now;
    if (!pal::compose_window(frame, now)) return false;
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
  if (!app) {
    std::fprintf(stderr, "show_html: no application\n");
    return 1;
  }
  html::window_params p(html::window_frame);
  p.caption = tool::wstring(tool::chars(resolved));
  p.url = url;
  p.main_window = 1;
  p.client = 1;
  p.x = 100, p.y = 100, p.width = width, p.height = height;
  tool::handle<html::view> made;
  app->create_frame(made, p);
  auto* view = dynamic_cast<mswin::window*>(made.ptr());
  pal::window_handle frame = view ? view->hwnd() : 0;
  int status = 0;
  if (!frame) {
    std::fprintf(stderr, "show_html: no engine window\n");
    status = 1;
  } else if (!view->current_document()) {
    std::fprintf(stderr, "show_html: cannot load %s\n", url.c_str());
    status = 1;
  }
  if (status == 0) {
    pal::show_window(frame, pal::SW_SHOW);
    if (shot) {
      pal::pixel_image image;
      std::string error;
      if (!settled_picture(frame, image)) {
        std::fprintf(stderr, "show_html: the window shows no settled picture\n");
        status = 1;
      } else if (!png_io::write(shot, {image.width, image.height, std::move(image.pixels)}, &error)) {
        std::fprintf(stderr, "show_html: cannot write %s: %s\n", shot, error.c_str());
        status = 1;
      }
    } else {
      // Closing the main frame posts the quit message.
      status = mswin::run_message_loop();
    }
  }
  if (frame && pal::is_window(frame)) pal::destroy_window(frame);
  pump_messages();
  made = nullptr;
  app->shutdown();
  return status;
}
