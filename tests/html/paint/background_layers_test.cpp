// Background and foreground layers: which colours and gradients paint, the rounded path against
// the clipped layer, the image's size rules, positions and repeat modes with their attachments,
// the zero-size and many-tile bounds, the foreground box, and animated frames with their
// animator.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gool/animated_image.h"
#include "gool/bitmap.h"
#include "html/dom/layout_data.h"
#include "html/paint/background_layers.h"
#include "html/paint/image_animators.h"
#include "tests/html/paint/decor_fixture.h"

namespace {

using decor_test::styled;
using html::length_value;
using strings = std::vector<std::string>;

length_value px(double v) { return length_value::make(v, length_value::px); }

tool::handle<gool::bitmap> picture(int w, int h) {
  tool::handle<gool::bitmap> b = new gool::bitmap({w, h}, true);
  // Two colours, so that no tile reads as one solid colour.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) b->row(y)[x] = (x + y) % 2 ? 0xFFFF0000u : 0xFF0000FFu;
  return b;
}

strings renders(const strings& calls) {
  strings out;
  for (const std::string& c : calls)
    if (c.rfind("render_image", 0) == 0) out.push_back(c.substr(13));
  return out;
}

// A vector picture that counts how often it is drawn and rendered into a bitmap.
class counting_vector : public gool::image {
 public:
  gool::point natural{10, 10};
  int draws = 0, bitmaps = 0;
  bool is_vector() const override { return true; }
  gool::point size() const override { return natural; }
  tool::handle<gool::bitmap> to_bitmap(const void*, gool::point s) override {
    ++bitmaps;
    return picture(std::max(s.x, 1), std::max(s.y, 1));
  }
  void draw(gool::graphics& g, gool::rectf, gool::rect, uint8_t) override {
    ++draws;
    seen_element = g.painted_element;
    seen_style = g.painted_style != nullptr;
    seen_flags = g.image_context[0] + g.image_context[1];
  }
  html::element* seen_element = nullptr;
  bool seen_style = false;
  int seen_flags = 0;
};

TEST(BackgroundRect, ColourAndGradientOnlyWhenTheyShow) {
  struct row {
    const char* style;
    strings calls;
  } rows[] = {
      {"background-color: red", {"fill_rect ffff0000 0 0 99 49"}},
      {"background-color: rgba(255,0,0,0)", {}},
      {"background-gradient: linear-gradient(red, lime, blue)", {"fill_rect_gradient 2 0 0 99 49"}},
      {"background-gradient: radial-gradient(red, lime, blue)", {"fill_rect_gradient 3 0 0 99 49"}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.style);
    styled el(r.style);
    gool_test::recording_graphics g(120, 60);
    html::draw_background_rect(el.style(), el.view(), &g, {0, 0, 99, 49}, el.e);
    EXPECT_EQ(g.calls, r.calls);
  }
  // An empty area takes no gradient.
  styled el("background-gradient: linear-gradient(red, lime, blue)");
  gool_test::recording_graphics g(120, 60);
  html::draw_background_rect(el.style(), el.view(), &g, {10, 0, 9, 49}, el.e);
  EXPECT_TRUE(g.calls.empty());
}

TEST(BackgroundClipped, RoundedCornersFillThePathUnlessThereIsAnImage) {
  styled el("background-color: red; border-radius: 10px");
  gool_test::recording_graphics g(120, 60);
  html::draw_background_clipped(el.style(), el.view(), &g, {0, 0, 99, 49}, el.e);
  ASSERT_GE(g.calls.size(), 3u);
  EXPECT_EQ(g.calls[0], "save");
  EXPECT_EQ(g.calls[1], "fill_color ffff0000");
  EXPECT_EQ(g.calls[2].rfind("draw_path", 0), 0u);
  for (const std::string& c : g.calls) EXPECT_EQ(c.find("layer"), std::string::npos) << c;

  el.own_style().background.image.base = picture(4, 4);
  g.calls.clear();
  html::draw_background_clipped(el.style(), el.view(), &g, {0, 0, 99, 49}, el.e);
  ASSERT_GE(g.calls.size(), 3u);
  EXPECT_EQ(g.calls.front(), "push_path_layer 255");
  EXPECT_EQ(g.calls[1], "fill_rect ffff0000 0 0 99 49");
  EXPECT_EQ(g.calls.back(), "pop_layer");

  // Square corners: no path at all, the out box is the box.
  styled square("background-color: red");
  gool::rect out;
  tool::handle<gool::path> p;
  EXPECT_FALSE(html::rounded_clip_path(square.style(), square.view(), &g, {1, 2, 3, 4}, out, p, square.e));
  EXPECT_EQ(out, gool::rect(1, 2, 3, 4));
  EXPECT_FALSE(p);
}

// One image layer on a 100 x 50 element at (0, 0).
struct layer_case {
  styled el{"width: 100px; height: 50px"};
  html::image_layer& layer() { return el.own_style().background; }
  strings paint(gool::rect area = {0, 0, 99, 49}, int w = 200, int h = 200) {
    gool_test::recording_graphics g(w, h);
    html::draw_image_layer(el.style(), el.view(), &g, el.style().background, area, false, el.e);
    return renders(g.calls);
  }
};

TEST(ImageLayer, SizesAndPositions) {
  {
    // No repeat, right 10px, no left: the right edge 10 pixels inside.
    layer_case c;
    c.layer().image.base = picture(20, 10);
    c.layer().repeat = html::repeat_none;
    c.layer().position[2] = px(10);
    EXPECT_EQ(c.paint(), strings{"70 0 89 9 from 0 0 19 9 255"});
  }
  {
    // Cover with a 200 x 100 image in 100 x 100: W = 200, H = 100.
    layer_case c;
    c.layer().image.base = picture(200, 100);
    c.layer().repeat = html::repeat_none;
    c.layer().size[0] = length_value::make_keyword(length_value::kw_cover);
    EXPECT_EQ(c.paint({0, 0, 99, 99}), strings{"0 0 199 99 from 0 0 199 99 255"});
  }
  {
    // Contain: fits the smaller side; a 50% position centres it.
    layer_case c;
    c.layer().image.base = picture(20, 10);
    c.layer().repeat = html::repeat_none;
    c.layer().size[0] = length_value::make_keyword(length_value::kw_contain);
    c.layer().position[0] = length_value::make(50, length_value::percent);
    EXPECT_EQ(c.paint({0, 0, 99, 99}), strings{"0 0 99 49 from 0 0 19 9 255"});
  }
  {
    // A width alone keeps the ratio.
    layer_case c;
    c.layer().image.base = picture(20, 10);
    c.layer().repeat = html::repeat_none;
    c.layer().size[0] = px(40);
    EXPECT_EQ(c.paint(), strings{"0 0 39 19 from 0 0 19 9 255"});
  }
}

TEST(ImageLayer, ZeroSizesDrawNothing) {
  layer_case c;
  c.layer().image.base = picture(20, 10);
  c.layer().size[0] = px(0);
  c.layer().size[1] = px(0);
  EXPECT_TRUE(c.paint().empty()) << "not the natural size";
  // A vector image without a natural size cannot be covered.
  tool::handle<counting_vector> v = new counting_vector();
  v->natural = {0, 0};
  c.layer().image.base = v.ptr();
  c.layer().size[0] = length_value::make_keyword(length_value::kw_cover);
  c.layer().size[1] = length_value();
  EXPECT_TRUE(c.paint().empty());
  EXPECT_EQ(v->draws, 0);
}

TEST(ImageLayer, ManySmallVectorTilesAreRenderedOnce) {
  layer_case c;
  tool::handle<counting_vector> v = new counting_vector();
  c.layer().image.base = v.ptr();
  c.layer().size[0] = px(1);
  c.layer().size[1] = px(1);
  c.paint();
  EXPECT_EQ(v->bitmaps, 1);
  EXPECT_EQ(v->draws, 0) << "the bitmap is tiled, not the vector image";
  // Few tiles: the vector image draws itself per tile.
  c.layer().size[0] = px(25);
  c.layer().size[1] = px(25);
  v->bitmaps = 0;
  c.paint();
  EXPECT_EQ(v->bitmaps, 0);
  EXPECT_EQ(v->draws, 8);
  // While it draws, the surface carries the element, its style and both image-context flags.
  EXPECT_EQ(v->seen_element, c.el.e);
  EXPECT_TRUE(v->seen_style);
  EXPECT_EQ(v->seen_flags, 2);
  gool_test::recording_graphics g(200, 200);
  html::draw_image_layer(c.el.style(), c.el.view(), &g, c.el.style().background, {0, 0, 99, 49}, false, c.el.e);
  EXPECT_EQ(g.painted_element, nullptr) << "restored afterwards";
  EXPECT_EQ(g.painted_style, nullptr);
  EXPECT_EQ(g.image_context[0], 0);
}

TEST(ImageLayer, ExpandKeepsCornersAndStretchesTheTopOnlyWhenAsked) {
  layer_case c;
  c.layer().image.base = picture(40, 40);
  c.layer().repeat = html::repeat_expand;
  for (int i = 0; i < 4; ++i) c.layer().position[i] = px(10);
  strings tiled = c.paint({0, 0, 99, 99});
  // The four corners unscaled.
  for (const char* corner : {"0 0 9 9 from 0 0 9 9 255", "90 0 99 9 from 30 0 39 9 255", "0 90 9 99 from 0 30 9 39 255",
                             "90 90 99 99 from 30 30 39 39 255"})
    EXPECT_NE(std::find(tiled.begin(), tiled.end(), corner), tiled.end()) << corner;
  const std::string stretched_top = "10 0 89 9 from 10 0 29 9 255";
  EXPECT_EQ(std::find(tiled.begin(), tiled.end(), stretched_top), tiled.end());
  EXPECT_NE(std::find(tiled.begin(), tiled.end(), "10 0 29 9 from 10 0 29 9 255"), tiled.end()) << "tiled top";
  c.layer().repeat = html::repeat_expand | html::repeat_stretch_top;
  strings top = c.paint({0, 0, 99, 99});
  EXPECT_NE(std::find(top.begin(), top.end(), stretched_top), top.end());
}

TEST(ImageLayer, FixedFollowsTheViewAndScrollFollowsTheArea) {
  layer_case c;
  c.layer().image.base = picture(30, 30);
  c.layer().repeat = html::repeat_x;
  // Scrolled: the element's box begins 10 pixels above the surface.
  strings scrolled = c.paint({0, -10, 99, 39});
  ASSERT_FALSE(scrolled.empty());
  EXPECT_EQ(scrolled.front(), "0 -10 29 19 from 0 0 29 29 255");
  c.layer().attachment = 1;
  strings fixed = c.paint({0, -10, 99, 39});
  ASSERT_FALSE(fixed.empty());
  EXPECT_EQ(fixed.front(), "0 0 29 29 from 0 0 29 29 255") << "aligned to the view";
}

TEST(ImageLayer, LocalScrollsWithTheContent) {
  layout_test::page pg("<html><head><style>html, body { margin: 0; padding: 0 }</style></head><body>"
                       "<div id=e style='width: 100px; height: 50px; overflow: hidden'>"
                       "<div style='height: 200px'></div></div></body></html>");
  pg.lay_out();
  html::current_view_scope scope(pg.view());
  pg.view()->client_size = {400, 300};
  pg.doc()->layout_at_size(pg.view(), {400, 300});
  html::element* e = pg.find("e");
  e->set_scroll_position(pg.view(), {0, 20}, false);
  ASSERT_EQ(e->scroll_position(), gool::point(0, 20));
  e->used_style(pg.view(), nullptr, 1);
  if (!e->used_->is_private) e->used_ = html::style::make_private(e->computed_);
  html::style& s = *e->used_;
  s.background.image.base = picture(30, 30);
  auto first_tile = [&] {
    gool_test::recording_graphics g(200, 200);
    html::draw_image_layer(s, pg.view(), &g, s.background, {0, 0, 99, 49}, false, e);
    strings r = renders(g.calls);
    return r.empty() ? std::string() : r.front();
  };
  EXPECT_EQ(first_tile(), "0 0 29 29 from 0 0 29 29 255") << "scroll: fixed to the box";
  s.background.attachment = 2;
  EXPECT_EQ(first_tile(), "0 -20 29 9 from 0 0 29 29 255") << "local: moved up with the content";
}

TEST(ImageLayer, BodyContainSizesAgainstTheView) {
  styled el("");
  html::element* body = el.e->parent();
  html::style& s = el.own_style(body);
  s.background.image.base = picture(50, 100);
  s.background.repeat = html::repeat_none;
  s.background.size[0] = length_value::make_keyword(length_value::kw_contain);
  gool_test::recording_graphics g(500, 400);
  html::draw_image_layer(s, el.view(), &g, s.background, {0, 0, 99, 49}, false, body);
  // The view is 400 x 300: H = 300, W = 150 (drawn clipped to the body's own area).
  EXPECT_EQ(renders(g.calls), strings{"0 0 149 299 from 0 0 49 99 255"});
}

TEST(ForegroundImage, TheBoxIsStoredRelativeToTheContent) {
  styled el("width: 100px; height: 50px; padding: 5px");
  html::style& s = el.own_style();
  s.foreground.image.base = picture(20, 10);
  s.foreground.repeat = html::repeat_none;
  s.foreground.position[2] = px(10);
  gool_test::recording_graphics g(200, 200);
  // The border box (border-box clip) at (0, 0): the content begins at (5, 5).
  html::draw_fore_image(s, el.view(), &g, {0, 0, 109, 59}, el.e);
  EXPECT_EQ(renders(g.calls), strings{"80 0 99 9 from 0 0 19 9 255"});
  EXPECT_EQ(el.e->ldata->content_image, gool::rect(75, -5, 94, 4));
}

tool::handle<gool::animated_image> frames(int n) {
  tool::handle<gool::animated_image> a = new gool::animated_image();
  a->width = a->height = 2;
  for (int i = 0; i < n; ++i) {
    tool::handle<gool::bitmap> b = new gool::bitmap({2, 2}, true);
    b->fill(0xFF000000u | uint32_t(i + 1));
    a->add_frame(b, 50, 0, {0, 0}, 1);
  }
  return a;
}

TEST(ImageLayer, AnimatedFramesPinnedOrPlayedByOneAnimator) {
  layer_case c;
  tool::handle<gool::animated_image> a = frames(4);
  c.layer().image.base = a.ptr();
  c.layer().repeat = html::repeat_none;
  c.layer().image_frame = 3;
  c.paint();
  EXPECT_EQ(a->state_for(c.el.e).index, 2);
  EXPECT_EQ(html::find_image_animator(c.el.e, html::back_image_animator::tag()), nullptr);
  c.layer().image_frame = -1;
  c.paint();
  EXPECT_EQ(a->state_for(c.el.e).index, 3);

  c.layer().image_frame = 0;
  c.paint();
  html::image_animator* first = html::find_image_animator(c.el.e, html::back_image_animator::tag());
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->image.ptr(), a.ptr());
  c.paint();
  EXPECT_EQ(html::find_image_animator(c.el.e, html::back_image_animator::tag()), first) << "found again";
  EXPECT_EQ(html::find_image_animator(c.el.e, html::fore_image_animator::tag()), nullptr);
}

}  // namespace

