// The ternary search tree: numbering, node layout, folding and the node limit.
#include "tool/tst.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct numbered {
  tool::tst tree;
  uint32_t count = 0;
  explicit numbered(bool fold = false) : tree(fold) {}
  uint32_t add(const char* name) { return tree.find_or_insert(tool::chars(name), [&] { return ++count; }); }
};

TEST(Tst, NumbersNamesInOrderOfFirstInsertion) {
  numbered t;
  EXPECT_EQ(t.tree.find("a"), 0u);  // empty tree
  EXPECT_EQ(t.add("color"), 1u);
  EXPECT_EQ(t.add("Color"), 2u);  // exact: case counts
  EXPECT_EQ(t.add("col"), 3u);    // a prefix is a name of its own
  EXPECT_EQ(t.add("color"), 1u);
  EXPECT_EQ(t.add(""), 4u);
  EXPECT_EQ(t.tree.find("color"), 1u);
  EXPECT_EQ(t.tree.find("colo"), 0u);
  EXPECT_EQ(t.tree.find(""), 4u);
  EXPECT_EQ(t.count, 4u);
}

TEST(Tst, CharactersCompareAsSignedBytes) {
  numbered t;
  t.add("a");
  t.add("\xE9");  // negative as a signed byte: below 'a', on the lo side of the root
  const tool::tst::node* root = t.tree.node_at(0);
  ASSERT_NE(root, nullptr);
  ASSERT_NE(root->lo, tool::tst::none);
  EXPECT_EQ(t.tree.node_at(root->lo)->c, int8_t(0xE9));
  EXPECT_EQ(root->hi, tool::tst::none);
}

TEST(Tst, ShorterNameAddsOneNulNodeOnTheLoLink) {
  numbered t;
  t.add("abc");
  ASSERT_EQ(t.tree.node_count(), 4u);  // a, b, c, NUL
  t.add("ab");
  ASSERT_EQ(t.tree.node_count(), 5u);
  const tool::tst::node* c = t.tree.node_at(2);
  EXPECT_EQ(c->c, 'c');
  EXPECT_EQ(c->lo, 4);
  EXPECT_EQ(t.tree.node_at(4)->c, 0);
  EXPECT_EQ(t.tree.node_at(4)->eq, 2);  // the number of "ab"
}

TEST(Tst, FoldingTreeLowersAsciiOnly) {
  numbered t(true);
  EXPECT_EQ(t.add("--Gap"), 1u);
  EXPECT_EQ(t.add("--gap"), 1u);
  EXPECT_EQ(t.add("--GAP"), 1u);
  EXPECT_EQ(t.add("\xC4"), 2u);
  EXPECT_EQ(t.add("\xE4"), 3u);  // bytes from 0x80 up are not case-folded
  EXPECT_EQ(t.tree.node_at(0)->c, '-');
}

TEST(Tst, NameEndsAtItsFirstNul) {
  numbered t;
  EXPECT_EQ(t.tree.find_or_insert(tool::chars("ab\0cd", 5), [&] { return ++t.count; }), 1u);
  EXPECT_EQ(t.tree.find("ab"), 1u);
}

TEST(Tst, FullTreeRefusesNamesAndKeepsAnsweringOldOnes) {
  numbered t;
  uint32_t last = 0;
  int refused_at = -1;
  for (int k = 0; k < 100000; ++k) {
    std::string name = "n" + std::to_string(k);
    uint32_t n = t.add(name.c_str());
    if (!n) {
      refused_at = k;
      break;
    }
    last = n;
  }
  ASSERT_GT(refused_at, 0);
  EXPECT_LE(t.tree.node_count(), tool::tst::max_nodes);
  size_t nodes = t.tree.node_count();
  EXPECT_EQ(t.add("another-new-name"), 0u);
  EXPECT_EQ(t.tree.node_count(), nodes);  // nothing half-added
  EXPECT_EQ(t.count, last);
  EXPECT_EQ(t.add("n0"), 1u);
  EXPECT_EQ(t.tree.find(("n" + std::to_string(refused_at - 1)).c_str()), last);
}

}  // namespace
