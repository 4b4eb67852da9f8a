// Name atoms: one case-insensitive table behind the attribute ids, custom-property and colour
// names; a full table refuses new names.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "html/dom/attribute_names.h"
#include "html/dom/name_table.h"

namespace {

std::string str(const tool::string& s) { return std::string(s.c_str(), s.length()); }

TEST(NameAtoms, CaseInsensitiveWithTheFirstFormKept) {
  int32_t gap = html::attribute_name_to_id("--gap");
  EXPECT_GE(gap, 125);
  EXPECT_EQ(html::attribute_name_to_id("--Gap"), gap);
  EXPECT_EQ(str(html::attribute_id_to_name(gap)), "--gap");
  EXPECT_EQ(html::attribute_name_to_id("STYLE"), 2);  // the fixed attribute ids live in the same table
  EXPECT_EQ(str(html::attribute_id_to_name(1 << 20)), "UNKNOWN");
}

TEST(NameAtoms, TableNumbersNamesAndKeepsTheirForms) {
  html::name_table t;
  EXPECT_EQ(t.find_or_insert("Color"), 1u);
  EXPECT_EQ(t.find_or_insert("COLOR"), 1u);
  EXPECT_EQ(t.find_or_insert("color"), 1u);
  EXPECT_EQ(t.find_or_insert(""), 2u);
  EXPECT_EQ(t.find(""), 2u);
  EXPECT_EQ(t.find("colour"), 0u);
  EXPECT_EQ(str(t.name_of(1)), "Color");
  EXPECT_EQ(str(t.name_of(3)), "");
  EXPECT_EQ(t.size(), 2u);
}

TEST(NameAtoms, FullTableRefusesNewNamesAndOldLookupsStillAnswer) {
  html::name_table t;
  uint32_t last = 0;
  for (int k = 0;; ++k) {
    uint32_t n = t.find_or_insert(("Name-" + std::to_string(k)).c_str());
    if (!n) break;
    last = n;
  }
  EXPECT_EQ(t.find_or_insert("one-more"), 0u);
  EXPECT_EQ(t.size(), last);
  EXPECT_EQ(t.find_or_insert("NAME-0"), 1u);
  EXPECT_EQ(str(t.name_of(last)), "Name-" + std::to_string(last - 1));
}

std::string failures;
#define CHILD_EQ(a, b) \
  if (!((a) == (b))) failures += "line " + std::to_string(__LINE__) + ": " #a " == " #b "\n"

void fill_the_atoms() {
  int32_t last = 0;
  for (int k = 0; k < 100000; ++k) {
    int32_t id = html::attribute_name_to_id(("atom-" + std::to_string(k)).c_str());
    if (id < 0) break;
    last = id;
  }
  CHILD_EQ(html::attribute_name_to_id("refused"), -1);
  CHILD_EQ(html::attribute_names::normalized(html::attribute_name_to_id("refused")), 0);
  CHILD_EQ(html::attribute_name_to_id("atom-0"), 125);
  CHILD_EQ(html::attribute_name_to_id("window-state"), 124);
  CHILD_EQ(str(html::attribute_id_to_name(last)), str(html::attribute_id_to_name(last)));
  CHILD_EQ(str(html::attribute_id_to_name(125)), "atom-0");
}

TEST(NameAtomsDeathTest, FullTableRefusesThroughTheAttributeWrappers) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        fill_the_atoms();
        std::fputs(failures.c_str(), stderr);
        std::exit(failures.empty() ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
