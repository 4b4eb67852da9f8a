// Who paints each layer of an element, as call logs through the recording surface: behaviours,
// animations and script handlers taking a layer over, the pseudo-element stages, floats in the
// foreground layer, filter and opacity layers with and without effect support, and layer boxes
// kept to what can reach the visible part of the surface.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "gool/application.h"
#include "gool/bitmap.h"
#include "gool/image.h"
#include "html/css/style.h"
#include "html/css/tag_default_styles.h"
#include "html/dom/document.h"
#include "html/dom/element.h"
#include "html/dom/tags.h"
#include "html/layout/layout_factory.h"
#include "html/paint/scrollbar_parts.h"
#include "html/view/ctl.h"
#include "tests/gool/recording_graphics.h"
#include "tests/html/dom/parser_fixture.h"

namespace {

using strings = std::vector<std::string>;
using point = gool::geom::point_t<int>;

// Where hooks write their lines: the calls of the surface being painted, so that both interleave.
strings* sink = nullptr;
void note(const std::string& line) {
  if (sink) sink->push_back(line);
}

// Notes the filter a layer is pushed with.
class layer_recorder : public gool_test::recording_graphics {
 public:
  using recording_graphics::recording_graphics;
  void push_layer(gool::rect r, uint8_t o, filter_builder f) override {
    recording_graphics::push_layer(r, o, f);
    if (f) calls.back() += " filtered";
  }
};

class script_view : public parse_test::loader_view {
 public:
  std::map<int, handler_answer> answers;
  handler_answer call_paint_handler(gool::graphics*, html::element*, paint_layer layer, point) override {
    static const char* names[] = {"paintBackground", "paintContent", "paintForeground", "paintOutline"};
    note(names[layer]);
    auto it = answers.find(layer);
    return it == answers.end() ? handler_declined : it->second;
  }
};

// A behaviour that notes every layer hook and answers true for the ones it is told to.
class noting_behavior : public html::ctl {
 public:
  std::string name;
  std::string takes;  // letters: w(hole), b(ackground), c(ontent), f(oreground), o(utline)
  noting_behavior(std::string n, std::string t) : name(std::move(n)), takes(std::move(t)) {}
  bool answer(char kind, const char* what) {
    note(name + " " + what);
    return takes.find(kind) != std::string::npos;
  }
  bool draw(html::view*, html::element*, gool::graphics*, point) override { return answer('w', "draw"); }
  bool draw_background(html::view*, html::element*, gool::graphics*, point) override {
    return answer('b', "background");
  }
  bool draw_content(html::view*, html::element*, gool::graphics*, point) override { return answer('c', "content"); }
  bool draw_foreground(html::view*, html::element*, gool::graphics*, point) override {
    return answer('f', "foreground");
  }
  bool draw_outline(html::view*, html::element*, gool::graphics*, point) override { return answer('o', "outline"); }
};

class noting_animation : public html::animation {
 public:
  bool whole = false, content = false;
  bool draw(html::view*, gool::graphics*, html::element*, point) override {
    note("animation draw");
    return whole;
  }
  bool draw_content(html::view*, gool::graphics*, html::element*, point) override {
    note("animation content");
    return content;
  }
};

class effects_app : public gool::application {
 public:
  bool effects = true;
  bool supports_filters() const override { return effects; }
};

struct page {
  tool::handle<script_view> view{new script_view()};
  tool::handle<html::document> doc{new html::document(tool::chars("file:///t/p.htm"), html::tag::t_html)};
  std::string markup;
  html::current_view_scope scope{view};
  explicit page(const std::string& body, const std::string& css = "", point size = {400, 300}) {
    if (!html::tag_default_style(html::tag::t_div)) html::build_tag_default_styles();
    view->set_pixels_per_inch({96, 96});
    doc->attach_view(view);
    view->root_element = doc.ptr();
    markup = "<html><head><style>html, body { margin: 0; padding: 0 } div { width: 60px; height: 40px } " + css +
             "</style></head><body>" + body + "</body></html>";
    html::istream in(tool::bytes(reinterpret_cast<const tool::byte*>(markup.data()), markup.size()),
                     tool::chars("file:///t/p.htm"));
    html::bookmark start, end;
    html::parse_html(view, in, doc, &start, &end);
    html::ensure_styled(doc, view);
    view->client_size = size;
    doc->layout_at_size(view, size);
  }
  html::element* find(const char16_t* id) { return doc->find_by_id(tool::wchars(id), true, false); }
  strings paint(const char16_t* id, point at = {0, 0}, point size = {400, 300}) {
    layer_recorder g(size.x, size.y);
    return paint_on(g, id, at);
  }
  strings paint_on(layer_recorder& g, const char16_t* id, point at = {0, 0}) {
    sink = &g.calls;
    find(id)->paint(view, &g, at, true);
    sink = nullptr;
    return g.calls;
  }
};

bool has(const strings& calls, const std::string& prefix) {
  return std::any_of(calls.begin(), calls.end(), [&](const std::string& c) { return c.rfind(prefix, 0) == 0; });
}
int index_of(const strings& calls, const std::string& prefix) {
  for (size_t i = 0; i < calls.size(); ++i)
    if (calls[i].rfind(prefix, 0) == 0) return int(i);
  return -1;
}
// The lines that start with a word of the hooks (not surface calls).
strings hooks(const strings& calls) {
  strings out;
  for (const std::string& c : calls)
    if (c.rfind("head ", 0) == 0 || c.rfind("tail ", 0) == 0 || c.rfind("animation ", 0) == 0 ||
        c.rfind("paint", 0) == 0 || c.rfind("bars", 0) == 0)
      out.push_back(c);
  return out;
}

constexpr const char* red = "fill_rect ffff0000";      // backgrounds
constexpr const char* blue = "fill_rect ff0000ff";     // borders
constexpr const char* green = "fill_rect ff008000";    // content
constexpr const char* magenta = "fill_rect ffff00ff";  // foregrounds and pseudo-elements

TEST(PaintLayers, ABehavioursBackgroundTakesTheBackgroundMarkerAndEarlyBordersOnly) {
  const char* item =
      "<ul><li id=a style='list-style-type: square; background: red; border: 2px solid blue; %s'>x"
      "<div style='background: green; width: 10px; height: 10px'></div></li></ul>";
  struct row {
    const char* style;
    bool behaviour;
    bool background, marker, borders;
  } rows[] = {
      {"", false, true, true, true},
      {"", true, false, false, false},
      // A clipping element paints its borders after the content: the behaviour leaves them.
      {"overflow: hidden", true, false, false, true},
  };
  for (const row& r : rows) {
    char markup[512];
    std::snprintf(markup, sizeof markup, item, r.style);
    SCOPED_TRACE(std::string(markup) + (r.behaviour ? " with the behaviour" : ""));
    page p(markup);
    html::element* a = p.find(u"a");
    a->flags |= html::flag_paint_background_handler;
    if (r.behaviour) a->insert_behavior(p.view, new noting_behavior("head", "b"));
    const strings calls = p.paint(u"a", {40, 10});
    EXPECT_EQ(has(calls, red), r.background);
    EXPECT_EQ(has(calls, "rectangle"), r.marker);
    EXPECT_EQ(has(calls, blue), r.borders);
    EXPECT_EQ(has(calls, "paintBackground"), !r.behaviour);
    EXPECT_TRUE(has(calls, green)) << "the content stays";
    if (r.behaviour) {
      EXPECT_EQ(hooks(calls), (strings{"head background", "head content", "head foreground", "head outline"}));
    }
  }
}

TEST(PaintLayers, AScriptForegroundLeavesTheOutlineHooks) {
  // The floats of a float root go with the default foreground.
  page p("<div id=a style='overflow: hidden; foreground-color: #ff00ff'><div style='float: left; background: green; "
         "width: 5px; height: 5px'></div></div>");
  html::element* a = p.find(u"a");
  a->flags |= html::flag_paint_foreground_handler | html::flag_paint_outline_handler;
  a->insert_behavior(p.view, new noting_behavior("head", ""));

  strings shown = p.paint(u"a");
  EXPECT_TRUE(has(shown, magenta));
  EXPECT_TRUE(has(shown, green)) << "the float, painted in the foreground layer";
  EXPECT_LT(index_of(shown, "paintForeground"), index_of(shown, magenta));

  p.view->answers[html::view::paint_foreground] = html::view::handler_painted;
  p.view->answers[html::view::paint_outline] = html::view::handler_painted;
  strings taken = p.paint(u"a");
  EXPECT_FALSE(has(taken, magenta));
  EXPECT_FALSE(has(taken, green));
  EXPECT_EQ(hooks(taken),
            (strings{"head background", "head content", "head foreground", "paintForeground", "head outline",
                     "paintOutline"}));
}

TEST(PaintLayers, OnlyTheFirstBehaviourIsAskedToPaintTheWholeElement) {
  page p("<div id=a style='background: red'></div>");
  html::element* a = p.find(u"a");
  a->flags |= html::flag_whole_paint;
  a->insert_behavior(p.view, new noting_behavior("tail", "w"));
  a->insert_behavior(p.view, new noting_behavior("head", ""));  // the new head declines
  strings calls = p.paint(u"a");
  EXPECT_TRUE(has(calls, red));
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "tail draw"), 0);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "head draw"), 1);
}

