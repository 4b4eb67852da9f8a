// Scroll-bar parts: border widths under the box-sizing rules, the background box each
// background-clip gives, and the order of background, borders and foreground.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gool/bitmap.h"
#include "html/css/style.h"
#include "html/dom/layout_data.h"
#include "html/paint/scrollbar_parts.h"
#include "tests/html/paint/decor_fixture.h"

namespace {

using decor_test::styled;
using strings = std::vector<std::string>;

TEST(ScrollbarPart, BorderWidthsAndBackgroundBox) {
  struct row {
    const char* style;
    const char* widths;
    strings calls;
  } rows[] = {
      {"border: 3px solid red; background-color: blue",
       "3 3 3 3",
       {"fill_rect ff0000ff 10 10 29 29", "fill_rect ffff0000 10 13 12 26", "fill_rect ffff0000 27 13 29 26",
        "fill_rect ffff0000 10 10 29 12", "fill_rect ffff0000 10 27 29 29"}},
      // No border style: no border, whatever width is stored; border-box sizing likewise.
      {"border-width: 3px; background-color: blue", "0 0 0 0", {"fill_rect ff0000ff 10 10 29 29"}},
      {"border: 3px solid red; box-sizing: border-box; background-color: blue",
       "0 0 0 0",
       {"fill_rect ff0000ff 10 10 29 29"}},
      // padding-box: inside the borders; content-box also inside the padding.
      {"border-left: 2px solid red; background-clip: padding-box; background-color: blue",
       "2 0 0 0",
       {"fill_rect ff0000ff 12 10 29 29", "fill_rect ffff0000 10 10 11 29"}},
      {"border-left: 2px solid red; padding: 2px; background-clip: content-box; background-color: blue",
       "2 0 0 0",
       {"fill_rect ff0000ff 14 12 27 27", "fill_rect ffff0000 10 10 11 29"}},
  };
  for (const row& r : rows) {
    styled s(r.style);
    gool::geom::rect_t<int> w = html::scrollbar_part_borders(s.style(), s.view(), s.e, 20, 20);
    EXPECT_EQ(gool_test::box(w), r.widths) << r.style;
    gool_test::recording_graphics g(100, 100);
    html::draw_scrollbar_part(s.style(), s.view(), &g, {10, 10, 29, 29}, s.e);
    EXPECT_EQ(g.calls, r.calls) << r.style;
  }
}

TEST(ScrollbarPart, UnsetBoxSizingFollowsTheAxisOverflow) {
  // An unset box-sizing with overflow-x auto counts as padding-box on the left and right: no
  // padding off those sides, the borders kept; top and bottom keep their padding.
  styled s("border-left: 2px solid red; padding: 2px; overflow-x: auto; background-clip: content-box; "
           "background-color: blue");
  html::style& own = s.own_style();
  own.box_sizing = html::int_unset;
  gool_test::recording_graphics g(100, 100);
  html::draw_scrollbar_part(own, s.view(), &g, {10, 10, 29, 29}, s.e);
  EXPECT_EQ(g.calls, (strings{"fill_rect ff0000ff 12 12 29 27", "fill_rect ffff0000 10 10 11 29"}));
}

TEST(ScrollbarPart, TheForegroundImageIsPlacedInThePart) {
  // The part's style is not the scrolled element's: a centred glyph is centred in the part, not
  // in the element's box (50 x 50 here).
  styled s("width: 50px; height: 50px; foreground-repeat: no-repeat; foreground-position: 50% 50%");
  tool::handle<html::style> part = html::style::make_private(s.e->computed_);
  tool::handle<gool::bitmap> glyph(new gool::bitmap({6, 4}, true));
  part->foreground.image.base = glyph.ptr();
  gool_test::recording_graphics g(100, 100);
  html::draw_scrollbar_part(*part, s.view(), &g, {10, 10, 26, 26}, s.e);
  // (17 - 6) / 2 and (17 - 4) / 2, truncated.
  EXPECT_EQ(g.calls, (strings{"render_image 15 16 20 19 from 0 0 5 3 255"}));
}

TEST(ScrollbarPart, EmptyRectanglePaintsNothing) {
  styled s("border: 3px solid red; background-color: blue");
  gool_test::recording_graphics g(100, 100);
  html::draw_scrollbar_part(s.style(), s.view(), &g, {10, 10, 9, 29}, s.e);
  EXPECT_TRUE(g.calls.empty());
}

std::vector<std::string>* drawn = nullptr;
void record(html::view*, gool::graphics*, html::element* e, gool::geom::point_t<int> at) {
  if (drawn) drawn->push_back(std::to_string(at.x) + "," + std::to_string(at.y) + (e ? " e" : ""));
}

TEST(ScrollbarDraw, CallsThePainterOnlyForElementsWithBars) {
  styled plain("width: 50px; height: 50px");
  styled bars("width: 50px; height: 50px; overflow: scroll");
  std::vector<std::string> log;
  drawn = &log;
  auto previous = html::element_scrollbars::set_draw_hook(record);
  gool_test::recording_graphics g(100, 100);
  html::element_scrollbars::draw(plain.view(), &g, plain.e, {1, 2});
  html::element_scrollbars::draw(bars.view(), &g, bars.e, {3, 4});
  html::element_scrollbars::set_draw_hook(previous);
  drawn = nullptr;
  EXPECT_EQ(log, (strings{"3,4 e"}));
  EXPECT_TRUE(bars.e->ldata->scroll_state & html::layout_data::scroll_laid_out);
}

}  // namespace
