// The GTK driver on a real X server (run through scripts/with-display: Xvfb with openbox): the
// monitor, the style mapping read back from GTK, frame extents, presented pixels on the screen and
// XTest input reaching the window procedures, capture across windows, and native scroll bars
// whose clicks come back as scroll requests; the window manager's focus changes setting the active
// window.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "tests/pal/display/display_pump.h"
#include "pal/display.h"
#include "pal/window/event_loop.h"
#include "pal/window/focus.h"
#include "pal/window/gtk_widgets.h"
#include "pal/window/input.h"
#include "pal/window/window_drag.h"
#include "pal/window/monitors.h"
#include "pal/window/paint.h"
#include "pal/window/scroll_bars.h"
#include "pal/window/window_geometry.h"
#include "tests/pal/window_fixture.h"

// Xlib's macros (None, Bool, Status) come last, after every header they would break.
#include <X11/extensions/XTest.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <gdk/gdkx.h>

namespace pal::testing {
namespace {

using display_test::pump_until;
using display_test::xdisplay;

class on_display : public window_test {
 protected:
  void SetUp() override {
    window_test::SetUp();
    ASSERT_STREQ(window_driver_name(), "gtk") << "needs a display: run through scripts/with-display";
  }
  void TearDown() override {
    release_capture();
    window_test::TearDown();
    pump_for(50);
  }
  // Dispatches messages until the condition holds, at most two seconds.
  static void pump_for(int ms) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    pump_until([&] { return std::chrono::steady_clock::now() > end; });
  }
  // Mapped, and placed where asked (the window manager places a new window a little later).
  static bool in_place(window_handle w) {
    GtkWidget* g = gtk_widget_of(w);
    if (!g || !gtk_widget_get_mapped(g) || !gtk_widget_get_window(g)) return false;
    GdkWindow* gw = gtk_widget_get_window(g);
    int x, y;
    gdk_window_get_origin(gw, &x, &y);
    window_rect b;
    window_bounds(w, b);
    // The client area's widget covers the window once GTK has allocated it.
    GtkWidget* area = GTK_IS_BIN(g) ? gtk_bin_get_child(GTK_BIN(g)) : g;
    int s = gdk_window_get_scale_factor(gw);  // GTK counts logical pixels
    return gdk_window_is_viewable(gw) && x * s == b.left && y * s == b.top &&
           gtk_widget_get_allocated_width(area) * s == b.width() &&
           gtk_widget_get_allocated_height(area) * s == b.height();
  }
  window_handle shown(int x, int y, int w, int h, uint32_t style = WS_OVERLAPPEDWINDOW) {
    create_window_params p;
    p.class_name = recording_class;
    p.x = x, p.y = y, p.width = w, p.height = h, p.style = style;
    window_handle handle = create_window(p);
    made.push_back(handle);
    show_window(handle, SW_SHOW);
    EXPECT_TRUE(pump_until([&] { return in_place(handle); }));
    return handle;
  }
  static bool heard_code(window_handle w, uint32_t code) {
    for (auto& r : heard)
      if (r.window == w && r.code == code) return true;
    return false;
  }
  static void pointer_to(int x, int y) { display_test::fake_motion(x, y); }
  static void left_button(bool press) { display_test::fake_button(1, press); }
};

TEST_F(on_display, TheScreenIsOnePrimaryMonitor) {
  auto list = monitors();
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].bounds, (window_rect{0, 0, 1920, 1080}));
  EXPECT_TRUE(list[0].primary);
  EXPECT_EQ(list[0].scale, 1);
  EXPECT_EQ(screen_dpi(), 96);
}

TEST_F(on_display, SettingsAndThemeChangesAreAnnouncedAndTheThemeGivesColours) {
  window_handle a = shown(50, 50, 100, 100), b = shown(200, 50, 100, 100);
  heard.clear();
  g_object_set(gtk_settings_get_default(), "gtk-double-click-time", 555, nullptr);
  EXPECT_TRUE(heard_code(a, WM_SETTINGCHANGE));
  EXPECT_TRUE(heard_code(b, WM_SETTINGCHANGE));
  EXPECT_EQ(double_click_time(), 555u);
  heard.clear();
  g_object_set(gtk_settings_get_default(), "gtk-application-prefer-dark-theme", TRUE, nullptr);
  EXPECT_TRUE(heard_code(a, WM_THEMECHANGED));
  g_object_set(gtk_settings_get_default(), "gtk-application-prefer-dark-theme", FALSE, "gtk-double-click-time",
               400, nullptr);
  // GTK's default theme: a white base and its blue selection (0x00BBGGRR).
  EXPECT_EQ(display().resolution().x, 96);
  EXPECT_EQ(display().sys_color(color_window), 0x00FFFFFFu);
  EXPECT_EQ(display().sys_color(color_highlight), 0x00E48435u);
  // Other threads get the same answers without touching GTK.
  std::vector<monitor_info> seen;
  uint32_t colour = 0;
  int dpi = 0;
  std::thread other([&] {
    seen = monitors();
    colour = display().sys_color(color_highlight);
    dpi = display().resolution().x;
  });
  other.join();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].bounds, (window_rect{0, 0, 1920, 1080}));
  EXPECT_EQ(colour, 0x00E48435u);
  EXPECT_EQ(dpi, 96);
}

