// The lock-free lookup over a table's first names: case-blind ASCII, exact other bytes, misses for
// what the list lacks, and no answers at all from a list that names something twice.
#include "html/dom/fixed_names.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(FixedNames, FindsListedNamesInAnyAsciiCase) {
  const char* list[] = {"UNKNOWN", "class", "data-\xC4", "x"};
  html::fixed_names names(list, 4);
  struct row {
    std::string name;
    int32_t index;
  } rows[] = {
      {"UNKNOWN", 0}, {"unknown", 0}, {"Class", 1}, {"DATA-\xC4", 2}, {"data-\xE4", -1},
      {"x", 3},       {"X", 3},       {"", -1},     {"clas", -1},     {"classes", -1},
      {std::string("x\0", 2), -1},  // a NUL inside makes no listed name
      {std::string(65, 'a'), -1},
  };
  for (const row& r : rows) EXPECT_EQ(names.find(tool::chars(r.name.data(), r.name.size())), r.index) << r.name;
}

TEST(FixedNames, AListNamingSomethingTwiceAnswersNothing) {
  const char* list[] = {"a", "b", "A"};
  html::fixed_names names(list, 3);
  EXPECT_EQ(names.find(tool::chars("a")), -1);
  EXPECT_EQ(names.find(tool::chars("b")), -1);
}

}  // namespace
