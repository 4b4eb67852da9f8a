// Line box arithmetic: the display order of spans by bidi level (against Unicode's own reordering
// test file), where a line starts under each alignment, half-leading, a line's height from its
// items, and where an inline box sits on the finished line.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "html/css/style.h"
#include "html/layout/line_boxes.h"

namespace {

using namespace html::tflow;

std::vector<int32_t> order_of(const std::vector<uint8_t>& levels) {
  index_buffer order(int(levels.size()));
  visual_order(levels.data(), int(levels.size()), order.data());
  std::vector<int32_t> out;
  for (int i = 0; i < order.size(); ++i) out.push_back(order[i]);
  return out;
}

TEST(VisualOrder, LevelTable) {
  struct row {
    std::vector<uint8_t> levels;
    std::vector<int32_t> order;
  } rows[] = {
      {{}, {}},
      {{1}, {0}},
      {{0, 1, 2, 2, 1, 0}, {0, 4, 2, 3, 1, 5}},  // the level-2 pair keeps its order inside the reversed group
      {{1, 1, 1}, {2, 1, 0}},
      {{2, 2}, {0, 1}},                 // even levels above 0 alone reverse nothing
      {{0, 1, 0, 1, 1}, {0, 1, 2, 4, 3}},
      {{1, 2, 3, 2, 1}, {4, 1, 2, 3, 0}},  // level 3 reversed, then 2+ (twice), then all
      {{3, 0, 3, 3}, {0, 1, 3, 2}},
  };
  for (const row& r : rows) EXPECT_EQ(order_of(r.levels), r.order) << ::testing::PrintToString(r.levels);
}

TEST(VisualOrder, LongLinesSpillPastTheInlineBuffer) {
  std::vector<uint8_t> levels(150, 0);
  for (size_t i = 40; i < 140; ++i) levels[i] = 1;
  index_buffer probe(150);
  EXPECT_TRUE(probe.spilled());
  EXPECT_FALSE(index_buffer(100).spilled());
  std::vector<int32_t> order = order_of(levels);
  for (int k = 0; k < 150; ++k) {
    int want = k >= 40 && k < 140 ? 179 - k : k;
    ASSERT_EQ(order[size_t(k)], want) << k;
  }
}

// Every line of Unicode's reordering test: each character a one-character item at its resolved
// level, characters removed by rule X9 ("x") left out, the display order compared.
TEST(VisualOrder, MatchesUnicodeBidiCharacterTest) {
  std::ifstream in("/usr/share/unicode/BidiCharacterTest.txt");
  ASSERT_TRUE(in.good()) << "the setup script installs unicode-data";
  std::string text;
  int tested = 0, failed = 0;
  while (std::getline(in, text)) {
    if (text.empty() || text[0] == '#') continue;
    std::vector<std::string> fields;
    std::stringstream split(text);
    for (std::string f; std::getline(split, f, ';');) fields.push_back(f);
    ASSERT_EQ(fields.size(), 5u) << text;
    std::vector<uint8_t> levels;
    std::vector<int32_t> kept;  // the text index of each item
    std::stringstream level_words(fields[3]);
    bool too_deep = false;
    int index = 0;
    for (std::string w; level_words >> w; ++index) {
      if (w == "x") continue;
      int level = std::stoi(w);
      too_deep = too_deep || level > 31;  // a span's level field holds five bits
      levels.push_back(uint8_t(level));
      kept.push_back(index);
    }
    if (too_deep) continue;
    std::vector<int32_t> want;
    std::stringstream order_words(fields[4]);
    for (int i; order_words >> i;) want.push_back(i);
    std::vector<int32_t> got;
    for (int32_t item : order_of(levels)) got.push_back(kept[size_t(item)]);
    ++tested;
    if (got != want && ++failed <= 5) ADD_FAILURE() << text;
  }
  EXPECT_EQ(failed, 0);
  EXPECT_GT(tested, 90000);
}

TEST(LineStart, ByAlignment) {
  struct row {
    int align;
    int32_t left, right;
    float width;
    bool last, rtl;
    float x;
  } rows[] = {
      {align_left, 0, 99, 40, false, false, 0},
      {align_right, 0, 99, 40, false, false, 59},
      {align_center, 0, 99, 40, false, false, 30},
      {align_center, 10, 20, 4, false, false, 13.5f},
      {align_justify, 5, 99, 40, false, true, 5},   // filled by its gaps
      {align_justify, 5, 99, 40, true, false, 5},   // the last line is not justified
      {align_justify, 5, 99, 40, true, true, 59},   // ... and starts at the right under rtl
      {align_right, 0, 99, 140, false, false, -41},  // an overfull line overhangs on the left
  };
  for (const row& r : rows)
    EXPECT_FLOAT_EQ(line_start_x(r.align, r.left, r.right, r.width, r.last, r.rtl), r.x)
        << r.align << " [" << r.left << ", " << r.right << "] " << r.width;
}

TEST(LineStart, UsedAlignmentResolvesStartEndAndMirroring) {
  struct row {
    int32_t text_align, direction;
    bool mirrored;
    int used;
  } rows[] = {
      {html::int_unset, html::int_unset, false, align_left},
      {html::int_unset, 1, false, align_right},
      {0, 1, false, align_right},  // auto
      {5, 0, false, align_left},   // start
      {5, 1, false, align_right},
      {6, 0, false, align_right},  // end
      {6, 1, false, align_left},
      {1, 1, false, align_left},   // left stays left under rtl
      {1, 0, true, align_right},   // ... but swaps under a mirroring mapping
      {3, 0, true, align_left},
      {2, 1, true, align_center},
      {4, 1, false, align_justify},
  };
  for (const row& r : rows) {
    html::style s;
    s.text_align = r.text_align;
    s.direction = r.direction;
    if (r.mirrored) s.mapping = html::mapping_left_to_right << (3 * html::mapping_layout);
    EXPECT_EQ(used_text_align(s), r.used) << r.text_align << " " << r.direction << " " << r.mirrored;
  }
}

TEST(LineHeight, HalfLeadingByIntegerDivision) {
  struct row {
    int32_t ascent, descent, line_height, want_ascent, want_descent;
  } rows[] = {
      {12, 4, 30, 19, 11},  // half-leading 7
      {12, 4, 16, 12, 4},
      {12, 4, 17, 12, 5},   // the odd pixel goes below
      {12, 4, 10, 9, 1},    // a smaller line height shrinks both sides
      {12, 4, 0, 4, -4},
      {12, 4, INT32_MAX, 1073741827, 1073741820},
  };
  for (const row& r : rows) {
    int32_t a = r.ascent, d = r.descent;
    apply_line_height(a, d, r.line_height);
    EXPECT_EQ(a, r.want_ascent) << r.line_height;
    EXPECT_EQ(d, r.want_descent) << r.line_height;
  }
}

TEST(LineExtent, TallItemsSpreadOverTheLine) {
  // Text of ascent 16 and descent 4 beside a 30-high box aligned by `code`.
  struct row {
    int code;
    int32_t above, below;
  } rows[] = {
      {valign_middle, 21, 9},  // the extra 10 split 5 above, 5 below
      {valign_top, 16, 14},    // hangs from the top: all extra below
      {valign_text_top, 16, 14},
      {valign_bottom, 26, 4},  // stands on the bottom: all extra above
      {valign_text_bottom, 26, 4},
  };
  for (const row& r : rows) {
    line_extent e;
    e.add_on_baseline(16, 4, 0);
    EXPECT_TRUE(e.align_to_box(r.code, 30));
    e.settle();
    EXPECT_EQ(e.above, r.above) << r.code;
    EXPECT_EQ(e.below, r.below) << r.code;
    EXPECT_EQ(e.height(), 30) << r.code;
  }
}

TEST(LineExtent, SidesAndShifts) {
  line_extent both;
  both.add_on_baseline(16, 4, 0);
  both.align_to_box(valign_top, 31);
  both.align_to_box(valign_bottom, 10);
  both.settle();  // top and bottom seen split the excess like middle
  EXPECT_EQ(both.above, 16 + (31 - 4 - 16) / 2);
  EXPECT_EQ(both.height(), 31);

  line_extent none;
  EXPECT_FALSE(none.align_to_box(valign_baseline, 50));
  EXPECT_FALSE(none.align_to_box(valign_text_middle, 50));
  EXPECT_EQ(none.tall, 0);
  none.tall = 20;  // an item of another code counts in tall with no side seen
  none.add_on_baseline(10, 2, 0);
  none.settle();
  EXPECT_EQ(none.above, 10 + (20 - 2 - 10) / 2);
  EXPECT_EQ(none.height(), 20);

  line_extent shorter;  // a tall item within above + below changes nothing
  shorter.add_on_baseline(16, 4, 0);
  shorter.align_to_box(valign_middle, 12);
  shorter.settle();
  EXPECT_EQ(shorter.above, 16);
  EXPECT_EQ(shorter.below, 4);

  line_extent raised;  // a superscript shifted up by 5 raises the line's ascent by 5
  raised.add_on_baseline(16, 4, 0);
  raised.add_on_baseline(16, 4, -5);
  EXPECT_EQ(raised.above, 21);
  EXPECT_EQ(raised.below, 4);
  raised.add_on_baseline(10, 3, 4);  // a subscript lowered by 4
  EXPECT_EQ(raised.below, 7);

  line_extent huge;
  huge.add_on_baseline(INT32_MAX, INT32_MAX, INT32_MIN);
  EXPECT_EQ(huge.above, INT32_MAX);
  EXPECT_EQ(huge.height(), INT32_MAX);
}

TEST(InlineBoxPlacement, ByCode) {
  // A line at y 100 with baseline 21 and height 30; a box of margin height 30 unless noted.
  box_metrics image;  // no baseline: ascent and descent 0
  image.height = 30;
  image.margin_height = 30;
  box_metrics text_box;  // a box with its own first line
  text_box.ascent = 12;
  text_box.descent = 8;
  text_box.height = 20;
  text_box.margin_height = 20;
  box_metrics small = image;
  small.height = small.margin_height = 10;
  small.parent_half_spacing = 9;
  box_metrics shifted = text_box;
  shifted.shift = -3;
  struct row {
    int code;
    box_metrics m;
    box_placement::kind_t kind;
    int32_t value;
  } rows[] = {
      {valign_top, image, box_placement::outer_top, 100},
      {valign_text_top, small, box_placement::outer_top, 100},
      {valign_middle, image, box_placement::outer_top, 100},  // the tall middle image starts at the line's top
      {valign_middle, small, box_placement::outer_top, 110},
      {valign_bottom, small, box_placement::outer_bottom, 130},
      {valign_text_bottom, small, box_placement::outer_bottom, 130},
      {valign_baseline, image, box_placement::outer_top, 100 + 21 - 30},  // stands on the baseline
      {valign_baseline, text_box, box_placement::outer_top, 100 + 21 - 12},
      {0, text_box, box_placement::outer_top, 100 + 21 - 12},
      {valign_super, shifted, box_placement::outer_top, 100 + 21 - 3 - 12},
      {valign_text_middle, image, box_placement::outer_top, 100},             // as tall as the line: centred
      {valign_text_middle, small, box_placement::outer_top, 100 + 21 - 4 - 5},  // baseline − spacing/4 − H/2
      {10, image, box_placement::keep, 0},
  };
  for (const row& r : rows) {
    box_placement p = place_inline_box(r.code, 100, 21, 30, r.m);
    EXPECT_EQ(p.kind, r.kind) << r.code;
    EXPECT_EQ(p.value, r.value) << r.code;
  }
  // Text-middle never lets the box hang below the line.
  box_metrics low = small;
  low.parent_half_spacing = -80;
  EXPECT_EQ(place_inline_box(valign_text_middle, 0, 21, 30, low).value, 20);
}

}  // namespace