TEST_F(on_display, ADocksStrutShrinksTheWorkArea) {
  // A panel of another program: a 40-pixel dock along the bottom edge.
  GtkWidget* dock = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_type_hint(GTK_WINDOW(dock), GDK_WINDOW_TYPE_HINT_DOCK);
  gtk_window_set_default_size(GTK_WINDOW(dock), 1920, 40);
  gtk_window_move(GTK_WINDOW(dock), 0, 1040);
  gtk_widget_realize(dock);
  gulong strut[12] = {0, 0, 0, 40, 0, 0, 0, 0, 0, 0, 0, 1919};
  GdkWindow* gw = gtk_widget_get_window(dock);
  gdk_property_change(gw, gdk_atom_intern("_NET_WM_STRUT_PARTIAL", FALSE), gdk_atom_intern("CARDINAL", FALSE), 32,
                      GDK_PROP_MODE_REPLACE, reinterpret_cast<guchar*>(strut), 12);
  gdk_property_change(gw, gdk_atom_intern("_NET_WM_STRUT", FALSE), gdk_atom_intern("CARDINAL", FALSE), 32,
                      GDK_PROP_MODE_REPLACE, reinterpret_cast<guchar*>(strut), 4);
  gtk_widget_show(dock);
  EXPECT_TRUE(pump_until([] { return monitors()[0].work_area == window_rect{0, 0, 1920, 1040}; }));
  EXPECT_EQ(system_work_area(), (window_rect{0, 0, 1920, 1040}));
  gtk_widget_destroy(dock);
  EXPECT_TRUE(pump_until([] { return monitors()[0].work_area == window_rect{0, 0, 1920, 1080}; }));
}

TEST_F(on_display, StylesMapToGtkWindowsAndFrames) {
  window_handle framed = shown(100, 100, 300, 200);
  window_handle bare = shown(500, 100, 200, 100, WS_POPUP);
  auto* fw = GTK_WINDOW(gtk_widget_of(framed));
  auto* bw = GTK_WINDOW(gtk_widget_of(bare));
  EXPECT_TRUE(gtk_window_get_decorated(fw));
  EXPECT_TRUE(gtk_window_get_resizable(fw));
  EXPECT_FALSE(gtk_window_get_decorated(bw));
  // Undecorated, it sizes by its own borders: the window manager must let it.
  EXPECT_TRUE(gtk_window_get_resizable(bw));
  set_window_long(bare, GWL_EXSTYLE, WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE);
  EXPECT_TRUE(gtk_window_get_skip_taskbar_hint(bw));
  EXPECT_FALSE(gtk_window_get_accept_focus(bw));
  // openbox decorates the framed window: a title bar above it; the bare one has none.
  frame_extents e;
  ASSERT_TRUE(pump_until([&] { return (e = window_frame_extents(framed)).top > 0; }));
  EXPECT_GT(e.top, e.bottom);
  EXPECT_EQ(window_frame_extents(bare), frame_extents{});
  // A size too large for the screens keeps to the cap (twice the largest work area) before it
  // reaches GTK.
  set_window_pos(bare, 0, 0, 0, 100000, 50, SWP_NOMOVE | SWP_NOZORDER);
  window_rect b;
  window_bounds(bare, b);
  const pal::window_detail::size_cap cap = pal::window_detail::current_size_cap();
  EXPECT_LT(cap.width, 32767);
  EXPECT_EQ(b.width(), cap.width);
}

