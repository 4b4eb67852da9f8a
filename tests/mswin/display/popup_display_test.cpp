// Popup windows of engine frames on a real X server under openbox (run through scripts/with-display),
// under both backends: XTest presses on another frame close the view's popups and still reach that
// frame; a press inside a popup reaches the element under it through the owner view while the owner
// keeps the activation and GTK's focus; the popup's X visual has alpha only when its style needs it,
// and the screen shows what it paints either way; another program's window coming to the front
// closes popups but not tool popups, and a press on a tool popup brings its owner back; inside a
// menu loop a press elsewhere closes nothing; popups follow an owner the window manager moves and
// close when the window manager activates another frame.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "html/dom/document.h"
#include "html/dom/element.h"
#include "html/dom/state_bits.h"
#include "html/layout/element_extents.h"
#include "html/view/ctl.h"
#include "html/view/event.h"
#include "html/view/event_classes.h"
#include "html/view/window_params.h"
#include "mswin/application.h"
#include "mswin/popup.h"
#include "mswin/window.h"
#include "pal/window/focus.h"
#include "pal/window/gtk_widgets.h"
#include "pal/window/message_queue.h"
#include "pal/window/messages.h"
#include "pal/window/monitors.h"
#include "pal/window/window.h"
#include "pal/window/window_constants.h"
#include "pal/window/window_geometry.h"
#include "tests/mswin/backend_application.h"
#include "tests/pal/display/display_pump.h"

// Xlib's macros (None, Bool, Status) come last, after every header they would break.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <gdk/gdkx.h>

extern char** environ;

namespace {

using display_test::pump_until;
using display_test::xdisplay;

using strings = std::vector<std::string>;
using point = gool::geom::point_t<int>;
using rect = gool::geom::rect_t<int>;

std::string page_with(const std::string& menu_style) {
  return "<html style='background:#fff'><body style='margin:0'>"
         "<div id=anchor style='margin:20px 0 0 10px; width:60px; height:20px'></div>"
         "<div id=menu style='width:50px; height:40px; " +
         menu_style +
         "'><div id=item style='height:10px'></div><div id=second style='height:30px'></div></div>"
         "<div id=tool style='width:30px; height:30px; background:#0f0'></div>"
         "</body></html>";
}

const char* opaque_menu = "background:#c03050";
// The other frame's page: one block under the point the tests press.
const char* other_page =
    "<html style='background:#fff'><body style='margin:0'><div id=target style='width:100px; height:100px'></div>"
    "</body></html>";

std::string id_of(html::element* e) {
  if (!e) return "null";
  tool::wstring id = e->attributes.get(4);
  std::string out;
  for (char16_t c : id.is_empty() ? tool::wstring(e->node_name().view()) : id) out += char(c);
  return out;
}

// Records the presses, releases and clicks that reach the element it is attached to: the target
// and the point in the target's coordinates. Its name begins with a blank: an internal behaviour no
// style detaches.
class press_recorder : public html::ctl {
 public:
  explicit press_recorder(strings& log) : out(log) {}
  tool::chars name() const override { return tool::chars(" press recorder"); }
  bool on_mouse(html::view* v, html::element*, html::event_mouse& evt) override {
    if (evt.is_sinking()) return false;
    const char* name = evt.code() == html::MOUSE_DOWN    ? "down"
                       : evt.code() == html::MOUSE_UP    ? "up"
                       : evt.code() == html::MOUSE_CLICK ? "click"
                                                         : nullptr;
    if (!name) return false;
    evt.locate_in(v, evt.target);
    const point at = evt.position();
    out.push_back(std::string(name) + " " + id_of(evt.target) + " " + std::to_string(at.x) + "," +
                  std::to_string(at.y));
    return false;
  }