TEST(PaintLayers, AnAnimationsContentTakesTheLateBordersAndTheScrollBars) {
  auto bars = [](html::view*, gool::graphics*, html::element*, point) { note("bars"); };
  html::element_scrollbars::draw_hook was = html::element_scrollbars::set_draw_hook(bars);
  for (bool takes : {false, true}) {
    SCOPED_TRACE(takes ? "the animation paints the content" : "the animation declines");
    page p("<div id=a style='overflow: scroll; border: 2px solid blue; background: red'>"
           "<div style='background: green; height: 200px'></div></div>");
    html::element* a = p.find(u"a");
    tool::handle<noting_animation> anim(new noting_animation());
    anim->content = takes;
    a->rare_for_write().animations = anim;
    strings calls = p.paint(u"a");
    EXPECT_TRUE(has(calls, red));
    EXPECT_EQ(has(calls, green), !takes);
    EXPECT_EQ(has(calls, blue), !takes);
    EXPECT_EQ(has(calls, "bars"), !takes);
    // Without the hooks the animation is not asked.
    layer_recorder g(400, 300);
    sink = &g.calls;
    a->draw(p.view, &g, {0, 0}, false, true);
    sink = nullptr;
    EXPECT_FALSE(has(g.calls, "animation"));
    EXPECT_TRUE(has(g.calls, green));
    a->rare_for_write().animations = nullptr;
  }
  html::element_scrollbars::set_draw_hook(was);
}

