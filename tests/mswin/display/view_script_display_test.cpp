// The View object of an engine window under a window manager (Xvfb with openbox): box against
// rectangles worked out from the client area and the decoration the manager reports, minimised
// too; the move forms; display and state; the pickers through the chooser hook; the monitors.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <string>
#include <vector>

#include "html/view/window_params.h"
#include "mswin/window.h"
#include "pal/window/file_dialogs.h"
#include "pal/window/gtk_widgets.h"
#include "pal/window/messages.h"
#include "pal/window/monitors.h"
#include "pal/window/window.h"
#include "pal/window/window_constants.h"
#include "pal/window/window_geometry.h"
#include "tests/mswin/script_console.h"
#include "tests/pal/display/display_pump.h"
#include "vks/runtime/vm.h"

namespace {

using display_test::pump_until;

intptr_t dispatching_procedure(pal::window_handle h, uint32_t code, uintptr_t wp, intptr_t lp) {
  bool handled = false;
  intptr_t result = code == pal::WM_CREATE ? 0 : mswin::handle_window_message(h, code, wp, lp, &handled);
  return handled ? result : pal::default_window_procedure(h, code, wp, lp);
}

class view_on_display : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_STREQ(pal::window_driver_name(), "gtk");
    pal::window_class cls;
    cls.name = u"view-script-display-test";
    cls.procedure = dispatching_procedure;
    pal::register_class(cls);
    pal::create_window_params c;
    c.class_name = cls.name;
    c.style = pal::WS_OVERLAPPEDWINDOW | pal::WS_VISIBLE;
    c.x = 200, c.y = 150, c.width = 300, c.height = 200;
    h = pal::create_window(c);
    ASSERT_NE(h, 0u);
    html::window_params p(html::WINDOW_TYPE_FRAME);
    w = new mswin::window(p);
    w->on_attach(h);
    std::string markup = "<html><body>x</body></html>";
    p.html = tool::bytes(reinterpret_cast<const tool::byte*>(markup.data()), markup.size());
    p.url = tool::string("about:test");
    ASSERT_TRUE(w->setup(p));
    w->set_machine_option(8, vks::feature_file_io | vks::feature_sys_info | vks::feature_eval);
    GtkWidget* top = pal::gtk_widget_of(h);
    ASSERT_TRUE(top);
    ASSERT_TRUE(pump_until([&] { return gtk_widget_get_mapped(top) && pal::window_frame_extents(h).top > 0; }));
  }
  void TearDown() override {
    pal::set_file_chooser_hook(nullptr);
    if (w) w->detach(), w->on_detach();
    if (h) pal::destroy_window(h);
  }
  std::string run(const std::string& text) { return mswin_test::run_script(w, text, nullptr, false); }
  std::string box(const char* args) {
    return run(std::string("var (a, b, c, d) = view.box(") + args + "); stdout.println(a, b, c, d);");
  }
  // The rectangles worked out from the layer's client area and the manager's decoration.
  std::string expected_client() {
    int x = 0, y = 0;
    pal::client_to_screen(h, x, y);
    pal::window_rect r;
    pal::client_rect(h, r);
    return text(x, y, x + r.width() - 1, y + r.height() - 1);
  }
  std::string expected_border() {
    int x = 0, y = 0;
    pal::client_to_screen(h, x, y);
    pal::window_rect r;
    pal::client_rect(h, r);
    pal::frame_extents e = pal::window_frame_extents(h);
    return text(x - e.left, y - e.top, x + r.width() - 1 + e.right, y + r.height() - 1 + e.bottom);
  }
  static std::string text(int a, int b, int c, int d) {
    return std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(c) + " " + std::to_string(d) + "\n";
  }
  pal::window_handle h = 0;
  tool::handle<mswin::window> w;
};

TEST_F(view_on_display, BoxMatchesTheClientAreaAndTheDecorationAlsoWhenMinimised) {
  std::string border = expected_border(), client = expected_client();
  EXPECT_EQ(box("#rect, #client, #screen"), client);
  EXPECT_EQ(box("#rect, #border, #screen"), border);
  pal::frame_extents e = pal::window_frame_extents(h);
  EXPECT_EQ(box("#rect, #border"), text(-e.left, -e.top, 299 + e.right, 199 + e.bottom));
  EXPECT_EQ(run("stdout.println(view.box(#width), view.box(#height));"), "300 200\n");
  run("view.state = View.WINDOW_MINIMIZED;");
  GtkWidget* top = pal::gtk_widget_of(h);
  ASSERT_TRUE(pump_until([&] {
    GdkWindow* gw = gtk_widget_get_window(top);
    return gw && (gdk_window_get_state(gw) & GDK_WINDOW_STATE_ICONIFIED);
  }));
  EXPECT_EQ(run("stdout.println(view.state);"), "2\n");
  EXPECT_EQ(box("#rect, #border, #screen"), border);
  EXPECT_EQ(box("#rect, #client, #screen"), client);
  run("view.state = View.WINDOW_SHOWN;");
  ASSERT_TRUE(pump_until([&] { return w->window_state() == 1; }));
}

