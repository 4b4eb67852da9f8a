// Wildcard patterns over UTF-16 and 8-bit text: stars with backtracking, '?', '#', sets with
// ranges and negation, escapes, and the end of the text at a NUL.
#include "tool/wildcard.h"

#include <gtest/gtest.h>

#include "tool/string.h"

#include <string>

namespace {

struct row {
  const char* pattern;
  const char* text;
  bool matches;
};

const row rows[] = {
    {"*.htm", "index.htm", true},
    {"*.htm", "index.html", false},
    {"a*c", "abbc", true},
    {"a*c", "abcb", false},
    {"[a-c]x", "bx", true},
    {"[a-c]x", "dx", false},
    {"[^0-9]", "5", false},
    {"[^0-9]", "x", true},
    {"#", "7", true},
    {"#", "x", false},
    {"abc*", "abc", true},
    {"abc**", "abc", true},
    {"abc", "abcd", false},
    {"abcd", "abc", false},
    {"a?c", "abc", true},
    {"a?c", "ac", false},
    // A set that does not hold a character goes back to the star like a literal does.
    {"*[0-9]", "a1", true},
    {"*[0-9]x", "1a2x", true},
    {"*#", "ab9", true},
    {"this://app/*", "this://app/main.htm", true},
    {"res:*", "res:x", true},
    {"res:*", "re", false},
    // Sets: literal '-' first, escaped characters, an empty range, "[]" as a literal '['.
    {"[-a]", "-", true},
    {"[a-]", "-", true},
    {"[\\]]", "]", true},
    {"[z-a]", "m", false},
    {"[]", "[]", true},
    {"[^]", "q", true},
    {"[abc", "c", true},
    // A backslash makes the next character match itself; a trailing one escapes nothing.
    {"\\*", "*", true},
    {"\\*", "a", false},
    {"a\\?", "a?", true},
    {"ab\\", "ab", true},
    // Case matters.
    {"ABC", "abc", false},
};

TEST(Wildcard, TableNarrowAndWide) {
  for (const row& r : rows) {
    EXPECT_EQ(tool::like(tool::chars(r.text), r.pattern), r.matches) << r.pattern << " / " << r.text;
    std::u16string p(r.pattern, r.pattern + strlen(r.pattern));
    std::u16string t(r.text, r.text + strlen(r.text));
    EXPECT_EQ(tool::wchars(t.data(), t.size()).like(p.c_str()), r.matches)
        << r.pattern << " / " << r.text;
    EXPECT_EQ(tool::match(tool::wchars(t.data(), t.size()), p.c_str()), r.matches ? 0 : -1);
  }
}

TEST(Wildcard, DigitClassAndWideSets) {
  EXPECT_TRUE(tool::like(tool::wchars(u"\u0661"), u"#"));  // Arabic-Indic digit one
  EXPECT_TRUE(tool::like(tool::wchars(u"\u0436x"), u"[\u0430-\u044f]x"));
  EXPECT_FALSE(tool::like(tool::wchars(u"\u0436"), u"[^\u0430-\u044f]"));
  EXPECT_TRUE(tool::like(tool::chars("\xe9"), "[\xe0-\xef]"));  // bytes compare unsigned
}

TEST(Wildcard, TextEndsAtNul) {
  const char text[] = {'a', 'b', 0, 'c'};
  EXPECT_TRUE(tool::like(tool::chars(text, 4), "ab"));
  EXPECT_FALSE(tool::like(tool::chars(text, 4), "ab?c"));
  EXPECT_TRUE(tool::like(tool::chars(), "*"));
  EXPECT_TRUE(tool::string("index.htm").like("*.htm"));
  EXPECT_FALSE(tool::wstring(u"index.html").like(u"*.htm"));
  EXPECT_FALSE(tool::like(tool::chars(), "?"));
}

}  // namespace
