// The Image class: construction by argument type (painter, element snapshot, sizes), the size
// checks, encoding and decoding, pixel reads and writes through premultiplication, alpha masks and
// the ten compose operators on fixed pixel pairs.
#include <cmath>

#include "gool/bitmap.h"
#include "gool/image_writer.h"
#include "gool/live_bitmaps.h"
#include "gool/cursor.h"
#include "html/css/property_registry.h"
#include "html/css/style.h"
#include "html/css/style_prop_list.h"
#include "html/dom/document.h"
#include "html/view/clipboard_data.h"
#include "html/view/event_classes.h"
#include "tests/vks/bindings/drawing/drawing_fixture.h"
#include "vks/bindings/image_pixels.h"

namespace vks::testing {
namespace {

using ImageClass = drawing_test;

TEST_F(ImageClass, ConstructionBySizesPainterAndElement) {
  EXPECT_EQ(out("var i = paint(100, 50, function(g) {}); stdout.println(i.width, i.height, i.url === '');"),
            "out: 100 50 true\n");
  EXPECT_EQ(out("stdout.println(caught(function() { new Image(function(g) {}); }));"),
            "out: dimensions are less or equal to zero\n");
  EXPECT_EQ(out("stdout.println(caught(function() { new Image(10, 10); }));"),
            "out: no element and no painter callback provided\n");
  // Without sizes the element's border box; with 100, 100, 200, 200 it is drawn at scale 2.
  EXPECT_EQ(out("var s = new Image($(#d)); stdout.println(s.width, s.height, px(s, 49, 29));"),
            "out: 50 30 0,0,255,255\n");
  EXPECT_EQ(out("var s2 = new Image($(#d), 100, 100, 200, 200); stdout.println(s2.width, s2.height, px(s2, 10, 10));"),
            "out: 200 200 0,0,255,255\n");
  EXPECT_EQ(out("var e = Element.create(<div/>); stdout.println(caught(function() { new Image(e); }));"),
            "out: element is not a member of the DOM\n");
  // The element goes back to its own size after a snapshot at another.
  EXPECT_EQ(out("stdout.println(new Image($(#d)).width);"), "out: 50\n");
}

TEST_F(ImageClass, PainterErrorsReachTheCallerAndReleaseTheGraphics) {
  EXPECT_EQ(out("var kept; stdout.println(caught(function() { paint(4, 4, function(g) { kept = g; throw new Error('boom'); }); }));"
                "stdout.println(kept.line(0, 0, 1, 1) === kept, kept.rectangle(0, 0, 1, 1));"),
            "out: boom\nout: true undefined\n");
}

TEST_F(ImageClass, UpdateDrawsOverThePixelsOrClearsToAColour) {
  EXPECT_EQ(out("var u = paint(4, 4, function(g) { g.fillColor(0x000000FF); g.rectangle(0, 0, 4, 4); });"
                "stdout.println(u.update(function(g) { g.noStroke(); g.fillColor(0x00FF0000); g.rectangle(0, 0, 2, 2); }) === u,"
                " px(u, 0, 0), px(u, 3, 3));"
                "u.update(function(g) {}, 0x0000FF00); stdout.println(px(u, 0, 0), px(u, 3, 3));"
                "stdout.println(caught(function() { u.update(5); }));"),
            "out: true 255,0,0,255 0,0,255,255\nout: 0,255,0,255 0,255,0,255\n"
            "out: Wrong type - Integer(5), expected instance of script function\n");
}

TEST_F(ImageClass, SizesBeyondTheSurfaceLimitRaiseBeforeAllocating) {
  const size_t before = gool::live_bitmap_count();
  EXPECT_EQ(out("stdout.println(caught(function() { paint(40000, 10, function(g) {}); }));"
                "stdout.println(caught(function() { paint(20000, 20000, function(g) {}); }));"
                "stdout.println(caught(function() { new Image($(#d), 10, 10, 400000, 400000); }));"),
            "out: dimensions are too large\nout: dimensions are too large\nout: dimensions are too large\n");
  EXPECT_EQ(gool::live_bitmap_count(), before);
}

TEST_F(ImageClass, RawBytesArePremultipliedBgra) {
  // 0x800080FF: red 255, green 128, blue 0 at alpha 127: premultiplied 127, 63, 0.
  EXPECT_EQ(out("var h = paint(2, 2, function(g) { g.fillColor(0x800080FF); g.rectangle(0, 0, 2, 2); });"
                "stdout.println(h.toBytes(#raw).length, px(h, 1, 1), h.toBytes(#bgra).type);"),
            "out: 16 0,63,127,127 \n");
}

TEST_F(ImageClass, EncodingAndDecoding) {
  EXPECT_EQ(out("var o = paint(3, 2, function(g) { g.fillColor(0x00204080); g.rectangle(0, 0, 3, 2); });"
                "var png = o.toBytes(); var back = Image.fromBytes(png);"
                "stdout.println(png.type, back.width, back.height, px(back, 2, 1) == px(o, 2, 1), px(back, 2, 1));"),
            "out: image/png 3 2 true 32,64,128,255\n");
  EXPECT_EQ(out("stdout.println(caught(function() { o.toBytes(90); }));"), "out: Bad value - Integer(90)\n");
  EXPECT_EQ(out("stdout.println(caught(function() { o.toBytes(#tiff); }));"), "out: Bad value - tiff\n");
  EXPECT_EQ(out("var j = o.toBytes(#jpeg), w = o.toBytes(#webp);"
                "stdout.println(j.type, Image.fromBytes(j).width, w.type, Image.fromBytes(w).width);"),
            "out: image/jpeg 3 image/webp 3\n");
  // A GIF of one pixel, made by hand.
  EXPECT_EQ(out("var gif = Bytes.fromBase64('R0lGODlhAQABAIAAAP///wAAACwAAAAAAQABAAACAkQBADs=');"
                "stdout.println(Image.fromBytes(gif).width, Image.fromBytes(Bytes.fromString('not a picture at all')));"),
            "out: 1 null\n");
}

TEST_F(ImageClass, JpegWithoutQualityKeepsASmoothGradient) {
  // The writer's quality 0 would ruin it; the standard quality stays within a mean error of 4.
  std::string text = out(
      "var s = new Image(64, 64, function(g) { g.noStroke(); g.fillLinearGradient(0, 0, 64, 64, 0x000000FF, 0x00FF0000);"
      " g.rectangle(0, 0, 64, 64); });"
      "var d = Image.fromBytes(s.toBytes(#jpeg)); var a = s.toBytes(#raw), b = d.toBytes(#raw), sum = 0;"
      "for (var i = 0; i < a.length; ++i) sum += Math.abs(a[i] - b[i]);"
      "stdout.println(sum / a.length < 4 ? 'close' : 'ruined ' + (sum / a.length));");
  EXPECT_EQ(text, "out: close\n");
}

TEST_F(ImageClass, ColorAtReadsStraightAndWritesPremultiplied) {
  EXPECT_EQ(out("var c = paint(2, 1, function(g) {}); c.colorAt(1, 0, 0x800080FF);"
                "var k = c.colorAt(1, 0);"
                "stdout.println(px(c, 1, 0), k.r, k.g, k.b, c.colorAt(2, 0), c.colorAt(0, -1));"),
            "out: 0,63,127,127 255 126 0 undefined undefined\n");
}

// D straight (204; 250, 100, 0) stores (204; 200, 80, 0); S straight (128; 255, 0, 128) stores
// (128; 128, 0, 64). Each result worked out by hand with x·y/255 truncated, as b,g,r,a.
TEST_F(ImageClass, ComposeOperatorsOnFixedPixels) {
  out("function pair(op) { var d = paint(1, 1, function(g) {}), s = paint(1, 1, function(g) {});"
      " d.colorAt(0, 0, 0x330064FA); s.colorAt(0, 0, 0x7F8000FF); d.compose(s, op); return px(d, 0, 0); }");
  const struct {
    const char* op;
    const char* bgra;
  } cases[] = {
      {"src-over", "64,39,227,230"}, {"dst-over", "12,80,225,230"}, {"src-in", "51,0,102,102"},
      {"dst-in", "0,40,100,102"},    {"src-out", "12,0,25,25"},     {"dst-out", "0,39,99,101"},
      {"src-atop", "51,39,201,204"}, {"dst-atop", "12,40,125,127"}, {"xor", "12,39,124,128"},
      {"copy", "64,0,128,128"},      {"lighten", "0,80,200,204"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(out(std::string("stdout.println(pair(#") + c.op + "));"), std::string("out: ") + c.bgra + "\n") << c.op;
}

TEST_F(ImageClass, ComposePlacesTheSourceAndClipsIt) {
  out("function placed(dx, dy) { var d = paint(40, 40, function(g) {}), s = paint(4, 4, function(g) {"
      " g.fillColor(0x000000FF); g.rectangle(0, 0, 4, 4); }); d.compose(s, #copy, dx, dy); return d; }");
  EXPECT_EQ(out("var d1 = placed(10, 20); stdout.println(px(d1, 10, 20), px(d1, 13, 23), px(d1, 14, 20), px(d1, 9, 20));"),
            "out: 0,0,255,255 0,0,255,255 0,0,0,0 0,0,0,0\n");
  EXPECT_EQ(out("var d2 = placed(-1, 20); stdout.println(px(d2, 0, 0), px(d2, 3, 3), px(d2, 0, 20));"),
            "out: 0,0,255,255 0,0,255,255 0,0,0,0\n");
  // A source part (1, 1, 2, 2) lands at the offset; a part beyond the source is clipped.
  EXPECT_EQ(out("var d3 = paint(8, 8, function(g) {}), s3 = paint(4, 4, function(g) { g.fillColor(0x000000FF); g.rectangle(1, 1, 2, 2); });"
                "d3.compose(s3, #copy, 0, 0, 1, 1, 10, 10); stdout.println(px(d3, 0, 0), px(d3, 1, 1), px(d3, 2, 2), px(d3, 3, 0));"),
            "out: 0,0,255,255 0,0,255,255 0,0,0,0 0,0,0,0\n");
}

TEST_F(ImageClass, AlphaMaskByLuminanceOrChannel) {
  out("function masked(maskColor, channel) { var t = paint(1, 1, function(g) {}), m = paint(1, 1, function(g) {});"
      " t.colorAt(0, 0, 0x330064FA); m.colorAt(0, 0, maskColor);"
      " if (channel) t.alphaMask(m, channel); else t.alphaMask(m); return px(t, 0, 0); }");
  // White opaque: luminance 255 makes the target opaque; the a of a transparent mask clears it;
  // (255; 100, 50, 20) has luminance (20 + 100 + 100) >> 2 = 55.
  EXPECT_EQ(out("stdout.println(masked(0x00FFFFFF, null), masked(0xFF000000, #a), masked(0x00143264, null), masked(0x00143264, #g),"
                " masked(0x00143264, #other));"),
            "out: 0,100,250,255 0,0,0,0 0,21,53,55 0,19,49,50 0,80,200,204\n");
}

TEST(ImagePixels, OperatorNamesAndMaskValues) {
  EXPECT_EQ(compose_op_named("xor"), compose_op::xor_op);
  EXPECT_FALSE(compose_op_named("src_over").has_value());
  EXPECT_EQ(mask_value(mask_channel::luminance, 0xFF804020), (0x20u + 2 * 0x40u + 0x80u) >> 2);
  // Bytes that are no clean premultiplied pixel still stay within a byte.
  EXPECT_EQ(compose_pixel(compose_op::src_over, 0xFFFFFFFF, 0x10FFFFFF) >> 24, 255u);
}

// A drop of a picture: the handler reads it as an Image through exchangeData(#picture).
TEST_F(ImageClass, DroppedPictureIsAnImage) {
  out("$(#d).onExchange = function(evt) { var p = evt.exchangeData(#picture);"
      " stdout.println(p instanceof Image, p.width, p.height, px(p, 1, 1)); return true; };");
  tool::handle<gool::bitmap> picture(new gool::bitmap({3, 2}, true));
  picture->fill(0xFF102030);
  tool::handle<html::clipboard::data> data(new html::clipboard::data());
  data->set_item(new html::clipboard::image_item(picture));
  html::element* d = view->current_document()->element_by_id(u"d");
  html::event_exchange drop(d, html::X_DROP, 0, data, {1, 1}, nullptr);
  const size_t before = view->messages.size();
  view->deliver_to_script(d, html::HANDLE_EXCHANGE, drop);
  EXPECT_EQ(script_output(view, before), "out: true 3 2 48,32,16,255\n");
}

// Pictures bound to URLs in the document's cache and loaded for scripts.
TEST_F(ImageClass, BindAndLoadImages) {
  EXPECT_EQ(out("var b = paint(5, 4, function(g) { g.fillColor(0xFF); g.rectangle(0, 0, 5, 4); });"
                "stdout.println($(#d).bindImage('http://nowhere.test/b.png', b), $(#d).bindImage('http://nowhere.test/b.png').width,"
                " $(#d).bindImage('http://nowhere.test/none.png'));"),
            "out: true 5 null\n");
  // The cache flag finds the bound picture: the callback has it and 200 and no request is made
  // (this view answers every other URL with 404).
  EXPECT_EQ(out("stdout.println($(#d).loadImage('http://nowhere.test/b.png', function(img, status) {"
                " stdout.println('called', img.width, img.height, status); }, true));"),
            "out: called 5 4 200\nout: null\n");
  EXPECT_EQ(out("stdout.println($(#d).loadImage('http://nowhere.test/b.png', function(img, status) {"
                " stdout.println('called', img, status); }));"),
            "out: null\n");
  // Without the cache flag a request is made: it fails here, and the callback hears so later.
  const size_t before = view->messages.size();
  view->run_idle();
  EXPECT_EQ(script_output(view, before), "out: called null 404\n");
  // Without a callback the call waits for the picture.
  tool::handle<gool::bitmap> green(new gool::bitmap({7, 3}, true));
  green->fill(0xFF00FF00);
  tool::array<tool::byte> png;
  ASSERT_GT(gool::save_image(*green, png, gool::format_png, 0), 0u);
  view->files["http://pictures.test/p.png"] = std::string(reinterpret_cast<const char*>(png.head()), png.size());
  EXPECT_EQ(out("var w = $(#d).loadImage('http://pictures.test/p.png'); stdout.println(w.width, w.height, px(w, 6, 2),"
                " $(#d).loadImage('http://pictures.test/missing.png'));"),
            "out: 7 3 0,255,0,255 null\n");
  EXPECT_EQ(out("stdout.println(caught(function() { $(#d).loadImage(5); }), caught(function() { $(#d).loadImage('x', 5); }));"),
            "out: Wrong type - Integer(5), expected instance of source is neither string (url) nor byte array "
            "Wrong type - Integer(5), expected instance of callback must be function\n");
  EXPECT_EQ(out("stdout.println(caught(function() { $(#d).load(b); }), caught(function() { $(#d).load(5); }));"),
            "out: loading image to non-image element Wrong type - Integer(5), expected instance of source is neither "
            "string (url) nor in-memory stream\n");
}

// Without layer images Styles answers null; a cursor made from an Image keeps its hot spot.
TEST_F(ImageClass, StylesImagesAndCursor) {
  EXPECT_EQ(out("var st = $(#d).style; stdout.println(st.backgroundImage, st.backgroundImageWidth, st.foregroundImage);"),
            "out: null undefined null\n");
  EXPECT_EQ(out("var arrow = paint(16, 16, function(g) { g.fillColor(0xFF); g.rectangle(0, 0, 16, 16); });"
                "stdout.println($(#d).style.cursor(arrow, 3, 4) === $(#d).style);"),
            "out: true\n");
  // The runtime cursor property holds the cursor made from the bitmap.
  html::element* d = view->current_document()->element_by_id(u"d");
  auto runtime_cursor = [&]() -> gool::cursor* {
    auto* map = static_cast<html::style_prop_map*>(d->rare().runtime_style_map.ptr());
    if (!map) return nullptr;
    for (const html::style_prop_list::entry& e : map->row(false))
      if (e.id == uint32_t(html::css_property_id("cursor")) && e.value.is_resource())
        return dynamic_cast<gool::cursor*>(e.value.get_resource());
    return nullptr;
  };
  gool::cursor* c = runtime_cursor();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->value.width, 16);
  EXPECT_EQ(c->value.hot_x, 3);
  EXPECT_EQ(c->value.hot_y, 4);
  out("$(#d).style.cursor();");
  EXPECT_EQ(runtime_cursor(), nullptr) << "cleared without an image";
}

// A style's background picture, fetched for the page, reads as an Image of its own size.
TEST_F(ImageClass, AStyleImageReadsBackAtItsSize) {
  tool::handle<gool::bitmap> blue(new gool::bitmap({9, 5}, true));
  blue->fill(0xFF0000FF);
  tool::array<tool::byte> png;
  ASSERT_GT(gool::save_image(*blue, png, gool::format_png, 0), 0u);
  view->files["http://pictures.test/bg.png"] = std::string(reinterpret_cast<const char*>(png.head()), png.size());
  out("$(#d).style#background-image = 'url(http://pictures.test/bg.png)';");
  for (int i = 0; i < 20; ++i) view->run_idle();
  EXPECT_EQ(out("var st = $(#d).style, img = st.backgroundImage;"
                "stdout.println(img.width, img.height, img.width == st.backgroundImageWidth, st.backgroundImageHeight, px(img, 4, 2));"),
            "out: 9 5 true 5 255,0,0,255\n");
}

// The window icon taken from an Image reads back as an Image of its size; null removes it.
TEST_F(ImageClass, WindowIconFromAnImage) {
  EXPECT_EQ(out("stdout.println(view.windowIcon); view.windowIcon = paint(24, 20, function(g) {});"
                "stdout.println(view.windowIcon.width, view.windowIcon.height);"
                "stdout.println(caught(function() { view.windowIcon = 5; }));"
                "var gone = paint(2, 2, function(g) {}); gone.destroy();"
                "stdout.println(caught(function() { view.windowIcon = gone; }));"
                "view.windowIcon = null; stdout.println(view.windowIcon);"),
            "out: null\nout: 24 20\nout: Wrong type - Integer(5), expected instance of image\n"
            "out: Wrong type - Image(null /*object of class Image */), expected instance of image\nout: null\n");
}

}  // namespace
}  // namespace vks::testing
