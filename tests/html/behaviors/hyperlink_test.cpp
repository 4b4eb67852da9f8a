// The hyperlink behaviour: the click story by mouse (drag out and back), keyboard and access key,
// each one HYPERLINK_CLICK with its reason, and "href" as the value.
#include <gtest/gtest.h>

#include "html/behaviors/hyperlink_ctl.h"
#include "html/dom/attribute_names.h"
#include "html/dom/state_bits.h"
#include "html/view/event_constants.h"
#include "html/view/method_params.h"
#include "tests/html/behaviors/frame_page.h"

namespace {

using frame_test::frame_page;
using frame_test::strings;
using html::behavior::hyperlink_ctl;
using point = gool::geom::point_t<int>;

// The link's target starts with "_", so nothing follows it and the page stays.
struct link_page : frame_page {
  link_page()
      : frame_page({}, "<style>a { behavior: hyperlink; display: block; width: 100px; height: 20px }</style>"
                       "<a id=l target=_blank href='sub/x.htm'>link</a><p id=other>other</p>") {
    events->watched = {html::HYPERLINK_CLICK};
    take_events();
  }
  hyperlink_ctl* link() { return dynamic_cast<hyperlink_ctl*>(el("l")->find_behavior(tool::chars("hyperlink"))); }
  point inside() {
    gool::geom::rect_t<int> b = el("l")->border_box(view, 4);
    return {(b.left + b.right) / 2, (b.top + b.bottom) / 2};
  }
  point outside() { return {350, 280}; }
  void mouse(uint32_t code, uint32_t buttons, point at) {
    view->on_mouse_raw(code, buttons, 0, at);
    lay();
  }
  bool active() { return (el("l")->state & html::state_active) != 0; }
  void key(uint32_t code, uint32_t key) {
    view->set_focus_element(el("l"), 0);
    view->on_key(code, key, 0);
    lay();
  }
};

TEST(Hyperlink, APressDraggedOutAndBackKeepsTheActiveLookInStep) {
  link_page page;
  ASSERT_NE(page.link(), nullptr);
  page.mouse(html::MOUSE_MOVE, 0, page.inside());
  page.mouse(html::MOUSE_DOWN, 1, page.inside());
  page.mouse(html::MOUSE_MOVE, 1, page.outside());
  EXPECT_FALSE(page.active()) << "dragged out";
  page.mouse(html::MOUSE_MOVE, 1, page.inside());
  EXPECT_TRUE(page.active()) << "dragged back in";
  page.mouse(html::MOUSE_UP, 1, page.inside());
  EXPECT_EQ(page.take_events(), (strings{"hyperlinkclick 0"})) << "released over the link: one click";
}

TEST(Hyperlink, AReleaseOutsideClicksNothing) {
  link_page page;
  page.mouse(html::MOUSE_MOVE, 0, page.inside());
  page.mouse(html::MOUSE_DOWN, 1, page.inside());
  page.mouse(html::MOUSE_UP, 1, page.inside());
  EXPECT_EQ(page.take_events(), (strings{"hyperlinkclick 0"})) << "a plain click";

  page.mouse(html::MOUSE_MOVE, 0, page.inside());
  page.mouse(html::MOUSE_DOWN, 1, page.inside());
  page.mouse(html::MOUSE_MOVE, 1, page.outside());
  page.mouse(html::MOUSE_UP, 1, page.outside());
  EXPECT_EQ(page.take_events(), strings{});
}

TEST(Hyperlink, KeysClickOnlyWithTheSameKeyUp) {
  struct row {
    uint32_t down, up;
    strings clicks;
  } rows[] = {
      {hyperlink_ctl::key_space, hyperlink_ctl::key_space, {"hyperlinkclick 1"}},
      {hyperlink_ctl::key_enter, hyperlink_ctl::key_enter, {"hyperlinkclick 1"}},
      {hyperlink_ctl::key_space, hyperlink_ctl::key_enter, {}},
  };
  for (const row& r : rows) {
    link_page page;
    page.key(html::KEY_DOWN, r.down);
    EXPECT_TRUE(page.active());
    page.key(html::KEY_UP, r.up);
    EXPECT_EQ(page.take_events(), r.clicks) << r.down << " " << r.up;
  }
}

TEST(Hyperlink, AccessKeyAndClickMethod) {
  link_page page;
  html::event_behavior access(page.el("l"), page.el("l"), html::ACTIVATE_CHILD, 0);
  page.view->send_event(access);
  EXPECT_EQ(page.take_events(), (strings{"hyperlinkclick 2"}));
  html::method_params click(html::METHOD_CLICK);
  EXPECT_TRUE(page.el("l")->dispatch_to_behaviors(page.view, click));
  EXPECT_EQ(page.take_events(), (strings{"hyperlinkclick 0"}));
}

TEST(Hyperlink, HrefIsTheValue) {
  link_page page;
  tool::value v;
  page.link()->get_value(page.view, page.el("l"), v);
  EXPECT_EQ(tool::string(v.get_string().view()), tool::string(page.url("sub/x.htm").c_str())) << "read absolute";
  page.link()->set_value(page.view, page.el("l"), tool::value());
  EXPECT_FALSE(page.el("l")->attributes.has(html::attribute_names::a_href));
  page.link()->set_value(page.view, page.el("l"), tool::value(editor_test::wide("y.htm")));
  EXPECT_EQ(editor_test::narrow(page.el("l")->attributes.get(html::attribute_names::a_href).view()), "y.htm");
  EXPECT_TRUE(page.link()->is_focusable(page.el("l")));
  page.el("l")->set_attribute(html::attribute_names::a_disabled, tool::wstring(), page.view);
  EXPECT_FALSE(page.link()->is_focusable(page.el("l")));
}

}  // namespace
