// Finishing a cascaded style: tag adjustments, the "mapping" swaps and rotations, auto margins,
// and inheritance from the parent's style (unset and "inherit" values, currentcolor, relative font
// sizes and line heights, vertical alignment of nested inline elements).
#include <gtest/gtest.h>

#include <functional>

#include "html/css/style.h"
#include "html/dom/element.h"
#include "html/dom/tags.h"
#include "tests/html/css/selector_fixture.h"

namespace {

using html::length_value;
using html::style;
using L = html::length_value;

length_value px(int n) { return length_value::make(n, L::px); }
const length_value inherit_length = length_value::make_keyword(L::kw_inherit);
constexpr uint64_t red = 0x00FF0000u, blue = 0x000000FFu;
const uint64_t inherit_color = gool::color_v::special(1), current_color = gool::color_v::special(3);

void adjust(const char* tree, style& s) {
  auto e = selector_test::tree(tree);
  e->adjust_style(nullptr, nullptr, &s);
}

TEST(StyleAdjustment, ByTag) {
  struct row {
    const char* tag;
    int32_t display_in, display_out;
  };
  const row rows[] = {
      {"table", html::display_block, html::display_table},
      {"td", html::display_block, html::display_table_cell},
      {"th", html::display_block, html::display_block},
      {"tbody", html::display_block, html::display_table_body},
      {"thead", html::display_block, html::display_table_body},
      {"tfoot", html::display_block, html::display_table_body},
      {"tr", html::display_block, html::display_table_row},
      {"tr", html::display_inline, html::display_inline},
      {"div", html::display_block, html::display_block},
  };
  for (const row& r : rows) {
    style s;
    s.display = r.display_in;
    adjust(r.tag, s);
    EXPECT_EQ(s.display, r.display_out) << r.tag;
  }
  style body;
  adjust("tbody", body);
  EXPECT_EQ(body.overflow_x, html::overflow_none);  // always, whatever its display

  style root;
  adjust("html", root);
  EXPECT_EQ(root.overflow_x, html::overflow_auto);
  EXPECT_EQ(root.overflow_y, html::overflow_auto);
  style scrolled;
  scrolled.overflow_y = html::overflow_hidden;
  adjust("html", scrolled);
  EXPECT_EQ(scrolled.overflow_x, html::int_unset);
}

TEST(StyleAdjustment, ListPaddingsSwapOnceUnderRtl) {
  style list;
  list.direction = 1;  // rtl
  list.padding[0] = px(40);
  adjust("ul", list);
  EXPECT_FALSE(list.padding[0].is_set());
  EXPECT_TRUE(list.padding[2] == px(40));

  style own_right;
  own_right.direction = 1;
  own_right.padding[0] = px(40);
  own_right.padding[2] = px(3);
  adjust("ol", own_right);
  EXPECT_TRUE(own_right.padding[0] == px(40));

  // The padding mapping swaps; the list's own swap then stays out, so they are swapped once.
  style mapped;
  mapped.direction = 1;
  mapped.padding[0] = px(40);
  mapped.mapping = html::mapping_left_to_right << (3 * html::mapping_padding);
  adjust("menu", mapped);
  EXPECT_TRUE(mapped.padding[2] == px(40));
  EXPECT_FALSE(mapped.padding[0].is_set());
}

TEST(StyleAdjustment, MappingSwapsAndRotates) {
  auto sides = [](style& s) {
    for (int i = 0; i < 4; ++i) {
      s.border_widths[i] = px(i + 1);
      s.border_colors[i] = gool::color_v(uint64_t(i + 1));
      s.border_styles[i] = i + 1;
      s.margin[i] = px(10 + i);
      s.hit_margin[i] = px(20 + i);
      s.padding[i] = px(30 + i);
      s.background.position[i] = px(40 + i);
    }
    for (int i = 0; i < 8; ++i) s.border_radii[i] = px(50 + i);
  };
  auto all_groups = [](uint32_t mode) {
    uint32_t m = 0;
    for (auto g : {html::mapping_border, html::mapping_margin, html::mapping_padding, html::mapping_background_position})
      m |= mode << (3 * g);
    return m;
  };
  style swapped;
  sides(swapped);
  swapped.mapping = all_groups(html::mapping_left_to_right);
  adjust("div", swapped);
  EXPECT_TRUE(swapped.border_widths[0] == px(3));
  EXPECT_TRUE(swapped.border_widths[1] == px(2));
  EXPECT_EQ(swapped.border_colors[2].word(), 1u);
  EXPECT_EQ(swapped.border_styles[0], 3);
  EXPECT_TRUE(swapped.border_radii[0] == px(52));  // top-left x from top-right
  EXPECT_TRUE(swapped.border_radii[5] == px(57));  // bottom-right y from bottom-left
  EXPECT_TRUE(swapped.margin[0] == px(12));
  EXPECT_TRUE(swapped.hit_margin[2] == px(20));
  EXPECT_TRUE(swapped.padding[0] == px(32));
  EXPECT_TRUE(swapped.background.position[2] == px(40));

  style rotated;
  sides(rotated);
  rotated.mapping = all_groups(html::mapping_top_to_right);
  adjust("div", rotated);
  // Left goes to top, top to right, right to bottom, bottom to left.
  EXPECT_TRUE(rotated.border_widths[1] == px(1));
  EXPECT_TRUE(rotated.border_widths[2] == px(2));
  EXPECT_TRUE(rotated.border_widths[3] == px(3));
  EXPECT_TRUE(rotated.border_widths[0] == px(4));
  EXPECT_EQ(rotated.border_colors[1].word(), 1u);
  EXPECT_EQ(rotated.border_styles[0], 4);
  EXPECT_TRUE(rotated.border_radii[2] == px(50));  // top-left to top-right
  EXPECT_TRUE(rotated.border_radii[0] == px(56));  // bottom-left to top-left
  EXPECT_TRUE(rotated.border_radii[1] == px(57));
  EXPECT_TRUE(rotated.margin[1] == px(10));
  EXPECT_TRUE(rotated.hit_margin[0] == px(23));
  EXPECT_TRUE(rotated.padding[3] == px(32));
  EXPECT_TRUE(rotated.background.position[1] == px(40));
}

TEST(StyleAdjustment, CollapsedSpacingAndAutoMargins) {
  style s;
  s.border_collapse = 1;
  s.border_spacing_x = px(4);
  s.margin[0] = length_value::make_keyword(L::kw_auto);
  s.margin[2] = length_value::make_keyword(L::kw_auto);
  s.margin[1] = length_value::make_keyword(L::kw_auto);
  adjust("div", s);
  EXPECT_EQ(s.border_spacing_x.unit(), uint32_t(L::ppx));
  EXPECT_EQ(s.border_spacing_x.number(), 0);
  EXPECT_EQ(s.border_spacing_y.unit(), uint32_t(L::ppx));
  for (int side : {0, 2}) {
    EXPECT_EQ(s.margin[side].unit(), uint32_t(L::flex));
    EXPECT_EQ(s.margin[side].number(), 10);
  }
  EXPECT_TRUE(s.margin[1].is_auto());  // vertical margins stay
}

TEST(StyleInheritance, CharacterAndParagraphParts) {
  style parent;
  parent.color = gool::color_v(blue);
  parent.font_size = length_value(12000, L::pt);
  parent.font_family = tool::wstring(u"Verdana");
  parent.font_weight = 700;
  parent.text_align = 2;
  parent.style_set_name = tool::string("menu");
  parent.mapping = (3u << 3) | (4u << 6);
  parent.line_height = length_value(20000, L::pt);

  style s;
  s.font_size = length_value(2000, L::em);
  s.font_family = tool::wstring(u"inherit");
  s.font_weight = html::int_inherit;
  s.line_height = length_value(1500, L::plain_number);
  s.mapping = 2u << 3;  // padding none stays; border takes the parent's
  s.text_selection_color = gool::color_v(current_color);
  s.inherit_from(nullptr, nullptr, &parent);
  EXPECT_EQ(s.color.word(), blue);
  EXPECT_EQ(s.font_size.unit(), uint32_t(L::pt));
  EXPECT_EQ(s.font_size.number(), 24000);
  EXPECT_EQ(s.line_height.unit(), uint32_t(L::pt));
  EXPECT_EQ(s.line_height.number(), 36000);  // 1.5 times its own resolved size
  EXPECT_EQ(s.font_family, tool::wstring(u"Verdana"));
  EXPECT_EQ(s.font_weight, 700);
  EXPECT_EQ(s.text_align, 2);
  EXPECT_EQ(s.style_set_name, tool::string("menu"));
  EXPECT_EQ(s.mapping, (2u << 3) | (4u << 6));
  EXPECT_EQ(s.text_selection_color.word(), blue);  // currentcolor is the resolved own colour

  style unsized;
  unsized.inherit_from(nullptr, nullptr, &parent);
  EXPECT_TRUE(unsized.line_height == parent.line_height);
  EXPECT_EQ(unsized.font_size.number(), 12000);
}

TEST(StyleInheritance, BoxPartTakesOnlyInheritMarkers) {
  style parent;
  parent.color = gool::color_v(blue);
  parent.width = px(100);
  parent.margin[0] = px(7);
  parent.display = html::display_block;
  parent.background_color = gool::color_v(red);

  style s;
  s.height = inherit_length;
  s.margin[1] = inherit_length;
  s.display = html::int_inherit;
  s.border_colors[0] = gool::color_v(current_color);
  s.border_colors[1] = gool::color_v(inherit_color);
  s.color = gool::color_v(red);
  parent.height = px(30);
  parent.margin[1] = px(8);
  parent.border_colors[1] = gool::color_v(blue);
  s.inherit_from(nullptr, nullptr, &parent);
  EXPECT_FALSE(s.width.is_set());
  EXPECT_FALSE(s.margin[0].is_set());
  EXPECT_FALSE(s.background_color.is_set());
  EXPECT_TRUE(s.height == px(30));
  EXPECT_TRUE(s.margin[1] == px(8));
  EXPECT_EQ(s.display, html::display_block);
  EXPECT_EQ(s.border_colors[0].word(), red);  // currentcolor: the element's own colour
  EXPECT_EQ(s.border_colors[1].word(), blue);

  // "color: inherit" under a blue parent makes currentcolor borders blue.
  style inheriting;
  inheriting.color = gool::color_v(inherit_color);
  inheriting.border_colors[3] = gool::color_v(current_color);
  inheriting.inherit_from(nullptr, nullptr, &parent);
  EXPECT_EQ(inheriting.border_colors[3].word(), blue);
}

TEST(StyleInheritance, NestedInlineVerticalAlign) {
  style outer;
  outer.display = html::display_inline;
  outer.vertical_align = 5;  // super
  style inner;
  inner.display = html::display_inline;
  inner.inherit_from(nullptr, nullptr, &outer);
  EXPECT_EQ(inner.vertical_align, 5);

  style plain_outer;
  plain_outer.display = html::display_inline;
  style plain_inner;
  plain_inner.display = html::display_inline;
  plain_inner.inherit_from(nullptr, nullptr, &plain_outer);
  EXPECT_EQ(plain_inner.vertical_align, 6);  // baseline

  style block_outer;
  block_outer.display = html::display_block;
  block_outer.vertical_align = 5;
  style in_block;
  in_block.display = html::display_inline;
  in_block.inherit_from(nullptr, nullptr, &block_outer);
  EXPECT_EQ(in_block.vertical_align, html::int_unset);
}

}  // namespace
