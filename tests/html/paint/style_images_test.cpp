// Images a page's style sheet names, on the road from markup to pixels: requested once per URL and
// document through the view's loader, painted by the background layer and the list marker once
// they arrive (with a repaint asked for), the marker falling back to its type while the image
// loads or when it fails.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "html/dom/layout_data.h"
#include "html/view/update_queue.h"
#include "tests/gool/recording_graphics.h"
#include "tests/html/layout/layout_fixture.h"

namespace {

constexpr uint32_t green = 0xFF00A000u, grey = 0xFFCCCCCCu, white = 0xFFFFFFFFu;

// A raw "BGRA" picture of w x h pixels of one colour.
std::string solid_bgra(int w, int h, uint32_t pixel) {
  std::string out = "BGRA";
  for (int v : {w, h})
    for (int shift = 24; shift >= 0; shift -= 8) out += char((v >> shift) & 0xFF);
  for (int i = 0; i < w * h; ++i) out.append(reinterpret_cast<const char*>(&pixel), 4);
  return out;
}

// A page laid out at 400 x 300 whose loader serves one 4 x 4 green picture at "file:///t/dot.bgra".
struct image_page {
  layout_test::page pg;
  explicit image_page(const std::string& markup, bool hold = false)
      : pg(markup, [hold](parse_test::loader_view& v) {
          v.files["file:///t/dot.bgra"] = solid_bgra(4, 4, green);
          v.files["file:///t/css/s.css"] = "#linked { background-image: url(../img/dot.bgra) }";
          v.hold = hold;
        }) {
    html::current_view_scope scope(pg.view());
    pg.lay_out();
    pg.view()->client_size = {400, 300};
    pg.doc()->layout_at_size(pg.view(), {400, 300});
  }
  parse_test::loader_view& view() { return *pg.p.view; }
  // The element's background layer (marker included) painted with its border box at `at` on a
  // white surface.
  void paint(gool_test::recording_graphics& g, const char* id, gool::point at = {0, 0}) {
    html::current_view_scope scope(pg.view());
    html::element* e = pg.find(id);
    g.fill_rect(white, {0, 0, 199, 99});
    html::layout_data* d = e->ldata.ptr();
    e->draw_background_layer(pg.view(), &g,
                             {at.x + d->outer_padding[0] + d->outer_border[0], at.y + d->outer_padding[1] + d->outer_border[1]});
  }
  int requests_for(const char* url) const {
    int n = 0;
    for (const std::string& u : pg.p.view->urls)
      if (u == url) ++n;
    return n;
  }
};

TEST(StyleImages, ElementsSharingABackgroundMakeOneRequest) {
  std::string markup = "<html><head><link rel=stylesheet href=\"css/s.css\">"
                       "<style>div.b { height: 2px; background: url(dot.bgra) repeat }"
                       " li { list-style-image: url(dot.bgra) }</style></head><body>";
  for (int i = 0; i < 200; ++i) markup += "<div class=b></div>";
  markup += "<ul><li>a</li><li>b</li></ul><div style='background-image: url(other.bgra)'></div>"
            "<div id=linked></div></body></html>";
  image_page p(markup);
  EXPECT_EQ(p.requests_for("file:///t/dot.bgra"), 1);
  EXPECT_EQ(p.requests_for("file:///t/other.bgra"), 1);  // a style attribute's URL is the document's
  EXPECT_EQ(p.requests_for("file:///t/img/dot.bgra"), 1);  // a sheet's URL is the sheet's
  // Styling the same elements again asks for nothing more.
  html::current_view_scope scope(p.pg.view());
  p.pg.doc()->style_descendants(p.pg.view());
  EXPECT_EQ(p.requests_for("file:///t/dot.bgra"), 1);
}

TEST(StyleImages, TheLayerPaintsOnceItsImageArrivesAndAsksForARepaint) {
  image_page p("<html><head><style>html, body { margin: 0 }"
               " #e { width: 40px; height: 30px; background: #ccc url(dot.bgra) no-repeat 10px 10px }"
               "</style></head><body><div id=e></div></body></html>",
               true);
  ASSERT_EQ(p.view().held.size(), 1u);
  // While the image loads the colour alone is painted.
  gool_test::recording_graphics before(200, 100), after(200, 100);
  p.paint(before, "e");
  EXPECT_EQ(before.pixel(11, 11), grey);
  html::element* e = p.pg.find("e");
  p.view().updates.clear();
  p.view().answer_held();
  EXPECT_NE(p.view().queued_kind(e) & html::update_repaint, 0u);
  p.paint(after, "e");
  EXPECT_EQ(after.pixel(10, 10), green);
  EXPECT_EQ(after.pixel(13, 13), green);
  EXPECT_EQ(after.pixel(9, 9), grey);
  EXPECT_EQ(after.pixel(14, 14), grey);
}

// The marker of the first item, painted with the item's box at x 40: the type's disc, or the
// picture.
TEST(StyleImages, TheImageMarkerFallsBackToTheTypeWhileLoadingOrWhenItFails) {
  const char* sheet = "<html><head><style>html, body { margin: 0 } ul { margin: 0 0 0 40px; padding: 0 }"
                      " li { font-size: 16px; line-height: 20px; color: black; list-style: disc url(";
  struct row {
    const char* url;
    bool answered;
    const char* drawn;  // the first call that draws after the white fill
  } rows[] = {
      {"dot.bgra", false, "ellipse"},  // still loading: the disc
      {"dot.bgra", true, "render_image 18 -2 21 1"},
      {"missing.bgra", true, "ellipse"},  // failed: the disc
  };
  for (const row& r : rows) {
    SCOPED_TRACE(std::string(r.url) + (r.answered ? " answered" : " held"));
    image_page p(std::string(sheet) + r.url + ") }</style></head><body><ul><li id=i>XX</li></ul></body></html>", true);
    if (r.answered) {
      p.view().updates.clear();
      p.view().answer_held();
      // The item that shows the picture is repainted.
      EXPECT_EQ((p.view().queued_kind(p.pg.find("i")) & html::update_repaint) != 0, r.drawn[0] == 'r');
    }
    gool_test::recording_graphics g(200, 100);
    p.paint(g, "i", {40, 0});
    // Outside markers are centred in the 40-pixel inset (x 18 for a 4-pixel marker) and on the
    // first line, whose metrics are 0 on this surface-less page: y 0.
    std::string drawn;
    for (const std::string& c : g.calls)
      if (c.rfind("ellipse", 0) == 0 || c.rfind("render_image", 0) == 0) {
        drawn = c;
        break;
      }
    EXPECT_EQ(drawn.substr(0, std::strlen(r.drawn)), r.drawn);
  }
}

}  // namespace
