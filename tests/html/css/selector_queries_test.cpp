// Element queries by selector: the walks below a root with "<" scope moves, sub-documents and the
// bad-selector report; the nearest matches with their limits; matching ancestors; the caret box by
// resolution; and a model check of the queries against the matcher on random trees and selectors.
#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <string>
#include <vector>

#include "html/css/selector_queries.h"
#include "html/layout/caret_box.h"
#include "html/layout/caret_metrics.h"
#include "html/dom/context.h"
#include "html/dom/text.h"
#include "html/dom/tree_walk.h"
#include "html/view/view.h"
#include "tests/html/css/selector_fixture.h"
#include "tests/html/dom/dom_fixture.h"

namespace {

using namespace selector_test;
using eh = tool::handle<html::element>;
using strings = std::vector<std::string>;

std::string label(html::element* e) {
  if (!e) return "null";
  tool::wstring id = e->attributes.get(html::attribute_names::a_id);
  return id.is_empty() ? std::string(html::tag::name_of(e->tag_id()).c_str()) : utf8(id.view());
}

html::element* by_id(html::element* root, const char* id) {
  std::vector<html::element*> all;
  collect(root, all);
  for (html::element* e : all)
    if (label(e) == id) return e;
  return nullptr;
}

strings labels(const tool::array<eh>& list) {
  strings out;
  for (const eh& e : list) out.push_back(label(e));
  return out;
}

html::element* first(html::element* root, const char16_t* text, bool subdocuments = false) {
  return html::select_first(nullptr, root, tool::wchars(text), false, subdocuments);
}

TEST(SelectorQueries, WalksBelowTheRootInDocumentOrder) {
  eh top = tree("div#top(p#p1(span#s1 p#p2) ul#u(li#l1(li#l2) li#l3) span#s2)");
  tool::array<eh> out;
  html::select_all(nullptr, out, top, tool::wchars(u"p, span"));
  EXPECT_EQ(labels(out), (strings{"p1", "s1", "p2", "s2"}));

  html::element* p1 = by_id(top, "p1");
  EXPECT_EQ(label(first(p1, u"p")), "p2");  // never the root itself
  EXPECT_EQ(first(by_id(top, "p2"), u"p"), nullptr);
  EXPECT_EQ(first(top, u""), nullptr);
  EXPECT_EQ(first(nullptr, u"p"), nullptr);

  // "<" moves the scope to the root's parent; the walk stays in the root's subtree.
  html::element* l1 = by_id(top, "l1");
  EXPECT_EQ(first(l1, u"> li > li"), nullptr);  // l2's parent is the scope itself
  EXPECT_EQ(label(first(l1, u"<> li > li")), "l2");
  EXPECT_EQ(first(l1, u"<<<<> li > li"), nullptr);  // past the top the scope is null
  EXPECT_EQ(label(first(l1, u"<<<<li")), "l2");

  strings seen;
  html::each_matching(nullptr, top, tool::wchars(u"li"), [&](html::element* e) {
    seen.push_back(label(e));
    return label(e) == "l2";
  });
  EXPECT_EQ(seen, (strings{"l1", "l2"}));
}

TEST(ChildHandle, OnlyElementsAndIndexesInsideTheList) {
  eh top = tree("div#top(p#p1 span#s1)");
  EXPECT_EQ(label(html::as_element(html::child_handle_at(top, 1).ptr())), "s1");
  EXPECT_FALSE(html::child_handle_at(top, 2));
  EXPECT_FALSE(html::child_handle_at(top, -1));
  EXPECT_FALSE(html::child_handle_at(nullptr, 0));
  tool::handle<html::text> t(new html::text(tool::wchars(u"x")));
  EXPECT_FALSE(html::child_handle_at(t, 0));
  // The handle keeps the child alive after it leaves the tree.
  tool::handle<html::node> kept = html::child_handle_at(top, 0);
  top->remove_child(kept.ptr());
  EXPECT_EQ(label(html::as_element(kept.ptr())), "p1");
}

TEST(QueryContexts, DocumentContextAndTheVisitorQuestions) {
  tool::handle<html::view> v(new html::view());
  tool::handle<html::document> doc(new html::document(tool::chars("file:///t/d.htm"), html::tag::t_html));
  doc->attach_view(v);
  eh top = tree("div#top(p#p1)");
  doc->append(top, nullptr);
  html::document_context shown(by_id(top, "p1"));
  EXPECT_EQ(shown.root(), doc.ptr());
  EXPECT_EQ(shown.view(), v.ptr());
  html::document_context loose(tree("p").ptr());
  EXPECT_EQ(loose.root(), nullptr);
  EXPECT_EQ(loose.view(), nullptr);
  html::document_context none(nullptr);
  EXPECT_EQ(none.view(), nullptr);

  // A compiled query answers the walk's two questions through the visitor interface.
  html::selector_context query(top, tool::wchars(u"p"), false, false);
  const html::element_visitor_context& asked = query;
  EXPECT_TRUE(asked.accept(nullptr, by_id(top, "p1")));
  EXPECT_FALSE(asked.accept(nullptr, top));
  EXPECT_TRUE(asked.skip_subtree(nullptr, doc));
  EXPECT_FALSE(asked.skip_subtree(nullptr, top));
}

TEST(SelectorQueries, SubDocumentsAreEnteredOnlyWhenAsked) {
  eh frame = tree("div#frame");
  tool::handle<html::document> inner(new html::document(tool::chars("file:///t/inner.htm"), html::tag::t_html));
  frame->append(inner, nullptr);
  inner->append(tree("p#inside"), nullptr);
  EXPECT_EQ(first(frame, u"p"), nullptr);
  EXPECT_EQ(label(first(frame, u"p", true)), "inside");
  tool::array<eh> out;
  html::select_all(nullptr, out, frame, tool::wchars(u"p"));
  EXPECT_TRUE(out.is_empty());
}

// The universal selector matches every element below the root, alone and in compounds; a text
// that is one quoted string (a script's $$("*")) is the selector it quotes.
TEST(SelectorQueries, UniversalAndQuotedSelectors) {
  eh top = tree("div#top(p#p1.a(span#s1) ul#u(li#l1 li#l2.a))");
  struct row {
    const char16_t* text;
    strings found;
  };
  const row rows[] = {
      {u"*", {"p1", "s1", "u", "l1", "l2"}},
      {u"\"*\"", {"p1", "s1", "u", "l1", "l2"}},
      {u" '*' ", {"p1", "s1", "u", "l1", "l2"}},
      {u"*.a", {"p1", "l2"}},
      {u"ul *", {"l1", "l2"}},
      {u"* > span", {"s1"}},
      {u"*:first-child", {"p1", "s1", "l1"}},
      {u"\"li.a, span\"", {"s1", "l2"}},
      {u"\"p\" span", {}},                                  // text after the string: no selector
      {u"\"p", {}},
  };
  dom_test::shown_document sd;
  html::current_view_scope scope(sd.view);
  for (const row& r : rows) {
    sd.view->messages.clear();
    tool::array<eh> out;
    html::select_all(nullptr, out, top, tool::wchars(r.text));
    EXPECT_EQ(labels(out), r.found) << utf8(tool::wchars(r.text));
    EXPECT_EQ(sd.view->messages.size(), r.found.empty() ? 1u : 0u) << utf8(tool::wchars(r.text));
  }
  EXPECT_EQ(label(html::closest_matching(nullptr, top, by_id(top, "s1"), tool::wchars(u"'p.a'"), 0)), "p1");
}

TEST(SelectorQueries, ABadSelectorIsReportedAndMatchesNothing) {
  dom_test::shown_document sd;
  eh top = tree("div(p)");
  html::current_view_scope scope(sd.view);
  for (const char16_t* bad : {u"p[", u"p::before", u"", u"<<"}) {
    sd.view->messages.clear();
    tool::array<eh> out;
    html::select_all(nullptr, out, top, tool::wchars(bad));
    EXPECT_TRUE(out.is_empty());
    ASSERT_EQ(sd.view->messages.size(), 1u) << utf8(tool::wchars(bad));
    EXPECT_EQ(utf8(sd.view->messages[0].text.view()), "bad selector " + utf8(tool::wchars(bad)) + "\n");
    EXPECT_EQ(sd.view->messages[0].subsystem, 0);
    EXPECT_EQ(sd.view->messages[0].severity, 2);
  }
  // The nearest-match queries stay silent.
  sd.view->messages.clear();
  EXPECT_EQ(html::closest_matching(nullptr, top, by_id(top, "p"), tool::wchars(u"p["), 0), nullptr);
  EXPECT_TRUE(sd.view->messages.is_empty());
}

TEST(SelectorQueries, ClosestStopsBelowTheScopeAndCountsCandidates) {
  eh top = tree("section#top(div#d.x(div#mid(span#s)))");
  html::element* s = by_id(top, "s");
  struct row {
    const char16_t* text;
    int count;
    const char* answer;
  };
  const row rows[] = {
      {u"div", 1, "null"}, {u"div", 2, "mid"}, {u"div", 0, "mid"},   {u".x", 2, "null"},
      {u".x", 3, "d"},     {u"span", 1, "s"},  {u"section", 0, "null"},  // the scope is never tested
      {u"p, .x", 0, "d"},
  };
  for (const row& r : rows)
    EXPECT_EQ(label(html::closest_matching(nullptr, top, s, tool::wchars(r.text), r.count)), r.answer)
        << utf8(tool::wchars(r.text)) << " " << r.count;
  EXPECT_EQ(html::closest_matching(nullptr, nullptr, s, tool::wchars(u"div"), 0), nullptr);
  EXPECT_EQ(html::closest_matching(nullptr, top, nullptr, tool::wchars(u"div"), 0), nullptr);
  EXPECT_EQ(label(html::closest_matching_layout(nullptr, top, s, tool::wchars(u".x"))), "d");

  // The element form scopes at the element's document.
  dom_test::shown_document sd;
  sd.doc->append(top, nullptr);
  EXPECT_EQ(label(html::closest(s, tool::wchars(u"section"), 0)), "top");
  EXPECT_EQ(html::closest(s, tool::wchars(u"div"), 1), nullptr);
}

TEST(SelectorQueries, MatchingAncestorsListEachOnceAndFindBySelectors) {
  dom_test::shown_document sd;
  eh top = tree("div#top.x(div#d.x(p#p))");
  sd.doc->append(top, nullptr);
  tool::array<eh> out;
  html::matching_ancestors(out, by_id(top, "d"), tool::wchars(u"div, .x"));
  EXPECT_EQ(labels(out), (strings{"d", "top"}));

  html::element* p = by_id(top, "p");
  html::element* d = by_id(top, "d");
  EXPECT_EQ(label(html::find_by_selectors(nullptr, p, tool::wchars(u""), tool::wchars(u"#top"))), "top");
  EXPECT_EQ(html::find_by_selectors(nullptr, p, tool::wchars(u""), tool::wchars(u"p")), nullptr);  // itself
  EXPECT_EQ(html::find_by_selectors(nullptr, p, tool::wchars(u""), tool::wchars(u"")), nullptr);
  EXPECT_EQ(label(html::find_by_selectors(nullptr, d, tool::wchars(u"p"), tool::wchars(u""))), "p");
  EXPECT_EQ(label(html::find_by_selectors(nullptr, p, tool::wchars(u"#d"), tool::wchars(u"#top"))), "d");
}

TEST(CaretBox, OneDipWideAtTheChosenEdge) {
  html::caret_metrics c;
  c.x = 10.4f;
  c.x_far = 20.6f;
  c.top = 3;
  c.bottom = 17;
  EXPECT_EQ(html::caret_box(c), (gool::geom::rect_t<int>{10, 3, 11, 17}));  // no element: one wider
  c.after = 1;
  EXPECT_EQ(html::caret_box(c), (gool::geom::rect_t<int>{21, 3, 22, 17}));

  dom_test::shown_document sd;
  eh e = tree("span");
  sd.doc->append(e, sd.view);
  c.element = e;
  for (int ppi : {96, 192}) {
    sd.view->set_pixels_per_inch({ppi, ppi});
    EXPECT_EQ(html::caret_box(c), (gool::geom::rect_t<int>{21, 3, ppi == 96 ? 21 : 22, 17})) << ppi;
  }
  eh detached = tree("span");
  c.element = detached;  // no view: scale 1
  EXPECT_EQ(html::caret_box(c).right, 21);

  // A non-finite or huge edge saturates instead of overflowing.
  c.x_far = std::numeric_limits<float>::quiet_NaN();
  EXPECT_EQ(html::caret_box(c).left, 0);
  c.x_far = 1e20f;
  EXPECT_EQ(html::caret_box(c).left, INT32_MAX);
}

// ---- The model: random trees and selectors against the matcher applied along plain walks.

std::string random_tree(std::mt19937& rng, int depth) {
  static const char* tags[] = {"div", "p", "span", "li"};
  static const char* parts[] = {"", ".a", ".b", ".a.b", "#x", "#y"};
  std::string s = tags[rng() % 4];
  s += parts[rng() % 6];
  if (depth > 0) {
    int n = int(rng() % 4);
    if (n) {
      s += "(";
      for (int i = 0; i < n; ++i) s += (i ? " " : "") + random_tree(rng, depth - 1);
      s += ")";
    }
  }
  return s;
}

std::string random_compound(std::mt19937& rng) {
  static const char* simple[] = {"div", "p", "span", "li", ".a", ".b", "#x", "*", "div.a", "li.b", "[id]", ":first-child"};
  return simple[rng() % 12];
}

std::string random_selector(std::mt19937& rng) {
  std::string s = random_compound(rng);
  for (int n = int(rng() % 3); n > 0; --n) s += std::string(rng() % 2 ? " > " : " ") + random_compound(rng);
  if (rng() % 4 == 0) s += ", " + random_compound(rng);
  return s;
}

TEST(SelectorQueries, ModelAgreesWithTheMatcherAlongPlainWalks) {
  std::mt19937 rng(54105);
  for (int round = 0; round < 300; ++round) {
    dom_test::shown_document sd;
    std::string shape = random_tree(rng, 3);
    eh top = tree(shape.c_str());
    sd.doc->append(top, nullptr);
    std::string sel = random_selector(rng);
    tool::wstring w = wide(sel);
    bool ok = false;
    auto list = parse_list(sel, ok, nullptr);
    ASSERT_FALSE(list.empty()) << sel;
    auto matches = [&](html::element* e, html::element* scope, bool keep) {
      for (auto& s : list)
        if (html::style_def::match(s, e, scope, keep)) return true;
      return false;
    };
    std::vector<html::element*> all;
    collect(top, all);

    tool::array<eh> got;
    html::select_all(nullptr, got, top, w.view());
    std::vector<html::element*> want;
    for (size_t i = 1; i < all.size(); ++i)
      if (matches(all[i], top, false)) want.push_back(all[i]);
    std::vector<html::element*> got_raw;
    for (const eh& e : got) got_raw.push_back(e);
    ASSERT_EQ(got_raw, want) << shape << " / " << sel;
    EXPECT_EQ(html::select_first(nullptr, top, w.view(), false, false), want.empty() ? nullptr : want[0]);

    for (html::element* e : all) {
      html::element* nearest = nullptr;
      for (html::element* at = e; at && at != sd.doc.ptr(); at = at->parent())
        if (matches(at, sd.doc, true)) {
          nearest = at;
          break;
        }
      ASSERT_EQ(html::closest(e, w.view(), 0), nearest) << shape << " / " << sel << " at " << label(e);
      std::vector<html::element*> up;
      for (html::element* at = e; at; at = at->parent())
        if (matches(at, sd.doc, false)) up.push_back(at);
      tool::array<eh> ancestors;
      html::matching_ancestors(ancestors, e, w.view());
      std::vector<html::element*> got_up;
      for (const eh& a : ancestors) got_up.push_back(a);
      ASSERT_EQ(got_up, up) << shape << " / " << sel << " at " << label(e);
    }
  }
}

}  // namespace
