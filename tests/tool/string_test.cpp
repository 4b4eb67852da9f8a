// Strings: sharing and copy-on-write, sizing, self-referencing edits, concatenation, secure blocks
// wiped on their last release, and allocation failure.
#include "tool/string.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using tool::string;
using tool::wstring;

std::u16string text(const wstring& s) { return std::u16string(s.c_str(), s.length()); }

// Replaces the block allocator: can fail allocations and keeps a copy of every freed block's
// characters (the bytes after the 24-byte header), taken just before it is freed.
struct heap_watch {
  static inline bool fail = false;
  static inline std::vector<std::vector<unsigned char>> freed;
  tool::heap::hooks old;
  heap_watch() {
    fail = false;
    freed.clear();
    old = tool::heap::set_hooks({[](size_t n) -> void* { return fail ? nullptr : std::malloc(n); },
                                 [](void* p, size_t n) {
                                   auto* c = static_cast<unsigned char*>(p);
                                   freed.emplace_back(c + 24, c + n);
                                   std::free(p);
                                 }});
  }
  ~heap_watch() { tool::heap::set_hooks(old); }
  static bool all_zero(const std::vector<unsigned char>& v) {
    for (unsigned char c : v)
      if (c) return false;
    return true;
  }
};

TEST(String, EmptyStringsShareOneBlockPerType) {
  wstring a, b;
  EXPECT_EQ(a.get_block(), b.get_block());
  EXPECT_FALSE(a.is_defined());
  EXPECT_EQ(a.c_str()[0], u'\0');
  EXPECT_TRUE(a.view().empty());
  EXPECT_EQ(a.view().start, nullptr);
  EXPECT_FALSE(wstring(static_cast<const char16_t*>(nullptr)).is_defined());
  EXPECT_FALSE(wstring(u"").is_defined());
  EXPECT_NE(static_cast<void*>(string().get_block()), static_cast<void*>(a.get_block()));
  wstring::release(nullptr);  // strings inside zero-filled storage
}

TEST(String, CopyOfEmptyThenAppendLeavesOriginalEmpty) {
  wstring a;
  wstring b = a;
  b += u"xy";
  EXPECT_TRUE(a.is_empty());
  EXPECT_FALSE(a.is_defined());
  EXPECT_EQ(text(b), u"xy");
}

TEST(String, WritingThroughAtChangesOnlyTheWritersCopy) {
  wstring a(u"abc");
  wstring b = a;
  EXPECT_EQ(a.get_block(), b.get_block());
  EXPECT_EQ(a.get_block()->refs.load(), 2);
  b.at(-1) = u'X';
  b.at(0) = u'Y';
  EXPECT_EQ(text(a), u"abc");
  EXPECT_EQ(text(b), u"YbX");
  EXPECT_EQ(a.get_block()->refs.load(), 1);
}

TEST(String, CopyAndMoveAssignment) {
  wstring a(u"one"), b(u"two");
  a = a;
  EXPECT_EQ(text(a), u"one");
  b = a;
  EXPECT_EQ(b.get_block(), a.get_block());
  wstring c(std::move(b));
  EXPECT_FALSE(b.is_defined());
  EXPECT_EQ(c.get_block(), a.get_block());
  c = std::move(c);
  EXPECT_EQ(text(c), u"one");
  a = std::move(c);
  EXPECT_EQ(a.get_block()->refs.load(), 1);
}

TEST(String, SizeRules) {
  wstring s;
  ASSERT_TRUE(s.size(4, false));
  EXPECT_EQ(s.get_block()->capacity, 4u);  // from the empty block: exactly n
  auto* b = s.get_block();
  std::u16string(u"abcd").copy(s.writable_chars(), 4);
  ASSERT_TRUE(s.size(2));  // unique with room: cut in place
  EXPECT_EQ(s.get_block(), b);
  EXPECT_EQ(s.c_str()[2], u'\0');
  ASSERT_TRUE(s.size(10));  // beyond the capacity: 10 * 3 / 2, the kept text copied
  EXPECT_EQ(s.get_block()->capacity, 15u);
  EXPECT_EQ(s.length(), 10u);
  EXPECT_EQ(s[0], u'a');
  EXPECT_EQ(s[1], u'b');
  EXPECT_EQ(s.c_str()[10], u'\0');

  wstring shared = s;
  ASSERT_TRUE(s.size(3));  // shared: a new block even though the length fits
  EXPECT_NE(s.get_block(), shared.get_block());
  EXPECT_EQ(shared.length(), 10u);

  EXPECT_FALSE(s.size(0));
  EXPECT_FALSE(s.is_defined());
}

