// Popup placement geometry: every placement code in both directions, with room beside the anchor
// and without, against rectangles worked out by hand; the reference-point branch, the style's
// placement pair, margins, shadow outsets and the work-area helpers.
#include <gtest/gtest.h>

#include <string>

#include "html/view/popup_place.h"

namespace {

using rect = gool::geom::rect_t<int>;
using point = gool::geom::point_t<int>;

// Work area 1000 × 800 at the screen origin; the view's client origin at (100, 50); popups of
// 80 × 50 unless a row says otherwise. The roomy anchor is 100 × 30 in the middle.
const rect work{0, 0, 999, 799};
const rect middle{400, 300, 499, 329};

struct row {
  const char* name;
  uint32_t placement;
  bool rtl;
  rect anchor;
  rect expected;
  const char* hpos;  // "" when no attributes are written
  const char* vpos;
  point size{80, 50};
  point at{0, 0};
  int mode = 2;
};

const row rows[] = {
    // With room: ltr.
    {"1", 1, false, middle, {400, 280, 479, 329}, "", ""},
    {"2", 2, false, middle, {400, 329, 479, 378}, "at-left", "at-bottom"},
    {"3", 3, false, middle, {420, 280, 499, 329}, "", ""},
    {"4", 4, false, middle, {321, 289, 400, 338}, "at-left", "at-center"},
    {"5", 5, false, middle, {409, 289, 488, 338}, "", ""},
    {"6", 6, false, middle, {499, 289, 578, 338}, "at-right", "at-center"},
    {"7", 7, false, middle, {400, 300, 479, 349}, "", ""},
    {"8", 8, false, middle, {400, 251, 479, 300}, "at-left", "at-top"},
    {"9", 9, false, middle, {420, 300, 499, 349}, "", ""},
    {"18", 18, false, middle, {400, 329, 479, 378}, "at-left", "at-bottom"},
    {"20", 20, false, middle, {321, 289, 400, 338}, "at-left", "at-middle"},
    {"22", 22, false, middle, {499, 289, 578, 338}, "at-right", "at-middle"},
    {"23", 23, false, middle, {321, 300, 400, 349}, "at-left", "at-top"},
    {"24", 24, false, middle, {400, 251, 479, 300}, "at-left", "at-top"},
    {"25", 25, false, middle, {499, 300, 578, 349}, "at-right", "at-top"},
    {"32", 32, false, middle, {110, 70, 189, 119}, "", "", {80, 50}, {10, 20}},
    // With room: rtl mirrors the horizontal side of 2, 4, 6, 8, 18, 20, 22-25 and 32.
    {"1 rtl", 1, true, middle, {400, 280, 479, 329}, "", ""},
    {"2 rtl", 2, true, middle, {420, 329, 499, 378}, "at-right", "at-bottom"},
    {"3 rtl", 3, true, middle, {420, 280, 499, 329}, "", ""},
    {"4 rtl", 4, true, middle, {499, 289, 578, 338}, "at-right", "at-center"},
    {"5 rtl", 5, true, middle, {409, 289, 488, 338}, "", ""},
    {"6 rtl", 6, true, middle, {321, 289, 400, 338}, "at-left", "at-center"},
    {"7 rtl", 7, true, middle, {400, 300, 479, 349}, "", ""},
    {"8 rtl", 8, true, middle, {420, 251, 499, 300}, "at-right", "at-top"},
    {"9 rtl", 9, true, middle, {420, 300, 499, 349}, "", ""},
    {"18 rtl", 18, true, middle, {420, 329, 499, 378}, "at-right", "at-bottom"},
    {"20 rtl", 20, true, middle, {499, 289, 578, 338}, "at-right", "at-middle"},
    {"22 rtl", 22, true, middle, {321, 289, 400, 338}, "at-left", "at-middle"},
    {"23 rtl", 23, true, middle, {499, 300, 578, 349}, "at-right", "at-top"},
    {"24 rtl", 24, true, middle, {420, 251, 499, 300}, "at-right", "at-top"},
    {"25 rtl", 25, true, middle, {321, 300, 400, 349}, "at-left", "at-top"},
    {"32 rtl", 32, true, middle, {31, 70, 110, 119}, "", "", {80, 50}, {10, 20}},
    // Without room: the codes with a partner flip; the others are kept inside the work area.
    {"18 no room below", 18, false, {400, 760, 499, 789}, {400, 711, 479, 760}, "at-left", "at-top"},
    {"24 no room above", 24, false, {400, 10, 499, 39}, {400, 39, 479, 88}, "at-left", "at-bottom"},
    {"24 rtl no room above", 24, true, {400, 10, 499, 39}, {420, 39, 499, 88}, "at-right", "at-bottom"},
    {"4 no room left", 4, false, {30, 300, 129, 329}, {129, 289, 208, 338}, "at-right", "at-center"},
    {"4 rtl no room right", 4, true, {900, 300, 979, 329}, {821, 289, 900, 338}, "at-left", "at-center"},
    {"6 no room right", 6, false, {900, 300, 999, 329}, {821, 289, 900, 338}, "at-left", "at-center"},
    {"20 rtl no room right", 20, true, {900, 300, 979, 329}, {821, 289, 900, 338}, "at-left", "at-middle"},
    {"22 no room right", 22, false, {900, 300, 979, 329}, {821, 289, 900, 338}, "at-left", "at-middle"},
    {"23 no room left", 23, false, {30, 300, 129, 329}, {129, 300, 208, 349}, "at-right", "at-top"},
    {"25 rtl no room left", 25, true, {30, 300, 129, 329}, {129, 300, 208, 349}, "at-right", "at-top"},
    {"25 no room right", 25, false, {900, 300, 979, 329}, {821, 300, 900, 349}, "at-left", "at-top"},
    {"2 no room below", 2, false, {400, 760, 499, 789}, {400, 750, 479, 799}, "at-left", "at-bottom"},
    {"8 rtl no room above", 8, true, {400, 10, 499, 39}, {420, 0, 499, 49}, "at-right", "at-top"},
    {"3 off the right edge", 3, false, {1020, 300, 1099, 329}, {920, 280, 999, 329}, "", ""},
    {"32 near the corner", 32, false, middle, {920, 750, 999, 799}, "", "", {80, 50}, {880, 740}},
    // Neither side has room: the partner's kept-inside rectangle stands.
    {"4 neither side", 4, false, middle, {400, 289, 999, 338}, "at-right", "at-center", {600, 50}},
    // Larger than the work area: shrunk to it, then both attempts fail.
    {"18 taller than the area", 18, false, middle, {400, 0, 479, 799}, "at-left", "at-top", {80, 900}},
    // Mode 3 is never kept inside, so nothing fails.
    {"18 mode 3", 18, false, {400, 760, 499, 789}, {400, 789, 479, 838}, "at-left", "at-bottom", {80, 50}, {0, 0}, 3},
    // Reference points: the popup's point 7 at the given point, then at the anchor's point 3.
    {"7 at the point", 7 | 15u << 16, false, middle, {110, 70, 189, 119}, "", "", {80, 50}, {10, 20}},
    {"7 at the point rtl", 7 | 0xFFFFu << 16, true, middle, {110, 70, 189, 119}, "", "", {80, 50}, {10, 20}},
    {"popup 7 at anchor 3", 3 | 7u << 16, false, middle, {499, 329, 578, 378}, "", ""},
    {"popup 5 at anchor 5 kept inside", 5 | 5u << 16, false, {0, 0, 9, 9}, {0, 0, 79, 49}, "", ""},
};

std::string text(const char* s) { return s ? s : ""; }

TEST(PopupPlaceTest, CodeTable) {
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    html::popup_geometry g;
    g.anchor = r.anchor;
    g.origin = {100, 50};
    g.work = work;
    g.size = r.size;
    g.point = r.at;
    g.placement = r.placement;
    g.mode = r.mode;
    g.rtl = r.rtl;
    html::popup_spot s = html::place_popup_geometry(g);
    EXPECT_TRUE(s.placed);
    EXPECT_EQ(s.border, r.expected);
    EXPECT_EQ(s.window, r.expected);
    EXPECT_EQ(text(s.hpos), r.hpos);
    EXPECT_EQ(text(s.vpos), r.vpos);
  }
}

