// The Graphics class: shapes compared pixel for pixel with their equivalents, coordinate lists,
// joins, caps and dashes with their errors, gradient stops and the two-colour ramp, transforms,
// connectors, a released object answering without drawing, and the element paint handlers.
#include <cstdlib>

#include "gool/bitmap.h"
#include "html/dom/document.h"
#include "tests/vks/bindings/drawing/drawing_fixture.h"
#include "vks/bindings/gradient_ramp.h"
#include "vks/bindings/graphics_natives.h"

namespace vks::testing {
namespace {

using GraphicsClass = drawing_test;

// The raw bytes of two painters over 40 x 40 compared: "same" or "different".
constexpr const char* compare_helper =
    "function same(f1, f2) { var a = paint(40, 40, function(g) { g.lineColor(0); f1(g); }).toBytes(#raw),"
    " b = paint(40, 40, function(g) { g.lineColor(0); f2(g); }).toBytes(#raw); return a.compare(b) == 0 ? 'same' : 'different'; }";

TEST_F(GraphicsClass, ShapesDrawTheirEquivalents) {
  out(compare_helper);
  EXPECT_EQ(out("stdout.println(same(function(g) { g.fillColor(0xFF); g.rectangle(2, 2, 30, 30, 6, 9, 12); },"
                " function(g) { g.fillColor(0xFF); g.rectangle(2, 2, 30, 30, 6, 9); }),"
                " same(function(g) { g.fillColor(0xFF); g.rectangle(2, 2, 30, 30, 6, 9); },"
                " function(g) { g.fillColor(0xFF); g.rectangle(2, 2, 30, 30, 6, 9, 6, 9); }),"
                " same(function(g) { g.fillColor(0xFF); g.rectangle(2, 2, 30, 30, 6, 9); },"
                " function(g) { g.fillColor(0xFF); g.rectangle(2, 2, 30, 30, 6); }));"),
            "out: same same different\n");
  EXPECT_EQ(out("stdout.println(same(function(g) { g.fillColor(0xFF); g.polygon(2, 3, [30, 4, [10, 35]]); },"
                " function(g) { g.fillColor(0xFF); g.polygon(2, 3, 30, 4, 10, 35); }),"
                " same(function(g) { g.fillColor(0xFF); g.polygon(2, 3, [30, #x, 4, 5px, [10, 35]]); },"
                " function(g) { g.fillColor(0xFF); g.polygon(2, 3, 30, 4, 10, 35); }));"),
            "out: same same\n");
  // The last point within 0.001 of the first closes the polyline like a polygon without fill.
  EXPECT_EQ(out("stdout.println(same(function(g) { g.lineWidth(3); g.polyline(5, 5, 25, 5, 25, 25, 5, 5.0005); },"
                " function(g) { g.lineWidth(3); g.noFill(); g.polygon(5, 5, 25, 5, 25, 25); }),"
                " same(function(g) { g.lineWidth(3); g.polyline(5, 5, 25, 5, 25, 25, 5, 5.5); },"
                " function(g) { g.lineWidth(3); g.noFill(); g.polygon(5, 5, 25, 5, 25, 25); }));"),
            "out: same different\n");
  EXPECT_EQ(out("stdout.println(caught(function() { paint(4, 4, function(g) { g.polygon(1, 2, 3, 4, 5); }); }));"),
            "out: Odd number of coordinates.\n");
}

TEST_F(GraphicsClass, TriangleIsStrokedOnlyWhilePolygonFills) {
  EXPECT_EQ(out("var t = paint(40, 40, function(g) { g.lineColor(0); g.fillColor(0xFF); g.triangle(2, 2, 38, 2, 20, 38); }),"
                " p = paint(40, 40, function(g) { g.lineColor(0); g.fillColor(0xFF); g.polygon(2, 2, 38, 2, 20, 38); });"
                "stdout.println(px(t, 20, 12), px(p, 20, 12), px(t, 20, 1) == px(p, 20, 1));"),
            "out: 0,0,0,0 0,0,255,255 true\n");
}

TEST_F(GraphicsClass, FillsAndStars) {
  EXPECT_EQ(out("var f = paint(10, 10, function(g) { g.fillColor(0x00FF0000); g.rectangle(0, 0, 10, 10); g.fillColor();"
                " g.rectangle(0, 0, 5, 5); g.noFill(); g.ellipse(5, 5, 2); });"
                "stdout.println(px(f, 1, 1), px(f, 5, 5));"),
            "out: 255,0,0,255 255,0,0,255\n");
  // Five rays from the top: the vertex at -π/2 lies at r2, the one between two rays at r1.
  EXPECT_EQ(out("var s = paint(60, 60, function(g) { g.fillColor(0xFF); g.star(30, 30, 10, 28, -Math.PI / 2, 5); });"
                "var z = paint(60, 60, function(g) { g.fillColor(0xFF); g.star(30, 30, 10, 28, 0.0, 0); });"
                "stdout.println(px(s, 30, 8), px(s, 30, 38), px(s, 30, 43), z.toBytes(#raw).compare(paint(60, 60, function(g) {}).toBytes(#raw)));"),
            "out: 0,0,255,255 0,0,255,255 0,0,0,0 0\n");
}

TEST_F(GraphicsClass, JoinsCapsAndDashes) {
  EXPECT_EQ(out("paint(4, 4, function(g) { var a = [];"
                " g.strokeJoin(#bevel); a.push(g.strokeJoin(), g.lineJoin); g.strokeJoin(#mitter); a.push(g.lineJoin);"
                " g.lineJoin = 2; a.push(g.strokeJoin()); g.strokeCap(#square); a.push(g.strokeCap(), g.lineCap);"
                " g.lineCap = #round; a.push(g.lineCap); stdout.println(a.join(' ')); });"),
            "out: 1 1 0 2 1 1 2\n");
  EXPECT_EQ(out("paint(4, 4, function(g) {"
                " stdout.println(caught(function() { g.strokeJoin(3); }), caught(function() { g.strokeJoin(#miter); }));"
                " stdout.println(caught(function() { g.strokeJoin('round'); }), caught(function() { g.lineJoin = 'round'; }));"
                " stdout.println(caught(function() { g.lineCap = 1.5; }), caught(function() { g.strokeCap(#flat); })); });"),
            "out: Bad value - Integer(3) Bad value - miter\n"
            "out: Wrong type - String(\"round\"), expected instance of integer or symbol Wrong type - String(\"round\"), "
            "expected instance of integer\n"
            "out: Wrong type - Float(1.500000), expected instance of integer or symbol Bad value - flat\n");
  EXPECT_EQ(out("paint(4, 4, function(g) { var a = [g.strokeDash()]; g.strokeDash(#dotted); a.push(g.strokeDash());"
                " g.strokeDash([4, 2]); a.push(g.strokeDash()); g.strokeDash(#solid); g.strokeDash(#undefined);"
                " a.push(g.strokeDash()); g.strokeDash([4, '2', true], 1); stdout.println(a.join(' '),"
                " caught(function() { g.strokeDash([4, {}]); }), caught(function() { g.strokeDash(#wavy); }),"
                " caught(function() { g.strokeDash(3); })); });"),
            "out: solid dotted undefined undefined Wrong type - Object({}), expected instance of number Bad value - wavy "
            "Wrong type - Integer(3), expected instance of symbol\n");
}

TEST_F(GraphicsClass, GradientStops) {
  EXPECT_EQ(out("stdout.println(caught(function() { paint(8, 8, function(g) {"
                " g.fillLinearGradient(0, 0, 8, 0, [0xFF, 0xFF00], [0, 1]); }); }),"
                " caught(function() { paint(8, 8, function(g) { g.fillLinearGradient(0, 0, 8, 0, [0xFF, 0xFF00], [0.0, 1.0]); }); }),"
                " caught(function() { paint(8, 8, function(g) { g.fillLinearGradient(0, 0, 8, 0, [0xFF, 0xFF00], [0.0]); }); }),"
                " caught(function() { paint(8, 8, function(g) { g.fillRadialGradient(4, 4, 4, 'red'); }); }),"
                " caught(function() { paint(8, 8, function(g) { g.fillLinearGradient(0, 0, 8, 0, [0xFF, 'x']); }); }));"),
            "out: Wrong type - Integer(0), expected instance of float 0.0 .. 1.0  no error invalid arguments. "
            "invalid arguments. Wrong type - String(\"x\"), expected instance of color\n");
  // A sharp two-colour gradient (spread 0) changes in the middle; three colours spread evenly.
  EXPECT_EQ(out("var s = paint(256, 1, function(g) { g.fillLinearGradient(0, 0, 256, 0, 0x000000FF, 0x00FF0000, 0.0);"
                " g.rectangle(0, 0, 256, 1); });"
                "var t = paint(31, 1, function(g) { g.fillLinearGradient(0, 0, 31, 0, [0xFF, 0xFF00, 0xFF0000]); g.rectangle(0, 0, 31, 1); });"
                "stdout.println(px(s, 100, 0), px(s, 160, 0), px(t, 15, 0));"),
            "out: 0,0,255,255 255,0,0,255 0,255,0,255\n");
}

TEST(GradientRamp, TwoColoursAtTheirStopsForThreeSpreads) {
  const struct {
    float spread;
    uint32_t at[6];
  } cases[] = {
      {1.0f, {0, 62, 126, 128, 192, 255}},
      {0.5f, {0, 0, 126, 128, 255, 255}},
      {0.0f, {0, 0, 0, 0, 255, 255}},
  };
  const int stops[6] = {0, 63, 127, 128, 192, 255};
  for (const auto& c : cases) {
    std::vector<ramp_stop> ramp = two_color_ramp(0xFF000000, 0xFFFFFFFF, c.spread);
    ASSERT_EQ(ramp.size(), 256u);
    for (int i = 0; i < 6; ++i) {
      EXPECT_EQ(ramp[size_t(stops[i])].color & 0xFF, c.at[i]) << "spread " << c.spread << " stop " << stops[i];
      EXPECT_FLOAT_EQ(ramp[size_t(stops[i])].position, float(stops[i]) / 255);
    }
  }
}

TEST_F(GraphicsClass, TransformsAndConversions) {
  EXPECT_EQ(out("paint(4, 4, function(g) { g.scale(2, 3); var (x, y) = g.worldToScreen(3, 4);"
                " var (u, v) = g.screenToWorld(6, 9); g.translate(10, 0); var (tx, ty) = g.worldToScreen(0, 0);"
                " stdout.println(x, y, u, v, tx, ty); });"),
            "out: 6.000000 12.000000 3.000000 3.000000 20.000000 0.000000\n");
  EXPECT_EQ(out("paint(4, 4, function(g) { g.scale(0, 0); var (x, y) = g.screenToWorld(1, 1); stdout.println(x, y); });"),
            "out: 1.000000 1.000000\n");
  // A rotation by π about the centre of a 20 x 20 image maps its top-left quarter onto the bottom right.
  EXPECT_EQ(out("var r = paint(20, 20, function(g) { g.rotate(Math.PI, 10, 10); g.fillColor(0xFF); g.rectangle(0, 0, 10, 10); });"
                "stdout.println(px(r, 15, 15), px(r, 5, 5));"),
            "out: 0,0,255,255 0,0,0,0\n");
}

TEST_F(GraphicsClass, Connectors) {
  EXPECT_EQ(out("stdout.println(caught(function() { paint(8, 8, function(g) { g.connector(1, 2, 3, 4, 5, 6); }); }),"
                " caught(function() { paint(8, 8, function(g) { g.connector(1, 2, 3, 4, {toCap: 'circle', toSize: [3, 4]}); }); }));"),
            "out: invalid arguments. no error\n");
  // The box form runs between the facing edges: nothing inside either box is drawn.
  EXPECT_EQ(out("var c = paint(60, 20, function(g) { g.lineWidth(2); g.lineColor(0xFF); g.noFill();"
                " g.connector(0, 0, 20, 20, 40, 0, 20, 20, {toCap: 'none'}); });"
                "stdout.println(px(c, 10, 10), px(c, 30, 10), px(c, 50, 10));"),
            "out: 0,0,0,0 0,0,255,255 0,0,0,0\n");
}

TEST(SegmentIntersection, CrossingTouchingParallelAndCollinear) {
  using p = gool::geom::point_t<double>;
  p hit;
  ASSERT_TRUE(segment_intersection({0, 0}, {10, 10}, {0, 10}, {10, 0}, hit));
  EXPECT_EQ(hit.x, 5.5);  // moved 0.5 away from zero
  EXPECT_EQ(hit.y, 5.5);
  ASSERT_TRUE(segment_intersection({-10, -4}, {0, -4}, {-6, -10}, {-6, 0}, hit));
  EXPECT_EQ(hit.x, -6.5);
  EXPECT_EQ(hit.y, -4.5);
  EXPECT_FALSE(segment_intersection({0, 0}, {4, 4}, {5, 5}, {9, 9}, hit)) << "collinear";
  EXPECT_FALSE(segment_intersection({0, 0}, {10, 0}, {0, 1}, {10, 1}, hit)) << "parallel";
  EXPECT_FALSE(segment_intersection({0, 0}, {4, 4}, {10, 0}, {6, 3}, hit)) << "apart";
}

// Each method of a Graphics object kept after its painter returned, with what it answers.
TEST_F(GraphicsClass, ReleasedObjectDrawsNothingAndAnswersPerMethod) {
  EXPECT_EQ(out("var kept; var before = paint(20, 20, function(g) { kept = g; g.pushed = 1; }).toBytes(#raw);"
                "var k = kept, a = [k.line(0, 0, 9, 9) === k, k.rectangle(0, 0, 5, 5), k.ellipse(5, 5, 3) === k,"
                " k.clearAll(), k.copyImage(), k.fonts(), k.commit(), k.lineWidth(3) === k, k.lineColor(0xFF),"
                " k.noStroke(), k.strokeJoin(), k.strokeCap(1), k.strokeDash(), k.fillColor(0xFF), k.noFill(),"
                " k.fillEvenOdd(true) === k, k.fillLinearGradient(0, 0, 1, 1, 0xFF, 0xFF00) === k, k.rotate(1.0) === k,"
                " k.worldToScreen(1.0), k.screenToWorld(1, 2), k.save() === k, k.antialiasing(false) === k,"
                " k.lineJoin, k.lineCap, k.polygon(1, 2, 3, 4, 5, 6) === k, k.connector(0, 0, 5, 5) === k];"
                "stdout.println(a.join(' '));"),
            "out: true undefined true undefined null null true true undefined undefined undefined undefined undefined "
            "undefined undefined true true true undefined undefined true true undefined undefined true true\n");
  EXPECT_EQ(out("stdout.println(caught(function() { Graphics.prototype.line.call({}, 0, 0, 1, 1); }) != 'no error',"
                " typeof Graphics.RGBA, Graphics.JOIN_ROUND, Graphics.CAP_SQUARE);"),
            "out: true function 2 1\n");
}

// Paint handlers over the view's own painting: a background handler answering true replaces the
// element's background, a content handler answering false draws under the content.
TEST_F(GraphicsClass, PaintHandlersDrawInElementCoordinates) {
  out("$(#d).paintBackground = function(g) { g.noStroke(); g.fillColor(0x00FF00); g.rectangle(0, 0, 10, 10); return true; };"
      "$(#d).paintForeground = function(g) { g.noStroke(); g.fillColor(0x0000FF); g.rectangle(40, 20, 10, 10); return false; };");
  ASSERT_TRUE(view->paint());
  gool::bitmap* bits = view->picture();
  ASSERT_NE(bits, nullptr);
  html::element* d = view->current_document()->element_by_id(u"d");
  const gool::rect box = d->border_box(view, 0);
  ASSERT_EQ(box.width(), 50);
  // The element's origin in the view: the body's margin.
  auto pixel = [&](int x, int y) { return bits->pixels()[size_t(y) * size_t(bits->width) + size_t(x)]; };
  const int x0 = 8, y0 = 8;
  EXPECT_EQ(pixel(x0 + 2, y0 + 2), 0xFF00FF00u) << "the handler's square";
  EXPECT_EQ(pixel(x0 + 30, y0 + 5), 0xFFFFFFFFu) << "the red background is not drawn";
  EXPECT_EQ(pixel(x0 + 45, y0 + 25), 0xFFFF0000u) << "the foreground handler draws, the engine's layer follows";
}

// A handler that snapshots its own element is not entered again for that snapshot.
TEST_F(GraphicsClass, PaintHandlerSnapshottingItsElementRunsOnce) {
  out("var calls = 0; $(#d).paintContent = function(g) { ++calls; var s = new Image($(#d)); return false; };");
  ASSERT_TRUE(view->paint());
  EXPECT_EQ(out("stdout.println(calls);"), "out: 1\n");
}

}  // namespace
}  // namespace vks::testing
