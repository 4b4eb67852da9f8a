// Style sets named by "styleset": the set's rules before or after the document's, scoped to the
// element naming it, nested sets innermost first, the sheet loaded once, a missing set reported
// once, a failing sheet requested once for a whole subtree, a moved subtree taking its new set,
// and the lookup of a set by name in the document and master bags.
#include <gtest/gtest.h>

#include <string>

#include "html/css/style.h"
#include "html/css/style_bag.h"
#include "html/css/style_sets.h"
#include "html/dom/attribute_names.h"
#include "tests/html/css/selector_fixture.h"
#include "tests/html/dom/parser_fixture.h"

namespace {

using html::element;

constexpr uint64_t red = 0xFF, blue = 0xFF0000, green = 0x8000;

const char* sets_sheet =
    "p { z-index: 5 } "
    "@set main { p { color: red } :root > p { font-weight: 700 } } "
    "@set outer { p { color: blue; text-align: right } }";

struct page {
  parse_test::parsed p;
  explicit page(const std::string& markup) {
    p.view->files["file:///t/sets.css"] = sets_sheet;
    p.run(markup);
  }
  element* at(const char* id) {
    std::vector<element*> all;
    selector_test::collect(p.doc, all);
    for (element* e : all)
      if (e->attributes.get(html::attribute_names::a_id) == selector_test::wide(id)) return e;
    return nullptr;
  }
  const html::style& style(element* e) {
    html::current_view_scope scope(p.view);
    return *e->style(p.view, p.doc, 1);
  }
  const html::style& style(const char* id) { return style(at(id)); }
  void style_all() {
    html::current_view_scope scope(p.view);
    p.doc->style_descendants(p.view);
  }
};

TEST(StyleSets, BeforeOrAfterTheDocumentRules) {
  page before("<style>p { color: green }</style><div styleset='sets.css#main'><p id=a>x</p></div>");
  EXPECT_EQ(before.style("a").color.word(), green);  // the document's rules come later
  EXPECT_EQ(before.style("a").font_weight, 700);    // ":root" is the element naming the set
  EXPECT_EQ(before.style("a").z_index, 5);          // the sheet's own rules join the document's

  page after("<style>p { color: green }</style><div styleset='sets.css#main!'><p id=a>x</p></div>");
  EXPECT_EQ(after.style("a").color.word(), red);
}

TEST(StyleSets, NestedSetsInnermostFirstAndOneLoad) {
  page pg("<div id=o styleset='sets.css#outer'><div id=m styleset='sets.css#main'><p id=a>x</p></div>"
          "<p id=b>y</p></div>");
  pg.style_all();
  const html::style& a = pg.style("a");
  EXPECT_EQ(a.color.word(), blue);  // the enclosing set's rules come after the inner set's
  EXPECT_EQ(a.text_align, 3);
  EXPECT_EQ(a.font_weight, 700);    // scoped to its own root, the inner set still sees a child
  EXPECT_NE(pg.style("b").font_weight, 700);
  EXPECT_EQ(pg.p.view->loads, 1);
}

TEST(StyleSets, AMissingSetIsReportedOnce) {
  page pg("<div id=x styleset='sets.css#nope'><p>x</p></div><div styleset='sets.css#nope'><p>y</p></div>"
          "<div styleset='sets.css#none'><p>z</p></div>");
  pg.style_all();
  EXPECT_EQ(pg.p.view->printed(), "SSX: @set nope not found in file:///t/sets.css\n");
  EXPECT_EQ(pg.p.view->loads, 1);  // "none" names no set and loads nothing
  ASSERT_TRUE(pg.p.doc->styles->style_set(tool::chars("nope")));
  EXPECT_EQ(pg.p.doc->styles->style_set(tool::chars("nope"))->rules.size(), 0u);
}

TEST(StyleSets, AFailingSheetIsRequestedOnceForItsSubtree) {
  std::string markup = "<div id=d styleset='http://u:p@h/missing.css#x'>";
  for (int i = 0; i < 1000; ++i) markup += "<p>x</p>";
  page pg(markup + "</div>");
  pg.style_all();
  EXPECT_EQ(pg.p.view->loads, 1);
  EXPECT_EQ(pg.p.view->printed(), "SSX: failed to load http://h/missing.css\n");

  // New sheets may bring the set: the next cascade asks once more.
  tool::handle<html::element> style(new html::element(html::tag::t_style));
  style->append(tool::handle<html::node>(new html::text(tool::wchars(u"i { color: red }"))), nullptr);
  pg.p.doc->append(style, nullptr);
  EXPECT_TRUE(pg.p.doc->add_style_sheet(pg.p.view, style, tool::wchars(u"i { color: red }")));
  element* div = pg.at("d");
  div->reset_style();
  for (int i = 0; i < div->child_count(); ++i)
    if (div->child(i)->is_element()) static_cast<element*>(div->child(i))->reset_style();
  pg.style_all();
  EXPECT_EQ(pg.p.view->loads, 2);
}

TEST(StyleSets, AMovedSubtreeTakesItsNewSet) {
  page pg("<div id=s1 styleset='sets.css#main'><section id=sub><p id=a>x</p></section></div>"
          "<div id=s2 styleset='sets.css#outer'></div>");
  pg.style_all();
  EXPECT_EQ(pg.style("a").color.word(), red);
  element* sub = pg.at("sub");
  element* a = pg.at("a");
  ASSERT_TRUE(pg.at("s2")->append(sub, nullptr));
  html::style_set_holder* h = html::style_set_holder_of(a);
  ASSERT_TRUE(h);
  EXPECT_EQ(std::string(h->name.c_str()), "outer");
  a->reset_style();
  EXPECT_EQ(pg.style(a).color.word(), blue);
  EXPECT_NE(pg.style(a).font_weight, 700);
}

TEST(StyleSets, ASiblingNamingASetIsNotSharedFrom) {
  page pg("<div styleset='sets.css#main'><p>x</p></div><div styleset='sets.css#main'><p id=b>y</p></div>");
  pg.style_all();
  EXPECT_EQ(pg.style("b").color.word(), red);
}

TEST(StyleSets, LookupByNamePrefersTheDocumentsSet) {
  static html::style_bag* master = nullptr;
  tool::handle<html::style_bag> bag(new html::style_bag());
  master = bag.ptr();
  html::master_bag_fn previous = html::set_master_style_bag_hook([] { return master; });
  page pg("<p>x</p>");
  tool::handle<html::style_bag> mine(new html::style_bag()), theirs(new html::style_bag()), only(new html::style_bag());
  pg.p.doc->styles->sets[tool::string("s")] = mine;
  bag->sets[tool::string("s")] = theirs;
  bag->sets[tool::string("m")] = only;
  bag->sets[tool::string("none")] = only;
  EXPECT_EQ(pg.p.doc->style_set_by_name(tool::chars("s")), mine.ptr());
  EXPECT_EQ(pg.p.doc->style_set_by_name(tool::chars("m")), only.ptr());
  EXPECT_EQ(pg.p.doc->style_set_by_name(tool::chars("none")), nullptr);
  EXPECT_EQ(pg.p.doc->style_set_by_name(tool::chars("x")), nullptr);
  html::set_master_style_bag_hook(previous);
  master = nullptr;
}

}  // namespace
