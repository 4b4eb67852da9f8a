// Hash tables: ELF hashing of text keys, fixed buckets, values in insertion order, and a failed
// growth that leaves the table as it was.
#include "tool/hash_table.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "tests/tool/failing_heap.h"
#include "tool/string.h"

namespace {

TEST(ElfHash, KnownValues) {
  struct row { const char* text; uint32_t hash; };
  const row rows[] = {
      {"", 0},
      {"abc", 26499},
      {"background-color", 148361346},
      {"hello world, this is long", 55986407},
      {"\xC3\xA9", 0x0FFFF229},  // bytes added as signed values
  };
  for (const row& r : rows) EXPECT_EQ(tool::elf_hash(tool::chars(r.text)), r.hash) << r.text;
  EXPECT_EQ(tool::elf_hash(tool::wchars(u"background-color")), 148361346u);
  EXPECT_EQ(tool::elf_hash(tool::wchars(u"\u00E9")), 0xE9u);
  EXPECT_EQ(tool::elf_hash(tool::chars("ab\0cd", 5)), tool::elf_hash(tool::chars("ab")));
  EXPECT_EQ(tool::hash_key(std::string("abc")), 26499u);
  EXPECT_EQ(tool::hash_key(std::u16string(u"abc")), 26499u);
}

TEST(HashTable, IndicesFollowInsertionOrderInFixedBuckets) {
  tool::hash_table<std::string, int> t(4);
  const char* names[] = {"div", "span", "p", "a", "table", "tr", "td", "img", "ul", "li"};
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(t.get_index(names[i], true), i);
    t.value_at(i) = i * 100;
  }
  EXPECT_EQ(t.bucket_count(), 4u);
  EXPECT_EQ(t.size(), 10u);
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(t.get_index(names[i]), i);
    EXPECT_EQ(t.get_index(names[i], true), i);  // present: no new value
    ASSERT_NE(t.find(names[i]), nullptr);
    EXPECT_EQ(*t.find(names[i]), i * 100);
  }
  EXPECT_EQ(t.size(), 10u);
  EXPECT_EQ(t.get_index("DIV"), -1);  // keys compare exactly
  EXPECT_EQ(t.find("nope"), nullptr);
  EXPECT_EQ(std::as_const(t).value_at(10), 0);  // out of range: the shared empty value
  tool::array<std::string> keys = t.keys();
  for (int i = 0; i < 10; ++i) EXPECT_EQ(keys[size_t(i)], names[i]);
  t["extra"] = 5;
  EXPECT_EQ(t.elements().last(), 5);
  t.clear();
  EXPECT_EQ(t.size(), 0u);
  EXPECT_EQ(t.get_index("div"), -1);
}

TEST(HashTable, IntegerAndWideKeys) {
  tool::hash_table<uint32_t, std::string> by_number(3);
  for (uint32_t k = 0; k < 30; k += 3) by_number[k] = std::to_string(k);
  EXPECT_EQ(*by_number.find(27u), "27");
  EXPECT_FALSE(by_number.exists(28u));
  tool::hash_table<std::u16string, int> wide;
  wide[u"\u00E9t\u00E9"] = 1;
  EXPECT_TRUE(wide.exists(u"\u00E9t\u00E9"));
  EXPECT_FALSE(wide.exists(u"ete"));
}

TEST(HashTable, StringKeysShareTheirBlocks) {
  tool::hash_table<tool::string, int> narrow(32);
  tool::string color("color");
  narrow[color] = 1;
  narrow[tool::string("width")] = 2;
  EXPECT_EQ(narrow.keys()[0].c_str(), color.c_str());  // the key is held, not copied
  EXPECT_EQ(narrow.get_index("width"), 1);              // a literal finds the string key
  EXPECT_EQ(narrow.get_index(tool::chars("colorful", 5)), 0);
  EXPECT_EQ(narrow.get_index("Color"), -1);
  EXPECT_EQ(tool::hash_key(color), tool::elf_hash(tool::chars("color")));
  tool::hash_table<tool::wstring, int> wide(128);
  wide[u"\u00E9t\u00E9"] = 7;
  EXPECT_EQ(*wide.find(tool::wstring(u"\u00E9t\u00E9")), 7);
  EXPECT_EQ(wide.get_index(tool::wchars(u"\u00E9t")), -1);
  EXPECT_EQ(tool::hash_key(tool::wstring(u"abc")), 26499u);
}

TEST(HashTable, FailedGrowthLeavesTheTableUnchanged) {
  tool::hash_table<std::string, int> t(1);
  for (int i = 0; i < 4; ++i) t[std::to_string(i)] = i;  // value array and bucket both full
  {
    failing_heap fail;
    EXPECT_THROW(t.get_index("new", true), std::bad_alloc);
  }
  EXPECT_EQ(t.size(), 4u);
  EXPECT_EQ(t.get_index("new"), -1);
  EXPECT_EQ(t.get_index("new", true), 4);
  EXPECT_EQ(t.get_index("3"), 3);
}

TEST(HashTable, RollsBackTheValueWhenTheBucketCannotGrow) {
  tool::hash_table<std::string, int> t(1);
  for (int i = 0; i < 9; ++i) t[std::to_string(i)] = i;
  // The value array and the one bucket are both full (9 of 9): the value array's growth is
  // allowed, the bucket's fails.
  {
    failing_heap fail(1);
    EXPECT_THROW(t.get_index("new", true), std::bad_alloc);
  }
  EXPECT_EQ(t.size(), 9u);
  EXPECT_EQ(t.get_index("new"), -1);
  EXPECT_EQ(t.get_index("new", true), 9);
}

}  // namespace
