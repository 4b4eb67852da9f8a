// The packaged sample as a new user sees it, on a real X server (run through scripts/with-display):
// `lunex-hello` started with no arguments shows its window, a click on the button reports itself on
// standard output and recolours the button, and the window manager's close request ends the
// program with status 0. Pictures are compared with tests/lunex/hello_display/*.png (2 per
// channel); a failing comparison writes NAME.actual.png and NAME.diff.png into the working folder.
#include "tests/lunex/hello_display/hello_window.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <memory>
#include <set>
#include <string>

#include "tests/gool/picture_compare.h"

// Xlib's macros (None, Bool, Status) come after every other header.
#include <X11/Xlib.h>

namespace {

using hello_window::now_ms;

const std::string pictures = LX_SOURCE_DIR "/tests/lunex/hello_display/";
constexpr unsigned button_blue = 0x3b82c4, button_red = 0xc4573b;  // the sample's style sheet

// Ends the program when a step fails before it exits, and shows what it wrote on standard error.
struct running {
  hello_window::child app;
  ~running() {
    hello_window::kill_child(app);
    if (!app.errors.empty()) std::fprintf(stderr, "---- lunex-hello's standard error:\n%s----\n", app.errors.c_str());
  }
};

// The window's picture polled until it matches the reference (true), or the last picture after
// `ms` milliseconds (false).
bool picture_becomes(Display* d, unsigned long w, const png_io::picture& reference, png_io::picture& shot,
                     int ms = 10000) {
  const double end = now_ms() + ms;
  do {
    if (hello_window::capture(d, w, shot) && hello_window::same_picture(shot, reference)) return true;
    hello_window::sleep_ms(20);
  } while (now_ms() < end);
  return false;
}

// The widths of the icons the window offers the window manager (_NET_WM_ICON: width, height and
// the pixels, for each image in turn).
std::set<long> icon_widths(Display* d, unsigned long w) {
  std::set<long> widths;
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(d, w, XInternAtom(d, "_NET_WM_ICON", False), 0, 1 << 20, False, AnyPropertyType, &type,
                         &format, &count, &after, &data) == Success &&
      data && format == 32) {
    const long* v = reinterpret_cast<const long*>(data);  // 32-bit items come as longs
    for (unsigned long i = 0; i + 2 <= count && v[i] > 0 && v[i + 1] > 0;) {
      widths.insert(v[i]);
      i += 2 + static_cast<unsigned long>(v[i] * v[i + 1]);
    }
  }
  if (data) XFree(data);
  return widths;
}

png_io::picture reference(const std::string& name) {
  png_io::picture p;
  png_io::read(pictures + name + ".png", p);
  return p;
}

TEST(hello_window, shows_counts_a_click_and_closes) {
  std::unique_ptr<Display, int (*)(Display*)> display(XOpenDisplay(nullptr), XCloseDisplay);
  Display* d = display.get();
  ASSERT_NE(d, nullptr) << "no X display (run through scripts/with-display)";
  running run;
  ASSERT_TRUE(hello_window::spawn({LUNEX_HELLO}, true, run.app)) << LUNEX_HELLO;

  unsigned long w = 0;
  for (double end = now_ms() + 10000; !w && now_ms() < end; hello_window::sleep_ms(20))
    w = hello_window::find_window(d, "Hello from lunex");
  ASSERT_NE(w, 0u) << "no viewable window captioned \"Hello from lunex\"";
  // The frame shows the icon group of its executable's resources: the 48-pixel image of the
  // packaged icon file.
  EXPECT_EQ(icon_widths(d, w), (std::set<long>{48}));

  png_io::picture shot;
  if (!picture_becomes(d, w, reference("hello_start"), shot))
    FAIL() << gool_test::picture_matches_file(shot, pictures + "hello_start.png", "hello_start").message();

  // The button is found by its colour, so that a button drawn elsewhere fails here, not as a miss.
  int left, top, right, bottom;
  ASSERT_TRUE(hello_window::find_colour(shot, button_blue, left, top, right, bottom));
  hello_window::click(d, w, (left + right) / 2, (top + bottom) / 2);

  for (double end = now_ms() + 10000; run.app.output.find('\n') == std::string::npos && now_ms() < end;)
    if (!hello_window::read_output(run.app, 20)) break;
  EXPECT_EQ(run.app.output, "clicked 1\n") << "standard error so far:\n" << run.app.errors;

  if (!picture_becomes(d, w, reference("hello_clicked"), shot))
    ADD_FAILURE() << gool_test::picture_matches_file(shot, pictures + "hello_clicked.png", "hello_clicked").message();
  EXPECT_TRUE(hello_window::find_colour(shot, button_red, left, top, right, bottom));

  hello_window::request_close(d, w);
  int status = 0;
  ASSERT_TRUE(hello_window::wait_exit(run.app, 10000, status)) << "still running 10 s after the close request";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "wait status " << status;
  EXPECT_EQ(run.app.output, "clicked 1\n");
  for (const char* report : {"Sanitizer", "runtime error:"})
    EXPECT_EQ(run.app.errors.find(report), std::string::npos) << "a sanitizer report on standard error";
}

}  // namespace
