// Delivery of events to an element's behaviours: every subscriber sees the event, disabled
// elements keep pointer, key, focus, scroll and command events from them, a handler that handles
// the event and removes the element ends the walk; drag-over kept by exchange events; the live
// region and became-current rules; timer and size notices; and element values read and written
// through the behaviours before the attributes and the element's own value.
#include <gtest/gtest.h>

#include "html/css/style.h"
#include "html/dom/attribute_names.h"
#include "html/dom/state_bits.h"
#include "html/view/behavior_delivery.h"
#include "tool/async/request.h"
#include "tests/html/view/test_window.h"

namespace {

using namespace view_test;
using html::attribute_names::a_as;
using html::attribute_names::a_value;

struct delivery_page : shown_page {
  html::element* a;
  tool::handle<recording_behavior> first{new recording_behavior("first")};
  tool::handle<recording_behavior> second{new recording_behavior("second")};
  delivery_page() {
    a = add(doc, "a");
    a->insert_behavior(window, second);
    a->insert_behavior(window, first);  // the chain: first, second
    log().clear();
  }
};

TEST(BehaviorDelivery, EverySubscriberSeesTheEventThoughTheFirstHandledIt) {
  delivery_page p;
  p.first->answer = true;
  html::event_mouse m(p.a, {1, 1}, 1, 0);
  m.code_word = html::MOUSE_DOWN;
  EXPECT_TRUE(html::deliver_mouse(p.window, p.a, m));
  EXPECT_EQ(log(), (strings{"first a 4", "second a 10004"}));
  // Not subscribed: not called.
  p.second->subscriptions = html::HANDLE_KEY;
  log().clear();
  html::event_mouse again(p.a, {1, 1}, 1, 0);
  again.code_word = html::MOUSE_UP;
  html::deliver_mouse(p.window, p.a, again);
  EXPECT_EQ(log(), (strings{"first a 3"}));
}

TEST(BehaviorDelivery, ADisabledElementGetsNoPointerEventsButStillGestures) {
  delivery_page p;
  p.a->state |= html::state_disabled;
  p.first->answer = true;
  html::event_mouse m(p.a, {1, 1}, 1, 0);
  m.code_word = html::MOUSE_DOWN;
  EXPECT_FALSE(html::deliver_mouse(p.window, p.a, m));
  html::event_key k(p.a, html::KEY_DOWN, 65, 0);
  EXPECT_FALSE(html::deliver_key(p.window, p.a, k));
  EXPECT_TRUE(log().empty());
  html::event_gesture g(p.a, 1, {0, 0});
  EXPECT_TRUE(html::deliver_gesture(p.window, p.a, g));
  html::event_behavior b(p.a, p.a, html::CLICK, 0);
  EXPECT_TRUE(html::deliver_behavior_event(p.window, p.a, b));
  EXPECT_EQ(log().size(), 4u);
}

TEST(BehaviorDelivery, RemovingTheElementEndsTheWalkOnlyWhenHandled) {
  for (bool handled : {false, true}) {
    delivery_page p;
    p.first->answer = handled;
    p.first->on_call = [&] { p.a->detach(false, p.window); };
    html::event_behavior b(p.a, p.a, html::CLICK, 0);
    EXPECT_EQ(html::deliver_behavior_event(p.window, p.a, b), handled);
    EXPECT_EQ(log().size(), handled ? 1u : 2u) << handled;
  }
}

// A behaviour that also notes the view's data hooks and notifications.
class data_behavior : public recording_behavior {
 public:
  using recording_behavior::recording_behavior;
  bool on_data_arrived(html::view*, html::element* e, html::request*) override {
    log().push_back(label + " arrived " + name_of(e));
    return answer;
  }
  bool on_data_request(html::view*, html::element* e, html::request*) override {
    log().push_back(label + " request " + name_of(e));
    return answer;
  }
  void on_notify(html::view*, html::element* e) override { log().push_back(label + " notify " + name_of(e)); }
};

TEST(BehaviorDelivery, DataHooksAskSubscribersUntilOneTakesItAndNotificationsReachAll) {
  shown_page p;
  html::element* a = p.add(p.doc, "a");
  tool::handle<data_behavior> deaf(new data_behavior("deaf", true)), no(new data_behavior("no")),
      yes(new data_behavior("yes", true)), late(new data_behavior("late", true));
  deaf->subscriptions = html::HANDLE_MOUSE;
  for (data_behavior* b : {late.ptr(), yes.ptr(), no.ptr(), deaf.ptr()}) a->insert_behavior(p.window, b);
  log().clear();
  tool::handle<html::request> rq(new html::request(tool::chars("res:x.png"), html::DATA_IMAGE));
  EXPECT_TRUE(p.window->offer_data_to_behaviors(a, rq));
  EXPECT_TRUE(p.window->offer_data_request_to_behaviors(a, rq));
  p.window->notify_behaviors(a);
  EXPECT_EQ(log(), (strings{"no arrived a", "yes arrived a", "no request a", "yes request a", "deaf notify a",
                            "no notify a", "yes notify a", "late notify a"}));
  yes->answer = late->answer = false;
  log().clear();
  EXPECT_FALSE(p.window->offer_data_to_behaviors(a, rq));
  EXPECT_EQ(log(), (strings{"no arrived a", "yes arrived a", "late arrived a"}));
}

// request_data offers the request to the behaviours of the requesting element and its ancestors,
// root first; one that answers true stops nothing.
TEST(BehaviorDelivery, ARequestIsOfferedRootFirstBeforeItIsLoaded) {
  shown_page p;
  html::element* a = p.add(p.doc, "a");
  html::element* b = p.add(a, "b");
  tool::handle<data_behavior> top(new data_behavior("top", true)), own(new data_behavior("own"));
  p.doc->insert_behavior(p.window, top);
  b->insert_behavior(p.window, own);
  log().clear();
  tool::handle<html::request> rq(new html::request(tool::chars("res:x.png"), html::DATA_IMAGE));
  p.window->request_data(rq, false, b);
  EXPECT_EQ(log(), (strings{"top request root", "own request b"}));
}

// A window that records the element repaints and accessibility announcements asked for.
struct noting_window : test_window {
  void refresh_element(html::element* e, const gool::geom::rect_t<int>& r) override {
    log().push_back("refresh " + name_of(e));
    test_window::refresh_element(e, r);
  }
  void accessibility_focus(html::element* e) override { log().push_back("a11y " + name_of(e)); }
};

struct noting_page : delivery_page {
  tool::handle<noting_window> w{new noting_window()};
  noting_page() {
    doc->attach_view(w);
    w->root_element = doc.ptr();
    log().clear();
  }
};

TEST(BehaviorDelivery, ExchangeEventsKeepTheDragOverState) {
  noting_page p;
  constexpr uint64_t drag_over = 0x100000;
  auto exchange = [&](uint32_t code) {
    html::event_exchange x(p.a, code, 0, nullptr, {0, 0}, nullptr);
    return html::deliver_exchange(p.w, p.a, x);
  };
  EXPECT_FALSE(exchange(0));  // nobody takes the drag: no drag-over
  EXPECT_FALSE(p.a->state & drag_over);
  p.first->answer = true;
  EXPECT_TRUE(exchange(0));
  EXPECT_TRUE(p.a->state & drag_over);
  // A leave clears it and repaints, handled or not; so does a cancel while sinking.
  p.first->answer = false;
  log().clear();
  EXPECT_FALSE(exchange(1));
  EXPECT_FALSE(p.a->state & drag_over);
  EXPECT_EQ(log().front(), "refresh a");
  p.a->state |= drag_over;
  log().clear();
  exchange(6 | html::SINKING);
  EXPECT_FALSE(p.a->state & drag_over);
  EXPECT_EQ(log().front(), "refresh a");
  // Without drag-over a leave repaints nothing.
  log().clear();
  exchange(1);
  EXPECT_EQ(log(), (strings{"first a 1", "second a 1"}));
}

TEST(BehaviorDelivery, LiveRegionsAndCurrentElementsAreAnnounced) {
  noting_page p;
  // The politeness is the "aria-live" attribute, else the "-aria-live" style property.
  struct row {
    const char* attribute;
    const char* value;
    const char* style_value;
    size_t events;
    uint32_t reason;
  };
  const row rows[] = {{"aria-live", "assertive", nullptr, 1, 2}, {"aria-live", "polite", nullptr, 1, 1},
                      {nullptr, nullptr, "assertive", 1, 2},     {nullptr, nullptr, "polite", 1, 1},
                      {"aria-live", "off", "assertive", 0, 0},   {"-aria-live", "assertive", nullptr, 0, 0},
                      {"aria-live", "Assertive", nullptr, 0, 0}, {nullptr, nullptr, nullptr, 0, 0}};
  tool::handle<html::style> plain_style = p.a->used_;
  for (const row& r : rows) {
    p.w->posted_events.clear();
    p.a->attributes.remove(html::attribute_name_to_id(tool::chars("aria-live")));
    p.a->attributes.remove(html::attribute_name_to_id(tool::chars("-aria-live")));
    if (r.attribute)
      p.a->attributes.set(html::attribute_name_to_id(tool::chars(r.attribute)), tool::wstring(tool::chars(r.value)));
    p.a->used_ = plain_style;
    if (r.style_value) {
      tool::handle<html::style> s(new html::style());
      s->is_private = true;
      s->custom_properties.set(uint32_t(html::attribute_name_to_id(tool::chars("-aria-live"))),
                               tool::value(tool::wstring(tool::chars(r.style_value))));
      p.a->used_ = s;
    }
    EXPECT_EQ(html::aria_live(p.a), int(r.reason)) << (r.value ? r.value : "none");
    for (int i = 0; i < 2; ++i) {
      html::event_behavior changed(p.a, p.a, html::CONTENT_CHANGED, 0);
      html::deliver_behavior_event(p.w, p.a, changed);
    }
    ASSERT_EQ(p.w->posted_events.size(), r.events) << (r.value ? r.value : "none");  // queued unique
    if (r.events) {
      EXPECT_EQ(p.w->posted_events[0]->code_word, 28u);
      EXPECT_EQ(p.w->posted_events[0]->reason(), r.reason);
    }
  }
  p.a->used_ = plain_style;
  log().clear();
  html::event_behavior became(p.a, p.a, 29, 0);
  html::deliver_behavior_event(p.w, p.a, became);
  EXPECT_EQ(log().front(), "a11y a");
}

// A behaviour with timer, size and value hooks.
class hook_behavior : public recording_behavior {
 public:
  hook_behavior(std::string n, bool a) : recording_behavior(std::move(n), a) {}
  bool on_timer(html::view*, html::element*, uint32_t id) override {
    log().push_back(label + " timer " + std::to_string(id));
    return answer;
  }
  bool on_size(html::view*, html::element*) override {
    log().push_back(label + " size");
    return answer;
  }
  bool get_value(html::view*, html::element*, tool::value& out) override {
    if (!answer) return false;
    out = tool::value(42);
    return true;
  }
  bool set_value(html::view*, html::element*, const tool::value& v) override {
    log().push_back(label + " set " + std::to_string(v.get_int(0)));
    return answer;
  }
};

TEST(BehaviorDelivery, TimersStopAtTheFirstTrueSizesReachEveryone) {
  shown_page p;
  html::element* a = p.add(p.doc, "a");
  tool::handle<hook_behavior> x(new hook_behavior("x", true)), y(new hook_behavior("y", true));
  a->insert_behavior(p.window, y);
  a->insert_behavior(p.window, x);
  log().clear();
  EXPECT_TRUE(html::deliver_timer(p.window, a, 7, 0));
  EXPECT_EQ(log(), (strings{"x timer 7"}));
  log().clear();
  html::notify_size(p.window, a);
  EXPECT_TRUE(log().empty());  // behaviours do not take size notices unless they ask
  x->subscriptions |= html::HANDLE_SIZE;
  y->subscriptions |= html::HANDLE_SIZE;
  html::notify_size(p.window, a);
  EXPECT_EQ(log(), (strings{"x size", "y size"}));
  EXPECT_TRUE(html::wants_size_notices(p.window, a, 0));
}

TEST(ElementValue, BehavioursFirstThenInputTextThenTypedAttribute) {
  shown_page p;
  html::element* input = p.add(p.doc, "in", html::tag::t_input);
  html::element* div = p.add(p.doc, "d");
  tool::value v;
  ASSERT_TRUE(input->get_value(p.window, v, 0));
  EXPECT_TRUE(v.is_string());  // an input without "value" has the empty text
  EXPECT_TRUE(v.get_string().is_empty());
  struct row {
    const char* value;
    const char* as;
    tool::value expected;
  };
  const row rows[] = {
      {"5", nullptr, tool::value(u"5")},
      {"5", "integer", tool::value(5)},
      {"5.5", "integer", tool::value(u"5.5")},  // not an integer: the text
      {"5", "float", tool::value(5.0)},
      {"2.5", "numeric", tool::value(2.5)},
      {"true", "auto", tool::value(true)},
      {"abc", "float", tool::value(u"abc")},
  };
  for (const row& r : rows) {
    div->attributes.remove(a_as);
    div->attributes.set(a_value, tool::wstring(tool::chars(r.value)));
    if (r.as) div->attributes.set(a_as, tool::wstring(tool::chars(r.as)));
    tool::value out;
    ASSERT_TRUE(div->get_value(p.window, out, 0)) << r.value;
    EXPECT_TRUE(tool::value::equal(out, r.expected)) << r.value << " as " << (r.as ? r.as : "none");
  }
  // A behaviour answers before the attribute; a declining one leaves it to the next.
  tool::handle<hook_behavior> no(new hook_behavior("no", false)), yes(new hook_behavior("yes", true));
  div->insert_behavior(p.window, yes);
  div->insert_behavior(p.window, no);
  tool::value out;
  ASSERT_TRUE(div->get_value(p.window, out, 0));
  EXPECT_EQ(out.get_int(0), 42);
  log().clear();
  EXPECT_TRUE(div->set_value(p.window, tool::value(3), 0));
  EXPECT_EQ(log(), (strings{"no set 3", "yes set 3"}));
  // Without behaviours and attribute the element's own value answers: its text, unless only the
  // attribute may answer.
  html::element* plain = p.add(p.doc, "plain");
  EXPECT_TRUE(plain->get_value(p.window, out, 0));
  EXPECT_TRUE(out.is_string());
  EXPECT_FALSE(plain->get_value(p.window, out, 1));
  EXPECT_FALSE(plain->set_value(p.window, tool::value(1), 1));
  EXPECT_TRUE(plain->set_value(p.window, tool::value(1), 0));
}

}  // namespace
