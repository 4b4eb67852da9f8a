// The engine in a host's window on a real X server (run through scripts/with-display): a plain host
// window attaches the engine by creating a child of the engine's class, whose WM_CREATE makes the
// view; the child shows a fixture document. What the X server shows is compared with reference
// pictures in tests/mswin/pictures/ (2 per channel); XTest presses, keys and wheel turns reach the
// document's elements; sizing the host lays the document out again.
//
// A failing picture comparison writes NAME.actual.png and NAME.diff.png into the working folder
// of the run; after checking the actual picture by eye, copy it over the reference to renew it.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "tests/pal/display/display_pump.h"
#include "html/dom/element.h"
#include "html/view/ctl.h"
#include "html/view/event.h"
#include "html/view/event_classes.h"
#include "mswin/application.h"
#include "mswin/window.h"
#include "pal/window/event_loop.h"
#include "pal/window/focus.h"
#include "pal/window/gtk_widgets.h"
#include "pal/window/message_queue.h"
#include "pal/window/messages.h"
#include "pal/window/monitors.h"
#include "pal/window/paint.h"
#include "pal/window/window.h"
#include "pal/window/window_constants.h"
#include "pal/window/window_geometry.h"
#include "tests/gool/picture_compare.h"
#include "tools/png_io.h"

// Xlib's macros (None, Bool, Status) come last, after every header they would break.
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <gdk/gdkx.h>

namespace {

using display_test::pump_until;
using display_test::xdisplay;

using strings = std::vector<std::string>;
using point = gool::geom::point_t<int>;
using rect = gool::geom::rect_t<int>;

// A few styled blocks, a button-like element, a scrolling list of 30 items and a block sized in
// per cent. The list scrolls without animation, so that one wheel step lands at once.
const char* const fixture_page = R"(<html><head><style>
html { background: #ffffff; }
body { margin: 0; padding: 10px; font: 13px sans-serif; color: #202020; }
#title { background: #2a5db0; color: #ffffff; padding: 6px 10px; font-weight: bold; }
#note { margin-top: 8px; padding: 4px 6px; width: 50%; border: 2px solid #c03030; background: #fbe9e9; }
#press { display: inline-block; margin-top: 8px; padding: 4px 14px; border: 1px solid #404040;
         border-radius: 4px; background: #d8d8d8; }
#list { margin-top: 8px; height: 120px; border: 1px solid #808080;
        overflow: scroll scroll-manner(animation: false); }
#list div { height: 18px; padding-left: 4px; }
#list div:nth-child(odd) { background: #e4ecfa; }
</style></head><body>
<div id=title>Engine window</div>
<div id=note>Half as wide as the body</div>
<div id=press>Press me</div>
<div id=list>
<div>Item 1</div><div>Item 2</div><div>Item 3</div><div>Item 4</div><div>Item 5</div>
<div>Item 6</div><div>Item 7</div><div>Item 8</div><div>Item 9</div><div>Item 10</div>
<div>Item 11</div><div>Item 12</div><div>Item 13</div><div>Item 14</div><div>Item 15</div>
<div>Item 16</div><div>Item 17</div><div>Item 18</div><div>Item 19</div><div>Item 20</div>
<div>Item 21</div><div>Item 22</div><div>Item 23</div><div>Item 24</div><div>Item 25</div>
<div>Item 26</div><div>Item 27</div><div>Item 28</div><div>Item 29</div><div>Item 30</div>
</div>
</body></html>)";

constexpr int host_width = 360, host_height = 320;

std::string id_of(html::element* e) {
  if (!e) return "null";
  tool::wstring id = e->attributes.get(4);
  std::string out;
  for (char16_t c : id.is_empty() ? tool::wstring(e->node_name().view()) : id) out += char(c);
  return out;
}

// Records, on the way up, the presses, releases and clicks with their target, and every key.
// Its name begins with a blank: an internal behaviour that no style change detaches.
class recorder : public html::ctl {
 public:
  explicit recorder(strings& log) : out(log) {}
  tool::chars name() const override { return tool::chars(" recorder"); }
  bool on_mouse(html::view*, html::element*, html::event_mouse& evt) override {
    if (evt.is_sinking()) return false;
    const char* name = nullptr;
    switch (evt.code()) {
      case html::MOUSE_DOWN: name = "MOUSE_DOWN"; break;
      case html::MOUSE_UP: name = "MOUSE_UP"; break;
      case html::MOUSE_CLICK: name = "MOUSE_CLICK"; break;
      default: return false;
    }
    out.push_back(std::string(name) + " " + id_of(evt.target));
    return false;
  }
  bool on_key(html::view*, html::element*, html::event_key& evt) override {
    if (evt.is_sinking()) return false;
    char b[48];
    std::snprintf(b, sizeof b, "key %u 0x%x", evt.code(), evt.key_code());
    out.push_back(b);
    return false;
  }