TEST(String, AssigningASliceOfItsOwnText) {
  for (bool shared : {false, true}) {
    SCOPED_TRACE(shared ? "shared" : "unique");
    wstring s(u"abcdefgh");
    wstring other;
    if (shared) other = s;
    auto* b = s.get_block();
    s = s.view().sub(5);
    EXPECT_EQ(text(s), u"fgh");
    if (shared) {
      EXPECT_NE(s.get_block(), b);
      EXPECT_EQ(text(other), u"abcdefgh");
    } else {
      EXPECT_EQ(s.get_block(), b);  // moved to the front in place
    }
  }
}

TEST(String, AppendAndInsertOwnText) {
  wstring s(u"abc");
  s += s;
  EXPECT_EQ(text(s), u"abcabc");
  s.append(s.view().sub(4));
  EXPECT_EQ(text(s), u"abcabcbc");
  wstring t(u"xyz");
  t.insert(t.view().sub(1, 1), 0);
  EXPECT_EQ(text(t), u"yxyz");
}

TEST(String, InsertPositions) {
  struct row { ptrdiff_t pos; const char16_t* expected; };
  const row rows[] = {{-1, u"aXb"}, {0, u"Xab"}, {2, u"abX"}, {-2, u"Xab"}, {1, u"aXb"},
                      {9, u"abX"}, {-9, u"Xab"}};
  for (const row& r : rows) {
    wstring s(u"ab");
    wstring keep = s;
    EXPECT_TRUE(s.insert(u"X", r.pos));
    EXPECT_EQ(text(s), r.expected) << "at " << r.pos;
    EXPECT_EQ(text(keep), u"ab");
  }
  wstring s(u"ab");
  auto* b = s.get_block();
  s.insert(tool::wchars(), 1);
  EXPECT_EQ(s.get_block(), b);
}

TEST(String, ConcatenationSharesWhenOneSideIsEmpty) {
  wstring a(u"left"), e;
  EXPECT_EQ((a + e).get_block(), a.get_block());
  EXPECT_EQ((e + a).get_block(), a.get_block());
  EXPECT_EQ((a + tool::wchars()).get_block(), a.get_block());
  wstring both = a + u"+right";
  EXPECT_EQ(text(both), u"left+right");
  EXPECT_EQ(both.get_block()->capacity, 10u);
  EXPECT_EQ(text(e + tool::wchars(u"x")), u"x");
}

TEST(String, Equality) {
  wstring a(u"abc"), b(u"abc"), c(u"abd"), d(u"ab");
  EXPECT_TRUE(a == b);
  EXPECT_FALSE(a == c);
  EXPECT_FALSE(a == d);
  EXPECT_TRUE(a == u"abc");
  EXPECT_TRUE(a == tool::wchars(u"abc"));
  EXPECT_TRUE(tool::wchars(u"abc") == a);
  EXPECT_TRUE(wstring() == u"");
  EXPECT_TRUE(a.like(u"a*"));
  EXPECT_FALSE(a.like(u"b*"));
}

TEST(String, ReplaceCharAndCaseCopyBeforeWriting) {
  wstring w(u"a-b-c");
  wstring w2 = w;
  EXPECT_EQ(w.replace_char(u'-', u'+'), 2u);
  EXPECT_EQ(text(w), u"a+b+c");
  EXPECT_EQ(text(w2), u"a-b-c");
  EXPECT_EQ(w.replace_char(u'#', u'+'), 0u);

  string s("MiXed \xC3\x89t\xC3\xA9 123");
  string s2 = s;
  s.to_lower();
  EXPECT_EQ(std::string(s.c_str()), "mixed \xC3\x89t\xC3\xA9 123");  // non-ASCII bytes as they are
  s.to_upper();
  EXPECT_EQ(std::string(s.c_str()), "MIXED \xC3\x89T\xC3\xA9 123");
  EXPECT_EQ(std::string(s2.c_str()), "MiXed \xC3\x89t\xC3\xA9 123");
}

