// The custom frame's window-level handler: the document's hit-test probe answers the sizing border
// of a resizable window, the role elements (icon, corner, buttons, caption) and else the client
// area; caption double clicks and role clicks change the window's state; the view's frame,
// enable and window-state operations; and the opaque-background test that decides a window's
// transparency.
#include <gtest/gtest.h>

#include <string>

#include "html/css/opaque_background.h"
#include "html/css/tag_default_styles.h"
#include "html/dom/attribute_names.h"
#include "html/dom/document.h"
#include "html/dom/element.h"
#include "html/dom/tags.h"
#include "html/view/event.h"
#include "html/view/event_classes.h"
#include "html/css/selector_queries.h"
#include "html/view/window_frame_ctl.h"
#include "test_window.h"

namespace {

using point = gool::geom::point_t<int>;
using view_test::strings;

tool::handle<view_test::test_window> window_with(const char* markup) {
  if (!html::tag_default_style(html::tag::t_div)) html::build_tag_default_styles();
  tool::handle<view_test::test_window> w(new view_test::test_window());
  w->record_view = false;
  std::string m = markup;
  EXPECT_TRUE(w->load_html(tool::bytes(reinterpret_cast<const tool::byte*>(m.data()), m.size()),
                           tool::chars("file:///t/frame.htm")));
  w->flush_updates_now();
  w->current_document()->layout_at_size(w, {400, 300});
  return w;
}

// The answer of the hit-test probe the mouse input sends; 0 when nobody answered.
int hit_test(view_test::test_window* w, point pt) {
  html::event_mouse probe(nullptr, pt, 0, 0);
  probe.code_word = html::MOUSE_HIT_TEST;
  w->dispatch_mouse(w->current_document(), probe);
  return probe.is_handled() ? probe.data().get_int(0) : 0;
}

TEST(WindowFrame, HitTestAnswersCaptionOrClient) {
  auto w = window_with(
      "<html><body style='margin:0'>"
      "<div role='window-caption' style='height:30px'><div style='height:20px'></div></div>"
      "<div style='height:100px' role='window-caption-bar'></div></body></html>");
  EXPECT_EQ(hit_test(w, {10, 10}), 0);  // no frame handler: nobody answers

  tool::handle<html::behavior::window_frame_ctl> frame(new html::behavior::window_frame_ctl());
  EXPECT_EQ(frame->name(), tool::chars("window-frame"));
  w->attach_window_handler(frame);
  EXPECT_EQ(hit_test(w, {10, 10}), 2);   // inside the caption's child
  EXPECT_EQ(hit_test(w, {10, 25}), 2);   // the caption itself
  EXPECT_EQ(hit_test(w, {10, 50}), 1);   // a role that only starts alike
  EXPECT_EQ(hit_test(w, {10, 250}), 1);  // below everything

  // Other mouse events pass it by.
  html::event_mouse move(nullptr, {10, 10}, 0, 0);
  move.code_word = html::MOUSE_MOVE;
  EXPECT_FALSE(frame->on_mouse(w, w->current_document(), move));
  EXPECT_FALSE(move.is_handled());

  w->detach_window_handler_by_name(tool::chars("window-frame"));
  EXPECT_EQ(hit_test(w, {10, 10}), 0);
}

// A behaviour of the given event groups, as a control inside a caption has.
class grouped_ctl : public html::ctl {
 public:
  explicit grouped_ctl(uint32_t groups) { subscriptions = groups; }
  tool::chars name() const override { return tool::chars("grouped"); }
};

TEST(WindowFrame, RoleUpTheChain) {
  tool::handle<html::element> outer(new html::element(html::tag::t_div)), inner(new html::element(html::tag::t_div)),
      button(new html::element(html::tag::t_div));
  outer->append(inner, nullptr);
  inner->append(button, nullptr);
  outer->attributes.set(html::attribute_names::a_role, tool::wstring(u"window-caption"));
  EXPECT_TRUE(inner->has_role_up());
  EXPECT_TRUE(outer->has_role_up(u"window-caption"));
  EXPECT_FALSE(inner->has_role_up(u"window-caption-x"));
  EXPECT_FALSE(inner->has_role_up(u"window"));

  // A behaviour taking mouse input makes its element (and what lies inside it) client area; one
  // taking other groups only does not.
  button->insert_behavior(nullptr, new grouped_ctl(html::HANDLE_KEY));
  EXPECT_TRUE(button->has_role_up());
  button->insert_behavior(nullptr, new grouped_ctl(html::HANDLE_MOUSE));
  EXPECT_FALSE(button->has_role_up());
  EXPECT_TRUE(inner->has_role_up());
  // The caption's own role is read before its behaviours.
  outer->insert_behavior(nullptr, new grouped_ctl(html::HANDLE_MOUSE));
  EXPECT_TRUE(outer->has_role_up());
}

TEST(WindowFrame, OpaqueBackgroundTable) {
  struct row {
    const char* style;
    bool opaque;
  };
  const row rows[] = {
      {"background-color:white", true},
      {"background-color:#123456", true},
      {"background-color:rgba(0,0,0,0.5)", false},
      {"background-color:transparent", false},
      {"", false},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.style);
    std::string markup = std::string("<html style='") + r.style + "'><body></body></html>";
    auto w = window_with(markup.c_str());
    EXPECT_EQ(html::has_opaque_background(w->current_document()->style(w, nullptr, 1)), r.opaque);
  }
  EXPECT_FALSE(html::has_opaque_background(nullptr));
}


