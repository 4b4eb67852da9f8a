// Keyframe animations on an offscreen view with the manual clock: the segments of each iteration
// and direction with their easing, infinite runs, the delay, pausing, the ends (one keyframe, no
// keyframes, an unknown name) with their events and message, a style change while running,
// counts that would overflow and a clock that wraps. Values are read per tick from the used
// style through the property getter.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "html/css/property_getter.h"
#include "html/css/master_style.h"
#include "html/css/property_registry.h"
#include "html/css/style.h"
#include "html/css/transforms.h"
#include "html/css/tag_default_styles.h"
#include "html/dom/attribute_names.h"
#include "html/dom/document.h"
#include "html/dom/element.h"
#include "html/dom/istream.h"
#include "html/dom/parser.h"
#include "html/layout/layout_factory.h"
#include "html/paint/keyframes_animator.h"
#include "html/view/event_classes.h"
#include "html/view/offscreen_view.h"
#include "tool/utf8.h"

namespace {

using strings = std::vector<std::string>;
using html::css_std_animate_animator;

class delivering_view : public html::offscreen_view {
 public:
  delivering_view() : offscreen_view(nullptr, {400, 300}, {96, 96}) {}
  void deliver_posted_event(html::posted_event* evt) override {
    delivered.push(tool::handle<html::posted_event>(evt));
    offscreen_view::deliver_posted_event(evt);
  }
  tool::array<tool::handle<html::posted_event>> delivered;
};

// A page with the style sheet whose #box runs the animation, the clock at 1000 ms.
struct keyframes_page {
  tool::handle<delivering_view> view{new delivering_view()};
  tool::handle<html::document> doc{new html::document(tool::chars("file:///t/index.htm"), html::tag::t_html)};
  html::element* box = nullptr;

  // `through_hook`: the style-change hook starts the animation when the first styling names one.
  explicit keyframes_page(const std::string& sheet, uint32_t clock = 1000, bool through_hook = false) {
    if (!html::tag_default_style(html::tag::t_div)) html::build_tag_default_styles();
    html::css_property_names::register_all();
    doc->attach_view(view);
    view->root_element = doc.ptr();
    html::current_view_scope scope(view);
    std::string markup = "<html><head><style>body { margin: 0 } #box { width: 7px; height: 9px }\n" + sheet +
                         "</style></head><body><div id=box></div></body></html>";
    html::istream in(tool::bytes(reinterpret_cast<const tool::byte*>(markup.data()), markup.size()),
                     tool::chars("file:///t/index.htm"));
    // Unless the hook is wanted, the first styling starts nothing: the test starts the animator.
    view->set_clock(clock);
    view->animations_disabled = !through_hook;
    html::parse_html(view, in, doc, nullptr, nullptr);
    view->flush_updates_now();
    doc->layout_at_size(view, {400, 300});
    view->animations_disabled = false;
    box = doc->element_by_id(tool::wchars(u"box"));
    doc->load_state = 1;  // loaded: later style changes animate
    if (through_hook) animator = keyframe_animator_of(box);
  }
  static css_std_animate_animator* keyframe_animator_of(html::element* e) {
    for (html::animation* a = e->rare().animations.ptr(); a; a = a->next.ptr())
      if (auto* k = dynamic_cast<css_std_animate_animator*>(a)) return k;
    return nullptr;
  }

  // Starts a keyframe animator on #box as the style-change hook would: true when it runs.
  bool start() {
    html::current_view_scope scope(view);
    animator = new css_std_animate_animator();
    return view->start_animation(box, animator, box->computed_, nullptr);
  }
  // Runs the animation timer at the clock time.
  void tick(uint32_t ms) {
    html::current_view_scope scope(view);
    view->set_clock(ms);
    view->fire_timer();
  }
  bool running() const { return box->rare().animations.ptr() == animator.ptr() && animator; }

  // The used style's value of a property as text: a length in px with three decimals.
  std::string value(const char* property) const {
    html::current_view_scope scope(view);
    html::ensure_styled(box, view);  // a finished animation's stop drops the styles until restyled
    tool::value out;
    html::property_getter(*box->current_style(), out, html::css_property_id(property));
    if (out.type() == tool::value::t_length) {
      char text[48];
      std::snprintf(text, sizeof text, "%.3fpx", out.get_length_thousandths() / 1000.0);
      return text;
    }
    tool::wstring w = out.to_string();
    return tool::to_utf8(w.view()).c_str();
  }
  // Restyles #box with the class (the sheet's rules for it change the animation's properties).
  void set_class(const char16_t* cls) {
    html::current_view_scope scope(view);
    box->attributes.set(html::attribute_names::a_class, tool::wstring(cls));
    view->schedule_element_update(box);
    view->run_idle();
  }
  // The ANIMATION events delivered and queued, as "start|end name".
  strings events() const {
    strings out;
    auto note = [&out](const html::posted_event& e) {
      if (e.code_word != html::ANIMATION) return;
      tool::wstring name = e.data().to_string();
      out.push_back(std::string(e.reason() == 1 ? "start " : e.reason() == 0 ? "end " : "other ") +
                    tool::to_utf8(name.view()).c_str());
    };
    for (const auto& e : view->delivered) note(*e);
    for (const auto& e : view->posted_events) note(*e);
    return out;
  }

