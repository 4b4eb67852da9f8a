// The default declarations of tags: each tag's list applied to a fresh style reads back the
// values of its row; every tag has the display of its kind; later settings win.
#include <gtest/gtest.h>

#include <string>

#include "html/css/style.h"
#include "html/css/style_prop_list.h"
#include "html/css/tag_default_styles.h"
#include "html/dom/name_tables.h"
#include "html/dom/tags.h"
#include "setter_fixture.h"

namespace {

using setter_test::setter;

// The tag's defaults applied to a fresh style; the lists are built anew for the test (other
// tests release or replace rows).
struct tag_styles {
  tag_styles() {
    html::init_name_tables(false);
    html::init_name_tables(true);
  }
  setter f;
  html::style of(const char* tag) {
    html::style s;
    html::style_prop_list* list = html::tag_default_style(html::tag::id_of(tag));
    EXPECT_NE(list, nullptr) << tag;
    if (!list) return s;
    html::style_sink sink(f.doc, &s);
    list->apply(sink, false);
    return s;
  }
};

TEST(TagDefaultStyles, RowsReadBack) {
  tag_styles t;
  struct {
    const char* tag;
    const char* property;
    const char* read;
  } rows[] = {
      {"b", "font-weight", "int 700"},
      {"b", "display", "enum display 1"},
      {"strong", "font-weight", "int 700"},
      {"i", "font-style", "enum font-style 1"},
      {"cite", "font-style", "enum font-style 1"},
      {"nobr", "white-space", "enum white-space 1"},
      {"sub", "vertical-align", "enum vertical-align 4"},
      {"sub", "font-size", "len 830/u1"},
      {"sup", "vertical-align", "enum vertical-align 5"},
      {"kbd", "font-family", "\"monospace\""},
      {"del", "text-decoration-line", "enum text-decoration 4"},
      {"mark", "background-color", "color 93fcfc"},
      {"ins", "text-decoration-line", "enum text-decoration 1"},
      {"big", "font-size", "len 1170/u1"},
      {"small", "font-size", "len 830/u1"},
      {"pre", "font-family", "\"monospace\""},
      {"pre", "margin-top", "len 1000/u1"},
      {"pre", "white-space", "enum white-space 2"},
      {"style", "behavior", "\"style-bag\""},
      {"script", "white-space", "enum white-space 2"},
      {"p", "margin-bottom", "len 1000/u1"},
      {"img", "width", "len 11/u6"},
      {"img", "height", "len 11/u6"},
      {"img", "flow", "enum flow 15"},
      {"img", "foreground-repeat", "name no-repeat"},
      {"img", "foreground-clip", "enum clip 3"},
      {"img", "foreground-position-top", "len 50000/u3"},
      {"img", "foreground-position-left", "len 50000/u3"},
      {"img", "foreground-width", "len 100000/u3"},
      {"img", "foreground-height", "len 100000/u3"},
      {"picture", "flow", "enum flow 15"},
      {"popup", "background-color", "color ffffff"},
      {"popup", "display", "enum display 0"},
      {"text", "flow", "enum flow 10"},
      {"center", "text-align", "enum text-align 2"},
      {"h1", "margin-top", "len 670/u1"},
      {"h1", "font-size", "len 2000/u1"},
      {"h1", "font-weight", "int 700"},
      {"h3", "font-size", "len 1170/u1"},
      {"h6", "margin-bottom", "len 2330/u1"},
      {"h6", "font-size", "len 670/u1"},
      {"hr", "margin-top", "len 6000/u13"},
      {"hr", "border-top-width", "len 1000/u13"},
      {"hr", "border-bottom-style", "enum border-style 1"},
      {"hr", "border-top-color", "color c010000000000000"},
      {"hr", "border-bottom-color", "color c016000000000000"},
      {"body", "margin-left", "len 8000/u13"},
      {"body", "overflow-x", "enum overflow -1"},
      {"body", "height", "len 1000/u4"},
      {"legend", "margin-right", "len 1000/u4"},
      {"legend", "max-width", "len 14/u6"},
      {"legend", "color", "color c01c000000000000"},
      {"fieldset", "border-left-color", "color c015000000000000"},
      {"fieldset", "border-top-width", "len 1000/u13"},
      {"fieldset", "border-right-style", "enum border-style 1"},
      {"fieldset", "padding-top", "len -700/u1"},
      {"fieldset", "padding-left", "len 4000/u13"},
      {"fieldset", "margin-top", "len 700/u1"},
      {"html", "color", "color c008000000000000"},
      {"html", "width", "len 1000/u4"},
      {"html", "height", "len 1000/u4"},
      {"html", "background-color", "color c005000000000000"},
      {"html", "text-selection-color", "color c00e000000000000"},
      {"html", "text-selection-background-color", "color c00d000000000000"},
      {"html", "clear", "enum clear 3"},
      {"iframe", "flow", "enum flow 1"},
      {"frameset", "overflow-y", "enum overflow 1"},
      {"toolbar", "flow", "enum flow 2"},
      {"toolbar", "background-color", "color c00f000000000000"},
      {"table", "border-top-color", "color c016000000000000"},
      {"table", "width", "len 11/u6"},
      {"table", "border-spacing-y", "len 2000/u13"},
      {"table", "padding-bottom", "len 2000/u13"},
      {"tbody", "width", "len 1000/u4"},
      {"tbody", "border-collapse", "null/ffff"},
      {"tr", "border-collapse", "null/ffff"},
      {"td", "vertical-align", "enum vertical-align 2"},
      {"th", "overflow-x", "enum overflow -1"},
      {"caption", "width", "len 11/u6"},
      {"blockquote", "margin-top", "len 1000/u1"},
      {"blockquote", "margin-left", "len 2000/u1"},
      {"ul", "list-style-type", "enum list-style-type 1"},
      {"ul", "padding-left", "len 2000/u1"},
      {"ol", "list-style-type", "enum list-style-type 4"},
      {"li", "display", "enum display 5"},
      {"dl", "margin-top", "len 1000/u1"},
      {"dd", "padding-left", "len 2000/u1"},
      {"menu", "padding-left", "len 2000/u1"},
      {"reactor", "behavior", "\"reactor\""},
      {"component", "behavior", "\"reactor\""},
      {"select", "width", "len 13/u6"},
      {"output", "width", "len 14/u6"},
      {"output", "height", "len 1200/u1"},
      {"_before", "text-decoration-style", "null/ffff"},
      {"_marker", "flow", "enum flow 10"},
      {"htmlarea", "behavior", "\"htmlarea\""},
      {"label", "behavior", "\"label\""},
      {"video", "foreground-width", "len 17/u6"},
      {"video", "foreground-clip", "enum clip 3"},
      {"canvas", "stroke-width", "len 1000/u13"},
      {"canvas", "stroke", "color c003000000000000"},
      {"canvas", "fill", "color c003000000000000"},
      {"pageframe", "behavior", "\"page-content-box\""},
      {"pagebox", "behavior", "\"page-box\""},
      {"svg", "width", "len 11/u6"},
      {"svg", "flow", "enum flow 16"},
      {"svg", "font-rendering-mode", "enum font-rendering-mode 2"},
      {"path", "flow", "enum flow 17"},
      {"path", "stroke-dashoffset", "len 12/u6"},  // a length's inherit is its keyword
      {"path", "fill-opacity", "null/ffff"},
      {"path", "stroke-linejoin", "null/ffff"},
      {"stop", "flow", "enum flow 17"},
      {"rect", "flow", "enum flow 17"},
      {"rect", "fill-opacity", "float 1"},
      {"circle", "fill-rule", "null/ffff"},
  };
  for (const auto& r : rows) {
    html::style s = t.of(r.tag);
    EXPECT_EQ(setter::got(s, r.property), r.read) << r.tag << " " << r.property;
  }
}

TEST(TagDefaultStyles, EveryTagHasTheDisplayOfItsKind) {
  tag_styles t;
  const char* by_kind[] = {"enum display 4", "enum display 2", "enum display 3", "enum display 1", "enum display 6",
                           "enum display 8", "enum display 9", "enum display 10", "enum display 0"};
  for (int32_t id = 0; id < html::tag::fixed_count; ++id) {
    int32_t kind = html::tag::type_of(id);
    std::string name = html::tag::name_of(id).c_str();
    if (name == "li" || name == "popup") continue;  // their rows set it again
    html::style s = t.of(name.c_str());
    ASSERT_GE(kind, 0);
    ASSERT_LE(kind, 8);
    EXPECT_EQ(setter::got(s, "display"), by_kind[kind]) << name;
  }
  // Replaced tags are as wide as their content; row groups' "table-body" flow does not apply.
  EXPECT_EQ(setter::got(t.of("tbody"), "flow"), "undef");
  EXPECT_EQ(setter::got(t.of("tr"), "flow"), "enum flow 11");
}

TEST(TagDefaultStyles, ReleasedWithTheNameTables) {
  tag_styles t;
  EXPECT_NE(html::tag_default_style(html::tag::t_b), nullptr);
  html::init_name_tables(false);
  EXPECT_EQ(html::tag_default_style(html::tag::t_b), nullptr);
  html::init_name_tables(true);
  EXPECT_NE(html::tag_default_style(html::tag::t_b), nullptr);
}

TEST(TagDefaultStyles, SetOneReplacesWhatTheArgumentHeld) {
  tool::value v(u"text");
  tool::value& answer = html::style_value::set_one(v);
  EXPECT_EQ(&answer, &v);
  EXPECT_TRUE(v.is_int());
  EXPECT_EQ(v.get_int(), 1);
}

}  // namespace