// A window whose state, resizability and sizing-frame metric the test sets, recording the state
// changes and close requests the frame asks for.
class frame_window : public view_test::test_window {
 public:
  strings asked;
  bool set_window_state(int32_t code) override {
    asked.push_back("state " + std::to_string(code));
    state = code;
    return true;
  }
  bool request_close() override {
    asked.push_back("close");
    return true;
  }
  int device_metric(int index) override { return index == 32 || index == 33 ? 6 : 0; }
};

tool::handle<frame_window> frame_window_with(const std::string& markup) {
  if (!html::tag_default_style(html::tag::t_div)) html::build_tag_default_styles();
  tool::handle<frame_window> w(new frame_window());
  w->record_view = false;
  EXPECT_TRUE(w->load_html(tool::bytes(reinterpret_cast<const tool::byte*>(markup.data()), markup.size()),
                           tool::chars("file:///t/frame.htm")));
  w->flush_updates_now();
  w->current_document()->layout_at_size(w, {400, 300});
  return w;
}

html::element* by_id(html::view* w, const char16_t* selector) {
  return html::select_first(w, w->current_document(), selector, false, false);
}

TEST(WindowFrame, SizingBorderZones) {
  struct row {
    const char* root_attrs;
    int32_t state;
    point pt;
    int expected;
  };
  // Window 400x300, a 4-pixel border: the inside spans x 4..395 and y 4..295; the corners reach
  // 10 pixels along each side.
  const row rows[] = {
      {"window-resizable='4px'", 1, {2, 5}, 13},    {"window-resizable='4px'", 1, {2, 20}, 10},
      {"window-resizable='4px'", 1, {200, 2}, 12},  {"window-resizable='4px'", 1, {390, 2}, 14},
      {"window-resizable='4px'", 1, {398, 150}, 11}, {"window-resizable='4px'", 1, {200, 298}, 15},
      {"window-resizable='4px'", 1, {3, 290}, 16},  {"window-resizable='4px'", 1, {397, 297}, 17},
      {"window-resizable='4px'", 1, {4, 150}, 1},   {"window-resizable='4px'", 1, {395, 295}, 1},
      // Maximized keeps the border; a window that cannot be sized from its edges has none.
      {"window-resizable='4px'", 3, {2, 5}, 13},    {"window-resizable='4px'", 5, {2, 5}, 1},
      {"window-resizable='4px'", 5, {397, 297}, 1},
      // No length: the sizing-frame metric (6 here) in both directions.
      {"resizeable", 1, {5, 150}, 10},               {"resizeable", 1, {7, 150}, 1},
      {"resizeable", 1, {200, 294}, 15},
      // Not resizable: no border at all.
      {"", 1, {1, 1}, 1},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(std::string(r.root_attrs) + " state " + std::to_string(r.state) + " at " + std::to_string(r.pt.x) +
                 "," + std::to_string(r.pt.y));
    auto w = frame_window_with(std::string("<html ") + r.root_attrs +
                               " style='height:300px'><body style='margin:0'></body></html>");
    w->set_resizable(std::string(r.root_attrs).empty() ? 0 : 1);
    w->state = r.state;
    EXPECT_TRUE(w->set_window_frame(true));
    EXPECT_EQ(hit_test(w, r.pt), r.expected);
  }
}

