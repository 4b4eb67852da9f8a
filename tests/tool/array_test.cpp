// Arrays: growth rule, shared blocks written in place, out-of-range reads, item lifetimes, and
// growth that fails to allocate.
#include "tool/array.h"
#include "tool/array_blocks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/tool/failing_heap.h"
#include "tool/handle.h"
#include "tool/resource.h"
#include "tool/string.h"

namespace {

// An item that counts its live instances, so that leaks and double destruction show.
struct tracked {
  static inline int live = 0;
  int v = 0;
  tracked() { ++live; }
  tracked(int x) : v(x) { ++live; }
  tracked(const tracked& o) : v(o.v) { ++live; }
  tracked(tracked&& o) noexcept : v(o.v) { o.v = -1; ++live; }
  tracked& operator=(const tracked&) = default;
  tracked& operator=(tracked&&) = default;
  ~tracked() { --live; }
  bool operator==(const tracked& o) const { return v == o.v; }
};

TEST(Array, CapacityGrowsByHalfFromFour) {
  struct step { size_t pushes, capacity; };
  const step steps[] = {{1, 4}, {4, 4}, {5, 6}, {6, 6}, {7, 9}, {9, 9}, {10, 13}};
  tool::array<int> a;
  EXPECT_EQ(a.capacity(), 0u);
  EXPECT_EQ(a.head(), nullptr);
  size_t pushed = 0;
  for (const step& s : steps) {
    for (; pushed < s.pushes; ++pushed) EXPECT_EQ(a.push(int(pushed * 10)), pushed);
    EXPECT_EQ(a.capacity(), s.capacity) << "after " << s.pushes << " pushes";
  }
  for (size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i], int(i * 10));
}

TEST(Array, SizeRule) {
  tool::array<int> a;
  a.size(2);
  EXPECT_EQ(a.capacity(), 4u);
  a.size(20);  // more than 3/2 of 4: exactly the request
  EXPECT_EQ(a.capacity(), 20u);
  for (int v : a) EXPECT_EQ(v, 0);
  a[19] = 7;
  a.size(-5);
  EXPECT_EQ(a.size(), 0u);
  EXPECT_EQ(a.capacity(), 20u);
  a.size(20);  // regrown within the capacity: new items are zero again
  EXPECT_EQ(a[19], 0);
  tool::array<int> b;
  b.size(10);
  EXPECT_EQ(b.capacity(), 10u);
}

TEST(Array, OutOfRangeReadGivesSharedEmptyElement) {
  tool::array<tool::string> a{"x", "y"};
  const auto& c = a;
  EXPECT_TRUE(c.at(-1) == "");
  EXPECT_FALSE(c.at(2).is_defined());
  EXPECT_EQ(&c.at(-1), &tool::array<tool::string>::empty_element());
  tool::array<tool::string> none;
  EXPECT_EQ(&none.at(0), &c.at(5));
  EXPECT_TRUE(c[2] == "");
  EXPECT_EQ(a.size(), 2u);
  EXPECT_TRUE(c.at(1) == "y");
  EXPECT_EQ(none.size(), 0u);
  EXPECT_EQ(none.head(), nullptr);
}

TEST(Array, CopiesShareTheBlockAndSeeInPlaceWrites) {
  tool::array<int> a{1, 2, 3};
  ASSERT_EQ(a.capacity(), 4u);
  tool::array<int> b = a;
  EXPECT_EQ(a.head(), b.head());
  EXPECT_EQ(a.holders(), 2);
  b[0] = 10;
  EXPECT_EQ(a[0], 10);
  b.push(4);  // fits: both holders see it
  EXPECT_EQ(a.size(), 4u);
  EXPECT_EQ(a[3], 4);
  b.push(5);  // needs a new block: only the pusher moves
  EXPECT_NE(a.head(), b.head());
  EXPECT_EQ(a.size(), 4u);
  EXPECT_EQ(b.size(), 5u);
  EXPECT_EQ(a.holders(), 1);
  b[1] = 20;
  EXPECT_EQ(a[1], 2);
  EXPECT_EQ(b, (tool::array<int>{10, 20, 3, 4, 5}));
  b = a;  // sharing again
  EXPECT_EQ(b.head(), a.head());
  b = b;
  EXPECT_EQ(a.holders(), 2);
}

