// Dictionaries: insertion order, the switch to buckets at the sixth pair, lookups in either mode,
// equality and hashing of pair lists, and failed growth.
#include "tool/dictionary.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "tests/tool/failing_heap.h"
#include "tool/string.h"

namespace {

using str_dict = tool::dictionary<std::string, int>;

TEST(Dictionary, SixthPairBuildsBucketsKeepingOrder) {
  str_dict d;
  const char* keys[] = {"color", "width", "height", "margin", "padding", "border", "font", "x",
                        "y",     "z",     "left",   "top",    "right",   "bottom"};
  for (int i = 0; i < 14; ++i) {
    EXPECT_EQ(d.get_index(keys[i], true), i);
    d.value_at(i) = i + 1;
    EXPECT_EQ(d.has_buckets(), i >= 5) << "after pair " << i + 1;
    for (int j = 0; j <= i; ++j) EXPECT_EQ(d.get_index(keys[j]), j) << keys[j];
  }
  int i = 0;
  for (const auto& p : d) {
    EXPECT_EQ(p.key, keys[i]);
    EXPECT_EQ(p.value, ++i);
  }
  EXPECT_EQ(d.get_index("Color"), -1);  // exact comparison
  EXPECT_EQ(d.get_index("nope"), -1);
  EXPECT_EQ(d.size(), 14u);
  EXPECT_EQ(d.key_at(14), "");  // out of range: the shared empty pair
  EXPECT_EQ(&d.pair_at(-1), &d.pair_at(99));
}

TEST(Dictionary, StringKeysAcrossTheSixthPair) {
  tool::dictionary<tool::wstring, tool::string> d;
  const char16_t* names[] = {u"id", u"class", u"style", u"href", u"src", u"alt", u"title"};
  for (const char16_t* n : names) d[tool::wstring(n)] = tool::string("v");
  EXPECT_TRUE(d.has_buckets());
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(d.get_index(names[i]), i);
    EXPECT_EQ(d.get_index(tool::wchars(names[i])), i);
    EXPECT_TRUE(d.key_at(i) == names[i]);
  }
  EXPECT_EQ(d.get_index(u"ID"), -1);
  EXPECT_FALSE(d.key_at(7).is_defined());
  tool::dictionary<tool::string, int> narrow;
  narrow["a"] = 1;
  EXPECT_EQ(*narrow.find(tool::chars("a")), 1);
}

TEST(Dictionary, CollidingKeysShareABucket) {
  tool::dictionary<uint32_t, int> d;
  for (uint32_t k = 0; k < 8; ++k) d[k * 11] = int(k);  // all in bucket 0 of 11
  ASSERT_TRUE(d.has_buckets());
  for (uint32_t k = 0; k < 8; ++k) EXPECT_EQ(*d.find(k * 11), int(k));
  EXPECT_EQ(d.find(88u), nullptr);
  EXPECT_TRUE(d.remove(22u));
  EXPECT_FALSE(d.remove(22u));
  EXPECT_EQ(d.size(), 7u);
  EXPECT_EQ(d.get_index(33u), 2);  // later pairs moved down
  EXPECT_EQ(*d.find(77u), 7);
}

TEST(Dictionary, ReserveAndClear) {
  str_dict d;
  d.reserve(8);
  EXPECT_TRUE(d.has_buckets());
  d["a"] = 1;  // buckets exist already: the first pairs enter them too
  d["b"] = 2;
  EXPECT_EQ(d.get_index("a"), 0);
  EXPECT_EQ(*d.find("b"), 2);
  d.clear();
  EXPECT_FALSE(d.has_buckets());
  EXPECT_EQ(d.size(), 0u);
  d["c"] = 3;
  EXPECT_EQ(d.get_index("c"), 0);
  EXPECT_FALSE(d.has_buckets());
  str_dict small;
  small.reserve(5);
  EXPECT_FALSE(small.has_buckets());
}

TEST(Dictionary, CopiesAreIndependent) {
  str_dict a;
  for (int i = 0; i < 7; ++i) a[std::to_string(i)] = i;
  str_dict b = a;
  b["0"] = 100;
  b["new"] = 1;
  EXPECT_EQ(*a.find("0"), 0);
  EXPECT_FALSE(a.exists("new"));
  EXPECT_EQ(*b.find("6"), 6);
  EXPECT_TRUE(b.has_buckets());
}

using number = std::variant<int, double>;