TEST_F(on_display, SizeLimitsBecomeTheClientAreasHints) {
  window_handle w = shown(100, 100, 300, 200);
  frame_extents e;
  ASSERT_TRUE(pump_until([&] { return (e = window_frame_extents(w)).top > 0; }));
  // The procedure answers outer sizes: the decoration comes off before GTK hears of them.
  hook = [&](window_handle h, uint32_t code, uintptr_t, intptr_t lp, intptr_t&) {
    if (h != w || code != WM_GETMINMAXINFO) return false;
    auto* info = reinterpret_cast<min_max_info*>(lp);
    info->min_track = {250 + e.left + e.right, 150 + e.top + e.bottom};
    info->max_track = {600 + e.left + e.right, 0};
    return true;
  };
  ASSERT_TRUE(refresh_size_limits(w));
  Display* x = gdk_x11_display_get_xdisplay(gdk_display_get_default());
  Window xid = gdk_x11_window_get_xid(gtk_widget_get_window(gtk_widget_of(w)));
  XSizeHints hints{};
  long supplied = 0;
  ASSERT_TRUE(pump_until([&] {
    return XGetWMNormalHints(x, xid, &hints, &supplied) && (hints.flags & PMinSize) && (hints.flags & PMaxSize) &&
           hints.min_width == 250;
  }));
  EXPECT_EQ(hints.min_height, 150);
  EXPECT_EQ(hints.max_width, 600);
  EXPECT_GE(hints.max_height, 32767);  // a zero component is no limit
  // A size inside the limits stays; one below them is raised to the minimum.
  window_rect b;
  window_bounds(w, b);
  EXPECT_EQ(b.width(), 300);
  set_window_pos(w, 0, 0, 0, 100, 100, SWP_NOMOVE | SWP_NOZORDER);
  window_bounds(w, b);
  EXPECT_EQ(b.width(), 250);
  EXPECT_EQ(b.height(), 150);
}

TEST_F(on_display, PresentedPixelsReachTheScreen) {
  window_handle w = shown(200, 150, 120, 80, WS_POPUP);
  invalidate_rect(w, nullptr);
  paint_info p;
  ASSERT_TRUE(begin_paint(w, p));
  cairo_set_source_rgb(p.context, 1, 0, 0);
  cairo_paint(p.context);
  cairo_set_source_rgb(p.context, 0, 0, 1);
  cairo_rectangle(p.context, 60, 0, 60, 80);
  cairo_fill(p.context);
  ASSERT_TRUE(end_paint(w, p));
  pixel_image screen;
  auto near = [](uint32_t a, uint32_t b) {
    for (int shift = 0; shift < 32; shift += 8)
      if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > 2) return false;
    return true;
  };
  EXPECT_TRUE(pump_until([&] {
    return capture_screen_area({200, 150, 320, 230}, screen) && near(screen.at(10, 10), 0xFFFF0000u) &&
           near(screen.at(100, 50), 0xFF0000FFu);
  }));
  // A whole monitor: its exact size, the window's pattern in place.
  ASSERT_TRUE(capture_screen_area(monitors()[0].bounds, screen));
  EXPECT_TRUE(near(screen.at(210, 160), 0xFFFF0000u));
  EXPECT_TRUE(near(screen.at(300, 200), 0xFF0000FFu));
  EXPECT_EQ(screen.width, 1920);
  EXPECT_EQ(screen.height, 1080);
}

// Xvfb has no compositor: a layered window's clear pixels (a popup's shadow margin) show what lies
// beneath, not black, and its opaque ones show as painted.
TEST_F(on_display, ALayeredWindowsClearPixelsShowWhatIsBeneathWithoutACompositor) {
  window_handle below = shown(300, 300, 200, 200, WS_POPUP);
  invalidate_rect(below, nullptr);
  paint_info p;
  ASSERT_TRUE(begin_paint(below, p));
  cairo_set_source_rgb(p.context, 0, 1, 0);
  cairo_paint(p.context);
  ASSERT_TRUE(end_paint(below, p));

  // The class name makes it a popup window, as the engine's popups are.
  window_class popup_class;
  popup_class.name = u"B-GLADE-POPUP-test";
  popup_class.procedure = recording_procedure;
  register_class(popup_class);  // false from the second run on: the class stays registered
  create_window_params params;
  params.class_name = popup_class.name;
  params.style = WS_POPUP;
  params.ex_style = WS_EX_LAYERED;
  params.x = 350, params.y = 350, params.width = 100, params.height = 100;
  window_handle layered = create_window(params);
  made.push_back(layered);
  show_window(layered, SW_SHOWNOACTIVATE);
  // A 10-pixel clear margin around an opaque red square, as a popup with a shadow box paints it.
  pixel_image picture;
  picture.width = picture.height = 100;
  picture.pixels.assign(100 * 100, 0);
  for (int y = 10; y < 90; ++y)
    for (int x = 10; x < 90; ++x) picture.pixels[size_t(y) * 100 + size_t(x)] = 0xFFFF0000u;
  pixel_image screen;
  auto near = [](uint32_t a, uint32_t b) {
    for (int shift = 0; shift < 24; shift += 8)
      if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > 2) return false;
    return true;
  };
  EXPECT_TRUE(pump_until([&] {
    update_layered_window(layered, picture, 350, 350);
    return capture_screen_area({350, 350, 450, 450}, screen) && near(screen.at(50, 50), 0xFFFF0000u) &&
           near(screen.at(3, 3), 0xFF00FF00u) && near(screen.at(95, 50), 0xFF00FF00u);
  })) << std::hex << "inside " << screen.at(50, 50) << ", margin " << screen.at(3, 3) << " and " << screen.at(95, 50);
}

