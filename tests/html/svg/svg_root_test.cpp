// The SVG root: the alignment words, the viewBox matrix (meet, slice, none, clamps, inverted
// sources), the viewport read from the attributes with its fallbacks, the intrinsic size at a
// resolution, and fragments of a document.
#include <gtest/gtest.h>

#include "tests/html/svg/svg_fixture.h"

namespace {

using html::svg_root_data;

TEST(SvgRoot, AlignmentWords) {
  struct row {
    const char16_t* text;
    uint32_t align;
  } rows[] = {
      {u"", 36},           {u"xMinYMax slice", 145}, {u"NONE", 64},  {u"xMinYMid", 33},
      {u"xMaxYMin meet", 10}, {u"none slice", 64},   {u"whatever", 36},
  };
  for (const row& r : rows) EXPECT_EQ(svg_root_data::align_from_text(r.text), r.align);
}

TEST(SvgRoot, ViewBoxMatrix) {
  gool::rectf src(0, 0, 49, 24), dst(0, 0, 99, 99);
  struct row {
    uint32_t align;
    float sx, sy, tx, ty;
  } rows[] = {
      {36, 2, 2, 0, 25},            // meet, centred vertically
      {1 + 8 + 128, 4, 4, 0, 0},    // xMinYMin slice: anchored at the top left
      {64, 2, 4, 0, 0},             // none: each axis on its own
      {2 + 16, 2, 2, 0, 50},        // xMaxYMax meet
      {36 + 256, 1, 1, 25, 37.5f},  // never scale up
  };
  for (const row& r : rows) {
    gool::affine m = svg_root_data::viewbox_matrix(r.align, src, dst);
    EXPECT_FLOAT_EQ(m.m11, r.sx) << r.align;
    EXPECT_FLOAT_EQ(m.m22, r.sy) << r.align;
    EXPECT_FLOAT_EQ(m.dx, r.tx) << r.align;
    EXPECT_FLOAT_EQ(m.dy, r.ty) << r.align;
  }
  // A viewBox origin is moved to the box origin before scaling.
  gool::affine shifted = svg_root_data::viewbox_matrix(36, gool::rectf(10, 10, 59, 34), dst);
  EXPECT_FLOAT_EQ(shifted.apply({10, 10}).y, 25);
  // An inverted source is the identity.
  EXPECT_TRUE(svg_root_data::viewbox_matrix(36, gool::rectf(0, 0, -1, 10), dst).is_identity());
}

TEST(SvgRoot, ViewportFromAttributes) {
  svg_test::svg_page page(
      "<svg id=a width=0 height=-5></svg>"
      "<svg id=b width=200 height=100 viewbox='1, 2 ,50,25' preserveaspectratio='xMinYMax slice'></svg>"
      "<svg id=c width=200 height=100 viewbox='0 0 0 0' preserveaspectratio='none'></svg>");
  html::current_view_scope scope(page.view());
  svg_root_data* a = html::svg_root_data_of(page.find("a"));
  ASSERT_NE(a, nullptr);
  a->update_viewport(page.view(), page.find("a"));
  EXPECT_EQ(a->width, 100);
  EXPECT_EQ(a->height, 100);
  EXPECT_EQ(a->vb_w, 100);
  EXPECT_EQ(a->vb_h, 100);
  EXPECT_EQ(a->align, 36u);
  svg_root_data* b = html::svg_root_data_of(page.find("b"));
  b->update_viewport(page.view(), page.find("b"));
  EXPECT_EQ(b->width, 200);
  EXPECT_EQ(b->vb_x, 1);
  EXPECT_EQ(b->vb_y, 2);
  EXPECT_EQ(b->vb_w, 50);
  EXPECT_EQ(b->vb_h, 25);
  EXPECT_EQ(b->align, 145u);
  // A viewBox without a positive size keeps the alignment and maps nothing: the identity.
  svg_root_data* c = html::svg_root_data_of(page.find("c"));
  c->update_viewport(page.view(), page.find("c"));
  EXPECT_EQ(c->align, 36u);
  EXPECT_TRUE(c->matrix_for(200, 100).is_identity());
  // Changing an attribute re-reads the viewport.
  page.find("b")->attributes.set(html::attribute_names::a_width, tool::wstring(u"300"));
  page.find("b")->on_attribute_set(page.view(), html::attribute_names::a_width, u"300");
  b->update_viewport(page.view(), page.find("b"));
  EXPECT_EQ(b->width, 300);
}

TEST(SvgRoot, IntrinsicSizeFollowsTheResolution) {
  svg_test::svg_page page("<svg id=s viewbox='0 0 100 40'></svg>");
  html::current_view_scope scope(page.view());
  page.view()->set_pixels_per_inch({144, 144});
  html::element* s = page.find("s");
  EXPECT_EQ(s->behavior_auto_width(page.view()), 150);
  EXPECT_EQ(s->behavior_auto_height(page.view()), 60);
  EXPECT_EQ(s->layout_kind(), 16);
}

TEST(SvgRoot, PointsThroughTheViewBox) {
  svg_test::svg_page page("<svg id=s width=100 height=100 viewbox='0 0 50 25'></svg>");
  html::current_view_scope scope(page.view());
  html::element* s = page.find("s");
  s->ldata->width = 100;
  s->ldata->height = 100;
  gool::geom::point_t<int> p{10, 10};
  ASSERT_TRUE(s->transform_point(page.view(), p));
  EXPECT_EQ(p.x, 20);
  EXPECT_EQ(p.y, 45);
  ASSERT_TRUE(s->untransform_point(page.view(), p));
  EXPECT_EQ(p.x, 10);
  EXPECT_EQ(p.y, 10);
}

TEST(SvgRoot, Fragments) {
  svg_test::svg_page page(
      "<svg id=d width=200 height=100 viewbox='0 0 100 50'><g id=icon viewbox='0 0 10 5'></g><g id=plain></g></svg>"
      "<svg id=z width=40 height=40 viewbox='0 0 0 0'><g id=zicon viewbox='0 0 8 8'></g></svg>");
  html::current_view_scope scope(page.view());
  svg_root_data f;
  ASSERT_TRUE(f.update_for_fragment(page.view(), page.find("d"), u"icon"));
  EXPECT_EQ(f.width, 20);
  EXPECT_EQ(f.height, 10);
  EXPECT_FALSE(f.update_for_fragment(page.view(), page.find("d"), u"missing"));
  // A document whose viewBox has no size: its user units are its pixels, no division by zero.
  svg_root_data z;
  ASSERT_TRUE(z.update_for_fragment(page.view(), page.find("z"), u"zicon"));
  EXPECT_EQ(z.width, 8);
  EXPECT_EQ(z.height, 8);
}

}  // namespace
