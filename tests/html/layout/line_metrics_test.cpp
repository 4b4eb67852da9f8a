// The base element's line metrics and layout utilities: closed boxes, BR metrics from the view's
// font, inline box metrics by vertical-align, subscript and superscript shifts, list numbers and
// the deferred measuring of heavy scroll containers; the view's font of a computed style.
#include <gtest/gtest.h>

#include "gool/application.h"
#include "gool/font.h"
#include "html/css/style.h"
#include "html/dom/layout_data.h"
#include "html/layout/floats_ctx.h"
#include "html/layout/line_metrics.h"
#include "tests/html/layout/layout_fixture.h"
#include "tests/html/layout/metric_app.h"

namespace {

using layout_test::page;

using layout_test::metric_app;

struct metric_page : page {
  tool::handle<metric_app> app{new metric_app()};
  explicit metric_page(const std::string& markup) : page(markup) {
    view()->graphics_app = app.ptr();
    lay_out();
  }
  ~metric_page() { view()->graphics_app = nullptr; }
};

TEST(ViewFont, MadeFromTheStyleAndCached) {
  metric_page pg("<p id=a style='font-size:12pt; font-weight:700; font-style:italic'>x</p>");
  html::style* s = pg.find("a")->style(pg.view(), nullptr, 1);
  tool::handle<gool::font> f = pg.view()->get_font(s);
  ASSERT_NE(f, nullptr);
  EXPECT_FLOAT_EQ(pg.app->last_size, 16.0f);  // 12pt at 96 ppi
  EXPECT_EQ(pg.app->last_weight, 700);
  EXPECT_TRUE(pg.app->last_italic);
  EXPECT_TRUE(pg.app->last_design);
  int made = pg.app->made;
  EXPECT_EQ(pg.view()->get_font(s), f);  // cached in the style
  EXPECT_EQ(pg.app->made, made);
}

struct font_case {
  const char* what;
  const char16_t* family;  // empty: the default style's
  int32_t size;            // thousandths of a point; 0: not set
  float zoom;
  int32_t mode, weight, style;
  int ppi;
  float pixels;
  int expected_weight;
  bool italic, design;
};

TEST(ViewFont, ArgumentsFromTheStyle) {
  const font_case cases[] = {
      {"12pt at 144 ppi", u"Serif", 12000, html::float_unset, html::int_unset, html::int_unset, html::int_unset,
       144, 24.0f, 400, false, true},
      {"sub-pixel-scaled measures at 96 ppi", u"Serif", 12000, html::float_unset, 2, html::int_unset,
       html::int_unset, 144, 16.0f, 400, false, true},
      {"zoom 1.5 of 10pt is 15pt", u"Serif", 10000, 1.5f, html::int_unset, html::int_unset, html::int_unset, 72,
       15.0f, 400, false, true},
      {"weight inherit reaches the backend as 0", u"Serif", 9000, html::float_unset, html::int_unset,
       html::int_inherit, 1, 96, 12.0f, 0, true, true},
      {"snap-pixel uses no design metrics", u"Serif", 9000, html::float_unset, 1, 300, 0, 96, 12.0f, 300, false,
       false},
  };
  for (const font_case& c : cases) {
    SCOPED_TRACE(c.what);
    metric_page pg("<p>x</p>");
    pg.view()->set_pixels_per_inch({c.ppi, c.ppi});
    tool::handle<html::style> s(new html::style());
    s->font_family = tool::wstring(c.family);
    s->font_size = html::length_value(c.size, html::length_value::pt);
    s->zoom = c.zoom;
    s->font_rendering_mode = c.mode;
    s->font_weight = c.weight;
    s->font_style = c.style;
    ASSERT_NE(pg.view()->get_font(s), nullptr);
    EXPECT_FLOAT_EQ(pg.app->last_size, c.pixels);
    EXPECT_EQ(pg.app->last_weight, c.expected_weight);
    EXPECT_EQ(pg.app->last_italic, c.italic);
    EXPECT_EQ(pg.app->last_design, c.design);
  }
  // Without a family: the default style's.
  metric_page pg("<p>x</p>");
  tool::handle<html::style> s(new html::style());
  s->font_size = html::length_value(12000, html::length_value::pt);
  pg.view()->get_font(s);
  EXPECT_EQ(pg.app->last_family, pg.view()->default_style()->font_family);
  EXPECT_FALSE(pg.app->last_family.is_empty());
}

TEST(LineMetrics, BreakAndClosedBoxes) {
  // Blocks of block-level children: inline content would make them text blocks, whose metrics
  // come from their lines.
  metric_page pg("<div id=d style='flow:vertical'><br id=br style='display:block'></div>"
                 "<div id=s style='overflow-y:auto;flow:vertical'><br style='display:block'></div>");
  int top = -1, bottom = -1, baseline = -1;
  html::element* br = pg.find("br");
  html::current_view_scope scope(pg.view());
  ASSERT_TRUE(br->last_line_metrics(pg.view(), top, bottom, baseline));
  tool::handle<gool::font> f = pg.view()->get_font(br->style(pg.view(), nullptr, 1));
  EXPECT_EQ(top, 0);
  EXPECT_EQ(baseline, f->ascent);
  EXPECT_EQ(bottom, f->ascent + f->descent);
  // The container answers its last line from its BR; a scrolling box answers nothing.
  EXPECT_TRUE(pg.find("d")->last_line_metrics(pg.view(), top, bottom, baseline));
  EXPECT_FALSE(pg.find("s")->last_line_metrics(pg.view(), top, bottom, baseline));
  int y = 0;
  EXPECT_FALSE(pg.find("s")->first_baseline(pg.view(), y));
}

TEST(LineMetrics, InlineBoxByVerticalAlign) {
  metric_page pg("<div><span id=mid style='vertical-align:middle'>x</span>"
                 "<span id=base style='vertical-align:baseline'><br></span></div>");
  html::current_view_scope scope(pg.view());
  int above = -1, below = -1, height = -1;
  EXPECT_TRUE(pg.find("mid")->inline_box_metrics(pg.view(), above, below, height));
  EXPECT_EQ(above, 0);
  EXPECT_EQ(below, 0);
  html::element* base = pg.find("base");
  EXPECT_TRUE(base->inline_box_metrics(pg.view(), above, below, height));
  tool::handle<gool::font> f = pg.view()->get_font(base->first_element_child()->style(pg.view(), nullptr, 1));
  EXPECT_EQ(above, f->ascent);
  EXPECT_EQ(below, f->descent);
}

TEST(LineMetrics, SubscriptAndSuperscriptShifts) {
  metric_page pg("<p id=p style='font-size:12pt'><sup id=sup style='vertical-align:super'>a"
                 "<sub id=sub style='vertical-align:sub'>b</sub><span id=plain style='vertical-align:baseline'><sub id=deep "
                 "style='vertical-align:sub'>c</sub></span></sup></p>");
  html::current_view_scope scope(pg.view());
  html::view* v = pg.view();
  auto third = [&](const char* id) { return pg.view()->get_font(pg.find(id)->style(v, nullptr, 1))->x_height; };
  int sup = third("sup") / 2 - third("p") - 1;
  int sub = third("sub") / 2;
  EXPECT_EQ(pg.find("sup")->baseline_shift_to(v, pg.find("p")), sup);
  EXPECT_EQ(pg.find("sub")->baseline_shift_to(v, pg.find("p")), sub + sup);
  // A plain span stops the sum.
  EXPECT_EQ(pg.find("deep")->baseline_shift_to(v, pg.find("p")), third("deep") / 2);
  EXPECT_EQ(pg.find("plain")->baseline_shift_to(v, pg.find("p")), 0);
}

TEST(ListNumbers, CountedFromStartAndValue) {
  page pg("<ol id=a><li id=a1>x<li id=a2>x<li id=a3>x</ol>"
          "<ol start=5><li id=b1>x<li id=b2>x</ol>"
          "<ol><li id=c1>x</li><li id=c2 value=10>x</li><li id=c3>x</li><p id=stop>s</p><li id=c4>x</li></ol>"
          "<ol start=2147483647><li>x<li id=big>x</ol>");
  pg.lay_out();
  const std::pair<const char*, int32_t> cases[] = {{"a1", 1}, {"a2", 2}, {"a3", 3}, {"b1", 5}, {"b2", 6},
                                                   {"c2", 10}, {"c3", 11}, {"c4", 1}, {"big", INT32_MAX}};
  for (const auto& [id, n] : cases) EXPECT_EQ(html::list_item_number(pg.find(id)), n) << id;
}

TEST(DeferredMeasuring, HeavyScrollContainersWithinThreeLevels) {
  std::string nine;
  for (int i = 0; i < 9; ++i) nine += "<p>x</p>";
  page pg("<div id=top><div id=heavy style='overflow:auto'>" + nine + "</div></div>"
          "<div id=far><div><div><div id=deep style='overflow:auto'>" + nine + "</div></div></div></div>"
          "<div id=light><div style='overflow:auto'><p>x</p></div></div>");
  pg.lay_out();
  html::view* v = pg.view();
  EXPECT_TRUE(html::defer_or_restyle(pg.find("top"), v));
  EXPECT_TRUE(pg.find("heavy")->flags & html::flag_deferred_pending);
  ASSERT_EQ(v->timers.size(), 1u);
  EXPECT_EQ(v->timers[0].element.ptr(), pg.find("heavy"));
  EXPECT_EQ(v->timers[0].period, 20u);
  EXPECT_EQ(v->timers[0].user_id, 5u);
  EXPECT_EQ(v->timers[0].kind, 1u);
  // Already deferred: not again.
  EXPECT_FALSE(v->defer_heavy_children(pg.find("heavy"), 3));
  // Four levels down, or fewer than nine children: restyled instead.
  EXPECT_FALSE(html::defer_or_restyle(pg.find("far"), v));
  EXPECT_FALSE(pg.find("deep")->flags & html::flag_deferred_pending);
  EXPECT_FALSE(html::defer_or_restyle(pg.find("light"), v));
  EXPECT_EQ(v->timers.size(), 1u);
}

TEST(PrepareForMeasuring, EveryLevelGetsItsClassWithoutRecursion) {
  // Deeper than the layout cap: levels below it keep no layout children, so the walk stops there.
  constexpr int depth = 2000;
  std::string markup;
  for (int i = 0; i < depth; ++i) markup += i == 10 ? "<div id=mid>" : i == depth - 1 ? "<div id=last>" : "<div>";
  for (int i = 0; i < depth; ++i) markup += "</div>";
  page pg(markup);
  html::element* mid = pg.find("mid");
  EXPECT_FALSE(mid->flags & html::flag_layout_in_place);
  html::current_view_scope scope(pg.view());
  html::prepare_for_measuring(pg.view(), pg.doc());
  EXPECT_TRUE(mid->flags & html::flag_layout_in_place);
  EXPECT_EQ(layout_test::class_of(mid), "block");
  EXPECT_FALSE(pg.find("last")->flags & html::flag_layout_in_place);
}

}  // namespace