TEST(WindowFrame, RolesInOrderStoppingAtMouseControls) {
  auto w = frame_window_with(
      "<html><body style='margin:0'>"
      "<div role='window-caption' style='height:40px; flow:horizontal'>"
      "<div id=icon role='window-icon' style='width:20px; height:20px'></div>"
      "<div id=button style='width:50px; height:20px'></div>"
      "<div id=close role='window-close' style='width:20px; height:20px'></div>"
      "<div id=fill style='width:*; height:40px'></div></div>"
      "<div role='window-corner' style='height:20px'><div style='height:10px'></div></div>"
      "<div role='window-icon' style='height:20px'><div role='window-close' style='height:10px'></div></div>"
      "</body></html>");
  w->set_window_frame(true);
  by_id(w, u"#button")->insert_behavior(w, new grouped_ctl(html::HANDLE_MOUSE));
  struct row {
    point pt;
    int expected;
  } rows[] = {
      {{5, 5}, 3},      // the icon inside the caption
      {{30, 5}, 1},     // the button taking mouse input stays client area
      {{75, 5}, 1},     // a window button inside the caption
      {{200, 5}, 2},    // beside them, inside the caption
      {{200, 30}, 2},
      {{5, 45}, 17},    // inside the corner
      {{5, 65}, 3},     // the icon role is searched before the close role
      {{5, 200}, 1},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(std::to_string(r.pt.x) + "," + std::to_string(r.pt.y));
    EXPECT_EQ(hit_test(w, r.pt), r.expected);
  }
}

html::event_mouse mouse_at(uint32_t code, point pt) {
  html::event_mouse evt(nullptr, pt, 0, 0);
  evt.code_word = code;
  return evt;
}

TEST(WindowFrame, CursorCheckAndCaptionDoubleClick) {
  auto w = frame_window_with(
      "<html window-resizable='4px' style='height:300px'><body style='margin:0'>"
      "<div role='window-caption' style='height:40px'></div></body></html>");
  w->set_resizable(1);
  tool::handle<html::behavior::window_frame_ctl> frame(new html::behavior::window_frame_ctl());
  EXPECT_EQ(frame->last_hit, -1);
  html::element* root = w->current_document();

  // Over the border the platform keeps its own cursor; over the client area the document decides.
  html::event_mouse check = mouse_at(html::MOUSE_CHECK, {1, 150});
  check.cursor = gool::cursor::stock(0);
  EXPECT_TRUE(frame->on_mouse(w, root, check));
  EXPECT_FALSE(check.cursor);
  html::event_mouse inside = mouse_at(html::MOUSE_CHECK, {200, 150});
  inside.cursor = gool::cursor::stock(0);
  EXPECT_FALSE(frame->on_mouse(w, root, inside));
  EXPECT_TRUE(inside.cursor);

  // A double click on the caption toggles maximized and normal; elsewhere it is the document's.
  w->state = 3;
  html::event_mouse dclick = mouse_at(html::MOUSE_DCLICK, {200, 20});
  EXPECT_TRUE(frame->on_mouse(w, root, dclick));
  EXPECT_EQ(frame->last_hit, 2);
  EXPECT_TRUE(frame->on_mouse(w, root, dclick));
  html::event_mouse below = mouse_at(html::MOUSE_DCLICK, {200, 150});
  EXPECT_FALSE(frame->on_mouse(w, root, below));
  EXPECT_EQ(frame->last_hit, 1);
  html::event_mouse down = mouse_at(html::MOUSE_DOWN, {1, 150});
  EXPECT_FALSE(frame->on_mouse(w, root, down));
  EXPECT_EQ(frame->last_hit, 10);
  EXPECT_EQ(w->asked, (strings{"state 1", "state 3"}));

  // Without a window there is nothing to toggle.
  w->has_window = false;
  EXPECT_FALSE(frame->on_mouse(w, root, dclick));
  EXPECT_EQ(w->asked.size(), 2u);
}

