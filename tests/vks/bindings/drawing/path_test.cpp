// The Graphics.Path class: path data against bounds worked out by hand, the commands and their
// relative flags, combining with hit tests per operator, the released forms, and drawPath.
#include <string>

#include "tests/vks/bindings/drawing/drawing_fixture.h"

namespace vks::testing {
namespace {

using PathClass = drawing_test;

constexpr const char* path_helpers =
    "function box(p) { var (l, t, r, b) = p.bounds(); return [l, t, r, b].map(function(v) { return Math.round(v).toInteger(); }).join(','); }"
    "function here(p) { var (x, y) = p.last; return x === undefined ? 'undefined' : Math.round(x).toInteger() + ',' + Math.round(y).toInteger(); }";

TEST_F(PathClass, LivesInsideGraphics) {
  EXPECT_EQ(out("stdout.println(typeof Graphics.Path == typeof Graphics, caught(function() { return new Path(); }) != 'no error');"),
            "out: true true\n");
}

TEST_F(PathClass, PathDataBounds) {
  out(path_helpers);
  struct data_case {
    const char* data;
    const char* bounds;
  };
  const data_case cases[] = {
      {"M0 0 L10 0 L10 10 Z", "0,0,10,10"},
      {"m5 5 l10 0 0 10 z", "5,5,15,15"},              // relative, an implicit repeat of l
      {"M0 0 H20 V5 h-5 v5", "0,0,20,10"},
      {"M0 0 10 0 10 10", "0,0,10,10"},                // repeats after M are lines
      {"M0 0 L10 0 L10 10 Z M20 20 l5 5", "0,0,25,25"},
      {"M0 0 A10 10 0 0 1 20 0", "0,-10,20,0"},         // the upper half circle
      {"M0 0 Q10 20 20 0", "0,0,20,10"},
      {"M0 0 Q10 10 20 0 T40 0", "0,-5,40,5"},
      {"M0 0 C0 8 20 8 20 0", "0,0,20,6"},
      {"M0 0 C0 8 10 8 10 0 S20 -8 20 0", "0,-6,20,6"},
  };
  for (const data_case& c : cases)
    EXPECT_EQ(out(std::string("stdout.println(box(new Graphics.Path(\"") + c.data + "\")));"),
              std::string("out: ") + c.bounds + "\n")
        << c.data;
  EXPECT_EQ(out("stdout.println(caught(function() { new Graphics.Path('X 10 10'); }),"
                " here(new Graphics.Path('')) );"),
            "out: wrong path initialization format undefined\n");
}

TEST_F(PathClass, CommandsAndCurrentPoint) {
  out(path_helpers);
  EXPECT_EQ(out("var p = new Graphics.Path(); stdout.println(p.last === undefined, here(p.moveTo(5, 6)));"),
            "out: true 5,6\n");
  // The canvas arc at a right angle: a line to the tangent point, then the arc to (10, 5).
  EXPECT_EQ(out("var a = new Graphics.Path(); a.moveTo(0, 0); a.arcTo(10, 0, 10, 10, 5); stdout.println(here(a), box(a));"),
            "out: 10,5 0,0,10,5\n");
  // Relative flags offset every point of a curve by the current point.
  EXPECT_EQ(out("var q = new Graphics.Path(); q.moveTo(10, 10); q.quadraticCurveTo(5, 10, 10, 0, true);"
                "var c = new Graphics.Path(); c.moveTo(10, 10); c.bezierCurveTo(0, 10, 10, 10, 10, 0, true);"
                "var l = new Graphics.Path(); l.moveTo(1, 1); l.lineTo(2, 3, true); l.hlineTo(4, true); l.vlineTo(1, true);"
                "stdout.println(here(q), box(q), here(c), here(l));"),
            "out: 20,10 10,10,20,15 20,10 7,5\n");
  EXPECT_EQ(out("var e = new Graphics.Path(); e.moveTo(30, 10); e.arc(10, 10, 20, 0.0, Math.PI);"
                "var f = new Graphics.Path(); f.moveTo(30, 10); f.arc(10, 10, 20, 5, 0.0, Math.PI);"
                "stdout.println(box(e), box(f));"),
            "out: -10,10,30,30 -10,10,30,15\n");
}

TEST_F(PathClass, CombineOperators) {
  out(path_helpers);
  out("var a = new Graphics.Path('M0 0 H10 V10 H0 Z'), b = new Graphics.Path('M5 5 H15 V15 H5 Z');"
      "function hits(p) { return [[2, 2], [12, 12], [7, 7], [20, 20]].map(function(pt) { return p.isPointInside(pt[0], pt[1]) ? 1 : 0; }).join(''); }");
  EXPECT_EQ(out("var u = a.combine(#union, b); stdout.println(u instanceof Graphics.Path, box(u), box(a), box(b));"),
            "out: true 0,0,15,15 0,0,10,10 5,5,15,15\n");
  struct op_case {
    const char* op;
    const char* hits;
  };
  const op_case cases[] = {{"union", "1110"}, {"intersect", "0010"}, {"xor", "1100"}, {"exclude", "1000"}};
  for (const op_case& c : cases)
    EXPECT_EQ(out(std::string("stdout.println(hits(a.combine(#") + c.op + ", b)));"), std::string("out: ") + c.hits + "\n")
        << c.op;
  EXPECT_EQ(out("stdout.println(caught(function() { a.combine(#plus, b); }));"), "out: Bad value - plus\n");
}

TEST_F(PathClass, DestroyedPathAnswersReleasedForms) {
  EXPECT_EQ(out("var p = new Graphics.Path('M0 0 L5 5'), o = new Graphics.Path('M0 0 L5 0 L5 5 Z'); p.destroy();"
                "stdout.println(p.moveTo(1, 1) === p, p.close() === p, p.bounds(), p.isPointInside(1, 1), p.last,"
                " p.combine(#union, o), o.combine(#union, p), p.destroy(), o.fillEvenOdd(true));"),
            "out: true true undefined undefined undefined null null undefined undefined\n");
}

TEST_F(PathClass, DrawPathFillsAndStrokes) {
  // A square with a square hole: non-zero fills the hole (both wound the same way), even-odd not.
  out("function ring(eo) { return paint(20, 20, function(g) { var p = new Graphics.Path('M2 2 H18 V18 H2 Z M6 6 H14 V14 H6 Z');"
      " p.fillEvenOdd(eo); g.fillColor(0xFF); g.drawPath(p); }); }");
  EXPECT_EQ(out("stdout.println(px(ring(false), 10, 10), px(ring(true), 10, 10), px(ring(true), 4, 4), px(ring(true), 0, 0));"),
            "out: 0,0,255,255 0,0,0,0 0,0,255,255 0,0,0,0\n");
  EXPECT_EQ(out("var s = paint(20, 20, function(g) { g.noFill(); g.lineColor(0xFF00); g.lineWidth(2); g.drawPath(new Graphics.Path('M2 10 H18')); });"
                "var d = new Graphics.Path('M0 0 H5 V5 Z'); d.destroy();"
                "stdout.println(px(s, 10, 10), px(s, 10, 5), caught(function() { paint(4, 4, function(g) { g.drawPath(1); }); }) != 'no error',"
                " px(paint(4, 4, function(g) { g.fillColor(0xFF); g.drawPath(d); }), 1, 1));"),
            "out: 0,255,0,255 0,0,0,0 true 0,0,0,0\n");
}

}  // namespace
}  // namespace vks::testing