TEST_F(on_display, XTestInputReachesTheProcedure) {
  window_handle w = shown(300, 300, 200, 150, WS_POPUP);
  // The pointer enters from outside, as a user's would, then moves inside.
  pointer_to(10, 10);
  pump_for(30);
  pointer_to(350, 320);
  bool ok = pump_until([&] { return heard_code(w, WM_MOUSEMOVE); });
  ASSERT_TRUE(ok);
  EXPECT_TRUE(heard_code(w, WM_SETCURSOR));  // before each move
  heard.clear();
  left_button(true);
  left_button(false);
  ASSERT_TRUE(pump_until([&] { return heard_code(w, WM_LBUTTONUP); }));
  for (auto& r : heard) {
    if (r.code == WM_LBUTTONDOWN) {
      EXPECT_EQ(r.wparam, MK_LBUTTON);
      EXPECT_EQ(r.lparam, point_lparam(50, 20));
    }
  }
}

// The GtkScrollbar shown in a window's client widget for a bar, null when there is none.
GtkWidget* scrollbar_of(window_handle w, GtkOrientation orientation) {
  GtkWidget* g = gtk_widget_of(w);
  GtkWidget* area = GTK_IS_BIN(g) ? gtk_bin_get_child(GTK_BIN(g)) : g;
  GtkWidget* found = nullptr;
  GList* children = gtk_container_get_children(GTK_CONTAINER(area));
  for (GList* at = children; at; at = at->next)
    if (GTK_IS_SCROLLBAR(at->data) && gtk_orientable_get_orientation(GTK_ORIENTABLE(at->data)) == orientation)
      found = GTK_WIDGET(at->data);
  g_list_free(children);
  return found;
}

TEST_F(on_display, ScrollBarsAreGtkScrollbarsWhoseClicksBecomeRequests) {
  window_handle w = shown(300, 300, 200, 150, WS_POPUP);
  scroll_info info;
  info.mask = SIF_RANGE | SIF_PAGE;
  info.max = 999, info.page = 150;
  set_scroll_info(w, SB_VERT, info, true);
  window_rect client;
  client_rect(w, client);
  int thickness = 200 - client.width();
  EXPECT_EQ(thickness, display().theme_metric(2));  // the theme's bar, at 96 pixels per inch
  EXPECT_EQ(client.height(), 150);
  GtkWidget* bar = scrollbar_of(w, GTK_ORIENTATION_VERTICAL);
  ASSERT_TRUE(bar);
  EXPECT_FALSE(scrollbar_of(w, GTK_ORIENTATION_HORIZONTAL));
  ASSERT_TRUE(pump_until([&] {
    GtkAllocation a;
    gtk_widget_get_allocation(bar, &a);
    return gtk_widget_get_mapped(bar) && a.x == client.width() && a.height == 150;
  }));
  GtkAdjustment* adjustment = gtk_range_get_adjustment(GTK_RANGE(bar));
  EXPECT_EQ(gtk_adjustment_get_upper(adjustment), 1000);
  EXPECT_EQ(gtk_adjustment_get_page_size(adjustment), 150);

  // A click low in the trough asks to move forward (a page, or a jump where the theme warps).
  pointer_to(300 + client.width() + thickness / 2, 300 + 140);
  pump_for(30);
  heard.clear();
  left_button(true);
  left_button(false);
  ASSERT_TRUE(pump_until([&] { return heard_code(w, WM_VSCROLL) && heard.back().code == WM_VSCROLL &&
                                      loword(heard.back().wparam) == SB_ENDSCROLL; }));
  pump_for(50);
  EXPECT_FALSE(heard_code(w, WM_LBUTTONDOWN));  // the bar's click is the bar's
  EXPECT_FALSE(heard_code(w, WM_LBUTTONUP));
  bool forward = false;
  for (auto& r : heard)
    if (r.code == WM_VSCROLL && (loword(r.wparam) == SB_PAGEDOWN || loword(r.wparam) == SB_BOTTOM ||
                                 (loword(r.wparam) == SB_THUMBTRACK && hiword(r.wparam) > 0)))
      forward = true;
  EXPECT_TRUE(forward);
  // The bar moves only when the window sets the position.
  EXPECT_EQ(gtk_adjustment_get_value(adjustment), 0);
  info.mask = SIF_POS;
  info.pos = 300;
  set_scroll_info(w, SB_VERT, info, true);
  EXPECT_EQ(gtk_adjustment_get_value(adjustment), 300);

  // A range the page covers: the bar goes and the client area has its width back.
  info.mask = SIF_RANGE | SIF_PAGE;
  info.max = 100;
  set_scroll_info(w, SB_VERT, info, true);
  EXPECT_FALSE(scrollbar_of(w, GTK_ORIENTATION_VERTICAL));
  client_rect(w, client);
  EXPECT_EQ(client.width(), 200);
}

