// The tray icon on a real X server with a system tray (trayer, started by the test; skipped when it
// is not installed): the icon an engine window sets is embedded, its location is a rectangle on the
// screen, a left click there reaches the window's tray notice with button 1 at the pointer, a right
// click with button 2, and once removed the icon has no location.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "gool/bitmap.h"
#include "html/view/window_params.h"
#include "mswin/window.h"
#include "pal/window/message_queue.h"
#include "pal/window/messages.h"
#include "pal/window/monitors.h"
#include "pal/window/window.h"
#include "pal/window/window_constants.h"
#include "tests/pal/display/display_pump.h"

extern char** environ;

namespace {

using display_test::pump_until;
using point = gool::geom::point_t<int>;
using rect = gool::geom::rect_t<int>;

intptr_t dispatching_procedure(pal::window_handle h, uint32_t code, uintptr_t wp, intptr_t lp) {
  bool handled = false;
  intptr_t result = code == pal::WM_CREATE ? 0 : mswin::handle_window_message(h, code, wp, lp, &handled);
  return handled ? result : pal::default_window_procedure(h, code, wp, lp);
}

// An engine window that records its tray notices.
class tray_window : public mswin::window {
 public:
  explicit tray_window(const html::window_params& p) : mswin::window(p) {}
  struct notice {
    point pt;
    int button = 0, argument = 0;
  };
  std::vector<notice> notices;
  bool on_tray_icon(point pt, int button, int argument) override {
    notices.push_back({pt, button, argument});
    return true;
  }
};

// The full path of a program on PATH; empty when there is none.
std::string find_on_path(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string rest = path ? path : "";
  size_t from = 0;
  while (from <= rest.size()) {
    size_t to = rest.find(':', from);
    if (to == std::string::npos) to = rest.size();
    std::string candidate = rest.substr(from, to - from) + "/" + name;
    if (to > from && access(candidate.c_str(), X_OK) == 0) return candidate;
    from = to + 1;
  }
  return {};
}

// The system tray, started for the test and ended by its process id.
class system_tray {
 public:
  explicit system_tray(const std::string& program) {
    std::vector<std::string> args = {program, "--edge", "top", "--align", "right", "--widthtype", "pixel",
                                     "--width", "120", "--heighttype", "pixel", "--height", "32",
                                     "--SetDockType", "true", "--expand", "false"};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) pid = 0;
  }
  ~system_tray() {
    if (!pid) return;
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
  }
  bool started() const { return pid != 0; }
  // The tray of the default screen has an owner (its manager selection).
  static bool running() {
    Display* d = display_test::xdisplay();
    return XGetSelectionOwner(d, XInternAtom(d, "_NET_SYSTEM_TRAY_S0", False)) != None;
  }
  pid_t pid = 0;
};

// A 16 x 16 opaque picture.
tool::handle<gool::bitmap> picture() {
  tool::handle<gool::bitmap> b(new gool::bitmap({16, 16}, true));
  for (size_t i = 0; i < 256; ++i) b->pixels()[i] = 0xFF2060C0u;
  return b;
}

void click(point at, unsigned button) {
  display_test::fake_motion(at.x, at.y);
  display_test::fake_button(button, true);
  display_test::fake_button(button, false);
}

TEST(window_tray_on_display, AClickOnTheEmbeddedIconReachesTheWindow) {
  ASSERT_STREQ(pal::window_driver_name(), "gtk");
  std::string program = find_on_path("trayer");
  if (program.empty()) GTEST_SKIP() << "no system tray (trayer) on PATH";
  system_tray tray(program);
  ASSERT_TRUE(tray.started());
  ASSERT_TRUE(pump_until([] { return system_tray::running(); })) << "the tray did not take its selection";

  pal::window_class cls;
  cls.name = u"window-tray-display-test";
  cls.procedure = dispatching_procedure;
  pal::register_class(cls);
  ASSERT_TRUE(mswin::register_child_class());
  pal::create_window_params c;
  c.class_name = cls.name;
  c.style = pal::WS_OVERLAPPEDWINDOW;
  c.x = 100, c.y = 200, c.width = 300, c.height = 200;
  pal::window_handle h = pal::create_window(c);
  ASSERT_NE(h, 0u);
  html::window_params p(html::WINDOW_TYPE_FRAME);
  tool::handle<tray_window> w(new tray_window(p));
  w->on_attach(h);

  rect where;
  EXPECT_FALSE(w->tray_icon_location(where));
  ASSERT_TRUE(w->set_tray_icon(picture(), u"engine tray icon"));
  ASSERT_TRUE(pump_until([&] { return w->tray_icon_location(where); })) << "the icon was not embedded";
  EXPECT_GE(where.width(), 1);
  EXPECT_GE(where.height(), 1);
  // Give the tray a moment to map the embedded icon where it said.
  pump_until([] { return false; }, 300);
  ASSERT_TRUE(w->tray_icon_location(where));
  point centre{(where.left + where.right) / 2, (where.top + where.bottom) / 2};

  click(centre, 1);
  ASSERT_TRUE(pump_until([&] { return !w->notices.empty(); })) << "no tray notice for the left button";
  EXPECT_EQ(w->notices[0].button, 1);
  EXPECT_EQ(w->notices[0].argument, 255);
  EXPECT_EQ(w->notices[0].pt, centre);

  click(centre, 3);
  ASSERT_TRUE(pump_until([&] { return w->notices.size() >= 2; })) << "no tray notice for the right button";
  EXPECT_EQ(w->notices[1].button, 2);
  EXPECT_EQ(w->notices[1].pt, centre);

  // A second set modifies the icon in place; removing it takes it out of the tray.
  EXPECT_TRUE(w->set_tray_icon(nullptr, u"changed"));
  EXPECT_TRUE(w->tray_icon_location(where));
  EXPECT_TRUE(w->remove_tray_icon());
  EXPECT_FALSE(w->tray_icon_location(where));

  w->detach();
  w->on_detach();
  pal::destroy_window(h);
}

}  // namespace