TEST(PaintLayers, HooksThatTakeTheElementPutTheCurrentElementBack) {
  page p("<div id=a></div><div id=b></div>");
  html::element* a = p.find(u"a");
  tool::handle<noting_animation> anim(new noting_animation());
  anim->whole = true;
  a->rare_for_write().animations = anim;
  layer_recorder g(100, 100);
  html::element* before = p.find(u"b");
  g.painted_element = before;
  html::set_element_painted_now(before);
  EXPECT_FALSE(a->paint(p.view, &g, {0, 0}, true));
  EXPECT_EQ(g.painted_element, before);
  EXPECT_EQ(html::element_painted_now(), before);
  EXPECT_TRUE(a->flags & html::flag_painted);
  html::set_element_painted_now(nullptr);
  a->rare_for_write().animations = nullptr;
}

TEST(PaintLayers, SkippedElementsAnswerTrue) {
  page p("<div id=a style='background: red'></div>");
  html::element* a = p.find(u"a");
  a->state |= html::state_popup;
  layer_recorder g(100, 100);
  g.painted_root = p.doc.ptr();
  EXPECT_TRUE(a->paint(p.view, &g, {0, 0}, true)) << "a popup is painted by its own window";
  EXPECT_TRUE(g.calls.empty());
  a->state &= ~html::state_popup;
  EXPECT_FALSE(a->paint(p.view, &g, {0, 0}, true));
  EXPECT_TRUE(has(g.calls, red));
}

TEST(PaintLayers, ElementsWithABackdropFilterStayOutOfBackdrops) {
  page p("<div id=a style='backdrop-filter: blur(2px); background: red'></div><div id=b style='background: red'></div>");
  layer_recorder g(100, 100);
  g.backdrop_pass = true;
  EXPECT_TRUE(p.paint_on(g, u"a").empty());
  EXPECT_TRUE(has(p.paint_on(g, u"b"), red));
}

