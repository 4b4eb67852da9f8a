// Transitions on an offscreen view with a manual clock: a class change restyles the element, the
// style-change hook starts or retargets the transition animator, and each tick's values are read
// back through the property getter. Covers which changes count, reversal and retargeting, the third
// value, the unchanged track that runs again, transform lists that cannot interpolate, a dropped
// definition, the image cross-fade and the hook running from the previous computed style.
#include "html/paint/transition_animator.h"

#include <gtest/gtest.h>

#include <string>

#include "gool/bitmap.h"
#include "gool/morphing_image.h"
#include "html/css/color_mix.h"
#include "html/css/color_value.h"
#include "html/css/ease.h"
#include "html/css/property_getter.h"
#include "html/css/property_registry.h"
#include "html/css/style.h"
#include "html/css/tag_default_styles.h"
#include "html/dom/attribute_names.h"
#include "html/dom/document.h"
#include "html/dom/element.h"
#include "html/dom/istream.h"
#include "html/dom/parser.h"
#include "html/dom/state_bits.h"
#include "html/view/offscreen_view.h"

namespace {

constexpr uint32_t red = 0xFFFF0000u, blue = 0xFF0000FFu, green = 0xFF008000u;

// An offscreen view that records the name of every animation started on it.
class recording_view : public html::offscreen_view {
 public:
  recording_view() : offscreen_view(nullptr, {300, 300}, {96, 96}) {}
  bool start_animation(html::element* e, html::animation* a, const html::style* new_style,
                       const html::style* old_style) override {
    started += std::string(started.empty() ? "" : " ") + a->name();
    return offscreen_view::start_animation(e, a, new_style, old_style);
  }
  std::string started;
};

struct page {
  tool::handle<recording_view> view{new recording_view()};
  tool::handle<html::document> doc{new html::document(tool::chars("file:///t/index.htm"), html::tag::t_html)};
  html::element* box = nullptr;

  // The sheet and body markup; the element with id "b" is the one that transitions. `before` runs
  // once the document exists, before the markup is parsed.
  explicit page(const std::string& css, const std::string& body = "<div id=b></div>",
                void (*before)(html::document*) = nullptr) {
    if (!html::tag_default_style(html::tag::t_div)) html::build_tag_default_styles();
    doc->attach_view(view);
    view->root_element = doc.ptr();
    if (before) before(doc);
    html::current_view_scope scope(view);
    std::string markup =
        "<html><head><style>" + css + "</style></head><body style='margin:0'>" + body + "</body></html>";
    html::istream in(tool::bytes(reinterpret_cast<const tool::byte*>(markup.data()), markup.size()),
                     tool::chars("file:///t/index.htm"));
    html::parse_html(view, in, doc, nullptr, nullptr);
    view->flush_updates_now();
    doc->layout_at_size(view, {300, 300});
    box = doc->element_by_id(tool::wchars(u"b"));
    doc->load_state = 1;  // loaded: style changes may animate
    view->set_clock(1000);
  }

