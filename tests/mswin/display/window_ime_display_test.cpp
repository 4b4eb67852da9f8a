// The input method of an engine window on a real X server with GTK's simple input method (run
// through scripts/with-display, which chooses it): XTest keys typing a code point in hexadecimal
// reach the view as compositions and their result, with the keys the composition took standing for
// the input method; a press completes a composition as it is shown, and the context is reset.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "html/view/window_params.h"
#include "mswin/window.h"
#include "mswin/window_proc.h"
#include "pal/window/gtk_widgets.h"
#include "pal/window/input_method.h"
#include "pal/window/monitors.h"
#include "pal/window/window.h"
#include "pal/window/window_constants.h"
#include "pal/window/window_geometry.h"
#include "tests/pal/display/display_pump.h"

// Xlib's macros come last, after every header they would break.
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

using display_test::pump_until;
using display_test::xdisplay;
using strings = std::vector<std::string>;

// An engine window recording the composition texts, characters and the keys a composition took.
// It keeps its context whatever the focus code wishes: whatever has the focus composes here.
class ime_window : public mswin::window {
 public:
  explicit ime_window(const html::window_params& p) : mswin::window(p) {}
  strings calls;
  bool on_ime_text(int kind, tool::wchars text, int32_t, int32_t, int32_t) override {
    tool::string utf8(text);
    calls.push_back(std::to_string(kind) + " " + std::string(utf8.view().start, utf8.length()));
    return true;
  }
  bool on_key(uint32_t kind, uint32_t code, uint32_t key_state) override {
    if (kind == 2) calls.push_back("char " + std::string(1, char(code)));
    if (kind == 0 && code == uint32_t(pal::VK_PROCESSKEY)) calls.push_back("processed");
    return mswin::window::on_key(kind, code, key_state);
  }
  void set_input_method_wish(html::element*, bool) override {}
  // The texts of compositions in progress.
  strings composing() const {
    strings out;
    for (const std::string& c : calls)
      if (c.rfind("0 ", 0) == 0) out.push_back(c.substr(2));
    return out;
  }
  // The composition texts of either kind.
  strings texts() const {
    strings out;
    for (const std::string& c : calls)
      if (c.rfind("0 ", 0) == 0 || c.rfind("1 ", 0) == 0) out.push_back(c);
    return out;
  }
  bool heard(const std::string& call) const { return std::find(calls.begin(), calls.end(), call) != calls.end(); }
};

void make_ime_window(tool::handle<html::view>& out, const html::window_params& p) { out = new ime_window(p); }

class ime_on_display : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_STREQ(pal::window_driver_name(), "gtk") << "needs a display: run through scripts/with-display";
    ASSERT_TRUE(mswin::register_child_class());
    mswin::set_window_view_maker(make_ime_window);
    pal::create_window_params c;
    c.class_name = mswin::child_class_name;
    c.style = pal::WS_OVERLAPPEDWINDOW;
    c.x = 300, c.y = 300, c.width = 200, c.height = 150;
    h = pal::create_window(c);
    ASSERT_NE(h, 0u);
    w = dynamic_cast<ime_window*>(mswin::window::from_handle(h));
    ASSERT_NE(w, nullptr);
    std::string page = "<html><body>composing</body></html>";
    ASSERT_TRUE(w->load_html(tool::bytes(reinterpret_cast<const tool::byte*>(page.data()), page.size()), "about:test"));
    pal::show_window(h, pal::SW_SHOW);
    ASSERT_TRUE(pump_until([&] {
      GtkWidget* g = pal::gtk_widget_of(h);
      return g && gtk_widget_get_mapped(g) && gtk_window_has_toplevel_focus(GTK_WINDOW(g));
    }));
    pump_until([] { return false; }, 50);
    w->calls.clear();
  }
  void TearDown() override {
    if (pal::is_window(h)) pal::destroy_window(h);
    pump_until([] { return false; }, 50);
    mswin::set_window_view_maker(nullptr);
  }
  // A key pressed or released, then the messages it made handled.
  static void key(unsigned long keysym, bool press) {
    XTestFakeKeyEvent(xdisplay(), XKeysymToKeycode(xdisplay(), keysym), press, CurrentTime);
    XSync(xdisplay(), False);
    pump_until([] { return false; }, 30);
  }
  static void tap(unsigned long keysym) { key(keysym, true), key(keysym, false); }
  // Ctrl+Shift+U starts a code point in hexadecimal.
  static void start_hex() {
    key(XK_Control_L, true), key(XK_Shift_L, true);
    tap(XK_u);
    key(XK_Shift_L, false), key(XK_Control_L, false);
  }

  pal::window_handle h = 0;
  ime_window* w = nullptr;
};

TEST_F(ime_on_display, AHexadecimalCodePointComposesThenCommits) {
  start_hex();
  for (unsigned long k : {XK_2, XK_0, XK_a, XK_c}) tap(k);
  ASSERT_TRUE(pump_until([&] { return w->heard("0 u20ac"); })) << testing::PrintToString(w->calls);
  tap(XK_space);
  ASSERT_TRUE(pump_until([&] { return w->heard("1 \xE2\x82\xAC"); })) << testing::PrintToString(w->calls);
  // The preedit grows with each digit; the result ends it, with no empty text after it.
  EXPECT_EQ(w->texts(), (strings{"0 u", "0 u2", "0 u20", "0 u20a", "0 u20ac", "1 \xE2\x82\xAC"}));
  // The keys from U to the space went to the composition alone: no characters reached the view.
  for (const std::string& c : w->calls) EXPECT_NE(c.rfind("char ", 0), 0u) << c;
  EXPECT_EQ(std::count(w->calls.begin(), w->calls.end(), "processed"), 6);
  EXPECT_EQ(w->ime.composing, 0);
  EXPECT_FALSE(pal::composition_active(pal::window_input_context(h)));
}

TEST_F(ime_on_display, APressCompletesTheCompositionAsShown) {
  start_hex();
  tap(XK_4), tap(XK_1);
  ASSERT_TRUE(pump_until([&] { return w->heard("0 u41"); })) << testing::PrintToString(w->calls);
  pal::window_rect b;
  ASSERT_TRUE(pal::window_bounds(h, b));
  display_test::fake_motion(b.left + 40, b.top + 30);
  display_test::fake_button(1, true);
  display_test::fake_button(1, false);
  ASSERT_TRUE(pump_until([&] { return w->heard("1 u41"); })) << testing::PrintToString(w->calls);
  EXPECT_EQ(w->ime.composing, 0);
  // The input method was reset: the next key is a plain character.
  w->calls.clear();
  tap(XK_b);
  ASSERT_TRUE(pump_until([&] { return w->heard("char b"); })) << testing::PrintToString(w->calls);
  EXPECT_EQ(w->composing(), strings{});
}

}  // namespace
