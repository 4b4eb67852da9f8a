// How far a class or state change restyles a shown page: every element's style after the change
// equals a fresh cascade of the whole page (ancestor, sibling and attribute selectors, inheritance,
// runtime styles, :not(), removals, hover), and a change no selector can see restyles nothing; a
// removed child restyles the siblings after it whose rules tested their position, and only those.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "html/css/property_registry.h"
#include "html/css/style.h"
#include "html/css/tag_default_styles.h"
#include "html/dom/attribute_names.h"
#include "html/dom/element_states.h"
#include "html/dom/istream.h"
#include "html/dom/parser.h"
#include "html/dom/state_bits.h"
#include "html/view/view.h"
#include "tests/html/view/test_window.h"
#include "tool/utf8.h"

namespace {

using namespace html::attribute_names;
using view_test::name_of;

tool::wstring w(const char* s) { return tool::from_utf8(tool::chars(s)); }

struct reach_page {
  tool::handle<view_test::test_window> view{new view_test::test_window()};
  tool::handle<html::document> doc{new html::document(tool::chars("file:///t/index.htm"), html::tag::t_html)};
  html::current_view_scope current{view};

  reach_page(const std::string& sheet, const std::string& body) {
    if (!html::tag_default_style(html::tag::t_div)) html::build_tag_default_styles();
    doc->attach_view(view);
    view->root_element = doc.ptr();
    std::string markup = "<html><head><style>" + sheet + "</style></head><body>" + body + "</body></html>";
    html::istream in(tool::bytes(reinterpret_cast<const tool::byte*>(markup.data()), markup.size()),
                     tool::chars("file:///t/index.htm"));
    html::parse_html(view, in, doc, nullptr, nullptr);
    settle();
  }
  ~reach_page() { doc->unbind(view); }

  std::vector<html::element*> all() {
    std::vector<html::element*> out, work{doc.ptr()};
    while (!work.empty()) {
      html::element* e = work.back();
      work.pop_back();
      out.push_back(e);
      for (int i = e->child_count(); i-- > 0;)
        if (html::node* c = e->child(i); c && c->is_element()) work.push_back(static_cast<html::element*>(c));
    }
    return out;
  }
  // Runs the queued updates and lays out; whatever layout did not ask for is styled as it would be.
  void settle() {
    view->flush_updates_now();
    doc->layout_at_size(view, view->client_size);
    for (html::element* e : all()) e->used_style(view, doc, 0);
    view->updates.clear();
    view->pending_restyle_root = nullptr;
  }
  html::element* find(const char* id) { return doc->element_by_id(w(id).view()); }

