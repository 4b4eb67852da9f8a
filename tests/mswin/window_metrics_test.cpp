// What an engine window answers about the desktop: system colours (the accent colour cached until
// cleared), the metric table scaled to the resolution, the metric kinds 18 to 27, and the button
// metric of custom frames, which stays a positive odd multiple of the scaling unit.
#include <gtest/gtest.h>

#include "mswin/system_color.h"
#include "mswin/system_metrics.h"
#include "pal/display.h"
#include "tests/mswin/window_fixture.h"

namespace {

using namespace window_test;

// A display whose highlight colour the test sets.
class test_display : public pal::display_driver {
 public:
  pal::display_resolution resolution() override { return {96, 96}; }
  uint32_t sys_color(int index) override { return index == pal::color_highlight ? highlight : 0x00332211; }
  int theme_metric(int index) override { return index == mswin::SM_CXVSCROLL ? scrollbar : 0; }
  int scrollbar = 0;
  uint32_t highlight = 0x00FF8000;  // COLORREF: blue FF, green 80, red 00
};

TEST(system_colors, TheAccentColourIsCachedUntilCleared) {
  test_display display;
  pal::set_display(&display);
  mswin::clear_accent_color();
  EXPECT_EQ(mswin::system_color(mswin::accent_color_code), 0xFF0080FFu);
  display.highlight = 0x000000FF;
  EXPECT_EQ(mswin::system_color(mswin::accent_color_code), 0xFF0080FFu);  // served from the cache
  mswin::clear_accent_color();  // the refresh rule of a settings or colour change
  EXPECT_EQ(mswin::system_color(mswin::accent_color_code), 0xFFFF0000u);
  pal::set_display(nullptr);
  mswin::clear_accent_color();
}

TEST(system_colors, SchemeColoursAreOpaqueAndOtherCodesKeepTheirTopByteAsTransparency) {
  test_display display;
  pal::set_display(&display);
  EXPECT_EQ(mswin::system_color(0xFF000005), 0xFF112233u);  // the window colour, red lowest in the scheme
  EXPECT_EQ(mswin::system_color(0xFF00000D), 0xFF0080FFu);  // the highlight
  // A code the scheme does not name comes back as itself: alpha 255 - 0xFF.
  EXPECT_EQ(mswin::system_color(0xFF0000F0) >> 24, 0u);
  EXPECT_EQ(mswin::system_color(0x80123456), 0x7F563412u);
  pal::set_display(nullptr);
}

TEST(system_metrics, TheTableScalesWithTheResolution) {
  struct row {
    int index, at96, at144;
  };
  const row rows[] = {
      {mswin::SM_CXVSCROLL, 17, 26},  {mswin::SM_CYHSCROLL, 17, 26}, {mswin::SM_CXEDGE, 2, 3},
      {mswin::SM_CXSMICON, 16, 24},   {mswin::SM_CYCAPTION, 23, 35}, {mswin::SM_CXSIZE, 36, 54},
      {mswin::SM_CYSIZE, 22, 33},     {mswin::SM_CXPADDEDBORDER, 4, 6}, {mswin::SM_CXSIZEFRAME, 4, 6},
      {mswin::SM_CXMENUCHECK, 15, 23}, {1234, 0, 0},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.index);
    EXPECT_EQ(mswin::scaled_metric(r.index, 96), r.at96);
    EXPECT_EQ(mswin::scaled_metric(r.index, 144), r.at144);
  }
}

TEST(system_metrics, TheButtonMetricIsAPositiveOddMultipleOfTheUnit) {
  struct row {
    int value, top_margin, caption, unit, expected;
  };
  const row rows[] = {
      {22, 23, 23, 1, 21},  // n 22: even, one unit less
      {23, 23, 23, 1, 23},  // n odd stays
      {22, 46, 23, 2, 42},  // n 44, q 22 even: 21 units of 2
      {36, 31, 23, 2, 46},  // n 49 (rounded), q 24 even: 23 units
      {22, 0, 23, 1, 1},    // no top margin (undecorated): one unit, not -1
      {22, 0, 23, 2, 2},
      {22, 23, 23, 0, 21},  // a unit below one device pixel counts as one
      {22, 23, 0, 1, 1},    // no caption height
  };
  for (const row& r : rows) {
    SCOPED_TRACE(std::to_string(r.value) + " " + std::to_string(r.top_margin) + " " + std::to_string(r.unit));
    EXPECT_EQ(mswin::button_metric(r.value, r.top_margin, r.caption, r.unit), r.expected);
  }
}

TEST_F(engine_window, MetricKindsOfAnUndecoratedWindow) {
  recording_window* w = make(html::WINDOW_TYPE_FRAME, pal::WS_POPUP);
  w->resolution = {96, 96};
  struct row {
    int kind, expected;
  };
  const row rows[] = {
      {18, 17}, {19, 17}, {20, 20}, {21, 20}, {22, 1}, {23, 2},
      {24, 0},   // the top frame margin: none without decoration
      {25, 1},   // the button metrics with no margin: one unit
      {26, 1},
      {27, 2},   // neither maximized nor full screen: the edge
      {28, 10},  // anything else
  };
  for (const row& r : rows) EXPECT_EQ(w->system_metric(r.kind), r.expected) << r.kind;
  w->resolution = {192, 192};
  EXPECT_EQ(w->system_metric(18), 34);
  EXPECT_EQ(w->system_metric(25), 2);  // one unit of 2 device pixels

  pal::show_window(w->hwnd(), pal::SW_SHOWMAXIMIZED);
  w->resolution = {96, 96};
  EXPECT_EQ(w->system_metric(24), 23);  // maximized: the caption height
  EXPECT_EQ(w->system_metric(27), 8);   // padded border and sizing frame
}

TEST_F(engine_window, TheThemesSizesWinOverTheTable) {
  test_display display;
  display.scrollbar = 12;
  pal::set_display(&display);
  recording_window* w = make(html::WINDOW_TYPE_FRAME, pal::WS_POPUP);
  w->resolution = {96, 96};
  EXPECT_EQ(w->system_metric(19), 12);  // SM_CXVSCROLL from the theme
  EXPECT_EQ(w->system_metric(18), 17);  // SM_CYHSCROLL: this theme names none
  w->resolution = {144, 144};
  EXPECT_EQ(w->system_metric(19), 18);
  pal::set_display(nullptr);
}

}  // namespace
