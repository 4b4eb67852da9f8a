// Driving a packaged application from outside: child processes, and its window on the X server.
#include "tests/lunex/hello_display/hello_window.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <thread>

// Xlib's macros (None, Bool, Status) come after every other header.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

extern char** environ;

namespace hello_window {

double now_ms() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void sleep_ms(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

bool spawn(const std::vector<std::string>& argv, bool capture, child& out) {
  out = child{};
  int out_pipe[2] = {-1, -1}, err_pipe[2] = {-1, -1};
  if (capture && (pipe2(out_pipe, O_CLOEXEC) != 0 || pipe2(err_pipe, O_CLOEXEC) != 0)) {
    for (int fd : {out_pipe[0], out_pipe[1], err_pipe[0], err_pipe[1]})
      if (fd >= 0) close(fd);
    return false;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (capture) {
    posix_spawn_file_actions_adddup2(&actions, out_pipe[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err_pipe[1], 2);
  } else {
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  }
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = -1;
  int failed = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (capture) {
    close(out_pipe[1]);
    close(err_pipe[1]);
    if (failed) {
      close(out_pipe[0]);
      close(err_pipe[0]);
    }
  }
  if (failed) return false;
  out.pid = pid;
  out.out_fd = capture ? out_pipe[0] : -1;
  out.err_fd = capture ? err_pipe[0] : -1;
  return true;
}

namespace {

// Reads what came on either pipe within `ms` milliseconds; a pipe at its end is closed. Answers
// the bytes read, 0 when nothing came, -1 when both pipes are closed.
int read_some(child& c, int ms) {
  pollfd p[2] = {{c.out_fd, POLLIN, 0}, {c.err_fd, POLLIN, 0}};
  if (c.out_fd < 0 && c.err_fd < 0) return -1;
  if (poll(p, 2, ms) <= 0) return 0;
  int total = 0;
  for (int i = 0; i < 2; ++i) {
    int& fd = i == 0 ? c.out_fd : c.err_fd;
    if (fd < 0 || !p[i].revents) continue;
    char buffer[4096];
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      close(fd);
      fd = -1;
      continue;
    }
    (i == 0 ? c.output : c.errors).append(buffer, size_t(n));
    total += int(n);
  }
  return total > 0 || c.out_fd >= 0 || c.err_fd >= 0 ? total : -1;
}

void close_pipes(child& c) {
  for (int* fd : {&c.out_fd, &c.err_fd})
    if (*fd >= 0) {
      close(*fd);
      *fd = -1;
    }
}

}  // namespace

bool read_output(child& c, int ms) { return read_some(c, ms) >= 0; }

bool wait_exit(child& c, int ms, int& status) {
  if (c.pid <= 0) return false;
  const double end = now_ms() + ms;
  for (;;) {
    pid_t r = waitpid(c.pid, &status, WNOHANG);
    if (r == c.pid) {
      c.pid = -1;
      while (read_some(c, 50) > 0) {
      }
      close_pipes(c);
      return true;
    }
    if (now_ms() > end) return false;
    if (c.out_fd >= 0 || c.err_fd >= 0) {
      read_some(c, 5);  // keeps the pipes from filling while waiting
    } else {
      sleep_ms(5);
    }
  }
}

void kill_child(child& c) {
  if (c.pid > 0) {
    kill(c.pid, SIGKILL);
    int status = 0;
    waitpid(c.pid, &status, 0);
    c.pid = -1;
  }
  close_pipes(c);
}

namespace {

std::string caption_of(Display* d, Window w) {
  Atom net_name = XInternAtom(d, "_NET_WM_NAME", False), utf8 = XInternAtom(d, "UTF8_STRING", False);
  Atom type = 0;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  std::string text;
  if (XGetWindowProperty(d, w, net_name, 0, 1024, False, utf8, &type, &format, &items, &after, &data) == Success &&
      data && type == utf8 && format == 8) {
    text.assign(reinterpret_cast<char*>(data), items);
  }
  if (data) XFree(data);
  if (!text.empty()) return text;
  char* name = nullptr;
  if (XFetchName(d, w, &name) && name) {
    text = name;
    XFree(name);
  }
  return text;
}

// Depth first below `w`: window managers put the client inside a frame of their own.
Window search(Display* d, Window w, const std::string& caption, int depth) {
  XWindowAttributes a;
  if (w != DefaultRootWindow(d) && XGetWindowAttributes(d, w, &a) && a.map_state == IsViewable &&
      a.c_class == InputOutput && caption_of(d, w) == caption)
    return w;
  if (depth > 3) return 0;
  Window root = 0, parent = 0, *kids = nullptr;
  unsigned count = 0;
  if (!XQueryTree(d, w, &root, &parent, &kids, &count)) return 0;
  Window found = 0;
  for (unsigned i = count; i-- > 0 && !found;) found = search(d, kids[i], caption, depth + 1);
  if (kids) XFree(kids);
  return found;
}

// Windows that go away between the tree walk and a query give errors that must not end the caller.
int ignore_errors(Display*, XErrorEvent*) { return 0; }

}  // namespace

unsigned long find_window(Display* d, const std::string& caption) {
  auto previous = XSetErrorHandler(ignore_errors);
  Window w = search(d, DefaultRootWindow(d), caption, 0);
  XSync(d, False);
  XSetErrorHandler(previous);
  return w;
}

namespace {

bool read_image(Display* d, unsigned long window, bool from_screen, png_io::picture& out) {
  auto previous = XSetErrorHandler(ignore_errors);
  XWindowAttributes a;
  XImage* image = nullptr;
  if (XGetWindowAttributes(d, window, &a) && a.map_state == IsViewable && a.width > 0 && a.height > 0) {
    if (from_screen) {
      int x = 0, y = 0;
      Window child_window = 0;
      XTranslateCoordinates(d, window, DefaultRootWindow(d), 0, 0, &x, &y, &child_window);
      image = XGetImage(d, DefaultRootWindow(d), x, y, unsigned(a.width), unsigned(a.height), AllPlanes, ZPixmap);
    } else {
      image = XGetImage(d, window, 0, 0, unsigned(a.width), unsigned(a.height), AllPlanes, ZPixmap);
    }
  }
  XSync(d, False);
  XSetErrorHandler(previous);
  if (!image) return false;
  out.width = image->width;
  out.height = image->height;
  out.pixels.resize(size_t(out.width) * size_t(out.height));
  if (image->bits_per_pixel == 32 && image->byte_order == LSBFirst && image->red_mask == 0xFF0000 &&
      image->green_mask == 0xFF00 && image->blue_mask == 0xFF) {
    // The usual 24-bit screen: rows copied as they are (the start-up benchmark looks every 2 ms).
    for (int y = 0; y < out.height; ++y) {
      const uint32_t* row = reinterpret_cast<const uint32_t*>(image->data + size_t(y) * size_t(image->bytes_per_line));
      uint32_t* to = out.pixels.data() + size_t(y) * size_t(out.width);
      for (int x = 0; x < out.width; ++x) to[x] = row[x] | 0xFF000000u;
    }
    XDestroyImage(image);
    return true;
  }
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x) {
      unsigned long p = XGetPixel(image, x, y);
      uint32_t r = uint32_t((p & image->red_mask) >> __builtin_ctzl(image->red_mask)) & 0xFF;
      uint32_t g = uint32_t((p & image->green_mask) >> __builtin_ctzl(image->green_mask)) & 0xFF;
      uint32_t b = uint32_t((p & image->blue_mask) >> __builtin_ctzl(image->blue_mask)) & 0xFF;
      out.pixels[size_t(y) * size_t(out.width) + size_t(x)] = 0xFF000000u | r << 16 | g << 8 | b;
    }
  XDestroyImage(image);
  return true;
}

}  // namespace

bool capture(Display* d, unsigned long window, png_io::picture& out) { return read_image(d, window, false, out); }

bool capture_screen(Display* d, unsigned long window, png_io::picture& out) {
  return read_image(d, window, true, out);
}

bool same_picture(const png_io::picture& a, const png_io::picture& b, int tolerance) {
  if (a.width != b.width || a.height != b.height || a.pixels.size() != b.pixels.size()) return false;
  for (size_t i = 0; i < a.pixels.size(); ++i)
    for (int shift = 0; shift < 32; shift += 8)
      if (std::abs(int((a.pixels[i] >> shift) & 0xFF) - int((b.pixels[i] >> shift) & 0xFF)) > tolerance) return false;
  return true;
}

bool find_colour(const png_io::picture& p, unsigned rgb, int& left, int& top, int& right, int& bottom) {
  left = top = INT32_MAX;
  right = bottom = -1;
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x)
      if ((p.pixels[size_t(y) * size_t(p.width) + size_t(x)] & 0xFFFFFF) == rgb) {
        left = std::min(left, x);
        top = std::min(top, y);
        right = std::max(right, x);
        bottom = std::max(bottom, y);
      }
  return right >= 0;
}

void click(Display* d, unsigned long window, int x, int y) {
  int sx = 0, sy = 0;
  Window child_window = 0;
  XTranslateCoordinates(d, window, DefaultRootWindow(d), x, y, &sx, &sy, &child_window);
  XTestFakeMotionEvent(d, -1, sx, sy, CurrentTime);
  XSync(d, False);
  sleep_ms(50);
  XTestFakeButtonEvent(d, 1, True, CurrentTime);
  XSync(d, False);
  sleep_ms(50);
  XTestFakeButtonEvent(d, 1, False, CurrentTime);
  XSync(d, False);
}

void move_pointer(Display* d, unsigned long window, int x, int y) {
  int sx = 0, sy = 0;
  Window child_window = 0;
  XTranslateCoordinates(d, window, DefaultRootWindow(d), x, y, &sx, &sy, &child_window);
  XTestFakeMotionEvent(d, -1, sx, sy, CurrentTime);
  XSync(d, False);
}

void key(Display* d, unsigned long keysym, const std::vector<unsigned long>& held) {
  for (unsigned long k : held) XTestFakeKeyEvent(d, XKeysymToKeycode(d, k), True, CurrentTime);
  XTestFakeKeyEvent(d, XKeysymToKeycode(d, keysym), True, CurrentTime);
  XSync(d, False);
  sleep_ms(30);
  XTestFakeKeyEvent(d, XKeysymToKeycode(d, keysym), False, CurrentTime);
  for (auto k = held.rbegin(); k != held.rend(); ++k) XTestFakeKeyEvent(d, XKeysymToKeycode(d, *k), False, CurrentTime);
  XSync(d, False);
}

namespace {

// The 32-bit items of a window property (atoms, cardinals); empty when it is not set.
std::vector<unsigned long> property_items(Display* d, Window w, const char* name) {
  std::vector<unsigned long> items;
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(d, w, XInternAtom(d, name, False), 0, 1024, False, AnyPropertyType, &type, &format, &count,
                         &after, &data) == Success &&
      data && format == 32) {
    const unsigned long* v = reinterpret_cast<const unsigned long*>(data);  // 32-bit items come as longs
    items.assign(v, v + count);
  }
  if (data) XFree(data);
  return items;
}

}  // namespace

