// Declarations applied to a computed style through the property setter, and the getter's answer
// in the compact text of value_dump.h (enumeration values as "enum LABEL N").
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "html/css/css_parser.h"
#include "html/css/keyword_table.h"
#include "html/css/property_getter.h"
#include "html/css/property_registry.h"
#include "html/css/property_setter.h"
#include "html/css/style.h"
#include "html/dom/document.h"
#include "tool/array_value.h"
#include "value_dump.h"

namespace setter_test {

inline std::string show(const tool::value& v) {
  if (v.is_enum()) {
    const html::keyword_table* t = html::table_of(v);
    return "enum " + std::string(t ? tool::string(tool::wchars(t->label)).c_str() : "?") + " " +
           std::to_string(int32_t(v.units()));
  }
  if (v.is_float()) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "float %.4g", v.get_double());
    return buf;
  }
  if (v.is_array()) {
    std::string out = "[" + std::to_string(v.units()) + ":";
    const auto& items = v.get_array()->items;
    for (size_t i = 0; i < items.size(); ++i) out += (i ? ", " : " ") + show(items[i]);
    return out + "]";
  }
  return value_test::dump(v);
}

struct setter {
  tool::handle<html::document> doc{new html::document("http://site/page.html", 0)};

  tool::array<tool::value> values(const char16_t* text) {
    tool::array<tool::value> list;
    tool::wstring t(text);
    html::css_parser p(tool::string(""), t.view(), doc, tool::string("http://site/a.css"), 1);
    bool important = false;
    EXPECT_TRUE(p.parse_value_list(list, important)) << tool::string(tool::wchars(text)).c_str();
    return list;
  }
  bool set(html::style& s, int32_t id, const char16_t* text) {
    tool::array<tool::value> list = values(text);
    return html::property_setter(doc, &s, id, tool::slice<tool::value>(list.head(), list.size()), nullptr);
  }
  bool set(html::style& s, const char* name, const char16_t* text) { return set(s, html::css_property_id(name), text); }
  // A value as the setter's list: the items of an array of units 0, else the value alone.
  bool set_value(html::style& s, int32_t id, const tool::value& v) {
    if (v.is_array() && v.units() == 0) {
      tool::array<tool::value> items = v.get_array()->items;
      return html::property_setter(doc, &s, id, tool::slice<tool::value>(items.head(), items.size()), nullptr);
    }
    return html::property_setter(doc, &s, id, tool::slice<tool::value>(&v, 1), nullptr);
  }
  static tool::value get(const html::style& s, int32_t id) {
    tool::value out;
    return html::property_getter(s, out, id);
  }
  static std::string got(const html::style& s, const char* name) { return show(get(s, html::css_property_id(name))); }
};

}  // namespace setter_test