 private:
  strings& out;
};

pal::window_handle engine_child = 0;

// The host's procedure: its child fills the client area.
intptr_t host_procedure(pal::window_handle h, uint32_t code, uintptr_t wp, intptr_t lp) {
  if (code == pal::WM_SIZE && engine_child)
    pal::set_window_pos(engine_child, 0, 0, 0, pal::loword(uint64_t(lp)), pal::hiword(uint64_t(lp)),
                        pal::SWP_NOZORDER | pal::SWP_NOACTIVATE);
  return pal::default_window_procedure(h, code, wp, lp);
}

png_io::picture picture_of(const pal::pixel_image& image) { return {image.width, image.height, image.pixels}; }

// The picture against its reference in tests/mswin/pictures/.
::testing::AssertionResult matches_reference(const png_io::picture& actual, const std::string& name) {
  return gool_test::picture_matches_file(actual, std::string(LX_SOURCE_DIR) + "/tests/mswin/pictures/" + name + ".png",
                                         name);
}

class engine_in_host : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_STREQ(pal::window_driver_name(), "gtk") << "needs a display: run through scripts/with-display";
    ASSERT_TRUE(mswin::application::instance());
    ASSERT_TRUE(mswin::register_child_class());
    pal::window_class cls;
    cls.name = u"engine-acceptance-host";
    cls.procedure = host_procedure;
    pal::register_class(cls);
    pal::create_window_params p;
    p.class_name = cls.name;
    p.caption = u"engine host";
    p.style = pal::WS_OVERLAPPEDWINDOW | pal::WS_CLIPCHILDREN;
    p.x = 200, p.y = 150, p.width = host_width, p.height = host_height;
    host = pal::create_window(p);
    ASSERT_NE(host, 0u);
    // The host attaches the engine: a window of the engine's class, whose WM_CREATE makes the view.
    pal::create_window_params c;
    c.class_name = mswin::child_class_name;
    c.style = pal::WS_CHILD | pal::WS_VISIBLE;
    c.parent = host;
    c.width = host_width, c.height = host_height;
    engine_child = child = pal::create_window(c);
    ASSERT_NE(child, 0u);
    view = mswin::window::from_handle(child);
    ASSERT_NE(view, nullptr) << "WM_CREATE made no view";
    std::string page(fixture_page);
    ASSERT_TRUE(view->load_html(tool::bytes(reinterpret_cast<const tool::byte*>(page.data()), page.size()),
                                tool::chars("about:acceptance")));
    pal::show_window(host, pal::SW_SHOW);
    ASSERT_TRUE(pump_until([&] {
      GtkWidget* g = pal::gtk_widget_of(host);
      return g && gtk_widget_get_mapped(g) && gtk_window_has_toplevel_focus(GTK_WINDOW(g));
    }));
    by_id(u"press")->attach_behavior(view, new recorder(events));
    view->root_element->attach_behavior(view, new recorder(events));
  }
  void TearDown() override {
    if (host) pal::destroy_window(host);
    pump_until([] { return false; }, 50);
    engine_child = 0;
  }


  html::element* by_id(const char16_t* id) {
    html::element* e = view->root_element->element_by_id(tool::wchars(id));
    EXPECT_NE(e, nullptr) << "no element " << tool::string(tool::wchars(id)).c_str();
    return e;
  }
  // The child's client area on the screen.
  pal::window_rect child_on_screen() {
    pal::window_rect c;
    pal::client_rect(child, c);
    int x = 0, y = 0;
    pal::client_to_screen(child, x, y);
    return {x, y, x + c.width(), y + c.height()};
  }
  // A point of the child's client area on the screen.
  point screen_point(point client) {
    pal::client_to_screen(child, client.x, client.y);
    return client;
  }
  // The centre of an element's border box, on the screen.
  point centre_of(html::element* e) {
    rect r = e->border_box(view, 4);
    return screen_point({(r.left + r.right) / 2, (r.top + r.bottom) / 2});
  }
  void move_pointer(point screen) { display_test::fake_motion(screen.x, screen.y); }
  void button(unsigned b) {
    display_test::fake_button(b, true);
    display_test::fake_button(b, false);
  }
  // What the X server shows of the child once painting has settled: no update is pending and the
  // screen shows the frame the window presented last.
  png_io::picture settled_picture() {
    pal::pixel_image shown, frame;
    pump_until(
        [&] {
          pal::window_rect pending;
          if (pal::get_update_rect(child, pending) && !pending.empty()) return false;
          return pal::window_frame(child, frame) && pal::capture_screen_area(child_on_screen(), shown) &&
                 frame.width == shown.width && frame.height == shown.height && frame.pixels == shown.pixels;
        },
        4000);
    return picture_of(shown);
  }

  pal::window_handle host = 0, child = 0;
  mswin::window* view = nullptr;
  strings events;
};

