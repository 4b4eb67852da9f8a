// The window's paint and size entries: the first paint switches the animation timer on once, a
// paint sets the surface's root and the view as resolution provider for its duration only and
// paints the document laid out at the client size; a new size restyles only documents that used
// viewport units.
#include <gtest/gtest.h>

#include <string>

#include "gool/resolution.h"
#include "html/css/tag_default_styles.h"
#include "html/dom/document.h"
#include "html/dom/element.h"
#include "html/dom/tags.h"
#include "html/view/offscreen_view.h"
#include "tests/gool/recording_graphics.h"

namespace {

// A window whose drawing surface is a recording one; counts the animation-timer runs and the
// surface's root and provider seen while the document paints.
class surface_window : public html::offscreen_view {
 public:
  surface_window() : offscreen_view(nullptr, {200, 100}, {96, 96}) {}
  gool_test::recording_graphics surface{200, 100};
  bool has_surface = true;
  int timer_runs = 0;
  int frame_refreshes = 0;
  gool::graphics* drawing_surface() override { return has_surface ? &surface : nullptr; }
  void on_animation_timer() override {
    ++timer_runs;
    offscreen_view::on_animation_timer();
  }
  void refresh_window_frame() override { ++frame_refreshes; }
};

struct page {
  tool::handle<surface_window> view{new surface_window()};
  explicit page(const std::string& body) {
    if (!html::tag_default_style(html::tag::t_div)) html::build_tag_default_styles();
    std::string m = "<html><body style='margin:0'>" + body + "</body></html>";
    EXPECT_TRUE(view->load_html(tool::bytes(reinterpret_cast<const tool::byte*>(m.data()), m.size()),
                                tool::chars("file:///t/paint.htm")));
  }
  html::element* el(const char16_t* id) { return view->current_document()->element_by_id(tool::wchars(id)); }
};

TEST(ViewPaintEntry, FirstPaintStartsTheAnimationTimerOnce) {
  page p("<div id=a style='height:40px; background:#ff0000'></div>");
  p.view->dirty_area = {1, 2, 30, 40};
  int runs = p.view->timer_runs;
  p.view->paint(nullptr, true);
  EXPECT_EQ(p.view->first_paint, 1);
  EXPECT_GT(p.view->timer_runs, runs);
  runs = p.view->timer_runs;
  EXPECT_EQ(p.view->dirty_area, (gool::geom::rect_t<int>{0, 0, -1, -1}));
  EXPECT_FALSE(p.view->surface.take().empty());  // the document was painted
  p.view->paint(nullptr, true);
  p.view->paint(p.el(u"a"), false);
  EXPECT_EQ(p.view->timer_runs, runs);  // later paints leave the timer alone
}

TEST(ViewPaintEntry, RootAndProviderAreSetForThePaintOnly) {
  page p("<div id=a style='height:40px; background:#ff0000'></div>");
  gool::resolution_provider* before = gool::current_resolution_provider();
  p.view->surface.painted_root = nullptr;
  p.view->paint(nullptr, true);
  EXPECT_EQ(p.view->surface.painted_root, nullptr);
  EXPECT_EQ(gool::current_resolution_provider(), before);
  EXPECT_EQ(p.view->current_graphics, nullptr);
  EXPECT_EQ(p.el(u"a")->size().x, 200);  // laid out at the client size
}

TEST(ViewPaintEntry, WithoutASurfaceNothingIsPainted) {
  page p("<div style='height:40px; background:#ff0000'></div>");
  p.view->has_surface = false;
  int runs = p.view->timer_runs;
  p.view->paint(nullptr, true);
  EXPECT_EQ(p.view->first_paint, 1);  // the timer is on all the same
  EXPECT_GT(p.view->timer_runs, runs);
  EXPECT_TRUE(p.view->surface.take().empty());
  p.view->has_surface = true;
  p.view->paint(nullptr, true);
  EXPECT_FALSE(p.view->surface.take().empty());
}

TEST(ViewPaintEntry, SizeRestylesOnlyWithViewportUnits) {
  struct row {
    const char* width;
    int after;
  };
  // A width in viewport units follows the new size; others are laid out again only.
  for (const row& r : {row{"50vw", 150}, row{"50%", 150}, row{"120px", 120}}) {
    page p(std::string("<div id=a style='height:10px; width:") + r.width + "'></div>");
    p.view->paint(nullptr, true);
    EXPECT_EQ(p.el(u"a")->size().x, r.width[0] == '1' ? 120 : 100) << r.width;
    bool viewport_units = std::string(r.width) == "50vw";
    EXPECT_EQ(p.view->viewport_units_used, viewport_units) << r.width;
    html::style* style = p.el(u"a")->current_style();
    int refreshes = p.view->whole_refreshes;
    p.view->on_size({300, 100});
    if (!viewport_units) {
      EXPECT_EQ(p.el(u"a")->current_style(), style) << r.width;  // not restyled
    }
    EXPECT_EQ(p.view->client_size, (gool::geom::point_t<int>{300, 100}));
    EXPECT_EQ(p.el(u"a")->size().x, r.after) << r.width;
    EXPECT_EQ(p.view->whole_refreshes, refreshes + 1);
    EXPECT_EQ(p.view->frame_refreshes, 1);
    EXPECT_EQ(p.view->in_layout, 0u);
  }
  // An empty size is stored and nothing is laid out.
  page p("<div id=a style='height:10px; width:50vw'></div>");
  p.view->paint(nullptr, true);
  p.view->on_size({0, 100});
  EXPECT_EQ(p.view->client_size, (gool::geom::point_t<int>{0, 100}));
  EXPECT_EQ(p.view->frame_refreshes, 0);
  EXPECT_EQ(p.el(u"a")->size().x, 100);
}

}  // namespace