TEST(Array, ItemLifetimes) {
  tracked::live = 0;
  {
    tool::array<tracked> a;
    for (int i = 0; i < 6; ++i) a.push(tracked(i));
    EXPECT_EQ(tracked::live, 6);
    tool::array<tracked> b = a;
    b.push(tracked(6));  // b copies into a new block; a keeps its items
    EXPECT_EQ(tracked::live, 13);
    EXPECT_EQ(a[5].v, 5);
    EXPECT_EQ(b[5].v, 5);
    a.size(3);
    EXPECT_EQ(tracked::live, 10);
    b.clear();
    EXPECT_EQ(tracked::live, 3);
    a.push(a[0]);  // pushing an own item across a growth
    a.push(a[0]);
    a.size(4);
    a.push(a[1]);
    EXPECT_EQ(a.size(), 5u);
    EXPECT_EQ(a[4].v, 1);
    a.append(a);
    EXPECT_EQ(a.size(), 10u);
    EXPECT_EQ(a[9].v, 1);
    EXPECT_EQ(tracked::live, 10);
  }
  EXPECT_EQ(tracked::live, 0);
}

TEST(Array, ReleaseBlocksDropsOneReferenceEachAndNullsThePointers) {
  tracked::live = 0;
  {
    tool::array<tracked> kept;
    kept.push(tracked(1));
    tool::array<tracked> only;
    only.push(tracked(2));
    only.push(tracked(3));
    void* blocks[3] = {kept.get_block(), only.get_block(), nullptr};
    tool::array<tracked>::add_ref_block(blocks[0]);
    tool::array<tracked>::add_ref_block(blocks[1]);
    only = tool::array<tracked>();  // the plain pointer holds the last reference
    EXPECT_EQ(tracked::live, 3);
    tool::release_blocks<tracked>(blocks, 3);
    EXPECT_EQ(blocks[0], nullptr);
    EXPECT_EQ(blocks[1], nullptr);
    EXPECT_EQ(tracked::live, 1);  // the shared block lives on in `kept`
    EXPECT_EQ(kept[0].v, 1);
  }
  EXPECT_EQ(tracked::live, 0);
}

TEST(Array, AssignCopiesIntoTheOwnBlock) {
  tool::array<std::string> a{"a", "b", "c"};
  tool::array<std::string> other_holder = a;
  tool::array<std::string> src{"x"};
  a.assign(src);
  EXPECT_EQ(other_holder.size(), 1u);  // written in place: the block's other holder sees it
  EXPECT_EQ(other_holder[0], "x");
  EXPECT_NE(a.head(), src.head());
  a.assign(a);
  a.assign(other_holder);
  EXPECT_EQ(a.size(), 1u);
  tool::array<std::string> longer{"1", "2", "3", "4", "5"};
  a.assign(longer);
  EXPECT_EQ(a, longer);
  EXPECT_NE(a.head(), other_holder.head());  // grew past the capacity: moved
  a.assign(tool::array<std::string>());
  EXPECT_EQ(a.size(), 0u);

  // From a slice, also one of the array's own items.
  tool::array<int> n{1, 2, 3, 4};
  tool::array<int> n_holder = n;
  const int values[] = {7, 8};
  n.assign(tool::slice<int>(values, 2));
  EXPECT_EQ(n_holder, (tool::array<int>{7, 8}));
  n.assign(tool::slice<int>(n.head() + 1, 1));
  EXPECT_EQ(n, (tool::array<int>{8}));
}

TEST(Array, InsertRemovePopTakeFirst) {
  tool::array<std::string> a{"b", "d"};
  a.insert(0, "a");
  a.insert(2, "c");
  a.insert(99, "e");
  EXPECT_EQ(a, (tool::array<std::string>{"a", "b", "c", "d", "e"}));
  a.remove(1);
  a.remove(99);
  EXPECT_EQ(a.take_first(), "a");
  EXPECT_EQ(a.pop(), "e");
  EXPECT_EQ(a, (tool::array<std::string>{"c", "d"}));
  EXPECT_EQ(a.index_of("d"), 1);
  EXPECT_EQ(a.index_of("z"), -1);
  tool::array<tool::array<tool::byte>> queue;
  EXPECT_EQ(queue.take_first().size(), 0u);
  queue.push(tool::array<tool::byte>{1, 2});
  queue.push(tool::array<tool::byte>{3});
  tool::array<tool::byte> first = queue.take_first();
  EXPECT_EQ(first.size(), 2u);
  EXPECT_EQ(first.holders(), 1);
  EXPECT_EQ(queue.size(), 1u);
  EXPECT_EQ(queue[0][0], 3);
}

