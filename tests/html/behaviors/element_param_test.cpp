// Control parameters: the attribute without the '-' first, then the style's custom property.
#include <gtest/gtest.h>

#include "html/behaviors/element_param.h"
#include "tests/html/behaviors/editor_page.h"

namespace {

using namespace editor_test;

TEST(ElementParam, AttributeThenCustomPropertyElseEmpty) {
  editor_page p("<div id=a filter='0~9' style='-filter: a~z'></div><div id=b style='-filter: a~z'></div>"
                "<div id=c></div>");
  EXPECT_EQ(narrow(html::get_element_param(p.el("a"), "-filter").view()), "0~9");
  EXPECT_EQ(narrow(html::get_element_param(p.el("b"), "-filter").view()), "a~z");
  EXPECT_EQ(narrow(html::get_element_param(p.el("c"), "-filter").view()), "");
  EXPECT_EQ(narrow(html::get_element_param(p.el("a"), "filter").view()), "");
  EXPECT_EQ(narrow(html::get_element_param(nullptr, "-filter").view()), "");
}

}  // namespace

TEST(ElementParam, IntegerWholeTextElseDefault) {
  editor_page p("<div id=a rows='12' style='-rows: 30'></div><div id=b rows='12x'></div>"
                "<div id=c style='-rows: 30'></div><div id=d rows='-4'></div><div id=e></div>");
  struct row {
    const char* id;
    int expected;
  } rows[] = {{"a", 12}, {"b", 7}, {"c", 30}, {"d", -4}, {"e", 7}};
  for (const row& r : rows) EXPECT_EQ(html::get_element_param_int(p.el(r.id), "-rows", 7), r.expected) << r.id;
}

TEST(ElementParam, TargetNamedByForBelowAtElseItself) {
  editor_page p("<section id=s1><p class=t id=p1></p></section><section id=s2><p class=t id=p2></p></section>"
                "<div id=free></div><div id=by for='.t'></div><div id=at for='.t' at='#s2'></div>"
                "<div id=none for='.missing'></div>");
  EXPECT_EQ(html::param_target(p.el("free"), p.view.ptr()), p.el("free"));
  EXPECT_EQ(html::param_target(p.el("by"), p.view.ptr()), p.el("p1"));
  // "-at" is looked for from the document upward: a scope that is not the document finds nothing.
  EXPECT_EQ(html::param_target(p.el("at"), p.view.ptr()), p.el("at"));
  EXPECT_EQ(html::param_target(p.el("none"), p.view.ptr()), p.el("none"));
}
