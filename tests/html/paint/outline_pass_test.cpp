// The outline pass as call logs: outlines after the content of the nearest clipping container,
// positioned children left to their own list, stage-2 pseudo-elements with the outline, the
// element's transform about its transform-origin, and a 100,000-level tree.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "gool/affine.h"
#include "html/dom/element.h"
#include "html/dom/layout_data.h"
#include "tests/gool/recording_graphics.h"
#include "tests/html/layout/layout_fixture.h"

namespace {

using strings = std::vector<std::string>;
using point = gool::geom::point_t<int>;

// Notes the matrices the surface is transformed by.
class matrix_recorder : public gool_test::recording_graphics {
 public:
  using recording_graphics::recording_graphics;
  std::vector<gool::affine> matrices;
  void transform_by(const gool::affine& m) override {
    calls.push_back("transform");
    matrices.push_back(m);
    recording_graphics::transform_by(m);
  }
};

struct outlined_page {
  layout_test::page pg;
  html::current_view_scope scope;
  explicit outlined_page(const std::string& body)
      : pg("<html><head><style>html, body { margin: 0; padding: 0 } div { width: 60px; height: 40px }"
           " .o { outline: 2px solid #ff00ff }</style></head><body>" + body + "</body></html>"),
        scope(pg.view()) {
    pg.lay_out();
    pg.view()->client_size = {400, 300};
    pg.doc()->layout_at_size(pg.view(), {400, 300});
  }
  strings paint(html::element* e, point at = {0, 0}) {
    matrix_recorder g(400, 300);
    e->paint(pg.view(), &g, at, true);
    return g.calls;
  }
};

constexpr const char* outline = "fill_rect ffff00ff";
constexpr const char* later = "fill_rect ff0000ff";  // the later sibling's background

int first(const strings& calls, const std::string& prefix) {
  for (size_t i = 0; i < calls.size(); ++i)
    if (calls[i].rfind(prefix, 0) == 0) return int(i);
  return -1;
}
int last(const strings& calls, const std::string& prefix) {
  for (size_t i = calls.size(); i-- > 0;)
    if (calls[i].rfind(prefix, 0) == 0) return int(i);
  return -1;
}
int count(const strings& calls, const std::string& prefix) {
  return int(std::count_if(calls.begin(), calls.end(), [&](const std::string& c) { return c.rfind(prefix, 0) == 0; }));
}

TEST(OutlinePass, OutlinesComeAfterTheContentOfTheNearestClippingContainer) {
  outlined_page p(
      "<div id=h style='overflow: hidden; width: 200px; height: 100px'>"
      "<div class=o></div><div style='background: blue'></div></div>"
      "<div id=v style='width: 200px; height: 100px'><div class=o></div><div style='background: blue'></div></div>"
      "<div id=after style='background: blue'></div>");
  // The clipping container draws its child's outline over all of its children.
  strings h = p.paint(p.pg.find("h"));
  ASSERT_GE(first(h, outline), 0);
  EXPECT_GT(first(h, outline), last(h, later));

  // A visible container leaves it to the document, after the later sibling of the container.
  strings doc = p.paint(p.pg.doc());
  const int v_outline = last(doc, outline);
  EXPECT_GT(v_outline, last(doc, later));
  EXPECT_EQ(count(doc, outline), 2 * count(h, outline)) << "each outline once";
}

TEST(OutlinePass, PositionedChildrenGetTheirOutlineFromTheirOwnList) {
  outlined_page p("<div id=r style='position: relative; width: 200px; height: 100px'>"
                  "<div class=o style='position: absolute; left: 10px; top: 10px'></div></div>");
  strings doc = p.paint(p.pg.doc());
  strings alone = p.paint(p.pg.find("r"));
  ASSERT_GT(count(alone, outline), 0);
  EXPECT_EQ(count(doc, outline), count(alone, outline)) << "drawn once, by the positioned list";
}

TEST(OutlinePass, AnInvisibleChildShowsNoOutlines) {
  const char* frame = "<div id=w style='overflow: hidden; width: 200px; height: 100px'>%s<div class=o></div></div>";
  auto page_with = [&](const char* first) {
    char markup[512];
    std::snprintf(markup, sizeof markup, frame, first);
    return std::string(markup);
  };
  outlined_page one(page_with(""));
  const int sides = count(one.paint(one.pg.find("w")), outline);
  ASSERT_GT(sides, 0);
  for (const char* hidden : {"<div class=o style='opacity: 0'><div class=o></div></div>",
                             "<div class=o style='visibility: hidden'></div>"}) {
    outlined_page p(page_with(hidden));
    EXPECT_EQ(count(p.paint(p.pg.find("w")), outline), sides) << hidden;
  }
}

TEST(OutlinePass, AStageTwoPseudoElementComesOnlyWithAnOutline) {
  for (bool outlined : {false, true}) {
    SCOPED_TRACE(outlined ? "outlined" : "no outline");
    outlined_page p(std::string("<div id=w style='overflow: hidden; width: 200px; height: 100px'><div id=a") +
                    (outlined ? " class=o" : "") +
                    "></div></div><div id=m style='z-index: 2; background: #00ff00; width: 4px; height: 4px'></div>");
    html::element* a = p.pg.find("a");
    tool::handle<html::element> m(p.pg.find("m"));
    m->parent()->remove_child(m);
    a->css_content()->marker = m;
    strings calls = p.paint(p.pg.find("w"));
    EXPECT_EQ(first(calls, "fill_rect ff00ff00") >= 0, outlined);
    if (outlined) {
      EXPECT_GT(first(calls, "fill_rect ff00ff00"), first(calls, outline));
    }
  }
}

// Where the matrix takes a point.
gool::pointf through(const gool::affine& m, gool::pointf p) {
  return {p.x * m.m11 + p.y * m.m21 + m.dx, p.x * m.m12 + p.y * m.m22 + m.dy};
}

TEST(OutlinePass, TransformsTurnAboutTheirOriginAndApplyTheLastFunctionFirst) {
  struct row {
    const char* transform;
    gool::pointf from, to;  // a point of the border box (at 10, 20) and where it goes
  } rows[] = {
      // About the centre (40, 40): the top-left corner (10, 20) goes to (60, 10).
      {"rotate(90deg)", {10, 20}, {60, 10}},
      {"rotate(90deg)", {40, 40}, {40, 40}},
      // Rotated first, then moved 10 pixels right.
      {"translate(10px, 0) rotate(90deg)", {10, 20}, {70, 10}},
      {"translate(10px, 0) rotate(90deg)", {40, 40}, {50, 40}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.transform);
    outlined_page p(std::string("<div id=a class=o style='transform: ") + r.transform + "'></div>");
    html::element* a = p.pg.find("a");
    for (bool pass : {false, true}) {
      matrix_recorder g(400, 300);
      if (pass)
        a->paint_outlines(p.pg.view(), &g, {10, 20}, false, true, true);
      else
        a->paint(p.pg.view(), &g, {10, 20}, true);
      ASSERT_EQ(g.matrices.size(), 1u);
      const gool::pointf q = through(g.matrices[0], r.from);
      EXPECT_NEAR(q.x, r.to.x, 1e-3);
      EXPECT_NEAR(q.y, r.to.y, 1e-3);
      if (pass) {
        EXPECT_EQ(g.calls.front(), "save");
        EXPECT_GE(first(g.calls, outline), 0);
        EXPECT_EQ(g.calls.back(), "restore");
      }
    }
  }
}

TEST(OutlinePass, ADegenerateTransformDrawsNoOutlineBelowIt) {
  outlined_page p("<div id=a class=o style='transform: scale(0)'><div class=o></div></div>");
  matrix_recorder g(400, 300);
  p.pg.find("a")->paint_outlines(p.pg.view(), &g, {0, 0}, true, true, true);
  EXPECT_EQ(count(g.calls, outline), 0);
  EXPECT_EQ(g.calls, (strings{"save", "restore"}));
}

TEST(OutlinePass, AHundredThousandNestedBlocksWithOneOutline) {
  constexpr int depth = 100000;
  std::string markup;
  markup.reserve(depth * 12);
  for (int i = 0; i < depth; ++i) markup += i == 5 ? "<div class=o style='width: 60px'>" : "<div style='width: auto'>";
  markup += "<div id=leaf></div>";
  outlined_page p(markup);
  strings calls = p.paint(p.pg.doc());
  EXPECT_GT(count(calls, outline), 0);
  // Measuring the innermost element climbs its containers without a call per level.
  html::element* leaf = p.pg.find("leaf");
  ASSERT_NE(leaf, nullptr);
  leaf->ensure_measured(p.pg.view());
  SUCCEED();
}

TEST(OnDemandMeasure, AnElementIsMeasuredAfterItsContainer) {
  layout_test::page pg("<html><body><div id=c style='width: 200px'><div id=e style='height: 30px'></div></div>"
                       "</body></html>");
  pg.lay_out();  // layouts made, nothing measured yet
  html::current_view_scope scope(pg.view());
  html::element* e = pg.find("e");
  ASSERT_EQ(e->ldata->width, 0);
  e->ensure_measured(pg.view());
  EXPECT_EQ(pg.find("c")->ldata->width, 200);
  EXPECT_EQ(e->ldata->width, 200);
  EXPECT_EQ(e->ldata->height, 30);
}

TEST(OnDemandMeasure, FlaggedElementsAreLeftAndNotMeasuredThrough) {
  layout_test::page pg("<html><body><div id=c style='width: 200px'><div id=e style='height: 30px'></div></div>"
                       "</body></html>");
  pg.lay_out();
  html::current_view_scope scope(pg.view());
  html::element* c = pg.find("c");
  html::element* e = pg.find("e");
  e->extra_flags |= html::extra_flag_no_measure_on_demand;
  e->ensure_measured(pg.view());
  EXPECT_EQ(c->ldata->width, 0);
  EXPECT_EQ(e->ldata->width, 0);

  // A flagged container is not measured on its child's behalf.
  e->extra_flags &= ~uint32_t(html::extra_flag_no_measure_on_demand);
  c->extra_flags |= html::extra_flag_no_measure_on_demand;
  e->ensure_measured(pg.view());
  EXPECT_EQ(c->ldata->width, 0);
}

TEST(OnDemandMeasure, APopupIsPlacedBeforeItIsLaidOut) {
  layout_test::page pg("<html><body><div id=p style='width: 80px; height: 20px'></div></body></html>");
  pg.lay_out();
  html::current_view_scope scope(pg.view());
  pg.view()->client_size = {400, 300};
  html::element* p = pg.find("p");
  p->state |= html::state_popup;
  p->set_position({30, 40});
  ASSERT_EQ(p->ldata->width, 0);
  // Laid out where the view places popups, at its own size and at the position asked for.
  p->ensure_measured(pg.view());
  EXPECT_EQ(p->ldata->width, 80);
  EXPECT_EQ(p->ldata->height, 20);
  EXPECT_EQ(p->position(), (point{30, 40}));
}

}  // namespace
