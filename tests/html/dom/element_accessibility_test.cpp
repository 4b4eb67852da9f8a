// The element's accessibility answers on laid-out pages: navigation by direction in the parent's
// layout order, the accessible children, focus, state, hit test and the default action, with
// behaviours that answer first.
#include <gtest/gtest.h>

#include <string>

#include "html/dom/state_bits.h"
#include "html/view/ctl.h"
#include "html/view/event.h"
#include "html/view/event_classes.h"
#include "tests/html/layout/container_fixture.h"

namespace {

using layout_test::box_page;

std::string id_of(html::node* n) {
  if (!n) return "null";
  return layout_test::name_of(n);
}

// A behaviour whose accessibility answers the test sets; every call is counted.
class access_behavior : public html::ctl {
 public:
  bool object = false;
  bool state_answer = false;
  uint64_t state_bits = 0;
  html::element* focus = nullptr;
  tool::array<tool::handle<html::node>> children;
  bool lists_children = false;
  int state_calls = 0;
  tool::array<uint32_t> behavior_codes;
  bool activate_answer = false;

  bool accessible_children(html::element*, html::node_list& out) override {
    if (!lists_children) return false;
    for (auto& n : children) out.push(n);
    return true;
  }
  bool is_accessible_object(html::view*, html::element*) override { return object; }
  bool accessible_state(html::view*, html::element*, uint64_t& word) override {
    ++state_calls;
    word |= state_bits;
    return state_answer;
  }
  bool accessible_focus(html::view*, html::element*, html::element*& out) override {
    if (!focus) return false;
    out = focus;
    return true;
  }
  bool on_behavior_event(html::view*, html::element*, html::event_behavior& evt) override {
    if (!evt.is_sinking()) behavior_codes.push(evt.code());
    return activate_answer && evt.code() == html::ACTIVATE_CHILD;
  }
};

const char* const two_flows =
    "<div id=row><div id=a></div><div id=b></div><div id=c></div></div>"
    "<div id=col><div id=x></div><div id=y></div></div>";

TEST(ElementAccessibility, NavigatesByDirectionInLayoutOrder) {
  box_page pg("#row { flow: horizontal; height: 10px } #row > div { width: 10px } #col div { height: 5px }",
              two_flows);
  struct row {
    const char* from;
    int direction;
    const char* expected;
  } rows[] = {
      {"a", 4, "b"},  {"b", 3, "a"},  {"c", 4, "null"}, {"a", 2, "null"}, {"b", 1, "null"},  // horizontal parent
      {"x", 2, "y"},  {"y", 1, "x"},  {"x", 4, "null"}, {"y", 3, "null"},                   // block-order parent
      {"a", 5, "b"},  {"b", 6, "a"},  {"y", 5, "null"}, {"x", 6, "null"},                   // next, previous
      {"row", 7, "a"}, {"row", 8, "c"}, {"a", 7, "null"},                                   // first, last child
      {"a", 0, "null"}, {"a", 9, "null"}, {"b", -1, "null"},                                // no such direction
  };
  for (const row& r : rows) {
    html::element* e = pg.find(r.from);
    EXPECT_EQ(id_of(e->accessible_navigate(r.direction, e)), r.expected) << r.from << " " << r.direction;
  }
  // Without a parent nothing is reached, in any direction but the children's.
  tool::handle<html::element> loose(new html::element(html::tag::t_div));
  for (int d = 1; d <= 6; ++d) EXPECT_EQ(loose->accessible_navigate(d, loose), nullptr) << d;
}

TEST(ElementAccessibility, ChildrenLeaveOutBlankTextAndHiddenElements) {
  box_page pg("#h { display: none }", "<div id=p>  <span id=s>x</span> text <div id=h></div>  <b id=v>y</b> </div>");
  html::element* p = pg.find("p");
  html::node_list out;
  EXPECT_TRUE(p->accessible_children(out));
  std::string listed;
  for (auto& n : out) listed += id_of(n) + ";";
  EXPECT_EQ(listed, "s;\" text \";v;");

  // A behaviour's own list stands: the answer is false and nothing of the element's is added.
  tool::handle<access_behavior> b(new access_behavior());
  b->lists_children = true;
  b->children.push(tool::handle<html::node>(pg.find("h")));
  p->attach_behavior(pg.view(), b);
  html::node_list own;
  EXPECT_FALSE(p->accessible_children(own));
  ASSERT_EQ(own.size(), 1u);
  EXPECT_EQ(own[0].ptr(), pg.find("h"));
}

TEST(ElementAccessibility, StateFocusAndObjectAskTheBehavioursFirst) {
  box_page pg("", "<div id=e><div id=inner></div></div>");
  html::element* e = pg.find("e");
  html::view* v = pg.view();
  e->state |= html::state_bit(40) | html::state_bit(2);
  EXPECT_EQ(e->accessible_state(v), e->state);  // all 64 bits
  EXPECT_TRUE(e->accessible_state(v) & html::state_bit(40));
  EXPECT_FALSE(e->is_accessible_object(v));
  EXPECT_EQ(e->accessible_focus(v), nullptr);
  e->state |= html::state_focus;
  EXPECT_EQ(e->accessible_focus(v), e);

  tool::handle<access_behavior> first(new access_behavior()), second(new access_behavior());
  first->state_bits = html::state_bit(50);
  first->state_answer = true;
  second->state_bits = html::state_bit(51);
  e->attach_behavior(v, first);
  e->attach_behavior(v, second);
  EXPECT_EQ(e->accessible_state(v) & (html::state_bit(50) | html::state_bit(51)), html::state_bit(50));
  EXPECT_EQ(second->state_calls, 0);  // the first true answer ends the walk
  first->state_answer = false;
  EXPECT_EQ(e->accessible_state(v) & (html::state_bit(50) | html::state_bit(51)),
            html::state_bit(50) | html::state_bit(51));

  second->object = true;
  EXPECT_TRUE(e->is_accessible_object(v));
  second->focus = pg.find("inner");
  EXPECT_EQ(e->accessible_focus(v), pg.find("inner"));
}

TEST(ElementAccessibility, HitTestReportsTheNearestAccessibleAncestorUpToAPopup) {
  box_page pg("div { height: 20px }", "<div id=outer><div id=mid><div id=leaf></div></div></div>");
  html::view* v = pg.view();
  html::element* outer = pg.find("outer");
  html::element* mid = pg.find("mid");
  gool::geom::point_t<int> pt{5, 5};
  ASSERT_EQ(id_of(pg.doc()->child_at_point(v, pt, true)), "leaf");
  EXPECT_EQ(id_of(pg.doc()->accessible_hit_test(v, pt)), "leaf");  // no accessible ancestor

  tool::handle<access_behavior> acc(new access_behavior());
  acc->object = true;
  outer->attach_behavior(v, acc);
  EXPECT_EQ(id_of(pg.doc()->accessible_hit_test(v, pt)), "outer");

  // Asked of the middle element, the walk goes from it up to the accessible ancestor, unless it
  // is a popup: the walk ends there.
  ASSERT_EQ(id_of(mid->child_at_point(v, pt, true)), "leaf");
  EXPECT_EQ(id_of(mid->accessible_hit_test(v, pt)), "outer");
  mid->state |= html::state_popup;
  EXPECT_EQ(id_of(mid->accessible_hit_test(v, pt)), "leaf");
  mid->state &= ~html::state_popup;

  // Nothing at the point.
  EXPECT_EQ(pg.doc()->accessible_hit_test(v, {5, 5000}), pg.doc()->child_at_point(v, {5, 5000}, true));
}

TEST(ElementAccessibility, DefaultActionSendsActivateChild) {
  box_page pg("", "<div id=e></div>");
  html::element* e = pg.find("e");
  tool::handle<access_behavior> b(new access_behavior());
  e->attach_behavior(pg.view(), b);
  EXPECT_FALSE(e->accessible_do_default(pg.view()));
  ASSERT_FALSE(b->behavior_codes.is_empty());
  EXPECT_EQ(b->behavior_codes[0], uint32_t(html::ACTIVATE_CHILD));
  b->activate_answer = true;
  EXPECT_TRUE(e->accessible_do_default(pg.view()));
  EXPECT_FALSE(e->accessible_do_default(nullptr));
}

}  // namespace
