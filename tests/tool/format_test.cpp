// The formatting engine: integer, float, string and character conversions with their flags,
// widths and precisions, buffer truncation and counting, and sinks that refuse characters.
#include "tool/format.h"

#include "tool/codepage.h"
#include "tool/string.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

namespace {

template <typename C>
struct string_sink : tool::format_sink<C> {
  std::basic_string<C> text;
  bool write(const C* p, size_t n) override {
    text.append(p, n);
    return true;
  }
};

// Formats through a sink and through a large buffer; both forms must agree with each other and
// with the returned counts.
template <typename C>
std::basic_string<C> run(const C* f, va_list args) {
  va_list copy;
  va_copy(copy, args);
  string_sink<C> sink;
  uint64_t n = tool::vformat(sink, f, args);
  C buf[2048];
  uint64_t m = tool::vformat_to(buf, 2048, f, copy);
  va_end(copy);
  EXPECT_EQ(n, sink.text.size());
  EXPECT_EQ(m, n);
  EXPECT_EQ(std::basic_string<C>(buf), sink.text);
  return sink.text;
}

template <typename C>
std::basic_string<C> fmt(const C* f, ...) {
  va_list args;
  va_start(args, f);
  std::basic_string<C> s = run(f, args);
  va_end(args);
  return s;
}

struct row {
  const char* expected;
  const char* call;
  std::string got;
};
#define CASE(expected, ...) row{expected, #__VA_ARGS__, fmt(__VA_ARGS__)}

void check(std::initializer_list<row> rows) {
  for (const row& r : rows) EXPECT_EQ(r.got, r.expected) << r.call;
}

TEST(Format, Integers) {
  check({
      CASE("-0042", "%05d", -42),
      CASE("42   ", "%-5d", 42),
      CASE("+7", "%+d", 7),
      CASE(" 7", "% d", 7),
      CASE("ff FF ff", "%x %X %#x", 255, 255, 255),
      CASE("10", "%o", 8),
      CASE("007 |  -007", "%.3d | %5.3d", 7, -7),
      CASE("+3   ", "%-+5d", 3),
      CASE("00005", "%03.5d", 5),
      CASE("4294967295 5", "%u %+u", -1, 5),
      CASE("4464 70000", "%hu %hd", 70000, 70000),
      CASE("0", "%.0d", 0),
      CASE("   7|7   |005", "%*d|%*d|%.*d", 4, 7, -4, 7, 3, 5),
      CASE("-2147483648", "%d", INT_MIN),
  });
}

TEST(Format, LengthModifiers) {
  // %l reads 32 bits and %ll 64: beyond 32 bits only %ll holds the value.
  check({
      CASE("4294967295 ffffffff 5", "%lu %lx %ld", -1, -1, 5),
      CASE("1099511627776", "%lld", int64_t(1) << 40),
      CASE("-9223372036854775808", "%lld", std::numeric_limits<int64_t>::min()),
      CASE("18446744073709551615", "%llu", std::numeric_limits<uint64_t>::max()),
      CASE("1122334455667788", "%llx", uint64_t(0x1122334455667788)),
      CASE("1777777777777777777777", "%llo", std::numeric_limits<uint64_t>::max()),
      CASE("12", "%Ld", 12),
  });
}

TEST(Format, Floats) {
  check({
      CASE("2.000000", "%f", 2.0),
      // Half up on the exact binary value: 0.25, 2.5 and 0.125 are exact ties, 1.005 lies below.
      CASE("0.3 3 0.13 1.00", "%.1f %.0f %.2f %.2f", 0.25, 2.5, 0.125, 1.005),
      CASE("2.00 1 -0.00", "%.2f %.0f %.2f", 1.999999, 0.5, -0.001),
      CASE("1.5 150 0.12", "%.2g %.2g %.2g", 1.5, 150.0, 0.123),
      CASE("100 0.5", "%g %G", 100.0, 0.5),
      CASE("100000000000000000000 0", "%g %g", 1e20, 1e-10),
      CASE("0.0000000001", "%.16g", 1e-10),
      CASE("1.500000 1.500000", "%e %E", 1.5, 1.5),
      CASE("   3.142|3.14    |-0003.14|+2.0", "%8.3f|%-8.2f|%08.2f|%+.1f", 3.14159, 3.14159,
           -3.14159, 2.0),
      CASE("0.5000000000000000", "%.20f", 0.5),
      CASE("0.0000000000000000", "%.16f", 5e-324),
      // Padding is measured as for f with every fraction digit and the point: g pads less by
      // the zeros it drops, and a precision of 0 by the point it leaves out.
      CASE("   3|  0.5|0.5  |000.5|0.25", "%5.0f|%10g|%-10g|%06.2g|%2g", 2.5, 0.5, 0.5, 0.5, 0.25),
  });
}

TEST(Format, NanAndInfinity) {
  double nan = std::numeric_limits<double>::quiet_NaN();
  double inf = std::numeric_limits<double>::infinity();
  check({
      CASE("#NAN|#NAN|#NAN|#NAN", "%f|%10f|%-+10g|%010.2f", nan, nan, nan, nan),
      CASE("#INF -#INF", "%f %8g", inf, -inf),
  });
}

TEST(Format, IntegerPartsAreExact) {
  // The C library prints the exact integer value too; beyond 64 bits our digits must match it.
  for (double v : {1e20, 1e300, DBL_MAX, 123456789012345678901234567890.0}) {
    char want[400];
    snprintf(want, sizeof want, "%.0f", v);
    EXPECT_EQ(fmt("%.0f", v), want);
    EXPECT_EQ(fmt("%g", v), want);
  }
  EXPECT_EQ(fmt("%.0f", DBL_MAX).size(), 309u);
}

TEST(Format, Strings) {
  const char unterminated[3] = {'a', 'b', 'c'};
  check({
      CASE("abc", "%.3s", "abcdef"),
      CASE("  <NULL>|<NULL>|<NU", "%8s|%s|%.3s", (const char*)nullptr, (const char*)nullptr,
           (const char*)nullptr),
      CASE("ab      |    ab", "%-8s|%6s", "ab", "ab"),
      // A width above the precision becomes the limit, padding included.
      CASE("  abcdef|abcde|abcdef  |abc|   ab", "%8.3s|%-5.3s|%-8.3s|%2.3s|%5.3s", "abcdef",
           "abcdef", "abcdef", "abcdef", "ab"),
      CASE("ab", "%.2s", unterminated),
      CASE("A|  A|A  ", "%c|%3c|%-3c", 'A', 'A', 'A'),
      CASE("100%", "%d%%", 100),
  });
}

TEST(Format, OtherWidthTextIsConverted) {
  check({
      CASE("a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", "%S", u"a\u00E9\u20AC\U0001F600"),
      // The precision counts bytes and never splits a character.
      CASE("a\xC3\xA9", "%.5S", u"a\u00E9\U0001F600"),
      CASE("\xEF\xBF\xBD!", "%S", u"\xD800!"),
      CASE("  <NULL>", "%8S", (const char16_t*)nullptr),
      CASE("\xC3\xA9|x", "%C|%C", u'\u00E9', u'x'),
  });
  EXPECT_EQ(fmt(u"%S", "a\xC3\xA9\xF0\x9F\x98\x80"), u"a\u00E9\U0001F600");
  EXPECT_EQ(fmt(u"%.2S|%4S", "a\xF0\x9F\x98\x80", "ab"), u"a|  ab");
  // Malformed UTF-8 (an overlong form, a stray continuation byte, a truncated sequence) is
  // replaced as the code-page conversion replaces it.
  const char* malformed = "\xC0\xAF|\x80|\xE2\x82";
  std::u16string replaced = fmt(u"%S", malformed);
  EXPECT_TRUE(tool::ansi_to_wide(malformed) == tool::wchars(replaced.c_str()));
  EXPECT_EQ(replaced.find_first_not_of(u"\uFFFD|"), std::u16string::npos);
  EXPECT_EQ(fmt(u"%C%C%C", 'A', 200, 127), u"A??");
  EXPECT_EQ(fmt(u"%s=%d %.1f", u"x\u00E9", -5, 0.25), u"x\u00E9=-5 0.3");
  EXPECT_EQ(fmt(u"%8s", (const char16_t*)nullptr), u"  <NULL>");
}

TEST(Format, SpecialConversions) {
  int n = -1;
  short h = -1;
  long long ll = -1;
  check({
      CASE("ab", "a%wsb"),
      CASE("5", "%k%d", 5),
      CASE("x", "x%"),
      CASE("x", "x%-5"),
      CASE("abcd", "abc%nd%hn%lln", &n, &h, &ll),
  });
  EXPECT_EQ(n, 3);
  EXPECT_EQ(h, 4);
  EXPECT_EQ(ll, 4);
  int local = 0;
  char want[32];
  snprintf(want, sizeof want, "%llx", (unsigned long long)(uintptr_t)&local);
  EXPECT_EQ(fmt("%p", (void*)&local), want);
}

TEST(Format, SmallBufferTruncatesAndCountsEverything) {
  char buf[4] = {'x', 'x', 'x', 'x'};
  EXPECT_EQ(tool::format_to(buf, 4, "%d", 123456), 6u);
  EXPECT_STREQ(buf, "123");
  char untouched = 'x';
  EXPECT_EQ(tool::format_to(&untouched, 0, "%s", "abc"), 3u);
  EXPECT_EQ(untouched, 'x');
  EXPECT_EQ(tool::format_to(nullptr, 10, "%s", "abc"), 3u);
  char16_t wbuf[3];
  EXPECT_EQ(tool::format_to(wbuf, 3, u"%s", u"hello"), 5u);
  EXPECT_EQ(std::u16string(wbuf), u"he");
}

// Takes only the first `room` characters, refusing every write that would go beyond.
struct full_sink : tool::format_sink<char> {
  size_t room;
  std::string text;
  explicit full_sink(size_t r) : room(r) {}
  bool write(const char* p, size_t n) override {
    if (text.size() + n > room) return false;
    text.append(p, n);
    return true;
  }
};

uint64_t into(tool::format_sink<char>& sink, const char* f, ...) {
  va_list args;
  va_start(args, f);
  uint64_t n = tool::vformat(sink, f, args);
  va_end(args);
  return n;
}

TEST(Format, SinkCountsOnlyWhatItTook) {
  full_sink none(0);
  EXPECT_EQ(into(none, "%s", "abc"), 0u);
  // A long padding goes in several blocks; the sink takes the first ones only.
  full_sink some(600);
  uint64_t n = into(some, "%1000d", 1);
  EXPECT_EQ(n, some.text.size());
  EXPECT_LT(n, 1000u);
  EXPECT_GT(n, 0u);
  // After a refusal nothing more is offered, however wide the field.
  struct counting_sink : tool::format_sink<char> {
    int writes = 0;
    bool write(const char*, size_t) override { return ++writes > 1; }
  } refusing;
  EXPECT_EQ(into(refusing, "%2000000000d%s", 1, "x"), 0u);
  EXPECT_EQ(refusing.writes, 1);
  string_sink<char> all;
  EXPECT_EQ(into(all, "%-1000d|", 1), 1001u);
  EXPECT_EQ(all.text.substr(995), "     |");
}

TEST(Format, IntoNewStrings) {
  EXPECT_TRUE(tool::string::format("%s(%d)", "url", 5) == "url(5)");
  EXPECT_TRUE(tool::wstring::format(u"%.2g%s", 180.0, u"deg") == u"180deg");
  EXPECT_TRUE(tool::string::format("").is_empty());
  // Longer than one block of the engine's sink target.
  tool::string wide = tool::string::format("%-300d|", 7);
  EXPECT_EQ(wide.length(), 301u);
  EXPECT_EQ(wide[0], '7');
  EXPECT_EQ(wide[300], '|');
}

}  // namespace