TEST(String, RepeatedCharacterAndCodePageConstructors) {
  EXPECT_EQ(text(wstring(u'z', 3)), u"zzz");
  EXPECT_EQ(std::string(string('q').c_str()), "q");
  EXPECT_EQ(text(wstring("h\xC3\xA9llo \xE2\x82\xAC")), u"h\u00e9llo \u20ac");
  EXPECT_EQ(std::string(string(u"h\u00e9llo \U0001F600").c_str()), "h\xC3\xA9llo \xF0\x9F\x98\x80");
}

TEST(String, AttachAndDetach) {
  wstring a(u"block");
  wstring b;
  b.attach(a.get_block());
  EXPECT_EQ(a.get_block()->refs.load(), 2);
  b.attach(a.get_block());
  EXPECT_EQ(a.get_block()->refs.load(), 2);
  wstring::block* raw = b.detach();
  EXPECT_FALSE(b.is_defined());
  EXPECT_EQ(raw->refs.load(), 2);
  wstring::release(raw);
  EXPECT_EQ(a.get_block()->refs.load(), 1);
}

TEST(SecureString, LastReleaseWipesWhicheverHolderItIs) {
  heap_watch watch;
  {
    wstring secret(u"p4ssw0rd");
    ASSERT_TRUE(secret.mark_secure());
    wstring copy = secret;  // a plain holder of the same block
    secret.clear();
    EXPECT_TRUE(heap_watch::freed.empty());
    EXPECT_TRUE(copy.is_secure());
  }
  ASSERT_EQ(heap_watch::freed.size(), 1u);
  EXPECT_EQ(heap_watch::freed[0].size(), 9 * sizeof(char16_t));
  EXPECT_TRUE(heap_watch::all_zero(heap_watch::freed[0]));

  { wstring plain(u"visible"); }
  ASSERT_EQ(heap_watch::freed.size(), 2u);
  EXPECT_FALSE(heap_watch::all_zero(heap_watch::freed[1]));
}

TEST(SecureString, MarkFollowsTheTextIntoNewBlocks) {
  heap_watch watch;
  {
    string s;
    ASSERT_TRUE(s.mark_secure());  // an empty string keeps the mark for what comes later
    s += "token";
    s += "-and-more-text-to-grow";  // growth frees the old block: wiped
    string shared = s;
    s.at(0) = 'T';  // a unique copy of a secure block is secure
    EXPECT_TRUE(s.is_secure());
    EXPECT_TRUE((shared + "x").is_secure());
  }
  ASSERT_GE(heap_watch::freed.size(), 4u);
  for (const auto& block : heap_watch::freed) EXPECT_TRUE(heap_watch::all_zero(block));
}

TEST(String, AllocationFailureLeavesTheStringAsItWas) {
  heap_watch watch;
  wstring s(u"abc");
  wstring shared = s;
  heap_watch::fail = true;
  EXPECT_FALSE(s.size(100));
  EXPECT_EQ(text(s), u"abc");
  EXPECT_FALSE(s.append(u"def"));
  EXPECT_EQ(text(s), u"abc");
  EXPECT_FALSE(s.insert(u"def", 0));
  EXPECT_FALSE(s.make_unique());
  EXPECT_THROW(s.at(0), std::bad_alloc);
  EXPECT_THROW(s += u"x", std::bad_alloc);
  EXPECT_EQ(s.get_block(), shared.get_block());
  EXPECT_FALSE(wstring(u"new").is_defined());
  EXPECT_FALSE(s.size(-1ull / 2));
  heap_watch::fail = false;
  EXPECT_FALSE(s.size(size_t(-1)));  // an impossible size fails without allocating
  EXPECT_EQ(text(s), u"abc");
}

}  // namespace
