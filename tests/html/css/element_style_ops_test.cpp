// The element's style operations beside the cascade: the generated-content holder, the view's
// default style, lengths and variables through the used style, the runtime style map, and change
// reporting of ensure_style.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "html/css/css_parser.h"
#include "html/css/pixels.h"
#include "html/css/property_registry.h"
#include "html/css/style.h"
#include "html/css/style_bag.h"
#include "html/css/style_prop_list.h"
#include "html/dom/document.h"
#include "html/dom/state_bits.h"
#include "html/view/view.h"
#include "tests/html/css/selector_fixture.h"

namespace {

using html::element;
using selector_test::tree;

constexpr uint64_t red = 0xFF, blue = 0xFF0000, lime = 0xFF00;

void add_sheet(html::document* doc, const char16_t* text) {
  tool::wstring t(text);
  html::css_parser p(tool::string(""), t.view(), doc, tool::string("http://site/a.css"), 1);
  EXPECT_TRUE(p.parse_sheet(tool::wchars(u""), false, nullptr));
}

// Counts the style-change and heavy-restyle notices of the elements retyped to it.
struct counting_class : html::element_class {
  mutable int changes = 0;
  mutable int heavy = 0;
  mutable std::function<void(html::element*)> on_heavy;
  void on_style_changed(html::element* self, html::view* v, html::document* d) const override {
    ++changes;
    element_class::on_style_changed(self, v, d);
  }
  void restyle_heavy(html::element* self, html::view* v, bool flag) const override {
    ++heavy;
    if (on_heavy) on_heavy(self);
    element_class::restyle_heavy(self, v, flag);
  }
};

// A view that counts the repaints asked for.
class counting_view : public html::view {
 public:
  int refreshes = 0;
  void refresh_element(html::element* e, const gool::geom::rect_t<int>& area) override {
    ++refreshes;
    html::view::refresh_element(e, area);
  }
};

// A document shown by a view at 96 pixels per inch, its body built from an outline.
struct shown_page {
  tool::handle<counting_view> view{new counting_view()};
  tool::handle<html::document> doc{new html::document("http://site/page.html", html::tag::t_html)};
  tool::handle<element> body;
  explicit shown_page(const char* markup) : body(tree(markup)) {
    view->set_pixels_per_inch({96, 96});
    doc->attach_view(view);
    doc->append(body, nullptr);
  }
  element* at(const char* id) {
    std::vector<element*> all;
    selector_test::collect(body, all);
    for (element* e : all)
      if (e->attributes.get(html::attribute_names::a_id) == selector_test::wide(id)) return e;
    return nullptr;
  }
  const html::style& style(const char* id) { return *at(id)->style(view, doc, 1); }
  void clear_updates() {
    view->updates.clear();
    view->pending_restyle_root = nullptr;
  }
};

// ---- The generated-content holder

TEST(GeneratedContent, HolderIsMadeOnceAndItsPartsAreVisitedAndReset) {
  shown_page p("body(p#a(span#s))");
  element* e = p.at("a");
  EXPECT_EQ(e->generated_content(), nullptr);  // reading never makes one
  html::css_content* c = e->css_content();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(e->css_content(), c);
  EXPECT_EQ(e->generated_content(), c);

  tool::handle<element> before(new element(html::tag::t_before)), after(new element(html::tag::t_after));
  c->before = before;
  c->after = after;
  EXPECT_EQ(c->part(html::tag::t_before), before.ptr());
  EXPECT_EQ(c->part(html::tag::t_marker), nullptr);
  EXPECT_EQ(c->slot_of_tag(html::tag::t_div), nullptr);
  EXPECT_EQ(html::generated_tag_of_pseudo(html::pseudo_after), int(html::tag::t_after));
  EXPECT_EQ(html::generated_tag_of_pseudo(0x100000), 0);

  // Layout order: ::before, the children, ::after.
  std::vector<element*> seen;
  e->visit_layout_children([&seen](element* x) {
    seen.push_back(x);
    return false;
  });
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0], before.ptr());
  EXPECT_EQ(seen[1], p.at("s"));
  EXPECT_EQ(seen[2], after.ptr());

  // Resetting the element resets its parts' styles too.
  tool::handle<html::style> s(new html::style());
  before->set_used_style(s);
  e->reset_style();
  EXPECT_EQ(before->current_style(), html::style::shared_empty());
}

TEST(GeneratedContent, HolderReleasesWhatItHolds) {
  tool::handle<element> part(new element(html::tag::t_marker));
  {
    tool::handle<element> owner(new element(html::tag::t_li));
    owner->css_content()->marker = part;
    EXPECT_EQ(part->ref_count(), 2);
  }
  EXPECT_EQ(part->ref_count(), 1);  // the owner's death released the holder and its slot
}

