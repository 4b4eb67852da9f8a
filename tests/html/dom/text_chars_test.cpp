// A text node's characters: kept inline up to the inline capacity, in a block past it, through
// assignments and appends that cross the boundary, including from slices of the text itself.
#include "html/dom/text_chars.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::u16string str(const html::text_chars& t) { return std::u16string(t.as_slice().start, t.size()); }
tool::wchars w(const std::u16string& s) { return tool::wchars(s.data(), s.size()); }

TEST(TextChars, AssignAndAppendAcrossTheInlineCapacity) {
  const size_t cap = html::text_chars::inline_capacity;
  for (size_t first : {size_t(0), size_t(1), cap - 1, cap, cap + 1, 3 * cap}) {
    for (size_t more : {size_t(0), size_t(1), cap, 5 * cap}) {
      std::u16string a(first, u'a'), b(more, u'b');
      for (size_t i = 0; i < a.size(); ++i) a[i] = char16_t(u'a' + i % 26);
      html::text_chars t(w(a));
      EXPECT_EQ(str(t), a);
      t.append(w(b));
      EXPECT_EQ(str(t), a + b) << first << "+" << more;
      t.append(w(u"z"));
      EXPECT_EQ(str(t), a + b + u"z");
      t.assign(w(a));
      EXPECT_EQ(str(t), a) << first << "/" << more;
    }
  }
}

TEST(TextChars, SlicesOfItselfAndReadsOutside) {
  for (size_t n : {size_t(10), size_t(40)}) {  // inline and in a block
    std::u16string s;
    for (size_t i = 0; i < n; ++i) s += char16_t(u'A' + i % 26);
    html::text_chars t(w(s));
    t.append(t.as_slice());  // doubles, reading what it grows
    EXPECT_EQ(str(t), s + s);
    t.assign(t.as_slice().sub(n / 2, n));  // a middle part of itself
    EXPECT_EQ(str(t), (s + s).substr(n / 2, n));
    t.assign(t.as_slice().sub(0, 3));
    EXPECT_EQ(str(t), (s + s).substr(n / 2, 3));
    EXPECT_EQ(t.at(-1), 0);
    EXPECT_EQ(t.at(3), 0);
    EXPECT_EQ(t.at(2), (s + s)[n / 2 + 2]);
  }
  html::text_chars empty;
  EXPECT_EQ(empty.size(), 0u);
  EXPECT_TRUE(empty.as_slice() == tool::wchars());
}

}  // namespace
