// Presentational attributes as declarations: list depths and types, image and table sizes, table
// borders reaching cells, FONT sizes, direction, tree nodes, SVG presentation attributes and USE,
// the "styleset" holder; their place in the cascade; and the conversions they are built with.
#include <gtest/gtest.h>

#include <string>

#include "html/css/attribute_styles.h"
#include "html/css/color_value.h"
#include "html/css/keyword_table.h"
#include "html/css/length_value.h"
#include "html/css/property_registry.h"
#include "html/css/style.h"
#include "html/css/style_bag.h"
#include "html/css/style_conversions.h"
#include "html/css/style_prop_list.h"
#include "html/css/style_sets.h"
#include "html/dom/attribute_names.h"
#include "html/dom/state_bits.h"
#include "tests/html/css/selector_fixture.h"
#include "tests/html/css/value_dump.h"
#include "tests/html/dom/parser_fixture.h"

namespace {

using html::element;
namespace an = html::attribute_names;

// "property=value; ..." of a declaration list: enumeration values by keyword.
std::string dump(const html::style_prop_list* list) {
  if (!list) return "";
  std::string out;
  for (const html::style_prop_list::entry& e : list->row(false)) {
    if (!out.empty()) out += "; ";
    tool::string name = html::css_property_name(int32_t(e.id));
    out += std::string(name.c_str(), name.length()) + "=";
    if (const html::keyword_table* t = html::table_of(e.value))
      out += selector_test::utf8(html::enum_to_name(int32_t(e.value.units()), *t));
    else
      out += value_test::dump(e.value);
  }
  return out;
}

element* find(html::element* root, const char* id) {
  std::vector<element*> all;
  selector_test::collect(root, all);
  for (element* e : all)
    if (e->attributes.get(an::a_id) == selector_test::wide(id)) return e;
  return nullptr;
}

// The attribute declarations of the element with the id in a parsed page.
struct page {
  parse_test::parsed p;
  explicit page(const std::string& markup) { p.run(markup); }
  element* at(const char* id) { return find(p.doc, id); }
  std::string attrs(const char* id) {
    element* e = at(id);
    if (!e) return "no element";
    tool::handle<html::style_prop_list> list;
    bool made = e->attribute_styles(p.view, p.doc, list);
    EXPECT_EQ(made, list.ptr() != nullptr);
    return dump(list);
  }
};

constexpr const char* zero_margins = "margin-top=len 0/u7; margin-bottom=len 0/u7";

std::string solid_borders(const char* width) {
  std::string out;
  for (const char* side : {"bottom", "top", "left", "right"})
    out += std::string(out.empty() ? "" : "; ") + "border-" + side + "-style=solid";
  for (const char* side : {"bottom", "top", "left", "right"})
    out += std::string("; border-") + side + "-width=len " + width + "/u13";
  return out;
}

TEST(AttributeStyles, PerTagSteps) {
  struct row {
    const char* markup;
    const char* id;
    std::string expected;
  } rows[] = {
      // List depths count UL, OL and DIR up the tree; "type" compares exactly and comes last.
      {"<ul id=a><li><ol id=b><li><ul id=c><li>x</ul></ol></ul>", "a", "list-style-type=disc"},
      {"<ul id=a><li><ol id=b><li><ul id=c><li>x</ul></ol></ul>", "b", zero_margins},
      {"<ul id=a><li><ol id=b><li><ul id=c><li>x</ul></ol></ul>", "c",
       std::string(zero_margins) + "; list-style-type=square"},
      {"<ul><li><ul id=c type=A><li>x</ul></ul>", "c", std::string(zero_margins) +
       "; list-style-type=circle; list-style-type=upper-alpha"},
      {"<ol id=a type=I><li>x</ol>", "a", "list-style-type=upper-roman"},
      {"<ol id=a type='i '><li>x</ol>", "a", ""},
      {"<ol id=a type=square><li>x</ol>", "a", "list-style-type=square"},
      // Images: a percentage width reads as negative dips first, then as the percentage that wins.
      {"<img id=a width=50% height=20 align=right bgcolor=#0f0>", "a",
       "width=len -50000/u13; height=len 20000/u13; width=len 50000/u3; height=len 20000/u13; "
       "float=right; background-color=color ff00"},
      {"<img id=a width=abc>", "a", ""},
      // Tables: an empty border is 1, a percentage width a share of the free space.
      {"<table id=t border width=50% height=30><tr><td>x</table>", "t",
       solid_borders("1000") + "; width=len 500/u4; height=len 30000/u13"},
      {"<table id=t border=0 width=0 align=left><tr><td>x</table>", "t", solid_borders("0") + "; float=left"},
      {"<table id=t border=9999999><tr><td>x</table>", "t", solid_borders("2147483647")},
      // Cells take the table's border and spacing, then their own colour, wrapping and alignment.
      // (Colour words hold 0xAABBGGRR with the alpha inverted: red is ff.)
      {"<table border=2 cellspacing=3 cellpadding=9><tr><td id=c bgcolor=red nowrap align=Center "
       "valign=MIDDLE>x</table>",
       "c",
       solid_borders("2000") + "; padding-bottom=len 3000/u13; padding-top=len 3000/u13; "
       "padding-left=len 3000/u13; padding-right=len 3000/u13; background-color=color ff; "
       "white-space=nowrap; text-align=center; vertical-align=middle"},
      {"<table><tr><td id=c nowrap=no valign=centre>x</table>", "c", ""},
      {"<table><tbody id=b><tr><td>x</table>", "b", "border-spacing-x=null/ffff; border-spacing-y=null/ffff"},
      {"<p id=a align=justify>x", "a", "text-align=justify"},
      {"<h3 id=a align=middle>x</h3>", "a", ""},
      {"<span id=a align=left width=3 bgcolor=red>x</span>", "a", ""},
      {"<body id=a bgcolor=blue text=#ff0000>x</body>", "a", "background-color=color ff0000; color=color ff"},
      // FONT: a face, sizes as keywords or signed steps, colours.
      {"<font id=a face='Arial, serif' size=+2 color=none>x</font>", "a",
       "font-family=name Arial, serif; font-size=len 2/u5; color=color ffffffff"},
      {"<font id=a size=-1>x</font>", "a", "font-size=len -1/u5"},
      {"<font id=a size=3>x</font>", "a", "font-size=len 4/u6"},
      {"<font id=a size=abc color=notacolour>x</font>", "a", ""},
  };
  for (const row& r : rows) {
    page pg(r.markup);
    EXPECT_EQ(pg.attrs(r.id), r.expected) << r.markup;
  }
}

TEST(AttributeStyles, FontSizesAboveSevenStayTheLargestKeyword) {
  // Unclamped, "8" would be the keyword after xx-large ("thin") and "11" the inherit marker.
  for (const char* size : {"7", "8", "11", "99999999999"}) {
    page pg(std::string("<font id=a size=") + size + ">x</font>");
    EXPECT_EQ(pg.attrs("a"), "font-size=len 8/u6") << size;
  }
  page pg("<font id=a size=0>x</font>");
  EXPECT_EQ(pg.attrs("a"), "font-size=len 2/u6");
}

TEST(AttributeStyles, CellsOutsideATableTakeNothing) {
  tool::handle<element> root = selector_test::tree("div(td#c)");
  element* c = find(root, "c");
  c->attributes.set(an::a_bgcolor, tool::wstring(u"red"));
  c->attributes.set(an::a_nowrap, tool::wstring(u""));
  c->attributes.set(an::a_align, tool::wstring(u"left"));
  tool::handle<html::style_prop_list> list;
  EXPECT_FALSE(c->attribute_styles(nullptr, nullptr, list));
  EXPECT_EQ(html::table_ancestor(c), nullptr);
}

TEST(AttributeStyles, DirectionSetsStateAndChildrenAlignToTheStart) {
  page pg("<div id=d dir=rtl><p id=p>x</p></div><div id=e dir=RTL></div>");
  EXPECT_EQ(pg.attrs("d"), "direction=rtl; horizontal-align=start");
  EXPECT_TRUE(pg.at("d")->state & html::state_bit(29));
  EXPECT_EQ(pg.attrs("e"), "");  // exact values only
  // The child takes :rtl when it is prepared for styling, then aligns to the start itself.
  const html::style* p = pg.at("p")->style(pg.p.view, pg.p.doc, 1);
  EXPECT_TRUE(pg.at("p")->state & html::state_bit(29));
  EXPECT_EQ(p->horizontal_align, 5);
  EXPECT_EQ(p->direction, 1);
}

TEST(AttributeStyles, TreeNodesOnlyUntilExpandedOrCollapsedIsSet) {
  struct row {
    const char* markup;
    uint64_t expected;
  } rows[] = {
      {"<select><option id=o>a<option>b</option></option></select>", html::state_node | html::state_collapsed},
      {"<options id=o expanded=no></options>", html::state_node | html::state_collapsed},
      {"<options id=o expanded></options>", html::state_node | html::state_expanded},
      {"<options id=o></options>", 0},
  };
  constexpr uint64_t bits = html::state_node | html::state_expanded | html::state_collapsed;
  for (const row& r : rows) {
    page pg(r.markup);
    element* o = pg.at("o");
    ASSERT_TRUE(o) << r.markup;
    EXPECT_EQ(pg.attrs("o"), "");
    EXPECT_EQ(o->state & bits, r.expected) << r.markup;
  }
  page pg("<options id=o expanded></options>");
  element* o = pg.at("o");
  o->state = (o->state & ~html::state_expanded) | html::state_collapsed;  // the user collapsed it
  pg.attrs("o");
  EXPECT_EQ(o->state & bits, html::state_collapsed);
}

TEST(AttributeStyles, SvgPresentationAttributesLastToFirst) {
  page pg("<svg><defs><rect id=src fill=red stroke=blue stroke-width=3 /></defs>"
          "<rect id=r transform='scale(2)' gradienttransform='rotate(1deg)' fill-opacity=0.5 "
          "alignment-baseline=central dominant-baseline=weird fill='' />"
          "<use id=u xlink:href='#src' fill=lime></use><use id=v xlink:href='src'></use>"
          "<text id=t fill=red>x</text></svg><text id=plain fill=red>x</text>");
  std::string r = pg.attrs("r");
  // Visited from the last attribute: the earlier "transform" is added later and wins.
  EXPECT_EQ(r.find("vertical-align=baseline; vertical-align=middle; fill-opacity="), 0u) << r;
  size_t rotate = r.find("rotate"), scale = r.find("scale");
  EXPECT_TRUE(rotate != std::string::npos && scale != std::string::npos && rotate < scale) << r;
  EXPECT_EQ(r.find("fill="), std::string::npos) << r;  // empty text adds nothing

  // USE keeps its own fill and takes what its copy lacks from the element it names.
  EXPECT_EQ(pg.attrs("u"), "stroke-width=int 3; stroke=color ff0000; fill=color ff00");
  EXPECT_EQ(pg.attrs("v"), "");

  EXPECT_EQ(pg.attrs("t").find("width=len 14/u6; fill="), 0u) << pg.attrs("t");
  EXPECT_EQ(pg.attrs("plain"), "");
}

TEST(AttributeStyles, StylesetInstallsAHolder) {
  page pg("<div id=a styleset='sets.css#main!'><p id=in>x</p></div><div id=b styleset='sets.css'></div>"
          "<div id=c styleset='#local'></div>");
  pg.attrs("a");
  html::style_set_holder* h = html::style_set_holder_of(pg.at("a"));
  ASSERT_TRUE(h);
  EXPECT_EQ(std::string(h->name.c_str()), "main");
  EXPECT_EQ(std::string(h->url.c_str()), "file:///t/sets.css");
  EXPECT_EQ(h->after, 1);
  EXPECT_EQ(h->owner, pg.at("a"));
  EXPECT_EQ(html::style_set_holder_of(pg.at("in")), h);  // inherited

  pg.attrs("a");  // a restyle keeps the same holder
  EXPECT_EQ(html::style_set_holder_of(pg.at("a")), h);

  pg.attrs("b");
  EXPECT_EQ(html::style_set_holder_of(pg.at("b")), nullptr);
  pg.attrs("c");
  html::style_set_holder* local = html::style_set_holder_of(pg.at("c"));
  ASSERT_TRUE(local);
  EXPECT_EQ(std::string(local->name.c_str()), "local");
  EXPECT_TRUE(local->url.is_empty());
  EXPECT_EQ(local->after, 0);
}

TEST(AttributeStyles, RulesOverrideAttributesAndAttributesOverrideTagDefaults) {
  page pg("<p id=a align=right>x</p><p id=b align=right class=x>y</p><center id=c>z</center>"
          "<div id=d align=right>w</div>");
  tool::wstring sheet(u".x { text-align: left }");
  html::css_parser parser(tool::string(""), sheet.view(), pg.p.doc, tool::string("file:///t/a.css"), 1);
  ASSERT_TRUE(parser.parse_sheet(tool::wchars(u""), false, nullptr));
  EXPECT_EQ(pg.at("a")->style(pg.p.view, pg.p.doc, 1)->text_align, 3);
  EXPECT_EQ(pg.at("b")->style(pg.p.view, pg.p.doc, 1)->text_align, 1);
  EXPECT_EQ(pg.at("d")->style(pg.p.view, pg.p.doc, 1)->text_align, 3);
}

TEST(StyleConversions, NumbersToLengthValues) {
  struct row {
    double x;
    uint32_t unit;
    int32_t stored;
  } rows[] = {
      {2.5, 13, 2500},          {-0.5, 4, -500},          {2.9, 5, 2},
      {-2.9, 6, -2},            {0, 6, 0},                {9999999, 13, INT32_MAX},
      {-1e12, 7, INT32_MIN},    {1e300, 5, INT32_MAX},    {0.0004, 1, 0},
  };
  for (const row& r : rows) {
    tool::value v = html::length_value::to_value_number(r.x, r.unit);
    EXPECT_EQ(v.type(), tool::value::t_length);
    EXPECT_EQ(v.units(), r.unit);
    EXPECT_EQ(v.get_length_thousandths(), r.stored) << r.x << " u" << r.unit;
  }
}

TEST(StyleConversions, AlignmentKeywords) {
  int32_t code = 77;
  EXPECT_TRUE(html::vertical_align_keyword(code, tool::wchars(u"MiDdLe")));
  EXPECT_EQ(code, 2);
  EXPECT_TRUE(html::vertical_align_keyword(code, tool::wchars(u"InHeRiT")));
  EXPECT_EQ(code, int32_t(0x80000001u));
  code = 77;
  EXPECT_FALSE(html::text_align_keyword(code, tool::wchars(u"centre")));
  EXPECT_EQ(code, 77);
  EXPECT_TRUE(html::text_align_keyword(code, tool::wchars(u"RIGHT")));
  EXPECT_EQ(code, 3);
  EXPECT_TRUE(html::text_align_keyword(code, tool::wchars(u"center")));
  EXPECT_EQ(code, 2);
}

TEST(StyleConversions, AttributeColoursAndAlignment) {
  html::attribute_list a;
  EXPECT_FALSE(a.get_color(an::a_color).is_set());
  EXPECT_EQ(a.get_align(), int32_t(0x80000000u));
  a.set(an::a_color, tool::wstring(u"none"));
  EXPECT_EQ(a.get_color(an::a_color).word(), gool::color_v::transparent);
  a.set(an::a_color, tool::wstring(u"RED"));
  EXPECT_EQ(a.get_color(an::a_color).word(), 0xFFu);
  a.set(an::a_color, tool::wstring(u"no such colour"));
  EXPECT_FALSE(a.get_color(an::a_color).is_set());
  a.set(an::a_align, tool::wstring(u"Justify"));
  EXPECT_EQ(a.get_align(), 4);
  a.set(an::a_align, tool::wstring(u"middle"));
  EXPECT_EQ(a.get_align(), int32_t(0x80000000u));
}

TEST(AttributeList, MergeMissingKeepsTheReceiversValues) {
  html::attribute_list mine, theirs;
  mine.set(an::a_fill, tool::wstring(u"lime"));
  mine.set(an::a_id, tool::wstring(u"u"));
  theirs.set(an::a_id, tool::wstring(u"src"));
  theirs.set(an::a_stroke, tool::wstring(u"blue"));
  theirs.set(an::a_fill, tool::wstring(u"red"));
  theirs.set(an::a_class, tool::wstring(u"p q"));
  html::attribute_list copy(mine);
  copy.merge_missing(theirs);
  ASSERT_EQ(copy.size(), 4u);
  EXPECT_EQ(copy.get(an::a_fill), tool::wstring(u"lime"));
  EXPECT_EQ(copy.get(an::a_id), tool::wstring(u"u"));
  EXPECT_EQ(copy.item(2).name, uint32_t(an::a_stroke));
  EXPECT_EQ(copy.item(3).name, uint32_t(an::a_class));
  EXPECT_TRUE(copy.has_class(tool::wchars(u"q")));
  EXPECT_EQ(mine.size(), 2u);  // the original list is not touched
}

}  // namespace