TEST_F(view_on_display, MoveFormsPlaceTheWindowOrItsClientArea) {
  pal::frame_extents e = pal::window_frame_extents(h);
  int ww = 300 + e.left + e.right, wh = 200 + e.top + e.bottom;
  struct row {
    const char* move;
    int left, top, right, bottom;  // the expected outer rectangle
  };
  const row rows[] = {
      {"view.move(120, 110)", 120, 110, 120 + ww - 1, 110 + wh - 1},
      {"view.move(140, 130, true)", 140 - e.left, 130 - e.top, 140 + 299 + e.right, 130 + 199 + e.bottom},
      {"view.move(150, 140, 400, 250)", 150, 140, 549, 389},
      {"view.move(160, 150, 320, 180, true)", 160 - e.left, 150 - e.top, 160 + 319 + e.right, 150 + 179 + e.bottom},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.move);
    EXPECT_EQ(run(std::string("stdout.println(") + r.move + ");"), "true\n");
    std::string want = text(r.left, r.top, r.right, r.bottom);
    EXPECT_TRUE(pump_until([&] { return expected_border() == want; })) << expected_border();
    EXPECT_EQ(box("#rect, #border, #screen"), want);
  }
}

TEST_F(view_on_display, DisplayShowsAndHidesTheWindow) {
  GtkWidget* top = pal::gtk_widget_of(h);
  run("view.display(#hide, #slide, #from-left, 100);");
  EXPECT_TRUE(pump_until([&] { return !gtk_widget_get_visible(top); }));
  EXPECT_EQ(run("stdout.println(view.state);"), "4\n");
  run("view.display(#show);");
  EXPECT_TRUE(pump_until([&] { return gtk_widget_get_mapped(top); }));
  EXPECT_EQ(run("stdout.println(view.state);"), "1\n");
  run("view.display();");
  EXPECT_TRUE(pump_until([&] { return !gtk_widget_get_visible(top); }));
}

TEST_F(view_on_display, PickersAnswerThroughTheChooserHook) {
  std::vector<pal::file_chooser_setup> asked;
  std::vector<std::string> answer;
  bool cancel = false;
  pal::set_file_chooser_hook([&](const pal::file_chooser_setup& shown, std::vector<std::string>& chosen) {
    asked.push_back(shown);
    chosen = answer;
    return !cancel;
  });
  answer = {"/tmp/one.txt"};
  EXPECT_EQ(run("stdout.println(view.selectFile(#open, \"Text|*.txt\", \"txt\", \"/tmp/x.txt\", \"Pick one\"));"),
            "file:///tmp/one.txt\n");
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].title, "Pick one");
  ASSERT_EQ(asked[0].filters.size(), 1u);
  EXPECT_EQ(asked[0].filters[0].name, "Text");
  answer = {"/tmp/a.txt", "/tmp/b.txt"};
  EXPECT_EQ(run("var r = view.selectFile(#open-multiple); stdout.println(r.length, r[0], r[1]);"),
            "2 file:///tmp/a.txt file:///tmp/b.txt\n");
  EXPECT_TRUE(asked.back().select_multiple);
  size_t shown = asked.size();
  EXPECT_EQ(run("stdout.println(view.selectFile(#open, \"\"));"), "undefined\n");
  EXPECT_EQ(asked.size(), shown);
  cancel = true;
  EXPECT_EQ(run("stdout.println(view.selectFile(#save), view.selectFolder());"), "undefined undefined\n");
  EXPECT_EQ(asked.size(), shown + 2);
}

TEST_F(view_on_display, MonitorsAreTheDisplays) {
  EXPECT_EQ(run("stdout.println(view.screens, view.screen);"), "1 0\n");
  EXPECT_EQ(run("var (a, b, c, d) = view.screenBox(0, #frame); stdout.println(a, b, c, d);"), "0 0 1919 1079\n");
  EXPECT_EQ(run("var (a, b) = view.screenBox(#frame, #dimension); stdout.println(a, b);"), "1920 1080\n");
  EXPECT_EQ(run("stdout.println(view.screenBox(#isPrimary), view.screenBox(3, #frame));"), "true undefined\n");
}

}  // namespace