  // Sets the class of the element at the current clock and restyles it.
  void set_class(const char16_t* name, html::element* e = nullptr) {
    e = e ? e : box;
    e->attributes.set(html::attribute_names::a_class, tool::wstring(name));
    e->restyle_now(view);
  }
  void tick(uint32_t at) {
    view->set_clock(at);
    view->animation_tick(at);
  }
  // The element's used style, restyled first when an update reset it.
  const html::style& used(html::element* e = nullptr) { return *(e ? e : box)->used_style_now(); }
  tool::value get(const char* property, html::element* e = nullptr) {
    tool::value out;
    return html::property_getter(used(e), out, html::css_property_id(property));
  }
  uint32_t color() { return gool::color_v::from_value(get("color")).to_pixel(box); }
  html::css_std_property_animator* animator() { return html::css_std_property_animator::of(box); }
};

// The progress is a float in the animator.
uint32_t mix(uint32_t a, uint32_t b, double p) { return gool::color_mix(a, b, double(float(p))); }

std::string hex(uint32_t c) {
  char buf[16];
  snprintf(buf, sizeof buf, "%08X", c);
  return buf;
}

const std::string colour_sheet =
    "#b { color: rgb(255,0,0); transition: color 300ms linear }"
    "#b.blue { color: rgb(0,0,255) } #b.green { color: rgb(0,128,0) }";

TEST(Transitions, AColourRunsForItsDurationLinearly) {
  page p(colour_sheet);
  p.set_class(u"blue");
  ASSERT_TRUE(p.animator());
  EXPECT_EQ(hex(p.color()), hex(red));  // the first step shows the start value
  struct row {
    uint32_t at;
    double progress;
  };
  for (row r : {row{1060, 0.2}, row{1120, 0.4}, row{1240, 0.8}}) {
    p.tick(r.at);
    EXPECT_EQ(hex(p.color()), hex(mix(red, blue, r.progress))) << r.at;
  }
  p.tick(1300);
  EXPECT_EQ(hex(p.color()), hex(blue));
  EXPECT_FALSE(p.view->has_animations());
  EXPECT_EQ(&p.used(),
            p.box->computed_.ptr());  // the shared computed style again
}

// The hook compares with the previous computed style: after red → blue has ended, green runs from
// blue (the first style, red, is not where the element stands).
TEST(Transitions, ASecondChangeRunsFromThePreviousStyle) {
  page p(colour_sheet);
  p.set_class(u"blue");
  p.tick(1300);
  ASSERT_FALSE(p.view->has_animations());
  p.view->set_clock(1400);
  p.set_class(u"green");
  ASSERT_TRUE(p.animator());
  EXPECT_EQ(hex(p.color()), hex(blue));
  p.tick(1550);
  EXPECT_EQ(hex(p.color()), hex(mix(blue, green, 0.5)));
  p.tick(1700);
  EXPECT_EQ(hex(p.color()), hex(green));
}

// Hover in, then out after 120 ms of 300: the reversal runs 120 ms from the current value back to
// the start with the mirrored easing, p = 1 - E(1 - x).
TEST(Transitions, AHoverOutReversesOverTheTimeRun) {
  page p("#b { color: rgb(255,0,0); transition: color 300ms ease-in } #b:hover { color: rgb(0,0,255) }");
  html::ease::timing_function e;
  e.fn = html::ease::curve(u"ease-in");
  ASSERT_TRUE(e.fn);
  p.box->state |= html::state_hover;
  p.box->restyle_now(p.view);
  p.tick(1120);
  uint32_t at_120 = p.color();
  EXPECT_EQ(hex(at_120), hex(mix(red, blue, e(0.4f))));
  p.box->state &= ~html::state_hover;
  p.box->restyle_now(p.view);
  ASSERT_TRUE(p.animator());
  EXPECT_TRUE(p.animator()->tracks.value_at(0)->timing.mirrored);
  for (double x : {0.25, 0.5, 0.75}) {
    uint32_t at = 1120 + uint32_t(x * 120);
    p.tick(at);
    EXPECT_EQ(hex(p.color()), hex(mix(at_120, red, 1 - e(float(1 - x))))) << at;
  }
  p.tick(1240);
  EXPECT_EQ(hex(p.color()), hex(red));
  EXPECT_FALSE(p.view->has_animations());
}

// Changing back while the delay runs ends the track at once on its start value.
TEST(Transitions, AReversalInsideTheDelayEndsAtTheStart) {
  page p(
      "#b { color: rgb(255,0,0); transition: color 300ms linear 100ms } "
      "#b.blue { color: rgb(0,0,255) }");
  p.set_class(u"blue");
  p.tick(1050);
  EXPECT_EQ(hex(p.color()), hex(red));
  p.set_class(u"");
  EXPECT_TRUE(p.animator()->tracks.value_at(0)->done);
  p.tick(1066);
  EXPECT_FALSE(p.view->has_animations());
  EXPECT_EQ(hex(p.color()), hex(red));
}

// A third value runs from where the track stands with the item's own duration, also after a
// reversal had shortened it.
TEST(Transitions, AThirdValueRunsFromTheCurrentOne) {
  page p(colour_sheet);
  p.set_class(u"blue");
  p.tick(1120);
  p.set_class(u"");  // reversal over 120 ms
  p.tick(1180);
  uint32_t here = p.color();
  EXPECT_EQ(hex(here), hex(mix(mix(red, blue, 0.4), red, 0.5)));
  p.set_class(u"green");
  html::property_ctx& t = *p.animator()->tracks.value_at(0);
  EXPECT_EQ(t.duration, 300);
  EXPECT_FALSE(t.timing.mirrored);
  p.tick(1330);
  EXPECT_EQ(hex(p.color()), hex(mix(here, green, 0.5)));
  p.tick(1480);
  EXPECT_EQ(hex(p.color()), hex(green));
}

// Retargeting restarts the animator's clock: a track whose end did not change runs again from its
// start.
TEST(Transitions, TheUnchangedTrackRunsAgainAfterARetarget) {
  page p(
      "#b { color: rgb(255,0,0); width: 100px; transition: color 300ms linear, width 300ms linear }"
      "#b.one { color: rgb(0,0,255); width: 200px } #b.two { color: rgb(0,128,0); width: 200px }");
  p.set_class(u"one");
  p.tick(1240);
  EXPECT_EQ(p.get("width"), tool::value::make_length(180000, html::length_value::px));
  p.set_class(u"two");
  p.tick(1390);
  EXPECT_EQ(p.get("width"), tool::value::make_length(150000, html::length_value::px));
  p.tick(1540);
  EXPECT_EQ(p.get("width"), tool::value::make_length(200000, html::length_value::px));
  EXPECT_EQ(hex(p.color()), hex(green));
}

// "display" never starts a transition; run beside another property it keeps the element shown.
TEST(Transitions, DisplayAloneStartsNothingButStaysShownDuringARun) {
  page p(
      "#b { display: block; color: rgb(255,0,0); transition: display 300ms linear, color 300ms linear }"
      "#b.gone { display: none } #b.fade { display: none; color: rgb(0,0,255) }");
  p.set_class(u"gone");
  EXPECT_FALSE(p.view->has_animations());
  EXPECT_EQ(html::enum_value(p.used().display), html::display_none);
  p.set_class(u"");
  p.view->set_clock(2000);
  p.set_class(u"fade");
  ASSERT_TRUE(p.animator());
  for (uint32_t at : {2000u, 2150u, 2290u}) {
    if (at > 2000) p.tick(at);
    EXPECT_EQ(html::enum_value(p.used().display), html::display_block) << at;
  }
  p.tick(2300);
  EXPECT_FALSE(p.view->has_animations());
  EXPECT_EQ(html::enum_value(p.used().display), html::display_none);
}

// Transform lists of the same structure interpolate item by item; lists of another structure start
// nothing and the new list shows at once, also while another track runs.
TEST(Transitions, TransformListsInterpolateOrJump) {
  page p(
      "#b { color: rgb(255,0,0); transform: translate(0px, 0px);"
      " transition: transform 300ms linear, color 300ms linear }"
      "#b.move { transform: translate(100px, 20px) } #b.turn { transform: rotate(90deg) }"
      "#b.turn-red { transform: rotate(90deg); color: rgb(0,0,255) }");
  p.set_class(u"move");
  ASSERT_TRUE(p.animator());
  p.tick(1150);
  tool::wstring text;
  p.used().transform_list->items[0]->to_string(text);
  EXPECT_EQ(text, tool::wstring(u"translate(50px,10px)"));
  p.tick(1300);
  ASSERT_FALSE(p.view->has_animations());

  p.set_class(u"turn");
  EXPECT_FALSE(p.view->has_animations());
  p.used().transform_list->items[0]->to_string(text);
  EXPECT_EQ(text, tool::wstring(u"rotate(90)"));

  p.set_class(u"move");
  p.view->set_clock(2000);
  p.set_class(u"turn-red");
  ASSERT_TRUE(p.animator());
  p.tick(2100);
  p.used().transform_list->items[0]->to_string(text);
  EXPECT_EQ(text, tool::wstring(u"rotate(90)"));
}

// A new style without a transition definition stops the animator and shows itself at once.
TEST(Transitions, ADroppedDefinitionStopsTheAnimator) {
  page p(colour_sheet + "#b.plain { color: rgb(0,128,0); transition: none }");
  p.set_class(u"blue");
  p.tick(1120);
  ASSERT_TRUE(p.animator());
  p.set_class(u"plain");
  EXPECT_FALSE(p.animator());
  EXPECT_FALSE(p.view->has_animations());
  EXPECT_EQ(hex(p.color()), hex(green));
}

void two_images(html::document* d) {
  for (const char* name : {"file:///t/a.png", "file:///t/b.png"}) {
    tool::string url(name);
    html::image_ref ref = d->image(url);
    ref.rec->img = new gool::bitmap({4, 4}, true);
  }
}

// A background-image change cross-fades: the animator answers the morphing image between the two
// pictures, and so does the element.
TEST(Transitions, ABackgroundImageCrossFades) {
  page p(
      "#b { width: 10px; height: 10px; background-image: url(a.png); transition: background-image 300ms linear }"
      "#b.on { background-image: url(b.png) }",
      "<div id=b></div>", two_images);
  gool::image* a = p.used().background.image.rec->img.ptr();
  ASSERT_TRUE(a);
  p.set_class(u"on");
  html::css_std_property_animator* t = p.animator();
  ASSERT_TRUE(t);
  auto* morph = dynamic_cast<gool::morphing_image*>(t->background_image());
  ASSERT_TRUE(morph);
  EXPECT_EQ(morph->from.ptr(), a);
  EXPECT_EQ(morph->to.ptr(), p.box->computed_->background.image.rec->img.ptr());
  EXPECT_EQ(t->foreground_image(), nullptr);
  p.tick(1150);
  EXPECT_FLOAT_EQ(morph->progress, 0.5f);
  EXPECT_EQ(p.box->background_image(p.view), morph);
  p.tick(1300);
  EXPECT_FALSE(p.view->has_animations());
}

// transition_changes between the computed styles of sibling elements, by what the definition lists.
TEST(Transitions, WhichChangesCount) {
  page p(
      "div { transition: display 1s, visibility 1s, transform 1s, background-gradient 1s, color 1s, box-shadow 1s }"
      "#s0 { } #s1 { display: none; visibility: hidden } #s2 { transform: translate(1px, 2px) }"
      "#s3 { transform: translate(5px, 2px) } #s4 { transform: rotate(10deg) }"
      "#s5 { background: linear-gradient(top, red, blue) } #s6 { background: linear-gradient(top, red, green) }"
      "#s7 { background: linear-gradient(top, red, green, blue) } #s8 { color: rgb(1,2,3) }"
      "#s9 { box-shadow: 1px 1px red } #s10 { box-shadow: 1px 1px blue }",
      "<div id=s0></div><div id=s1></div><div id=s2></div><div id=s3></div><div id=s4></div>"
      "<div id=s5></div><div id=s6></div><div id=s7></div><div id=s8></div><div id=s9></div><div id=s10></div>");
  auto style_of = [&](int i) -> const html::style& {
    std::u16string id = u"s" + (i < 10 ? std::u16string(1, char16_t(u'0' + i)) : std::u16string(u"10"));
    html::element* e = p.doc->element_by_id(tool::wchars(id.data(), id.size()));
    return *e->used_style_now();
  };
  struct row {
    int from, to;
    bool counts;
    const char* why;
  };
  const row rows[] = {
      {0, 1, false, "display and visibility never count"},
      {0, 2, true, "a transform list appears"},
      {2, 0, true, "a transform list goes"},
      {2, 3, true, "same structure, other values"},
      {2, 4, false, "another structure"},
      {2, 2, false, "the same list"},
      {5, 6, true, "compatible gradients differ"},
      {5, 7, false, "gradients with other stop counts"},
      {0, 5, false, "a gradient on one side only"},
      {0, 8, true, "another colour"},
      {9, 10, true, "a shadow of another colour"},
  };
  const html::transition_def* def = style_of(0).transitions;
  ASSERT_TRUE(def);
  for (const row& r : rows)
    EXPECT_EQ(html::transition_changes(def, style_of(r.from), style_of(r.to)), r.counts) << r.why;
}

}  // namespace

