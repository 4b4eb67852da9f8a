// Style change classes as a table of (old, new) style edits, the order that makes a font change a
// rebuild, and the two relayout-boundary predicates.
#include <gtest/gtest.h>

#include <functional>

#include "html/css/style.h"

namespace {

using html::length_value;
using edit = std::function<void(html::style&)>;

length_value px(int n) { return length_value::make(n, length_value::px); }

struct change_case {
  const char* name;
  edit before;  // applied to both styles
  edit after;   // applied to the new style only
  int expected;
};

TEST(StyleChangeClass, TableOfEdits) {
  auto nothing = [](html::style&) {};
  auto relative = [](html::style& s) { s.position = html::position_relative; };
  auto block = [](html::style& s) { s.display = html::display_block; };
  const change_case cases[] = {
      {"equal records", nothing, nothing, 0},
      {"colour only", nothing, [](html::style& s) { s.color = gool::color_v(0xFF0000u); }, 1},
      {"left of a relative box", relative, [](html::style& s) { s.left = px(5); }, 2},
      {"left of a static box", nothing, [](html::style& s) { s.left = px(5); }, 1},
      {"z-index", nothing, [](html::style& s) { s.z_index = 3; }, 2},
      {"padding-left", nothing, [](html::style& s) { s.padding[0] = px(4); }, 3},
      {"font-size is a rebuild", nothing, [](html::style& s) { s.font_size = length_value::make(14, length_value::pt); }, 4},
      {"font-weight is a rebuild", nothing, [](html::style& s) { s.font_weight = 700; }, 4},
      {"line-height", nothing, [](html::style& s) { s.line_height = px(20); }, 3},
      {"text-indent", nothing, [](html::style& s) { s.text_indent = px(20); }, 3},
      {"display block to none", block, [](html::style& s) { s.display = html::display_none; }, 4},
      {"display unset in the new style is not compared: a repaint", block, [](html::style& s) { s.display = html::int_unset; }, 1},
      {"overflow-y", nothing, [](html::style& s) { s.overflow_y = html::overflow_auto; }, 4},
      {"position static to relative", nothing, relative, 4},
      {"a border width without a border style", nothing, [](html::style& s) { s.border_widths[1] = px(3); }, 1},
      {"a border width with a border style", [](html::style& s) { s.border_styles[1] = 1; },
       [](html::style& s) { s.border_widths[1] = px(3); }, 3},
      {"max-height", nothing, [](html::style& s) { s.max_height = px(50); }, 3},
      {"border-spacing-y", nothing, [](html::style& s) { s.border_spacing_y = px(2); }, 3},
      {"hidden relative box", relative, [](html::style& s) { s.visibility = html::visibility_hidden; }, 4},
      {"behaviour", nothing, [](html::style& s) { s.behavior = tool::string("button"); }, 4},
  };
  for (const change_case& c : cases) {
    SCOPED_TRACE(c.name);
    html::style old_style, new_style;
    c.before(old_style);
    c.before(new_style);
    c.after(new_style);
    EXPECT_EQ(html::style::change_class(new_style, old_style), c.expected);
  }
}

TEST(StyleChangeClass, SameRecordLooksAtNothing) {
  html::style s;
  s.display = html::display_block;
  EXPECT_EQ(html::style::change_class(s, s), 0);
}

TEST(StyleChangeClass, PositionedHiddennessAndInsets) {
  html::style old_style, new_style;
  for (html::style* s : {&old_style, &new_style}) {
    s->position = html::position_absolute;
    s->display = html::display_block;
    s->top = px(10);
  }
  new_style.top = px(11);
  EXPECT_EQ(html::style::change_class(new_style, old_style), 2);
  new_style.top = px(10);
  new_style.bottom = px(1);  // set on one side only
  EXPECT_EQ(html::style::change_class(new_style, old_style), 2);
}

struct boundary_case {
  const char* name;
  edit setup;
  bool depends_on_content;
  bool boundary;
};

TEST(StyleChangeClass, RelayoutBoundaries) {
  auto clipped = [](html::style& s) {
    s.overflow_x = html::overflow_hidden;
    s.overflow_y = html::overflow_hidden;
    s.display = html::display_block;
  };
  const boundary_case cases[] = {
      {"clipped with a fixed size", [&](html::style& s) { clipped(s); s.width = px(100); s.height = px(50); }, false, true},
      {"clipped with height auto", [&](html::style& s) { clipped(s); s.width = px(100); s.height = length_value::make_keyword(length_value::kw_auto); }, true, false},
      {"clipped with height unset", [&](html::style& s) { clipped(s); s.width = px(100); }, true, false},
      {"clipped with a min-content width", [&](html::style& s) { clipped(s); s.height = px(5); s.width = length_value::make_keyword(length_value::kw_min_content); }, true, false},
      {"clipped with a max-content max-height", [&](html::style& s) { clipped(s); s.height = px(5); s.max_height = length_value::make_keyword(length_value::kw_max_content); }, true, false},
      {"only one axis clips", [&](html::style& s) { clipped(s); s.overflow_x = html::overflow_visible; s.height = px(5); }, false, false},
      {"overflow none does not clip", [&](html::style& s) { clipped(s); s.overflow_y = html::overflow_none; s.height = px(5); }, false, false},
      {"absolute with left and top, any size", [&](html::style& s) {
         clipped(s); s.overflow_x = s.overflow_y = html::overflow_auto; s.position = html::position_absolute;
         s.left = px(1); s.top = px(2); }, true, true},
      {"absolute with top auto", [&](html::style& s) {
         clipped(s); s.position = html::position_absolute; s.left = px(1);
         s.top = length_value::make_keyword(length_value::kw_auto); }, true, false},
      {"inline never", [&](html::style& s) { clipped(s); s.display = html::display_inline; s.height = px(5); }, false, false},
  };
  for (const boundary_case& c : cases) {
    SCOPED_TRACE(c.name);
    html::style s;
    c.setup(s);
    EXPECT_EQ(html::style::size_depends_on_content(s), c.depends_on_content);
    EXPECT_EQ(html::style::overflow_box_test(s), c.boundary);
  }
}

}  // namespace