TEST_F(engine_in_host, TheChildShowsTheDocumentAsTheReference) {
  pal::window_rect c;
  ASSERT_TRUE(pal::client_rect(child, c));
  EXPECT_EQ(c.width(), host_width);
  EXPECT_EQ(c.height(), host_height);
  EXPECT_TRUE(matches_reference(settled_picture(), "engine_window"));
}

TEST_F(engine_in_host, APressAndReleaseClickTheElementUnderThePointer) {
  settled_picture();
  move_pointer(centre_of(by_id(u"press")));
  pump_until([] { return false; }, 50);
  button(1);
  ASSERT_TRUE(pump_until([&] { return events.size() >= 6; }));
  // The button's own recorder, then the root's, for each: the click ends the sequence.
  EXPECT_EQ(events, (strings{"MOUSE_DOWN press", "MOUSE_DOWN press", "MOUSE_UP press", "MOUSE_UP press",
                             "MOUSE_CLICK press", "MOUSE_CLICK press"}));
}

TEST_F(engine_in_host, AKeyGivesKeyDownThenItsCharacterToTheFocusedChild) {
  pal::set_focus(child);
  ASSERT_TRUE(pump_until([&] { return pal::focus_window() == child; }));
  events.clear();
  XTestFakeKeyEvent(xdisplay(), XKeysymToKeycode(xdisplay(), XK_a), True, CurrentTime);
  XTestFakeKeyEvent(xdisplay(), XKeysymToKeycode(xdisplay(), XK_a), False, CurrentTime);
  XSync(xdisplay(), False);
  ASSERT_TRUE(pump_until([&] { return events.size() >= 3; }));
  EXPECT_EQ(events, (strings{"key 0 0x41", "key 2 0x61", "key 1 0x41"}));
}

TEST_F(engine_in_host, TheWheelOverTheListScrollsIt) {
  html::element* list = by_id(u"list");
  settled_picture();
  ASSERT_EQ(list->scroll_position(), (point{0, 0}));
  move_pointer(centre_of(list));
  pump_until([] { return false; }, 50);
  button(5);  // the wheel turned down
  ASSERT_TRUE(pump_until([&] { return list->scroll_position().y > 0; }));
  EXPECT_EQ(list->scroll_position().x, 0);
  // Only the list moved: its items went up under the same frame.
  EXPECT_TRUE(matches_reference(settled_picture(), "engine_window_scrolled"));
}

TEST_F(engine_in_host, SizingTheHostLaysTheDocumentOutAgain) {
  settled_picture();
  html::element* note = by_id(u"note");
  int before = note->border_box(view, 4).width();
  pal::set_window_pos(host, 0, 0, 0, host_width + 100, host_height, pal::SWP_NOMOVE | pal::SWP_NOZORDER);
  ASSERT_TRUE(pump_until([&] {
    pal::window_rect c;
    return pal::client_rect(child, c) && c.width() == host_width + 100;
  }));
  ASSERT_TRUE(pump_until([&] { return note->border_box(view, 4).width() != before; }));
  // Half of the body's 100 more pixels.
  EXPECT_EQ(note->border_box(view, 4).width() - before, 50);
  EXPECT_EQ(view->window_size().x, host_width + 100);
}

}  // namespace
