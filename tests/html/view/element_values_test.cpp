// Element values: the "value" attribute typed by "as" (exact words, the automatic typing, and
// integers past 32 bits), the value dispatchers' defaults for INPUT, OPTION and other elements,
// and pending values kept on an element until it is styled.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "html/dom/attribute_names.h"
#include "html/dom/element.h"
#include "html/dom/element_holders.h"
#include "html/dom/tags.h"
#include "html/dom/text.h"
#include "html/view/ctl.h"
#include "tests/html/view/test_window.h"
#include "tool/units.h"

namespace {

using view_test::strings;
namespace an = html::attribute_names;

struct typed_row {
  const char16_t* value;
  const char16_t* as;  // null: no "as" attribute
  uint32_t type;
  double number;      // ints and floats; thousandths for lengths
  uint32_t units;     // lengths
  const char16_t* text;  // strings
};

TEST(ElementValues, ValueAttributeTypedByAs) {
  using V = tool::value;
  const typed_row rows[] = {
      {u"42", nullptr, V::t_string, 0, 0, u"42"},
      {u"42", u"", V::t_string, 0, 0, u"42"},
      {u"42", u"string", V::t_string, 0, 0, u"42"},
      {u"42", u"integer", V::t_int, 42, 0, nullptr},
      {u"4.2", u"integer", V::t_string, 0, 0, u"4.2"},
      {u"4.2", u"numeric", V::t_float, 4.2, 0, nullptr},
      {u"42", u"numeric", V::t_int, 42, 0, nullptr},
      {u"4.2", u"float", V::t_float, 4.2, 0, nullptr},
      {u"4.2px", u"float", V::t_string, 0, 0, u"4.2px"},
      {u"4.2", u"Integer", V::t_float, 4.2, 0, nullptr},  // not "integer": typed automatically
      {u"12px", u"auto", V::t_length, 12000, tool::unit_px, nullptr},
      {u"true", u"auto", V::t_bool, 1, 0, nullptr},
      {u" 7 ", u"auto", V::t_int, 7, 0, nullptr},
      {u"   ", u"auto", V::t_string, 0, 0, u"   "},
      {u"2023-05-01", u"auto", V::t_date, 0, 0, nullptr},
      {u".5em", u"auto", V::t_string, 0, 0, u".5em"},
      {u"0.5em", u"auto", V::t_length, 500, tool::unit_em, nullptr},
      {u"3vmin", u"auto", V::t_length, 3000, tool::unit_vmin, nullptr},
      {u"", u"auto", V::t_string, 0, 0, u""},  // the automatic typing gives nothing: the text
      // Integers outside 32 bits are no ints; thousandths saturate.
      {u"99999999999", u"integer", V::t_string, 0, 0, u"99999999999"},
      {u"99999999999", u"numeric", V::t_float, 99999999999.0, 0, nullptr},
      {u"99999999999", u"auto", V::t_float, 99999999999.0, 0, nullptr},
      {u"-2147483648", u"integer", V::t_int, INT32_MIN, 0, nullptr},
      {u"3000000px", u"auto", V::t_length, INT32_MAX, tool::unit_px, nullptr},
      {u"-3000000px", u"auto", V::t_length, INT32_MIN, tool::unit_px, nullptr},
  };
  for (const typed_row& r : rows) {
    SCOPED_TRACE(std::string(tool::string(tool::wchars(r.value)).c_str()) + " as " +
                 (r.as ? tool::string(tool::wchars(r.as)).c_str() : "(none)"));
    tool::handle<html::element> e(new html::element(html::tag::t_div));
    e->attributes.set(an::a_value, tool::wstring(r.value));
    if (r.as) e->attributes.set(an::a_as, tool::wstring(r.as));
    tool::value out;
    ASSERT_TRUE(e->typed_value_attribute(out));
    ASSERT_EQ(out.type(), r.type);
    if (r.type == V::t_string) {
      EXPECT_EQ(out.get_string(), tool::wstring(r.text));
    } else if (r.type == V::t_int || r.type == V::t_bool) {
      EXPECT_EQ(out.get_int(), int32_t(r.number));
    } else if (r.type == V::t_float) {
      EXPECT_DOUBLE_EQ(out.get_double(), r.number);
    } else if (r.type == V::t_length) {
      EXPECT_EQ(out.units(), r.units);
      EXPECT_EQ(out.get_length_thousandths(), int32_t(r.number));
    }
  }
  tool::handle<html::element> bare(new html::element(html::tag::t_div));
  tool::value out(1);
  EXPECT_FALSE(bare->typed_value_attribute(out));
  EXPECT_EQ(out.get_int(), 1);
}

TEST(ElementValues, ConvertersReadTheWholeText) {
  using V = tool::value;
  EXPECT_EQ(V::parse_integer(u"+12").get_int(), 12);
  EXPECT_TRUE(V::parse_integer(u" 12").is_string());  // no trimming
  EXPECT_TRUE(V::parse_integer(u"2147483648").is_string());
  EXPECT_TRUE(V::parse_float(u"1e3").is_float());
  EXPECT_TRUE(V::parse_float(u"1e").is_string());
  EXPECT_TRUE(V::parse_numeric(u"-").is_string());
  EXPECT_TRUE(V::parse_string(u"12").is_string());
}

// Takes every value it is given when `takes`; answers its value when it has one.
struct value_taker : view_test::recording_behavior {
  using recording_behavior::recording_behavior;
  bool takes = true;
  tool::value value;
  bool set_value(html::view*, html::element*, const tool::value& v) override {
    if (!takes) return false;
    view_test::log().push_back(label + " set " + std::string(tool::string(v.to_string().view()).c_str()));
    value = v;
    return true;
  }
  bool get_value(html::view*, html::element*, tool::value& out) override {
    if (value.is_undefined()) return false;
    out = value;
    return true;
  }
};

TEST(ElementValues, DispatchersAndDefaults) {
  view_test::shown_page page;
  html::view* v = page.window;
  html::element* input = page.add(page.doc, "in", html::tag::t_input);
  html::element* option = page.add(page.doc, "op", html::tag::t_option);
  html::element* div = page.add(page.doc, "d");
  div->append(tool::handle<html::node>(new html::text(tool::wchars(u"old"))), v);

  // An INPUT answers its attribute as a string, whatever "as" says.
  input->attributes.set(an::a_value, tool::wstring(u"7"));
  input->attributes.set(an::a_as, tool::wstring(u"integer"));
  tool::value out;
  EXPECT_TRUE(input->get_value(v, out, 0));
  EXPECT_TRUE(out.is_string());
  EXPECT_EQ(out.get_string(), tool::wstring(u"7"));

  // Without a "value" attribute the text answers, unless only the attribute may.
  EXPECT_TRUE(div->get_value(v, out, 0));
  EXPECT_EQ(out.get_string(), tool::wstring(u"old"));
  EXPECT_FALSE(div->get_value(v, out, 1));
  EXPECT_FALSE(div->get_value_default(out, true));

  // Setting: OPTION keeps the text form in its attribute; a DIV's children become one text.
  EXPECT_TRUE(option->set_value(v, tool::value(5), 0));
  EXPECT_EQ(option->attributes.get(an::a_value), tool::wstring(u"5"));
  EXPECT_FALSE(div->set_value(v, tool::value(5), 1));
  EXPECT_EQ(div->child_count(), 1);
  EXPECT_TRUE(div->set_value(v, tool::value(5), 0));
  ASSERT_EQ(div->child_count(), 1);
  EXPECT_TRUE(div->child(0)->is_text());
  EXPECT_EQ(div->child(0)->text(), tool::wstring(u"5"));

  // Behaviours first, the first that takes it wins; what they decline falls to the default.
  tool::handle<value_taker> declines(new value_taker("declines")), takes(new value_taker("takes"));
  declines->takes = false;
  div->attach_behavior(v, declines);
  div->attach_behavior(v, takes);
  view_test::log().clear();
  EXPECT_TRUE(div->set_value(v, tool::value(u"new"), 0));
  EXPECT_EQ(view_test::log(), (strings{"takes set new"}));
  EXPECT_EQ(div->child(0)->text(), tool::wstring(u"5"));
  EXPECT_TRUE(div->get_value(v, out, 0));
  EXPECT_EQ(out.get_string(), tool::wstring(u"new"));
}

TEST(ElementValues, PendingValuesWaitForTheElement) {
  view_test::shown_page page;
  html::element* e = page.add(page.doc, "e");
  tool::handle<value_taker> b(new value_taker("b"));
  e->add_line_number(3);
  e->add_pending_value(tool::value(u"first"));
  e->add_pending_value(tool::value(u"second"));
  e->add_sequential_id(tool::chars("s1"));
  e->attach_behavior(page.window, b);
  view_test::log().clear();
  e->deliver_pending_value(page.window);
  EXPECT_EQ(view_test::log(), (strings{"b set first"}));  // the first, once
  ASSERT_EQ(e->holders.size(), 2u);  // the other holders stay, in order
  EXPECT_EQ(e->line_number(), 3);
  EXPECT_EQ(std::string(e->sequential_id().c_str()), "s1");
  e->deliver_pending_value(page.window);
  EXPECT_EQ(view_test::log().size(), 1u);  // nothing waits any more

  e->add_pending_value(tool::value(1));
  e->add_pending_value(tool::value(2));
  e->remove_value_holders();
  EXPECT_EQ(e->holders.size(), 2u);
}

}  // namespace