namespace {

TEST(ElementLayers, TheElementsPaintersUseItsClipBoxAndPaintShadowsBeforeBorders) {
  // background-clip: padding-box leaves the 10-pixel borders unpainted.
  struct row {
    const char* style;
    strings calls;
  } rows[] = {
      {"width: 100px; height: 50px; border: 10px solid transparent; background-color: red; "
       "background-clip: padding-box",
       {"fill_rect ffff0000 10 10 109 59"}},
      {"width: 100px; height: 50px; border: 10px solid transparent; background-color: red",
       {"fill_rect ffff0000 0 0 119 69"}},
      {"width: 100px; height: 50px; border: 10px solid transparent; background-color: red; "
       "background-clip: content-box; padding: 5px",
       {"fill_rect ffff0000 15 15 114 64"}},
      {"width: 100px; height: 50px", {}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.style);
    styled el(r.style);
    gool_test::recording_graphics g(200, 200);
    html::layout_data* d = el.e->ldata.ptr();
    ASSERT_TRUE(d);
    // The content position of a border box at (0, 0).
    el.e->draw_background_layer(el.view(), &g,
                                {d->outer_padding[0] + d->outer_border[0], d->outer_padding[1] + d->outer_border[1]});
    EXPECT_EQ(g.calls, r.calls);
  }

  styled el("width: 20px; height: 10px; border: 2px solid red; box-shadow: 3px 3px 0 blue");
  gool_test::recording_graphics g(100, 100);
  el.e->draw_borders(el.view(), &g, {2, 2});
  ASSERT_GE(g.calls.size(), 5u);
  EXPECT_EQ(g.pixel(25, 15), 0xFF0000FFu) << "the shadow, drawn before the four bands";
  EXPECT_EQ(strings(g.calls.end() - 4, g.calls.end()),
            (strings{"fill_rect ffff0000 0 2 1 11", "fill_rect ffff0000 22 2 23 11", "fill_rect ffff0000 0 0 23 1",
                     "fill_rect ffff0000 0 12 23 13"}));
}

}  // namespace