TEST(WindowFrame, RoleClicksChangeTheWindow) {
  auto w = frame_window_with(
      "<html><body><div id=min role='window-minimize'></div><div id=max role='window-maximize'></div>"
      "<div id=max2 role='window-max'></div><div id=close role='window-close'></div>"
      "<div id=closer role='window-closer'></div><div id=none></div></body></html>");
  tool::handle<html::behavior::window_frame_ctl> frame(new html::behavior::window_frame_ctl());
  struct row {
    const char16_t* target;
    bool handled;
    const char* asked;  // what the window was asked, empty for nothing
  } rows[] = {
      {u"#min", true, "state 2"}, {u"#max", true, "state 3"}, {u"#max2", true, "state 1"},
      {u"#close", true, "close"}, {u"#closer", false, ""},     {u"#none", false, ""},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(tool::string(tool::wchars(r.target, std::char_traits<char16_t>::length(r.target))).c_str());
    w->asked.clear();
    html::element* target = by_id(w, r.target);
    ASSERT_NE(target, nullptr);
    html::event_behavior click(target, target, html::BUTTON_CLICK, 0);
    EXPECT_EQ(frame->on_behavior_event(w, w->current_document(), click), r.handled);
    EXPECT_EQ(w->asked, std::string(r.asked).empty() ? strings{} : strings{r.asked});
  }
  // Another behaviour event on a role element is not the frame's.
  html::element* min = by_id(w, u"#min");
  html::event_behavior press(min, min, html::BUTTON_PRESS, 0);
  EXPECT_FALSE(frame->on_behavior_event(w, w->current_document(), press));
}

TEST(WindowFrame, FrameOperationAndEnabling) {
  auto w = frame_window_with(
      "<html><body><div id=a tabindex=0>a</div><div id=b tabindex=0>b</div></body></html>");
  auto frames = [&] {
    int n = 0;
    for (html::ctl* c = w->window_handlers.ptr(); c; c = c->next.ptr()) n += c->name() == tool::chars("window-frame");
    return n;
  };
  EXPECT_TRUE(w->set_window_frame(true));
  EXPECT_TRUE(w->set_window_frame(true));
  EXPECT_EQ(frames(), 1);
  EXPECT_TRUE(w->set_window_frame(false));
  EXPECT_EQ(frames(), 0);

  for (int32_t flag : {0, -1, 255}) {
    w->window_disabled = flag;
    EXPECT_TRUE(w->is_enabled()) << flag;
  }
  w->window_disabled = 1;
  EXPECT_FALSE(w->is_enabled());

  // Enabled again, the focus goes back to the element focused before.
  html::element* a = by_id(w, u"#a");
  w->enable(true);
  w->set_focus_element(a, 0, true);
  ASSERT_EQ(w->focus_element.ptr(), a);
  w->enable(false);
  EXPECT_FALSE(w->is_enabled());
  html::element* b = by_id(w, u"#b");
  w->set_focus_element(b, 0, true);  // moved while the window is disabled
  ASSERT_EQ(w->focus_element.ptr(), b);
  w->enable(true);
  EXPECT_TRUE(w->is_enabled());
  EXPECT_EQ(w->focus_element.ptr(), a);
}

}  // namespace