TEST_F(on_display, XTestKeysGiveKeyAndCharacterMessages) {
  window_handle w = shown(300, 300, 200, 150);
  ASSERT_TRUE(pump_until([&] { return gtk_window_has_toplevel_focus(GTK_WINDOW(gtk_widget_of(w))); }));
  ASSERT_EQ(focus_window(), w);
  heard.clear();
  auto tap = [](unsigned long keysym) {
    KeyCode code = XKeysymToKeycode(xdisplay(), keysym);
    XTestFakeKeyEvent(xdisplay(), code, True, CurrentTime);
    XTestFakeKeyEvent(xdisplay(), code, False, CurrentTime);
    XSync(xdisplay(), False);
  };
  auto hold = [](unsigned long keysym, bool press) {
    XTestFakeKeyEvent(xdisplay(), XKeysymToKeycode(xdisplay(), keysym), press, CurrentTime);
    XSync(xdisplay(), False);
  };
  tap(XK_a);
  hold(XK_Control_L, true);
  tap(XK_c);
  hold(XK_Control_L, false);
  ASSERT_TRUE(pump_until([&] { return heard.size() >= 8 && heard.back().code == WM_KEYUP && heard.back().wparam == VK_CONTROL; }));
  std::vector<std::pair<uint32_t, uintptr_t>> got;
  for (auto& r : heard)
    if (r.window == w && r.code >= WM_KEYDOWN && r.code <= WM_SYSKEYUP) got.push_back({r.code, r.wparam});
  // The input method commits "a"; Ctrl+C is character 3.
  EXPECT_EQ(got, (std::vector<std::pair<uint32_t, uintptr_t>>{{WM_KEYDOWN, 'A'},
                                                               {WM_CHAR, 'a'},
                                                               {WM_KEYUP, 'A'},
                                                               {WM_KEYDOWN, VK_CONTROL},
                                                               {WM_KEYDOWN, 'C'},
                                                               {WM_CHAR, 3},
                                                               {WM_KEYUP, 'C'},
                                                               {WM_KEYUP, VK_CONTROL}}));
}

TEST_F(on_display, TheCapturingWindowHearsAReleaseOutside) {
  window_handle a = shown(100, 600, 150, 100, WS_POPUP);
  window_handle b = shown(400, 600, 150, 100, WS_POPUP);
  hook = [](window_handle h, uint32_t code, uintptr_t, intptr_t, intptr_t&) {
    if (code == WM_LBUTTONDOWN) set_capture(h);
    return false;
  };
  pointer_to(120, 620);
  pump_for(50);
  left_button(true);
  ASSERT_TRUE(pump_until([&] { return capture_window() == a; }));
  pointer_to(450, 650);  // over b
  pump_for(50);
  heard.clear();
  left_button(false);
  ASSERT_TRUE(pump_until([&] { return heard_code(a, WM_LBUTTONUP); }));
  EXPECT_FALSE(heard_code(b, WM_LBUTTONUP));
  for (auto& r : heard) {
    if (r.window == a && r.code == WM_LBUTTONUP) {
      EXPECT_EQ(r.lparam, point_lparam(350, 50));
    }
  }
  heard.clear();
  set_capture(b);
  EXPECT_TRUE(heard_code(a, WM_CAPTURECHANGED));
}

