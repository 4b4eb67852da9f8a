// Name atoms: one case-insensitive table behind the attribute ids, custom-property and colour
// names; at any count every name stays distinct and keeps its number.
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

TEST(NameAtoms, TableKeepsNumbersAndFormsAcrossGrowth) {
  html::name_table t;
  constexpr int count = 100000;  // the index doubles many times on the way
  for (int k = 0; k < count; ++k) ASSERT_EQ(t.find_or_insert(("Name-" + std::to_string(k)).c_str()), uint32_t(k + 1));
  EXPECT_EQ(t.find_or_insert("NAME-0"), 1u);
  EXPECT_EQ(t.find("name-99999"), uint32_t(count));
  EXPECT_EQ(str(t.name_of(count)), "Name-99999");
  EXPECT_EQ(t.find_or_insert("one-more"), uint32_t(count + 1));
  EXPECT_EQ(t.size(), size_t(count + 1));
}

TEST(NameAtoms, OnlyAsciiLettersFoldAndANulEndsTheName) {
  html::name_table t;
  const uint32_t plain = t.find_or_insert("caf\xC3\xA9");
  EXPECT_EQ(t.find("CAF\xC3\xA9"), plain);
  EXPECT_EQ(t.find("caf\xC3\x89"), 0u);  // the bytes of another letter
  const uint32_t cut = t.find_or_insert(tool::chars("ab\0cd", 5));
  EXPECT_EQ(t.find_or_insert("AB"), cut);
  EXPECT_EQ(t.find("a"), 0u);  // a prefix is another name
  EXPECT_EQ(t.find("abc"), 0u);
  EXPECT_EQ(str(t.name_of(2)), "ab");
  EXPECT_EQ(t.view_of(0).length, 0u);
  EXPECT_EQ(t.view_of(3).length, 0u);
}

std::string failures;
#define CHILD_EQ(a, b) \
  if (!((a) == (b))) failures += "line " + std::to_string(__LINE__) + ": " #a " == " #b "\n"

// In a child process: the names stay in the process-wide table.
void flood_the_atoms() {
  constexpr int count = 100000;
  for (int k = 0; k < count; ++k) CHILD_EQ(html::attribute_name_to_id(("atom-" + std::to_string(k)).c_str()), 125 + k);
  const int32_t later = html::attribute_name_to_id("later");
  CHILD_EQ(later, 125 + count);
  CHILD_EQ(str(html::attribute_id_to_name(later)), "later");
  CHILD_EQ(str(html::attribute_id_to_name(125 + count - 1)), "atom-99999");
  CHILD_EQ(html::attribute_name_to_id("ATOM-0"), 125);
  CHILD_EQ(html::attribute_name_to_id("window-state"), 124);
}

TEST(NameAtomsDeathTest, AttributeNamesStayDistinctPastAnyTreeLimit) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        flood_the_atoms();
        std::fputs(failures.c_str(), stderr);
        std::exit(failures.empty() ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
