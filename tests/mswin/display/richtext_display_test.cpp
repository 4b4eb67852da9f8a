// Rich-text editors of engine frames on a real X server (run through scripts/with-display, which
// chooses GTK's simple input method), driven with XTest: a selection dragged out of one frame's
// editor into another frame's editor arrives there as HTML in one "insert html" step and, moved,
// leaves the source in one "delete range" step; Ctrl+Shift+U, "20ac" and a space type "€" as one
// "insert text" step.
#include <gtest/gtest.h>

#include <gtk/gtk.h>

#include <cstdlib>
#include <string>

#include "html/behaviors/richtext_ctl.h"
#include "html/behaviors/undo_action.h"
#include "html/dom/document.h"
#include "html/dom/element.h"
#include "html/dom/serializer.h"
#include "html/dom/text.h"
#include "html/view/window_params.h"
#include "mswin/application.h"
#include "mswin/window.h"
#include "pal/window/gtk_widgets.h"
#include "pal/window/window.h"
#include "pal/window/window_constants.h"
#include "tests/mswin/display/engine_frame_fixture.h"
#include "tests/pal/display/display_pump.h"

// Xlib's macros come last, after every header they would break.
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

using display_test::pump_until;
using point = gool::geom::point_t<int>;
using html::behavior::richtext_ctl;

std::string editor_page(const char* content) {
  return std::string("<html style='background:#fff'><body style='margin:0; font: 16px monospace'>"
                     "<htmlarea id=ed style='display:block; width:280px; height:60px'>") +
         content + "</htmlarea></body></html>";
}

class richtext_on_display : public display_test::engine_frame_on_display {
 protected:
  void TearDown() override {
    if (auto* w = dynamic_cast<mswin::window*>(second.ptr()); w && w->hwnd()) pal::destroy_window(w->hwnd());
    second = nullptr;
    engine_frame_on_display::TearDown();
  }
  // A second frame at (x, 100), mapped and framed; null when it could not be shown in time.
  mswin::window* open_second(const std::string& page, int x) {
    html::window_params p(html::window_frame);
    p.x = x, p.y = 100, p.width = 320, p.height = 240;
    p.client = 1;
    p.html = tool::bytes(reinterpret_cast<const tool::byte*>(page.data()), page.size());
    p.url = tool::string("about:richtext-target");
    app->create_frame(second, p);
    auto* w = dynamic_cast<mswin::window*>(second.ptr());
    if (!w || !w->hwnd()) return nullptr;
    pal::show_window(w->hwnd(), pal::SW_SHOW);
    const bool mapped = pump_until([&] {
      GtkWidget* top = pal::gtk_widget_of(w->hwnd());
      return top && gtk_widget_get_mapped(top) && w->frame_margins().top > 0;
    });
    return mapped ? w : nullptr;
  }
  static richtext_ctl* editor(mswin::window* w) {
    html::element* e = el(w, "ed");
    return e ? dynamic_cast<richtext_ctl*>(e->find_behavior(tool::chars("richtext"))) : nullptr;
  }
  static std::string bytes(mswin::window* w) {
    html::ostream_8 out;
    html::emit_children(el(w, "ed"), out);
    return std::string(reinterpret_cast<const char*>(out.data.head()), out.data.size());
  }
  static std::string top_name(richtext_ctl* ed) {
    html::behavior::action* a = ed->top_action();
    if (!a) return "none";
    tool::string utf8(a->name.view());
    return std::string(utf8.view().start, utf8.length());
  }
  static void key(unsigned long keysym, bool press) {
    XTestFakeKeyEvent(display_test::xdisplay(), XKeysymToKeycode(display_test::xdisplay(), keysym), press, CurrentTime);
    XSync(display_test::xdisplay(), False);
    pump_until([] { return false; }, 30);
  }
  static void tap(unsigned long keysym) { key(keysym, true), key(keysym, false); }

  tool::handle<html::view> second;
};

// The pointer path of the drag, one step per tick of the nested drag loop, then the release.
struct drag_path {
  point from, to;
  int step = 0;
};

gboolean drive_drag(gpointer p) {
  auto* s = static_cast<drag_path*>(p);
  const int n = s->step++;
  if (n < 6) {
    const int x = s->from.x + (s->to.x - s->from.x) * (n + 1) / 6, y = s->from.y + (s->to.y - s->from.y) * (n + 1) / 6;
    display_test::fake_motion(x, y);
    return G_SOURCE_CONTINUE;
  }
  if (n < 8) {
    display_test::fake_motion(s->to.x + n - 6, s->to.y);
    return G_SOURCE_CONTINUE;
  }
  display_test::fake_button(1, false);
  return G_SOURCE_REMOVE;
}

