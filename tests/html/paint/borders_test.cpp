// Borders and outlines on styled elements: side order, trimming and dash lengths of square
// borders, the single colour of a rounded ring, the outline band with offsets, opacity, dashes,
// rings, tinted hatches and the glow's nine-slice threshold.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gool/bitmap.h"
#include "html/paint/borders.h"
#include "html/paint/box_shadow_cache.h"
#include "tests/html/paint/decor_fixture.h"

namespace {

using decor_test::dash_recorder;
using decor_test::styled;
using strings = std::vector<std::string>;

TEST(SquareBorders, SidesInOrderTrimmedOnlyByPaintedTopAndBottom) {
  struct row {
    const char* style;
    strings calls;
  } rows[] = {
      // Double, groove and inset paint solid bands: left and right between the top and bottom.
      {"border: 4px double red",
       {"fill_rect ffff0000 0 4 3 45", "fill_rect ffff0000 96 4 99 45", "fill_rect ffff0000 0 0 99 3",
        "fill_rect ffff0000 0 46 99 49"}},
      {"border: 4px groove red; border-top-style: inset",
       {"fill_rect ffff0000 0 4 3 45", "fill_rect ffff0000 96 4 99 45", "fill_rect ffff0000 0 0 99 3",
        "fill_rect ffff0000 0 46 99 49"}},
      // A top side of style none does not trim: the left side reaches the top edge.
      {"border-left: 4px solid red; border-bottom: 4px solid blue",
       {"fill_rect ffff0000 0 0 3 45", "fill_rect ff0000ff 0 46 99 49"}},
      // No side colour: the element's colour.
      {"border-left: 4px solid; color: #00ff00", {"fill_rect ff00ff00 0 0 3 49"}},
      // Dotted gives w and 2w, dashed 3w and 5w, from offset 0.
      {"border-left: 2px dotted red; border-top: 3px dashed blue",
       {"v_dashes 0 3 1 49 ffff0000 2/4 @0", "h_dashes 0 0 99 2 ff0000ff 9/15 @0"}},
      // A side whose width is an explicit zero is not painted, whatever width the caller passes.
      {"border-left: 0 solid red; border-right: 4px solid red", {"fill_rect ffff0000 96 0 99 49"}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.style);
    styled el(r.style);
    dash_recorder g(120, 60);
    html::draw_borders(el.style(), el.view(), &g, {0, 0, 99, 49}, {4, 4, 4, 4}, el.e);
    if (std::string(r.style).find("dotted") != std::string::npos) {
      g.calls.clear();
      html::draw_borders(el.style(), el.view(), &g, {0, 0, 99, 49}, {2, 3, 0, 0}, el.e);
    }
    EXPECT_EQ(g.calls, r.calls);
  }
}

TEST(RoundedBorders, OneRingInTheFirstSideColourGiven) {
  styled red_top("border: 5px solid; border-top-color: red; border-right-color: blue; border-radius: 10px; "
                 "color: #00ff00");
  gool_test::recording_graphics g(120, 60);
  html::draw_borders(red_top.style(), red_top.view(), &g, {0, 0, 99, 49}, {5, 5, 5, 5}, red_top.e);
  EXPECT_EQ(g.calls, strings{"fill_path ffff0000"});

  styled no_colour("border: 5px dotted; border-radius: 10px; color: #00ff00");
  g.calls.clear();
  html::draw_borders(no_colour.style(), no_colour.view(), &g, {0, 0, 99, 49}, {5, 5, 5, 5}, no_colour.e);
  EXPECT_EQ(g.calls, strings{"fill_path ff00ff00"}) << "styles are ignored: one solid ring";
}

TEST(Outlines, BandsAroundTheGrownBox) {
  struct row {
    const char* style;
    strings calls;
  } rows[] = {
      // A negative offset draws inside the box (10..109 x 10..59): grown 15..104 x 15..54.
      {"outline: 2px solid red; outline-offset: -5px",
       {"fill_rect ffff0000 13 13 14 56", "fill_rect ffff0000 105 13 106 56", "fill_rect ffff0000 13 13 106 14",
        "fill_rect ffff0000 13 55 106 56"}},
      // Opacity 0.5 (127) scales the alpha by 127/256.
      {"outline: 1px solid red; opacity: 0.5",
       {"fill_rect 7eff0000 9 9 9 60", "fill_rect 7eff0000 110 9 110 60", "fill_rect 7eff0000 9 9 110 9",
        "fill_rect 7eff0000 9 60 110 60"}},
      {"outline: 2px dotted red",
       {"v_dashes 8 8 9 61 ffff0000 2/4 @0", "v_dashes 110 8 111 61 ffff0000 2/4 @0",
        "h_dashes 8 8 111 9 ffff0000 2/4 @0", "h_dashes 8 60 111 61 ffff0000 2/4 @0"}},
      {"outline: 2px dashed red", {"v_dashes 8 8 9 61 ffff0000 6/10 @0", "v_dashes 110 8 111 61 ffff0000 6/10 @0",
                                   "h_dashes 8 8 111 9 ffff0000 6/10 @0", "h_dashes 8 60 111 61 ffff0000 6/10 @0"}},
      // Rounded corners: one ring.
      {"outline: 3px double red; border-radius: 6px", {"fill_path ffff0000"}},
      {"outline: 0 solid red", {}},
      {"outline: 2px solid rgba(255,0,0,0)", {}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.style);
    styled el(r.style);
    dash_recorder g(130, 80);
    html::draw_outline(el.style(), el.view(), &g, {10, 10, 109, 59}, el.e);
    EXPECT_EQ(g.calls, r.calls);
  }
  // Opacity 128: half alpha, 255 * 128 / 256.
  styled half("outline: 1px solid red");
  half.own_style().opacity = 128;
  dash_recorder g(130, 80);
  html::draw_outline(half.style(), half.view(), &g, {10, 10, 109, 59}, half.e);
  ASSERT_FALSE(g.calls.empty());
  EXPECT_EQ(g.calls[0], "fill_rect 7fff0000 9 9 9 60");
}

// Keeps the image a hatch band is filled with.
class hatch_recorder : public gool_test::recording_graphics {
 public:
  using recording_graphics::recording_graphics;
  tool::handle<gool::image> filled;
  void fill_path_image(gool::image* img, gool::path* p) override {
    filled = img;
    recording_graphics::fill_path_image(img, p);
  }
};

TEST(Outlines, HatchesAreTintedInTheOutlineColour) {
  ASSERT_NE(html::hatch_image(html::border_nwse_hatch), nullptr) << "the built-in hatch images load";
  ASSERT_NE(html::hatch_image(html::border_nesw_hatch), nullptr);
  EXPECT_EQ(html::hatch_image(html::border_nwse_hatch), html::hatch_image(html::border_nwse_hatch))
      << "loaded once";
  for (const char* style : {"outline: 4px nwse-hatch #0000ff", "outline: 4px nesw-hatch #0000ff"}) {
    SCOPED_TRACE(style);
    styled el(style);
    hatch_recorder g(130, 80);
    html::draw_outline(el.style(), el.view(), &g, {10, 10, 109, 59}, el.e);
    EXPECT_EQ(g.calls, strings{"fill_path_image"});
    auto* b = g.filled ? static_cast<gool::bitmap*>(g.filled->interface_of(gool::bitmap::tag())) : nullptr;
    ASSERT_NE(b, nullptr);
    int lines = 0;
    for (int y = 0; y < b->height; ++y)
      for (int x = 0; x < b->width; ++x) {
        gool::argb p = b->row(y)[x];
        if (gool::pixel_alpha(p) == 0) continue;
        ++lines;
        EXPECT_GT(gool::pixel_blue(p), 200u) << x << "," << y;
        EXPECT_LT(gool::pixel_red(p), 60u) << x << "," << y;
      }
    EXPECT_GT(lines, 0);
    // The process-wide image itself stays black.
    auto* original = static_cast<gool::bitmap*>(
        html::hatch_image(html::border_nwse_hatch)->interface_of(gool::bitmap::tag()));
    EXPECT_EQ(gool::pixel_blue(original->row(0)[0]), 0u);
  }
}

TEST(Outlines, GlowUsesANineSliceFromTheMinimumSize) {
  // Blur 4 (the width), no radii: minimum 0 + 0 + (4*3/2)*2 + 11 = 23 on each side.
  styled el("outline: 4px glow red");
  html::box_shadow_params key;
  key.blur = 4;
  key.color = 0xFFFF0000u;
  struct row {
    gool::rect box;
    int kw, kh;
    bool expanded;
  } rows[] = {{{0, 0, 22, 22}, 23, 23, true}, {{0, 0, 21, 22}, 22, 23, false}, {{0, 0, 39, 21}, 40, 22, false}};
  for (const row& r : rows) {
    SCOPED_TRACE(r.box.right);
    el.view()->shadow_cache().clear();
    gool_test::recording_graphics g(80, 80);
    html::draw_outline(el.style(), el.view(), &g, r.box, el.e);
    key.width = r.kw, key.height = r.kh;
    tool::handle<gool::shadow_bitmap> b;
    EXPECT_TRUE(el.view()->shadow_cache().find(key, b));
    EXPECT_EQ(el.view()->shadow_cache().size(), 1u);
    size_t renders = 0;
    for (const std::string& c : g.calls) renders += c.rfind("render_image", 0) == 0;
    if (r.expanded) EXPECT_GT(renders, 1u);
    else EXPECT_EQ(renders, 1u);
    // Glow shows outside the box, not under it (knocked out).
    EXPECT_GT(gool::pixel_alpha(g.pixel(r.box.right + 2, 5)), 0u);
    EXPECT_EQ(g.pixel(5, 5), 0u);
  }
  // Nothing when blur + spread is not above 0.
  styled none("outline: 4px glow red; outline-offset: -4px");
  gool_test::recording_graphics g(80, 80);
  html::draw_outline(none.style(), none.view(), &g, {0, 0, 39, 39}, none.e);
  EXPECT_TRUE(g.calls.empty());
}

}  // namespace
