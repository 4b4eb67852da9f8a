// Ink box, hit box, clip box and the content-image hit test against boxes placed by hand.
#include <gtest/gtest.h>

#include <string>

#include "html/dom/layout_data.h"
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
  } rows[] = {
      {"", {0, 0, 99, 49}},
      {"outline: 2px solid red; outline-offset: 0", {-4, -4, 103, 53}},  // 1 + 2 + 1
      {"outline: 2px solid red; outline-offset: 0; outline-shift-x: 10px", {0, -4, 113, 53}},
      {"hit-margin: 5px", {-5, -5, 104, 54}},
      {"hit-margin: 5px; outline: 2px solid red", {-5, -5, 104, 54}},  // the margins replace the outline
  };
  for (const row& r : rows) {
    boxed b(r.style);
    EXPECT_EQ(html::hit_box(b.pg.view(), b.e, 0), r.hit) << r.style;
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

TEST(ElementExtents, ContentImageHits) {
  boxed b("font-size: 10px");
  html::view* v = b.pg.view();
  EXPECT_FALSE(html::hit_content_image(v, b.e, {0, 0}));  // an empty rectangle never hits
  b.e->ldata->content_image = {40, 20, 41, 21};           // a 2 x 2 image: the 12px square counts
  EXPECT_TRUE(html::hit_content_image(v, b.e, {35, 16}));
  EXPECT_FALSE(html::hit_content_image(v, b.e, {33, 16}));
}

}  // namespace
