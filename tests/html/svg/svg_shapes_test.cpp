// SVG shapes: the geometry each tag builds from its attributes (lengths against the viewBox,
// rect radii, circles and ellipses as two half arcs, lines, point lists) and use elements, whose
// own attributes win and whose chains end.
#include <gtest/gtest.h>

#include "tests/html/svg/svg_fixture.h"

namespace {

std::string page_of(const std::string& content) {
  return "<svg id=root width=200 height=100 viewbox='0 0 200 100'>" + content + "</svg>";
}

TEST(SvgShapes, RectsAndRadii) {
  svg_test::svg_page page(page_of(
      "<rect id=plain x=1 y=2 width=30 height=40 />"
      "<rect id=ry width=30 height=40 ry=5 />"
      "<rect id=pc width=100 height=80 rx=10% ry=20% />"
      "<rect id=big width=10 height=10 rx=50 />"));
  std::string plain = page.path_ops("plain");
  EXPECT_NE(plain.find("1,2"), std::string::npos) << plain;
  EXPECT_NE(plain.find("31,42"), std::string::npos) << plain;
  // The first corner runs from (0, h - ry) to (rx, h). rx takes ry's length: 5 by 5 corners.
  EXPECT_EQ(page.path_ops("ry").rfind("move 0,5 | line 0,35 | cubic 5,40 ", 0), 0u) << page.path_ops("ry");
  // rx 10% of the viewBox width 200, ry 20% of its height 100.
  EXPECT_EQ(page.path_ops("pc").rfind("move 0,20 | line 0,60 | cubic 20,80 ", 0), 0u) << page.path_ops("pc");
  // Radii beyond half a side are cut to it.
  EXPECT_EQ(page.path_ops("big").rfind("move 0,5 | line 0,5 | cubic 5,10 ", 0), 0u) << page.path_ops("big");
}

TEST(SvgShapes, CirclesEllipsesLinesAndPoints) {
  svg_test::svg_page page(page_of(
      "<circle id=c cx=50 cy=40 r=10 />"
      "<ellipse id=e cx=100 cy=50 rx=20 ry=50% />"
      "<line id=l x1=1 y1=2 x2=10% y2=50% />"
      "<polyline id=open points='0,0 10 0 10,10' />"
      "<polyline id=loop points='0,0 10,0 10,10 0,0' />"
      "<polygon id=gon points='0 0, 5px 0 5 5 x' />"));
  std::string c = page.path_ops("c");
  EXPECT_EQ(c.rfind("begin 40,40 filled", 0), 0u) << c;
  EXPECT_NE(c.find("60,40"), std::string::npos) << c;
  EXPECT_EQ(c.substr(c.size() - 5), "close");
  // Both ellipse radii take percentages from the viewBox width: ry 50% is 100.
  std::string e = page.path_ops("e");
  EXPECT_EQ(e.rfind("begin 80,50 filled", 0), 0u) << e;
  EXPECT_NE(e.find("120,50"), std::string::npos) << e;
  EXPECT_NE(e.find("cubic 110,136.603"), std::string::npos) << e;  // the lower half, 100 deep
  EXPECT_EQ(page.path_ops("l"), "reset | begin 1,2 | line 20,50");
  EXPECT_EQ(page.path_ops("open"), "reset | non-zero | begin 0,0 filled | line 10,0 | line 10,10");
  EXPECT_EQ(page.path_ops("loop"), "reset | non-zero | begin 0,0 filled | line 10,0 | line 10,10 | line 0,0 | close");
  // Reading stops at the first point that is not two lengths; a polygon always closes.
  EXPECT_EQ(page.path_ops("gon"), "reset | non-zero | begin 0,0 filled | line 5,0 | line 5,5 | close");
}

TEST(SvgShapes, PathDataAndItsRule) {
  svg_test::svg_page page(page_of("<path id=p d='M0 0 H2 V5 Z' fill-rule=evenodd />"));
  EXPECT_EQ(page.path_ops("p"), "reset | even-odd | move 0,0 | line 2,0 | line 2,5 | close");
  // An attribute change rebuilds the path at the next use.
  html::element* p = page.find("p");
  p->attributes.set(html::attribute_names::a_d, tool::wstring(u"M1 1 L2 2"));
  p->on_attribute_set(page.view(), html::attribute_names::a_d, u"M1 1 L2 2");
  EXPECT_EQ(page.path_ops("p"), "reset | even-odd | move 1,1 | line 2,2");
}

TEST(SvgShapes, ALayoutResetDropsTheGeometry) {
  svg_test::svg_page page(page_of("<rect id=r width=5 height=5 fill=red />"));
  html::svg_element_layout_data* d = page.data("r");
  ASSERT_TRUE(d && d->path && d->fill);
  d->reset(page.view());
  EXPECT_FALSE(d->path);
  EXPECT_FALSE(d->fill);
  EXPECT_EQ(d->dirty, 1);
  EXPECT_NE(page.path_ops("r"), "-");  // built again on the next use
}

TEST(SvgShapes, UseMergesItsOwnAttributesFirst) {
  svg_test::svg_page page(page_of(
      "<defs><circle id=dot cx=10 cy=10 r=5 /><rect id=box x=1 y=1 width=4 height=4 /></defs>"
      "<use id=u1 xlink:href='#dot' x=50 y=50 />"
      "<use id=u2 xlink:href='#box' x=50 y=60 />"
      "<use id=u3 xlink:href='#u2' width=8 />"));
  // A circle has no x and y: it stays at its own centre.
  EXPECT_EQ(page.path_ops("u1").rfind("begin 5,10 filled", 0), 0u) << page.path_ops("u1");
  // A rect takes the use element's x and y in place of its own.
  EXPECT_NE(page.path_ops("u2").find("50,60"), std::string::npos) << page.path_ops("u2");
  // Through a used use: its attributes come under the ones already merged.
  std::string u3 = page.path_ops("u3");
  EXPECT_NE(u3.find("50,60"), std::string::npos) << u3;
  EXPECT_NE(u3.find("58,64"), std::string::npos) << u3;
}

TEST(SvgShapes, UseChainsThatNeverEndBuildNothing) {
  std::string chain;
  for (int i = 0; i < 17; ++i)
    chain += "<use id=c" + std::to_string(i) + " xlink:href='#c" + std::to_string(i + 1) + "' />";
  chain += "<rect id=c17 width=5 height=5 />";
  std::string short_chain;
  for (int i = 0; i < 3; ++i)
    short_chain += "<use id=s" + std::to_string(i) + " xlink:href='#s" + std::to_string(i + 1) + "' />";
  short_chain += "<rect id=s3 width=5 height=5 />";
  svg_test::svg_page page(page_of(
      "<use id=self xlink:href='#self' />"
      "<use id=a xlink:href='#b' /><use id=b xlink:href='#a' />"
      "<use id=nothing xlink:href='dot' />" + chain + short_chain));
  for (const char* id : {"self", "a", "b", "nothing", "c0"}) EXPECT_EQ(page.path_ops(id), "-") << id;
  EXPECT_NE(page.path_ops("s0"), "-");
  EXPECT_NE(page.path_ops("c1"), "-");  // sixteen steps are allowed
}

}  // namespace