TEST(GeneratedContent, GettersReadTheHolderAndLangIsLowered) {
  tool::handle<element> li(new element(html::tag::t_li));
  EXPECT_EQ(li->marker_element(), nullptr);
  EXPECT_EQ(li->generated_content(), nullptr);
  tool::handle<element> marker(new element(html::tag::t_marker)), shade(new element(html::tag::t_shade));
  li->css_content()->marker = marker;
  li->css_content()->shade = shade;
  EXPECT_EQ(li->marker_element(), marker.ptr());
  EXPECT_EQ(li->shade_element(), shade.ptr());
  EXPECT_TRUE(li->lang_attribute().is_empty());
  li->attributes.set(html::attribute_names::a_lang, tool::wstring(u"EN-gb"));
  EXPECT_EQ(li->lang_attribute(), tool::wstring(u"en-gb"));
}

// ---- Queries of a computed style

TEST(StyleQueries, ContentAlignment) {
  enum { left = 1, center = 2, right = 3, justify = 4, start = 5, end = 6 };
  struct row {
    int32_t align;
    int32_t direction;  // int_unset, 0 ltr, 1 rtl
    bool mapped;        // alignment mapped left-to-right
    int expected;
  };
  const int32_t unset = html::int_unset;
  const row rows[] = {
      {left, unset, false, 1},  {left, unset, true, 3},   {right, unset, false, 3}, {right, unset, true, 1},
      {center, 1, false, 2},    {start, 1, false, 3},     {start, unset, false, 1}, {start, 0, false, 1},
      {end, 1, false, 1},       {end, unset, false, 3},   {justify, 1, false, 3},   {unset, unset, false, 1},
      {unset, 1, false, 3},
  };
  for (const row& r : rows) {
    html::style s;
    s.horizontal_align = r.align;
    s.direction = r.direction;
    if (r.mapped) s.mapping = html::mapping_left_to_right << (3 * html::mapping_alignment);
    EXPECT_EQ(s.content_horizontal_alignment(), r.expected) << r.align << " " << r.direction << " " << r.mapped;
  }

  html::style block;
  block.display = html::display_block;
  EXPECT_EQ(block.content_vertical_alignment(), 1);  // nothing set
  block.vertical_align = 3;                          // bottom
  EXPECT_EQ(block.content_vertical_alignment(), 3);
  block.display = html::display_inline;
  EXPECT_EQ(block.content_vertical_alignment(), 1);  // an inline element ignores "vertical-align"
  block.content_vertical_align = 2;
  EXPECT_EQ(block.content_vertical_alignment(), 2);
  block.content_vertical_align = 1;
  block.display = html::display_block;
  EXPECT_EQ(block.content_vertical_alignment(), 1);  // set to top: "vertical-align" is not asked
}

// Records the URLs the style asked to load.
std::vector<std::string> fetched;
void record_fetch(const html::image_ref& r, html::view*, html::document*) {
  fetched.push_back(std::string(r.rec->url.c_str()));
}

TEST(StyleQueries, ImagesOfShownStylesStartLoading) {
  html::image_fetch_fn previous = html::set_image_fetch(record_fetch);
  fetched.clear();
  shown_page p("body(div#shown div#hidden)");
  add_sheet(p.doc, u"div { background-image: url(a.png); list-style-image: url(b.png) } #hidden { display: none }");
  p.style("shown");
  p.style("hidden");
  html::set_image_fetch(previous);
  ASSERT_EQ(fetched.size(), 2u);  // the hidden element's images wait until it is shown
  EXPECT_NE(fetched[0].find("b.png"), std::string::npos);  // list-style, background, foreground
  EXPECT_NE(fetched[1].find("a.png"), std::string::npos);
}

// ---- The view's default style

TEST(ViewDefaultStyle, VerdanaTenPointsNoColourAndTheViewsDirection) {
  tool::handle<html::view> ltr(new html::view()), rtl(new html::view());
  rtl->rtl = true;
  html::style* s = ltr->default_style();
  EXPECT_EQ(s, ltr->default_style());  // made once
  EXPECT_EQ(s->font_family, tool::wstring(u"Verdana"));
  EXPECT_EQ(s->font_size, html::length_value(10000, html::length_value::pt));
  EXPECT_FALSE(s->color.is_set());
  EXPECT_NE(s->direction, 1);
  EXPECT_EQ(rtl->default_style()->direction, 1);

  // A parentless element styled through an rtl view inherits the direction and no colour.
  tool::handle<html::document> doc(new html::document("http://site/r.html", html::tag::t_html));
  doc->attach_view(rtl);
  const html::style& root = *doc->style(rtl, doc, 1);
  EXPECT_EQ(root.direction, 1);
  EXPECT_EQ(root.font_family, tool::wstring(u"Verdana"));
}

