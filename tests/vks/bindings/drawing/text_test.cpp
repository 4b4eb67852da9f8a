// The Graphics.Text class and drawText: context checks, the attribute properties, measuring
// against the same text in a document element, alignment, wrapping, the released forms, and the
// optional values and anchors of drawText.
#include <string>

#include "tests/vks/bindings/drawing/drawing_fixture.h"

namespace vks::testing {
namespace {

using TextClass = drawing_test;

TEST_F(TextClass, ContextAndAttributes) {
  EXPECT_EQ(out("stdout.println(caught(function() { new Graphics.Text('a', 5); }));"),
            "out: Wrong type - Integer(5), expected instance of Element\n");
  EXPECT_EQ(out("var t = new Graphics.Text('hello', $(#d), 'big'); t.style = 'color: red'; var s1 = t.style;"
                " t.font = '12px sans-serif'; t.chars = 42;"
                "stdout.println(s1, '|', t.style, '|', t.font, '|', t.class, '|', t.chars, typeof t.chars);"),
            "out: color: red | font:12px sans-serif | 12px sans-serif | big | 42 string\n");
}

TEST_F(TextClass, MeasuresLikeTheSameTextInTheDocument) {
  out("$(body).append(\"<div id='probe' style='width: 50px; font: 16px sans-serif'>Hello world</div>\");"
      "var t = new Graphics.Text('Hello world', $(#d)); t.style = 'font: 16px sans-serif';");
  // Without a width the text lies on one line at its max-content width.
  EXPECT_EQ(out("(function() { var (mx, mn, bw) = t.width(); var (ch, bh) = t.height(); var (top, lh, base, n) = t.line(0);"
                " stdout.println(mx == bw, mn < mx, ch == lh, bh == ch, top == 0, base > 0 && base < lh, n, t.lines, t.line(t.lines), t.line(-1)); })();"),
            "out: true true true true true true 11 1 undefined undefined\n");
  // At the document element's width it wraps as the element does: the same lines, the same height.
  EXPECT_EQ(out("(function() { t.width(50); var (pw, ph) = $(#probe).box(#dimension, #content); var (ch, bh) = t.height();"
                " var (top, lh, base, n) = t.line(1); stdout.println(t.lines, ch == ph, top > 0, n, t.line(2)); })();"),
            "out: 2 true true 5 undefined\n");
}

TEST_F(TextClass, AlignmentReadsBack) {
  struct align_case {
    const char* set;
    const char* read;
  };
  const align_case cases[] = {{"1, 1", "1 1"}, {"2, 3", "2 3"}, {"3, 2", "3 2"}, {"7, 9", "1 1"}};
  out("var a = new Graphics.Text('x', $(#d));");
  for (const align_case& c : cases)
    EXPECT_EQ(out(std::string("a.alignment(") + c.set + "); (function() { var (v, h) = a.alignment(); stdout.println(v, h); })();"),
              std::string("out: ") + c.read + "\n")
        << c.set;
}

TEST_F(TextClass, DestroyedTextAnswersUndefined) {
  EXPECT_EQ(out("var t = new Graphics.Text('x', $(#d)); t.destroy(); t.chars = 'y';"
                "stdout.println(t.chars, t.lines, t.width(), t.line(0), t.alignment(), t.destroy(),"
                " px(paint(10, 10, function(g) { g.drawText(t, 0, 0); }), 2, 2));"),
            "out: undefined undefined undefined undefined undefined undefined 0,0,0,0\n");
}

// The bounds of the drawn pixels of a painter: left, top, right, bottom.
constexpr const char* ink_helper =
    "function ink(img) { var b = img.toBytes(#raw), w = img.width, l = w, t = img.height, r = -1, btm = -1;"
    " for (var y = 0; y < img.height; ++y) for (var x = 0; x < w; ++x) if (b[(y * w + x) * 4 + 3] > 0) {"
    " if (x < l) l = x; if (x > r) r = x; if (y < t) t = y; if (y > btm) btm = y; } return [l, t, r, btm]; }"
    "function red(img) { var b = img.toBytes(#raw), n = 0; for (var i = 0; i < b.length; i += 4) if (b[i+3] > 0 && b[i+2] > 200 && b[i] < 60) ++n; return n > 0; }"
    "var label = new Graphics.Text('Wide label', $(#d)); label.style = 'font: 14px sans-serif; color: black';";

TEST_F(TextClass, DrawTextAnchorsAndColours) {
  out(ink_helper);
  // Anchor 5 centres the text's box on the point: the ink's centre lies near it.
  EXPECT_EQ(out("var c = ink(paint(200, 100, function(g) { g.drawText(label, 100, 50, 5); }));"
                "var tl = ink(paint(200, 100, function(g) { g.drawText(label, 100, 50); }));"
                "var br = ink(paint(200, 100, function(g) { g.drawText(label, 100, 50, 3); }));"
                "var mid = (c[0] + c[2]) / 2;"
                "stdout.println(mid > 95 && mid < 105, tl[0] >= 100 && tl[1] >= 50, br[2] <= 100 && br[3] <= 50);"),
            "out: true true true\n");
  EXPECT_EQ(out("stdout.println(red(paint(200, 100, function(g) { g.drawText(label, 100, 50, 5, color(255, 0, 0)); })),"
                " red(paint(200, 100, function(g) { g.drawText(label, 100, 50, color(255, 0, 0), 5); })),"
                " red(paint(200, 100, function(g) { g.drawText(label, 0, 0, color(255, 0, 0)); })));"),
            "out: false true true\n");
  // The colour first and the anchor second both apply: the same ink box as the anchor alone.
  EXPECT_EQ(out("var a = ink(paint(200, 100, function(g) { g.drawText(label, 100, 50, color(255, 0, 0), 5); }));"
                "stdout.println(a.join(',') == ink(paint(200, 100, function(g) { g.drawText(label, 100, 50, 5); })).join(','));"),
            "out: true\n");
  EXPECT_EQ(out("stdout.println(caught(function() { paint(4, 4, function(g) { g.drawText(label, 0.0 / 0.0, 0); }); }),"
                " caught(function() { paint(4, 4, function(g) { g.drawText(label, 1e300, 0); }); }));"),
            "out: Wrong type - Symbol(#NaN), expected instance of x shall be a number no error\n");
}

}  // namespace
}  // namespace vks::testing