  tool::handle<css_std_animate_animator> animator;
};

struct tick_case {
  uint32_t at;
  const char* width;  // "end": the animation has finished and the computed 7px shows
};

// Ticks through the rows, checking the width the used style has after each.
void run_rows(keyframes_page& page, const std::vector<tick_case>& rows) {
  for (const tick_case& r : rows) {
    page.tick(r.at);
    if (std::string(r.width) == "end") {
      EXPECT_FALSE(page.running()) << "at " << r.at;
      EXPECT_EQ(page.value("width"), "7.000px") << "at " << r.at;
    } else {
      EXPECT_TRUE(page.running()) << "at " << r.at;
      EXPECT_EQ(page.value("width"), r.width) << "at " << r.at;
    }
  }
}

const char* three_frames =
    "@keyframes grow { 0% { width: 0px } 50% { width: 100px } 100% { width: 200px } }\n";

TEST(KeyframesAnimator, TwoIterationsRunEachSegmentInTurn) {
  keyframes_page page(std::string(three_frames) +
                      "#box { animation: grow 1000ms linear; animation-iteration-count: 2 }");
  ASSERT_TRUE(page.start());
  EXPECT_EQ(page.value("width"), "0.000px");  // the first step ran at the start
  run_rows(page, {{1250, "50.000px"},   // 0 -> 0.5
                  {1500, "100.000px"},  // 0.5 -> 1 starts where the first ended
                  {1750, "150.000px"},
                  {2000, "0.000px"},  // the second iteration: 0 -> 0.5
                  {2250, "50.000px"},
                  {2500, "100.000px"},  // 0.5 -> 1
                  {2750, "150.000px"},
                  {3000, "end"}});
  EXPECT_EQ(page.events(), (strings{"start animate", "end animate"}));
}

TEST(KeyframesAnimator, SegmentsFollowOneAnotherWhateverTheTickTimes) {
  keyframes_page page(std::string(three_frames) + "#box { animation: grow 1000ms linear }");
  ASSERT_TRUE(page.start());
  // The first segment's end is passed by 90 ms: the second is already 90 ms in.
  run_rows(page, {{1400, "80.000px"}, {1590, "118.000px"}, {1999, "199.800px"}, {2016, "end"}});
}

TEST(KeyframesAnimator, DirectionsReverseSegmentsWithTheInverseEasing) {
  // ease-in is cubic: forward at a quarter 0.25^3, reversed (mirrored) 1 - 0.75^3.
  struct {
    const char* direction;
    std::vector<tick_case> rows;
  } cases[] = {
      {"alternate",
       {{1125, "1.562px"},    // iteration 0: 0 -> 0.5
        {1625, "101.562px"},  // 0.5 -> 1
        {2125, "142.187px"},  // iteration 1: 1 -> 0.5, mirrored
        {2625, "42.187px"},   // 0.5 -> 0
        {3125, "1.562px"},    // iteration 2 forward again
        {3625, "101.562px"},
        {4000, "end"}}},
      {"reverse",
       {{1125, "142.187px"}, {1625, "42.187px"}, {2125, "142.187px"}, {2625, "42.187px"}, {3125, "142.187px"},
        {3625, "42.187px"}, {4000, "end"}}},
      {"alternate-reverse",
       {{1125, "142.187px"}, {1625, "42.187px"}, {2125, "1.562px"}, {2625, "101.562px"}, {3125, "142.187px"},
        {3625, "42.187px"}, {4000, "end"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.direction);
    keyframes_page page(std::string(three_frames) + "#box { animation: grow 1000ms ease-in 3 " + c.direction + " }");
    ASSERT_TRUE(page.start());
    run_rows(page, c.rows);
  }
}

TEST(KeyframesAnimator, TwoKeyframesAlternate) {
  keyframes_page page("@keyframes slide { from { width: 0px } to { width: 100px } }\n"
                      "#box { animation: slide 100ms linear 3 alternate }");
  ASSERT_TRUE(page.start());
  run_rows(page, {{1050, "50.000px"}, {1100, "100.000px"}, {1125, "75.000px"}, {1200, "0.000px"},
                  {1230, "30.000px"}, {1300, "end"}});
}

TEST(KeyframesAnimator, InfiniteRunsUntilStopped) {
  keyframes_page page("@keyframes slide { from { width: 0px } to { width: 100px } }\n"
                      "#box { animation: slide 100ms linear infinite }");
  ASSERT_TRUE(page.start());
  EXPECT_EQ(page.animator->segment_total, 0xFFFFFFFFu);
  for (uint32_t t = 1016; t < 11000; t += 16) page.tick(t);  // 100 iterations
  page.tick(11050);
  ASSERT_TRUE(page.running());
  EXPECT_EQ(page.value("width"), "50.000px");
  page.view->stop_animation(page.box, page.animator);
  EXPECT_FALSE(page.running());
  EXPECT_EQ(page.value("width"), "7.000px");
  EXPECT_EQ(page.events(), (strings{"start animate", "end animate"}));
}

TEST(KeyframesAnimator, TheFirstSegmentStartsAtTheFirstStepAfterTheDelay) {
  keyframes_page page("@keyframes slide { from { width: 0px } to { width: 100px } }\n"
                      "#box { animation: slide 100ms 500ms linear }");
  ASSERT_TRUE(page.start());
  run_rows(page, {{1250, "7.000px"},  // waiting: the computed width
                  {1499, "7.000px"},
                  {1510, "0.000px"},  // the segment starts here, not at 1500
                  {1560, "50.000px"},
                  {1610, "end"}});
}

TEST(KeyframesAnimator, APauseShiftsNothing) {
  keyframes_page page("@keyframes slide { from { width: 0px } to { width: 100px } }\n"
                      "#box { animation: slide 1000ms linear 3 }\n"
                      "#box.paused { animation-play-state: paused }");
  ASSERT_TRUE(page.start());
  page.tick(1500);
  EXPECT_EQ(page.value("width"), "50.000px");
  page.set_class(u"paused");
  EXPECT_EQ(page.value("width"), "50.000px");  // the restyle keeps the animated value
  for (uint32_t t : {2000u, 2500u, 3000u, 3500u}) {
    page.tick(t);
    EXPECT_EQ(page.value("width"), "50.000px") << "paused at " << t;
    EXPECT_EQ(page.animator->segment_counter, 1u);
  }
  // Running again: the first segment ended at 2000, the second (2000-3000) is over at once, the
  // third runs from 3000.
  page.set_class(u"");
  run_rows(page, {{3520, "100.000px"}, {3750, "75.000px"}, {4000, "end"}});
}

TEST(KeyframesAnimator, AHiddenWindowKeepsItAndItCatchesUp) {
  keyframes_page page("@keyframes slide { from { width: 0px } to { width: 100px } }\n"
                      "#box { animation: slide 1000ms linear 2 }");
  ASSERT_TRUE(page.start());
  page.tick(1250);
  page.view->minimized = true;
  page.view->visible = false;
  page.tick(1500);  // the hidden window stops what ends on hide: not this one
  ASSERT_TRUE(page.running());
  EXPECT_EQ(page.value("width"), "25.000px");
  EXPECT_EQ(page.events(), strings{"start animate"});
  page.view->minimized = false;
  page.view->visible = true;
  page.view->request_animation_timer(0);
  run_rows(page, {{2600, "60.000px"},  // the first segment ended at 2000: 600 ms into the second
                  {2750, "75.000px"},
                  {3000, "end"}});
}

TEST(KeyframesAnimator, ADurationChangeWaitsForTheNextStart) {
  keyframes_page page("@keyframes slide { from { width: 0px } to { width: 100px } }\n"
                      "#box { animation: slide 1000ms linear }\n"
                      "#box.slow { animation-duration: 4000ms }");
  ASSERT_TRUE(page.start());
  page.tick(1250);
  page.set_class(u"slow");
  ASSERT_EQ(page.box->computed_->animation_duration, 4000u);
  run_rows(page, {{1500, "50.000px"}, {2000, "end"}});
}

TEST(KeyframesAnimator, DefinitionsThatEndAtOnce) {
  struct {
    const char* sheet;
    const char* message;
  } cases[] = {
      {"@keyframes one { 50% { width: 10px } }\n#box { animation: one 1s }", ""},
      {"@keyframes empty { }\n#box { animation: empty 1s 2 }", ""},
      {"#box { animation: nowhere 1s }", "keyframes: nowhere not found\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sheet);
    keyframes_page page(c.sheet);
    size_t before = page.view->messages.size();
    EXPECT_FALSE(page.start());
    EXPECT_FALSE(page.box->rare().animations);
    EXPECT_EQ(page.view->animating_elements.size(), 0u);
    EXPECT_EQ(page.value("width"), "7.000px");
    EXPECT_EQ(page.events(), strings{"end animate"});  // no start event
    std::string printed;
    for (size_t i = before; i < page.view->messages.size(); ++i) {
      const auto& m = page.view->messages[i];
      printed += tool::to_utf8(m.text.view()).c_str();
      EXPECT_EQ(m.subsystem, 2);
      EXPECT_EQ(m.severity, 1);
    }
    EXPECT_EQ(printed, c.message);
  }
}

TEST(KeyframesAnimator, TheDocumentsKeyframesBeforeTheMasterBags) {
  std::string master = "@keyframes kf-master-only { from { width: 0px } to { width: 100px } }\n"
                       "@keyframes kf-both { from { width: 0px } to { width: 100px } }";
  html::load_master_sheet(tool::bytes(reinterpret_cast<const tool::byte*>(master.data()), master.size()), true);
  struct {
    const char* sheet;
    const char* half_way;
  } cases[] = {
      {"#box { animation: kf-master-only 100ms linear }", "50.000px"},
      {"@keyframes kf-both { from { width: 0px } to { width: 300px } }\n#box { animation: kf-both 100ms linear }",
       "150.000px"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sheet);
    keyframes_page page(c.sheet);
    ASSERT_TRUE(page.start());
    run_rows(page, {{1050, c.half_way}});
  }
}

TEST(KeyframesAnimator, SegmentCounts) {
  struct {
    size_t frames;
    int32_t count;
    uint32_t segments;
  } cases[] = {
      {3, 2, 5},
      {3, 0, 3},   // unset reads 1
      {3, -2, 3},  // inherit reads 1
      {3, -7, 3},  // any other negative count reads 1
      {3, -3, 0xFFFFFFFFu},
      {2, 1, 2},
      {1, 5, 0},
      {0, 2, 0},
      {3, 2000000000, 4000000001u},
      {3, INT32_MAX, 0xFFFFFFFFu},  // saturated, not wrapped
      {1000, INT32_MAX, 0xFFFFFFFFu},
  };
  for (const auto& c : cases)
    EXPECT_EQ(css_std_animate_animator::segments_for(c.frames, c.count), c.segments)
        << c.frames << " frames × " << c.count;
}

TEST(KeyframesAnimator, AHugeCountRuns) {
  keyframes_page page(std::string(three_frames) +
                      "#box { animation: grow 100ms linear; animation-iteration-count: 2000000000 }");
  ASSERT_TRUE(page.start());
  EXPECT_EQ(page.animator->segment_total, 4000000001u);
  run_rows(page, {{1025, "50.000px"}, {1075, "150.000px"}, {1125, "50.000px"}});
}

TEST(KeyframesAnimator, TimesCompareAcrossTheClockWrap) {
  // Started 200 ms before the 32-bit clock wraps, with a 500 ms delay that ends after it.
  keyframes_page page("@keyframes slide { from { width: 0px } to { width: 100px } }\n"
                      "#box { animation: slide 100ms 500ms linear }",
                      0xFFFFFF38u);
  ASSERT_TRUE(page.start());
  run_rows(page, {{0xFFFFFFF0u, "7.000px"},  // still waiting
                  {100, "7.000px"},
                  {300, "0.000px"},
                  {350, "50.000px"},
                  {400, "end"}});
}

TEST(KeyframesAnimator, TracksForTheFirstKeyframesLonghands) {
  keyframes_page page(
      "@keyframes k { from { padding: 0px; width: 0px } to { padding: 20px; width: 100px; height: 40px } }\n"
      "#box { animation: k 100ms linear }");
  ASSERT_TRUE(page.start());
  page.tick(1050);
  EXPECT_EQ(page.value("padding-left"), "10.000px");  // the shorthand animates its longhands
  EXPECT_EQ(page.value("padding-bottom"), "10.000px");
  EXPECT_EQ(page.value("width"), "50.000px");
  EXPECT_EQ(page.value("height"), "9.000px");  // only the second keyframe declares it: no track
}

TEST(KeyframesAnimator, TheStyleChangeHookStartsAndStops) {
  // The first styling of a page whose style names the animation starts it.
  {
    keyframes_page page(std::string(three_frames) + "#box { animation: grow 1000ms linear }", 1000, true);
    ASSERT_TRUE(page.animator);
    run_rows(page, {{1250, "50.000px"}, {1750, "150.000px"}, {2016, "end"}});
  }
  // Later class changes: a zero duration names no animation; a style that comes to name one
  // starts it; other keyframes or timings leave the running one alone; a style that names none
  // stops it.
  keyframes_page page(std::string(three_frames) +
                      "@keyframes other { from { width: 500px } to { width: 600px } }\n"
                      "#box.run { animation: grow 1000ms linear }\n"
                      "#box.other { animation: other 4000ms ease-in 3 reverse }\n"
                      "#box.instant { animation: grow 0ms }");
  html::current_view_scope scope(page.view);
  auto restyle = [&page](const char16_t* cls) {
    page.box->attributes.set(html::attribute_names::a_class, tool::wstring(cls));
    page.box->restyle_now(page.view);
    return keyframes_page::keyframe_animator_of(page.box);
  };
  EXPECT_FALSE(restyle(u"instant"));
  page.animator = restyle(u"run");
  ASSERT_TRUE(page.animator);
  EXPECT_EQ(restyle(u"other"), page.animator.ptr());
  run_rows(page, {{1250, "50.000px"}, {1500, "100.000px"}});
  EXPECT_FALSE(restyle(u""));
  EXPECT_EQ(page.value("width"), "7.000px");
  EXPECT_EQ(page.events(), (strings{"start animate", "end animate"}));
}

TEST(KeyframesAnimator, ListsThatCannotInterpolate) {
  // Transforms of different structures hold the first keyframe's list; shadow lists of different
  // shapes and gradients of different kinds write nothing, so the computed values show.
  keyframes_page page(
      "@keyframes k {"
      " from { transform: rotate(30deg); box-shadow: 1px 1px red, 2px 2px blue;"
      "        background: linear-gradient(top, red, blue) }"
      " to { transform: translate(10px); box-shadow: 3px 3px green; background: radial-gradient(red, blue) } }\n"
      "#box { animation: k 100ms linear; box-shadow: 5px 5px black; background: linear-gradient(top, white, black) }");
  ASSERT_TRUE(page.start());
  for (uint32_t t : {1050u, 1090u}) {
    page.tick(t);
    EXPECT_EQ(page.value("width"), "7.000px");  // restyled first
    const html::style& used = *page.box->current_style();
    ASSERT_TRUE(used.transform_list);
    auto* rotation = dynamic_cast<html::x_rotation*>(used.transform_list->items[0].ptr());
    ASSERT_TRUE(rotation);
    EXPECT_NEAR(rotation->angle, 3.14159265 / 6, 1e-5);
    const html::style& computed = *page.box->computed_;
    ASSERT_TRUE(computed.box_shadow);
    ASSERT_TRUE(computed.background_gradient);
    EXPECT_TRUE(html::shadow_def::list_equals(used.box_shadow, computed.box_shadow));
    EXPECT_EQ(used.background_gradient, computed.background_gradient);
  }
  page.tick(1100);
  page.tick(1116);
  EXPECT_FALSE(page.running());
}

TEST(KeyframesAnimator, ValuesOfEachKind) {
  keyframes_page page(
      "@keyframes k {"
      " from { transform: rotate(0deg); background-color: red; text-shadow: 1px 1px red; box-shadow: none;"
      "        background-image: url(a.png) }"
      " to { transform: rotate(90deg); background-color: blue; text-shadow: 3px 3px blue; box-shadow: 4px 4px red;"
      "      background-image: url(b.png) } }\n"
      "#box { animation: k 100ms linear }");
  ASSERT_TRUE(page.start());
  page.tick(1050);
  EXPECT_EQ(page.value("background-color"), "rgb(127,0,127)");
  const html::style& used = *page.box->current_style();
  ASSERT_TRUE(used.transform_list);
  ASSERT_EQ(used.transform_list->items.size(), 1u);
  auto* rotation = dynamic_cast<html::x_rotation*>(used.transform_list->items[0].ptr());
  ASSERT_TRUE(rotation);
  EXPECT_NEAR(rotation->angle, 3.14159265 / 4, 1e-5);
  EXPECT_EQ(page.value("text-shadow"), "[2px,2px,null]");
  EXPECT_FALSE(used.box_shadow);  // a shadow list needs both sides: no fade-in from none
  EXPECT_EQ(page.value("background-image"), "url(file:///t/b.png)");  // a plain value, no cross-fade
  EXPECT_FALSE(page.box->rare().animations->background_image());
}

}  // namespace
