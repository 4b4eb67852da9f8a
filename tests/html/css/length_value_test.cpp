// Length values: text and declaration-value readers, text and value forms, counted expressions.
#include "html/css/length_value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "html/dom/attribute_list.h"
#include "html/dom/attribute_names.h"
#include "tool/function_value.h"
#include "tool/handle.h"

namespace {

using L = html::length_value;

std::string narrow(const tool::wstring& s) { return std::string(s.view().begin(), s.view().end()); }

L parsed(const char16_t* text, int kind = 2) {
  L l;
  l.parse(tool::wchars(text), kind);
  return l;
}

tool::value call(const char16_t* name, std::initializer_list<std::pair<tool::value, tool::value>> args) {
  tool::value f = tool::value::make_function(tool::wchars(name));
  for (const auto& [k, v] : args) f.get_map()->params[k] = v;
  return f;
}
tool::value px(int n) { return tool::value::make_length(n * 1000, L::px); }

// A compiled expression as the evaluator sees it: a counted object whose type code is -1.
struct test_expression : tool::object {
  int32_t type_code() const override { return -1; }
};

TEST(LengthValue, ParseText) {
  struct row {
    const char16_t* text;
    int kind;
    uint32_t unit;
    int64_t number;
  };
  const row rows[] = {
      {u"12", 0, L::plain_number, 12000}, {u"12", 1, L::ppx, 12000},
      {u"12", 2, L::dip, 12000},          {u"12", 3, L::percent, 1200000},
      {u"0.5px", 2, L::px, 500},          {u"-1.5em", 2, L::em, -1500},
      {u".25in", 2, L::in, 250},          {u"3foo", 2, L::px, 3000},
      {u"2.7#", 2, L::plain_number, 2000}, {u"-2.7#", 2, L::plain_number, -2000},
      {u"50%%", 2, L::flex, 500},         {u"*", 2, L::flex, 1000},
      {u"2*", 2, L::flex, 2000},          {u"33.3%", 2, L::percent, 33300},
      {u"1.5rem", 2, L::rem, 1500},       {u"10vmin", 2, L::vmin, 10000},
      {u"2ch", 2, L::ch, 2000},           {u"1PX", 2, L::px, 1000},  // suffixes are exact: PX is unknown
      {u"medium", 2, L::keyword, 5},      {u"window-icon-width", 2, L::keyword, 21},
      {u"smaller", 2, L::size_step, -1},  {u"larger", 2, L::size_step, 1},
      {u"Medium", 2, L::unset, 0},        {u"auto", 2, L::unset, 0},
      {u"", 2, L::unset, 0},              {u"12", 7, L::unset, 0},
      {u"1e10px", 2, L::px, INT32_MAX},   {u"-1e10px", 2, L::px, INT32_MIN},
      {u"1e10#", 2, L::plain_number, INT32_MAX}, {u"1e39%", 2, L::percent, INT32_MAX},
  };
  for (const row& r : rows) {
    L l = parsed(r.text, r.kind);
    EXPECT_EQ(l.unit(), r.unit) << narrow(r.text) << " kind " << r.kind;
    EXPECT_EQ(l.numbers[0], r.number) << narrow(r.text) << " kind " << r.kind;
  }
}

TEST(LengthValue, ScanReadsPrefixesAndLeavesTheRest) {
  struct row {
    const char16_t* text;
    uint32_t unit;
    int64_t number;
    const char16_t* left;
  };
  const row rows[] = {
      {u"10px 20%", L::px, 10000, u" 20%"}, {u"10q", L::plain_number, 10000, u"q"},
      {u"2pxx", L::px, 2000, u"x"},         {u"3ppx", L::ppx, 3000, u""},
      {u"4rem", L::rem, 4000, u""},         {u"50%%,", L::flex, 500, u","},
      {u"5%", L::percent, 5000, u""},       {u"2.9#", L::plain_number, 2000, u""},
      {u"px", L::unset, 0, u"px"},          {u"", L::unset, 0, u""},
      {u"1e5", L::plain_number, 100000000, u""},
  };
  for (const row& r : rows) {
    tool::wchars cursor(r.text);
    L l = L::scan(cursor);
    EXPECT_EQ(l.unit(), r.unit) << narrow(r.text);
    EXPECT_EQ(l.numbers[0], r.number) << narrow(r.text);
    EXPECT_EQ(std::u16string(cursor.begin(), cursor.end()), std::u16string(r.left)) << narrow(r.text);
  }
}

TEST(LengthValue, EvaluateValues) {
  struct row {
    tool::value v;
    int kind;
    bool ok;
    uint32_t unit;
    int64_t number;
  };
  const row rows[] = {
      {tool::value(2.5), 2, true, L::dip, 3000},
      {tool::value(-2.7), 2, true, L::dip, -2000},  // 0.5 added, then truncated toward zero
      {tool::value(int32_t(7)), 2, true, L::dip, 7000},
      {tool::value::make_currency(25000), 2, true, L::dip, 2000},
      {tool::value(1.5), 0, true, L::plain_number, 1500},
      {tool::value(1.5), 1, true, L::px, 1500},
      {tool::value(0.25), 3, true, L::percent, 25000},
      {tool::value(int32_t(2500), L::em), 2, true, L::em, 2500},
      {tool::value::make_length(750, L::pt), 2, true, L::pt, 750},
      {tool::value::make_null(0xAFEE), 2, true, L::unset, 0},
      {tool::value::make_null(0xFFFF), 2, true, L::keyword, L::kw_inherit},
      {tool::value::make_null(0xAFEF), 2, true, L::keyword, L::kw_auto},
      {tool::value(u"center"), 2, true, L::percent, 50000},
      {tool::value(u"bottom"), 2, true, L::percent, 100000},
      {tool::value(u"thick"), 2, true, L::keyword, L::kw_thick},
      {tool::value(u"bogus"), 2, false, L::unset, 0},
      {tool::value(true), 2, false, L::unset, 0},
      {tool::value::make_null(), 2, false, L::unset, 0},
      {call(u"width", {{tool::value(0), tool::value::make_length(50000, L::percent)}}), 2, true, L::width_percent, 50000},
      {call(u"height", {{tool::value(0), tool::value::make_length(25000, L::percent)}}), 2, true, L::height_percent, 25000},
      {call(u"width", {{tool::value(0), px(50)}}), 2, false, L::unset, 0},
      {call(u"width", {}), 2, false, L::unset, 0},
      {call(u"nope", {{tool::value(0), px(1)}}), 2, false, L::unset, 0},
      {tool::value(1e30), 1, true, L::px, INT32_MAX},
      {tool::value(std::nan("")), 0, true, L::plain_number, 0},
  };
  for (const row& r : rows) {
    L l;
    EXPECT_EQ(l.evaluate(r.v, r.kind), r.ok) << narrow(r.v.to_string());
    EXPECT_EQ(l.unit(), r.unit) << narrow(r.v.to_string());
    EXPECT_EQ(l.numbers[0], r.number) << narrow(r.v.to_string());
  }
  L kept = parsed(u"3px");
  EXPECT_TRUE(kept.evaluate(tool::value(1.0), 9));  // other kinds leave the length as it was
  EXPECT_EQ(kept.number(), 3000);
}

TEST(LengthValue, FxWithKeyedAndPositionalBounds) {
  L keyed, positional, one;
  ASSERT_TRUE(keyed.evaluate(call(u"fx", {{tool::value(0), tool::value(int32_t(1))},
                                          {tool::value(u"min"), px(10)},
                                          {tool::value(u"max"), px(100)}}), 2));
  ASSERT_TRUE(positional.evaluate(call(u"fx", {{tool::value(0), tool::value(int32_t(1))},
                                               {tool::value(1), px(10)},
                                               {tool::value(2), px(100)}}), 2));
  EXPECT_TRUE(keyed == positional);
  EXPECT_EQ(keyed.unit(), L::flex);
  EXPECT_EQ(keyed.number(), 1000);
  EXPECT_EQ(keyed.min_part().unit(), L::px);
  EXPECT_EQ(keyed.min_part().number(), 10000);
  EXPECT_EQ(keyed.max_part().number(), 100000);
  ASSERT_TRUE(one.evaluate(call(u"fx", {{tool::value(0), tool::value(0.5)}}), 2));
  EXPECT_EQ(one.number(), 500);
  EXPECT_FALSE(one.has_min());
  L bad;
  EXPECT_FALSE(bad.evaluate(call(u"fx", {{tool::value(0), tool::value(int32_t(1))}, {tool::value(u"low"), px(1)}}), 2));
  EXPECT_FALSE(bad.evaluate(call(u"fx", {{tool::value(0), tool::value(int32_t(1))}, {tool::value(1), tool::value(u"x")}}), 2));
  EXPECT_FALSE(bad.evaluate(call(u"fx", {{tool::value(0), px(1)}}), 2));
}

TEST(LengthValue, VarReferencesKeepTheirNameAndRoundTrip) {
  tool::value var = call(u"var", {{tool::value(0), tool::value(u"--gap")}, {tool::value(1), px(4)}});
  L l;
  ASSERT_TRUE(l.evaluate(var, 2));
  int32_t atom = html::attribute_name_to_id("--gap");
  EXPECT_EQ(l.unit_code(), L::px);
  EXPECT_EQ(l.var_atom(), atom);
  EXPECT_EQ(l.number(), 4000);
  tool::value back = l.to_value();
  ASSERT_TRUE(back.is_function());
  EXPECT_TRUE(back.get_map()->name == u"var");
  EXPECT_EQ(narrow(back.get_map()->params.value_at(0).get_string()), "--gap");
  EXPECT_EQ(back.get_map()->params.value_at(0).units(), 0xFFFFu);
  EXPECT_TRUE(back.get_map()->params.value_at(1) == px(4));
  L again;
  ASSERT_TRUE(again.evaluate(back, 2));
  EXPECT_TRUE(again == l);

  L length_call;
  ASSERT_TRUE(length_call.evaluate(call(u"length", {{tool::value(0), tool::value(u"--Gap")}}), 2));
  EXPECT_EQ(length_call.var_atom(), atom);
  EXPECT_TRUE(length_call.is_var());
  EXPECT_EQ(length_call.unit_code(), L::keyword);
  EXPECT_EQ(length_call.number(), L::kw_auto);
}

TEST(LengthValue, TextForms) {
  struct row {
    L l;
    const char* text;
  };
  const row rows[] = {
      {L(1500, L::px), "1.500000px"}, {L(12000, L::px), "12px"},  {L(50500, L::percent), "50%"},
      {L(5, L::keyword), "medium"},   {L(22, L::keyword), "system-border-width"},
      {L(40, L::keyword), "40"},      {L(-1, L::size_step), "smaller"}, {L(1, L::size_step), "larger"},
      {L(2, L::size_step), "2"},      {L(50000, L::width_percent), "width(50%)"},
      {L(-2500, L::em), "-2.500000em"}, {L(3000, L::plain_number), "3#"}, {L(), ""},
      {L(2000, 30), "2"},
  };
  for (const row& r : rows) EXPECT_EQ(narrow(r.l.to_string()), r.text);
}

TEST(LengthValue, ValueForms) {
  EXPECT_TRUE(L().to_value().is_undefined());
  EXPECT_TRUE(L(1500, L::em).to_value() == tool::value::make_length(1500, L::em));
  EXPECT_TRUE(L(11, L::keyword).to_value() == tool::value::make_length(11, L::keyword));
  tool::value w = L(50000, L::height_percent).to_value();
  ASSERT_TRUE(w.is_function());
  EXPECT_TRUE(w.get_map()->name == u"height");
  EXPECT_TRUE(w.get_map()->params.value_at(0) == tool::value::make_length(50000, L::percent));
  EXPECT_TRUE(html::length_values::is_percent_length(w.get_map()->params.value_at(0)));
  EXPECT_FALSE(html::length_values::is_percent_length(px(3)));
}

TEST(LengthValue, SetPercentRoundsInSinglePrecision) {
  L l(5, L::keyword);
  l.set_percent(12.5f);
  EXPECT_EQ(l.unit(), L::percent);
  EXPECT_EQ(l.number(), 12500);
  l.set_percent(-0.0005f);
  EXPECT_EQ(l.number(), -1);
}

// Unit-15 parts hold their expression by reference through copy, assignment and clearing.
TEST(LengthValue, CountedExpressionParts) {
  tool::handle<test_expression> e(new test_expression);
  ASSERT_EQ(e->ref_count(), 1);
  tool::value v = tool::value::make_dom_node(e.ptr());
  ASSERT_EQ(e->ref_count(), 2);
  {
    L a;
    ASSERT_TRUE(a.evaluate(v, 2));
    EXPECT_EQ(a.unit(), L::expression);
    EXPECT_EQ(a.expression_object(), e.ptr());
    EXPECT_EQ(e->ref_count(), 3);
    L b(a);
    EXPECT_EQ(e->ref_count(), 4);
    L c;
    c.set_min(a);
    c.set_max(b);
    EXPECT_EQ(e->ref_count(), 6);
    c = a;
    EXPECT_EQ(e->ref_count(), 5);  // c's two parts released, one main part taken
    c = c;
    EXPECT_EQ(e->ref_count(), 5);
    L moved(std::move(b));
    EXPECT_EQ(e->ref_count(), 5);
    L parts;
    parts.set_min(a);
    L min = parts.min_part();
    EXPECT_EQ(e->ref_count(), 7);
    EXPECT_EQ(narrow(min.to_string()), "calc()");
    EXPECT_EQ(narrow(a.to_value().get_string()), "calc(...)");
    parts.clear();
    EXPECT_EQ(e->ref_count(), 6);
    a.clear_noexcept();
    EXPECT_EQ(e->ref_count(), 5);
  }
  EXPECT_EQ(e->ref_count(), 2);
  // Objects that are no expression are not lengths.
  tool::handle<tool::object> plain(new tool::object);
  L l;
  EXPECT_FALSE(l.evaluate(tool::value::make_dom_node(plain.ptr()), 2));
  EXPECT_EQ(plain->ref_count(), 1);
}

TEST(LengthValue, AttributeLengths) {
  html::attribute_list attrs;
  attrs.set(html::attribute_names::a_width, tool::wstring(u"12"));
  attrs.set(html::attribute_names::a_height, tool::wstring(u"tall"));
  L w = attrs.get_length(html::attribute_names::a_width, L(5000, L::px), 1);
  EXPECT_EQ(w.unit(), L::ppx);
  EXPECT_EQ(w.number(), 12000);
  L h = attrs.get_length(html::attribute_names::a_height, L(5000, L::px), 1);
  EXPECT_EQ(h.unit(), L::px);  // no length in the text: the default
  EXPECT_EQ(h.number(), 5000);
  EXPECT_EQ(attrs.get_length(html::attribute_names::a_size, L(), 2).unit(), L::unset);

  // The presentational readers: a bare number in dips, a percentage kept, absent or no length empty.
  EXPECT_EQ(attrs.width_length().unit(), L::dip);
  EXPECT_EQ(attrs.width_length().number(), 12000);
  EXPECT_EQ(attrs.height_length().unit(), L::unset);
  attrs.set(html::attribute_names::a_height, tool::wstring(u"50%"));
  EXPECT_EQ(attrs.height_length().unit(), L::percent);
  EXPECT_EQ(attrs.height_length().number(), 50000);
  EXPECT_EQ(html::attribute_list().width_length().unit(), L::unset);
}

}  // namespace
