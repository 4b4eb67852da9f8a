// Image repeat words read and printed back, flow values (keywords, calls, grid templates),
// flows stored in the style record, keyword lookup with "inherit" and the case-blind compares,
// angle and fraction readers, and attribute integers, sizes and URLs.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "html/css/flow_values.h"
#include "html/css/keyword_table.h"
#include "html/css/repeat_values.h"
#include "html/css/style.h"
#include "html/dom/attribute_list.h"
#include "html/dom/attribute_numbers.h"
#include "tool/nocase_text.h"
#include "value_dump.h"
#include "values_of.h"

namespace {

using value_test::dump;
using value_test::values_of;

TEST(RepeatValues, ReadAndPrinted) {
  struct {
    const char16_t* text;
    bool ok;
    int32_t word;
    size_t left;          // values not consumed
    const char* printed;  // the value form of the word
  } cases[] = {
      {u"no-repeat keep-ratio", true, 0x8001, 0, "[0: name no-repeat, name keep-ratio]"},
      {u"repeat-x keep-ratio", true, 2, 1, "name repeat-x"},
      {u"expand stretch-left stretch-right", true, 0x55, 0, "[0: name expand, name stretch-left, name stretch-right]"},
      {u"expand stretch-center", true, 0x105, 0, "[0: name expand]"},
      {u"expand stretch-top stretch-bottom red", true, 0xA5, 1, "[0: name expand, name stretch-top, name stretch-bottom]"},
      {u"stretch(keep-ratio)", true, 0x8004, 0, "[0: name stretch, name keep-ratio]"},
      {u"expand(stretch-top, stretch-middle, other)", true, 0x125, 0, "[0: name expand, name stretch-top]"},
      {u"repeat-y", true, 3, 0, "name repeat-y"},
      {u"expand", true, 5, 0, "name expand"},
      {u"3 repeat", false, int32_t(0x80000000u), 2, "undef"},
      {u"Repeat", false, int32_t(0x80000000u), 1, "undef"},
      {u"tile(1)", false, int32_t(0x80000000u), 1, "undef"},
  };
  for (const auto& c : cases) {
    values_of v(c.text);
    tool::slice<tool::value> rest = v.slice();
    int32_t word = 7;
    EXPECT_EQ(html::parse_background_repeat(word, rest), c.ok) << tool::string(tool::wchars(c.text)).c_str();
    EXPECT_EQ(word, c.word) << tool::string(tool::wchars(c.text)).c_str();
    EXPECT_EQ(rest.length, c.left) << tool::string(tool::wchars(c.text)).c_str();
    EXPECT_EQ(dump(html::background_repeat_to_value(word)), c.printed) << tool::string(tool::wchars(c.text)).c_str();
  }
  EXPECT_TRUE(html::repeat_has_side(0x55, html::repeat_bits::left));
  EXPECT_FALSE(html::repeat_has_side(0x55, html::repeat_bits::top));
}

TEST(FlowValues, KeywordsCallsAndGridTemplates) {
  html::flow_value flow;
  values_of grid(u"\"1 1 2\" \"3 4  x\"");
  EXPECT_TRUE(html::parse_flow(flow, grid.slice()));
  EXPECT_EQ(flow.kind, 5);
  ASSERT_TRUE(flow.parameters);
  EXPECT_EQ(dump(tool::value::make_function(flow.parameters)), "grid([0: int 1, int 1, int 2], [0: int 3, int 4, \"x\"])");

  values_of columns(u"columns(3)");
  EXPECT_TRUE(html::parse_flow(flow, columns.slice()));
  EXPECT_EQ(flow.kind, 13);
  EXPECT_EQ(dump(tool::value::make_function(flow.parameters)), "columns(int 3)");

  struct {
    const char16_t* text;
    bool ok;
    int32_t kind;
  } keywords[] = {{u"H-Flow", true, 3}, {u"vertical", true, 1}, {u"inherit", true, int32_t(0x80000001u)},
                  {u"none", false, 99}, {u"auto", false, 99}, {u"sideways", false, 99}, {u"other(1)", false, 99}};
  for (const auto& k : keywords) {
    html::flow_value f;
    f.kind = 99;
    values_of v(k.text);
    EXPECT_EQ(html::parse_flow(f, v.slice()), k.ok) << tool::string(tool::wchars(k.text)).c_str();
    EXPECT_EQ(f.kind, k.kind) << tool::string(tool::wchars(k.text)).c_str();
  }
  int32_t out = 0;
  EXPECT_TRUE(html::keyword_to_enum(out, u"INHERIT", html::keywords::flow));
  EXPECT_EQ(out, int32_t(0x80000001u));
  EXPECT_FALSE(html::keyword_to_enum(out, u"nothing", html::keywords::flow));
  EXPECT_EQ(out, int32_t(0x80000000u));
}

TEST(SmallValues, AnglesFractionsAndAttributeNumbers) {
  EXPECT_NEAR(tool::value(180).get_angle(-1), 3.141594f, 1e-6);
  EXPECT_FLOAT_EQ(tool::value::make_angle(1.25).get_angle(-1), 1.25f);
  EXPECT_FLOAT_EQ(tool::value::make_length(90000, 7).get_angle(-1), -1.0f);
  EXPECT_FLOAT_EQ(tool::value::make_currency(10000).get_angle(-1), 0.0f);
  EXPECT_FLOAT_EQ(tool::value::make_length(50000, 3).get_fraction(-1), 0.5f);
  EXPECT_FLOAT_EQ(tool::value(0.25).get_fraction(-1), 0.25f);
  EXPECT_FLOAT_EQ(tool::value(1).get_fraction(-1), -1.0f);

  struct {
    const char16_t* text;
    int32_t as_int, as_size;
  } cases[] = {
      {u"", -32768, 2147483647},      {u"120", 120, 120},           {u"50%", -32768, -50},
      {u"12px", -32768, 12},          {u"-7", -7, -7},              {u"x", -32768, 0},
      {u"99999999999", 2147483647, 2147483647},  // saturated, never undefined
      {u"-99999999999%", -32768, 2147483647},
  };
  for (const auto& c : cases) {
    int32_t n = 0, size = 0;
    html::parse_attribute_int(n, c.text);
    html::parse_attribute_size(size, c.text);
    EXPECT_EQ(n, c.as_int) << tool::string(tool::wchars(c.text)).c_str();
    EXPECT_EQ(size, c.as_size) << tool::string(tool::wchars(c.text)).c_str();
  }
}

TEST(FlowValues, StoredInTheStyleRecord) {
  html::flow_value grid;
  values_of rows(u"\"1 2\" \"3 4\"");
  ASSERT_TRUE(html::parse_flow(grid, rows.slice()));
  tool::handle<html::style> a(new html::style), b(new html::style);
  html::store_flow(*a, grid);
  EXPECT_EQ(a->flow, 5);
  ASSERT_TRUE(a->flow_parameters);
  html::style_object* record = a->flow_parameters;
  html::store_flow(*a, grid);  // the same call keeps its record
  EXPECT_EQ(a->flow_parameters.ptr(), record);
  html::flow_value back = html::flow_of(*a);
  EXPECT_EQ(back.kind, 5);
  EXPECT_EQ(back.parameters.ptr(), grid.parameters.ptr());

  // An equal call read again compares equal through the record; another does not.
  html::flow_value again, other;
  values_of rows2(u"\"1 2\" \"3 4\""), rows3(u"\"1 2\" \"3 5\"");
  ASSERT_TRUE(html::parse_flow(again, rows2.slice()));
  ASSERT_TRUE(html::parse_flow(other, rows3.slice()));
  html::store_flow(*b, again);
  EXPECT_TRUE(html::style_object::same(a->flow_parameters, b->flow_parameters));
  EXPECT_EQ(a->flow_parameters->hash(), b->flow_parameters->hash());
  html::store_flow(*b, other);
  EXPECT_FALSE(html::style_object::same(a->flow_parameters, b->flow_parameters));

  // A keyword flow drops the call.
  html::flow_value vertical;
  values_of kw(u"vertical");
  ASSERT_TRUE(html::parse_flow(vertical, kw.slice()));
  html::store_flow(*a, vertical);
  EXPECT_EQ(a->flow, 1);
  EXPECT_FALSE(a->flow_parameters);
  EXPECT_FALSE(html::flow_of(*a).parameters);
}

TEST(SmallValues, CaseBlindCompares) {
  EXPECT_TRUE(tool::slice_equal_nocase(u"H-Flow", u"h-flow"));
  EXPECT_FALSE(tool::slice_equal_nocase(u"h-flow", u"h-flo"));
  EXPECT_TRUE(tool::wstr_equal_nocase(u"ÄB", u"äb"));
  // The terminator must follow the text: a shorter or longer zero-terminated text differs.
  EXPECT_FALSE(tool::wstr_equal_nocase(u"inherit", u"inheri"));
  EXPECT_FALSE(tool::wstr_equal_nocase(u"inheri", u"inherit"));
  const char16_t with_nul[] = {u'a', 0, u'b'};
  EXPECT_FALSE(tool::wstr_equal_nocase(tool::wchars(with_nul, 3), u"a"));
  EXPECT_FALSE(tool::wstr_equal_nocase(u"a", nullptr));
}

TEST(SmallValues, AttributeUrls) {
  constexpr int32_t id = 7;
  struct {
    const char16_t* text;  // null: absent
    const char* base;
    bool ok;
    const char* url;
  } cases[] = {
      {nullptr, "http://h/d/page.htm", false, ""},
      {u"", "http://h/d/page.htm", false, ""},
      {u"#part two", "http://h/d/page.htm", true, "#part two"},  // kept as it is
      {u"a b.png", "http://h/d/page.htm", true, "http://h/d/a%20b.png"},
      {u"../up.png", "http://h/d/page.htm", true, "http://h/up.png"},
      {u"https://o/x.png", "http://h/d/page.htm", true, "https://o/x.png"},
      {u"data:image/png;base64,AA==", "http://h/d/page.htm", true, "data:image/png;base64,AA=="},
  };
  for (const auto& c : cases) {
    html::attribute_list attrs;
    if (c.text) attrs.set(id, tool::wstring(c.text));
    tool::string out("old");
    EXPECT_EQ(attrs.get_url(out, tool::chars(c.base), id), c.ok) << c.url;
    EXPECT_EQ(std::string(out.c_str()), c.url);
  }
}

}  // namespace