  // Each element with an id: "id=colour/weight/margin-left".
  std::string styles() {
    std::string out;
    for (html::element* e : all()) {
      if (e->attributes.get(a_id).is_empty()) continue;
      const html::style* s = e->used_style(view, doc, 0);
      out += name_of(e) + "=" + std::to_string(s->color.word()) + "/" + std::to_string(int(s->font_weight)) + "/" +
             std::to_string(s->margin[0].is_set() ? 1 : 0) + " ";
    }
    return out;
  }
  // The styles of a cascade of the whole page from nothing.
  std::string fresh_styles() {
    for (html::element* e : all()) e->reset_style();
    doc->style_descendants(view);
    return styles();
  }
  // The elements a change left unstyled, in document order.
  std::string unstyled() {
    std::string out;
    for (html::element* e : all())
      if (e->current_style() == html::style::shared_empty()) out += name_of(e) + " ";
    return out;
  }
};

enum class change { set_class, remove_class, hover, unhover };

struct reach_row {
  const char* what;
  const char* sheet;
  const char* body;
  const char* target;
  change how;
  const char* value;  // of a class set
  const char* changed;  // an id whose style must differ after the change
};

TEST(RestyleReach, EveryStyleAfterAChangeIsWhatAFreshCascadeGives) {
  const reach_row rows[] = {
      {"class on an ancestor compound", ".x p { color: red }", "<div id=d><p id=p>a</p></div>", "d",
       change::set_class, "x", "p"},
      {"class removed from an ancestor", ".x p { color: red }", "<div id=d class=x><p id=p>a</p></div>", "d",
       change::remove_class, "", "p"},
      {"class before a sibling combinator", ".x + p { color: red }", "<b id=a>a</b><p id=b>b</p>", "a",
       change::set_class, "x", "b"},
      {"class two siblings before", ".x + i + p { color: red }", "<b id=a>a</b><i id=i>i</i><p id=c>c</p>", "a",
       change::set_class, "x", "c"},
      {"class of a following sibling's descendant rule", ".x + div span { color: red }",
       "<b id=a>a</b><div id=v><span id=s>s</span></div>", "a", change::set_class, "x", "s"},
      {"class attribute prefix", "[class^=fo] { color: red }", "<p id=p class=bar>a</p>", "p", change::set_class,
       "foo", "p"},
      {"class attribute presence", "p[class] { color: red }", "<p id=p>a</p>", "p", change::set_class, "", "p"},
      {"class inherited by the children", ".x { color: red }", "<div id=d><span id=s>s</span></div>", "d",
       change::set_class, "x", "s"},
      {"class in :not()", "p:not(.x) { color: red }", "<p id=p>a</p><p id=q>b</p>", "p", change::set_class, "x", "p"},
      {"one class of several changes", ".y.x { font-weight: 700 }", "<p id=p class=y>a</p>", "p",
       change::set_class, "y x", "p"},
      {"hover of an ancestor compound", "div:hover span { color: red }",
       "<div id=d><p id=p><span id=s>s</span></p></div>", "d", change::hover, "", "s"},
      {"hover inherited", "div:hover { color: red }", "<div id=d><p id=p>p</p></div>", "d", change::hover, "", "p"},
      {"hover two siblings before", "a:hover + b + i { color: red }", "<a id=a>a</a><b id=b>b</b><i id=i>i</i>", "a",
       change::hover, "", "i"},
      {"hover left", "a:hover + b { color: red }", "<a id=a>a</a><b id=b>b</b>", "a", change::unhover, "", "b"},
  };
  for (const reach_row& r : rows) {
    reach_page p(r.sheet, r.body);
    html::element* e = p.find(r.target);
    ASSERT_NE(e, nullptr) << r.what;
    if (r.how == change::unhover) {
      html::set_state(e, p.view, html::state_hover);
      p.settle();
    }
    html::element* watched = p.find(r.changed);
    ASSERT_NE(watched, nullptr) << r.what;
    uint32_t before = watched->used_style(p.view, p.doc, 0)->color.word();
    int weight_before = int(watched->used_style(p.view, p.doc, 0)->font_weight);
    switch (r.how) {
      case change::set_class: e->set_attribute(a_class, w(r.value), p.view); break;
      case change::remove_class: e->remove_attribute(a_class, p.view); break;
      case change::hover: html::set_state(e, p.view, html::state_hover); break;
      case change::unhover: html::clear_state(e, p.view, html::state_hover); break;
    }
    p.settle();
    std::string after = p.styles();
    const html::style* now = watched->used_style(p.view, p.doc, 0);
    EXPECT_TRUE(now->color.word() != before || int(now->font_weight) != weight_before) << r.what;
    EXPECT_EQ(after, p.fresh_styles()) << r.what;
  }
}

TEST(RestyleReach, RuntimeStylesStayOverAClassRule) {
  reach_page p(".x { color: red; font-weight: 700 }", "<p id=p>a</p>");
  html::element* e = p.find("p");
  uint32_t color = uint32_t(html::css_property_id("color"));
  e->set_runtime_style_text(int32_t(color), tool::wchars(u"blue"));
  p.settle();
  uint64_t blue = e->used_style(p.view, p.doc, 0)->color.word();
  ASSERT_NE(blue, p.find("p")->parent()->used_style(p.view, p.doc, 0)->color.word());
  e->set_attribute(a_class, w("x"), p.view);
  p.settle();
  EXPECT_EQ(e->used_style(p.view, p.doc, 0)->color.word(), blue);
  EXPECT_EQ(int(e->used_style(p.view, p.doc, 0)->font_weight), 700);
}

TEST(RestyleReach, AChangeNoSelectorSeesRestylesNothing) {
  struct row {
    const char* what;
    const char* target;
    const char* value;
    const char* unstyled;  // left unstyled by the change, before anything asks again
  } rows[] = {
      {"a class no rule names", "d", "nobody", ""},
      {"a named class that leaves the style as it is", "q", "same", ""},
      {"a named class that changes the element", "q", "big", "q i "},  // the next sibling too ("+")
      {"a class an ancestor compound names", "d", "outer", "d p q i "},
  };
  for (const row& r : rows) {
    reach_page p(".same { color: inherit } .big { font-weight: 700 } .outer p { color: red }",
                 "<div id=d><p id=p>a</p><p id=q>b</p><i id=i>c</i></div>");
    p.find(r.target)->set_attribute(a_class, w(r.value), p.view);
    EXPECT_EQ(p.unstyled(), r.unstyled) << r.what;
    p.settle();
    EXPECT_EQ(p.styles(), p.fresh_styles()) << r.what;
  }
  // A state no selector tests restyles nothing; one a rule tests restyles the element's subtree.
  reach_page p("p:hover { color: red }", "<div id=d><p id=p>a<b id=b>b</b></p><p id=q>b</p></div>");
  html::set_state(p.find("d"), p.view, html::state_hover);
  EXPECT_EQ(p.unstyled(), "");
  html::set_state(p.find("p"), p.view, html::state_hover);
  EXPECT_EQ(p.unstyled(), "p b ");
}

TEST(RestyleReach, ARemovalRestylesTheFollowersWhoseRulesTestedTheirPosition) {
  reach_page p("li:first-child { color: red } b + i { font-weight: 700 } em { color: blue }",
               "<ul id=u><li id=l1>a</li><li id=l2>b</li><li id=l3>c</li></ul>"
               "<div id=x><b id=b>b</b><i id=i>i</i><em id=e>e</em></div>");
  uint64_t red = p.find("l1")->used_style(p.view, p.doc, 0)->color.word();
  ASSERT_NE(p.find("l2")->used_style(p.view, p.doc, 0)->color.word(), red);
  p.find("b")->detach(false, p.view);
  EXPECT_EQ(p.unstyled(), "i ");  // em tested nothing about its place
  p.find("l1")->detach(false, p.view);
  EXPECT_EQ(p.unstyled(), "l2 l3 i ");
  p.settle();
  EXPECT_EQ(p.find("l2")->used_style(p.view, p.doc, 0)->color.word(), red);
  EXPECT_EQ(p.styles(), p.fresh_styles());
}

}  // namespace