#include "html/dom/block.h"

namespace {

std::vector<std::string>& paint_log() {
  static std::vector<std::string> log;
  return log;
}

// Records its paint: which element, where, and whether the surface was in a backdrop pass.
class recorded_paint : public html::block_class {
 public:
  static const recorded_paint& instance() {
    static const recorded_paint cls;
    return cls;
  }
  bool paint(html::element* self, html::view*, gool::graphics* g, gool::point at, bool) const override {
    tool::wstring id = self->attributes.get(html::attribute_names::a_id);
    paint_log().push_back(parse_test::utf8(id.view()) + "@" + std::to_string(at.x) + "," + std::to_string(at.y) +
                          (g->backdrop_pass ? " backdrop" : ""));
    return false;
  }
};

TEST(Backdrop, TheWalkStopsAtTheFirstAncestorThatShowsAndPaintsItInAFilterLayer) {
  struct row {
    const char* outer;
    const char* inner;
    strings painted;
  } rows[] = {
      // The element's box is at (0, 0) on the surface, 15 pixels into its parents' content (its top
      // margin collapses through them).
      // A translucent parent is painted; a plain one is passed for its opaque parent.
      {"", "opacity: 0.5", {"p@-15,0 backdrop"}},
      {"background-color: white", "", {"o@-15,0 backdrop"}},
      {"", "filter: blur(2px)", {"p@-15,0 backdrop"}},
      {"background-color: white", "opacity: 0", {}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(std::string(r.outer) + " / " + r.inner);
    layout_test::page pg(std::string("<html><body><div id=o style='") + r.outer + "'><div id=p style='" + r.inner +
                         "'><div id=c style='width: 40px; height: 20px; margin: 5px 0 0 15px; backdrop-filter: blur(3px)'></div></div></div>"
                         "</body></html>");
    pg.lay_out();
    html::current_view_scope scope(pg.view());
    pg.doc()->layout_at_size(pg.view(), {200, 200});
    for (const char* id : {"o", "p"}) pg.find(id)->retype(recorded_paint::instance());
    html::element* c = pg.find("c");
    paint_log().clear();
    gool_test::recording_graphics g(100, 100);
    const html::style* s = c->used_style(pg.view(), nullptr, 1);
    ASSERT_TRUE(s->backdrop_filter);
    html::draw_backdrop(c, pg.view(), &g, {0, 0, 39, 19}, s->backdrop_filter);
    EXPECT_EQ(paint_log(), r.painted);
    if (r.painted.empty()) {
      EXPECT_TRUE(g.calls.empty());
    } else {
      EXPECT_EQ(g.calls, (strings{"push_layer 0 0 39 19 255", "pop_layer"}));
    }
    EXPECT_FALSE(g.backdrop_pass);
  }
}

// A surface that reads back its pixels filters what is already painted behind the element, with
// the margin the chain pulls from, inside the element's shape; no ancestor is painted again.
TEST(Backdrop, ASurfaceThatReadsBackFiltersWhatIsPaintedBehind) {
  layout_test::page pg("<html><body><div id=o style='background-color: white'><div id=c style='width: 40px; "
                       "height: 20px; backdrop-filter: blur(3px)'></div></div></body></html>");
  pg.lay_out();
  html::current_view_scope scope(pg.view());
  pg.doc()->layout_at_size(pg.view(), {200, 200});
  pg.find("o")->retype(recorded_paint::instance());
  html::element* c = pg.find("c");
  const html::style* s = c->used_style(pg.view(), nullptr, 1);
  struct row {
    gool::rect area;
    const char* layer;
  } rows[] = {
      {{10, 10, 49, 29}, "push_backdrop_layer 1 1 58 38 shaped"},
      // Cut to the surface's rows 0..99 and the 9 pixels the blur reaches beyond them.
      {{0, -50000, 39, 50000}, "push_backdrop_layer -9 -9 48 108 shaped"},
  };
  for (const row& r : rows) {
    paint_log().clear();
    gool_test::recording_graphics g(100, 100);
    g.reads_back = true;
    html::draw_backdrop(c, pg.view(), &g, r.area, s->backdrop_filter);
    EXPECT_EQ(g.calls, (strings{r.layer, "pop_layer"}));
    EXPECT_TRUE(paint_log().empty());
    EXPECT_FALSE(g.backdrop_pass);
  }
}

TEST(Backdrop, ATallElementsBackdropLayerKeepsToTheSurfaceAndTheBlursReach) {
  layout_test::page pg("<html><body><div id=p style='opacity: 0.5'><div id=c style='width: 40px; height: 20px; "
                       "backdrop-filter: blur(3px)'></div></div></body></html>");
  pg.lay_out();
  html::current_view_scope scope(pg.view());
  pg.doc()->layout_at_size(pg.view(), {200, 200});
  html::element* c = pg.find("c");
  gool_test::recording_graphics g(100, 100);
  const html::style* s = c->used_style(pg.view(), nullptr, 1);
  html::draw_backdrop(c, pg.view(), &g, {0, -50000, 39, 50000}, s->backdrop_filter);
  // The surface's rows 0..99 and the 9 pixels a 3-pixel blur reaches beyond them.
  ASSERT_FALSE(g.calls.empty());
  EXPECT_EQ(g.calls.front(), "push_layer 0 -9 39 108 255");
}

}  // namespace
