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
