// The value list of a declaration value text, read as the sheet parser reads it, for the tests
// of the per-property readers.
#pragma once

#include <gtest/gtest.h>

#include "html/css/css_parser.h"
#include "html/dom/document.h"
#include "tool/array.h"
#include "tool/value.h"

namespace value_test {

struct values_of {
  tool::handle<html::document> doc{new html::document("http://site/page.html", 0)};
  tool::array<tool::value> list;
  explicit values_of(const char16_t* text) {
    tool::wstring t(text);
    html::css_parser p(tool::string(""), t.view(), doc, tool::string("http://site/a.css"), 1);
    bool important = false;
    EXPECT_TRUE(p.parse_value_list(list, important));
  }
  tool::slice<tool::value> slice() const { return tool::slice<tool::value>(list.head(), list.size()); }
};

}  // namespace value_test