TEST(Dictionary, EqualityIgnoresOrderButNotValueTypes) {
  using dict = tool::dictionary<std::string, number>;
  dict ab, ba, a_int, a_float;
  ab["a"] = 1;
  ab["b"] = 2;
  ba["b"] = 2;
  ba["a"] = 1;
  a_int["a"] = 1;
  a_float["a"] = 1.0;
  EXPECT_TRUE(ab == ba);
  EXPECT_FALSE(a_int == a_float);
  EXPECT_FALSE(a_int == ab);
}

// A key that can be undefined (positional entries): such keys match by position.
struct maybe_key {
  int v = -1;
  bool is_undefined() const { return v < 0; }
  uint32_t hash() const { return uint32_t(v); }
  bool operator==(const maybe_key&) const = default;
};

TEST(Dictionary, UndefinedKeysCompareByPosition) {
  using dict = tool::dictionary<maybe_key, int>;
  auto make = [](std::initializer_list<std::pair<int, int>> l) {
    dict d;
    for (auto [k, v] : l) {
      if (k < 0)
        d.value_at(d.get_index(maybe_key{}, true)) = v;  // an undefined key is appended anew
      else
        d[maybe_key{k}] = v;
    }
    return d;
  };
  EXPECT_TRUE(make({{-1, 1}, {5, 2}}) == make({{-1, 1}, {5, 2}}));
  EXPECT_TRUE(make({{-1, 1}, {5, 2}, {6, 3}}) == make({{-1, 1}, {6, 3}, {5, 2}}));
  EXPECT_FALSE(make({{-1, 1}, {5, 2}}) == make({{5, 2}, {-1, 1}}));
  EXPECT_FALSE(make({{-1, 1}}) == make({{-1, 2}}));
}

TEST(Dictionary, HashFollowsPairsInOrder) {
  tool::dictionary<uint32_t, uint32_t> a, b, c;
  a[1] = 2;
  a[3] = 4;
  b[1] = 2;
  b[3] = 4;
  c[3] = 4;
  c[1] = 2;
  EXPECT_EQ(a.hash(), b.hash());
  EXPECT_NE(a.hash(), c.hash());
  EXPECT_EQ((tool::dictionary<uint32_t, uint32_t>().hash()), 0u);
  // One pair {0: 0}: t = 0x9E378201, h = 0 + ((t + 1) << 6) + (t >> 2) + 0 + 0x3C6EF372.
  tool::dictionary<uint32_t, uint32_t> one;
  one[0] = 0;
  uint32_t t = 0x9E378201u;
  EXPECT_EQ(one.hash(), uint32_t(((t + 1) << 6) + (t >> 2) + 0x3C6EF372u));
}

TEST(Dictionary, FailedSwitchToBucketsLeavesFivePairs) {
  str_dict d;
  for (int i = 0; i < 5; ++i) d[std::to_string(i)] = i;  // pairs capacity is 6: the push fits
  {
    failing_heap fail;
    EXPECT_THROW(d.get_index("5", true), std::bad_alloc);
  }
  EXPECT_EQ(d.size(), 5u);
  EXPECT_FALSE(d.has_buckets());
  EXPECT_EQ(d.get_index("5"), -1);
  EXPECT_EQ(d.get_index("5", true), 5);
  EXPECT_TRUE(d.has_buckets());
  EXPECT_EQ(d.get_index("4"), 4);
}

// Pairs taken over at once are found in order of their keys, without buckets up to 16 pairs and
// with buckets from the given hashes past that; the first pair added afterwards builds buckets.
TEST(Dictionary, AdoptedPairsAreFoundAndGrowAsUsual) {
  using dict = tool::dictionary<uint32_t, int>;
  for (size_t n : {1, 5, 6, 16, 17, 40}) {
    std::vector<dict::pair> pairs;
    std::vector<uint32_t> hashes;
    for (size_t i = 0; i < n; ++i) {
      pairs.push_back({uint32_t(i * 7919), int(i)});
      hashes.push_back(tool::hash_key(uint32_t(i * 7919)));
    }
    dict d;
    d.adopt_distinct(pairs.data(), n, hashes.data());
    ASSERT_EQ(d.size(), n);
    EXPECT_EQ(d.has_buckets(), n > 16) << n;
    for (size_t i = 0; i < n; ++i) {
      EXPECT_EQ(d.key_at(int(i)), i * 7919);
      EXPECT_EQ(d.index_of(uint32_t(i * 7919)), int(i)) << n;
    }
    EXPECT_EQ(d.index_of(1u), -1);
    EXPECT_EQ(d.get_index(1u, true), int(n));
    EXPECT_EQ(d.has_buckets(), n >= 5) << n;
    for (size_t i = 0; i <= n; ++i) EXPECT_EQ(d.index_of(i < n ? uint32_t(i * 7919) : 1u), int(i));
  }
}

}  // namespace
