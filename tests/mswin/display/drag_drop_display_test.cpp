// Drag and drop on a real X server (run through scripts/with-display): a drag from one engine
// window dropped on another over XDND carries text and HTML, copies with Ctrl and moves without;
// ESC cancels with effect 0.
#include <gtest/gtest.h>

#include <X11/keysym.h>
#include <gtk/gtk.h>

#include <string>

#include "html/view/clipboard_data.h"
#include "html/view/window_params.h"
#include "mswin/window.h"
#include "pal/window/window.h"
#include "pal/window/window_constants.h"
#include "tests/mswin/display/open_engine_window.h"
#include "tests/pal/display/display_pump.h"

namespace {

using point = gool::geom::point_t<int>;

class dnd_window : public mswin::window {
 public:
  using mswin::window::window;
  std::string last;
  bool cancelled = false;
  bool on_drag_enter(uint32_t*, html::clipboard::data*, point, html::element*) override { return true; }
  bool on_drag_over(uint32_t*, html::clipboard::data*, point, html::element*) override { return true; }
  bool on_drop(uint32_t* effect, html::clipboard::data* d, point, html::element*) override {
    last = "drop " + std::to_string(*effect);
    for (auto& it : d->items) last += std::string(" ") + std::string(it->name().start, it->name().length);
    return true;
  }
  bool on_drag_cancel(html::element*) override { return cancelled = true; }
};

tool::handle<dnd_window> open_at(int x) {
  return display_test::open_engine_window<dnd_window>(x, 200, 200, 200, "<html><body>x</body></html>");
}

void key(KeySym sym, bool down) {
  XTestFakeKeyEvent(display_test::xdisplay(), XKeysymToKeycode(display_test::xdisplay(), sym), down, CurrentTime);
  XSync(display_test::xdisplay(), False);
}

struct plan {
  int step = 0;
  bool ctrl = false, escape = false;
};

gboolean drive(gpointer p) {
  auto* s = static_cast<plan*>(p);
  switch (s->step++) {
    case 0: display_test::fake_motion(340, 300); break;
    case 1: display_test::fake_motion(500, 300); break;
    case 2: display_test::fake_motion(600, 300); break;
    case 3: display_test::fake_motion(610, 305); break;
    case 4: display_test::fake_motion(612, 305); break;
    case 5:
      if (s->escape) key(XK_Escape, true), key(XK_Escape, false);
      else display_test::fake_button(1, false);
      return G_SOURCE_REMOVE;
  }
  return G_SOURCE_CONTINUE;
}

TEST(drag_drop_display, between_two_windows) {
  tool::handle<dnd_window> from = open_at(200), to = open_at(500);
  display_test::pump_until([] { return false; }, 500);
  struct row {
    bool ctrl, escape;
    bool ok;
    uint32_t effect;
  };
  for (row r : {row{false, false, true, 2}, row{true, false, true, 1}, row{false, true, true, 0}}) {
    to->last.clear(), from->cancelled = false;
    display_test::fake_motion(300, 300);
    display_test::fake_button(1, true);
    if (r.ctrl) key(XK_Control_L, true);
    display_test::pump_until([] { return false; }, 200);
    plan s;
    s.escape = r.escape;
    g_timeout_add(150, drive, &s);
    tool::handle<html::clipboard::data> d(new html::clipboard::data());
    d->set_item(new html::clipboard::text_item(u"hello"));
    tool::handle<html::clipboard::html_item> h(new html::clipboard::html_item());
    h->html = tool::string("<html><!--StartFragment--><b>x</b><!--EndFragment--></html>");
    d->set_item(h.ptr());
    uint32_t modes = 3;
    EXPECT_EQ(from->do_drag(d, modes, nullptr, nullptr, {0, 0}), r.ok);
    if (r.ctrl) key(XK_Control_L, false);
    if (r.escape) display_test::fake_button(1, false);
    EXPECT_EQ(modes, r.effect);
    EXPECT_FALSE(from->drag_in_progress);
    if (r.escape) {
      EXPECT_TRUE(from->cancelled);
      EXPECT_EQ(to->last, "");
    } else {
      EXPECT_EQ(to->last, "drop " + std::to_string(r.effect) + " html text");
    }
    display_test::pump_until([] { return false; }, 200);
  }
  for (auto* w : {from.ptr(), to.ptr()}) {
    pal::destroy_window(w->hwnd());
  }
}

}  // namespace
