// The float context: placement beside earlier floats with clearance, the search for the lowest
// fitting height, spans narrowed by wrappers, the floats' bottom, reset, painting and hit testing
// in list order, and the view's float queries in the asking element's coordinates.
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "html/dom/block.h"
#include "html/layout/floats_ctx.h"
#include "html/view/view.h"
#include "layout_fixture.h"
#include "tool/scoped_push.h"

namespace {

using layout_test::page;
using point = gool::geom::point_t<int>;

html::layout_data& data(html::element* e) { return *e->ldata; }

// Gives an element a laid-out box: content size and position, margins on all sides.
void box(html::element* e, int w, int h, int margin = 0, int x = 0, int y = 0) {
  html::layout_data& d = data(e);
  d.width = w, d.height = h, d.x = x, d.y = y;
  for (int& m : d.margin) m = margin;
}

// An owner 300 wide holding floats f1..f4 (each styled by the markup).
struct float_page {
  page p;
  html::floats_ctx* ctx = nullptr;
  explicit float_page(const std::string& floats)
      : p("<div id=o style='overflow:hidden'>" + floats + "</div>") {
    p.lay_out();
    box(owner(), 300, 0);
    ctx = html::floats_ctx::of(owner(), true);
    ctx->reset(p.view());
  }
  html::element* owner() { return p.find("o"); }
  html::element* f(const char* id) { return p.find(id); }
  point at(const char* id) { return {data(f(id)).x, data(f(id)).y}; }
};

struct placement {
  const char* name;
  const char* markup;  // floats f1, f2, ... in placement order
  std::vector<std::pair<int, int>> sizes;
  std::vector<bool> left;  // side of each float
  std::vector<point> expected;
};

TEST(FloatsCtx, PlacementTable) {
  const placement cases[] = {
      {"two lefts side by side", "<div id=f1></div><div id=f2></div>", {{100, 50}, {100, 50}}, {true, true}, {{0, 0}, {100, 0}}},
      {"left and right at the edges", "<div id=f1></div><div id=f2></div>", {{100, 50}, {80, 30}}, {true, false}, {{0, 0}, {220, 0}}},
      {"clear left after two lefts starts below the last one",
       "<div id=f1></div><div id=f2></div><div id=f3 style='clear:left'></div>",
       {{100, 50}, {100, 70}, {50, 10}},
       {true, true, true},
       {{0, 0}, {100, 0}, {0, 70}}},
      {"right clearing left ignores the left bottoms",
       "<div id=f1></div><div id=f2 style='clear:left'></div>",
       {{100, 50}, {50, 10}},
       {true, false},
       {{0, 0}, {250, 0}}},
      {"no float starts above an earlier float's top",
       "<div id=f1></div><div id=f2 style='clear:right'></div><div id=f3></div>",
       {{100, 50}, {100, 40}, {50, 10}},
       {false, false, true},
       {{200, 0}, {200, 50}, {0, 50}}},
      {"too wide for the span: moves below the float that narrows it",
       "<div id=f1></div><div id=f2></div>",
       {{200, 50}, {150, 30}},
       {true, true},
       {{0, 0}, {0, 50}}},
      {"wider than the owner: stays at the left edge and overflows",
       "<div id=f1></div>",
       {{400, 20}},
       {true},
       {{0, 0}}},
      {"too wide on the right: placed at the right edge below",
       "<div id=f1></div><div id=f2></div>",
       {{250, 20}, {100, 20}},
       {true, false},
       {{0, 0}, {200, 20}}},
  };
  for (const placement& c : cases) {
    SCOPED_TRACE(c.name);
    float_page fp(c.markup);
    for (size_t i = 0; i < c.sizes.size(); ++i) {
      std::string id = "f" + std::to_string(i + 1);
      html::element* f = fp.f(id.c_str());
      box(f, c.sizes[i].first, c.sizes[i].second);
      if (c.left[i])
        fp.ctx->place_left(fp.p.view(), 0, f);
      else
        fp.ctx->place_right(fp.p.view(), 0, f);
      EXPECT_EQ(fp.at(id.c_str()), c.expected[i]) << id;
    }
  }
}

TEST(FloatsCtx, MarginsPositionTheContentAndCountInTheExtent) {
  float_page fp("<div id=f1></div><div id=f2></div>");
  html::view* v = fp.p.view();
  box(fp.f("f1"), 80, 79, 10);  // margin box 100 x 99
  fp.ctx->place_left(v, 0, fp.f("f1"));
  EXPECT_EQ(fp.at("f1"), (point{10, 10}));
  EXPECT_EQ(fp.ctx->floats_bottom(v), 99);
  box(fp.f("f2"), 50, 50, 0);
  fp.ctx->place_right(v, 0, fp.f("f2"));
  EXPECT_EQ(fp.ctx->free_span(v, {0, 0}, fp.owner()), (html::float_span{100, 249}));
  EXPECT_EQ(fp.ctx->free_span(v, {60, 60}, fp.owner()), (html::float_span{100, 299}));
  EXPECT_EQ(fp.ctx->free_span(v, {99, 120}, fp.owner()), (html::float_span{0, 299}));
}

TEST(FloatsCtx, FloatsBottomIsTheLowestMarginBoxBottomPlusOne) {
  float_page fp("<div id=f1></div>");
  html::view* v = fp.p.view();
  EXPECT_EQ(fp.ctx->floats_bottom(v), 0);
  box(fp.f("f1"), 100, 100);  // margin box ends at y = 99
  fp.ctx->place_left(v, 0, fp.f("f1"));
  EXPECT_EQ(fp.ctx->floats_bottom(v), 100);
}

TEST(FloatsCtx, MirroredLayoutSwapsTheClearBits) {
  float_page fp(
      "<div id=f1></div><div id=f2 style='clear:left; mapping:left-to-right(layout)'></div>"
      "<div id=f3 style='clear:right; mapping:left-to-right(layout)'></div>");
  html::view* v = fp.p.view();
  box(fp.f("f1"), 100, 50);
  box(fp.f("f2"), 50, 60);
  box(fp.f("f3"), 50, 10);
  fp.ctx->place_left(v, 0, fp.f("f1"));
  fp.ctx->place_left(v, 0, fp.f("f2"));  // "left" tests the right-side bit: no clearance
  EXPECT_EQ(fp.at("f2"), (point{100, 0}));
  fp.ctx->place_left(v, 0, fp.f("f3"));  // "right" clears the left list
  EXPECT_EQ(fp.at("f3"), (point{0, 60}));
}

TEST(FloatsCtx, FindYTriesEachFloatEdgeUntilTheWidthFits) {
  float_page fp("<div id=f1></div><div id=f2></div>");
  html::view* v = fp.p.view();
  box(fp.f("f1"), 100, 30);
  box(fp.f("f2"), 100, 60);
  fp.ctx->place_left(v, 0, fp.f("f1"));
  fp.ctx->place_right(v, 0, fp.f("f2"));
  // Free 100 up to y 29, 200 up to 59, then the whole width.
  EXPECT_EQ(fp.ctx->find_y(v, {0, 9}, 100, fp.owner()), 1);  // the first candidate (top 0) + 1 fits
  EXPECT_EQ(fp.ctx->find_y(v, {0, 9}, 150, fp.owner()), 30);
  EXPECT_EQ(fp.ctx->find_y(v, {0, 9}, 250, fp.owner()), 60);
  EXPECT_EQ(fp.ctx->find_y(v, {0, 9}, 1000, fp.owner()), 60);  // no float left: the whole span
  EXPECT_EQ(fp.ctx->find_y(v, {70, 79}, 1000, fp.owner()), 70);  // nothing at or below the top
}

TEST(FloatsCtx, WrapperNarrowsTheSpanAndPositionsAreParentRelative) {
  page p("<div id=o style='overflow:hidden'><section id=w><div id=f></div></section></div>");
  p.lay_out();
  html::view* v = p.view();
  box(p.find("o"), 300, 0);
  box(p.find("w"), 100, 0, 0, 50, 20);
  box(p.find("f"), 40, 10);
  html::floats_ctx* ctx = html::floats_ctx::of(p.find("o"), true);
  ctx->reset(v);
  ctx->place_right(v, 20, p.find("f"));
  // Right edge of the wrapper: owner x 110..149, written relative to the wrapper.
  EXPECT_EQ(data(p.find("f")).x, 60);
  EXPECT_EQ(data(p.find("f")).y, 0);
  EXPECT_EQ(ctx->float_extent_x(p.find("f")), (html::float_span{110, 149}));
  EXPECT_EQ(ctx->free_span(v, {25, 25}, p.find("w")), (html::float_span{50, 109}));
  EXPECT_EQ(ctx->free_span(v, {25, 25}, p.find("o")), (html::float_span{0, 109}));
  EXPECT_EQ(ctx->floats_bottom(v), 30);
}

TEST(FloatsCtx, HiddenFloatsAreNotListedAndAPlacedFloatMovesToTheEnd) {
  float_page fp("<div id=f1></div><div id=f2 style='visibility:collapse'></div><div id=f3></div>");
  html::view* v = fp.p.view();
  for (const char* id : {"f1", "f2", "f3"}) box(fp.f(id), 50, 10);
  fp.ctx->place_left(v, 0, fp.f("f1"));
  fp.ctx->place_left(v, 0, fp.f("f2"));
  fp.ctx->place_left(v, 0, fp.f("f3"));
  ASSERT_EQ(fp.ctx->left.size(), 2u);
  fp.ctx->place_left(v, 0, fp.f("f1"));
  ASSERT_EQ(fp.ctx->left.size(), 2u);
  EXPECT_EQ(fp.ctx->left[0].ptr(), fp.f("f3"));
  EXPECT_EQ(fp.ctx->left[1].ptr(), fp.f("f1"));
  EXPECT_EQ(fp.at("f1"), (point{100, 0}));  // beside f3, which is now before it
  fp.ctx->remove(fp.f("f3"));
  EXPECT_EQ(fp.ctx->left.size(), 1u);
}

TEST(FloatsCtx, ResetEmptiesTheListsAndDropsTheWrappersMeasures) {
  page p("<div id=o style='overflow:hidden'><section id=w><div id=f></div></section></div>");
  p.lay_out();
  html::view* v = p.view();
  box(p.find("o"), 300, 0);
  box(p.find("w"), 300, 0);
  box(p.find("f"), 40, 10);
  html::floats_ctx* ctx = html::floats_ctx::of(p.find("o"), true);
  ctx->place_left(v, 0, p.find("f"));
  data(p.find("w")).min_content_width = 7;
  data(p.find("o")).min_content_width = 9;
  box(p.find("o"), 200, 0);
  ctx->reset(v);
  EXPECT_FALSE(ctx->has_floats());
  EXPECT_EQ(ctx->left_limit, 0);
  EXPECT_EQ(ctx->right_limit, 199);
  EXPECT_EQ(data(p.find("w")).min_content_width, html::layout_data::not_set);
  EXPECT_EQ(data(p.find("o")).min_content_width, 9);  // the owner keeps its own
}

// The queries read the boxes kept from placement and skip the floats above the band; checked
// against the plain reading of every float's layout data over many floats, with floats placed
// again and removed on the way.
TEST(FloatsCtx, QueriesAgreeWithEveryFloatsLaidOutBox) {
  constexpr int count = 60;
  std::string markup;
  for (int i = 0; i < count; ++i)
    markup += "<div id=f" + std::to_string(i) + (i % 7 == 3 ? " style='clear:left'" : i % 11 == 5 ? " style='clear:both'" : "") + "></div>";
  float_page fp(markup);
  html::view* v = fp.p.view();
  html::floats_ctx* ctx = fp.ctx;
  auto reference_span = [&](html::float_range r) {
    html::float_span span{ctx->left_limit, ctx->right_limit};
    auto overlaps = [&](html::float_range f) { return std::min(f.bottom, r.bottom) >= std::max(r.top, f.top); };
    for (auto& f : ctx->left)
      if (overlaps(ctx->float_extent_y(f)) && ctx->float_extent_x(f).right >= span.left) span.left = ctx->float_extent_x(f).right + 1;
    for (auto& f : ctx->right)
      if (overlaps(ctx->float_extent_y(f)) && span.right >= ctx->float_extent_x(f).left) span.right = ctx->float_extent_x(f).left - 1;
    return span;
  };
  auto check = [&](const std::string& when) {
    SCOPED_TRACE(when);
    int bottom = 0;
    for (auto* list : {&ctx->left, &ctx->right})
      for (auto& f : *list) bottom = std::max(bottom, ctx->float_extent_y(f).bottom + 1);
    EXPECT_EQ(ctx->floats_bottom(v), bottom);
    for (int top = -5; top < bottom + 10; top += 3)
      for (int h : {0, 4, 25}) {
        html::float_range r{top, top + h};
        ASSERT_EQ(ctx->free_span(v, r, fp.owner()), reference_span(r)) << top << "+" << h;
        for (int want : {40, 150, 290}) {
          // The lowest y: the first float edge + 1 where the width fits or nothing narrows the span.
          std::vector<int> edges;
          for (auto* list : {&ctx->left, &ctx->right})
            for (auto& f : *list)
              for (int e : {ctx->float_extent_y(f).bottom, ctx->float_extent_y(f).top})
                if (e >= top) edges.push_back(e);
          std::sort(edges.begin(), edges.end());
          int y = top;
          for (int e : edges) {
            y = e + 1;
            html::float_span s = reference_span({y, y + h});
            if (s == html::float_span{ctx->left_limit, ctx->right_limit} || s.width() >= want) break;
          }
          ASSERT_EQ(ctx->find_y(v, r, want, fp.owner()), y) << top << "+" << h << " width " << want;
        }
      }
  };
  // Sizes and sides from a fixed sequence; every fifth float is placed lower than the last.
  uint32_t seed = 12345;
  auto next = [&](int n) {
    seed = seed * 1103515245u + 12345u;
    return int((seed >> 16) % uint32_t(n));
  };
  int y = 0;
  for (int i = 0; i < count; ++i) {
    html::element* f = fp.f(("f" + std::to_string(i)).c_str());
    box(f, 20 + next(120), next(4) == 0 ? 0 : 5 + next(60), next(3) == 0 ? 4 : 0);
    if (i % 5 == 4) y += next(40);
    if (next(2))
      ctx->place_left(v, y, f);
    else
      ctx->place_right(v, y, f);
  }
  check("placed");
  for (int i : {3, 17, 40}) ctx->place_right(v, 0, fp.f(("f" + std::to_string(i)).c_str()));
  ctx->remove(fp.f("f8"));
  ctx->remove(fp.f("f9"));
  check("placed again and removed");
}

// Records paint, outline and hit-test calls of the floats.
std::vector<std::string>* calls = nullptr;
class recording_class : public html::block_class {
 public:
  bool paint(html::element* self, html::view*, gool::graphics*, point at, bool) const override {
    calls->push_back("paint " + layout_test::name_of(self) + " " + std::to_string(at.x) + "," + std::to_string(at.y));
    return false;
  }
  void paint_outlines(html::element* self, html::view*, gool::graphics*, point, bool, bool, bool) const override {
    calls->push_back("outline " + layout_test::name_of(self));
  }
  html::element* element_at(html::element* self, html::view*, point pt, bool) const override {
    calls->push_back("hit " + layout_test::name_of(self) + " " + std::to_string(pt.x) + "," + std::to_string(pt.y));
    return pt.x >= 0 && pt.y >= 0 && pt.x < self->ldata->width && pt.y < self->ldata->height ? self : nullptr;
  }
};

TEST(FloatsCtx, PaintsAndHitTestsLeftListFirstAndDropsDeadFloats) {
  static const recording_class cls;
  std::vector<std::string> log;
  calls = &log;
  float_page fp("<div id=f1></div><div id=f2></div><div id=f3 style='position:relative'></div><div id=f4></div>");
  html::view* v = fp.p.view();
  for (const char* id : {"f1", "f2", "f3", "f4"}) {
    fp.f(id)->retype(cls);
    box(fp.f(id), 50, 10);
  }
  fp.ctx->place_right(v, 0, fp.f("f1"));
  fp.ctx->place_left(v, 0, fp.f("f2"));
  fp.ctx->place_left(v, 0, fp.f("f3"));
  fp.ctx->place_left(v, 0, fp.f("f4"));
  tool::handle<html::element> dead(fp.f("f4"));
  dead->detach(false, v);
  fp.ctx->draw(v, nullptr, {5, 7});
  EXPECT_EQ(log, (std::vector<std::string>{"paint f2 5,7", "outline f2", "paint f1 255,7", "outline f1"}));
  EXPECT_EQ(fp.ctx->left.size(), 2u);  // the detached float left its list

  log.clear();
  EXPECT_EQ(fp.ctx->element_at_point(v, {260, 3}), fp.f("f1"));
  EXPECT_EQ(log, (std::vector<std::string>{"hit f2 260,3", "hit f3 210,3", "hit f1 10,3"}));
  EXPECT_EQ(fp.ctx->element_at_point(v, {160, 3}), nullptr);
  calls = nullptr;
}

TEST(ViewFloats, SpansAreInTheAskingElementsCoordinates) {
  page p("<div id=o style='overflow:hidden'><section id=w><div id=f></div></section></div>");
  p.lay_out();
  html::view* v = p.view();
  box(p.find("o"), 300, 0);
  box(p.find("w"), 200, 0, 0, 10, 20);
  box(p.find("f"), 40, 10);
  // No float context yet: the element's own content span.
  EXPECT_EQ(v->free_span_at(0, p.find("w")), (html::float_span{0, 199}));
  EXPECT_EQ(v->float_root.ptr(), p.find("o"));

  html::float_span s = v->place_float_left(p.find("f"), 5, p.find("w"));
  EXPECT_EQ(s, (html::float_span{40, 199}));
  EXPECT_EQ(data(p.find("f")).y, 5);
  html::floats_ctx* ctx = html::floats_ctx::of(p.find("o"), false);
  ASSERT_NE(ctx, nullptr);
  EXPECT_EQ(ctx->float_extent_y(p.find("f")), (html::float_range{25, 34}));
  EXPECT_EQ(v->free_span_at(14, p.find("w")), (html::float_span{40, 199}));
  EXPECT_EQ(v->free_span_at(15, p.find("w")), (html::float_span{0, 199}));
  EXPECT_EQ(v->free_span_at(0, p.find("o")), (html::float_span{0, 299}));
  EXPECT_EQ(v->free_span_at(25, p.find("o")), (html::float_span{50, 299}));
}

TEST(ViewFloats, FloatRootIsTheNearestOwnerAndScopedPushRestoresIt) {
  page p("<div id=o style='overflow:auto'><section id=w><div id=f></div></section></div>");
  p.lay_out();
  html::view* v = p.view();
  EXPECT_EQ(html::floats_ctx::float_root_of(v, p.find("f")), p.find("o"));
  EXPECT_TRUE(html::floats_ctx::owns_floats(v, p.find("o")));
  EXPECT_FALSE(html::floats_ctx::owns_floats(v, p.find("w")));
  v->float_root = p.find("w");
  try {
    tool::scoped_push<html::element> guard(v->float_root, p.find("o"));
    EXPECT_EQ(v->float_root.ptr(), p.find("o"));
    throw std::runtime_error("nested pass fails");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(v->float_root.ptr(), p.find("w"));
}

}  // namespace

namespace {

// A float takes only the points over it: a point beside it, over the block above, hits that block.
TEST(ViewFloats, AFloatIsHitOnlyUnderThePoint) {
  page pg("<body style='margin:0'><div id=top style='height:20px'></div>"
          "<div id=f style='float:left; width:10px; height:50px'></div></body>");
  pg.lay_out();
  pg.doc()->layout_at_size(pg.view(), {400, 300});
  html::element* top = pg.find("top");
  html::element* f = pg.find("f");
  EXPECT_EQ(pg.doc()->element_at(pg.view(), {150, 5}, false), top);
  EXPECT_EQ(pg.doc()->element_at(pg.view(), {5, 30}, false), f);
}

}  // namespace