// ---- Lengths and variables through the element

TEST(ElementLengths, EmResolvesAgainstTheUsedFontSize) {
  shown_page p("body(div#a(span#b) div#c)");
  add_sheet(p.doc, u"#a { font-size: 24pt; zoom: 2; height: 3em } #c { font-size: 9pt }");
  element* a = p.at("a");
  element* b = p.at("b");
  element* c = p.at("c");
  EXPECT_EQ(a->used_font_size(), html::length_value(24000, html::length_value::pt));
  EXPECT_EQ(a->used_zoom(), 2.0f);
  EXPECT_EQ(a->used_height().unit_code(), uint32_t(html::length_value::em));
  EXPECT_EQ(a->length_parent(), static_cast<html::length_element*>(p.body.ptr()));
  EXPECT_EQ(b->length_root(), static_cast<html::length_element*>(p.doc.ptr()));

  html::length_value two_em(2000, html::length_value::em);
  // 24pt is 32px at 96 dpi; 2em is 64px (the element's own zoom multiplies only the children).
  html::pixels pa(p.view, a, two_em);
  EXPECT_NEAR(pa.width_pixels(), 64.0f, 0.01f);
  html::pixels pc(p.view, c, two_em);  // 9pt = 12px
  EXPECT_NEAR(pc.width_pixels(), 24.0f, 0.01f);
  // The span inherits 24pt; its parent's zoom of 2 applies.
  html::pixels pb(p.view, b, two_em);
  EXPECT_NEAR(pb.width_pixels(), 128.0f, 0.01f);
}

TEST(ElementLengths, VariablesAnswerOwnThenStyleThenParent) {
  shown_page p("body(div#outer(div#inner))");
  add_sheet(p.doc, u"#outer { var(gap): 7px; var(tint): #00ff00; var(shared): 1px } #inner { var(shared): 5px }");
  element* inner = p.at("inner");
  p.style("inner");
  uint32_t gap = uint32_t(html::attribute_name_to_id("gap")), tint = uint32_t(html::attribute_name_to_id("tint")),
           shared = uint32_t(html::attribute_name_to_id("shared"));

  html::length_value l;
  ASSERT_TRUE(inner->length_variable(gap, l));  // the parent's style
  EXPECT_EQ(l, html::length_value(7000, html::length_value::px));
  ASSERT_TRUE(inner->length_variable(shared, l));  // the element's own style before the parent's
  EXPECT_EQ(l, html::length_value(5000, html::length_value::px));
  inner->variables.set(shared, tool::value::make_length(9000, html::length_value::px));
  ASSERT_TRUE(inner->length_variable(shared, l));  // runtime variables first
  EXPECT_EQ(l, html::length_value(9000, html::length_value::px));

  uint64_t colour = 0;
  ASSERT_TRUE(inner->color_variable(tint, colour));
  EXPECT_EQ(colour, lime);
  EXPECT_FALSE(inner->color_variable(gap, colour));  // a length is no colour
  EXPECT_FALSE(inner->length_variable(uint32_t(html::attribute_name_to_id("absent")), l));
}

// ---- The runtime style map

TEST(RuntimeStyle, MapIsTheLastSourceAndBeatsTheStyleAttribute) {
  shown_page p("body(p#a)");
  add_sheet(p.doc, u"p { color: red; font-weight: 700 }");
  element* a = p.at("a");
  a->attributes.set(html::attribute_names::a_style, tool::wstring(u"color: blue"));
  EXPECT_EQ(p.style("a").color.word(), blue);

  EXPECT_FALSE(a->set_runtime_style_property(p.view, "no-such-property", tool::value(1)));
  EXPECT_FALSE(a->rare().runtime_style_map);  // refused before a map is made
  p.view->refreshes = 0;
  ASSERT_TRUE(a->set_runtime_style_property(p.view, "color", tool::value::make_color(lime)));
  EXPECT_EQ(p.view->refreshes, 1);
  EXPECT_EQ(p.view->queued_kind(a), html::update_repaint);
  a->reset_style();
  const html::style& s = p.style("a");
  EXPECT_EQ(s.color.word(), lime);
  EXPECT_EQ(s.font_weight, 700);
  EXPECT_TRUE(s.is_private);  // with a runtime map every computed style is private
}