 private:
  strings& out;
};

void click(point at) {
  display_test::fake_motion(at.x, at.y);
  pump_until([] { return false; }, 40);  // the pointer is over the window before the press
  display_test::fake_button(1, true);
  display_test::fake_button(1, false);
}

GtkWindow* gtk_window_of(pal::window_handle h) {
  GtkWidget* w = pal::gtk_widget_of(h);
  return w && GTK_IS_WINDOW(w) ? GTK_WINDOW(w) : nullptr;
}

// The X window of a top-level's GtkWindow; 0 before it is realized.
Window xid_of(pal::window_handle h) {
  GtkWindow* top = gtk_window_of(h);
  GdkWindow* gw = top ? gtk_widget_get_window(GTK_WIDGET(top)) : nullptr;
  return gw ? GDK_WINDOW_XID(gw) : 0;
}

// Asks the window manager to activate an X window, as a pager or task bar would.
void ask_activation(Window w) {
  Display* d = xdisplay();
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = w;
  e.xclient.message_type = XInternAtom(d, "_NET_ACTIVE_WINDOW", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = 2;  // the request comes from a pager
  e.xclient.data.l[1] = CurrentTime;
  XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
  XSync(d, False);
}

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

// Another program with a plain X window of its own (xev, its output thrown away), ended by its
// process id.
class other_program {
 public:
  other_program(const std::string& program, const std::string& title) : title(title) {
    std::vector<std::string> args = {program, "-geometry", "200x150+1300+500", "-name", title};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
    if (posix_spawn(&pid, program.c_str(), &files, nullptr, argv.data(), environ) != 0) pid = 0;
    posix_spawn_file_actions_destroy(&files);
  }
  ~other_program() {
    if (!pid) return;
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
  }
  bool started() const { return pid != 0; }
  // Its window among the window manager's clients; 0 until it is managed.
  Window window() const {
    Display* d = xdisplay();
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    Window found = 0;
    if (XGetWindowProperty(d, DefaultRootWindow(d), XInternAtom(d, "_NET_CLIENT_LIST", False), 0, 1024, False,
                           XA_WINDOW, &type, &format, &count, &after, &data) == Success &&
        data && format == 32) {
      const Window* list = reinterpret_cast<const Window*>(data);
      for (unsigned long i = 0; i < count && !found; ++i) {
        char* name = nullptr;
        if (XFetchName(d, list[i], &name) && name) {
          if (title == name) found = list[i];
          XFree(name);
        }
      }
    }
    if (data) XFree(data);
    return found;
  }

 private:
  std::string title;
  pid_t pid = 0;
};

class popups_on_display : public ::testing::TestWithParam<int32_t> {
 protected:
  void SetUp() override {
    ASSERT_STREQ(pal::window_driver_name(), "gtk") << "needs a display: run through scripts/with-display";
    app = backend.start(GetParam());
    ASSERT_TRUE(app);
  }
  void TearDown() override {
    if (menu_loop_window) pal::send_message(menu_loop_window, pal::WM_EXITMENULOOP, 0, 0);
    for (auto& v : made)
      if (auto* w = dynamic_cast<mswin::window*>(v.ptr()); w && w->hwnd()) pal::destroy_window(w->hwnd());
    made.clear();
    pump_until([] { return false; }, 50);
    backend.stop();
    app = nullptr;
  }
  // A frame showing the page, mapped and framed by the window manager.
  mswin::window* frame(const std::string& page, rect at) {
    html::window_params p(html::window_frame);
    p.x = at.left, p.y = at.top, p.width = at.width(), p.height = at.height();
    p.client = 1;
    p.html = tool::bytes(reinterpret_cast<const tool::byte*>(page.data()), page.size());
    p.url = tool::string("about:popup-display");
    tool::handle<html::view> v;
    app->create_frame(v, p);
    made.push_back(v);
    auto* w = dynamic_cast<mswin::window*>(v.ptr());
    if (!w || !w->hwnd()) return nullptr;
    pal::show_window(w->hwnd(), pal::SW_SHOW);
    const bool mapped = pump_until([&] {
      GtkWindow* top = gtk_window_of(w->hwnd());
      return top && gtk_widget_get_mapped(GTK_WIDGET(top)) && w->frame_margins().top > 0;
    });
    return mapped ? w : nullptr;
  }
  // Brings a frame to the front and waits until it has GTK's focus and is the active window, and
  // keeps both for a while: requests the window manager had not yet handled (the frames' own, from
  // being shown) no longer move the focus afterwards.
  static bool activate(mswin::window* w) {
    ask_activation(xid_of(w->hwnd()));
    auto since = std::chrono::steady_clock::now();
    return pump_until([&] {
      GtkWindow* top = gtk_window_of(w->hwnd());
      const auto now = std::chrono::steady_clock::now();
      if (!top || !gtk_window_has_toplevel_focus(top) || pal::active_window() != w->hwnd()) since = now;
      return now - since > std::chrono::milliseconds(200);
    });
  }
  static html::element* el(mswin::window* w, const char* id) {
    tool::wstring s;
    for (const char* c = id; *c; ++c) s += char16_t(*c);
    return w->current_document()->element_by_id(s.view());
  }
  // Shows the element of the id anchored to "anchor" (null: none) as a popup of the type, and
  // waits until the X server shows it.
  static mswin::popup* show(mswin::window* w, const char* id, int type = html::WINDOW_TYPE_POPUP,
                            const char* anchor = "anchor") {
    html::element* e = el(w, id);
    if (!w->show_popup(e, anchor ? el(w, anchor) : nullptr, type, 2, {0, 0}, 1)) return nullptr;
    auto* p = dynamic_cast<mswin::popup*>(w->popup_window_of(e));
    if (!p) return nullptr;
    const pal::window_handle h = p->hwnd;
    const bool mapped = pump_until([&] {
      GtkWindow* top = pal::is_window(h) ? gtk_window_of(h) : nullptr;
      return top && gtk_widget_get_mapped(GTK_WIDGET(top));
    });
    return mapped ? p : nullptr;
  }
  static bool is_popup(html::element* e) { return (e->state & html::state_popup) != 0; }
  // Where the X server has the window: its origin and size on the screen.
  static rect on_screen(pal::window_handle h) {
    GtkWindow* top = gtk_window_of(h);
    GdkWindow* gw = top ? gtk_widget_get_window(GTK_WIDGET(top)) : nullptr;
    if (!gw) return {0, 0, -1, -1};
    int x = 0, y = 0;
    gdk_window_get_origin(gw, &x, &y);
    return {x, y, x + gdk_window_get_width(gw) - 1, y + gdk_window_get_height(gw) - 1};
  }

  mswin::application* app = nullptr;
  mswin_test::backend_application backend;
  std::vector<tool::handle<html::view>> made;
  pal::window_handle menu_loop_window = 0;  // left in a menu loop by a failed test
};

TEST_P(popups_on_display, APressOnAnotherFrameClosesThePopupsAndReachesThatFrame) {
  mswin::window* w = frame(page_with(opaque_menu), {100, 100, 399, 349});
  mswin::window* other = frame(other_page, {600, 100, 799, 299});
  ASSERT_TRUE(w && other);
  ASSERT_TRUE(activate(w));
  strings pressed;
  other->root_element->attach_behavior(other, new press_recorder(pressed));
  html::element* menu = el(w, "menu");
  html::element* tool_element = el(w, "tool");
  mswin::popup* p = show(w, "menu");
  ASSERT_TRUE(p);
  const pal::window_handle h = p->hwnd;
  ASSERT_TRUE(show(w, "tool", html::WINDOW_TYPE_TOOL, nullptr));

  int x = 30, y = 40;
  pal::client_to_screen(other->hwnd(), x, y);
  click({x, y});
  ASSERT_TRUE(pump_until([&] { return !pressed.empty(); })) << "the press did not reach the other frame";
  EXPECT_EQ(pressed[0], "down target 30,40");
  EXPECT_FALSE(is_popup(menu));
  EXPECT_FALSE(pal::is_window(h));
  EXPECT_EQ(gtk_window_of(h), nullptr);  // the GtkWindow went with it
  // A tool popup is not one of the popups a press elsewhere closes.
  EXPECT_TRUE(is_popup(tool_element));
  EXPECT_TRUE(pump_until([&] { return pal::active_window() == other->hwnd(); }));
}

TEST_P(popups_on_display, APressInsideAPopupReachesItsElementAndTheOwnerKeepsTheFocus) {
  mswin::window* w = frame(page_with(opaque_menu), {100, 100, 399, 349});
  ASSERT_TRUE(w);
  ASSERT_TRUE(activate(w));
  strings pressed;
  w->root_element->attach_behavior(w, new press_recorder(pressed));
  html::element* menu = el(w, "menu");
  mswin::popup* p = show(w, "menu");
  ASSERT_TRUE(p);
  const pal::window_handle h = p->hwnd;

  // The X server has the popup at the element's shadow box on the screen, under the anchor.
  const rect box = html::shadow_box(w, menu, 5);
  ASSERT_TRUE(pump_until([&] { return on_screen(h) == box; })) << "the popup is not at its element";
  EXPECT_EQ(box.left, el(w, "anchor")->border_box(w, 5).left);
  EXPECT_EQ(box.width(), 50);
  EXPECT_EQ(box.height(), 40);

  // What the X server shows there is the element the popup paints.
  pal::pixel_image shown;
  ASSERT_TRUE(pump_until([&] {
    return pal::capture_screen_area({box.left, box.top, box.right + 1, box.bottom + 1}, shown) &&
           shown.at(25, 20) == 0xFFC03050u;
  })) << "the popup does not show its element";

  click({box.left + 20, box.top + 25});
  ASSERT_TRUE(pump_until([&] { return pressed.size() >= 3; })) << "the press did not reach the owner view";
  // The second item's point: 20 across, 15 below its top (the first item is 10 high). The release,
  // which X gives the popup's window by the press's implicit grab, comes the same way: a click.
  EXPECT_EQ(pressed, (strings{"down second 20,15", "up second 20,15", "click second 20,15"}));
  EXPECT_TRUE(is_popup(menu));
  EXPECT_TRUE(pal::is_window(h));

  // Neither the press nor the popup took the activation or the keyboard.
  pump_until([] { return false; }, 100);
  GtkWindow* owner = gtk_window_of(w->hwnd());
  GtkWindow* popup = gtk_window_of(h);
  ASSERT_TRUE(owner && popup);
  EXPECT_EQ(gtk_window_get_window_type(popup), GTK_WINDOW_POPUP);
  EXPECT_TRUE(gtk_window_has_toplevel_focus(owner));
  EXPECT_FALSE(gtk_window_has_toplevel_focus(popup));
  EXPECT_FALSE(gtk_window_is_active(popup));
  EXPECT_EQ(pal::active_window(), w->hwnd());
  EXPECT_EQ(pal::top_level_window(pal::focus_window()), w->hwnd());
  w->close_popup(menu, false);
  EXPECT_FALSE(pal::is_window(h));
}

TEST_P(popups_on_display, OnlyAPopupWhoseStyleNeedsAlphaGetsAnAlphaVisual) {
  GdkScreen* screen = gdk_screen_get_default();
  GdkVisual* rgba = gdk_screen_get_rgba_visual(screen);
  if (!rgba) GTEST_SKIP() << "the X server has no visual with alpha";
  struct row {
    const char* style;
    bool alpha;
    bool opaque_middle;  // the middle of the box shows the background colour as it is
  };
  const row rows[] = {
      {opaque_menu, false, true},
      {"background:#c03050; border:2px solid black", false, true},
      {"background:rgba(192,48,80,0.5)", true, false},
      {"background:#c03050; border-radius:4px", true, true},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.style);
    mswin::window* w = frame(page_with(r.style), {100, 100, 399, 349});
    ASSERT_TRUE(w);
    mswin::popup* p = show(w, "menu");
    ASSERT_TRUE(p);
    GtkWindow* top = gtk_window_of(p->hwnd);
    ASSERT_TRUE(top);
    GdkWindow* gw = gtk_widget_get_window(GTK_WIDGET(top));
    ASSERT_TRUE(gw);
    EXPECT_EQ(gdk_window_get_visual(gw) == rgba, r.alpha);
    // What the X server made the window with.
    XWindowAttributes a;
    ASSERT_TRUE(XGetWindowAttributes(xdisplay(), GDK_WINDOW_XID(gw), &a));
    EXPECT_EQ(a.depth, r.alpha ? 32 : gdk_visual_get_depth(gdk_screen_get_system_visual(screen)));
    EXPECT_EQ(p->is_layered(), r.alpha);
    // Either way the X server shows what the popup paints.
    if (r.opaque_middle) {
      const rect box = on_screen(p->hwnd);
      pal::pixel_image shown;
      EXPECT_TRUE(pump_until([&] {
        return pal::capture_screen_area({box.left, box.top, box.right + 1, box.bottom + 1}, shown) &&
               shown.at(box.width() / 2, box.height() / 2) == 0xFFC03050u;
      })) << "the popup does not show its element";
    }
    w->close_all_popups();
    pal::destroy_window(w->hwnd());
    pump_until([] { return false; }, 20);
  }
}

TEST_P(popups_on_display, AnotherProgramComingToTheFrontClosesPopupsButNotToolPopups) {
  const std::string program = find_on_path("xev");
  if (program.empty()) GTEST_SKIP() << "no xev on PATH (x11-utils)";
  other_program xev(program, "popup-display-other-program");
  ASSERT_TRUE(xev.started());
  Window other = 0;
  ASSERT_TRUE(pump_until([&] { return (other = xev.window()) != 0; })) << "the other program's window is not managed";

  mswin::window* w = frame(page_with(opaque_menu), {100, 100, 399, 349});
  ASSERT_TRUE(w);
  ASSERT_TRUE(activate(w));
  html::element* menu = el(w, "menu");
  html::element* tool_element = el(w, "tool");
  ASSERT_TRUE(show(w, "menu"));
  mswin::popup* tool_popup = show(w, "tool", html::WINDOW_TYPE_TOOL, nullptr);
  ASSERT_TRUE(tool_popup);
  const pal::window_handle tool_window = tool_popup->hwnd;

  ask_activation(other);
  ASSERT_TRUE(pump_until([&] { return pal::active_window() == 0; })) << "the application kept the activation";
  EXPECT_FALSE(is_popup(menu));
  // The tool popup outlives the switch and the popup timer's ticks after it.
  pump_until([] { return false; }, 20 * int(mswin::popup_timer_period_ms));
  EXPECT_TRUE(is_popup(tool_element));
  EXPECT_TRUE(pal::is_window(tool_window));
  GtkWindow* shown = gtk_window_of(tool_window);
  EXPECT_TRUE(shown && gtk_widget_get_mapped(GTK_WIDGET(shown)));

  // A press on the tool popup brings its owner back to the front, and the press reaches the view.
  strings pressed;
  w->root_element->attach_behavior(w, new press_recorder(pressed));
  const rect box = on_screen(tool_window);
  click({box.left + 5, box.top + 6});
  EXPECT_TRUE(pump_until([&] { return pal::active_window() == w->hwnd(); })) << "the owner was not activated";
  GtkWindow* owner = gtk_window_of(w->hwnd());
  EXPECT_TRUE(pump_until([&] { return gtk_window_has_toplevel_focus(owner); }));
  ASSERT_TRUE(pump_until([&] { return !pressed.empty(); }));
  EXPECT_EQ(pressed[0], "down tool 5,6");
  EXPECT_TRUE(pal::is_window(tool_window));
}

TEST_P(popups_on_display, InsideAMenuLoopAPressElsewhereClosesNothing) {
  mswin::window* w = frame(page_with(opaque_menu), {100, 100, 399, 349});
  mswin::window* other = frame(other_page, {600, 100, 799, 299});
  ASSERT_TRUE(w && other);
  ASSERT_TRUE(activate(w));
  strings pressed;
  other->root_element->attach_behavior(other, new press_recorder(pressed));
  html::element* menu = el(w, "menu");
  mswin::popup* p = show(w, "menu");
  ASSERT_TRUE(p);
  const pal::window_handle h = p->hwnd;
  menu_loop_window = h;
  pal::send_message(h, pal::WM_ENTERMENULOOP, 0, 0);
  ASSERT_TRUE(mswin::in_menu_loop());

  int x = 30, y = 40;
  pal::client_to_screen(other->hwnd(), x, y);
  click({x, y});
  ASSERT_TRUE(pump_until([&] { return !pressed.empty(); })) << "the press did not reach the other frame";
  // The other frame came to the front: the popup timer's ticks find a new foreground too.
  EXPECT_TRUE(pump_until([&] { return pal::active_window() == other->hwnd(); }));
  pump_until([] { return false; }, 10 * int(mswin::popup_timer_period_ms));
  EXPECT_TRUE(is_popup(menu));
  EXPECT_TRUE(pal::is_window(h));

  // Once the loop ends the timer finds the foreground moved and closes it.
  pal::send_message(h, pal::WM_EXITMENULOOP, 0, 0);
  menu_loop_window = 0;
  EXPECT_TRUE(pump_until([&] { return !is_popup(menu); }));
  EXPECT_FALSE(pal::is_window(h));
}

TEST_P(popups_on_display, APopupFollowsItsOwnerTheWindowManagerMovesAndClosesWhenAnotherFrameIsActivated) {
  mswin::window* w = frame(page_with(opaque_menu), {100, 100, 399, 349});
  mswin::window* other = frame(other_page, {600, 100, 799, 299});
  ASSERT_TRUE(w && other);
  ASSERT_TRUE(activate(w));
  html::element* menu = el(w, "menu");
  mswin::popup* p = show(w, "menu");
  ASSERT_TRUE(p);
  const pal::window_handle h = p->hwnd;
  const rect before = on_screen(h);

  // The window manager moves the owner, as a pager would ask it to.
  Display* d = xdisplay();
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = xid_of(w->hwnd());
  e.xclient.message_type = XInternAtom(d, "_NET_MOVERESIZE_WINDOW", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = (1 << 8) | (1 << 9) | (2 << 12);  // x and y given, by a pager
  e.xclient.data.l[1] = 160;
  e.xclient.data.l[2] = 170;
  XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
  XSync(d, False);
  pal::window_rect owner_before;
  ASSERT_TRUE(pal::window_bounds(w->hwnd(), owner_before));
  ASSERT_TRUE(pump_until([&] {
    pal::window_rect b;
    return pal::window_bounds(w->hwnd(), b) && b.left != owner_before.left && b.top != owner_before.top;
  })) << "the window manager did not move the owner";
  pal::window_rect owner_after;
  pal::window_bounds(w->hwnd(), owner_after);
  const int dx = owner_after.left - owner_before.left, dy = owner_after.top - owner_before.top;
  const rect moved{before.left + dx, before.top + dy, before.right + dx, before.bottom + dy};
  EXPECT_TRUE(pump_until([&] { return on_screen(h) == moved; })) << "the popup stayed behind";
  EXPECT_EQ(on_screen(h), html::shadow_box(w, menu, 5));
  EXPECT_TRUE(is_popup(menu));

  // Another frame of ours comes to the front without a press the popup hook would see.
  ask_activation(xid_of(other->hwnd()));
  ASSERT_TRUE(pump_until([&] { return pal::active_window() == other->hwnd(); }));
  EXPECT_TRUE(pump_until([&] { return !is_popup(menu); }));
  EXPECT_FALSE(pal::is_window(h));
}

INSTANTIATE_TEST_SUITE_P(backends, popups_on_display, ::testing::Values(1, 3),
                         [](const auto& info) { return mswin_test::backend_name(info.param); });

}  // namespace