TEST(PaintLayers, FilterLayersNeedEffectSupportAndOpenAtFullOpacity) {
  struct row {
    bool effects;
    const char* style;
    const char* layer;  // the layer line, null for none
  } rows[] = {
      {false, "filter: blur(2px)", nullptr},
      {false, "filter: blur(2px); opacity: 0.5", "push_layer 10 10 69 49 127"},
      {true, "filter: grayscale(1)", "push_layer 10 10 69 49 255 filtered"},
      {true, "filter: grayscale(1); opacity: 0.5", "push_layer 10 10 69 49 127 filtered"},
      {true, "opacity: 0.5", "push_layer 10 10 69 49 127"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(std::string(r.style) + (r.effects ? " with effects" : " without effects"));
    page p(std::string("<div id=a style='background: red; ") + r.style + "'></div>");
    effects_app app;
    app.effects = r.effects;
    p.view->graphics_app = &app;
    strings calls = p.paint(u"a", {10, 10});
    p.view->graphics_app = nullptr;
    const int at = index_of(calls, "push_layer");
    if (!r.layer) {
      EXPECT_EQ(at, -1);
      continue;
    }
    ASSERT_GE(at, 0);
    EXPECT_EQ(calls[size_t(at)], r.layer);
    EXPECT_LT(at, index_of(calls, red));
    EXPECT_EQ(calls.back(), "pop_layer");
  }
}

// Outlines inside a filter or opacity layer are drawn inside it, over the content; the pass of
// the container outside does not draw them again (it draws only the layered element's own).
TEST(PaintLayers, OutlinesInsideALayerAreDrawnInsideIt) {
  const char* layered[] = {"filter: grayscale(1)", "opacity: 0.5"};
  for (const char* style : layered) {
    SCOPED_TRACE(style);
    page p(std::string("<div id=w style='width: 300px; height: 200px'>"
                       "<div id=a style='width: 200px; height: 100px; outline: 1px solid blue; ") +
           style +
           "'><div style='outline: 2px solid #ff00ff; background: green'></div></div>"
           "<div style='outline: 1px solid blue'></div></div>");
    effects_app app;
    p.view->graphics_app = &app;
    strings calls = p.paint(u"w");
    p.view->graphics_app = nullptr;
    const int push = index_of(calls, "push_layer"), content = index_of(calls, green);
    int pop = -1;
    for (int i = push + 1, depth = 1; i < int(calls.size()) && pop < 0; ++i) {
      if (calls[size_t(i)].rfind("push_", 0) == 0) ++depth;
      if (calls[size_t(i)] == "pop_layer" && --depth == 0) pop = i;
    }
    ASSERT_GE(push, 0);
    ASSERT_GT(pop, push);
    int inside = 0, outside = 0, outlines_after = 0;
    for (int i = 0; i < int(calls.size()); ++i) {
      if (calls[size_t(i)].rfind(magenta, 0) == 0) (i > push && i < pop ? inside : outside) += 1;
      if (i > pop && calls[size_t(i)].rfind("fill_rect", 0) == 0 && calls[size_t(i)].find("0000ff ") == 12)
        ++outlines_after;
    }
    EXPECT_GT(inside, 0);
    EXPECT_EQ(outside, 0);
    EXPECT_GT(index_of(calls, magenta), content);
    // The layered element's own outline (faded with it) and its sibling's come from the container's
    // pass: four sides each.
    EXPECT_EQ(outlines_after, 8);
  }
}

// The layer's rectangle from its call line.
gool::rect layer_box(const strings& calls) {
  const int at = index_of(calls, "push_layer");
  gool::rect r{0, 0, -1, -1};
  if (at >= 0) std::sscanf(calls[size_t(at)].c_str(), "push_layer %d %d %d %d", &r.left, &r.top, &r.right, &r.bottom);
  return r;
}

TEST(PaintLayers, LayersOfHugeElementsStayWithinTheClipAndTheFiltersReach) {
  struct row {
    const char* style;
    int reach;
  } rows[] = {
      {"filter: grayscale(1)", 0},
      {"opacity: 0.5", 0},
      {"filter: blur(10px)", 30},
      {"filter: drop-shadow(5px 7px 4px black) blur(2px)", 7 + 12 + 6},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.style);
    page p(std::string("<div id=a style='width: 1280px; height: 60000px; background: red; ") + r.style + "'></div>",
           "", {1280, 800});
    effects_app app;
    p.view->graphics_app = &app;
    // Scrolled 30,000 pixels down: the surface shows 0..799 of its own coordinates.
    const gool::rect box = layer_box(p.paint(u"a", {0, -30000}, {1280, 800}));
    p.view->graphics_app = nullptr;
    // The element's ink box is its border box, 0..1279 by -30000..29999.
    EXPECT_EQ(box.top, -r.reach);
    EXPECT_EQ(box.bottom, 799 + r.reach);
    EXPECT_EQ(box.left, 0);
    EXPECT_EQ(box.right, 1279);
  }
}

