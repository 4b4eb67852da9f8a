// The extended JSON reader and printer and the plain text form of values: the value each text
// gives, error messages and the rest of the text, both printing modes, round trips, and
// self-holding or deeply nested values.
#include "tool/xjson.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "tool/array_value.h"
#include "tool/date_time.h"
#include "tool/function_value.h"
#include "tool/object_proxy.h"
#include "tool/units.h"
#include "zone_scope.h"

namespace {

using tool::value;
using tool::wchars;
using tool::wstring;
namespace xjson = tool::xjson;

std::u16string str(wchars s) { return std::u16string(s.start ? s.start : u"", s.length); }
std::u16string str(const wstring& s) { return str(s.view()); }
std::string narrow(std::u16string_view s) {
  std::string out;
  for (char16_t c : s) out += c < 128 ? char(c) : '?';
  return out;
}

value I(int32_t i) { return value(i); }
value F(double d) { return value(d); }
value S(const char16_t* s) { return value(s); }
value sym(const char16_t* s) { return value(s, value::string_symbol); }
value arr(std::initializer_list<value> items) {
  value a = value::make_array();
  for (const value& v : items) a.push(v);
  return a;
}
value map(std::initializer_list<std::pair<value, value>> pairs) {
  value m = value::make_map();
  for (const auto& [k, v] : pairs) m.set_item(k, v);
  return m;
}
value date(int y, int mo, int d, int h, int mi, int s, unsigned flags) {
  return value::make_date(tool::date_time(y, mo, d, h, mi, s).ticks, flags);
}

value parse(std::u16string_view text, bool body = false) {
  wchars s(text.data(), text.size());
  return xjson::parse(s, body);
}
std::u16string print(const value& v, int mode, bool body = false) {
  return str(xjson::print(v, mode, body));
}

struct parse_case {
  std::u16string_view in;
  value expected;
};

TEST(XjsonParse, ValuesOfTexts) {
  const value ab = map({{sym(u"a"), I(1)}, {sym(u"b"), I(2)}});
  const parse_case cases[] = {
      // Separators are optional; ';' is one too; a trailing one is allowed.
      {u"{a:1 b:2}", ab},
      {u"{a:1,b:2,}", ab},
      {u"{a:1;b:2}", ab},
      {u"{\"a\":1,'b':2}", ab},
      {u"[1 2 3]", arr({I(1), I(2), I(3)})},
      // A value of each kind right after one without a separator, also after a comment.
      {u"[1 /* c */ 'x\\n' #fff (p q) name {a:1} [2] \"y\\\"z\" -3 true\n0d2020-01-02 5]",
       arr({I(1), S(u"x\n"), value::make_color(0xFFFFFF), S(u"p q"), sym(u"name"),
            map({{sym(u"a"), I(1)}}), arr({I(2)}), S(u"y\"z"), I(-3), value(true),
            date(2020, 1, 2, 0, 0, 0, tool::DT_HAS_DATE), I(5)})},
      {u"{a:1 // c\n b:'x' c:#fff d:{e:2}}",
       map({{sym(u"a"), I(1)}, {sym(u"b"), S(u"x")}, {sym(u"c"), value::make_color(0xFFFFFF)},
            {sym(u"d"), map({{sym(u"e"), I(2)}})}})},
      {u"[1,]", arr({I(1)})},
      {u"[]", arr({})},
      {u"/* c */ [1, // two\n 2]", arr({I(1), I(2)})},
      {u"{a:[1,{b:#fff}]}", map({{sym(u"a"), arr({I(1), map({{sym(u"b"), value::make_color(0xFFFFFF)}})})}})},
      {u"{1:2, null:3}", map({{I(1), I(2)}, {value::make_null(), I(3)}})},
      {u"{a:1, b:2, a:3}", map({{sym(u"a"), I(3)}, {sym(u"b"), I(2)}})},  // a repeated key: last value
      // Unterminated containers are taken as far as they go.
      {u"[1", arr({I(1)})},
      {u"[1,", arr({I(1)})},
      {u"{a:1", map({{sym(u"a"), I(1)}})},
      // Only the first value is read.
      {u"1 2", I(1)},
      // Numbers: 32-bit integers are ints, anything else a float.
      {u"2147483647", I(2147483647)},
      {u"-2147483648", I(std::numeric_limits<int32_t>::min())},
      {u"2147483648", F(2147483648.0)},
      {u"-2147483649", F(-2147483649.0)},
      {u"12345678901234567890", F(12345678901234567890.0)},
      {u"1.0", F(1.0)},
      {u"1e3", F(1000.0)},
      {u"-2.5", F(-2.5)},
      {u"+7", I(7)},
      {u"1.", F(1.0)},
      {u"1e", F(1.0)},
      {u"1e+", F(1.0)},
      {u"-1.5e-3", F(-0.0015)},
      {u"1234567890123456789", F(1234567890123456789.0)},
      {u"12345678901234567.5", F(12345678901234567.5)},
      {u"0.0000000000000000000000001", F(1e-25)},
      {u"123456789012.345", F(123456789012.345)},
      {u"123456789012345678901234.5", F(123456789012345678901234.5)},
      {u"-98765432109876543210.0123456789", F(-98765432109876543210.0123456789)},
      {u"1e400", F(std::numeric_limits<double>::infinity())},
      {u"0x1F", I(31)},
      {u"-0x10", I(-16)},
      {u"0xFFFFFFFF", F(4294967295.0)},
      {u"0x", I(0)},
      // Currency: the fraction is scaled by the count of characters after the '$'.
      {u"12$5", value::make_currency(125000)},
      {u"12$", value::make_currency(120000)},
      {u"-1$5", value::make_currency(-15000)},
      {u"-0$5", value::make_currency(-5000)},
      {u"1$05", value::make_currency(10500)},
      {u"1$2345", value::make_currency(12345)},
      {u"1$23456", value::make_currency(12345)},
      {u"1$5e3", value::make_currency(10050)},
      // Dates carry the reader's part flags.
      {u"0d2020-01-02", date(2020, 1, 2, 0, 0, 0, tool::DT_HAS_DATE)},
      {u"0d2020-01-02T10:20:30Z", date(2020, 1, 2, 10, 20, 30, 0x17)},
      // Colours keep a fourth component as written.
      {u"#abc", value::make_color(0x00CCBBAA)},
      {u"#abcd", value::make_color(0xDDCCBBAA)},
      {u"#112233", value::make_color(0x00332211)},
      {u"#112233ff", value::make_color(0xFF332211)},
      {u"#12345", value()},
      {u"#", value()},
      // Strings and names.
      {u"(a (b) c)", S(u"a (b) c")},
      {u"'a\\u0041\\n'", S(u"aA\n")},
      {u"true", value(true)},
      {u"false", value(false)},
      {u"null", value::make_null()},
      {u"undefined", value()},
      {u"True", sym(u"True")},
  };
  for (const auto& c : cases) {
    value v = parse(c.in);
    EXPECT_TRUE(v == c.expected) << narrow(c.in) << " gave " << narrow(print(v, 1));
  }
}

// Items and member values are read by a path of their own for the common number shapes and the
// words true, false and null: every number and name reads there as it does alone.
TEST(XjsonParse, NumbersAndNamesInContainersReadAsAlone) {
  const char16_t* const numbers[] = {
      u"true", u"false", u"null", u"true1", u"false_", u"null-x", u"nul", u"t", u"fals", u"True",
      u"nullnull", u"undefined",
      u"0", u"-0", u"7", u"-2147483648", u"2147483648", u"12345678901234567890", u"1.25",
      u"-1.5e-3", u"2E+4", u"1.", u"1e", u"0.000001", u"1234567890.12345678901234",
      u"123456789012345678901234.5", u"1e400", u"0x1F", u"-0x10", u"0X", u"12$5", u"-0$5",
      u"12345678901234567890$5", u"0d2020-01-02", u"+7", u"00012"};
  for (const char16_t* text : numbers) {
    std::u16string t = text;
    value alone = parse(t);
    value in_array = parse(u"[" + t + u"]");
    value in_map = parse(u"{a:" + t + u"}");
    ASSERT_EQ(in_array.size(), 1u) << narrow(t);
    EXPECT_EQ(in_array.get_item(size_t(0)).type(), alone.type()) << narrow(t);
    EXPECT_TRUE(in_array.get_item(size_t(0)) == alone) << narrow(t);
    EXPECT_EQ(in_map.get_item(sym(u"a")).type(), alone.type()) << narrow(t);
    EXPECT_TRUE(in_map.get_item(sym(u"a")) == alone) << narrow(t);
  }
  EXPECT_TRUE(parse(u"[true") == arr({value(true)}));
  EXPECT_TRUE(parse(u"{a:null") == map({{sym(u"a"), value::make_null()}}));
}

// Digits are read in groups: runs of every length, split by a point at every place, alone, as the
// last thing in the text and inside an array.
TEST(XjsonParse, DigitRunsOfEveryLength) {
  const std::string all = "918273645546372819";
  for (size_t n = 1; n <= all.size(); ++n)
    for (size_t point = 1; point <= n; ++point) {
      std::string text =
          all.substr(0, point) + (point < n ? "." : "") + all.substr(point, n - point);
      double d = std::strtod(text.c_str(), nullptr);
      value expected = point == n && d <= 2147483647.0 ? I(int32_t(d)) : F(d);
      std::u16string t(text.begin(), text.end());
      value alone = parse(t);
      EXPECT_EQ(alone.type(), expected.type()) << text;
      EXPECT_TRUE(alone == expected) << text;
      EXPECT_TRUE(parse(u"[" + t) == arr({expected})) << text;
      value negated = point == n && d <= 2147483648.0 ? I(int32_t(-d)) : F(-d);
      EXPECT_TRUE(parse(u"[-" + t + u",0]") == arr({negated, I(0)})) << text;
    }
}

TEST(XjsonParse, UnitsOfStringsAndSymbols) {
  value m = parse(u"{a:'x', \"b\":y}");
  ASSERT_TRUE(m.is_map());
  const auto& params = m.get_map()->params;
  ASSERT_EQ(params.size(), 2u);
  EXPECT_EQ(params.key_at(0).units(), value::string_symbol);
  EXPECT_EQ(params.value_at(0).units(), value::string_plain);
  EXPECT_EQ(params.key_at(1).units(), value::string_plain);
  EXPECT_EQ(params.value_at(1).units(), value::string_symbol);
}

// A repeated key keeps the place of its first member and takes the last value, whether the two
// are written alike or one quoted and one bare, in small maps and in maps past the bucket and
// quick-check sizes.
TEST(XjsonParse, RepeatedKeysKeepTheirFirstPlace) {
  auto digits = [](int i) {
    std::string s = std::to_string(i);
    return std::u16string(s.begin(), s.end());
  };
  for (int n : {2, 7, 20}) {
    for (const char16_t* repeat : {u"k1", u"\"k1\""}) {
      std::u16string text = u"{";
      for (int i = 0; i < n; ++i) text += u"k" + digits(i) + u":" + digits(i) + u",";
      text += std::u16string(repeat) + u":99}";
      value m = parse(text);
      ASSERT_TRUE(m.is_map()) << narrow(text);
      const auto& params = m.get_map()->params;
      ASSERT_EQ(params.size(), size_t(n)) << narrow(text);
      for (int i = 0; i < n; ++i) {
        EXPECT_EQ(str(params.key_at(i).get_chars()), u"k" + digits(i));
        EXPECT_TRUE(params.value_at(i) == I(i == 1 ? 99 : i)) << narrow(text) << " at " << i;
      }
      EXPECT_TRUE(m.get_item(sym(u"k1")) == I(99));
    }
  }
}

// Maps past the bucket size whose keys repeat from map to map (and so share their strings) find
// every key by lookup, in every map.
TEST(XjsonParse, KeysRepeatedAcrossMapsAreFound) {
  const char16_t* const keys[] = {u"id", u"name", u"email", u"score", u"active", u"tags", u"zip"};
  std::u16string text = u"[";
  for (int m = 0; m < 3; ++m) {
    text += u"{";
    for (int k = 0; k < 7; ++k)
      text += (k % 2 ? u"\"" + std::u16string(keys[k]) + u"\"" : std::u16string(keys[k])) + u":" +
              char16_t(u'0' + m) + char16_t(u'0' + k) + u",";
    text += u"}";
  }
  value v = parse(text + u"]");
  ASSERT_EQ(v.size(), 3u);
  for (int m = 0; m < 3; ++m)
    for (int k = 0; k < 7; ++k) {
      value key = k % 2 ? S(keys[k]) : sym(keys[k]);
      EXPECT_TRUE(v.get_item(size_t(m)).get_item(key) == I(m * 10 + k)) << m << " " << k;
    }
}

// Runs of maps of one shape and maps whose keys at a place change in text or kind: keys that
// differ only in their first or last character, quoted or bare, each read as written. The 300
// items also outgrow the reader's first scratch room while they are held there.
TEST(XjsonParse, KeysAtEachPlaceReadAsWritten) {
  const char16_t* const keys[] = {u"a",        u"b",         u"ab",        u"ac",       u"abc",
                                  u"abd",      u"abcd",      u"abce",      u"xbcd",     u"abcde",
                                  u"abcdf",    u"abcdefg",   u"abcdefh",   u"abcdefgh", u"bbcdefgh",
                                  u"abcdefghi", u"abcdefghj", u"Abcdefghi"};
  constexpr int n_keys = 18, n_maps = 300, places = 4;
  auto key_of = [&](int m, int p) { return keys[(m / 2 * 7 + p * 3) % n_keys]; };
  auto quoted = [](int m, int p) { return (m / 3 + p) % 3 == 0; };
  std::u16string text = u"[";
  for (int m = 0; m < n_maps; ++m) {
    text += u"{";
    for (int p = 0; p < places; ++p) {
      std::u16string k = key_of(m, p);
      std::string v = std::to_string(m * 10 + p);
      text += (quoted(m, p) ? u"\"" + k + u"\"" : k) + u":" + std::u16string(v.begin(), v.end()) + u",";
    }
    text += u"},";
  }
  value v = parse(text + u"]");
  ASSERT_EQ(v.size(), size_t(n_maps));
  for (int m = 0; m < n_maps; ++m) {
    value item = v.get_item(size_t(m));
    ASSERT_TRUE(item.is_map()) << m;
    const auto& params = item.get_map()->params;
    ASSERT_EQ(params.size(), size_t(places)) << m;
    for (int p = 0; p < places; ++p) {
      const value& key = params.key_at(size_t(p));
      EXPECT_EQ(str(key.get_chars()), std::u16string(key_of(m, p))) << m << " " << p;
      EXPECT_EQ(key.units(), quoted(m, p) ? value::string_plain : value::string_symbol) << m << " " << p;
      EXPECT_TRUE(params.value_at(size_t(p)) == I(m * 10 + p)) << m << " " << p;
      EXPECT_TRUE(item.get_item(key) == I(m * 10 + p)) << m << " " << p;
    }
  }
}

// The key read at a place of the map before is tried first against the source text; source text
// that holds the same characters only through escapes, or goes on past them, is a different key.
TEST(XjsonParse, KeysAfterAnEqualLookingKeyAtTheSamePlace) {
  struct keys_case {
    std::u16string_view in;
    std::vector<std::u16string> keys;  // the first key of each map
  };
  const keys_case cases[] = {
      {u"[{\"a\\\\b\":1},{\"a\\b\":2}]", {u"a\\b", u"a\b"}},  // "a\\b", then "a\b"
      {u"[{\"ab\":1},{\"ab\\\"c\":2}]", {u"ab", u"ab\"c"}},
      {u"[{\"ab\":1},{\"a\\u0062\":2},{\"ab\":3}]", {u"ab", u"ab", u"ab"}},
      {u"[{\"ab\":1},{\"abc\":2},{\"ab\" :3},{ab:4}]", {u"ab", u"abc", u"ab", u"ab"}},
      {u"[{\"x\\\"\":1},{\"x\\\"\":2}]", {u"x\"", u"x\""}},
  };
  for (const auto& c : cases) {
    value v = parse(c.in);
    ASSERT_EQ(v.size(), c.keys.size()) << narrow(c.in);
    for (size_t i = 0; i < c.keys.size(); ++i) {
      const auto& params = v.get_item(i).get_map()->params;
      ASSERT_EQ(params.size(), 1u) << narrow(c.in) << " " << i;
      EXPECT_EQ(str(params.key_at(0).get_chars()), c.keys[i]) << narrow(c.in) << " " << i;
      EXPECT_TRUE(params.value_at(0) == I(int32_t(i + 1))) << narrow(c.in) << " " << i;
    }
  }
  // Places past the sixteenth and depths past the eighth share their guesses with earlier ones.
  auto u16 = [](const std::string& a) { return std::u16string(a.begin(), a.end()); };
  std::u16string wide = u"[", deep;
  for (int m = 0; m < 3; ++m) {
    wide += u"{";
    for (int k = 0; k < 40; ++k)
      wide += u"\"k" + u16(std::to_string((k * 7 + m) % 40)) + u"\":" +
              u16(std::to_string(k)) + u",";
    wide += u"},";
  }
  for (int d = 0; d < 12; ++d) deep += u"{\"d" + u16(std::to_string(d % 9)) + u"\":";
  deep += u"1" + std::u16string(12, u'}');
  value w = parse(wide + u"]");
  ASSERT_EQ(w.size(), 3u);
  for (int m = 0; m < 3; ++m)
    for (int k = 0; k < 40; ++k) {
      std::string key = "k" + std::to_string((k * 7 + m) % 40);
      EXPECT_TRUE(w.get_item(size_t(m)).get_item(S(u16(key).c_str())) == I(k)) << m << " " << key;
    }
  value d = parse(deep);
  for (int i = 0; i < 12; ++i) {
    ASSERT_TRUE(d.is_map()) << i;
    const auto& params = d.get_map()->params;
    ASSERT_EQ(params.size(), 1u);
    EXPECT_EQ(narrow(str(params.key_at(0).get_chars())), "d" + std::to_string(i % 9)) << i;
    d = params.value_at(0);
  }
  EXPECT_TRUE(d == I(1));
  // A key cut off by the end of the text, and a string closed before the characters of the key
  // before it end, are errors as they would be anywhere.
  for (const char16_t* in : {u"[{\"ab\":1},{\"ab", u"[{\"x\\\"\":1},{\"x\"\":2}]"}) {
    wchars rest(in);
    EXPECT_TRUE(xjson::parse(rest).is_string()) << narrow(in);
  }
}

TEST(XjsonParse, MapBodyForm) {
  EXPECT_TRUE(parse(u"a:1, b:2", true) == map({{sym(u"a"), I(1)}, {sym(u"b"), I(2)}}));
  EXPECT_TRUE(parse(u"a:1} b:2", true) == map({{sym(u"a"), I(1)}}));
  value empty = parse(u"", true);
  EXPECT_TRUE(empty.is_map());
  EXPECT_EQ(empty.size(), 0u);
}

struct error_case {
  std::u16string_view in;
  bool body;
  std::u16string_view message;
  std::u16string_view rest;
};

TEST(XjsonParse, ErrorsReportWhereReadingStopped) {
  const error_case cases[] = {
      {u"", false, u"JSON parsing error in line 0 at 0 position", u""},
      {u"[1 2$5]", false, u"JSON parsing error in line 0 at 6 position", u"]"},
      {u"{a 1}", false, u"JSON parsing error in line 0 at 4 position", u"}"},
      {u"[\n1,\n,]", false, u"JSON parsing error in line 2 at 1 position", u"]"},
            // Line feeds are counted from the second character on.
      {u"\n\n  {a:1 ]}", false, u"JSON parsing error in line 1 at 8 position", u"}"},
      {u"{a:1 $}", false, u"JSON parsing error in line 0 at 6 position", u"}"},
      {u":", false, u"JSON parsing error in line 0 at 1 position", u""},
      {u"{\"a\":}", false, u"JSON parsing error in line 0 at 6 position", u""},
      {u"a:1 b", true, u"JSON parsing error in line 0 at 5 position", u""},
      {u"a 1", true, u"JSON parsing error in line 0 at 3 position", u""},
      // Characters whose codes equal token kinds (U+0100 number, U+0104 string) are no values.
      {u"[1 \u0100 5]", false, u"JSON parsing error in line 0 at 4 position", u" 5]"},
      {u"{a:\u0104}", false, u"JSON parsing error in line 0 at 4 position", u"}"},
  };
  for (const auto& c : cases) {
    wchars text(c.in.data(), c.in.size());
    value v = xjson::parse(text, c.body);
    EXPECT_TRUE(v.is_string()) << narrow(c.in);
    EXPECT_EQ(v.units(), 1u) << narrow(c.in);
    EXPECT_EQ(str(v.get_chars()), c.message) << narrow(c.in);
    EXPECT_EQ(str(text), c.rest) << narrow(c.in);
  }
}

TEST(XjsonParse, ErrorCallbackGetsTheMessageAndTheResultIsUndefined) {
  std::u16string in = u"[1 2$5 , 3]";
  wchars text(in.data(), in.size());
  std::u16string got;
  value v = xjson::parse(text, false, [&](wchars m) { got = str(m); });
  EXPECT_TRUE(v.is_undefined());
  EXPECT_EQ(got, u"JSON parsing error in line 0 at 6 position");
  EXPECT_EQ(str(text), u" , 3]");
}

TEST(XjsonParse, SuccessLeavesTheTextAlone) {
  std::u16string in = u"[1] tail";
  wchars text(in.data(), in.size());
  xjson::parse(text);
  EXPECT_EQ(text.start, in.data());
  EXPECT_EQ(text.length, in.size());
}

TEST(XjsonParse, NestingIsBounded) {
  auto nested = [](size_t n, char16_t open) { return std::u16string(n, open); };
  // 1,000 levels are read; one more is an error, found right after the bracket that is too deep.
  value ok = parse(nested(1000, u'['));
  ASSERT_TRUE(ok.is_array());
  value deep = parse(nested(1001, u'['));
  EXPECT_EQ(str(deep.get_chars()), u"JSON parsing error in line 0 at 1001 position");
  value deeper = parse(nested(100000, u'['));
  EXPECT_EQ(deeper.units(), 1u);
  std::u16string maps;
  for (int i = 0; i < 100000; ++i) maps += u"{a:";
  EXPECT_EQ(parse(maps).units(), 1u);
  EXPECT_EQ(parse(u"a:" + maps, true).units(), 1u);
}

struct print_case {
  value v;
  std::u16string_view json;    // mode 0
  std::u16string_view script;  // mode 1
};

TEST(XjsonPrint, BothModes) {
  value fn = value::make_function(u"f");
  fn.set_item(sym(u"x"), I(1));
  fn.set_item(sym(u"y"), S(u"a"));
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const print_case cases[] = {
      {value(), u"null", u"undefined"},
      {value::make_null(), u"null", u"null"},
      {value(true), u"true", u"true"},
      {I(-7), u"-7", u"-7"},
      {F(1.5), u"1.5", u"1.5"},
      {F(2), u"2.0", u"2.0"},
      {F(1e-7), u"0.0", u"0.0"},
      {F(-0.25), u"-0.25", u"-0.25"},
      // JSON has no NaN or infinity.
      {F(nan), u"null", u"#NAN"},
      {F(inf), u"null", u"#INF"},
      {F(-inf), u"null", u"-#INF"},
      {S(u"a\"b\\c\n\t\r\b\f\x01\x1f\u00e9/"), u"\"a\\\"b\\\\c\\n\\t\\r\\b\\f\\u0001\\u001f\u00e9/\"",
       u"\"a\\\"b\\\\c\\n\\t\\r\\b\\f\\u0001\\u001f\u00e9/\""},
      {value(u"x\"y", value::string_url), u"\"url(x\\\"y)\"", u"\"url(x\\\"y)\""},
      {value(u"p > q", value::string_selector), u"\"selector(p > q)\"", u"\"selector(p > q)\""},
      // Symbols are bare in script literals only when they read back as the same symbol.
      {sym(u"a-b_c1"), u"\"a-b_c1\"", u"a-b_c1"},
      {sym(u"_x"), u"\"_x\"", u"_x"},
      {sym(u"1a"), u"\"1a\"", u"\"1a\""},
      {sym(u"-a"), u"\"-a\"", u"\"-a\""},
      {sym(u"a b"), u"\"a b\"", u"\"a b\""},
      {sym(u"true"), u"\"true\"", u"\"true\""},
      {sym(u"undefined"), u"\"undefined\"", u"\"undefined\""},
      {sym(u"caf\u00e9"), u"\"caf\u00e9\"", u"\"caf\u00e9\""},
      {sym(u""), u"\"\"", u"\"\""},
      {date(2020, 1, 2, 0, 0, 0, tool::DT_HAS_DATE), u"\"2020-01-02\"", u"0d2020-01-02"},
      {date(2020, 1, 2, 3, 4, 5, 7), u"\"2020-01-02T03:04:05\"", u"0d2020-01-02T03:04:05"},
      {value::make_currency(125000), u"12.5", u"12$5"},
      {value::make_currency(120000), u"12", u"12$"},
      {value::make_currency(-15000), u"-1.5", u"-1$5"},
      {value::make_currency(-5000), u"-0.5", u"-0$5"},
      {value::make_currency(10500), u"1.05", u"1$05"},
      {value::make_currency(12345), u"1.2345", u"1$2345"},
      {value::make_currency(std::numeric_limits<int64_t>::min()), u"-922337203685477.5808",
       u"-922337203685477$5808"},
      {value::make_color(0x00CCBBAA), u"rgb(170,187,204)", u"rgb(170,187,204)"},
      {value::make_length(2500, tool::unit_em), u"2.5em", u"2.5em"},
      {arr({I(1), S(u"a"), arr({})}), u"[1,\"a\",[]]", u"[1,\"a\",[]]"},
      {arr({value()}), u"[null]", u"[undefined]"},
      // Map members: CR LF and tabs by depth, key, TAB ':', value; undefined members only in
      // script literals.
      {map({{sym(u"x"), value()}, {sym(u"y"), I(1)}}), u"{\r\n\t\"y\"\t:1}",
       u"{\r\n\tx\t:undefined,\r\n\ty\t:1}"},
      {map({}), u"{}", u"{}"},
      {arr({map({{sym(u"a"), map({{sym(u"b"), I(1)}})}})}),
       u"[{\r\n\t\t\"a\"\t:{\r\n\t\t\t\"b\"\t:1}}]", u"[{\r\n\t\ta\t:{\r\n\t\t\tb\t:1}}]"},
      // In JSON every key is a string.
      {map({{I(1), I(2)}, {F(1.5), I(3)}, {value(true), I(4)}}),
       u"{\r\n\t\"1\"\t:2,\r\n\t\"1.5\"\t:3,\r\n\t\"true\"\t:4}",
       u"{\r\n\t1\t:2,\r\n\t1.5\t:3,\r\n\ttrue\t:4}"},
      {map({{arr({S(u"k")}), I(1)}}), u"{\r\n\t\"[\\\"k\\\"]\"\t:1}", u"{\r\n\t[\"k\"]\t:1}"},
      {fn, u"f(x:1,y:\"a\")", u"f(x:1,y:\"a\")"},
      {arr({I(1), value::make_bytes(tool::bytes(), 0), I(2)}), u"[1,,2]", u"[1,,2]"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(print(c.v, 0), c.json) << narrow(c.json);
    EXPECT_EQ(print(c.v, 1), c.script) << narrow(c.script);
  }
}

TEST(XjsonPrint, MapBodyWithoutBraces) {
  value m = map({{sym(u"a"), I(1)}, {sym(u"b"), S(u"x")}});
  EXPECT_EQ(print(m, 0, true), u"\r\n\t\"a\"\t:1,\r\n\t\"b\"\t:\"x\"");
  EXPECT_TRUE(parse(print(m, 1, true), true) == m);
  EXPECT_EQ(print(I(3), 0, true), u"3");
}

TEST(XjsonPrint, ScriptLiteralsReadBackEqual) {
  value inner = arr({I(-2147483647 - 1), S(u"tab\tnl\ncr\rnul\x01 quote\" back\\ \u4e2d"),
                     value::make_currency(-5000), sym(u"sym-bol"), value::make_null()});
  value doc = map({
      {sym(u"ints"), arr({I(0), I(42), I(-7), I(2147483647)})},
      {S(u"key with space"), inner},
      {sym(u"money"), value::make_currency(123456789)},
      {sym(u"whole"), value::make_currency(70000)},
      {sym(u"day"), date(2024, 2, 29, 0, 0, 0, tool::DT_HAS_DATE)},
      {sym(u"local"), date(2024, 7, 1, 23, 59, 58, 7)},
      {sym(u"utc"), date(2024, 1, 15, 12, 0, 1, 0x17)},
      {sym(u"minutes"), date(2024, 1, 15, 12, 30, 0, 0x13)},
      {sym(u"symbol"), sym(u"abc")},
      {sym(u"nothing"), value()},
      {I(5), map({{sym(u"deep"), arr({arr({arr({})})})}})},
  });
  std::u16string text = print(doc, 1);
  value back = parse(text);
  EXPECT_TRUE(back == doc) << narrow(text);
  // Equality does not look at string units: symbols must stay symbols.
  EXPECT_EQ(back.get_item(sym(u"symbol")).units(), value::string_symbol);
  EXPECT_EQ(back.get_item(sym(u"day")).units(), unsigned(tool::DT_HAS_DATE));
  EXPECT_EQ(back.get_item(sym(u"utc")).units(), 0x17u);
}

TEST(XjsonPrint, SelfHoldingValuesStop) {
  value a = value::make_array();
  a.push(I(1));
  a.push(a);
  EXPECT_EQ(print(a, 0), u"[1,null]");
  EXPECT_EQ(print(a, 1), u"[1,undefined]");

  // Held twice on every level: without stopping at the repeat, the text would double per level.
  value m = value::make_map();
  m.set_item(sym(u"a"), m);
  m.set_item(sym(u"b"), m);
  EXPECT_EQ(print(m, 0), u"{\r\n\t\"a\"\t:null,\r\n\t\"b\"\t:null}");
  EXPECT_EQ(m.to_string(), u"{\r\n\t\"a\"\t:null,\r\n\t\"b\"\t:null}");
  m.get_map()->params.clear();  // break the cycles so that the values can be freed
  a.get_array()->items.size(0);
}

TEST(XjsonPrint, DeepNestingStopsAtTheBound) {
  value top = value::make_array();
  value cur = top;
  for (int i = 1; i < 1500; ++i) {
    value next = value::make_array();
    cur.push(next);
    cur = next;
  }
  std::u16string text = print(top, 0);
  EXPECT_EQ(text.substr(0, 1000), std::u16string(1000, u'['));
  EXPECT_EQ(text.substr(1000, 4), u"null");
  EXPECT_EQ(text.size(), 1000u + 4 + 1000);
  EXPECT_TRUE(parse(text).is_array());
}

// An object that stands for a plain value, or for none.
class plain_object : public tool::object_proxy {
 public:
  explicit plain_object(value plain) : plain_(std::move(plain)) {}
  bool isolate(value& out) override {
    if (plain_.is_undefined()) return false;
    out = plain_;
    return true;
  }

 private:
  value plain_;
};

TEST(XjsonPrint, ObjectsPrintAsTheirPlainValues) {
  value obj = value::make_object(new plain_object(arr({I(1), sym(u"s")})));
  value none = value::make_object(new plain_object(value()));
  EXPECT_EQ(print(arr({obj, none}), 0), u"[[1,\"s\"],null]");
  EXPECT_EQ(print(arr({obj, none}), 1), u"[[1,s],undefined]");
  EXPECT_TRUE(obj.is_object());  // printing leaves the value as it was
}

// Takes up to `room` characters, then refuses.
class short_stream : public tool::stream_o<char16_t> {
 public:
  explicit short_stream(size_t room) : room_(room) {}
  std::u16string text;
  bool write(const char16_t* p, size_t n) override {
    if (n > room_) return false;
    text.append(p, n);
    room_ -= n;
    return true;
  }

 private:
  size_t room_;
};

TEST(XjsonPrint, RefusedWriteIsReported) {
  value big = value::make_array();
  for (int i = 0; i < 5000; ++i) big.push(S(u"some text"));
  short_stream small(100);
  EXPECT_FALSE(xjson::print(small, big, 0));
  EXPECT_LE(small.text.size(), 100u);
  short_stream roomy(1 << 20);
  EXPECT_TRUE(xjson::print(roomy, big, 0));
  EXPECT_EQ(roomy.text, print(big, 0));
}

TEST(ValueText, PlainTextForm) {
  zone_scope tz("CET-1CEST,M3.5.0,M10.5.0/3");
  const std::pair<value, std::u16string_view> cases[] = {
      {value::make_null(), u"null"},
      {value(false), u"false"},
      {I(-12), u"-12"},
      {F(1.5), u"1.5"},
      {F(2), u"2.0"},
      {F(std::numeric_limits<double>::quiet_NaN()), u"#NAN"},
      {S(u"a \"b\""), u"a \"b\""},
      {sym(u"abc"), u"abc"},
      {value(u"x.png", value::string_url), u"url(x.png)"},
      {value(u"p", value::string_selector), u"selector(p)"},
      {value::make_length(2500, tool::unit_em), u"2.5em"},
      {value::make_duration(1.5, 0), u"1.5s"},
      {value::make_duration(1.5, 1), u"1500ms"},
      {value::make_color(0x00000080), u"rgb(128,0,0)"},
      {value::make_color(0x80112233), u"rgba(51,34,17,49%)"},
      {value::make_color(0xFF000000), u"transparent"},
      {value::make_enum(3), u""},
      {arr({I(1), I(2)}), u"[1,2]"},
      {map({{sym(u"a"), I(1)}}), u"{\r\n\t\"a\"\t:1}"},
      // A local date loses the offset in force on its own day; a UTC date shows local time.
      {date(2024, 7, 1, 14, 0, 0, 3), u"2024-07-01T12:00"},
      {date(2024, 1, 1, 14, 0, 0, 3), u"2024-01-01T13:00"},
      {date(2024, 7, 1, 12, 0, 0, 0x13), u"2024-07-01T14:00+02:00"},
  };
  for (const auto& [v, text] : cases) EXPECT_EQ(str(v.to_string(u"-")), text) << narrow(text);
  // The default text stands for the types without a text form.
  EXPECT_EQ(str(value().to_string(u"none")), u"none");
  EXPECT_EQ(str(value::make_currency(10000).to_string(u"none")), u"none");
  EXPECT_EQ(str(value::make_bytes(tool::bytes(), 0).to_string()), u"");
}

TEST(ValueText, FunctionText) {
  value call = value::make_function(u"f");
  call.set_item(value(), I(1));
  call.set_item(sym(u"k"), map({{sym(u"a"), I(2)}}));
  EXPECT_EQ(str(call.get_map()->to_string()), u"f(1,k:{\r\n\t\"a\"\t:2})");
  EXPECT_EQ(str(value::make_function(u"g").to_string()), u"g()");
}

}  // namespace
