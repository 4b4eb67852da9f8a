// The view's paint hooks: the popup skip, the script paint handlers of the four layers (flags
// cleared when missing, surface state and antialiasing kept around them), text backgrounds, glyph
// runs through the graphics application, and what a plain view answers without a window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../dom/dom_fixture.h"
#include "html/dom/state_bits.h"
#include "html/layout/text_flow.h"
#include "html/view/ctl.h"
#include "tests/gool/recording_graphics.h"
#include "tool/async/clock.h"

using namespace dom_test;

namespace {

using strings = std::vector<std::string>;
using hook = bool (html::view::*)(gool::graphics*, html::element*, gool::geom::point_t<int>);

struct layer_case {
  const char* name;
  hook call;
  uint32_t flag;
  html::view::paint_layer layer;
};
const layer_case layers[] = {
    {"background", &html::view::on_paint_background, html::flag_paint_background_handler, html::view::paint_background},
    {"content", &html::view::on_paint_content, html::flag_paint_content_handler, html::view::paint_content},
    {"foreground", &html::view::on_paint_foreground, html::flag_paint_foreground_handler, html::view::paint_foreground},
    {"outline", &html::view::on_paint_outline, html::flag_paint_outline_handler, html::view::paint_outline},
};

TEST(ViewPaint, WithoutAScriptViewAHandlerIsMissing) {
  shown_document sd;
  html::element* e = add(sd.doc, make("div"));
  for (const layer_case& c : layers) {
    SCOPED_TRACE(c.name);
    gool_test::recording_graphics g(10, 10);
    // No flag: nothing is asked and the surface is not touched.
    e->flags = 0;
    EXPECT_FALSE(((*sd.view).*c.call)(&g, e, {1, 2}));
    EXPECT_TRUE(g.calls.empty());
    // A flag without a handler behind it is cleared; the other layers' flags stay.
    const uint32_t all = html::flag_paint_background_handler | html::flag_paint_content_handler |
                         html::flag_paint_foreground_handler | html::flag_paint_outline_handler;
    e->flags = all;
    EXPECT_FALSE(((*sd.view).*c.call)(&g, e, {1, 2}));
    EXPECT_EQ(e->flags, all & ~c.flag);
    EXPECT_TRUE(g.saved.empty());
  }
}

// A view whose handlers draw, change the surface's state and antialiasing, and answer as told.
class handler_view : public html::view {
 public:
  handler_answer answer = handler_painted;
  strings log;
  handler_answer call_paint_handler(gool::graphics* g, html::element*, paint_layer layer,
                                    gool::geom::point_t<int> at) override {
    log.push_back(std::to_string(int(layer)) + "@" + std::to_string(at.x) + "," + std::to_string(at.y));
    g->save();
    g->save();
    g->set_stroke_width(7);
    g->set_antialias(false);
    return answer;
  }
};

TEST(ViewPaint, HandlersRunWithTheSurfaceKeptAroundThem) {
  const struct {
    html::view::handler_answer answer;
    bool painted;
    bool flag_kept;
  } answers[] = {
      {html::view::handler_painted, true, true},
      {html::view::handler_declined, false, true},
      {html::view::handler_missing, false, false},
  };
  for (const layer_case& c : layers)
    for (const auto& a : answers) {
      SCOPED_TRACE(std::string(c.name) + " answer " + std::to_string(int(a.answer)));
      tool::handle<handler_view> v(new handler_view());
      v->answer = a.answer;
      eh e = make("div");
      e->flags = c.flag;
      gool_test::recording_graphics g(10, 10);
      g.save();  // a state of the caller that the hook must leave alone
      EXPECT_EQ(((*v).*c.call)(&g, e, {3, 4}), a.painted);
      EXPECT_EQ(v->log, strings{std::to_string(int(c.layer)) + "@3,4"});
      EXPECT_EQ(bool(e->flags & c.flag), a.flag_kept);
      EXPECT_TRUE(g.antialias);
      EXPECT_EQ(g.saved.size(), 1u);
      EXPECT_EQ(g.st.stroke_width, 1);
    }
}

TEST(ViewPaint, PopupsAreSkippedOnlyWhilePaintingTheRootTree) {
  shown_document sd;
  sd.view->root_element = sd.doc.ptr();
  html::element* popup = add(sd.doc, make("div"));
  html::element* plain = add(sd.doc, make("div"));
  popup->state |= html::state_popup;
  const struct {
    const char* what;
    html::element* element;
    html::element* painted_root;
    bool skipped;
  } cases[] = {
      {"popup, the view's root tree", popup, sd.doc.ptr(), true},
      {"popup, another tree (its own window)", popup, plain, false},
      {"popup, no root told", popup, nullptr, false},
      {"not a popup", plain, sd.doc.ptr(), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    gool_test::recording_graphics g(10, 10);
    g.painted_root = c.painted_root;
    EXPECT_EQ(sd.view->skip_element_paint(&g, c.element, {0, 0}), c.skipped);
  }
}

// A graphics application that records the glyph runs it is asked to draw.
class glyph_app : public gool::application {
 public:
  strings runs;
  bool draw_glyph_run(html::view* v, gool::graphics*, html::tflow::text_flow*, const html::tflow::glyph_run& run,
                      gool::pointf origin, gool::argb color, const gool::element_style*) override {
    runs.push_back(std::string(v ? "view " : "") + std::to_string(run.first_glyph) + " " +
                   gool_test::pt(origin) + " " + gool_test::hex(color));
    return true;
  }
};

TEST(ViewPaint, TextBackgroundsAndGlyphRuns) {
  tool::handle<html::view> v(new html::view());
  gool_test::recording_graphics g(20, 20);
  html::tflow::glyph_run run;
  run.first_glyph = 5;
  v->draw_text_background(&g, nullptr, run, {1, 2, 8, 9}, 0xFF00FF00u);
  EXPECT_EQ(g.calls, strings{"fill_rect ff00ff00 1 2 8 9"});

  // The surface has no application of its own here: the view's draws the run.
  tool::handle<glyph_app> app(new glyph_app());
  v->graphics_app = app;
  EXPECT_TRUE(v->draw_glyph_run(&g, nullptr, run, {1.5f, 2}, 0xFF0000FFu, nullptr));
  EXPECT_EQ(app->runs, strings{"view 5 1.5,2 ff0000ff"});
  v->graphics_app = nullptr;
}

TEST(ViewPaint, APlainViewHasNoWindowAndReadsTheProcessClock) {
  tool::handle<html::view> v(new html::view());
  EXPECT_EQ(v->text_paint_filter, 255);
  EXPECT_EQ(v->current_graphics, nullptr);
  EXPECT_EQ(v->window_handle(), nullptr);
  EXPECT_FALSE(v->is_window_visible());
  EXPECT_FALSE(v->is_window_minimized());
  uint32_t before = tool::async::ms_clock();
  uint32_t now = v->ms_clock();
  EXPECT_LE(before, now);
  EXPECT_LE(now, tool::async::ms_clock());

  // Behaviours paint nothing until they say so, and show no foreground image of their own.
  tool::handle<html::ctl> behaviour(new html::ctl());
  eh e = make("div");
  gool_test::recording_graphics g(10, 10);
  EXPECT_FALSE(behaviour->draw(v, e, &g, {0, 0}) || behaviour->draw_background(v, e, &g, {0, 0}) ||
               behaviour->draw_content(v, e, &g, {0, 0}) || behaviour->draw_foreground(v, e, &g, {0, 0}) ||
               behaviour->draw_outline(v, e, &g, {0, 0}));
  EXPECT_EQ(behaviour->foreground_image(v, e), nullptr);
  EXPECT_TRUE(g.calls.empty());
}

}  // namespace