TEST(PopupPlaceTest, MarginsComeOffAndShadowsGoOnLast) {
  html::popup_geometry g;
  g.anchor = middle;
  g.work = work;
  g.size = {80, 50};
  g.placement = 2;
  int32_t margins[4] = {5, 6, 7, 8}, shadow[4] = {3, 4, 5, 6};
  std::copy(margins, margins + 4, g.margins);
  std::copy(shadow, shadow + 4, g.shadow);
  html::popup_spot s = html::place_popup_geometry(g);
  // The margin box's top-left sits at the anchor's bottom-left; the border box inside it.
  EXPECT_EQ(s.border, (rect{405, 335, 484, 384}));
  EXPECT_EQ(s.window, (rect{402, 331, 489, 390}));

  // A flip that fails twice still takes the margins off: the kept-inside margin box of the partner
  // (code 6, right of the anchor, shifted back left) less the margins.
  g.placement = 4;
  g.size = {700, 50};
  g.shadow[0] = g.shadow[1] = g.shadow[2] = g.shadow[3] = 0;
  s = html::place_popup_geometry(g);
  EXPECT_EQ(s.border, (rect{999 - 7 - 699, 288, 999 - 7, 337}));
  EXPECT_EQ(text(s.hpos), "at-right");
}

TEST(PopupPlaceTest, StylePairOverridesTheWord) {
  html::popup_geometry g;
  g.anchor = middle;
  g.work = work;
  g.size = {80, 50};
  g.placement = 2;
  // The popup's bottom-left at the anchor's top-right: no attributes.
  g.style_anchor_point = 9;
  g.style_popup_point = 1;
  html::popup_spot s = html::place_popup_geometry(g);
  EXPECT_EQ(s.border, (rect{499, 251, 578, 300}));
  EXPECT_EQ(s.hpos, nullptr);
  // An anchor point alone is a placement code.
  g.style_anchor_point = 24;
  g.style_popup_point = 0;
  s = html::place_popup_geometry(g);
  EXPECT_EQ(s.border, (rect{400, 251, 479, 300}));
  EXPECT_EQ(text(s.vpos), "at-top");
}

