// Interning pools: one stored copy per distinct item, stable indices, the case-blind pool keeping
// the first spelling, handle pools sharing equal objects, and hash-table removal and case-blind
// lookup.
#include "tool/pool.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "tool/hash_table.h"
#include "tool/resource.h"
#include "tool/string.h"

namespace {

TEST(Pool, InterningReturnsTheStoredCopyAndStableIndex) {
  tool::pool<tool::string> p;
  tool::string a("background"), b("background");
  EXPECT_EQ(p.find(a, true), 0);
  EXPECT_EQ(p.find(tool::string("color"), true), 1);
  EXPECT_EQ(p.find(b, true), 0);
  tool::string first = p.intern(a), second = p.intern(b);
  EXPECT_EQ(first.c_str(), second.c_str()) << "equal keys share one block";
  EXPECT_EQ(p.size(), 2u);
  EXPECT_EQ(p.find(tool::string("absent"), false), -1);
  EXPECT_EQ(p.size(), 2u) << "a plain lookup adds nothing";
  EXPECT_EQ(p.item(1), tool::string("color"));
  EXPECT_TRUE(p.item(-1).is_empty());
  EXPECT_TRUE(p.item(2).is_empty());
}

TEST(Pool, CaseBlindPoolKeepsTheFirstSpelling) {
  tool::pool<tool::wstring, tool::ustring_ignore_case<tool::wstring>> p;
  EXPECT_EQ(p.find(tool::wstring(u"Arial"), true), 0);
  EXPECT_EQ(p.find(tool::wstring(u"ARIAL"), true), 0);
  EXPECT_EQ(p.find(tool::wstring(u"\u00C9cole"), true), 1);
  EXPECT_EQ(p.find(tool::wstring(u"\u00E9COLE"), false), 1) << "case-blind beyond ASCII";
  EXPECT_EQ(p.intern(tool::wstring(u"arial")), tool::wstring(u"Arial"));
  EXPECT_EQ(p.find(tool::wstring(u"Arial "), false), -1);
  // The exact pool tells the spellings apart.
  tool::pool<tool::wstring> exact;
  EXPECT_EQ(exact.find(tool::wstring(u"Arial"), true), 0);
  EXPECT_EQ(exact.find(tool::wstring(u"ARIAL"), true), 1);
}

TEST(Pool, CollidingHashesStillCompareItems) {
  // With one bucket every item shares it; lookups must compare items, not just bucket order.
  tool::pool<tool::string> p(1);
  for (int i = 0; i < 50; ++i) EXPECT_EQ(p.find(tool::string::format("k%d", i), true), i);
  for (int i = 49; i >= 0; --i) EXPECT_EQ(p.find(tool::string::format("k%d", i), false), i);
  p.clear();
  EXPECT_EQ(p.size(), 0u);
  EXPECT_EQ(p.find(tool::string("k3"), false), -1);
}

TEST(Pool, ConcurrentInterningAgreesOnIndices) {
  tool::pool<tool::string> p;
  std::vector<std::thread> threads;
  std::vector<std::vector<tool::string>> seen(4);
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < 200; ++i) seen[t].push_back(p.intern(tool::string::format("n%d", i % 50)));
    });
  for (auto& th : threads) th.join();
  EXPECT_EQ(p.size(), 50u);
  for (int t = 1; t < 4; ++t)
    for (int i = 0; i < 200; ++i) EXPECT_EQ(seen[t][i].c_str(), seen[0][i].c_str());
}

struct shape : tool::resource {
  int kind = 0;
  uint32_t h = 0;
  shape(int k, uint32_t hash) : kind(k), h(hash) {}
  uint32_t hash() const { return h; }
  bool equals(const shape& o) const { return kind == o.kind; }
};

TEST(HandlePool, SharesEqualObjectsAndKeepsItsOwnCopy) {
  tool::handle_pool<shape> p;
  shape a(1, 7), b(1, 7), c(2, 7), d(1, 8);
  EXPECT_EQ(p.intern(a), 0);
  EXPECT_EQ(p.intern(b), 0);
  EXPECT_EQ(p.intern(c), 1);
  EXPECT_EQ(p.intern(d), 2) << "equal content under another hash is a second record";
  ASSERT_TRUE(p.item(0));
  EXPECT_NE(p.item(0).ptr(), &a);
  EXPECT_EQ(p.item(0)->kind, 1);
  EXPECT_TRUE(p.item(3).is_null());
  tool::handle<shape> kept = p.item(1);
  p.clear();
  EXPECT_EQ(p.size(), 0u);
  EXPECT_EQ(kept->kind, 2) << "clearing releases only the pool's references";
}

TEST(HashTable, RemoveShiftsLaterIndices) {
  tool::hash_table<tool::string, int> t(3);
  const char* names[] = {"a", "b", "c", "d", "e"};
  for (int i = 0; i < 5; ++i) t.value_at(t.get_index(tool::string(names[i]), true)) = i * 10;
  EXPECT_TRUE(t.remove(2));
  EXPECT_EQ(t.size(), 4u);
  EXPECT_EQ(t.index_of(tool::string("c")), -1);
  const int expect_index[] = {0, 1, -1, 2, 3};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(t.index_of(tool::string(names[i])), expect_index[i]) << names[i];
    if (expect_index[i] >= 0) {
      EXPECT_EQ(t.value_at(expect_index[i]), i * 10);
    }
  }
  EXPECT_FALSE(t.remove(4));
  EXPECT_FALSE(t.remove(-1));
  EXPECT_EQ(t.get_index(tool::string("f"), true), 4);
}

TEST(HashTable, FindNocaseAddsOnceWhateverTheCase) {
  tool::hash_table<tool::wstring, int> t;
  EXPECT_EQ(t.find_nocase(tool::wstring(u"Content")), 0);
  EXPECT_EQ(t.find_nocase(tool::wstring(u"CONTENT")), 0);
  EXPECT_EQ(t.find_nocase(tool::wstring(u"content-box")), 1);
  EXPECT_EQ(t.size(), 2u);
  EXPECT_EQ(t.keys()[0], tool::wstring(u"Content"));
  EXPECT_EQ(tool::nocase_hash(tool::wchars(u"ABC")), tool::elf_hash(tool::wchars(u"abc")));
}

}  // namespace
