// Ink box, hit box, clip box, marker box and the content-image hit test against boxes placed by
// hand; the scroll container and the fit into the ancestors; custom properties looked up through
// the runtime style, a given style, the own style and the parents.
#include <gtest/gtest.h>

#include <string>

#include "gool/bitmap.h"
#include "gool/image.h"
#include "html/css/style.h"
#include "html/css/style_prop_list.h"
#include "html/dom/attribute_names.h"
#include "html/dom/document.h"
#include "html/view/view.h"
#include "html/dom/layout_data.h"
#include "html/layout/align_attributes.h"
#include "html/layout/element_extents.h"
#include "tests/html/layout/layout_fixture.h"
#include "tests/html/layout/recording_block.h"

namespace {

using layout_test::page;
using rect = gool::geom::rect_t<int>;

// A 100 x 50 border box at the origin, styled by `style`.
struct boxed {
  page pg;
  html::element* e;
  explicit boxed(const std::string& style) : pg("<div id=t style=\"" + style + "\"></div>") {
    pg.lay_out();
    pg.view()->client_size = {400, 300};
    e = pg.find("t");
    e->retype(recording_block::instance());
    e->ldata->width = 100, e->ldata->height = 50;
  }
};

TEST(ElementExtents, InkBoxes) {
  struct row {
    const char* style;
    rect ink;
  } rows[] = {
      {"", {0, 0, 99, 49}},
      {"outline: 2px solid red; outline-offset: 0", {-33, -33, 132, 82}},  // 30 + 2 + 1 on every side
      {"outline: 2px solid red; outline-offset: 1px", {-35, -35, 134, 84}},
      {"outline: 2px none red", {0, 0, 99, 49}},
      {"box-shadow: 3px 4px 5px red", {-8, -9, 107, 58}},  // blur and offsets on both sides
      {"box-shadow: 3px 4px 0 red", {0, 0, 99, 49}},       // no blur, no spread: nothing
      {"transform: rotate(90deg); transform-origin: 0 0", {-51, -2, 2, 101}},
  };
  for (const row& r : rows) {
    boxed b(r.style);
    EXPECT_EQ(html::ink_box(b.pg.view(), b.e, 0), r.ink) << r.style;
  }
  boxed neg("");
  neg.e->ldata->margin[0] = -5;
  neg.e->ldata->margin[2] = 7;  // a positive margin changes nothing
  EXPECT_EQ(html::ink_box(neg.pg.view(), neg.e, 0), (rect{-5, 0, 99, 49}));
}

TEST(ElementExtents, HitBoxes) {
  struct row {
    const char* style;
    rect hit;
    rect insets;  // how far the hit box reaches beyond the border box: a side record
  } rows[] = {
      {"", {0, 0, 99, 49}, {0, 0, 0, 0}},
      {"outline: 2px solid red; outline-offset: 0", {-4, -4, 103, 53}, {4, 4, 4, 4}},  // 1 + 2 + 1
      {"outline: 2px solid red; outline-offset: 0; outline-shift-x: 10px", {0, -4, 113, 53}, {0, 4, 14, 4}},
      {"hit-margin: 5px", {-5, -5, 104, 54}, {5, 5, 5, 5}},
      {"hit-margin: 5px; outline: 2px solid red", {-5, -5, 104, 54}, {5, 5, 5, 5}},  // the margins replace the outline
      {"hit-margin: -3px 0 0 -2px", {2, 3, 99, 49}, {-2, -3, 0, 0}},  // a hit box inside the border box
  };
  for (const row& r : rows) {
    boxed b(r.style);
    EXPECT_EQ(html::hit_box(b.pg.view(), b.e, 0), r.hit) << r.style;
    EXPECT_EQ(html::hit_insets(b.pg.view(), b.e), r.insets) << r.style;
  }
}

TEST(ElementExtents, ClipBoxesWidenTheAxesThatDoNotClip) {
  struct row {
    const char* style;
    rect clip;
  } rows[] = {
      {"overflow: hidden", {0, 0, 99, 49}},
      {"overflow: hidden; clip-box: hit-margin-box; hit-margin: 3px", {-3, -3, 102, 52}},
      {"overflow-x: hidden", {0, -3000, 99, 3049}},  // ten view heights above and below
      {"overflow-y: hidden", {-400, 0, 499, 49}},    // a view width on either side
  };
  for (const row& r : rows) {
    boxed b(r.style);
    EXPECT_EQ(html::box_by_keyword(b.pg.view(), b.e), r.clip) << r.style;
  }
}

TEST(ElementExtents, ShadowBoxesAndOutsets) {
  struct row {
    const char* style;
    rect shadow, outsets;  // outsets as {left, top, right, bottom}; the content box is 2px inside
  } rows[] = {
      {"", {0, 0, 99, 49}, {2, 2, 2, 2}},
      {"box-shadow: 3px 4px 5px red", {-8, -9, 107, 58}, {10, 11, 10, 11}},
      {"outline: 2px solid red; outline-offset: 0", {-33, -33, 132, 82}, {35, 35, 35, 35}},
  };
  for (const row& r : rows) {
    boxed b(r.style);
    for (int k = 0; k < 4; ++k) b.e->ldata->outer_padding[k] = 2;
    b.e->ldata->margin[0] = -20;  // margins never enter the shadow box
    EXPECT_EQ(html::shadow_box(b.pg.view(), b.e, 0), r.shadow) << r.style;
    EXPECT_EQ(html::shadow_outsets(b.pg.view(), b.e), r.outsets) << r.style;
  }
}

TEST(ElementExtents, ImageAreasByClipVideoBoxAndSeeThrough) {
  struct row {
    const char* style;
    rect back, fore;
  } rows[] = {
      {"", {0, 0, 99, 49}, {0, 0, 99, 49}},
      {"background-clip: padding-box; foreground-clip: margin-box", {1, 1, 98, 48}, {-5, -5, 104, 54}},
      {"background-clip: content-box", {4, 4, 103, 53}, {0, 0, 99, 49}},  // the client size at the content origin
      {"background-clip: hit-margin-box; foreground-clip: hit-margin-box; hit-margin: 7px", {0, 0, 99, 49},
       {-7, -7, 106, 56}},
  };
  for (const row& r : rows) {
    boxed b(r.style);
    html::layout_data& d = *b.e->ldata;
    for (int k = 0; k < 4; ++k) d.outer_border[k] = 1, d.outer_padding[k] = 3, d.margin[k] = 5;
    EXPECT_EQ(html::image_area_box(b.pg.view(), b.e, false), r.back) << r.style;
    EXPECT_EQ(html::image_area_box(b.pg.view(), b.e, true), r.fore) << r.style;
  }
  boxed b("");
  b.e->ldata->outer_padding[0] = 6, b.e->ldata->outer_padding[1] = 2;
  b.e->ldata->content_image = {10, 10, 29, 19};
  EXPECT_EQ(html::video_box(b.pg.view(), b.e), (rect{16, 12, 35, 21}));

  page pg(R"~(<style>html, body { background-color: transparent }</style>
    <div id=a style="background-color: rgba(0,0,0,0)"><div id=b></div></div>
    <div id=c style="background-color: rgba(0,0,0,0.5)"><div id=d></div></div>)~");
  pg.lay_out();
  EXPECT_TRUE(html::background_see_through(pg.view(), pg.find("b")));   // alpha 0 and no colour
  EXPECT_FALSE(html::background_see_through(pg.view(), pg.find("d")));  // a half-transparent parent paints
  EXPECT_EQ(html::pixel_ratio(nullptr), (gool::geom::point_t<float>{1, 1}));
  pg.view()->set_pixels_per_inch({144, 192});
  EXPECT_EQ(html::pixel_ratio(pg.view()), (gool::geom::point_t<float>{1.5f, 2.0f}));
}

TEST(ElementExtents, ContentImageHits) {
  boxed b("font-size: 10px");
  html::view* v = b.pg.view();
  EXPECT_FALSE(html::hit_content_image(v, b.e, {0, 0}));  // an empty rectangle never hits
  b.e->ldata->content_image = {40, 20, 41, 21};           // a 2 x 2 image: the 12px square counts
  EXPECT_TRUE(html::hit_content_image(v, b.e, {35, 16}));
  EXPECT_FALSE(html::hit_content_image(v, b.e, {33, 16}));
}

// A 40 x 10 picture (four times as wide as high) that draws nothing.
class flat_image : public gool::image {
 public:
  tool::handle<gool::bitmap> to_bitmap(const void*, gool::geom::point_t<int>) override { return nullptr; }
  gool::geom::point_t<int> size() const override { return {40, 10}; }
};

// A placed block whose foreground image is the flat picture.
class imaged_block : public recording_block {
 public:
  static const imaged_block& instance() {
    static const imaged_block cls;
    return cls;
  }
  gool::image* foreground_image(html::element*, html::view*) const override {
    static tool::handle<gool::image> img(new flat_image());
    return img.ptr();
  }
};

TEST(ElementExtents, MarkerBoxesInA100By50PaddingBox) {
  using L = html::length_value;
  auto px = [](int n) { return L(n * 1000, L::px); };
  struct row {
    const char* name;
    L width, height, left, top, right, bottom;
    int32_t repeat;
    int ppi;
    rect box;
  } rows[] = {
      {"natural size at the origin, drawn once", {}, {}, {}, {}, {}, {}, html::int_unset, 96, {0, 0, 39, 9}},
      {"cover: the height fills, the width sticks out and is clipped", L::make_keyword(L::kw_cover), {}, {}, {}, {},
       {}, 1, 96, {0, 0, 99, 49}},
      {"contain: the width fills, the height follows (100 / 4)", L::make_keyword(L::kw_contain), {}, {}, {}, {}, {},
       1, 96, {0, 0, 99, 24}},
      {"a width alone: the height keeps the aspect", px(20), {}, {}, {}, {}, {}, 1, 96, {0, 0, 19, 4}},
      {"a height alone: the width keeps the aspect", {}, px(20), {}, {}, {}, {}, 1, 96, {0, 0, 79, 19}},
      {"a percentage of the area, rounded half up (12.5)", L(50000, L::percent), {}, {}, {}, {}, {}, 1, 96,
       {0, 0, 49, 12}},
      {"auto and * leave the natural size", L::make_keyword(L::kw_auto), L(1000, L::flex), {}, {}, {}, {}, 1, 96,
       {0, 0, 39, 9}},
      {"ui-scale at 192 ppi doubles the natural width", L::make_keyword(L::kw_ui_scale), {}, {}, {}, {}, {}, 1, 192,
       {0, 0, 79, 19}},
      {"right and bottom offsets from the far edges", {}, {}, {}, {}, px(10), px(5), 1, 96, {50, 35, 89, 44}},
      {"left wins over right; the part past the area is cut", {}, {}, px(80), {}, px(10), {}, 1, 96,
       {80, 0, 99, 9}},
      {"repeat-x covers the width", {}, {}, {}, px(4), {}, {}, 2, 96, {0, 4, 99, 13}},
      {"repeat covers the area", {}, {}, {}, {}, {}, {}, 0, 96, {0, 0, 99, 49}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    boxed b("");
    b.e->retype(imaged_block::instance());
    b.pg.view()->set_pixels_per_inch({r.ppi, r.ppi});
    html::image_layer layer;
    layer.size[0] = r.width, layer.size[1] = r.height;
    layer.position[0] = r.left, layer.position[1] = r.top, layer.position[2] = r.right, layer.position[3] = r.bottom;
    layer.repeat = r.repeat;
    EXPECT_EQ(html::marker_box(b.pg.view(), b.e, layer), r.box);
  }
  boxed plain("");  // no foreground image: empty
  EXPECT_TRUE(html::marker_box(plain.pg.view(), plain.e, html::image_layer()).empty());
  boxed padded("");  // the area is the padding box
  padded.e->retype(imaged_block::instance());
  padded.e->ldata->outer_border[0] = 3, padded.e->ldata->outer_border[1] = 2;
  EXPECT_EQ(html::marker_box(padded.pg.view(), padded.e, html::image_layer()), (rect{3, 2, 42, 11}));
}

TEST(LayoutQueries, ScrollContainerWalksTheContainers) {
  page pg(R"(<div id=s style="overflow:auto"><div id=m><div id=e></div></div></div>
    <div id=p style="position:relative; overflow:hidden"><div id=w><div id=a style="position:absolute"></div></div></div>)");
  pg.lay_out();
  html::view* v = pg.view();
  html::element *s = pg.find("s"), *e = pg.find("e"), *a = pg.find("a");
  EXPECT_EQ(e->scroll_container(v, false), s);
  EXPECT_EQ(e->scroll_container(v, true), s);
  EXPECT_EQ(s->scroll_container(v, true), s);
  EXPECT_EQ(s->scroll_container(v, false), pg.doc());  // nothing above clips: the root
  EXPECT_EQ(a->scroll_container(v, false), pg.find("p"));  // through its positioning container
}

TEST(LayoutQueries, FullyVisibleWhenTheMarginBoxFitsEveryAncestor) {
  page pg("<html><head><style>html, body { margin: 0; padding: 0 } #o { width: 100px; height: 50px;"
          " overflow: hidden } #small { width: 60px; height: 10px; margin: 5px } #big { width: 96px;"
          " margin: 0 3px }</style></head><body><div id=o><div id=small></div><div id=big></div></div></body></html>");
  pg.lay_out();
  {
    html::current_view_scope scope(pg.view());
    pg.doc()->layout_at_size(pg.view(), {300, 600});
  }
  EXPECT_TRUE(pg.find("small")->fits_in_ancestors(pg.view()));
  EXPECT_FALSE(pg.find("big")->fits_in_ancestors(pg.view()));  // 96 + 6 is wider than 100
}

TEST(AlignAttributes, FloatAndVerticalAlignInTheRuntimeStyle) {
  page pg(R"(<div id=l align=left></div><div id=r align=right></div><div id=c align=center></div>
    <div id=m valign=middle></div><div id=n></div>)");
  pg.lay_out();
  html::view* v = pg.view();
  for (const char* id : {"l", "r", "c", "m", "n"}) {
    html::apply_align_attribute(v, pg.find(id));
    html::apply_valign_attribute(v, pg.find(id));
    pg.find(id)->reset_style();  // the next style asked for is computed with the runtime style
  }
  EXPECT_EQ(pg.find("l")->float_side(v), 1);
  EXPECT_EQ(pg.find("r")->float_side(v), 2);
  EXPECT_FALSE(pg.find("c")->rare().runtime_style_map);  // other values set nothing
  EXPECT_FALSE(pg.find("n")->rare().runtime_style_map);
  EXPECT_EQ(pg.find("m")->style(v, nullptr, 1)->vertical_align, 2);
}

TEST(CustomProperties, RuntimeThenGivenThenOwnThenParent) {
  page pg("<html><head><style>#o { --gap: 7px; --shared: 1px; --tint: #00ff00 } #i { --shared: 5px;"
          " --word: red }</style></head><body><div id=o><div id=i></div></div></body></html>");
  pg.lay_out();
  html::element* inner = pg.find("i");
  auto id = [](const char* n) { return uint32_t(html::attribute_name_to_id(n)); };
  using L = html::length_value;
  L l;
  ASSERT_TRUE(inner->custom_property_length(id("--gap"), nullptr, l));  // the parent's
  EXPECT_EQ(l, L(7000, L::px));
  ASSERT_TRUE(inner->custom_property_length(id("--shared"), nullptr, l));  // own before the parent's
  EXPECT_EQ(l, L(5000, L::px));
  tool::handle<html::style> given(new html::style());
  given->custom_properties.set(id("--shared"), tool::value::make_length(9000, L::px));
  ASSERT_TRUE(inner->custom_property_length(id("--shared"), given.ptr(), l));  // the given style before own
  EXPECT_EQ(l, L(9000, L::px));
  auto* map = new html::style_prop_map();
  inner->rare_for_write().runtime_style_map = map;
  map->set_custom_property("--shared", tool::value::make_length(3000, L::px));
  ASSERT_TRUE(inner->custom_property_length(id("--shared"), given.ptr(), l));  // the runtime style first
  EXPECT_EQ(l, L(3000, L::px));
  ASSERT_TRUE(inner->custom_property_length(id("--shared"), l));  // what var() lengths read
  EXPECT_EQ(l, L(3000, L::px));

  uint64_t colour = 0, red = 0;
  ASSERT_TRUE(inner->custom_property_color(id("--tint"), nullptr, colour));
  ASSERT_TRUE(inner->custom_property_color(id("--word"), nullptr, red));  // colour text converts
  EXPECT_NE(colour, red);
  EXPECT_FALSE(inner->custom_property_color(id("--gap"), nullptr, colour));  // a length is no colour
  EXPECT_FALSE(inner->custom_property_length(id("--absent"), nullptr, l));
}

}  // namespace