// Handles slide down as bytes on a removal: the order holds, the removed object goes exactly once
// and no other loses or gains a reference.
struct counted : tool::resource {
  static inline int gone = 0;
  int v;
  explicit counted(int x) : v(x) {}
  ~counted() override { ++gone; }
};

TEST(Array, RemovingHandlesReleasesOnlyTheRemovedObject) {
  counted::gone = 0;
  std::vector<counted*> raw;
  tool::array<tool::handle<counted>> a;
  for (int i = 0; i < 6; ++i) {
    raw.push_back(new counted(i));
    a.push(tool::handle<counted>(raw.back()));
  }
  tool::handle<counted> kept(raw[3]);
  a.remove(0);
  a.remove(2);  // the one `kept` holds: it lives on
  a.remove(3);  // the last
  EXPECT_EQ(counted::gone, 2);
  ASSERT_EQ(a.size(), 3u);
  EXPECT_EQ(a[0]->v, 1);
  EXPECT_EQ(a[1]->v, 2);
  EXPECT_EQ(a[2]->v, 4);
  EXPECT_EQ(kept->ref_count(), 1);
  for (size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i]->ref_count(), 1);
  a.clear();
  EXPECT_EQ(counted::gone, 5);
}

TEST(Array, InsertCharSizeFillAssignArray) {
  tool::array<char16_t> w;
  EXPECT_EQ(w.insert_char(5, u'c'), 0u);  // past the end: appended
  EXPECT_EQ(w.insert_char(0, u'a'), 0u);
  EXPECT_EQ(w.insert_char(1, u'b'), 1u);
  EXPECT_EQ(w.insert_char(3, u'd'), 3u);  // at the end: appended
  EXPECT_EQ(std::u16string(w.head(), w.size()), u"abcd");

  tool::array<int> ints{7};
  ints.size_fill(3);
  EXPECT_EQ(ints, (tool::array<int>{7, -1, -1}));
  ints.size_fill(1);
  EXPECT_EQ(ints, (tool::array<int>{7}));
  EXPECT_EQ(ints.push(9), 1u);

  tool::array<std::string> a{"x"}, b{"p", "q"};
  a.assign_array(b);
  EXPECT_EQ(a, b);
  EXPECT_NE(a.head(), b.head());
}

TEST(Array, AppendBytesAndSlices) {
  tool::array<char> a;
  a.append(tool::chars("hello"));
  a.append(" world", 6);
  a.append(a.head() + 6, 5);  // from the own block across a growth
  EXPECT_EQ(a.size(), 16u);
  EXPECT_TRUE(a.as_slice() == tool::chars("hello worldworld"));
  a.append(nullptr, 0);
  EXPECT_EQ(a.size(), 16u);
}

TEST(Array, FailedGrowthThrowsAndLeavesTheArrayUnchanged) {
  tracked::live = 0;
  tool::array<tracked> a;
  for (int i = 0; i < 4; ++i) a.push(tracked(i));
  tracked* items = a.head();
  {
    tool::array<tracked> longer{1, 2, 3, 4, 5, 6};
    failing_heap fail;
    EXPECT_THROW(a.push(tracked(4)), std::bad_alloc);
    EXPECT_THROW(a.size(5), std::bad_alloc);
    EXPECT_FALSE(a.try_size(100));
    EXPECT_THROW(a.insert(0, tracked(9)), std::bad_alloc);
    EXPECT_THROW(a.reserve(5), std::bad_alloc);
    tracked more[2];
    EXPECT_THROW(a.append(more, 2), std::bad_alloc);
    EXPECT_THROW(a.assign(longer), std::bad_alloc);
    EXPECT_EQ(a.size(), 4u);
    EXPECT_EQ(a.capacity(), 4u);
    EXPECT_EQ(a.head(), items);
    EXPECT_EQ(a[3].v, 3);
    EXPECT_TRUE(a.try_size(2));  // shrinking needs no allocation
    a.push(tracked(5));
    EXPECT_EQ(a[2].v, 5);
  }
  EXPECT_EQ(tracked::live, 3);
  // Sizes whose byte count overflows fail the same way, without the hook.
  tool::array<int> b{1};
  EXPECT_THROW(b.size(PTRDIFF_MAX), std::bad_alloc);
  EXPECT_THROW(b.reserve(SIZE_MAX / 2), std::bad_alloc);
  EXPECT_EQ(b.size(), 1u);
  EXPECT_EQ(b[0], 1);
}

}  // namespace
