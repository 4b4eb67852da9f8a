// The small text and copy routines: lowering, the bounded copy, slice assignment, zero-filling
// resizes, name values, the "not set" marker, the empty URL, overlapping copies, handle arrays made
// from slices and released, and the new items of pair arrays.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tool/pair_arrays.h"
#include "tool/resource.h"
#include "tool/slice_copy.h"
#include "tool/text_ops.h"
#include "tool/url.h"

namespace {

TEST(TextOps, LowerInPlaceLeavesSharedCopiesAlone) {
  tool::wstring s(u"MiXeD ÄÖ 1");
  tool::wstring shared = s;
  tool::wstring_to_lower(s);
  EXPECT_EQ(s, tool::wstring(u"mixed äö 1"));
  EXPECT_EQ(shared, tool::wstring(u"MiXeD ÄÖ 1"));
  tool::wstring empty;
  tool::wstring_to_lower(empty);
  EXPECT_TRUE(empty.is_empty());
}

TEST(TextOps, Strncpy256CopiesOnlyWhatFits) {
  char buf[256];
  std::string fits(255, 'a'), too_long(256, 'b');
  struct row {
    const char* text;
    bool answer;
    size_t length;
  } rows[] = {{"abc", true, 3}, {"", true, 0}, {fits.c_str(), true, 255}, {too_long.c_str(), false, 0}, {nullptr, false, 0}};
  for (const row& r : rows) {
    std::memset(buf, 'x', sizeof buf);
    EXPECT_EQ(tool::strncpy256(buf, r.text), r.answer);
    EXPECT_EQ(std::strlen(buf), r.length);
  }
}

TEST(TextOps, AssignSliceAndZeroFillingResize) {
  tool::string s("hello world");
  tool::assign_slice(s, s.view().sub(6));  // a slice of itself
  EXPECT_EQ(s, tool::string("world"));

  tool::wstring w(u"ab");
  tool::wstring shared = w;
  EXPECT_TRUE(tool::resize(w, 5));
  ASSERT_EQ(w.length(), 5u);
  EXPECT_EQ(w[0], u'a');
  for (size_t i = 2; i < 5; ++i) EXPECT_EQ(w[i], 0) << i;
  EXPECT_EQ(shared, tool::wstring(u"ab"));  // copy on write
  EXPECT_TRUE(tool::resize(w, 1));
  EXPECT_EQ(w, tool::wstring(u"a"));
  // Growing again after a cut shows zeros, not the old characters.
  EXPECT_TRUE(tool::resize(w, 2));
  EXPECT_EQ(w[1], 0);
  EXPECT_TRUE(tool::resize(w, 0));
  EXPECT_TRUE(w.is_empty());
}

TEST(TextOps, NameTokensAndTheNotSetMarker) {
  tool::value v = tool::from_name_token(tool::chars("caf\xC3\xA9"));
  EXPECT_TRUE(v.is_symbol());
  EXPECT_EQ(v.get_string(), tool::wstring(u"café"));
  int32_t field = 7;
  tool::set_not_set(field);
  EXPECT_EQ(field, int32_t(0x80000000u));
}

TEST(TextOps, EmptyUrl) {
  tool::url u;
  for (const tool::string* part : {&u.source, &u.scheme, &u.host, &u.path, &u.query, &u.anchor, &u.user_name, &u.password})
    EXPECT_TRUE(part->is_empty());
  EXPECT_EQ(u.port, 0);
  EXPECT_EQ(u.default_port, 0);
  EXPECT_FALSE(u.has_authority);
}

TEST(SliceCopy, OverlappingCopiesInBothDirections) {
  int a[8] = {0, 1, 2, 3, 4, 5, 6, 7};
  EXPECT_EQ(tool::copy_to(tool::slice<int>(a, 5), a + 2, 6), 5u);  // forward overlap
  EXPECT_EQ(std::vector<int>(a, a + 8), (std::vector<int>{0, 1, 0, 1, 2, 3, 4, 7}));
  int b[8] = {0, 1, 2, 3, 4, 5, 6, 7};
  EXPECT_EQ(tool::copy_to(tool::slice<int>(b + 3, 5), b, 8), 5u);  // backward overlap
  EXPECT_EQ(std::vector<int>(b, b + 8), (std::vector<int>{3, 4, 5, 6, 7, 5, 6, 7}));
  int c[3] = {9, 9, 9};
  EXPECT_EQ(tool::copy_to(tool::slice<int>(a, 8), c, 3), 3u);  // only what fits
  EXPECT_EQ(c[2], 0);
  EXPECT_EQ(tool::copy_to(tool::slice<int>(a, 8), c, 0), 0u);
}

struct counted : tool::resource {
  static inline int alive = 0;
  counted() { ++alive; }
  ~counted() override { --alive; }
};

TEST(SliceCopy, HandleArraysFromSlicesAndTheirRelease) {
  using list = tool::array<tool::handle<counted>>;
  {
    list a;
    for (int i = 0; i < 4; ++i) a.push(tool::handle<counted>(new counted()));
    EXPECT_EQ(counted::alive, 4);
    // Assigning a slice of itself: the tail two stay, the dropped handles are released.
    tool::assign_slice(a, a.as_slice().sub(2));
    EXPECT_EQ(a.size(), 2u);
    EXPECT_EQ(counted::alive, 2);
    list shared = a;
    tool::release_array(a);
    EXPECT_TRUE(a.is_empty());
    EXPECT_EQ(counted::alive, 2);  // the other holder keeps them
    tool::release_array(shared);
    EXPECT_EQ(counted::alive, 0);  // the last holder releases every item
  }
}

TEST(PairArrays, NewItemsOfEachKind) {
  tool::array<tool::int_pair> pairs;
  pairs.push(tool::int_pair{5, 6});
  pairs.size(3);
  EXPECT_EQ(pairs[0], (tool::int_pair{5, 6}));
  EXPECT_EQ(pairs[1], (tool::int_pair{0, -1}));
  EXPECT_EQ(pairs[2], (tool::int_pair{0, -1}));
  pairs.size(1);
  pairs.size(2);
  EXPECT_EQ(pairs[1], (tool::int_pair{0, -1}));  // rebuilt, not the old bytes
  tool::array<tool::pointer_pair> ptrs;
  ptrs.size(2);
  EXPECT_EQ(ptrs[1], (tool::pointer_pair{}));
  tool::array<tool::wstring_pair> texts;
  texts.size(2);
  EXPECT_TRUE(texts[1].first.is_empty() && texts[1].second.is_empty());
}

}  // namespace
