// A packaged application driven from outside, as a user's desktop sees it: the program started as a
// child process (its standard output on a pipe), its top-level window found on the X server by
// caption, the window's picture read back, pointer moves, clicks and keys through the X test
// extension, the window's state as the window manager keeps it, and the window manager's close
// request. Used by the sample's and the client's display tests, the screenshot program and the
// start-up benchmark.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "tools/png_io.h"

typedef struct _XDisplay Display;

namespace hello_window {

// A started program. `output` and `errors` gather what it wrote on standard output and standard
// error so far.
struct child {
  pid_t pid = -1;
  int out_fd = -1, err_fd = -1;  // read ends of its output pipes; -1 when not captured or closed
  std::string output, errors;
};

// Starts `argv[0]` with the rest as its arguments. With `capture` its two output streams come to
// pipes, else they go to /dev/null. False when it cannot be started.
bool spawn(const std::vector<std::string>& argv, bool capture, child& out);
// Reads what the child has written since the last call, waiting at most `ms` milliseconds for
// something. False once both streams are at their end.
bool read_output(child& c, int ms);
// Waits at most `ms` milliseconds for the child to end; true with its wait status in `status`.
bool wait_exit(child& c, int ms, int& status);
// Ends a child that is still running (SIGKILL) and reaps it.
void kill_child(child& c);

// The viewable top-level client window whose caption (_NET_WM_NAME, else WM_NAME) is `caption`;
// 0 when there is none now.
unsigned long find_window(Display* d, const std::string& caption);
// The window's picture as the X server shows it (opaque pixels); false when the window is not
// viewable or cannot be read.
bool capture(Display* d, unsigned long window, png_io::picture& out);
// The screen's picture where the window is, with whatever lies on top of it (its popup windows):
// what the user sees there. False when the window is not viewable.
bool capture_screen(Display* d, unsigned long window, png_io::picture& out);
// True when both pictures have the same size and no channel differs by more than `tolerance`.
bool same_picture(const png_io::picture& a, const png_io::picture& b, int tolerance = 2);
// The bounding box of the pixels of colour `rgb` (0xRRGGBB); false when there are none.
bool find_colour(const png_io::picture& p, unsigned rgb, int& left, int& top, int& right, int& bottom);
// A left click at (x, y) of the window, through the X test extension.
void click(Display* d, unsigned long window, int x, int y);
// The pointer moved to (x, y) of the window.
void move_pointer(Display* d, unsigned long window, int x, int y);
// A key pressed and released (an X keysym, such as XK_F5), with the keys of `held` (keysyms such
// as XK_Control_L) down around it.
void key(Display* d, unsigned long keysym, const std::vector<unsigned long>& held = {});

// What the window manager and the X server say of a top-level client window.
struct window_state {
  bool exists = false;     // the window is still there
  bool viewable = false;   // mapped, with its ancestors
  bool iconic = false;     // WM_STATE says minimised
  bool maximized = false;  // _NET_WM_STATE holds both maximised states
  int x = 0, y = 0, width = 0, height = 0;  // its place on the screen
};
window_state state_of(Display* d, unsigned long window);
// Polls the window's state until `ready` holds for it (true), or `ms` milliseconds passed.
template <typename Ready>
bool state_becomes(Display* d, unsigned long window, Ready ready, int ms, window_state& last);
// Asks the window manager to show and focus the window (_NET_ACTIVE_WINDOW), as a task bar does to
// bring a minimised window back.
void activate(Display* d, unsigned long window);
// The close request a window manager sends: WM_PROTOCOLS with WM_DELETE_WINDOW.
void request_close(Display* d, unsigned long window);

// Milliseconds of the monotonic clock.
double now_ms();
void sleep_ms(int ms);

template <typename Ready>
bool state_becomes(Display* d, unsigned long window, Ready ready, int ms, window_state& last) {
  const double end = now_ms() + ms;
  for (;;) {
    last = state_of(d, window);
    if (ready(last)) return true;
    if (now_ms() > end) return false;
    sleep_ms(20);
  }
}

}  // namespace hello_window
