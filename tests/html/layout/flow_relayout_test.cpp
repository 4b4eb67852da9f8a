// Laying a page out again at another size: scrolling boxes give their content the new room, and
// 100,000 nested blocks lay out at one width and then another as deep as boxes are made.
#include <gtest/gtest.h>

#include <string>

#include "html/dom/layout_data.h"
#include "html/layout/layout_factory.h"
#include "html/view/view.h"
#include "tests/html/layout/layout_fixture.h"

namespace {

using layout_test::page;
using point = gool::geom::point_t<int>;

std::string styled(const std::string& style, const std::string& body) {
  return "<html><head><style>html, body, div { margin: 0; padding: 0 } " + style + "</style></head><body>" + body +
         "</body></html>";
}

// A box with a vertical bar keeps the bar's 10 pixels at every width: its content follows the
// width, and so does the document's own content when the view changes size.
TEST(FlowRelayout, ScrollingBoxesFollowANewWidth) {
  page pg(styled("#box { overflow: auto; height: 100px } #tall { height: 500px } #page { height: 2000px }",
                 "<div id=box><div id=tall></div></div><div id=page></div>"));
  pg.lay_out();
  html::view* v = pg.view();
  html::current_view_scope scope(v);
  struct row {
    point size;
    int content_width;  // the view's width less the document's bar
  } rows[] = {{{300, 400}, 290}, {{200, 400}, 190}, {{260, 300}, 250}, {{300, 400}, 290}};
  for (const row& r : rows) {
    pg.doc()->layout_at_size(v, r.size);
    EXPECT_EQ(pg.find("box")->ldata->width, r.content_width) << r.size.x;
    EXPECT_EQ(pg.find("tall")->ldata->width, r.content_width - 10) << r.size.x;
    EXPECT_EQ(pg.find("page")->ldata->width, r.content_width) << r.size.x;
  }
}

// The flow descends as deep as the layout factory gives boxes (max_layout_depth levels): those
// levels take the view's width at each size; the elements below are never laid out, and margin
// collapsing does not walk down their chain.
TEST(FlowRelayout, AHundredThousandNestedBlocksLayOutAtTwoWidths) {
  constexpr int depth = 100000;
  std::string body;
  body.reserve(depth * 5 + 64);
  for (int i = 0; i < depth; ++i) body += "<div>";
  body += "<div id=deepest style=\"height: 7px\"></div>";
  page pg(styled("", body));
  pg.lay_out();
  html::view* v = pg.view();
  html::element* deepest = pg.find("deepest");
  ASSERT_NE(deepest, nullptr);
  html::current_view_scope scope(v);
  for (int width : {300, 180}) {
    pg.doc()->layout_at_size(v, {width, 600});
    int laid_out = 0, below = 0, boxed_below = 0;
    for (html::element* e = deepest; e && e->tag_id() == html::tag::t_div; e = e->parent()) {
      if (html::layout_depth(e, html::max_layout_depth) <= html::max_layout_depth) {
        ++laid_out;
        ASSERT_EQ(e->ldata->width, width);
        ASSERT_EQ(e->ldata->height, 0);  // the 7-pixel block is below the last box
      } else {
        ++below;
        boxed_below += !e->ldata->is_shared_default();
      }
    }
    // Every level down to the limit: the document is the HTML element itself (not counted), BODY
    // is level 1, so the DIVs fill levels 2 to 256.
    EXPECT_EQ(laid_out, html::max_layout_depth - 1);
    EXPECT_EQ(below, depth + 1 - laid_out);
    EXPECT_LE(boxed_below, 1);  // only the first element past the limit, with the null layout
    EXPECT_TRUE(deepest->ldata->is_shared_default());
  }
}

}  // namespace
