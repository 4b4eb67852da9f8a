// The block flow: children stacked with collapsed margins, floats beside the flow, positioned and
// collapsed children, horizontal placement, the cached width pass, the choice of the height pass,
// the full height pass's sharing and alignment, intrinsic widths, fitting one child, relayout in
// place, and the float root and layout slots put back when a nested pass throws.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "html/dom/block.h"
#include "html/layout/block_layout_data.h"
#include "html/layout/floats_ctx.h"
#include "html/view/view.h"
#include "layout_fixture.h"
#include "metric_app.h"

namespace {

using layout_test::page;
using point = gool::geom::point_t<int>;

// A page laid out at a size: the document gets the size, the elements their boxes.
struct flow_page : page {
  flow_page(const std::string& style, const std::string& body, int width = 300, int height = 600)
      : page("<html><head><style>html, body { margin: 0; padding: 0 } " + style + "</style></head><body>" + body +
             "</body></html>") {
    lay_out();
    html::current_view_scope scope(view());
    doc()->layout_at_size(view(), {width, height});
  }
  html::layout_data& d(const char* id) { return *find(id)->ldata; }
  // The content box: x, y in the layout parent, width, height.
  std::string box(const char* id) {
    html::layout_data& x = d(id);
    return std::to_string(x.x) + "," + std::to_string(x.y) + " " + std::to_string(x.width) + "x" +
           std::to_string(x.height);
  }
};

struct flow_case {
  const char* name;
  const char* style;
  const char* body;
  std::vector<std::pair<const char*, const char*>> boxes;  // id, "x,y wxh"
};

TEST(BlockFlow, BoxesTable) {
  const flow_case cases[] = {
      {"margins collapse to the larger; the first stays inside BODY",
       "#a { height: 20px; margin: 10px 0 20px } #b { height: 30px; margin-top: 30px }",
       "<div id=a></div><div id=b></div>",
       {{"a", "0,10 300x20"}, {"b", "0,60 300x30"}}},
      {"an empty block is its insets high",
       "#e { border: 2px solid; padding: 3px }",
       "<div id=e></div>",
       {{"e", "5,5 290x0"}}},
      {"floats do not move y; the block after keeps the full width, clear or not",
       "#l { float: left; width: 100px; height: 40px } #r { float: right; width: 50px; height: 60px }"
       " #c { clear: both; height: 10px }",
       "<div id=l></div><div id=r></div><div id=c></div>",
       {{"l", "0,0 100x40"}, {"r", "250,0 50x60"}, {"c", "0,0 300x10"}}},
      {"a float after a block starts below it, at y + the block's bottom margin",
       "#a { height: 10px; margin-bottom: 5px } #f { float: left; width: 50px; height: 5px }",
       "<div id=a></div><div id=f></div>",
       {{"a", "0,0 300x10"}, {"f", "0,15 50x5"}}},
      {"floats in their own context make the container as high as they reach",
       "#o { overflow: hidden; width: 300px } #l { float: left; width: 100px; height: 50px }"
       " #r { float: right; width: 80px; height: 30px } #a { height: 10px }",
       "<div id=o><div id=l></div><div id=r></div><div id=a></div></div>",
       {{"o", "0,0 300x50"}, {"l", "0,0 100x50"}, {"r", "220,0 80x30"}, {"a", "0,0 300x10"}}},
      {"floats of BODY's context leave the container its in-flow height",
       "#o { width: 300px } #l { float: left; width: 100px; height: 50px } #a { height: 10px }",
       "<div id=o><div id=l></div><div id=a></div></div>",
       {{"o", "0,0 300x10"}, {"l", "0,0 100x50"}}},
      {"a collapsed child keeps its width, takes no height and no margin",
       "#a { height: 10px; margin-bottom: 10px } #c { visibility: collapse; height: 50px; margin: 40px }"
       " #b { height: 10px; margin-top: 20px }",
       "<div id=a></div><div id=c></div><div id=b></div>",
       {{"a", "0,0 300x10"}, {"c", "0,0 220x0"}, {"b", "0,30 300x10"}}},
      {"an absolute child takes its static position and leaves the flow (sized by the positioned pass)",
       "#a { height: 10px } #p { position: absolute; width: 50px; height: 50px; margin: 5px }"
       " #b { height: 10px }",
       "<div id=a></div><div id=p></div><div id=b></div>",
       {{"a", "0,0 300x10"}, {"p", "5,15 50x50"}, {"b", "0,10 300x10"}}},
      {"centre and right alignment; a too wide child moves left of the edge",
       "#m { horizontal-align: center } #r { horizontal-align: right; width: 300px } .w { width: 100px; height: 10px }"
       " #wide { width: 400px; height: 10px }",
       "<div id=m><div id=c class=w></div></div><div id=r><div id=rr class=w></div><div id=wide></div></div>",
       {{"c", "100,0 100x10"}, {"rr", "200,0 100x10"}, {"wide", "-100,10 400x10"}}},
      {"overflow none keeps a too wide child at the edge",
       "#r { horizontal-align: right; overflow-x: none } #wide { width: 400px; height: 10px }",
       "<div id=r><div id=wide></div></div>",
       {{"wide", "0,0 400x10"}}},
      {"a vertical container shares its height by weight",
       "#v { flow: vertical; height: 300px } #one { height: 1* } #two { height: 2* }",
       "<div id=v><div id=one></div><div id=two></div></div>",
       {{"one", "0,0 300x100"}, {"two", "0,100 300x200"}}},
      {"a block with a * height child runs the full height pass",
       "#v { height: 100px } #one { height: 1* } #two { height: 20px }",
       "<div id=v><div id=one></div><div id=two></div></div>",
       {{"one", "0,0 300x80"}, {"two", "0,80 300x20"}}},
  };
  for (const flow_case& c : cases) {
    SCOPED_TRACE(c.name);
    flow_page p(c.style, c.body);
    for (const auto& [id, expected] : c.boxes) EXPECT_EQ(p.box(id), expected) << id;
  }
}

TEST(BlockFlow, HeightPassChoiceFollowsFlexAndFloats) {
  flow_page plain("#v { height: 100px } #a { height: 20px }", "<div id=v><div id=a></div></div>");
  EXPECT_FALSE(static_cast<html::block_layout_data&>(plain.d("v")).full_height_pass);
  flow_page flex("#v { height: 100px } #a { height: 1* }", "<div id=v><div id=a></div></div>");
  EXPECT_TRUE(static_cast<html::block_layout_data&>(flex.d("v")).full_height_pass);
  flow_page floated("#f { float: left; width: 10px; height: 10px } #v { height: 100px } #a { height: 1* }",
                    "<div id=f></div><div id=v><div id=a></div></div>");
  EXPECT_FALSE(static_cast<html::block_layout_data&>(floated.d("v")).full_height_pass);
}

TEST(BlockFlow, SameInnerWidthKeepsTheResultWithoutVisitingChildren) {
  flow_page p("#a { height: 20px }", "<div id=o><div id=a></div></div>");
  html::view* v = p.view();
  html::current_view_scope scope(v);
  p.d("a").y = 77;  // a visit would put it back at 0
  p.find("o")->layout_width(v, p.d("o").width);
  EXPECT_EQ(p.d("a").y, 77);
  EXPECT_EQ(p.d("o").min_content_height, 20);
  p.find("o")->layout_width(v, p.d("o").width - 10);
  EXPECT_EQ(p.d("a").y, 0);
  EXPECT_EQ(p.d("a").width, 290);
}

TEST(BlockHeight, SharingAndAlignmentTable) {
  const flow_case cases[] = {
      {"* margins centre a fixed child",
       "#v { flow: vertical; height: 300px } #a { height: 100px; margin: 1* 0 }",
       "<div id=v><div id=a></div></div>",
       {{"a", "0,100 300x100"}}},
      {"a share above the maximum stops at it; the rest goes to the others",
       "#v { flow: vertical; height: 300px } #a { height: 1*; max-height: 50px } #b { height: 1* }",
       "<div id=v><div id=a></div><div id=b></div></div>",
       {{"a", "0,0 300x50"}, {"b", "0,50 300x250"}}},
      {"middle alignment of content taller than a visible box starts above it",
       "#v { flow: vertical; height: 100px; content-vertical-align: middle } #a { height: 200px }",
       "<div id=v><div id=a></div></div>",
       {{"a", "0,-50 300x200"}}},
      {"with overflow none it starts at the top",
       "#v { flow: vertical; height: 100px; content-vertical-align: middle; overflow: none } #a { height: 200px }",
       "<div id=v><div id=a></div></div>",
       {{"a", "0,0 300x200"}}},
      {"bottom alignment of short content",
       "#v { flow: vertical; height: 100px; content-vertical-align: bottom } #a { height: 30px }",
       "<div id=v><div id=a></div></div>",
       {{"a", "0,70 300x30"}}},
      {"an inline-block container aligns to the top, a block one by its vertical-align",
       ".v { flow: vertical; float: left; width: 300px; height: 100px; vertical-align: middle }"
       " #ib { display: inline-block } #b { display: block } .a { height: 30px }",
       "<div id=ib class=v><div id=a class=a></div></div><div id=b class=v><div id=c class=a></div></div>",
       {{"a", "0,0 300x30"}, {"c", "0,35 300x30"}}},
      {"a hidden child takes no gap: its neighbours' margins collapse",
       "#v { flow: vertical; height: 300px } #a { height: 10px; margin-bottom: 10px } #h { display: none }"
       " #b { height: 10px; margin-top: 15px }",
       "<div id=v><div id=a></div><div id=h></div><div id=b></div></div>",
       {{"a", "0,0 300x10"}, {"b", "0,25 300x10"}}},
  };
  for (const flow_case& c : cases) {
    SCOPED_TRACE(c.name);
    flow_page p(c.style, c.body);
    for (const auto& [id, expected] : c.boxes) EXPECT_EQ(p.box(id), expected) << id;
  }
}

TEST(BlockHeight, GapIsStoredOnBothNeighbours) {
  flow_page p("#v { flow: vertical; height: 300px } #a { height: 10px; margin-bottom: 10px } #b { height: 10px; margin-top: 25px }",
              "<div id=v><div id=a></div><div id=b></div></div>");
  EXPECT_EQ(p.d("a").margin[3], 25);
  EXPECT_EQ(p.d("b").margin[1], 25);
  EXPECT_EQ(p.d("b").y, 35);
}

TEST(BlockIntrinsic, WidthsTable) {
  struct widths_case {
    const char* name;
    const char* style;
    const char* body;
    int min, max;
  } cases[] = {
      {"the widest child", "#a { width: 120px } #b { width: 80px; margin-left: 10px }",
       "<div id=o><div id=a></div><div id=b></div></div>", 120, 120},
      {"a float counts like an in-flow child", "#f { float: left; width: 150px; margin-right: 5px } #a { width: 80px }",
       "<div id=o><div id=f></div><div id=a></div></div>", 155, 155},
      {"an absolute child does not count", "#p { position: absolute; width: 500px } #a { width: 80px }",
       "<div id=o><div id=p></div><div id=a></div></div>", 80, 80},
      {"padding-box sizing adds the paddings", "#o { box-sizing: padding-box; padding: 0 7px } #a { width: 80px }",
       "<div id=o><div id=a></div></div>", 94, 94},
  };
  for (const widths_case& c : cases) {
    SCOPED_TRACE(c.name);
    flow_page p(c.style, c.body);
    html::current_view_scope scope(p.view());
    html::layout_data& d = p.d("o");
    d.min_content_width = d.max_content_width = html::layout_data::not_set;
    int lo = 0, hi = 0;
    p.find("o")->intrinsic_widths(p.view(), lo, hi);
    EXPECT_EQ(lo, c.min);
    EXPECT_EQ(hi, c.max);
    EXPECT_EQ(d.min_content_width, c.min);
  }
}

// A block that answers as a text block whose baseline lies 12 pixels below its content top.
class text_like_class : public html::block_class {
 public:
  static const text_like_class& instance() {
    static const text_like_class cls;
    return cls;
  }
  bool is_text_block(html::element*) const override { return true; }
  float baseline(html::element* self, html::view*) const override {
    const html::layout_data& d = *self->ldata;
    return float(d.margin[1] + d.outer_border[1] + d.outer_padding[1] + 12);
  }
};

TEST(BlockBaseline, FromTheBoxBottomTheFirstTextChildOrTheDefault) {
  struct baseline_case {
    const char* name;
    const char* style;
    const char* body;
    const char* text_children;  // ids retyped as text blocks
    float baseline;
    int ascent, descent, total;
    bool stored;
  } cases[] = {
      {"overflow-y auto: the bottom of the box, whatever the content",
       "#o { overflow-y: auto; height: 40px; margin-top: 3px } #t { height: 10px }",
       "<div id=o><div id=t></div></div>", "t", 43, 43, 0, 43, true},
      {"the first text child's baseline placed at its y (10 + gap 6 + padding 2 = 18, + 12)",
       "#o { padding-top: 4px } #a { height: 10px } #t { margin-top: 6px; padding-top: 2px; height: 20px }",
       "<div id=o><div id=a></div><div id=t></div></div>", "t", 34, 34, 8, 42, true},
      {"floated and absolute text children are passed over; a later text child changes nothing",
       "#f { float: left; width: 10px; height: 5px } #p { position: absolute } #t { height: 20px }"
       " #u { height: 20px }",
       "<div id=o><div id=f></div><div id=p></div><div id=t></div><div id=u></div></div>", "f p t u", 12, 12, 28,
       40, true},
      {"a relative text child counts", "#t { position: relative; top: 50px; height: 20px }",
       "<div id=o><div id=t></div></div>", "t", 12, 12, 8, 20, true},
      {"only nested blocks: the element's default, the bottom margin edge",
       "#o { padding-bottom: 3px } #a { height: 10px }", "<div id=o><div id=a></div></div>", "", 13, 13, 0, 13,
       false},
  };
  for (const baseline_case& c : cases) {
    SCOPED_TRACE(c.name);
    flow_page p(c.style, c.body);
    html::current_view_scope scope(p.view());
    std::string ids = c.text_children;
    for (size_t at = 0; at < ids.size();) {
      size_t end = ids.find(' ', at);
      if (end == std::string::npos) end = ids.size();
      p.find(ids.substr(at, end - at).c_str())->retype(text_like_class::instance());
      at = end + 1;
    }
    html::element* o = p.find("o");
    EXPECT_FLOAT_EQ(o->baseline(p.view()), c.baseline);
    int ascent = -1, descent = -1, total = -1;
    o->baseline_metrics(p.view(), ascent, descent, total);
    EXPECT_EQ(ascent, c.ascent);
    EXPECT_EQ(descent, c.descent);
    EXPECT_EQ(total, c.total);
    auto& d = static_cast<html::block_layout_data&>(p.d("o"));
    EXPECT_EQ(d.first_baseline != html::layout_data::not_set, c.stored);
  }
}

TEST(BlockFlow, BreakIsAsHighAsItsFontWhateverItsStyle) {
  // Fonts of 0.8 ascent and 0.2 descent: a 20px font gives a 20-pixel BR.
  page p("<html><head><style>html, body { margin: 0; padding: 0 } br { display: block; font-size: 20px;"
         " height: 50px; padding: 0 } #after { height: 5px }</style></head><body><br id=br><div id=after></div>"
         "</body></html>");
  tool::handle<layout_test::metric_app> app(new layout_test::metric_app());
  p.view()->graphics_app = app.ptr();
  p.lay_out();
  {
    html::current_view_scope scope(p.view());
    p.doc()->layout_at_size(p.view(), {300, 600});
  }
  html::layout_data& br = *p.find("br")->ldata;
  EXPECT_EQ(br.height, 20);
  EXPECT_EQ(br.min_content_height, 20);
  EXPECT_EQ(br.max_content_height, 20);
  EXPECT_EQ(p.find("after")->ldata->y, 20);
  p.view()->graphics_app = nullptr;
}

// A child whose width pass throws, as a failing nested pass would.
class throwing_class : public html::block_class {
 public:
  int layout_width(html::element*, html::view*, int) const override { throw std::runtime_error("nested pass fails"); }
};

TEST(BlockFlow, FloatRootAndLayoutSlotsComeBackWhenANestedPassThrows) {
  static const throwing_class cls;
  page p("<html><head><style>html, body { margin: 0 }</style></head><body><div id=o style='overflow:hidden'>"
         "<div id=t></div></div></body></html>");
  p.lay_out();
  html::view* v = p.view();
  html::current_view_scope scope(v);
  p.find("t")->retype(cls);
  html::element* before = p.find("o");  // any element: the slot's previous value
  v->float_root = before;
  EXPECT_THROW(p.doc()->layout_at_size(v, {300, 200}), std::runtime_error);
  EXPECT_EQ(v->float_root.ptr(), before);
  EXPECT_EQ(v->element_in_layout.ptr(), nullptr);
  EXPECT_EQ(v->element_in_measurement.ptr(), nullptr);
}

TEST(LayoutAtSize, StopsBelowOneByOneAndFitsChildrenOfLiveParents) {
  flow_page p("#a { height: 20px; margin: 0 10px }", "<div id=a></div>");
  html::view* v = p.view();
  html::current_view_scope scope(v);
  EXPECT_EQ(p.box("a"), "10,0 280x20");
  p.find("a")->layout_at_size(v, {0, 50});
  EXPECT_EQ(p.box("a"), "10,0 280x20");
  p.find("a")->layout_at_size(v, {200, 50});
  EXPECT_EQ(p.box("a"), "10,0 180x20");
}

TEST(Fit, AlignmentCodesTable) {
  struct fit_case {
    int align;
    int x;
  } cases[] = {{1, 0}, {2, 50}, {3, 100}, {6, 0}, {int(0x80000000u), 0}};
  for (const fit_case& c : cases) {
    SCOPED_TRACE(c.align);
    flow_page p("#a { width: 100px; height: 10px }", "<div id=a></div>");
    html::current_view_scope scope(p.view());
    html::block_class::fit_child_width(p.view(), p.find("a"), 200, true, c.align);
    EXPECT_EQ(p.d("a").x, c.x);
    EXPECT_EQ(p.d("a").width, 100);
    html::block_class::fit_child_height(p.view(), p.find("a"), 50, true, c.align == 6 ? 1 : c.align, html::layout_data::not_set);
    EXPECT_EQ(p.d("a").y, c.align == 2 ? 20 : c.align == 3 ? 40 : 0);
  }
}

TEST(Relayout, InPlaceAnswersWhetherTheCachedSizesChanged) {
  flow_page p("#a { height: 20px }", "<div id=o><div id=a></div></div>");
  html::view* v = p.view();
  html::current_view_scope scope(v);
  EXPECT_FALSE(p.find("o")->relayout_in_place(v));
  tool::handle<html::element> extra(new html::element(html::tag::t_div));
  extra->attributes.set(html::attribute_names::a_style, tool::wstring(tool::chars("height:15px")));
  p.find("o")->append(extra, v);
  p.find("o")->reset_layout(v);
  EXPECT_TRUE(p.find("o")->relayout_in_place(v));
  EXPECT_EQ(p.d("o").min_content_height, 35);
  html::element* detached = new html::element(html::tag::t_div);
  tool::handle<html::element> hold(detached);
  EXPECT_FALSE(detached->relayout_in_place(v));
}

}  // namespace
