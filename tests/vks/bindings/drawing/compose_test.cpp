// The composing Graphics methods: the layer forms and their errors, layers popped at release and
// pops that never reach the engine's own layers, and the image forms with opacity, clipping and
// destination edges.
#include <string>

#include "tests/vks/bindings/drawing/drawing_fixture.h"

namespace vks::testing {
namespace {

using ComposeMethods = drawing_test;

constexpr const char* red_square = "var sq = paint(10, 10, function(g) { g.fillColor(0xFF); g.rectangle(0, 0, 10, 10); });";

TEST_F(ComposeMethods, LayerForms) {
  // A rectangle layer left open is composed when the painter returns.
  EXPECT_EQ(out("stdout.println(px(paint(10, 10, function(g) { g.pushLayer(0, 0, 10, 10, 0.5); g.fillColor(0xFF); g.rectangle(0, 0, 10, 10); }), 5, 5));"),
            "out: 0,0,127,127\n");
  EXPECT_EQ(out("var tri = new Graphics.Path('M0 0 H10 V10 Z');"
                "function clipped(o) { return paint(10, 10, function(g) { g.pushLayer(tri, o); g.fillColor(0xFF); g.rectangle(0, 0, 10, 10); g.popLayer(); }); }"
                "var c = clipped(1.0); stdout.println(px(c, 8, 2), px(c, 2, 8), caught(function() { clipped(1); }));"),
            "out: 0,0,255,255 0,0,0,0 Wrong type - Integer(1), expected instance of opacity shall be a float\n");
  // The left half of the mask is opaque: true keeps it, false keeps the other half.
  EXPECT_EQ(out("var half = paint(10, 10, function(g) { g.fillColor(0xFF00); g.rectangle(0, 0, 5, 10); });"
                "function masked(on) { return paint(10, 10, function(g) { g.pushLayer(half, on); g.fillColor(0xFF); g.rectangle(0, 0, 10, 10); g.popLayer(); }); }"
                "stdout.println(px(masked(true), 2, 5), px(masked(true), 8, 5), px(masked(false), 2, 5), px(masked(false), 8, 5));"),
            "out: 0,0,255,255 0,0,0,0 0,0,0,0 0,0,255,255\n");
  EXPECT_EQ(out("function err(f) { return caught(function() { paint(4, 4, f); }); }"
                "stdout.println(err(function(g) { g.pushLayer('x'); }), '|', err(function(g) { g.pushLayer(#border-box, 0.5); }), '|',"
                " err(function(g) { g.pushLayer(0.0 / 0.0, 0, 4, 4); }), '|', err(function(g) { g.pushLayer(0, 0, #w, 4); }), '|',"
                " err(function(g) { g.pushLayer(-1e300, 0, 1e300, 4); g.fillColor(0xFF); g.rectangle(0, 0, 4, 4); }));"),
            "out: unrecognized parameters | Wrong type - border-box, expected instance of layer shape is applicable only to"
            " element's graphics | Wrong type - Symbol(#NaN), expected instance of x shall be a number | Wrong type - w,"
            " expected instance of width shall be a number | no error\n");
}

TEST_F(ComposeMethods, LayerFilters) {
  // A Tuple is one filter function, an Array a list of them, in either place after the rectangle.
  EXPECT_EQ(out("function layered(a, b) { return paint(10, 10, function(g) { g.pushLayer(0, 0, 10, 10, a, b); g.fillColor(0xFF); g.rectangle(2, 2, 6, 6); g.popLayer(); }); }"
                "var half = layered([opacity: 0.5], 1.0), both = layered(1.0, [[grayscale: 1], [opacity: 0.5]]), blurred = layered([blur: 2px], 1.0);"
                "stdout.println(px(half, 5, 5), '|', px(both, 5, 5), '|', px(blurred, 1, 5) != '0,0,0,0', px(layered(1.0, 1.0), 1, 5));"),
            "out: 0,0,128,128 | 38,38,38,128 | true 0,0,0,0\n");
}

TEST_F(ComposeMethods, ElementBoxLayers) {
  // Over the red element: without a filter the opacity is not applied; with one it is.
  EXPECT_EQ(out("function shot(f) { $(#d).paintContent = f; var i = new Image($(#d)); $(#d).paintContent = undefined; return i; }"
                "var alone = shot(function(g) { g.pushLayer(#border-box, 0.5); g.fillColor(0xFF0000); g.rectangle(0, 0, 50, 30); });"
                "var filtered = shot(function(g) { g.pushLayer(#border-box, [opacity: 1], 0.5); g.fillColor(0xFF0000); g.rectangle(0, 0, 50, 30); });"
                "var inner = shot(function(g) { g.pushLayer(#inner-box, 0.5, [opacity: 1]); g.fillColor(0xFF0000); g.rectangle(0, 0, 50, 30); });"
                "stdout.println(px(alone, 30, 5), '|', px(filtered, 30, 5), '|', px(inner, 30, 5));"),
            "out: 255,0,0,255 | 127,0,128,255 | 127,0,128,255\n");
  // Errors inside a paint handler are the handler's own: it catches them.
  EXPECT_EQ(out("var msg; shot(function(g) { try { g.pushLayer(#box); } catch (e) { msg = e.message; } }); stdout.println(msg);"
                "stdout.println(caught(function() { paint(4, 4, function(g) { g.pushLayer(#inner-box); }); }));"),
            "out: Wrong type - box, expected instance of unknown box specifier\n"
            "out: Wrong type - inner-box, expected instance of layer shape is applicable only to element's graphics\n");
}

TEST_F(ComposeMethods, MaskLayersFollowTheTransform) {
  // The mask lets through its columns 2 .. 7 (its edges are clear); moved 5 pixels, 7 .. 12, where
  // the content, moved with it, lies too.
  EXPECT_EQ(out("var bar = paint(20, 20, function(h) { h.fillColor(0xFF00); h.rectangle(2, 0, 6, 20); });"
                "var m = paint(20, 20, function(g) { g.translate(5, 0); g.pushLayer(bar, true);"
                " g.fillColor(0xFF); g.rectangle(2, 0, 6, 20); g.popLayer(); });"
                "stdout.println(px(m, 5, 3), px(m, 8, 3), px(m, 11, 3), px(m, 14, 3));"),
            "out: 0,0,0,0 0,0,255,255 0,0,255,255 0,0,0,0\n");
}

TEST_F(ComposeMethods, PopsNeverReachTheEnginesLayers) {
  // A half-opaque element inside the snapshot of its parent paints through the engine's own layer.
  out("$(#d).style#opacity = '0.5'; $(#d).style#overflow = 'hidden';");
  EXPECT_EQ(out("$(#d).paintContent = function(g) { }; var plain = new Image($(body)).toBytes(#raw);"
                "$(#d).paintContent = function(g) { g.popLayer(); g.popLayer(); g.popLayer(); }; var popped = new Image($(body)).toBytes(#raw);"
                "$(#d).paintContent = function(g) { g.pushLayer(0, 0, 50, 30, 0.5); g.popLayer(); g.popLayer(); }; var pushed = new Image($(body)).toBytes(#raw);"
                "stdout.println(plain.compare(popped) == 0, plain.compare(pushed) == 0);"),
            "out: true true\n");
  // The half-opaque layer belongs to the parent: a child's extra pops would compose it early, and
  // the sibling painted after the child would show at full strength.
  out("$(body).html = \"<div id=p style='opacity:0.5'><div id=a style='height:10px'></div>"
      "<div id=b style='height:10px;background:rgb(0,0,255)'></div></div>\"; view.update();");
  EXPECT_EQ(out("function shot(f) { $(#a).paintContent = f; var i = new Image($(body)); $(#a).paintContent = undefined; return i; }"
                "var idle = shot(function(g) { }), extra = shot(function(g) { g.popLayer(); g.popLayer(); g.popLayer(); });"
                "stdout.println(px(extra, 5, 15), idle.toBytes(#raw).compare(extra.toBytes(#raw)) == 0);"),
            "out: 127,0,0,127 true\n");
}

TEST_F(ComposeMethods, ImageForms) {
  out(red_square);
  EXPECT_EQ(out("function blended(o) { return px(paint(10, 10, function(g) { g.blendImage(sq, 0, 0, o); }), 5, 5); }"
                "stdout.println(blended(0), blended(300), blended(0.5), blended(-3), px(paint(10, 10, function(g) { g.blendImage(sq, 0, 0); }), 5, 5));"),
            "out: 0,0,0,0 0,0,255,255 0,0,127,127 0,0,0,0 0,0,255,255\n");
  // Destination edges: the rectangle (x, y, w, h) covers x .. x + w - 1.
  struct form_case {
    const char* call;
    const char* pixels;  // (2,3) (6,6) (7,6) (6,7)
  };
  const form_case cases[] = {
      {"g.drawImage(sq, 2, 3, 5, 4)", "1 1 0 0"},
      {"g.drawImage(sq, 2, 3, 0, 0, 5, 4)", "1 1 0 0"},
      {"g.blendImage(sq, 2, 3, 0, 0, 5, 4)", "1 1 0 0"},
      {"g.drawImage(sq, 2, 3, 5, 4, 6, 6, 10, 10)", "1 1 0 0"},
      {"g.drawImage(sq, 2, 3, 5, 4, 20, 20, 5, 5)", "0 0 0 0"},
      {"g.drawImage(sq, -4, -3)", "1 0 0 0"},  // covers -4 .. 5, -3 .. 6
  };
  out("function lit(img, x, y) { return px(img, x, y) == '0,0,255,255' ? 1 : 0; }");
  for (const form_case& c : cases)
    EXPECT_EQ(out(std::string("(function() { var i = paint(20, 20, function(g) { ") + c.call +
                  "; }); stdout.println(lit(i, 2, 3), lit(i, 6, 6), lit(i, 7, 6), lit(i, 6, 7)); })();"),
              std::string("out: ") + c.pixels + "\n")
        << c.call;
  EXPECT_EQ(out("function err(f) { return caught(function() { paint(4, 4, f); }) != 'no error'; }"
                "stdout.println(err(function(g) { g.drawImage(sq, 1, 2, 3); }), err(function(g) { g.blendImage(sq, 1, 2, 3, 4, 5, 6, 7, 8); }),"
                " err(function(g) { g.drawImage(sq, 0.0 / 0.0, 0); }), err(function(g) { g.drawImage(sq, 1e300, 0); }));"),
            "out: true true true false\n");
}

}  // namespace
}  // namespace vks::testing
