// The cascade over documents: source order and the !important pass, master rules against document
// rules, the "style" attribute, inheritance through the tree, pseudo-element rules, style sets,
// sibling sharing (and where it must not share), and 100,000 nested elements styled without deep
// recursion.
#include <gtest/gtest.h>

#include <string>

#include "html/css/css_parser.h"
#include "html/css/style.h"
#include "html/css/style_bag.h"
#include "html/dom/document.h"
#include "html/dom/state_bits.h"
#include "html/paint/animation.h"
#include "tests/html/css/selector_fixture.h"

namespace {

using selector_test::tree;
using html::element;

constexpr uint64_t red = 0xFF, blue = 0xFF0000, green = 0x8000, lime = 0xFF00;

// Reads a sheet into a bag (the document's when `into` is null).
void add_sheet(html::document* doc, const char16_t* text, html::style_bag* into = nullptr, const char* key = "") {
  tool::wstring t(text);
  html::css_parser p(tool::string(key), t.view(), doc, tool::string("http://site/a.css"), 1);
  EXPECT_TRUE(p.parse_sheet(tool::wchars(u""), false, into));
}

struct styled_document {
  tool::handle<html::document> doc{new html::document("http://site/page.html", html::tag::t_html)};
  tool::handle<element> body;

  explicit styled_document(const char* markup) : body(tree(markup)) { doc->append(body, nullptr); }
  element* at(const char* id) {
    std::vector<element*> all;
    selector_test::collect(body, all);
    for (element* e : all)
      if (e->attributes.get(html::attribute_names::a_id) == selector_test::wide(id)) return e;
    return nullptr;
  }
  const html::style& style(const char* id) { return *at(id)->style(nullptr, doc, 1); }
};

// The master bag through the hook for the length of a test.
struct master_scope {
  static inline html::style_bag* current = nullptr;
  tool::handle<html::style_bag> bag{new html::style_bag()};
  html::master_bag_fn previous;
  master_scope() {
    current = bag.ptr();
    previous = html::set_master_style_bag_hook([] { return current; });
  }
  ~master_scope() {
    html::set_master_style_bag_hook(previous);
    current = nullptr;
  }
};

TEST(Cascade, DocumentRulesInheritanceAndTheStyleAttribute) {
  styled_document d("body(p#a.x(span#s) p#b)");
  add_sheet(d.doc, u"p { color: red; margin-left: 4px } .x { font-weight: 700 } #b { color: blue } "
                   u"span { text-align: right }");
  d.at("b")->attributes.set(html::attribute_names::a_style, tool::wstring(u"color: lime; font-weight: 300"));
  EXPECT_EQ(d.style("a").color.word(), red);
  EXPECT_EQ(d.style("a").font_weight, 700);
  EXPECT_EQ(d.style("b").font_weight, 300);  // the style attribute beats every rule
  EXPECT_EQ(d.style("b").color.word(), lime);
  const html::style& span = d.style("s");
  EXPECT_EQ(span.color.word(), red);      // inherited character part
  EXPECT_EQ(span.font_weight, 700);
  EXPECT_FALSE(span.margin[0].is_set());  // never the box part
  EXPECT_EQ(span.font_family, tool::wstring(u"Verdana"));  // from the root style
}

TEST(Cascade, ImportantPassAndMasterRules) {
  master_scope master;
  styled_document d("body(p#a em#e)");
  add_sheet(d.doc, u"p { color: red !important } em { color: red }", master.bag);
  add_sheet(d.doc, u"p { color: blue } em { color: blue }");
  EXPECT_EQ(d.style("a").color.word(), red);   // the master's !important beats a normal rule
  EXPECT_EQ(d.style("e").color.word(), blue);  // a later source wins in the normal pass

  styled_document both("body(p#a)");
  add_sheet(both.doc, u"p { color: red !important }", master.bag);
  add_sheet(both.doc, u"p { color: blue !important }");
  EXPECT_EQ(both.style("a").color.word(), blue);  // among !important ones the later source wins
}

// An animation that writes into the style, and one that does not.
struct colour_animation : html::animation {
  bool writes;
  int applied = 0;
  explicit colour_animation(bool w) : writes(w) {}
  bool affects_style() const override { return writes; }
  bool apply(html::view* v, html::element* e, html::style* used) override {
    ++applied;
    used->color = gool::color_v(green);
    return html::animation::apply(v, e, used) || true;
  }
};

// A style-writing animation gets a private animated copy as the used style; the computed style
// stays the shared record. Animations that do not write are skipped; without a writer the used
// style is the computed style again.
TEST(Cascade, AnimationsWriteIntoAPrivateUsedStyle) {
  styled_document d("body(p#a p#b)");
  add_sheet(d.doc, u"p { color: red }");
  element* a = d.at("a");
  tool::handle<colour_animation> quiet(new colour_animation(false)), writer(new colour_animation(true));
  quiet->next = writer;
  a->rare_for_write().animations = quiet;
  a->compute_style(nullptr, d.doc);
  const html::style* used = a->current_style();
  ASSERT_NE(used, a->computed_.ptr());
  EXPECT_TRUE(used->is_private);
  EXPECT_TRUE(used->is_animated);
  EXPECT_EQ(used->color.word(), green);
  EXPECT_EQ(a->computed_->color.word(), red);
  EXPECT_EQ(writer->applied, 1);
  EXPECT_EQ(quiet->applied, 0);
  // The sibling shares the computed record, untouched by the animation.
  EXPECT_EQ(d.style("b").color.word(), red);
  // Restyled with the animation still running: the same private record is reused.
  a->compute_style(nullptr, d.doc);
  EXPECT_EQ(a->current_style(), used);
  a->rare_for_write().animations = nullptr;
  a->compute_style(nullptr, d.doc);
  EXPECT_EQ(a->current_style(), a->computed_.ptr());
  EXPECT_EQ(a->current_style()->color.word(), red);
}

// A private computed style (a runtime style map) is never written by an animation.
TEST(Cascade, AnimationsLeaveAPrivateComputedStyleAlone) {
  styled_document d("body(p#a)");
  add_sheet(d.doc, u"p { color: red }");
  element* a = d.at("a");
  a->set_runtime_style_property(nullptr, "color", tool::value::make_color(blue));
  a->rare_for_write().animations = new colour_animation(true);
  a->compute_style(nullptr, d.doc);
  ASSERT_TRUE(a->computed_->is_private);
  EXPECT_NE(a->current_style(), a->computed_.ptr());
  EXPECT_EQ(a->computed_->color.word(), blue);
  EXPECT_EQ(a->current_style()->color.word(), green);
}

TEST(Cascade, PseudoElementRulesOnlyFlagTheElement) {
  styled_document d("body(p#a)");
  add_sheet(d.doc, u"p::before { color: red } p::mark(cascade-mark) { color: blue }");
  const html::style& p = d.style("a");
  EXPECT_NE(p.color.word(), red);
  EXPECT_EQ(p.pseudo_flags & html::pseudo_before, html::pseudo_before);

  tool::handle<html::style> marked;
  ASSERT_TRUE(d.at("a")->pseudo_element_style(nullptr, uint32_t(p.pseudo_flags & 0xFFFF), marked));
  EXPECT_EQ(marked->color.word(), blue);
}

TEST(Cascade, StyleSetsScopeTheirRules) {
  styled_document d("body(div#menu(ul#list(li#item)) li#outside)");
  add_sheet(d.doc, u"#menu { style-set: menu-set } @set menu-set { li { color: red } :root > ul { color: blue } }");
  EXPECT_EQ(d.style("item").color.word(), red);
  EXPECT_NE(d.style("outside").color.word(), red);
  EXPECT_EQ(d.style("list").color.word(), blue);  // the set's root is the element that names it
}

TEST(Cascade, SiblingsShareOnlyWhatTheirRulesAllow) {
  styled_document d("body(ul#list(li li li.x) div#d1(p p(b) p) div#d2(h1 p p))");
  add_sheet(d.doc, u"li { color: red } .x { color: blue } p:empty { color: green } h1 + p { font-weight: 700 }");
  auto child = [&d](const char* parent, int i) {
    element* e = static_cast<element*>(d.at(parent)->child(i));
    e->style(nullptr, d.doc, 1);
    return e;
  };
  element* li1 = child("list", 0);
  EXPECT_EQ(child("list", 1)->current_style(), li1->current_style());  // equal attributes and states
  EXPECT_NE(child("list", 2)->current_style(), li1->current_style());
  EXPECT_EQ(child("list", 2)->current_style()->color.word(), blue);
  // :empty is computed: the non-empty P after an empty one must not take its style.
  EXPECT_EQ(child("d1", 0)->current_style()->color.word(), green);
  EXPECT_NE(child("d1", 1)->current_style()->color.word(), green);
  EXPECT_EQ(child("d1", 2)->current_style()->color.word(), green);
  // A position-dependent rule keeps the next sibling from sharing.
  EXPECT_EQ(child("d2", 1)->current_style()->font_weight, 700);
  EXPECT_NE(child("d2", 2)->current_style()->font_weight, 700);
}

TEST(Cascade, HundredThousandNestedElementsStyleWithoutRecursion) {
  constexpr int depth = 100000;
  tool::handle<html::document> doc(new html::document("http://site/deep.html", html::tag::t_html));
  add_sheet(doc, u"div { color: red } div div > span { font-weight: 700 }");
  tool::handle<element> top = tree("div");
  doc->append(top, nullptr);
  element* at = top;
  for (int i = 1; i < depth; ++i) {
    tool::handle<element> child = tree(i % 2 ? "span" : "div");
    at->append(child, nullptr);
    at = child;
  }
  // The deepest element first: every ancestor is styled on the way, top down.
  const html::style* leaf = at->style(nullptr, doc, 1);
  EXPECT_EQ(leaf->color.word(), red);
  EXPECT_EQ(leaf->font_weight, 700);
  // Reset and restyle the whole subtree.
  for (element* e = at; e; e = e->parent()) e->reset_style();
  doc->style_descendants(nullptr);
  EXPECT_EQ(at->current_style()->font_weight, 700);
}

}  // namespace