window_state state_of(Display* d, unsigned long window) {
  window_state s;
  auto previous = XSetErrorHandler(ignore_errors);
  XWindowAttributes a;
  if (XGetWindowAttributes(d, window, &a)) {
    s.exists = true;
    s.viewable = a.map_state == IsViewable;
    s.width = a.width;
    s.height = a.height;
    Window child_window = 0;
    XTranslateCoordinates(d, window, DefaultRootWindow(d), 0, 0, &s.x, &s.y, &child_window);
    std::vector<unsigned long> wm_state = property_items(d, window, "WM_STATE");
    s.iconic = !wm_state.empty() && wm_state[0] == IconicState;
    std::vector<unsigned long> net = property_items(d, window, "_NET_WM_STATE");
    const unsigned long vertical = XInternAtom(d, "_NET_WM_STATE_MAXIMIZED_VERT", False),
                        horizontal = XInternAtom(d, "_NET_WM_STATE_MAXIMIZED_HORZ", False);
    s.maximized = std::find(net.begin(), net.end(), vertical) != net.end() &&
                  std::find(net.begin(), net.end(), horizontal) != net.end();
  }
  XSync(d, False);
  XSetErrorHandler(previous);
  return s;
}

void activate(Display* d, unsigned long window) {
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = window;
  e.xclient.message_type = XInternAtom(d, "_NET_ACTIVE_WINDOW", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = 2;  // from a pager or task bar
  e.xclient.data.l[1] = CurrentTime;
  XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
  XSync(d, False);
}

void request_close(Display* d, unsigned long window) {
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = window;
  e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = long(XInternAtom(d, "WM_DELETE_WINDOW", False));
  e.xclient.data.l[1] = CurrentTime;
  XSendEvent(d, window, False, NoEventMask, &e);
  XSync(d, False);
}

}  // namespace hello_window