namespace {

// Shadow lists and gradients run on copies of their own: the computed styles keep their values,
// and each step's used style differs from the last one.
TEST(Transitions, ShadowsAndGradientsInterpolate) {
  page p(
      "#b { width: 10px; height: 10px; background: linear-gradient(top, rgb(255,0,0), rgb(0,0,255));"
      " transition: box-shadow 300ms linear, background-gradient 300ms linear }"
      "#b.on { box-shadow: 10px 20px rgb(0,0,255); background: linear-gradient(top, rgb(0,0,255), rgb(255,0,0)) }");
  p.set_class(u"on");
  ASSERT_TRUE(p.animator());
  p.tick(1150);
  const html::style& s = p.used();
  ASSERT_TRUE(s.box_shadow);
  // Faded in from the neutral list: the same offsets in transparent white.
  EXPECT_EQ(s.box_shadow->x.number(), 10000);
  EXPECT_EQ(s.box_shadow->y.number(), 20000);
  EXPECT_EQ(hex(s.box_shadow->color.to_pixel(p.box)), hex(mix(0x00FFFFFFu, blue, 0.5)));
  ASSERT_TRUE(s.background_gradient && s.background_gradient->stops.size() == 2);
  EXPECT_EQ(hex(s.background_gradient->stops[0].color.to_pixel(p.box)), hex(mix(red, blue, 0.5)));
  EXPECT_NE(s.background_gradient.ptr(), p.box->computed_->background_gradient.ptr());
  EXPECT_EQ(hex(p.box->computed_->background_gradient->stops[0].color.to_pixel(p.box)), hex(blue));
  p.tick(1300);
  EXPECT_EQ(hex(p.used().box_shadow->color.to_pixel(p.box)), hex(blue));
  EXPECT_EQ(hex(p.used().background_gradient->stops[0].color.to_pixel(p.box)), hex(blue));
}

// A retarget works through the definition the animator started with: a property only the later
// style lists changes at once.
TEST(Transitions, ALaterDefinitionIsNotTakenUp) {
  page p(colour_sheet +
         "#b.wide { color: rgb(0,128,0); width: 50px; transition: color 300ms linear, width 300ms linear }");
  p.set_class(u"blue");
  p.tick(1120);
  p.set_class(u"wide");
  p.tick(1150);
  EXPECT_EQ(p.get("width"), tool::value::make_length(50000, html::length_value::px));
  EXPECT_NE(hex(p.color()), hex(green));
}

}  // namespace

