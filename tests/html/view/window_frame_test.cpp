// The custom frame's window-level handler: the document's hit-test probe answers the caption over
// an element with the role "window-caption" (itself or an ancestor), else the client area; and
// the opaque-background test that decides a window's transparency.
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
#include "html/view/window_frame_ctl.h"
#include "test_window.h"

namespace {

using point = gool::geom::point_t<int>;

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

}  // namespace
