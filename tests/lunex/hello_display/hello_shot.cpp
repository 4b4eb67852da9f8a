// hello_shot CAPTION PNG PROGRAM [ARG...]: starts PROGRAM, waits for its window captioned CAPTION
// to show a settled picture (painted, not one colour, and the same pixels on two looks 100 ms
// apart), writes that picture to PNG, then closes the window as a window manager would and waits
// for the program to end.
// Exit status 0 when the picture was written and the program ended with 0, else 1 (2 for a wrong
// command line).
#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/lunex/hello_display/hello_window.h"

// Xlib's macros (None, Bool, Status) come after every other header.
#include <X11/Xlib.h>

namespace {

// A window not yet painted is one colour.
bool blank(const png_io::picture& p) {
  for (uint32_t px : p.pixels)
    if (px != p.pixels[0]) return false;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: hello_shot CAPTION PNG PROGRAM [ARG...]\n");
    return 2;
  }
  const std::string caption = argv[1], png = argv[2];
  Display* d = XOpenDisplay(nullptr);
  if (!d) {
    std::fprintf(stderr, "hello_shot: no X display\n");
    return 1;
  }
  hello_window::child app;
  if (!hello_window::spawn(std::vector<std::string>(argv + 3, argv + argc), false, app)) {
    std::fprintf(stderr, "hello_shot: cannot start %s\n", argv[3]);
    return 1;
  }
  unsigned long w = 0;
  png_io::picture last, now;
  bool settled = false;
  int status = 0;
  for (double end = hello_window::now_ms() + 20000; !settled && hello_window::now_ms() < end;) {
    if (hello_window::wait_exit(app, 0, status)) break;  // ended before showing anything
    if (!w) w = hello_window::find_window(d, caption);
    if (w && hello_window::capture(d, w, now)) {
      settled = !blank(now) && hello_window::same_picture(now, last, 0);
      last = std::move(now);
    }
    hello_window::sleep_ms(100);
  }
  bool written = false;
  std::string error = "no window captioned \"" + caption + "\" settled";
  if (settled) written = png_io::write(png, last, &error);
  if (w) hello_window::request_close(d, w);
  bool ended = app.pid < 0 || hello_window::wait_exit(app, 10000, status);
  if (!ended) hello_window::kill_child(app);
  XCloseDisplay(d);
  if (!written) {
    std::fprintf(stderr, "hello_shot: %s\n", error.c_str());
    return 1;
  }
  if (!ended || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "hello_shot: %s did not end with status 0 after the close request\n", argv[3]);
    return 1;
  }
  return 0;
}
