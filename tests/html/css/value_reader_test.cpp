// Declaration values: value lists with their groups, pairs and markers, single values, calls and
// colour folding, constants with their caps, where the position is left after an error, and the
// inputs that must neither recurse without bound nor blow up (deep calls, long slash chains,
// doubling and chained constants, huge numbers).
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "html/css/css_parser.h"
#include "html/css/font_face.h"
#include "html/css/style_bag.h"
#include "html/dom/document.h"
#include "html/view/view.h"
#include "tool/array_value.h"
#include "value_dump.h"

namespace {

using value_test::dump;
using value_test::dump_list;

std::u16string u16(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }

struct reader {
  tool::handle<html::view> view{new html::view};
  tool::handle<html::document> doc{new html::document("http://site/page.html", 0)};
  reader() { doc->attach_view(view); }
  ~reader() { doc->unbind(view); }

  // The value list of a declaration value ("" when it fails) and what follows it.
  std::string list(const char16_t* text, bool* important = nullptr, int mode = 0, std::string* rest = nullptr) {
    html::current_view_scope scope(view);
    tool::wstring t(text);
    html::css_parser p(tool::string(""), t.view(), doc, tool::string("http://site/a.css"), 1);
    tool::array<tool::value> out;
    bool imp = false;
    bool ok = p.parse_value_list(out, imp, nullptr, mode);
    if (important) *important = imp;
    if (rest) *rest = std::string(tool::string(tool::wchars(p.cur, size_t(p.end - p.cur))).c_str());
    return ok ? dump_list(out) : "";
  }
  std::string single(const char16_t* text, bool whole_constant) {
    html::current_view_scope scope(view);
    tool::wstring t(text);
    html::css_parser p(tool::string(""), t.view(), doc, tool::string("http://site/a.css"), 1);
    tool::value v;
    bool ok = whole_constant ? p.parse_const_value(v) : p.parse_value(v);
    return ok ? dump(v) : "";
  }
  void sheet(const std::u16string& text) {
    html::current_view_scope scope(view);
    html::css_parser p(tool::string(""), tool::wchars(text.data(), text.size()), doc, tool::string("http://site/a.css"),
                       1);
    p.parse_sheet(tool::wchars(), false, nullptr);
  }
  std::string last_message() const {
    return view->messages.size() ? std::string(tool::string(view->messages[view->messages.size() - 1].text.view()).c_str())
                                 : std::string();
  }
};

struct list_case {
  const char16_t* text;
  const char* expected;  // "" when the list fails
};

TEST(ValueReader, ListsItemsGroupsAndPairs) {
  reader r;
  const list_case cases[] = {
      {u"1px 2px;", "len 1000/u7 | len 2000/u7"},
      {u"Arial, sans-serif;", "[0: name Arial] | [1: name sans-serif]"},
      {u"Arial, sans-serif", "[0: name Arial] | [1: name sans-serif]"},  // no ";": the same groups
      {u"12px/1.5 serif;", "[3: len 12000/u7, float 1.5] | name serif"},
      {u"1/2/3;", "[3: [3: int 1, int 2], int 3]"},
      {u"inherit;", "null/ffff"},
      {u"Inherit;", "name Inherit"},
      {u"none auto;", "null/afee | null/afef"},
      {u"Red;", "color ff"},
      {u"#00ff00;", "color ff00"},
      {u"#12g;", ""},
      {u"300ms 2s;", "dur 0.3 | dur 2"},
      {u"45deg;", "angle 0.785398"},  // angles are read outside calls too
      {u"010 -3 1.25;", "int 10 | int -3 | float 1.25"},
      {u"99999999999 -99999999999;", "int 2147483647 | int -2147483648"},
      {u"96dpi;", "int 96/u1"},
      {u"\"a b\" url(i/x.png) selector(a > b);", "\"a b\" | url \"http://site/i/x.png\" | \"a > b\""},
      {u"calc(100% - 2px);", "calc"},
      {u"a / ;", ""},
      {u"/ a;", ""},  // a "/" with nothing before it ends the list
      {u"( a;", ""},
  };
  for (const list_case& c : cases) EXPECT_EQ(r.list(c.text), c.expected) << tool::string(tool::wchars(c.text)).c_str();
  // "/ a" ends at the "/": the list is empty, and not an error.
  std::string rest;
  EXPECT_EQ(r.list(u"/ a;", nullptr, 0, &rest), "");
  bool important = false;
  EXPECT_EQ(r.list(u"10 !important;", &important), "int 10");
  EXPECT_TRUE(important);
  EXPECT_EQ(r.list(u"a / !important;"), "");
  EXPECT_EQ(r.list(u"a b;", nullptr, 2), "[1: name a, name b]");  // mode 2 wraps the one group
}

TEST(ValueReader, CallsArgumentsAndColourFolding) {
  reader r;
  const list_case cases[] = {
      {u"rgb(255, 0, 0);", "color ff"},
      {u"rgb(255, 0);", "rgb(int 255, int 0)"},
      {u"rgba(red, 0.5);", "color 800000ff"},
      {u"rgba(0,0,0,1);", "color 0"},
      {u"rgba(0,0,0,0);", "color ff000000"},
      {u"rgb(50%, 0, 0);", "color 7f"},
      {u"rgb(1e30, 150%, 1.5);", "color ffffff"},  // each channel clamped, none spills
      {u"rgb(-5, 0, 0);", "color 0"},
      {u"rgb(a, 0, 0);", "rgb(\"a\", int 0, int 0)"},
      {u"rotate(0.5turn);", "rotate(angle 3.14159)"},
      {u"rotate(90deg) skew(100grad, 1rad);", "rotate(angle 1.5708) | skew(angle 1.5708, angle 1)"},
      {u"f(a: 1, b c, true, false, null, none, auto);",
       "f(a: int 1, [0: \"b\", \"c\"], true, false, null/0, null/afee, \"auto\")"},
      {u"f(1/2, g(h(3)), , x);", "f([3: int 1, int 2], g(h(int 3)), \"x\")"},  // ", ," adds nothing
      {u"f(medium, #f00, 3);", "f(len 5/u6, color ff, int 3)"},
      {u"f(1;", ""},
      {u"f(1", ""},
      // Calls without arguments, also as the last token; var() names its custom property whole.
      {u"invert() flip-x()", "invert() | flip-x()"},
      {u"var(--main-color, red);", "var(\"--main-color\", color ff)"},
  };
  for (const list_case& c : cases) EXPECT_EQ(r.list(c.text), c.expected) << tool::string(tool::wchars(c.text)).c_str();
}

TEST(ValueReader, SingleValuesOfCustomPropertiesAndArguments) {
  reader r;
  struct {
    const char16_t* text;
    const char* as_constant;  // parse_const_value
    const char* as_value;     // parse_value
  } cases[] = {
      {u"a b;", "[0: name a, name b]", "[0: name a, name b]"},
      {u"none;", "null/afee", "null/afee"},
      {u"inherit auto;", "[0: name inherit, name auto]", "[0: name inherit, name auto]"},
      {u"#12345;", "\"#12345\"", "\"#12345\""},
      {u"12px)", "len 12000/u7", "len 12000/u7"},
      {u"a b", "", "[0: name a, name b]"},  // the end: only the plain reader accepts it
      {u"1, 2;", "", ""},
      {u"1 / 2;", "", ""},
      {u"1 !important;", "", ""},
      {u"calc(1px);", "", ""},
      {u"45deg;", "angle 0.785398", "angle 0.785398"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(r.single(c.text, true), c.as_constant) << tool::string(tool::wchars(c.text)).c_str();
    EXPECT_EQ(r.single(c.text, false), c.as_value) << tool::string(tool::wchars(c.text)).c_str();
  }
}

TEST(ValueReader, ConstantsExpandWithinTheirCaps) {
  reader r;
  r.sheet(u"@const three: 1px 2px 3px;\n@const one: red;\n@const list: a, b;");
  EXPECT_EQ(r.list(u"@three 4px;"), "len 1000/u7 | len 2000/u7 | len 3000/u7 | len 4000/u7");
  EXPECT_EQ(r.list(u"@nothing 4px;"), "len 4000/u7");
  EXPECT_EQ(r.single(u"@one;", true), "color ff");
  EXPECT_EQ(r.single(u"x @one y;", false), "[0: color ff, name y]");  // the reference replaces what came before
  EXPECT_EQ(r.list(u"f(@three);"), "f([0: len 1000/u7, len 2000/u7, len 3000/u7])");

  // A group of 32 items ignores further references.
  std::u16string full;
  for (int i = 0; i < 32; ++i) full += u"1 ";
  EXPECT_EQ(r.list((full + u"@one;").c_str()).find("color"), std::string::npos);
  EXPECT_NE(r.list((u"1 " + full.substr(4) + u"@one;").c_str()).find("color ff"), std::string::npos);

  // "--x: @one trailing;" keeps the constant and passes over the rest of the declaration.
  std::string rest;
  html::current_view_scope scope(r.view);
  tool::wstring t(u"@one trailing words; next: 1");
  html::css_parser p(tool::string(""), t.view(), r.doc, tool::string("http://site/a.css"), 1);
  tool::value v;
  EXPECT_TRUE(p.parse_const_value(v));
  EXPECT_EQ(dump(v), "color ff");
  EXPECT_EQ(p.next_token(), html::css_name);
  EXPECT_EQ(std::string(tool::string(p.token_text()).c_str()), "next");
}

TEST(ValueReader, DoublingAndChainedConstantsStayBounded) {
  reader r;
  std::u16string sheet = u"@const c0: 1, 2;\n";
  for (int i = 1; i <= 30; ++i) {
    std::u16string n = u16(std::to_string(i)), m = u16(std::to_string(i - 1));
    sheet += u"@const c" + n + u": @c" + m + u", @c" + m + u";\n";
  }
  for (int i = 1; i <= 10000; ++i) {
    std::u16string n = u16(std::to_string(i)), m = u16(std::to_string(i - 1));
    sheet += u"@const d" + n + u": @d" + m + u", 1;\n";
  }
  sheet = u"@const d0: 0;\n" + sheet;
  r.sheet(sheet);
  html::style_bag* bag = r.doc->styles;
  // Counting leaves stops at the caps: no constant holds more than twice what one reference adds.
  std::function<size_t(const tool::value&, int)> leaves = [&](const tool::value& v, int depth) -> size_t {
    EXPECT_LE(depth, 2 * html::css_parser::max_expansion_depth + 2);
    if (tool::array_value* a = v.get_array()) {
      size_t n = 0;
      for (const tool::value& item : a->items) n += leaves(item, depth + 1);
      return n;
    }
    return 1;
  };
  size_t most = 0;
  for (int i = 0; i <= 30; ++i) {
    std::u16string name = u16("c" + std::to_string(i));
    most = std::max(most, leaves(bag->get_const(tool::wchars(name.data(), name.size())), 0));
  }
  EXPECT_LE(most, 2 * html::css_parser::max_expansion_values + 2);
  EXPECT_GE(most, html::css_parser::max_expansion_values);
  // Chained through commas, each level nests deeper until a reference passes the depth cap.
  EXPECT_LE(leaves(bag->get_const(u"d10000"), 0), size_t(html::css_parser::max_expansion_depth));
}

TEST(ValueReader, DeepCallsAndSlashChainsFailCleanly) {
  reader r;
  std::u16string calls, slashes = u"1";
  for (int i = 0; i < 100000; ++i) calls += u"f(";
  for (int i = 0; i < 100000; ++i) slashes += u"/1";
  std::string rest;
  EXPECT_EQ(r.list((calls + u"; next").c_str(), nullptr, 0, &rest), "");
  EXPECT_EQ(rest, " next");  // after the ";"
  EXPECT_EQ(r.list((slashes + u"} next").c_str(), nullptr, 0, &rest), "");
  EXPECT_EQ(rest, "} next");  // before the "}"
  // 32 levels are still read.
  std::u16string deep, close;
  for (int i = 0; i < 32; ++i) deep += u"f(", close += u")";
  EXPECT_NE(r.list((deep + u"1" + close + u";").c_str()), "");
  EXPECT_EQ(r.list((deep + u"f(1)" + close + u";").c_str()), "");
}

TEST(ValueReader, ErrorsLeaveThePositionAtTheDeclarationEnd) {
  reader r;
  std::string rest;
  EXPECT_EQ(r.list(u"1px #zz 2px; b: 1", nullptr, 0, &rest), "");
  EXPECT_EQ(rest, " b: 1");
  EXPECT_EQ(r.list(u"1px ( 2px } b", nullptr, 0, &rest), "");
  EXPECT_EQ(rest, "} b");
  EXPECT_EQ(r.list(u"1px } b", nullptr, 0, &rest), "len 1000/u7");
  EXPECT_EQ(rest, "} b");

  // A calc() that does not compile prints where it is; the declarations around it stay.
  r.sheet(u"a {\n  width: 1px;\n  height: calc(1 2);\n  color: red }");
  ASSERT_EQ(r.view->messages.size(), 2u);
  std::string calc_message(tool::string(r.view->messages[0].text.view()).c_str());
  EXPECT_EQ(calc_message, "unexpected token 'number' at (http://site/a.css(3))\n");
  EXPECT_EQ(r.last_message(), "unrecognized property syntax of 'height' at (http://site/a.css(3))\n");
  ASSERT_EQ(r.doc->styles->rules.size(), 1u);
}

TEST(ValueReader, StringValuesAsNarrowTextAndUrls) {
  reader r;
  tool::wstring t(u"url(x.ttf) \"\u00e9t\u00e9\" 12px;");
  html::css_parser p(tool::string(""), t.view(), r.doc, tool::string("http://site/a.css"), 1);
  tool::array<tool::value> list;
  bool important = false;
  ASSERT_TRUE(p.parse_value_list(list, important));
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(std::string(html::value_to_narrow_string(list[0]).c_str()), "http://site/x.ttf");
  EXPECT_EQ(std::string(html::value_to_narrow_string(list[1]).c_str()), "\xc3\xa9t\xc3\xa9");
  EXPECT_EQ(std::string(html::value_to_narrow_string(list[2]).c_str()), "");
  EXPECT_TRUE(html::value_is_url(list[0]));
  EXPECT_FALSE(html::value_is_url(list[1]));
  EXPECT_FALSE(html::value_is_url(list[2]));
}

}  // namespace