namespace {

// The names of the element's animations, first of the chain first.
std::string chain(html::element* e) {
  std::string names;
  for (html::animation* a = e->rare().animations.ptr(); a; a = a->next.ptr())
    names += std::string(names.empty() ? "" : " ") + a->name();
  return names;
}

// The first styling starts a keyframe animation (loaded or not), and nothing else.
TEST(StyleChangeHook, FirstStylingStartsOnlyAKeyframeAnimation) {
  page p(
      "@keyframes grow { from { width: 10px } to { width: 20px } }"
      "#b { animation: grow 1s linear; color: rgb(255,0,0); transition: color 300ms linear }");
  EXPECT_EQ(chain(p.box), "animate");
  EXPECT_EQ(p.view->started, "animate");
}

// Before the document has loaded, with animations off and inside a behaviour update, a change
// shows at once.
TEST(StyleChangeHook, ChangesAnimateOnlyWhenAllowed) {
  struct row {
    const char* why;
    void (*prepare)(page&);
  };
  const row rows[] = {
      {"not loaded", [](page& p) { p.doc->load_state = 255; }},
      {"left its view", [](page& p) { p.doc->load_state = 0; }},
      {"animations off", [](page& p) { p.view->animations_disabled = true; }},
      {"behaviour update", [](page& p) { p.box->flags |= html::flag_behavior_update; }},
  };
  for (const row& r : rows) {
    page p(colour_sheet);
    r.prepare(p);
    p.set_class(u"blue");
    EXPECT_EQ(p.view->started, "") << r.why;
    EXPECT_EQ(hex(p.color()), hex(blue)) << r.why;
  }
}

// A content effect takes a repaint-level change instead of the transitions; a change that needs
// layout starts neither.
TEST(StyleChangeHook, AContentEffectTakesARepaintLevelChange) {
  page p(
      "#b { width: 40px; height: 20px; background-color: red; transition: blend 300ms linear }"
      "#b.blue { background-color: blue } #b.wide { width: 60px }");
  p.set_class(u"wide");
  p.set_class(u"");
  EXPECT_EQ(p.view->started, "");
  p.set_class(u"blue");
  EXPECT_EQ(p.view->started, "blend");
}

}  // namespace