// ---- Used lengths and the leading float

namespace {

struct length_case {
  const char* style;
  int height, margins, border_padding, border_padding_plain;
};

TEST(UsedLengths, HeightMarginsBorderPadding) {
  const length_case cases[] = {
      {"height:40px", 40, 0, 0, 0},
      {"height:40px; min-height:50px", 50, 0, 0, 0},
      {"height:40px; max-height:30px", 30, 0, 0, 0},
      {"height:10px; margin:5px 0 7px", 10, 12, 0, 0},
      {"height:10px; border:2px solid; padding:3px", 10, 0, 10, 10},
      {"height:10px; border:2px solid; padding:3px; box-sizing:padding-box", 10, 0, 4, 4},
      {"height:10px; border:2px solid; padding:3px; box-sizing:border-box", 10, 0, 0, 0},
      // An unset box-sizing counts as padding-box under scrolling overflow; the plain form ignores it.
      {"height:10px; border:2px solid; padding:3px; overflow-y:auto", 10, 0, 4, 10},
  };
  for (const length_case& c : cases) {
    SCOPED_TRACE(c.style);
    metric_page pg(std::string("<div id=e style='") + c.style + "'></div>");
    html::current_view_scope scope(pg.view());
    html::element* e = pg.find("e");
    EXPECT_EQ(e->used_height_value(pg.view()), c.height);
    EXPECT_EQ(e->vertical_margins(pg.view()), c.margins);
    EXPECT_EQ(e->vertical_border_padding(pg.view()), c.border_padding);
    EXPECT_EQ(e->vertical_border_padding_plain(pg.view()), c.border_padding_plain);
  }
}

TEST(UsedLengths, InlineBoxWithoutLinesStandsOnItsWholeBox) {
  metric_page pg("<div><span id=top style='display:inline-block; vertical-align:top; height:20px; "
                 "margin:3px 0 4px'></span><span id=ib style='display:inline-block; height:20px; "
                 "border:2px solid; padding:1px; margin:3px 0 4px'></span></div>");
  html::current_view_scope scope(pg.view());
  int above = -1, below = -1, height = -1;
  ASSERT_TRUE(pg.find("top")->inline_box_metrics(pg.view(), above, below, height));
  EXPECT_EQ(height, 27);  // 20 high plus its margins
  html::element* ib = pg.find("ib");
  ib->vertical_metrics(pg.view(), {300, 100});  // the margins land in its layout data
  ASSERT_TRUE(ib->inline_box_metrics(pg.view(), above, below, height));
  EXPECT_EQ(above, 3 + 20 + 6);  // top margin, height, both borders and paddings
  EXPECT_EQ(below, 4);
}

// An owner 300 wide holding a chain of first children whose deepest first child floats.
struct leading_float_page : metric_page {
  explicit leading_float_page(const std::string& chain)
      : metric_page("<div id=o style='overflow:hidden; width:300px'>" + chain + "</div>") {
    html::current_view_scope scope(view());
    html::layout_data& d = *find("o")->ldata;
    d.width = 300, d.height = 100;
    ctx = html::floats_ctx::of(find("o"), true);
    ctx->reset(view());
  }
  html::floats_ctx* ctx = nullptr;
};

TEST(LeadingFloat, PlacedAtItsChainsOffsetOnItsSide) {
  leading_float_page pg("<div id=a><div id=b><p id=f style='float:right; width:80px; height:30px; "
                        "margin:0'></p>text</div></div>");
  html::current_view_scope scope(pg.view());
  html::view* v = pg.view();
  html::element *o = pg.find("o"), *a = pg.find("a"), *f = pg.find("f");
  a->ldata->width = 300, a->ldata->y = 15;
  pg.find("b")->ldata->width = 300;
  EXPECT_FALSE(a->place_leading_float(v, o));  // answers false even when it placed one
  ASSERT_EQ(pg.ctx->right.size(), 1u);
  EXPECT_EQ(pg.ctx->right[0].ptr(), f);
  EXPECT_TRUE(pg.ctx->left.is_empty());
  EXPECT_EQ(f->ldata->width, 80);
  EXPECT_EQ(f->ldata->height, 30);
  // At a's offset in the owner's context, stored in its layout parent's (b's) coordinates.
  EXPECT_EQ(pg.ctx->float_extent_y(f).top, 15);
  EXPECT_EQ(pg.ctx->float_extent_x(f).left, 220);
  EXPECT_EQ(f->ldata->y, 0);
}

TEST(LeadingFloat, NothingWithoutOwnerFloatOrChild) {
  leading_float_page pg("<div id=a><div id=b>text <p id=f style='float:left; width:10px'></p></div></div>"
                        "<div id=empty></div>");
  html::current_view_scope scope(pg.view());
  html::view* v = pg.view();
  // No owner.
  EXPECT_FALSE(pg.find("a")->place_leading_float(v, nullptr));
  // An element without element children ends the chain.
  EXPECT_FALSE(pg.find("empty")->place_leading_float(v, pg.find("o")));
  EXPECT_FALSE(pg.ctx->has_floats());
  EXPECT_FALSE(pg.find("a")->place_leading_float(v, pg.find("o")));
  ASSERT_EQ(pg.ctx->left.size(), 1u);  // text before it does not end the element chain
  EXPECT_EQ(pg.ctx->left[0].ptr(), pg.find("f"));
}

TEST(LeadingFloat, DeepChainEndsBelowTheLaidOutLevels) {
  // A float 100,000 levels down is below the levels that get a layout: nothing is placed.
  constexpr int depth = 100000;
  std::string markup;
  for (int i = 0; i < depth; ++i) markup += i == 0 ? "<div id=top>" : "<div>";
  markup += "<p style='float:left; width:10px; height:10px'></p>";
  for (int i = 0; i < depth; ++i) markup += "</div>";
  leading_float_page pg(markup);
  html::current_view_scope scope(pg.view());
  EXPECT_FALSE(pg.find("top")->place_leading_float(pg.view(), pg.find("o")));
  EXPECT_FALSE(pg.ctx->has_floats());
}

}  // namespace