TEST(PopupPlaceTest, UnknownCodeLeavesTheMarginBoxUnmoved) {
  html::popup_geometry g;
  g.anchor = middle;
  g.work = work;
  g.size = {80, 50};
  g.margins[0] = 2;
  g.shadow[0] = 9;
  for (uint32_t code : {0u, 10u, 17u, 19u, 21u, 26u, 33u}) {
    g.placement = code;
    html::popup_spot s = html::place_popup_geometry(g);
    EXPECT_FALSE(s.placed) << code;
    EXPECT_EQ(s.window, (rect{-2, 0, 79, 49})) << code;
    EXPECT_EQ(s.hpos, nullptr);
  }
}

TEST(PopupPlaceTest, AvailableSizeLimitsOneAxisForSomeCodes) {
  rect a{300, 200, 399, 229};  // 300 left, 600 right; 200 above, 570 below
  EXPECT_EQ(html::popup_available_size(2, a, work), (point{1000, 570}));
  EXPECT_EQ(html::popup_available_size(8, a, work), (point{1000, 570}));
  for (uint32_t code : {20u, 22u, 23u, 25u}) EXPECT_EQ(html::popup_available_size(code, a, work), (point{600, 800}));
  for (uint32_t code : {4u, 6u, 17u, 18u, 19u, 24u, 32u}) EXPECT_EQ(html::popup_available_size(code, a, work), (point{1000, 800}));
}

TEST(PopupPlaceTest, KeypadPointsAndMoveInside) {
  rect r{10, 20, 19, 29};
  EXPECT_EQ(html::keypad_point(r, 7), (point{10, 20}));
  EXPECT_EQ(html::keypad_point(r, 5), (point{14, 24}));
  EXPECT_EQ(html::keypad_point(r, 3), (point{19, 29}));
  EXPECT_EQ(html::keypad_point(r, 0), (point{0, 0}));
  EXPECT_EQ(html::keypad_point(rect{-9, -9, 0, 0}, 5), (point{-4, -4}));  // toward zero
  EXPECT_EQ(html::place_at(r, 3, {0, 0}), (rect{-9, -9, 0, 0}));
  EXPECT_EQ(html::place_at(r, 12, {0, 0}), r);

  rect area{0, 0, 99, 99};
  EXPECT_EQ(html::move_inside({-5, 90, 4, 109}, area), (rect{0, 80, 9, 99}));
  EXPECT_EQ(html::move_inside({50, -20, 249, 9}, area), (rect{0, 0, 99, 29}));
  EXPECT_EQ(html::move_inside({10, 10, 19, 19}, area), (rect{10, 10, 19, 19}));
  EXPECT_EQ(html::move_inside({10, 10, 19, 19}, rect{}), (rect{10, 10, 19, 19}));
}

TEST(PopupPlaceTest, HugeInputsSaturate) {
  html::popup_geometry g;
  g.anchor = {2147483000, -2147483000, 2147483647, 2147483647};
  g.work = {-2147483647, -2147483647, 2147483647, 2147483647};
  g.size = {2147483647, 2147483647};
  g.margins[2] = 2147483647;
  g.shadow[3] = 2147483647;
  g.point = {2147483647, 2147483647};
  g.origin = {2147483647, 2147483647};
  for (uint32_t code : {2u, 4u, 5u, 18u, 23u, 32u, 7u | 15u << 16}) {
    g.placement = code;
    html::popup_spot s = html::place_popup_geometry(g);
    EXPECT_TRUE(s.placed);
  }
}

}  // namespace