namespace {

// A matrix keeps its entries, so its list never reaches the end list: the track still ends with
// its time and the element shows the new matrix.
TEST(Transitions, AMatrixTransformEndsWithItsTime) {
  page p("#b { transform: matrix(1, 0, 0, 1, 0, 0); transition: transform 300ms linear }"
         "#b.on { transform: matrix(1, 0, 0, 1, 50, 0) }");
  p.set_class(u"on");
  ASSERT_TRUE(p.animator());
  p.tick(1300);
  EXPECT_FALSE(p.view->has_animations());
  tool::wstring text;
  p.used().transform_list->items[0]->to_string(text);
  EXPECT_EQ(text, tool::wstring(u"matrix(1,0,0,1,50,0)"));
}

// "min-height" without a length of its own runs from the element's height.
TEST(Transitions, ASizeLimitWithoutALengthRunsFromTheSize) {
  page p("#b { height: 50px; transition: min-height 300ms linear } #b.on { min-height: 150px }");
  p.set_class(u"on");
  p.tick(1150);
  EXPECT_EQ(p.get("min-height"), tool::value::make_length(100000, html::length_value::px));
}

}  // namespace

namespace {

// A document the view loads itself counts as loaded: its style changes transition.
TEST(StyleChangeHook, ADocumentTheViewLoadedTransitions) {
  if (!html::tag_default_style(html::tag::t_div)) html::build_tag_default_styles();
  tool::handle<recording_view> view(new recording_view());
  view->set_clock(1000);
  std::string markup = "<html><head><style>" + colour_sheet + "</style></head><body><div id=b></div></body></html>";
  ASSERT_TRUE(view->load_html(tool::bytes(reinterpret_cast<const tool::byte*>(markup.data()), markup.size()),
                              tool::chars("file:///t/index.htm")));
  auto* doc = static_cast<html::document*>(view->root_element.ptr());
  html::element* box = doc->element_by_id(tool::wchars(u"b"));
  box->attributes.set(html::attribute_names::a_class, tool::wstring(u"blue"));
  box->restyle_now(view);
  EXPECT_EQ(view->started, "style");
}

}  // namespace

namespace {

// The change class picks what is updated: a repaint queues nothing, a size change the element, and
// an element that stops being rendered has its container updated in its place.
TEST(StyleChangeHook, TheChangeClassPicksTheUpdate) {
  struct row {
    const char16_t* cls;
    uint32_t box, parent;
  };
  const row rows[] = {{u"blue", 0, 0}, {u"wide", 3, 0}, {u"gone", 0, 4}};
  for (const row& r : rows) {
    page p("#b { width: 10px; height: 10px; color: red } #b.blue { color: blue } #b.wide { width: 20px }"
           "#b.gone { display: none }");
    p.set_class(r.cls);
    tool::string name(tool::wchars(r.cls));
    EXPECT_EQ(p.view->queued_kind(p.box), r.box) << name.c_str();
    EXPECT_EQ(p.view->queued_kind(p.box->parent()), r.parent) << name.c_str();
  }
}

}  // namespace