TEST(PaintLayers, ATransformedLayerIsBoundedInItsOwnCoordinates) {
  page p("<div id=a style='width: 400px; height: 3000px; transform: translate(0, -1000px); filter: grayscale(1)'>"
         "</div>",
         "", {400, 300});
  effects_app app;
  p.view->graphics_app = &app;
  // The surface's 0..299 lie at 1000..1299 of the element's coordinates.
  const gool::rect box = layer_box(p.paint(u"a"));
  p.view->graphics_app = nullptr;
  EXPECT_EQ(box.top, 1000);
  EXPECT_EQ(box.bottom, 1299);
}

TEST(PaintLayers, ALayerThatCannotBeSeenIsOnePixel) {
  page p("<div id=a style='opacity: 0.5; background: red'></div>");
  const gool::rect box = layer_box(p.paint(u"a", {0, 5000}));
  EXPECT_EQ(box.right - box.left, 0);
  EXPECT_EQ(box.bottom - box.top, 0);
}

// A ::marker part of the element, made from an element of the page with the given style.
html::element* give_marker(page& p, const char16_t* owner, const char16_t* part) {
  html::element* o = p.find(owner);
  tool::handle<html::element> m(p.find(part));
  m->parent()->remove_child(m);
  o->css_content()->marker = m;
  return m;
}

TEST(PaintLayers, PseudoElementsPaintAtTheStageTheirZIndexNames) {
  struct row {
    const char* z;
    int after;  // the index of the fill the part follows: 0 background, 1 content, -1 never
  } rows[] = {{"", 0}, {"z-index: -1", 0}, {"z-index: 1", 1}, {"z-index: 0", -1}, {"z-index: 2", -1}};
  for (const row& r : rows) {
    SCOPED_TRACE(r.z);
    page p(std::string("<div id=a style='background: red'><div style='background: green; width: 10px; height: "
                       "10px'></div></div><div id=m style='background: #ff00ff; width: 4px; height: 4px; ") +
           r.z + "'></div>");
    html::element* a = p.find(u"a");
    give_marker(p, u"a", u"m");
    strings calls = p.paint(u"a");
    const int part = index_of(calls, magenta);
    if (r.after < 0) {
      EXPECT_EQ(part, -1);
      continue;
    }
    ASSERT_GE(part, 0);
    EXPECT_TRUE(a->layout_flags & html::layout_flag_marker_laid_out);
    if (r.after == 0) {
      EXPECT_LT(index_of(calls, red), part);
      EXPECT_LT(part, index_of(calls, green));
    } else {
      EXPECT_LT(index_of(calls, green), part);
    }
  }
}

class plain_image : public gool::image {
 public:
  tool::handle<gool::bitmap> to_bitmap(const void*, gool::geom::point_t<int>) override { return nullptr; }
};

class image_animation : public html::animation {
 public:
  tool::handle<gool::image> front, back;
  gool::image* foreground_image() override { return front.ptr(); }
  gool::image* background_image() override { return back.ptr(); }
};

class image_behavior : public html::ctl {
 public:
  tool::handle<gool::image> front;
  gool::image* foreground_image(html::view*, html::element*) override { return front.ptr(); }
};

TEST(PaintLayers, ElementImagesComeFromTheAnimationThenTheBehaviours) {
  page p("<div id=a></div>");
  html::element* a = p.find(u"a");
  EXPECT_EQ(a->foreground_image(p.view), nullptr) << "the style's image is left to the layer painter";
  tool::handle<image_behavior> declines(new image_behavior()), shows(new image_behavior());
  shows->front = new plain_image();
  a->insert_behavior(p.view, shows);
  a->insert_behavior(p.view, declines);  // the new head has no image
  EXPECT_EQ(a->foreground_image(p.view), shows->front.ptr());
  EXPECT_EQ(a->background_image(p.view), nullptr) << "behaviours have no background image";
  tool::handle<image_animation> anim(new image_animation());
  anim->front = new plain_image();
  anim->back = new plain_image();
  a->rare_for_write().animations = anim;
  EXPECT_EQ(a->foreground_image(p.view), anim->front.ptr());
  EXPECT_EQ(a->background_image(p.view), anim->back.ptr());
  anim->front = nullptr;
  EXPECT_EQ(a->foreground_image(p.view), shows->front.ptr());
  a->rare_for_write().animations = nullptr;
}

}  // namespace
