// The paper-size table: row count, units of the inch and millimetre rows, exact-name lookup.
#include <gtest/gtest.h>

#include "tool/paper_sizes.h"
#include "tool/units.h"

TEST(paper_sizes, table_rows_and_lookup) {
  EXPECT_EQ(tool::paper_sizes().size(), 39u);
  struct {
    const char* name;
    int32_t w, h;
    uint32_t unit;
  } cases[] = {
      {"envelope-9", 3875, 8875, tool::unit_in},
      {"envelope-b6", 176000, 125000, tool::unit_mm},
      {"fanfold-lgl-german", 8500, 13000, tool::unit_in},
  };
  for (auto& c : cases) {
    const tool::paper_size* p = tool::find_paper_size(c.name);
    ASSERT_NE(p, nullptr) << c.name;
    EXPECT_EQ(p->width.thousandths, c.w) << c.name;
    EXPECT_EQ(p->height.thousandths, c.h) << c.name;
    EXPECT_EQ(p->width.unit, c.unit) << c.name;
    EXPECT_EQ(p->height.unit, c.unit) << c.name;
  }
  for (const char* missing : {"A4", "a", "a44", ""}) EXPECT_EQ(tool::find_paper_size(missing), nullptr) << missing;
}