TEST(RuntimeStyle, EditsRestyleAndUpdateAtTheMapsChangeClass) {
  shown_page p("body(div#a)");
  element* a = p.at("a");
  p.style("a");
  int calls = 0;
  a->edit_runtime_style(p.view, p.doc, [&calls](html::style_prop_map*) { return ++calls, true; }, true);
  EXPECT_EQ(calls, 0);  // existing only, and there is no map
  EXPECT_FALSE(a->rare().runtime_style_map);

  a->set_runtime_style_text(html::css_property_id("width"), u"40px");
  auto* map = static_cast<html::style_prop_map*>(a->rare().runtime_style_map.ptr());
  ASSERT_NE(map, nullptr);
  EXPECT_GT(map->change_class, 0);
  EXPECT_EQ(p.view->queued_kind(a), uint32_t(map->change_class));
  EXPECT_EQ(p.view->pending_restyle_root.ptr(), a);  // restyled in the view's next style pass
  a->reset_style();
  EXPECT_EQ(p.style("a").width, html::length_value(40000, html::length_value::px));

  // An edit that changes nothing neither resets nor queues.
  p.clear_updates();
  a->edit_runtime_style(p.view, p.doc, [](html::style_prop_map*) { return false; }, true);
  EXPECT_EQ(p.view->pending_restyle_root.ptr(), nullptr);
  EXPECT_EQ(p.view->queued_kind(a), 0u);

  // Clearing drops the map, asks for the update and resets the style.
  a->clear_runtime_style();
  EXPECT_FALSE(a->rare().runtime_style_map);
  EXPECT_EQ(a->current_style(), html::style::shared_empty());
  EXPECT_FALSE(p.style("a").width.is_set());
}

TEST(RuntimeStyle, ZoomDropsTheSubtreeBeforeTheValueIsSet) {
  shown_page p("body(div#a(p))");
  counting_class cls;
  element* a = p.at("a");
  a->retype(cls);
  bool zoom_present_at_drop = true;
  cls.on_heavy = [&zoom_present_at_drop](html::element* e) {
    auto* map = static_cast<html::style_prop_map*>(e->rare().runtime_style_map.ptr());
    zoom_present_at_drop = map && map->size() != 0;
  };
  a->set_runtime_style_text(html::css_property_id("zoom"), u"2");
  EXPECT_EQ(cls.heavy, 1);
  EXPECT_FALSE(zoom_present_at_drop);
  a->set_runtime_style_text(html::css_property_id("color"), u"red");
  EXPECT_EQ(cls.heavy, 1);  // other properties keep the subtree
  EXPECT_EQ(p.style("a").zoom, 2.0f);
  EXPECT_EQ(p.style("a").color.word(), red);
  a->retype(html::element_class::instance());
}

TEST(RuntimeStyle, ApplyingTheMapMakesAPrivateCopyWithoutACascade) {
  shown_page p("body(p#a p#b)");
  add_sheet(p.doc, u"p { color: red }");
  element* a = p.at("a");
  element* b = p.at("b");
  html::style* shared = const_cast<html::style*>(&p.style("a"));
  ASSERT_EQ(&p.style("b"), shared);  // pooled (or shared) between the siblings
  a->set_runtime_style_property(nullptr, "color", tool::value::make_color(blue));
  html::style* applied = a->apply_runtime_style(p.view, p.doc, false);
  EXPECT_TRUE(applied->is_private);
  EXPECT_EQ(applied->color.word(), blue);
  EXPECT_EQ(a->current_style(), applied);
  EXPECT_EQ(shared->color.word(), red);  // the shared record never changes
  EXPECT_EQ(b->current_style(), shared);
}

TEST(RuntimeStyle, PrivateComputedStyleKeepsTheContentEffect) {
  shown_page p("body(div#a)");
  add_sheet(p.doc, u"div { transition: blend 200ms linear }");
  element* a = p.at("a");
  ASSERT_TRUE(p.style("a").content_effect);
  a->set_runtime_style_property(nullptr, "color", tool::value::make_color(blue));
  a->reset_style();
  const html::style& s = p.style("a");
  EXPECT_TRUE(s.is_private);
  EXPECT_TRUE(s.content_effect);  // a private copy keeps what the cascade gave it
}

// ---- Change reporting

TEST(EnsureStyle, ReportsAChangeOnlyWhenTheStyleChanged) {
  shown_page p("body(p#a)");
  add_sheet(p.doc, u"p { color: red }");
  counting_class cls;
  element* a = p.at("a");
  a->retype(cls);
  p.style("a");
  EXPECT_EQ(cls.changes, 1);  // the first styling is a change
  a->reset_style();
  p.style("a");
  EXPECT_EQ(cls.changes, 1);  // the same style again is none
  a->attributes.set(html::attribute_names::a_style, tool::wstring(u"color: blue"));
  a->reset_style();
  p.style("a");
  EXPECT_EQ(cls.changes, 2);
  a->retype(html::element_class::instance());
}

}  // namespace