// The window manager's focus changes as GDK reports them to a top-level, made up by the test.
void report_focus(window_handle w, bool in) {
  GdkEvent* e = gdk_event_new(GDK_FOCUS_CHANGE);
  e->focus_change.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(gtk_widget_of(w))));
  e->focus_change.in = in;
  e->focus_change.send_event = TRUE;
  gdk_event_set_device(e, gdk_seat_get_keyboard(gdk_display_get_default_seat(gdk_display_get_default())));
  gtk_main_do_event(e);
  gdk_event_free(e);
}

// Asks the window manager to activate a top-level, as a pager would.
void ask_activation(window_handle w) {
  Display* d = xdisplay();
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = GDK_WINDOW_XID(gtk_widget_get_window(gtk_widget_of(w)));
  e.xclient.message_type = XInternAtom(d, "_NET_ACTIVE_WINDOW", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = 2;
  e.xclient.data.l[1] = CurrentTime;
  XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
  XSync(d, False);
}

// Whether the top-level has had GTK's focus and the activation for the last 200 ms.
bool settled_on(window_handle w) {
  auto since = std::chrono::steady_clock::now();
  return pump_until([&] {
    const auto now = std::chrono::steady_clock::now();
    if (!gtk_window_has_toplevel_focus(GTK_WINDOW(gtk_widget_of(w))) || active_window() != w) since = now;
    return now - since > std::chrono::milliseconds(200);
  });
}

TEST_F(on_display, TheWindowManagersFocusChangesActivateWithoutRequestsOfOurOwn) {
  window_handle a = shown(100, 500, 150, 100), b = shown(350, 500, 150, 100), c = shown(600, 500, 150, 100);
  // Each window asked for the activation as it was shown; the window manager handles those
  // requests and this one in turn, and the focus settles (had each focus-in asked again, two
  // windows would take the focus from each other for ever).
  ask_activation(c);
  ASSERT_TRUE(settled_on(c)) << "the focus does not settle";
  heard.clear();
  // The focus goes through another of our windows and comes back before the loop is idle: the
  // application never lost the activation.
  report_focus(c, false);
  report_focus(a, true);
  report_focus(a, false);
  report_focus(c, true);
  while (g_main_context_pending(nullptr)) g_main_context_iteration(nullptr, FALSE);
  EXPECT_EQ(active_window(), c);
  for (const recorded& r : heard) EXPECT_FALSE(r.code == WM_ACTIVATEAPP && r.wparam == 0) << "window " << r.window;

  // A window the window manager focused is not asked for again: a request of ours would reach the
  // window manager after the next change (to b here) and focus the window once more.
  report_focus(c, false);
  report_focus(a, true);
  EXPECT_EQ(active_window(), a);
  int focus_ins_of_a = 0;
  g_signal_connect(gtk_widget_of(a), "focus-in-event", G_CALLBACK(+[](GtkWidget*, GdkEvent*, gpointer count) {
                     ++*static_cast<int*>(count);
                     return FALSE;
                   }),
                   &focus_ins_of_a);
  ask_activation(b);
  ASSERT_TRUE(settled_on(b));
  EXPECT_EQ(focus_ins_of_a, 0);
}

}  // namespace
}  // namespace pal::testing

namespace pal::testing {
namespace {

// Run by its own ctest entry with GDK_SCALE=2: device pixels are twice GTK's logical ones.
using scaled_display = on_display;

TEST_F(scaled_display, DeviceSizesAreTwiceLogicalOnes) {
  ASSERT_STREQ(std::getenv("GDK_SCALE"), "2");
  auto list = monitors();
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].scale, 2);
  EXPECT_EQ(list[0].bounds, (window_rect{0, 0, 1920, 1080}));
  EXPECT_EQ(screen_dpi(), 192);
  window_handle w = shown(200, 100, 300, 200, WS_POPUP);
  int lw = 0, lh = 0;
  gtk_window_get_size(GTK_WINDOW(gtk_widget_of(w)), &lw, &lh);
  EXPECT_EQ(lw, 150);
  EXPECT_EQ(lh, 100);
  // The window manager places it a little later on a loaded machine.
  window_rect b;
  EXPECT_TRUE(pump_until([&] { return window_bounds(w, b) && b == window_rect{200, 100, 500, 300}; }))
      << b.left << "," << b.top << " " << b.right << "," << b.bottom;
}

}  // namespace
}  // namespace pal::testing
