// The native theme part table: every name finds its row through the perfect hash, other names
// find none, the rows carry their class, ids, margin and direction, the nine-part parameters by
// direction, and the "theme:" images by name.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "gool/expansion.h"
#include "gool/theme.h"
#include "gool/theme_part_table.h"
#include "tests/gool/theme_fake_parts.h"

using namespace gool;

TEST(ThemeParts, EveryNameFindsItsOwnRow) {
  std::set<std::string> names;
  for (int n = 1; n <= theme_part_count; ++n) {
    const char* name = theme_part_rows[n].name;
    names.insert(name);
    EXPECT_EQ(theme_part_number(tool::chars(name)), n) << name;
  }
  EXPECT_EQ(names.size(), size_t(theme_part_count));  // no name twice
}

TEST(ThemeParts, NamesOutsideTheTableFindNothing) {
  const char* misses[] = {"", "button", "button-normal ", "Button-normal", "button-normax", "radio-checked-normal-x",
                          "list-view-item-selected-hover-and-more-than-37", "tab-item-hoveR"};
  for (const char* m : misses) EXPECT_EQ(theme_part_number(tool::chars(m)), 0) << m;
  // A name cut short inside a row's name, and one with a NUL in it.
  EXPECT_EQ(theme_part_number(tool::chars("button-normal", 12)), 0);
  const char with_nul[] = "button-n\0rmal";
  EXPECT_EQ(theme_part_number(tool::chars(with_nul, sizeof with_nul - 1)), 0);
}

TEST(ThemeParts, RowsCarryTheirClassIdsMarginAndDirection) {
  struct row {
    const char* name;
    int number, cls, part, state, margin, direction;
  } rows[] = {
      {"button-normal", 1, class_button, 1, 1, 4, 1},
      {"check-mixed-disabled", 25, class_button, 3, 12, 0, 0},
      {"edit-read-only", 33, class_edit, 5, 6, 3, 3},
      {"h-scrollbar-base", 59, class_scrollbar, 4, 0, 2, 1},
      {"v-scrollbar-thumb-gripper-pressed", 82, class_scrollbar, 9, 3, 0, 0},
      {"tab-panel", 114, class_tab, 9, 0, 10, 3},
      {"v-progress-chunk", 134, class_progress, 4, 1, 3, 2},
      {"rebar-band", 173, class_rebar, 0, 0, 3, 4},
      {"toolbar-button-checked", 186, class_toolbar, 1, 5, 5, 1},
      {"toolbar-button-checked-hover", 187, class_toolbar, 1, 6, 3, 1},
      {"tooltip-standard", 205, class_tooltip, 1, 1, 3, 4},
      {"list-view-item-selected-hover", 215, class_listview, 1, 6, 3, 1},
  };
  for (const row& r : rows) {
    int n = theme_part_number(tool::chars(r.name));
    ASSERT_EQ(n, r.number) << r.name;
    const theme_part_row& got = theme_part(n);
    EXPECT_EQ(got.class_index, r.cls) << r.name;
    EXPECT_EQ(got.part_id, r.part) << r.name;
    EXPECT_EQ(got.state_id, r.state) << r.name;
    EXPECT_EQ(got.margin, r.margin) << r.name;
    EXPECT_EQ(got.direction, r.direction) << r.name;
  }
  EXPECT_STREQ(theme_part(0).name, "");
  EXPECT_STREQ(theme_part(216).name, "");
  EXPECT_EQ(theme_class_name(13), tool::chars("Listview"));
  EXPECT_TRUE(theme_class_name(14).length == 0);
}

TEST(ThemeParts, NinePartParametersByDirection) {
  struct c {
    const char* name;
    bool has;
    int border, top_bottom, left_right, center;
  } cases[] = {
      {"button-normal", true, 4, 1, 2, 2},      // horizontal: top and bottom tile
      {"v-scrollbar-thumb-normal", true, 3, 2, 1, 2},  // vertical: left and right tile
      {"edit-normal", true, 3, 1, 1, 1},        // both: everything tiles
      {"tooltip-standard", true, 3, 2, 2, 2},   // stretch all
      {"radio-normal", false, 0, 0, 0, 0},      // direction 0
      {"v-spin-plus-normal", false, 0, 0, 0, 0},  // margin 0
  };
  for (const c& k : cases) {
    expansion_params p;
    p.left = -7;
    ASSERT_EQ(theme_part_expansion(theme_part_number(tool::chars(k.name)), p), k.has) << k.name;
    if (!k.has) {
      EXPECT_EQ(p.left, -7) << k.name;  // untouched
      continue;
    }
    EXPECT_EQ(p.left, k.border) << k.name;
    EXPECT_EQ(p.top, k.border) << k.name;
    EXPECT_EQ(p.right, k.border) << k.name;
    EXPECT_EQ(p.bottom, k.border) << k.name;
    EXPECT_EQ(p.top_bottom_mode, k.top_bottom) << k.name;
    EXPECT_EQ(p.left_right_mode, k.left_right) << k.name;
    EXPECT_EQ(p.center_mode, k.center) << k.name;
  }
}

TEST(ThemeParts, ImagesByNameOnePerPartAndOneForEveryMissingName) {
  gool_test::theme_fixture f;
  tool::handle<theme> t = theme::instance(theme_get);
  tool::handle<theme_image> a = theme::image_by_name(t, "button-hover");
  tool::handle<theme_image> b = theme::image_by_name(t, "button-hover");
  EXPECT_EQ(a.ptr(), b.ptr());
  EXPECT_EQ(a->url.view(), tool::chars("theme:button-hover"));
  EXPECT_EQ(a->part, 2);

  tool::handle<theme_image> x = theme::image_by_name(t, "no-such-part");
  tool::handle<theme_image> y = theme::image_by_name(t, "another-missing-part");
  EXPECT_EQ(x.ptr(), y.ptr());
  EXPECT_EQ(x->part, 0);
  EXPECT_EQ(x->url.view(), tool::chars("theme:no-such-part"));
  EXPECT_EQ(x->size(), (geom::point_t<int>{0, 0}));
  EXPECT_FALSE(x->to_bitmap(nullptr, {10, 10}));

  // The "theme:" resolver answers through the current theme.
  EXPECT_EQ(theme::current_image_by_name("button-hover").ptr(), a.ptr());
}