TEST_P(richtext_on_display, ASelectionMovedIntoAnotherFramesEditorArrivesAsHtmlAndLeavesTheSource) {
  mswin::window* source = open_frame(editor_page("<p id=p>one <b>two</b> three</p>"), "about:richtext-source");
  ASSERT_TRUE(source);
  mswin::window* target = open_second(editor_page("<p id=p>target</p>"), 600);
  ASSERT_TRUE(target);
  richtext_ctl* from = editor(source);
  richtext_ctl* to = editor(target);
  ASSERT_TRUE(from && to);
  pump_until([] { return false; }, 300);
  // "e two": from inside "one " to the end of the bold word.
  html::element* p = el(source, "p");
  html::element* b = static_cast<html::element*>(p->child(1));
  from->set_selection(source, html::bookmark(b->child(0), 2, true), html::bookmark(p->child(0), 2, false));
  pump_until([] { return false; }, 100);

  drag_path path;
  path.from = screen_at(source, p, 50);  // inside "two"
  path.to = screen_at(target, el(target, "p"), 120);
  move_to(path.from);
  display_test::fake_button(1, true);
  pump_until([] { return false; }, 100);
  g_timeout_add(120, drive_drag, &path);
  ASSERT_TRUE(pump_until([&] { return bytes(target) != "<p id=\"p\">target</p>" && path.step > 8; }))
      << bytes(target);
  pump_until([&] { return bytes(source) != "<p id=\"p\">one <b>two</b> three</p>"; }, 2000);

  EXPECT_EQ(bytes(target), "<p id=\"p\">targete <b>two</b></p>");
  EXPECT_EQ(to->stack_size(), 1u);
  EXPECT_EQ(top_name(to), "insert html");
  EXPECT_EQ(bytes(source), "<p id=\"p\">on three</p>");
  EXPECT_EQ(from->stack_size(), 1u);
  EXPECT_EQ(top_name(from), "delete range");
  ASSERT_TRUE(from->undo(source));
  EXPECT_EQ(bytes(source), "<p id=\"p\">one <b>two</b> three</p>");
}

TEST_P(richtext_on_display, AHexadecimalCodePointTypesOneInsertTextStep) {
  // The window's input method is GTK's simple one, as scripts/with-display chooses.
  const char* module = std::getenv("GTK_IM_MODULE");
  ASSERT_TRUE(module && std::string(module) == "gtk-im-context-simple") << "run through scripts/with-display";
  mswin::window* w = open_frame(editor_page("<p id=p>ab</p>"), "about:richtext-ime");
  ASSERT_TRUE(w);
  richtext_ctl* ed = editor(w);
  ASSERT_TRUE(ed);
  click(screen_at(w, el(w, "p"), 30));  // after "ab"
  ASSERT_TRUE(pump_until([&] {
    GtkWidget* top = pal::gtk_widget_of(w->hwnd());
    return top && gtk_window_has_toplevel_focus(GTK_WINDOW(top)) && w->focus_element.ptr() == el(w, "ed");
  }));
  pump_until([] { return false; }, 100);
  key(XK_Control_L, true), key(XK_Shift_L, true);
  tap(XK_u);
  key(XK_Shift_L, false), key(XK_Control_L, false);
  for (unsigned long k : {XK_2, XK_0, XK_a, XK_c}) tap(k);
  // While composing, the provisional text stands in the paragraph and nothing is recorded.
  ASSERT_TRUE(pump_until([&] { return bytes(w).find("u20ac") != std::string::npos; })) << bytes(w);
  EXPECT_EQ(ed->stack_size(), 0u);
  tap(XK_space);
  ASSERT_TRUE(pump_until([&] { return bytes(w) == "<p id=\"p\">ab\xE2\x82\xAC</p>"; })) << bytes(w);
  EXPECT_EQ(ed->stack_size(), 1u);
  EXPECT_EQ(top_name(ed), "insert text");
  ASSERT_TRUE(ed->undo(w));
  EXPECT_EQ(bytes(w), "<p id=\"p\">ab</p>");
}

INSTANTIATE_TEST_SUITE_P(backends, richtext_on_display, ::testing::Values(1, 3),
                         [](const auto& info) { return mswin_test::backend_name(info.param); });

}  // namespace
