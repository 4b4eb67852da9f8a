// The slider: its number rules, keys in both orientations and directions, the drag with its
// sinking release, the wheel, touch pans, attribute changes, the knob and its displays, the
// by-name calls, and the knob placed by the style through "slider-position".
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "html/behaviors/slider_ctl.h"
#include "html/dom/attribute_names.h"
#include "html/dom/state_bits.h"
#include "html/dom/tags.h"
#include "tests/html/behaviors/editor_page.h"

namespace {

using namespace editor_test;
using html::behavior::slider_ctl;
using html::behavior::slider_range;

constexpr float unset = slider_range::unset;

// ---- The number rules

slider_range make_range(float min, float max, float step, bool float_mode) {
  slider_range r;
  r.min = min, r.max = max, r.step = step, r.float_mode = float_mode;
  return r;
}

TEST(SliderRange, NormalizeRoundsAndClampsInBothModes) {
  struct row {
    float min, max, step;
    bool float_mode;
    float in, out;
  } rows[] = {
      {unset, unset, unset, false, 57.3f, 57},   // nothing set: 0..100, truncated
      {unset, unset, unset, false, 250, 100},    // clamped to the widened range
      {unset, unset, unset, false, -4, 0},
      {0, 100, 5, false, 7, 5},                  // remainder 2 of 5 goes down
      {0, 100, 5, false, 8, 10},                 // remainder 3 goes up
      {0, 100, 4, false, 6, 4},                  // exactly half goes to the lower multiple
      {-100, 100, 5, false, -8, -5},             // negatives toward zero
      {0, 1, 5, false, 0.7f, 0},                 // a range of 1: the step is 1
      {0, 10, 50, false, 6, 10},                 // a step past the range is the range
      {0, 100, 0.5f, true, 2.7f, 2.5f},          // float multiples of the step
      {0, 100, unset, true, 2.7f, 2.7f},         // float mode without a step keeps fractions
      {0, 10, unset, true, 11.5f, 10},
      {5, 5, unset, false, 200, 105},            // equal bounds widen to min + 100
      {0, 100, unset, false, 1e20f, 100},        // huge values clamp before they become whole
      {0, 100, 5, false, -1e20f, 0},
  };
  for (const row& r : rows) {
    slider_range s = make_range(r.min, r.max, r.step, r.float_mode);
    EXPECT_FLOAT_EQ(s.normalize(r.in), r.out) << r.min << ".." << r.max << " step " << r.step << " in " << r.in;
    EXPECT_FALSE(s.reversed);
  }
}

TEST(SliderRange, SwappedBoundsStayReversedAndUnsetValuesStayUnset) {
  slider_range s = make_range(10, 0, unset, false);
  EXPECT_FLOAT_EQ(s.normalize(4), 4);
  EXPECT_TRUE(s.reversed);
  EXPECT_FLOAT_EQ(s.lo(), 0);
  EXPECT_FLOAT_EQ(s.hi(), 10);
  EXPECT_FLOAT_EQ(s.normalize(20), 10);
  EXPECT_TRUE(s.reversed) << "the flag is kept for life";
  EXPECT_EQ(s.normalize(unset), unset);
  EXPECT_EQ(s.normalize(std::nanf("")), unset);
}

TEST(SliderRange, AcceptKeepsNumbersConvertible) {
  slider_range ints;
  EXPECT_EQ(ints.accept(std::nan("")), unset);
  EXPECT_EQ(ints.accept(HUGE_VAL), unset);
  EXPECT_LE(ints.accept(1e20), slider_range::integer_limit);
  EXPECT_EQ(slider_range::to_int(ints.accept(1e20)), 2147483520);
  EXPECT_EQ(slider_range::to_int(ints.accept(-1e20)), -2147483520);
  slider_range floats;
  floats.float_mode = true;
  EXPECT_FLOAT_EQ(floats.accept(1e20), 1e20f);
  EXPECT_TRUE(std::isfinite(floats.accept(1e300)));
}

TEST(SliderRange, ValueAtAndOffsetMapBothWays) {
  slider_range s = make_range(0, 100, unset, false);
  EXPECT_FLOAT_EQ(s.value_at(200, 100, false), 50);
  EXPECT_FLOAT_EQ(s.value_at(200, 1, false), 1) << "0.5 rounds up in integer mode";
  EXPECT_FLOAT_EQ(s.value_at(200, 150, true), 25);
  EXPECT_FLOAT_EQ(s.value_at(0, 0, false), 0) << "an empty extent counts as 1";
  s.float_mode = true;
  EXPECT_FLOAT_EQ(s.value_at(200, 1, false), 0.5f);
  s.value = 25;
  EXPECT_EQ(s.offset_in(200, false), 50);
  EXPECT_EQ(s.offset_in(200, true), 150);
  s.value = 1e20f;  // not normalised: still within the extent
  EXPECT_EQ(s.offset_in(200, false), 200);
  s.value = -1e20f;
  EXPECT_EQ(s.offset_in(200, true), 200);
}

// ---- On a page

// Writes the slider's notifications as "change R" and "click R".
class slider_log : public html::ctl {
 public:
  bool on_behavior_event(html::view*, html::element*, html::event_behavior& evt) override {
    if (evt.is_sinking()) return false;
    if (evt.code() == html::BUTTON_STATE_CHANGED) log += "change " + std::to_string(evt.reason()) + ";";
    if (evt.code() == html::BUTTON_CLICK) log += "click " + std::to_string(evt.reason()) + ";";
    return false;
  }
  std::string log;
};

constexpr const char* knob_rules =
    "<style>.track { behavior: slider; display: inline-block; width: 200px; height: 10px; text-align: left;"
    " vertical-align: top }"
    " .track > knob, .track > button { display: inline-block; vertical-align: top;"
    " margin-left: var(slider-position, 0px); width: 4px; height: 10px }"
    " .track.vertical { width: 10px; height: 200px }"
    " .track.vertical > knob { margin-left: 0; margin-top: var(slider-position, 0px) }</style>";

struct slider_page : editor_page {
  tool::handle<slider_log> events{new slider_log()};
  explicit slider_page(const std::string& body)
      : editor_page((html::behavior::register_slider_maker(), std::string(knob_rules) + body)) {
    events->subscriptions = html::HANDLE_BEHAVIOR_EVENT;
    view->attach_window_handler(events);
    lay();
  }
  ~slider_page() { view->window_handlers = nullptr; }
  slider_ctl* slider(const char* id = "s") {
    html::element* e = el(id);
    return e ? dynamic_cast<slider_ctl*>(e->find_behavior(tool::chars("slider"))) : nullptr;
  }
  float value(const char* id = "s") { return slider(id)->range.value; }
  // The notifications delivered since the last call.
  std::string take() {
    view->do_idle_now();
    std::string out = events->log;
    events->log.clear();
    return out;
  }
  void keys(const char* id, std::initializer_list<uint32_t> codes, uint32_t state = 0) {
    focus(id);
    for (uint32_t c : codes) key(c, state);
  }
  // The knob's left (top) edge relative to the slider, as laid out after a paint placed it.
  int knob_edge(const char* id, bool vertical = false) {
    view->paint();
    lay();
    html::element* k = slider(id)->knob();
    gool::geom::rect_t<int> box = k->border_box(view, 1);
    return vertical ? box.top : box.left;
  }
  gool::geom::point_t<int> at(const char* id, int x, int y) {
    gool::geom::rect_t<int> box = el(id)->border_box(view, 4);
    return {box.left + x, box.top + y};
  }
};

enum : uint32_t { k_prior = 33, k_next = 34, k_end = 35, k_home = 36, k_left = 37, k_up = 38, k_right = 39, k_down = 40 };

TEST(Slider, WithoutAttributesStepsAnIntegerRangeOfAHundred) {
  slider_page p("<div class=track id=s></div>");
  ASSERT_NE(p.slider(), nullptr);
  EXPECT_EQ(p.slider()->control_kind(), 15);
  EXPECT_FALSE(p.slider()->range.float_mode);
  EXPECT_FLOAT_EQ(p.value(), 0);
  EXPECT_FLOAT_EQ(p.slider()->range.max, 100) << "max reads back after the equal-bounds rule";
  p.take();
  std::string seen;
  p.focus("s");
  for (int i = 0; i < 3; ++i) {
    p.key(k_next);
    seen += std::to_string(int(p.value())) + " ";
    EXPECT_EQ(p.take(), "change 1;click 1;click 1;") << "change is sent at once, both clicks are posted";
  }
  EXPECT_EQ(seen, "16 32 48 ");
  p.key(k_right);
  EXPECT_FLOAT_EQ(p.value(), 49);
  EXPECT_EQ(p.take(), "change 1;click 1;click 1;");
  p.key(k_up);
  EXPECT_FLOAT_EQ(p.value(), 49);
  EXPECT_EQ(p.take(), "click 1;") << "a vertical key on a horizontal slider clicks on key up only";
  p.key(k_right, 1);  // Ctrl
  p.key(k_right, 2);  // Shift
  EXPECT_FLOAT_EQ(p.value(), 49);
  EXPECT_EQ(p.take(), "");
  p.key(k_right, 32);  // the extended bit alone is allowed
  EXPECT_FLOAT_EQ(p.value(), 50);
  p.key(k_end);
  EXPECT_FLOAT_EQ(p.value(), 100);
  p.take();
  p.key(k_end);
  EXPECT_EQ(p.take(), "click 1;click 1;") << "no change at the end";
}

TEST(Slider, ReversedRightToLeftAndVerticalDirections) {
  struct row {
    const char* markup;
    uint32_t key;
    float before, after;
  } rows[] = {
      {"<div class=track id=s min=10 max=0 value=5></div>", k_right, 5, 4},
      {"<div class=track id=s min=10 max=0 value=5></div>", k_home, 5, 10},
      {"<div class=track id=s value=5 dir=rtl></div>", k_right, 5, 4},
      {"<div class=track id=s value=5 dir=rtl></div>", k_left, 5, 6},
      {"<div class='track vertical' id=s value=5></div>", k_up, 5, 6},
      {"<div class='track vertical' id=s value=5></div>", k_home, 5, 100},
      {"<div class='track vertical' id=s value=5></div>", k_prior, 5, 21},
      {"<div class='track vertical' id=s value=5></div>", k_right, 5, 5},
      {"<input class=track type=vslider id=s value=5 style='width:10px; height:200px'>", k_down, 5, 4},
  };
  for (const row& r : rows) {
    slider_page p(r.markup);
    ASSERT_NE(p.slider(), nullptr) << r.markup;
    EXPECT_FLOAT_EQ(p.value(), r.before) << r.markup;
    p.keys("s", {r.key});
    EXPECT_FLOAT_EQ(p.value(), r.after) << r.markup << " key " << r.key;
  }
}

TEST(Slider, StyleRulesPlaceTheKnobThroughTheRuntimePosition) {
  // A content box 200 wide: the knob's left edge is the value's share of it, mirrored when the
  // range was reversed or the slider runs right to left; a vertical one has the maximum on top.
  struct row {
    const char* markup;
    bool vertical;
    int edge;
  } rows[] = {
      {"<div class=track id=s value=0></div>", false, 0},
      {"<div class=track id=s value=50></div>", false, 100},
      {"<div class=track id=s value=100></div>", false, 200},
      {"<div class=track id=s value=25 dir=rtl></div>", false, 150},
      {"<div class=track id=s min=10 max=0 value=2></div>", false, 160},
      {"<div class='track vertical' id=s value=100></div>", true, 0},
      {"<div class='track vertical' id=s value=25></div>", true, 150},
  };
  for (const row& r : rows) {
    slider_page p(r.markup);
    ASSERT_NE(p.slider(), nullptr) << r.markup;
    EXPECT_EQ(p.knob_edge("s", r.vertical), r.edge) << r.markup;
    EXPECT_EQ(p.slider()->placed_offset(), r.edge) << r.markup;
  }
  slider_page moved("<div class=track id=s></div>");
  moved.keys("s", {k_end});
  EXPECT_EQ(moved.knob_edge("s"), 200) << "a new value moves the knob at the next layout";
}

TEST(Slider, KnobIsMadeOrFoundAndShowsTheValue) {
  slider_page p("<div class=track id=s value=7 buddy=b></div><span id=b>old</span>"
                "<input id=i class=track value=3><div class=track id=own><knob id=k></knob></div>");
  html::element* knob = p.slider()->knob();
  ASSERT_NE(knob, nullptr);
  EXPECT_EQ(knob->tag_id(), html::tag::id_of(tool::chars("knob")));
  EXPECT_EQ(narrow(knob->attributes.get(html::attribute_names::a_class).view()), "slider");
  EXPECT_TRUE(knob->state & html::state_current);
  EXPECT_EQ(p.el("s")->child(0), knob) << "inserted as the first child";
  EXPECT_EQ(narrow(knob->attributes.get(html::attribute_names::a_value).view()), "7");
  EXPECT_EQ(narrow(p.el("b")->text().view()), "7");
  ASSERT_NE(p.slider("i"), nullptr);
  EXPECT_EQ(p.slider("i")->knob()->tag_id(), html::tag::t_button) << "an input's knob is a button";
  EXPECT_EQ(p.slider("own")->knob(), p.el("k"));
  EXPECT_EQ(p.el("own")->child_count(), 1);

  p.keys("s", {k_right});
  EXPECT_EQ(narrow(knob->attributes.get(html::attribute_names::a_value).view()), "8");
  EXPECT_EQ(narrow(p.el("b")->text().view()), "8");

  slider_page floats("<div class=track id=s value=2.5 step=0.5></div>");
  EXPECT_TRUE(floats.slider()->range.float_mode);
  floats.slider()->set_value(floats.view, floats.el("s"), tool::value(2.7));
  EXPECT_FLOAT_EQ(floats.value(), 2.5f);
  EXPECT_EQ(narrow(floats.slider()->knob()->attributes.get(html::attribute_names::a_value).view()), "2.5");
  tool::value out;
  floats.slider()->get_value(floats.view, floats.el("s"), out);
  EXPECT_TRUE(out.is_float());

  // Without its knob the slider neither steps nor drags.
  knob->detach(false, p.view);
  p.take();
  p.keys("s", {k_right});
  EXPECT_FLOAT_EQ(p.value(), 8);
  EXPECT_EQ(p.take(), "click 1;click 1;");
}

TEST(Slider, AttributeChangesRereadOneFieldSilently) {
  slider_page p("<div class=track id=s value=40 step=5></div>");
  p.take();
  p.el("s")->set_attribute(html::attribute_names::a_min, wide("50"), p.view);
  EXPECT_FLOAT_EQ(p.slider()->range.min, 50);
  EXPECT_FLOAT_EQ(p.slider()->range.max, 100) << "only the lower bound changes";
  EXPECT_FLOAT_EQ(p.value(), 50);
  p.el("s")->set_attribute(html::attribute_names::a_step, wide("2.5"), p.view);
  EXPECT_FALSE(p.slider()->range.float_mode) << "float mode is fixed at creation";
  p.el("s")->set_attribute(html::attribute_names::a_max, wide("lots"), p.view);
  EXPECT_EQ(p.slider()->range.min, unset) << "a text that is not a number leaves the field not set: 50..0 swap";
  EXPECT_FLOAT_EQ(p.slider()->range.max, 50);
  EXPECT_TRUE(p.slider()->range.reversed);
  EXPECT_EQ(p.take(), "");

  // The mend: huge and NaN texts on an integer slider.
  slider_page ints("<div class=track id=s value=1e20></div><div class=track id=t value=NaN max=1e20></div>");
  EXPECT_TRUE(ints.slider()->range.float_mode) << "1e20 is a float text";
  EXPECT_FLOAT_EQ(ints.value(), 100);
  slider_page whole("<div class=track id=s value=5></div>");
  whole.el("s")->set_attribute(html::attribute_names::a_value, wide("1e20"), whole.view);
  EXPECT_FLOAT_EQ(whole.value(), 100);
  whole.el("s")->set_attribute(html::attribute_names::a_max, wide("1e20"), whole.view);
  whole.el("s")->set_attribute(html::attribute_names::a_value, wide("3e19"), whole.view);
  tool::value out;
  whole.slider()->get_value(whole.view, whole.el("s"), out);
  EXPECT_TRUE(out.is_int());
  EXPECT_EQ(out.get_int(), 2147483520) << "clamped before it became an integer";
  whole.slider()->set_value(whole.view, whole.el("s"), tool::value(std::nan("")));
  EXPECT_TRUE(std::isfinite(whole.value())) << "NaN does not become the value";
  whole.el("s")->set_attribute(html::attribute_names::a_value, wide("NaN"), whole.view);
  EXPECT_EQ(whole.value(), unset);
  whole.slider()->get_value(whole.view, whole.el("s"), out);
  EXPECT_TRUE(out.is_undefined());
}

TEST(Slider, DragMovesTheValueAndItsReleaseClicksOnce) {
  slider_page p("<div class=track id=s></div>");
  p.take();
  p.view->on_mouse_raw(html::MOUSE_MOVE, 0, 0, p.at("s", 50, 5));
  p.view->on_mouse_raw(html::MOUSE_DOWN, 1, 1, p.at("s", 50, 5));
  EXPECT_FLOAT_EQ(p.value(), 25);
  EXPECT_EQ(p.view->focus_element.ptr(), p.el("s"));
  EXPECT_EQ(p.view->get_capture(), p.el("s"));
  p.view->on_mouse_raw(html::MOUSE_MOVE, 1, 1, p.at("s", 150, 5));
  EXPECT_FLOAT_EQ(p.value(), 75);
  p.view->on_mouse_raw(html::MOUSE_MOVE, 1, 1, p.at("s", 400, 5));
  EXPECT_FLOAT_EQ(p.value(), 100) << "past the end clamps";
  p.view->on_mouse_raw(html::MOUSE_UP, 0, 1, p.at("s", 400, 5));
  EXPECT_EQ(p.take(), "change 0;change 0;change 0;click 0;");
  EXPECT_EQ(p.view->get_capture(), nullptr);
  EXPECT_FALSE(p.slider()->dragging);
  p.view->on_mouse_raw(html::MOUSE_MOVE, 0, 0, p.at("s", 20, 5));
  EXPECT_FLOAT_EQ(p.value(), 100) << "moves after the release leave the value";
  // A press on the knob does not jump; the drag goes on from there.
  p.view->on_mouse_raw(html::MOUSE_MOVE, 0, 0, p.at("s", 199, 5));
  p.view->on_mouse_raw(html::MOUSE_DOWN, 1, 1, p.at("s", 199, 5));
  EXPECT_FLOAT_EQ(p.value(), 100);
  p.view->on_mouse_raw(html::MOUSE_UP, 0, 1, p.at("s", 199, 5));
  EXPECT_EQ(p.take(), "click 0;");
}

TEST(Slider, WheelStepsByOneWhenItTakesTheWheel) {
  slider_page p("<div class=track id=s value=50></div>"
                "<div id=box style='overflow:auto; height:40px'><div style='height:400px'>"
                "<div class=track id=inner value=50></div></div></div>");
  p.take();
  p.view->on_mouse_raw(html::MOUSE_WHEEL, uint32_t(uint16_t(int16_t(3 * 120))), 0, p.at("s", 20, 5));
  EXPECT_FLOAT_EQ(p.value(), 51) << "three notches are limited to one step";
  p.view->on_mouse_raw(html::MOUSE_WHEEL, uint32_t(uint16_t(int16_t(-120))), 0, p.at("s", 20, 5));
  EXPECT_FLOAT_EQ(p.value(), 50);
  EXPECT_EQ(p.take(), "change 0;change 0;");
  // Inside a scroller the wheel is the scroller's, until the slider holds the focus.
  p.view->on_mouse_raw(html::MOUSE_WHEEL, uint32_t(uint16_t(int16_t(-120))), 0, p.at("inner", 20, 5));
  EXPECT_FLOAT_EQ(p.value("inner"), 50);
  EXPECT_FALSE(p.el("inner")->takes_wheel(p.view));
  p.focus("inner");
  EXPECT_TRUE(p.el("inner")->takes_wheel(p.view));
}

TEST(Slider, PanGestureDragsAndReleasesAtItsEnd) {
  slider_page p("<div class=track id=s></div><div class='track vertical' id=v></div>");
  uint32_t flags = 0;
  ASSERT_TRUE(p.view->on_gesture_request(p.at("s", 10, 5), flags));
  EXPECT_EQ(flags, 8u);
  p.take();
  p.view->on_gesture(1, 1, p.at("s", 10, 5), 0);
  EXPECT_EQ(p.view->get_capture(), p.el("s"));
  EXPECT_EQ(p.view->focus_element.ptr(), p.el("s"));
  p.view->on_gesture(html::GESTURE_PAN, 0, p.at("s", 100, 5), 0);
  EXPECT_FLOAT_EQ(p.value(), 50);
  p.view->on_gesture(html::GESTURE_PAN, 4, p.at("s", 120, 5), 0);
  EXPECT_FLOAT_EQ(p.value(), 60);
  EXPECT_EQ(p.view->get_capture(), nullptr);
  EXPECT_EQ(p.take(), "change 0;change 0;");
  ASSERT_TRUE(p.view->on_gesture_request(p.at("v", 5, 10), flags));
  EXPECT_EQ(flags, 4u);
  p.view->on_gesture(html::GESTURE_PAN, 4, p.at("v", 5, 50), 0);
  EXPECT_FLOAT_EQ(p.value("v"), 75) << "the top is the maximum";
}

TEST(Slider, ByNameCallsAndTheirRefusals) {
  slider_page p("<div class=track id=s value=30></div>");
  slider_ctl* s = p.slider();
  tool::value result;
  auto call = [&](const char* name, std::initializer_list<tool::value> args) {
    result = tool::value();
    return s->on_script_call(p.view, p.el("s"), tool::chars(name), int(args.size()), args.begin(), result);
  };
  EXPECT_TRUE(call("sliderMax", {}));
  EXPECT_EQ(result.get_int(), 100);
  EXPECT_TRUE(call("min", {}));
  EXPECT_EQ(result.get_int(), 0);
  EXPECT_TRUE(call("sliderRange", {tool::value(0), tool::value(10), tool::value(2)}));
  EXPECT_FLOAT_EQ(p.value(), 10);
  EXPECT_TRUE(call("sliderStep", {}));
  EXPECT_EQ(result.get_int(), 2);
  EXPECT_TRUE(call("sliderRange", {tool::value::make_currency(20000), tool::value(5.5)}));
  EXPECT_FLOAT_EQ(s->range.min, 2);
  EXPECT_EQ(s->range.step, unset) << "two arguments leave no step";
  EXPECT_FALSE(call("sliderRange", {tool::value(u"0"), tool::value(u"10")}));
  EXPECT_FALSE(call("sliderRange", {tool::value(0)}));
  EXPECT_FALSE(call("sliderMax", {tool::value(1)}));
  EXPECT_FALSE(call("other", {}));
  EXPECT_FLOAT_EQ(s->range.min, 2) << "refused calls change nothing";
}

}  // namespace
